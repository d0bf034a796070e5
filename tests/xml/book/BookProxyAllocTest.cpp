// The flavour proxy does not retry a load that ran out of memory. Allocations above a limit fail
// while the limit is set (this program's operator new), so a package with a large shared-strings
// part runs out of memory in the first flavour.
#include <gtest/gtest.h>

#include "ReplacedNew.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "xml/book/XMLBookImplT.h"
#include "xml/book/XMLBookProxy.h"
#include "xml/book/ZipWriter.h"

namespace {
std::atomic<size_t> failFrom{0};  // 0: no limit

void refuseLarge(size_t size) {
  const size_t limit = failFrom.load();
  if (limit && size >= limit) throw std::bad_alloc();
}
const bool hooked = (korvo_test::allocationHook = refuseLarge, true);
}  // namespace

using namespace korvo;

TEST(BookProxy, NoRetryAfterBadAllocation) {
  XMLBookProxy<char> source;
  ISheetT<char>* sheet = source.addSheet("S");
  ASSERT_NE(sheet, nullptr);
  // 4 MiB of shared strings, in cells of the longest text a cell takes.
  for (int row = 0; row < 128; ++row) {
    const std::string text = std::to_string(row) + std::string(32760, 'x');
    ASSERT_TRUE(sheet->writeStr(row, 0, text.c_str())) << source.errorMessage();
  }
  const char* data = nullptr;
  unsigned size = 0;
  ASSERT_TRUE(source.saveRaw(&data, &size));
  const std::string package(data, size);

  XMLBookProxy<char> book;
  failFrom = 1 << 20;
  const bool loaded = book.loadRaw(package.data(), unsigned(package.size()));
  failFrom = 0;
  EXPECT_FALSE(loaded);
  EXPECT_STREQ(book.errorMessage(), "bad allocation");
  EXPECT_TRUE(book.isNormalMode());
  EXPECT_TRUE(book.loadRaw(package.data(), unsigned(package.size())));
}
