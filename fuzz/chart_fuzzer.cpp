// libFuzzer target for chart substreams: the bytes after the first are read as the records of a
// chart substream (those after its BOF) into the chart model, BIFF5 when the first byte has bit
// 0 set; what reads is written, and what is written reads back and writes the same bytes again.
// With bit 1 set the bytes after the first are instead patches to the substream of a new chart
// sheet (each three bytes: an offset, then a byte XORed in there): real writers' substreams lack
// records the grammar requires, and these reach every block of a whole chart.
//
// Damage must end in kverror; anything else (a crash, a sanitizer report, another exception,
// an allocation past the fuzzer's limit, a write that does not read back) is a finding.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/kverror.h"
#include "biff/globals/BookContext.h"
#include "biff/globals/Font.h"
#include "biff/stream/Xls.h"
#include "biff/chart/ChartSheetContent.h"

namespace {

using namespace korvo;

// The little of a book the chart model asks for: its pool, its BIFF version, no fonts.
class FuzzBook : public BookContextT<char> {
public:
  explicit FuzzBook(uint16_t version) : version_(version) {}
  std::string& message() override { return message_; }
  MemPool* pool() override { return &pool_; }
  bool utf8Mode() const override { return true; }
  uint16_t bofVersion() const override { return version_; }
  bool rgbMode() override { return false; }
  void setRgbMode(bool) override {}
  const std::vector<FontImplT<char>*>& fontList() const override { return fonts_; }
  const char* customNumFormat(int) override { return nullptr; }

private:
  std::string message_ = "ok";
  MemPool pool_;
  uint16_t version_;
  std::vector<FontImplT<char>*> fonts_;
};

// The records the content writes.
std::string written(const chart::ChartSheetContent<char>& content) {
  std::stringstream file(std::ios::in | std::ios::out | std::ios::binary);
  Xls xls;
  xls.reset(true);
  xls.setStreamPtr(&file);
  xls.writeHeader();
  content.write(xls);
  return xls.written();
}

// Reads `bytes` into `content`; false when they end in kverror.
bool read(chart::ChartSheetContent<char>& content, const std::string& bytes) {
  Xls xls;
  xls.readFrom(bytes, u32(bytes.size()));
  try {
    content.read(xls);
  } catch (const kverror&) {
    return false;
  }
  return true;
}

// The new chart sheet's substream with the patches of `data` applied.
std::string patchedDefault(const uint8_t* data, size_t size) {
  FuzzBook book(0x0600);
  std::string bytes = written(chart::ChartSheetContent<char>(&book));
  for (size_t i = 0; i + 3 <= size; i += 3) {
    const size_t at = (size_t(data[i]) | size_t(data[i + 1]) << 8) % bytes.size();
    bytes[at] = char(bytes[at] ^ data[i + 2]);
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  FuzzBook book((data[0] & 1) ? 0x0500 : 0x0600);
  const std::string bytes = (data[0] & 2) ? patchedDefault(data + 1, size - 1)
                                          : std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
  chart::ChartSheetContent<char> content(&book);
  if (!read(content, bytes)) return 0;
  std::string once;
  try {
    once = written(content);
  } catch (const kverror&) {
    // A content that reads but cannot be written: a finding.
    __builtin_trap();
  }
  chart::ChartSheetContent<char> again(&book);
  if (!read(again, once)) __builtin_trap();
  std::string twice;
  try {
    twice = written(again);
  } catch (const kverror&) {
    __builtin_trap();
  }
  if (twice != once) __builtin_trap();
  return 0;
}
