// What a cell means after it is saved: texts that XML cannot carry, array and shared formulas
// through structure edits and copies, a row-range load that leaves a shared formula's master
// out, a plain text equal to a rich shared string, and dates in both date systems. Each fault
// is shown by a book that an independent program (openpyxl, LibreOffice, gnumeric) reads as
// the caller meant; the fixtures come from cell_meaning.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "BookPtr.h"
#include "BothFormats.h"
#include "ContractTable.h"
#include "TestUtil.h"
#include "korvo.hpp"

using namespace korvo;
using namespace korvo_test;

namespace {

namespace fs = std::filesystem;

std::string shown(const char* text) { return text ? text : "(null)"; }

// cell_meaning.py run with a mode and arguments; its lines.
std::vector<std::string> script(const std::string& mode, const std::string& args) {
  CommandResult r = runCommand(std::string(KORVO_PYTHON) + " " + shellQuote(sourcePath("api/cell_meaning.py").string()) +
                               " " + mode + " " + args);
  EXPECT_EQ(r.status, 0) << mode << " " << args;
  std::vector<std::string> lines;
  std::istringstream in(r.output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// The fixtures in a folder of the test's own; empty when openpyxl is missing.
fs::path fixtures(const std::string& name) {
  if (!pythonHas("openpyxl")) return {};
  fs::path dir = scratchDir(name);
  script("make", shellQuote(dir.string()));
  return dir;
}

// ---- texts XML cannot carry ----------------------------------------------------------------

// A control character in a formula's text or cached text, and a "_x0042_" that the format would
// read as an escape, reach the file escaped: the save succeeds, and every reader gets the text
// back as written.
TEST(CellMeaningXlsx, TextsXmlCannotCarryReadBackAsWritten) {
  BookPtr<char> book(kvCreateXMLBookA());
  ISheetT<char>* s = book->addSheet("S");
  const struct {
    int row;
    const char* formula;
    const char* cached;  // null: writeFormula
  } rows[] = {
      {0, "\"q\"", "a\x01z"},
      {1, "IF(B2=\"\x02\",1,2)", nullptr},
      {2, "\"v_x0042_w\"", "v_x0042_w"},
      {3, "\"_x005F_\"&B4", "_x005F_\x1f"},
  };
  ASSERT_TRUE(s->writeStr(1, 1, "\x02"));
  ASSERT_TRUE(s->writeStr(3, 1, "\x1f"));
  for (const auto& r : rows) {
    if (r.cached) ASSERT_TRUE(s->writeFormulaStr(r.row, 0, r.formula, r.cached)) << book->errorMessage();
    else ASSERT_TRUE(s->writeFormula(r.row, 0, r.formula)) << book->errorMessage();
    EXPECT_EQ(shown(s->readFormula(r.row, 0)), r.formula) << r.row;
  }
  // A sheet whose name looks like an escape keeps being found in formulas when renamed.
  ISheetT<char>* other = book->addSheet("T_x0041_");
  ASSERT_NE(other, nullptr) << book->errorMessage();
  ASSERT_TRUE(s->writeFormula(4, 0, "T_x0041_!A1"));
  other->setName("U_x0042_");
  ASSERT_STREQ(book->errorMessage(), "ok");
  const std::string renamed = shown(s->readFormula(4, 0));
  EXPECT_NE(renamed.find("U_x0042_!A1"), std::string::npos) << renamed;

  // A link's place and an auto-filter's values reach the sheet's part too.
  s->addHyperlink("#Notes\x01_x0041_", 6, 6, 0, 0);
  IAutoFilterT<char>* filter = s->autoFilter();
  filter->setRef(0, 4, 1, 2);
  filter->column(0)->addFilter("f\x03_x0041_");
  filter->column(1)->setCustomFilter(OPERATOR_EQUAL, "c\x04");
  ASSERT_STREQ(book->errorMessage(), "ok");

  fs::path dir = scratchDir("CellMeaningXlsx_texts");
  const std::string file = (dir / "texts.xlsx").string();
  ASSERT_TRUE(book->save(file.c_str())) << book->errorMessage();
  BookPtr<char> again(kvCreateXMLBookA());
  ASSERT_TRUE(again->load(file.c_str())) << again->errorMessage();
  ISheetT<char>* a = again->getSheet(0);
  for (const auto& r : rows) {
    EXPECT_EQ(shown(a->readFormula(r.row, 0)), r.formula) << r.row;
    if (r.cached) {
      EXPECT_EQ(shown(a->readStr(r.row, 0)), r.cached) << r.row;
    }
  }
  EXPECT_EQ(shown(a->readFormula(4, 0)), renamed);
  EXPECT_EQ(shown(a->hyperlink(0, nullptr, nullptr, nullptr, nullptr)), "Notes\x01_x0041_");
  EXPECT_EQ(shown(a->autoFilter()->column(0)->filter(0)), "f\x03_x0041_");
  const char* custom = nullptr;
  EXPECT_TRUE(a->autoFilter()->column(1)->getCustomFilter(nullptr, &custom, nullptr, nullptr, nullptr));
  EXPECT_EQ(shown(custom), "c\x04");

  // openpyxl hands the texts over in the file's form; decoded as the format says, they are the
  // caller's, formulas and cached texts alike (before, "v_x0042_w" decoded to "vBw").
  if (!pythonHas("openpyxl")) GTEST_SKIP() << "python3-openpyxl is missing";
  const std::vector<std::string> cells = script("decoded", shellQuote(file));
  for (const char* line : {"A1 '=\"q\"' 'a\\x01z'", "A2 '=IF(B2=\"\\x02\",1,2)' None",
                           "A3 '=\"v_x0042_w\"' 'v_x0042_w'", "A4 '=\"_x005F_\"&B4' '_x005F_\\x1f'",
                           "A5 '=U_x0042_!A1' None"})
    EXPECT_TRUE(has(cells, line)) << line << "\n" << joined(cells);
}

// ---- array and shared formulas -------------------------------------------------------------

// Every structure edit and copy of the fixture's groups, saved; LibreOffice computes each
// group where its cells went. Column A holds 1, 2, 3; the shared formula D5:D7 is A1*10 moved
// down, the array E5:E7 is A1:A3*2; the edits touch only empty rows and columns.
TEST(CellMeaningXlsx, ArrayAndSharedFormulasWorkWhereEditsMovedThem) {
  const fs::path dir = fixtures("CellMeaningXlsx_groups");
  if (dir.empty()) GTEST_SKIP() << "python3-openpyxl is missing";
  const std::string source = (dir / "groups.xlsx").string();
  struct Edit {
    const char* name;
    std::function<bool(ISheetT<char>&)> apply;
    std::vector<const char*> expected;  // "ADDRESS VALUE" after LibreOffice computed them
  };
  const std::vector<Edit> edits = {
      {"insertRow", [](ISheetT<char>& s) { return s.insertRow(3, 3); },
       {"D6 10", "D7 20", "D8 30", "E6 2", "E7 4", "E8 6"}},
      {"removeRow", [](ISheetT<char>& s) { return s.removeRow(3, 3); },
       {"D4 10", "D5 20", "D6 30", "E4 2", "E5 4", "E6 6"}},
      {"insertCol", [](ISheetT<char>& s) { return s.insertCol(1, 2); },
       {"F5 10", "F6 20", "F7 30", "G5 2", "G6 4", "G7 6"}},
      {"removeCol", [](ISheetT<char>& s) { return s.removeCol(1, 1); },
       {"C5 10", "C6 20", "C7 30", "D5 2", "D6 4", "D7 6"}},
      // Copies of the master and of a member are formulas of their own with the text each source
      // shows; the group stays whole.
      {"copyCell", [](ISheetT<char>& s) { return s.copyCell(4, 3, 9, 3) && s.copyCell(5, 3, 10, 3); },
       {"D10 10", "D11 20", "D5 10", "D6 20", "D7 30", "E5 2", "E6 4", "E7 6"}},
  };
  std::vector<std::string> files;
  for (const Edit& e : edits) {
    BookPtr<char> book(kvCreateXMLBookA());
    ASSERT_TRUE(book->load(source.c_str())) << book->errorMessage();
    ISheetT<char>& s = *book->getSheet(0);
    ASSERT_TRUE(e.apply(s)) << e.name << ": " << book->errorMessage();
    files.push_back((dir / (std::string(e.name) + ".xlsx")).string());
    ASSERT_TRUE(book->save(files.back().c_str())) << e.name << ": " << book->errorMessage();
  }
  // The copies are plain formulas in the file.
  const std::vector<std::string> copied = script("formulas", shellQuote(files.back()));
  EXPECT_TRUE(has(copied, "D10 =A1*10")) << joined(copied);
  EXPECT_TRUE(has(copied, "D11 =A2*10")) << joined(copied);

  if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is missing";
  std::string args = shellQuote((dir / "lo").string());
  for (const auto& f : files) args += " " + shellQuote(f);
  const std::vector<std::string> lo = script("recalc", args);
  for (const Edit& e : edits)
    for (const char* cell : e.expected)
      EXPECT_TRUE(has(lo, std::string(e.name) + ".xlsx " + cell)) << e.name << ": " << cell << "\n" << joined(lo);
}

// The copy of an array's master is a formula of its own; the array keeps its range.
TEST(CellMeaningXlsx, CopiedArrayMasterIsAFormulaOfItsOwn) {
  const fs::path dir = fixtures("CellMeaningXlsx_arraycopy");
  if (dir.empty()) GTEST_SKIP() << "python3-openpyxl is missing";
  BookPtr<char> book(kvCreateXMLBookA());
  ASSERT_TRUE(book->load((dir / "cached.xlsx").string().c_str())) << book->errorMessage();
  ISheetT<char>* s = book->getSheet(0);
  ASSERT_TRUE(s->copyCell(4, 4, 0, 7)) << book->errorMessage();
  EXPECT_EQ(shown(s->readFormula(0, 7)), "A1:A3*2");
  // H2, below the copy, is no member of anything: it takes a value.
  EXPECT_TRUE(s->writeNum(1, 7, 5)) << book->errorMessage();
  const std::string file = (dir / "copy.xlsx").string();
  ASSERT_TRUE(book->save(file.c_str())) << book->errorMessage();
  const std::vector<std::string> formulas = script("formulas", shellQuote(file));
  EXPECT_TRUE(has(formulas, "H1 =A1:A3*2")) << joined(formulas);
  EXPECT_TRUE(has(formulas, "E5 =A1:A3*2")) << joined(formulas);
}

// A row-range load that leaves out the shared formula's master keeps the members it loads with
// their formulas and values.
TEST(CellMeaningXlsx, PartialLoadWithoutTheMasterKeepsFormulasAndValues) {
  const fs::path dir = fixtures("CellMeaningXlsx_partial");
  if (dir.empty()) GTEST_SKIP() << "python3-openpyxl is missing";
  BookPtr<char> book(kvCreateXMLBookA());
  ASSERT_TRUE(book->loadPartially((dir / "cached.xlsx").string().c_str(), 0, 5, 6)) << book->errorMessage();
  ISheetT<char>* s = book->getSheet(0);
  EXPECT_EQ(shown(s->readFormula(5, 3)), "A2*10");
  EXPECT_EQ(shown(s->readFormula(6, 3)), "A3*10");
  const std::string file = (dir / "partial.xlsx").string();
  ASSERT_TRUE(book->save(file.c_str())) << book->errorMessage();
  BookPtr<char> again(kvCreateXMLBookA());
  ASSERT_TRUE(again->load(file.c_str())) << again->errorMessage();
  EXPECT_EQ(shown(again->getSheet(0)->readFormula(5, 3)), "A2*10");
  EXPECT_EQ(again->getSheet(0)->readNum(6, 3), 30);

  const std::vector<std::string> formulas = script("formulas", shellQuote(file));
  EXPECT_TRUE(has(formulas, "D6 =A2*10")) << joined(formulas);
  EXPECT_TRUE(has(formulas, "D7 =A3*10")) << joined(formulas);
  const std::vector<std::string> values = script("values", shellQuote(file));
  for (const char* v : {"D6 int 20", "D7 int 30", "E6 int 4", "E7 int 6"})
    EXPECT_TRUE(has(values, v)) << v << "\n" << joined(values);
}

// Writing into an array formula's range anywhere but its first cell is refused on both formats,
// and so is an edit that would part the array; the format of a member may change.
template <class Format>
class CellMeaningArrays : public BothBooksContract<Format> {};
TYPED_TEST_SUITE(CellMeaningArrays, ContractFormats, ContractFormatNames);

TYPED_TEST(CellMeaningArrays, MembersRefuseValuesAndEditsThatPartThem) {
  const fs::path dir = fixtures(std::string("CellMeaningArrays_") + (this->isXls() ? "xls" : "xlsx"));
  if (dir.empty()) GTEST_SKIP() << "python3-openpyxl is missing";
  const fs::path file = dir / (this->isXls() ? "groups.xls" : "cached.xlsx");
  if (!fs::exists(file)) GTEST_SKIP() << "gnumeric (ssconvert) is missing";
  ASSERT_TRUE(this->book_->load(file.string().c_str())) << this->message();
  ISheetT<char>& s = *this->book_->getSheet(0);
  this->sheet_ = &s;
  IFormatT<char>* format = this->book_->addFormat();
  ASSERT_NE(format, nullptr);
  const std::string member = "cell is part of an array formula";
  const std::string part = "can't change part of an array";
  const std::vector<Refusal> rows = {
      {"writeNum", [&] { return !s.writeNum(5, 4, 9); }, member},
      {"writeStr", [&] { return !s.writeStr(5, 4, "x"); }, member},
      {"writeBool", [&] { return !s.writeBool(6, 4, true); }, member},
      {"writeBlank", [&] { return !s.writeBlank(6, 4, format); }, member},
      {"writeError", [&] { return !s.writeError(5, 4, ERRORTYPE_NA); }, member},
      {"writeFormula", [&] { return !s.writeFormula(5, 4, "A1"); }, member},
      {"writeFormulaNum", [&] { return !s.writeFormulaNum(5, 4, "A1", 1); }, member},
      {"writeFormulaStr", [&] { return !s.writeFormulaStr(6, 4, "\"a\"", "a"); }, member},
      {"writeFormulaBool", [&] { return !s.writeFormulaBool(6, 4, "TRUE", true); }, member},
      {"copyCell onto it", [&] { return !s.copyCell(0, 0, 5, 4); }, member},
      {"insertRow inside", [&] { return !s.insertRow(5, 5); }, part},
      {"removeRow of part", [&] { return !s.removeRow(6, 7); }, part},
      {"clear of part", [&] { return !s.clear(5, 6, 4, 4); }, part},
  };
  auto snapshot = [&] {
    std::string out;
    for (int r = 3; r <= 7; ++r)
      for (int c = 3; c <= 4; ++c)
        out += std::to_string(int(s.cellType(r, c))) + ":" + std::to_string(s.readNum(r, c)) + ":" +
               (s.isFormula(r, c) ? shown(s.readFormula(r, c)) : "-") + " ";
    return out;
  };
  this->expectRefusals(rows, snapshot, [&] { s.setCellFormat(5, 4, format); });
  EXPECT_EQ(s.readNum(5, 4), 4);
  // The first cell replaces the array.
  EXPECT_TRUE(s.writeNum(4, 4, 1)) << this->message();
}

// ---- a plain text equal to a rich shared string ----------------------------------------------

TEST(CellMeaningXlsx, PlainTextNeverTakesARichSharedString) {
  const fs::path dir = fixtures("CellMeaningXlsx_rich");
  if (dir.empty()) GTEST_SKIP() << "python3-openpyxl is missing";
  BookPtr<char> book(kvCreateXMLBookA());
  ASSERT_TRUE(book->load((dir / "rich.xlsx").string().c_str())) << book->errorMessage();
  ISheetT<char>* s = book->getSheet(0);
  ASSERT_TRUE(s->writeStr(1, 0, "Total"));
  ASSERT_TRUE(s->writeStr(2, 0, "Total"));
  EXPECT_EQ(shown(s->readStr(1, 0)), "Total");
  const std::string file = (dir / "written.xlsx").string();
  ASSERT_TRUE(book->save(file.c_str())) << book->errorMessage();
  const std::vector<std::string> runs = script("runs", shellQuote(file));
  EXPECT_EQ(joined(runs), "A1 rich Total\nA2 plain Total\nA3 plain Total\n");
  const std::vector<std::string> values = script("values", shellQuote(file));
  EXPECT_TRUE(has(values, "A2 str 'Total'")) << joined(values);
}

// ---- dates ---------------------------------------------------------------------------------

template <class Format>
class CellMeaningDates : public BothBooksContract<Format> {};
TYPED_TEST_SUITE(CellMeaningDates, ContractFormats, ContractFormatNames);

// Every date and time datePack makes comes back from dateUnpack, in both systems, around the
// edges: the first dates, the days before 1904 (negative serials in the 1904 system), the
// 1900 system's fictitious 1900-02-29, a millisecond before midnight, the last day.
TYPED_TEST(CellMeaningDates, UnpackGivesBackWhatPackPacked) {
  struct When {
    int y, m, d, h, mi, s, ms;
  };
  const When dates[] = {
      {1900, 1, 1, 0, 0, 0, 0},       {1900, 1, 1, 12, 0, 0, 0},     {1900, 1, 1, 23, 59, 59, 999},
      {1900, 2, 28, 6, 30, 0, 0},     {1900, 3, 1, 0, 0, 0, 1},      {1903, 12, 31, 6, 0, 0, 0},
      {1903, 12, 31, 23, 59, 59, 999}, {1904, 1, 1, 0, 0, 0, 0},     {1904, 1, 1, 0, 0, 0, 1},
      {1904, 1, 2, 18, 0, 0, 0},      {2024, 2, 29, 13, 14, 15, 16}, {9999, 12, 31, 23, 59, 59, 999},
  };
  for (bool date1904 : {false, true}) {
    this->book_->setDate1904(date1904);
    for (const When& w : dates) {
      const double serial = this->book_->datePack(w.y, w.m, w.d, w.h, w.mi, w.s, w.ms);
      When got{};
      ASSERT_TRUE(this->book_->dateUnpack(serial, &got.y, &got.m, &got.d, &got.h, &got.mi, &got.s, &got.ms))
          << this->message();
      char want[64], back[64];
      std::snprintf(want, sizeof want, "%04d-%02d-%02d %02d:%02d:%02d.%03d", w.y, w.m, w.d, w.h, w.mi, w.s, w.ms);
      std::snprintf(back, sizeof back, "%04d-%02d-%02d %02d:%02d:%02d.%03d", got.y, got.m, got.d, got.h, got.mi,
                    got.s, got.ms);
      EXPECT_STREQ(back, want) << (date1904 ? "1904" : "1900") << " system, serial " << serial;
    }
  }
  // The serials the header names.
  this->book_->setDate1904(true);
  EXPECT_EQ(this->book_->datePack(1903, 12, 31, 6), -0.75);
  EXPECT_EQ(this->book_->datePack(1900, 1, 1, 12), -1459.5);
  this->book_->setDate1904(false);
  EXPECT_EQ(this->book_->datePack(1900, 2, 29, 12), 60.5);
  int y = 0, m = 0, d = 0, h = 0;
  ASSERT_TRUE(this->book_->dateUnpack(60.5, &y, &m, &d, &h));
  EXPECT_EQ(y * 1000000 + m * 10000 + d * 100 + h, 1900022912);
}

}  // namespace
