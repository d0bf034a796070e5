// The frame of the contract tables: one typed fixture over both factories, and the checks every
// row of a table makes. A refusal row must return the failure value, leave the message the
// header names, change nothing a snapshot of the book can see, and the next successful call must
// leave "ok" again. Where the formats legitimately differ (the grid, an operation one format
// lacks) the fixture says so in one place: gridRows(), gridCols(), rowMessage(), colMessage().
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "BookPtr.h"
#include "BothFormats.h"
#include "TestUtil.h"
#include "korvo.hpp"

namespace korvo_test {

using ContractFormatNames = BothFormatNames;
using ContractFormats = BothFormatTypes;

// One bad call of a table: `call` returns true when the operation answered with its failure
// value (a void operation returns true and is judged by its message and the snapshot alone).
struct Refusal {
  std::string what;
  std::function<bool()> call;
  std::string message;
};

template <class Format>
class BothBooksContract : public ::testing::Test {
protected:
  void SetUp() override {
    book_.reset(Format::create());
    ASSERT_NE(book_, nullptr);
    sheet_ = book_->addSheet("S");
    ASSERT_NE(sheet_, nullptr) << book_->errorMessage();
  }

  static constexpr bool isXls() { return std::is_same<Format, XlsBook>::value; }
  static int gridRows() { return isXls() ? 65536 : 1048576; }
  static int gridCols() { return isXls() ? 256 : 16384; }
  static std::string rowMessage() {
    return isXls() ? "row must be in range 0-65535" : "row must be in range 0-1048575";
  }
  static std::string colMessage() {
    return isXls() ? "col must be in range 0-255" : "col must be in range 0-16383";
  }
  std::string message() const { return book_->errorMessage(); }

  // A file path in this test's own folder, with the book's extension. The folder is made anew
  // once per test, so several files of one test live side by side.
  std::string path(const std::string& stem) {
    if (dir_.empty()) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      std::string name = std::string(info->test_suite_name()) + "." + info->name();
      for (char& c : name)
        if (c == '/') c = '_';
      dir_ = scratchDir(name).string();
    }
    return (std::filesystem::path(dir_) / (stem + Format::kExtension)).string();
  }
  // Saves the book, loads the file into a new book of the same format and makes it current.
  std::string saveAndReload(const std::string& stem = "book") {
    const std::string file = path(stem);
    EXPECT_TRUE(book_->save(file.c_str())) << book_->errorMessage();
    book_.reset(Format::create());
    EXPECT_TRUE(book_->load(file.c_str())) << book_->errorMessage();
    sheet_ = book_->getSheet(0);
    EXPECT_NE(sheet_, nullptr) << book_->errorMessage();
    return file;
  }

  // Runs every refusal: the failure value, the message, the snapshot unchanged; then `success`
  // (a valid call) must leave "ok" after each.
  void expectRefusals(const std::vector<Refusal>& rows, const std::function<std::string()>& snapshot,
                      const std::function<void()>& success) {
    for (const Refusal& r : rows) {
      const std::string before = snapshot();
      EXPECT_TRUE(r.call()) << r.what << ": no failure value";
      EXPECT_EQ(message(), r.message) << r.what;
      EXPECT_EQ(snapshot(), before) << r.what << ": the refusal changed the book";
      success();
      EXPECT_EQ(message(), "ok") << r.what << ": the next success left another message";
    }
  }

  BookPtr<char> book_;
  korvo::ISheetT<char>* sheet_ = nullptr;
  std::string dir_;
};

// Whether the independent readers open each file: openpyxl for .xlsx, xlrd (formatting_info)
// for .xls, in one Python run. Returns the names of the files refused with the reader's reason,
// empty when all open; a missing reader makes the test skip visibly through GTEST_SKIP in the
// caller (check readersAvailable() first).
inline bool readersAvailable() { return pythonHas("openpyxl") && pythonHas("xlrd"); }
inline std::string filesReadersRefuse(const std::vector<std::string>& files) {
  std::string args;
  for (const std::string& f : files) args += " " + shellQuote(f);
  const char* script =
      "import sys, openpyxl, xlrd\n"
      "for f in sys.argv[1:]:\n"
      "    try:\n"
      "        if f.endswith('.xls'):\n"
      "            b = xlrd.open_workbook(f, formatting_info=True)\n"
      "            [s.nrows for s in b.sheets()]\n"
      "        else:\n"
      "            b = openpyxl.load_workbook(f)\n"
      "            [list(s.iter_rows()) for s in b.worksheets]\n"
      "    except Exception as e:\n"
      "        print(f + ': ' + type(e).__name__ + ' ' + str(e))\n";
  CommandResult r = runPython(script, args);
  if (r.status != 0) return "the reader script failed: " + r.output;
  return r.output;
}

}  // namespace korvo_test
