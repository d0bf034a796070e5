// The behaviour both books share, run over both factories: a call that answers differently on
// the .xls and the .xlsx book fails here. Dates in both systems, numbers no cell may hold, saves
// through symbolic links, formulas that are missing or plainly broken, over-long texts, error
// values, and formulas naming sheets whose names need quotes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "BookPtr.h"
#include "BothFormats.h"
#include "ContractTable.h"
#include "TestUtil.h"
#include "korvo.hpp"

using namespace korvo;
using namespace korvo_test;

namespace {

// The alias adds nothing to the shared fixture; it gives the tests in this file a suite name of
// their own.
template <class Format>
using BothBooks = BothBooksContract<Format>;
TYPED_TEST_SUITE(BothBooks, BothFormatTypes, BothFormatNames);

// Texts the books return, compared as strings; null reads as "(null)".
std::string text(const char* p) { return p ? p : "(null)"; }

// A plain calendar date, grouped so that it can be written as a nested brace in the table below.
struct Date {
  int y, m, d;
};

// ---- dates ----

TYPED_TEST(BothBooks, DateSerialsFollowTheSpreadsheetConvention) {
  IBookT<char>& book = *this->book_;
  struct Case {
    bool date1904;
    Date date;
    // The 1900 system starts at 1 and counts a 29 February 1900 that the real calendar lacks, as
    // 60, so 1 March is 61. The 1904 system starts at 0 and has no such day. From March 1900 on
    // the two differ by 1462: 2000-01-01 is 36526 in one and 36526 - 1462 = 35064 in the other.
    // Before that the gap is 1461, so 1900-01-01 is -1460.
    double serial;
  } cases[] = {
      {false, {1900, 1, 1}, 1},      {false, {1900, 2, 28}, 59},
      {false, {1900, 2, 29}, 60},   {false, {1900, 3, 1}, 61},     {false, {2000, 1, 1}, 36526},
      {false, {9999, 12, 31}, 2958465},
      {true, {1904, 1, 1}, 0},      {true, {1904, 1, 2}, 1},       {true, {1900, 1, 1}, -1460},
      {true, {2000, 1, 1}, 35064},  {true, {9999, 12, 31}, 2958465 - 1462},
  };
  for (const Case& c : cases) {
    // The date system is a setting of the book and affects both conversions, so it must be set
    // before each row.
    book.setDate1904(c.date1904);
    const std::string what = std::string(c.date1904 ? "1904 " : "1900 ") + std::to_string(c.date.y) + "-" +
                             std::to_string(c.date.m) + "-" + std::to_string(c.date.d);
    // Every row is tested in both directions: packing the date gives the serial, and unpacking the
    // serial gives the date.
    EXPECT_EQ(book.datePack(c.date.y, c.date.m, c.date.d), c.serial) << what;
    EXPECT_STREQ(book.errorMessage(), "ok") << what;
    int y = -1, m = -1, d = -1;
    ASSERT_TRUE(book.dateUnpack(c.serial, &y, &m, &d)) << what;
    EXPECT_EQ(std::vector<int>({y, m, d}), std::vector<int>({c.date.y, c.date.m, c.date.d})) << what;
    EXPECT_STREQ(book.errorMessage(), "ok") << what;
  }
  // Serial 0 of the 1900 system is the day before 1900-01-01, and reads back as a pure time.
  book.setDate1904(false);
  EXPECT_EQ(book.datePack(1899, 12, 30), 0);
  int y = -1, m = -1, d = -1;
  ASSERT_TRUE(book.dateUnpack(0, &y, &m, &d));
  // Zero comes back without a date, so the date packed just above does not survive a round trip.
  EXPECT_EQ(std::vector<int>({y, m, d}), std::vector<int>({0, 0, 0}));
}

TYPED_TEST(BothBooks, TimesRoundToTheMillisecondAndCarryIntoTheDay) {
  IBookT<char>& book = *this->book_;
  struct Case {
    bool date1904;
    // Rounding happens before the split into fields, so it can carry upwards. 59.9996 seconds is
    // 59999.6 ms, which rounds to 60000 and gives minute 1, second 0. 45000.9999999999 is about
    // 0.009 ms short of midnight and becomes the next day. 0.9999999999 rounds to serial 1 and so
    // gets a date, while 0.25 stays a pure time in the 1900 system but falls on 1904-01-01 in the
    // other.
    double serial;
    std::vector<int> fields;  // year, month, day, hour, minute, second, millisecond
  } cases[] = {
      {false, 45000.9999999999, {2023, 3, 16, 0, 0, 0, 0}},
      {false, 45000.5, {2023, 3, 15, 12, 0, 0, 0}},
      {false, 45000 + 59.9996 / 86400, {2023, 3, 15, 0, 1, 0, 0}},
      {false, 45000 + (3599.9996) / 86400, {2023, 3, 15, 1, 0, 0, 0}},
      {false, 45000 + 1.0 / 86400000, {2023, 3, 15, 0, 0, 0, 1}},
      {false, 0.25, {0, 0, 0, 6, 0, 0, 0}},
      {false, 0.9999999999, {1900, 1, 1, 0, 0, 0, 0}},
      {false, 59.99999999999, {1900, 2, 29, 0, 0, 0, 0}},
      {false, 2958465.5, {9999, 12, 31, 12, 0, 0, 0}},
      {true, 0.25, {1904, 1, 1, 6, 0, 0, 0}},
      {true, 43538.9999999999, {2023, 3, 16, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    book.setDate1904(c.date1904);
    // One slot per output, all -1, so a field that dateUnpack does not fill makes the comparison
    // fail.
    std::vector<int> f(7, -1);
    ASSERT_TRUE(book.dateUnpack(c.serial, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6]))
        << c.serial << " " << book.errorMessage();
    EXPECT_EQ(f, c.fields) << (c.date1904 ? "1904 " : "1900 ") << c.serial;
  }
  book.setDate1904(false);
  // A date of 0, 0, 0 packs a time alone, the reverse of the 0.25 row above. One half is exact in
  // binary, so plain equality works here.
  EXPECT_EQ(book.datePack(0, 0, 0, 12), 0.5);
  // 15 seconds and 250 ms make 15.25 seconds. This fraction of a day is not exact in binary, so
  // the comparison allows for the last few bits.
  EXPECT_DOUBLE_EQ(book.datePack(2023, 3, 15, 6, 30, 15, 250), 45000 + (6 * 3600 + 30 * 60 + 15.25) / 86400);
}

TYPED_TEST(BothBooks, DateSerialsRoundTripInBothSystems) {
  IBookT<char>& book = *this->book_;
  for (bool date1904 : {false, true}) {
    book.setDate1904(date1904);
    // Stops after five failures per date system. The loop visits more than 400,000 days, and one
    // systematic error would otherwise flood the output.
    int failures = 0;
    // Every 7th day and a time from every part of the day, over the whole range.
    for (long long day = date1904 ? -1460 : 1; day <= 2958465 - (date1904 ? 1462 : 0) && failures < 5; day += 7) {
      // Whole days before the system's start carry no time.
      const int msOfDay = day < 0 ? 0 : static_cast<int>((day * 7919) % 86400000);
      int y, m, d, h, mi, s, ms;
      // The time is derived from the day, so a failure can be repeated: day 1 gets 7919 ms, or
      // 00:00:07.919. The product reaches about 23 billion on the last days, which is why day is a
      // long long.
      const double serial = static_cast<double>(day) + msOfDay / 86400000.0;
      // The order matters: the fields have values only if dateUnpack succeeded, and || stops at
      // the first failure. Then the repacked serial must lie within half a millisecond, and the
      // time fields must add up to exactly the milliseconds put in.
      if (!book.dateUnpack(serial, &y, &m, &d, &h, &mi, &s, &ms) ||
          std::fabs(book.datePack(y, m, d, h, mi, s, ms) - serial) * 86400000 >= 0.5 ||
          ((h * 60 + mi) * 60 + s) * 1000 + ms != msOfDay) {
        ADD_FAILURE() << (date1904 ? "1904 " : "1900 ") << day << " + " << msOfDay << "ms -> " << y << "-" << m
                      << "-" << d << " " << h << ":" << mi << ":" << s << "." << ms;
        ++failures;
      }
    }
  }
}

TYPED_TEST(BothBooks, DateUnpackRefusalsSayWhatFailed) {
  IBookT<char>& book = *this->book_;
  // The sevens mark the outputs, so the check after the loop can tell that a refused call wrote
  // none of them.
  int y = 7, m = 7, d = 7;
  // 2958466 is the day after 9999-12-31, the last date accepted. NaN and infinity must be caught
  // before any conversion to an integer, which C++ leaves undefined for them.
  for (double serial : {2958466.0, -657435.0, std::nan(""), HUGE_VAL}) {
    EXPECT_FALSE(book.dateUnpack(serial, &y, &m, &d)) << serial;
    EXPECT_STREQ(book.errorMessage(), "serial number is outside the range of dates") << serial;
  }
  EXPECT_EQ(std::vector<int>({y, m, d}), std::vector<int>({7, 7, 7}));
  // The serial is valid here, so only the null month can be the reason, and it has its own
  // message.
  EXPECT_FALSE(book.dateUnpack(1000.0, &y, nullptr, &d));
  EXPECT_STREQ(book.errorMessage(), "year, month and day must not be null");
}

TYPED_TEST(BothBooks, IsDateFollowsTheNumberFormat) {
  IBookT<char>& book = *this->book_;
  ISheetT<char>& sheet = *this->sheet_;
  // Looking for date letters alone is not enough: the d in [Red] and the letters in the quoted
  // "days" must not count, while the bracketed [h], elapsed hours, must.
  const struct {
    const char* custom;  // null: the built-in format 14 (a date)
    bool date;
  } cases[] = {{nullptr, true}, {"yyyy-mm-dd hh:mm", true}, {"[Red]0.00", false}, {"0.0 \"days\"", false},
               {"[h]:mm", true}};
  int row = 0;
  for (const auto& c : cases) {
    IFormatT<char>* format = book.addFormat();
    ASSERT_NE(format, nullptr);
    format->setNumFormat(c.custom ? book.addCustomNumFormat(c.custom) : 14);
    // Every row holds the same 45000, so the different answers can come only from the format.
    ASSERT_TRUE(sheet.writeNum(row, 0, 45000, format));
    EXPECT_EQ(sheet.isDate(row, 0), c.date) << (c.custom ? c.custom : "14");
    // A false answer is a normal result and not a failure, so the message is "ok" in that case
    // too.
    EXPECT_STREQ(book.errorMessage(), "ok");
    ++row;
  }
  ASSERT_TRUE(sheet.writeNum(row, 0, 45000));
  EXPECT_FALSE(sheet.isDate(row, 0));
  // Text that merely looks like a date is not one: isDate needs a number in the cell.
  ASSERT_TRUE(sheet.writeStr(row + 1, 0, "2023-03-15"));
  EXPECT_FALSE(sheet.isDate(row + 1, 0));
}

// ---- cell values ----

TYPED_TEST(BothBooks, NonFiniteNumbersAreRefusedAndLeaveTheCell) {
  ISheetT<char>& sheet = *this->sheet_;
  const double values[] = {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL};
  ASSERT_TRUE(sheet.writeNum(0, 0, 1.5));
  // The stored result 3 and the text A1*2 are both known, and the refused calls use A1*3, so a
  // write that replaced only the text or only the result would show.
  ASSERT_TRUE(sheet.writeFormulaNum(1, 0, "A1*2", 3));
  for (double v : values) {
    EXPECT_FALSE(sheet.writeNum(0, 0, v)) << v;
    EXPECT_EQ(this->message(), "a cell can't hold NaN or an infinite number");
    EXPECT_FALSE(sheet.writeFormulaNum(1, 0, "A1*3", v)) << v;
    EXPECT_EQ(this->message(), "a cell can't hold NaN or an infinite number");
    // This cell was never written, so a refusal must not create it either.
    EXPECT_FALSE(sheet.writeNum(2, 0, v)) << v;
  }
  // The cells are read only after a reload, so the check covers what reaches the file.
  this->saveAndReload();
  ISheetT<char>& saved = *this->sheet_;
  EXPECT_EQ(saved.readNum(0, 0), 1.5);
  EXPECT_STREQ(saved.readFormula(1, 0), "A1*2");
  EXPECT_EQ(saved.readNum(1, 0), 3);
  EXPECT_EQ(saved.cellType(2, 0), CELLTYPE_EMPTY);
}

TYPED_TEST(BothBooks, CellTextsAreLimitedTo32767Characters) {
  ISheetT<char>& sheet = *this->sheet_;
  const std::string longest(32767, 'a');
  // One character past the limit, and made of another letter, so a cut-off copy of it could not be
  // mistaken for the text already in the cell.
  const std::string tooLong(32768, 'b');
  ASSERT_TRUE(sheet.writeStr(0, 0, longest.c_str())) << this->message();
  EXPECT_FALSE(sheet.writeStr(0, 0, tooLong.c_str()));
  EXPECT_EQ(this->message(), "string is too long");
  EXPECT_FALSE(sheet.writeStr(1, 0, tooLong.c_str()));
  // The formula itself is tiny; only its stored result is long, so the limit is tested on the
  // result.
  ASSERT_TRUE(sheet.writeFormulaStr(2, 0, "\"x\"", longest.c_str())) << this->message();
  EXPECT_FALSE(sheet.writeFormulaStr(3, 0, "\"x\"", tooLong.c_str()));
  EXPECT_EQ(this->message(), "string is too long");
  this->saveAndReload();
  ISheetT<char>& saved = *this->sheet_;
  EXPECT_EQ(text(saved.readStr(0, 0)), longest);
  EXPECT_EQ(saved.cellType(1, 0), CELLTYPE_EMPTY);
  EXPECT_EQ(text(saved.readStr(2, 0)), longest);
  EXPECT_EQ(saved.cellType(3, 0), CELLTYPE_EMPTY);
}

TYPED_TEST(BothBooks, ErrorValuesReadBackAsCodeAndFormulaText) {
  ISheetT<char>& sheet = *this->sheet_;
  const struct {
    ErrorType code;
    const char* text;
  } errors[] = {{ERRORTYPE_NULL, "#NULL!"}, {ERRORTYPE_DIV0, "#DIV/0!"}, {ERRORTYPE_VALUE, "#VALUE!"},
                {ERRORTYPE_REF, "#REF!"},   {ERRORTYPE_NAME, "#NAME?"},  {ERRORTYPE_NUM, "#NUM!"},
                {ERRORTYPE_NA, "#N/A"}};
  int row = 0;
  for (const auto& e : errors) {
    ASSERT_TRUE(sheet.writeError(row, 0, e.code)) << this->message();
    // Column 0 gets the error as a value and column 1 the same error as a formula, so each row
    // tests two separate paths.
    ASSERT_TRUE(sheet.writeFormula(row, 1, e.text)) << e.text << ": " << this->message();
    ++row;
  }
  this->saveAndReload();
  ISheetT<char>& saved = *this->sheet_;
  // Starts again at the top, because the second loop must visit the rows in the order they were
  // written.
  row = 0;
  for (const auto& e : errors) {
    EXPECT_EQ(saved.cellType(row, 0), CELLTYPE_ERROR) << e.text;
    EXPECT_EQ(saved.readError(row, 0), e.code) << e.text;
    EXPECT_EQ(text(saved.readFormula(row, 1)), e.text);
    ++row;
  }
}

// ---- formulas ----

TYPED_TEST(BothBooks, MissingAndPlainlyBrokenFormulasAreRefused) {
  ISheetT<char>& sheet = *this->sheet_;
  ASSERT_TRUE(sheet.writeNum(0, 0, 4));
  // A lone "=" counts as empty, just like null and the empty string.
  const char* const missing[] = {nullptr, "", "="};
  for (const char* text : missing) {
    // The label replaces null with a word because a null char pointer must not be streamed.
    EXPECT_FALSE(sheet.writeFormula(0, 0, text)) << (text ? text : "null");
    EXPECT_EQ(this->message(), "formula is empty");
    // The variants that also store a result must refuse the same texts, even though the result
    // itself is valid.
    EXPECT_FALSE(sheet.writeFormulaNum(0, 0, text, 1));
    EXPECT_FALSE(sheet.writeFormulaStr(0, 0, text, "x"));
    EXPECT_FALSE(sheet.writeFormulaBool(0, 0, text, true));
  }
  const char* const broken[] = {"SUM(A1", "A1+", "(A1*2))", "\"abc", "A1:", "SUM(A1:"};
  for (const char* text : broken) EXPECT_FALSE(sheet.writeFormula(0, 0, text)) << text;
  // Read once after the loop, so it covers the message of the last broken formula only.
  EXPECT_EQ(this->message(), "error in formula");
  // All the refused writes aimed at this cell, and the number written at the start must still be
  // there.
  EXPECT_EQ(sheet.cellType(0, 0), CELLTYPE_NUMBER);
  EXPECT_EQ(sheet.readNum(0, 0), 4);
}

TYPED_TEST(BothBooks, FormulasNamingQuotedSheetsReadBackAlike) {
  // Three reasons for quotes: a space, a leading digit and an apostrophe. Inside the quotes the
  // apostrophe is doubled, so O'Neil is written 'O''Neil'.
  const char* const names[] = {"My Sheet", "1st", "O'Neil"};
  for (const char* name : names) ASSERT_NE(this->book_->addSheet(name), nullptr) << this->message();
  ISheetT<char>& sheet = *this->sheet_;
  const struct {
    const char* written;
    const char* read;
  } cases[] = {
      {"'My Sheet'!A1+1", "'My Sheet'!A1+1"},
      {"SUM('1st'!B2:C3)", "SUM('1st'!B2:C3)"},
      {"'O''Neil'!$A$1*2", "'O''Neil'!$A$1*2"},
  };
  int row = 0;
  for (const auto& c : cases) ASSERT_TRUE(sheet.writeFormula(row++, 0, c.written)) << c.written << ": " << this->message();
  this->saveAndReload();
  row = 0;
  for (const auto& c : cases) {
    // The sheet is reached through sheet_ again because the reload came after the reference above
    // was taken.
    EXPECT_EQ(text(this->sheet_->readFormula(row++, 0)), c.read) << c.written;
  }
}

// ---- saving ----

TYPED_TEST(BothBooks, SavingThroughASymbolicLinkWritesItsTarget) {
  namespace fs = std::filesystem;
  // The extension is part of the directory name, so the .xls and .xlsx runs do not share files.
  const fs::path dir = scratchDir(std::string("BothBooksLink") + TypeParam::kExtension);
  const fs::path target = dir / (std::string("target") + TypeParam::kExtension);
  const fs::path link = dir / (std::string("link") + TypeParam::kExtension);
  writeFile(target, "old");
  // Read and write for the owner and read for the group, set explicitly so that the check after
  // the save does not depend on the umask.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The link holds a bare file name, which is resolved from the link's own directory. A save that
  // resolved it from the working directory would miss the target.
  fs::create_symlink(target.filename(), link);
  ASSERT_TRUE(this->sheet_->writeStr(0, 0, "saved"));
  ASSERT_TRUE(this->book_->save(link.string().c_str())) << this->message();

  // Writing a new file and renaming it over the link's path would turn the link into a regular
  // file; this and the next check rule that out.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), target.filename());
  EXPECT_NE(readFile(target), "old");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(dir)) (void)entry, ++entries;
  // The two entries are the target and the link.
  EXPECT_EQ(entries, 2u) << "no temporary file is left behind";

  // A fresh book loads through the link, so the text must come from the file and not from memory.
  BookPtr<char> again(TypeParam::create());
  ASSERT_TRUE(again->load(link.string().c_str())) << again->errorMessage();
  EXPECT_EQ(text(again->getSheet(0)->readStr(0, 0)), "saved");
}

TYPED_TEST(BothBooks, ANewFileGetsTheUmasksPermissions) {
  namespace fs = std::filesystem;
  const fs::path dir = scratchDir(std::string("BothBooksMode") + TypeParam::kExtension);
  const fs::path path = dir / (std::string("new") + TypeParam::kExtension);
  // New files are usually requested with mode 0666, and a umask of 027 turns that into 0640: read
  // and write for the owner, read for the group, nothing for others.
  const mode_t old = ::umask(027);
  // The result is kept and asserted only after the umask is restored. The umask belongs to the
  // whole process, and a failing ASSERT leaves the function at once, so asserting here could leak
  // 027 into later tests.
  const bool saved = this->book_->save(path.string().c_str());
  ::umask(old);
  ASSERT_TRUE(saved) << this->message();
  // No file existed before the save, so the mode comes from the umask, unlike in the link test,
  // where the existing target's mode is kept. A temporary file created for its owner alone and
  // then renamed would fail here.
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
