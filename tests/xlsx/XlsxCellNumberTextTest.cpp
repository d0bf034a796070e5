// The text of a number cell is read as the part's schema gives it, xsd:double: decimal with an
// optional sign and exponent, "INF", "-INF" and "NaN", nothing else. Hexadecimal forms, "inf",
// "infinity" and junk around the number are no number, whatever strtod would make of them: the
// cell stays a number cell, loads, and readNum refuses it as it refuses "abc".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../common/BookPtr.h"
#include "core/BookFactory.h"
#include "OneSheetPackage.h"

using namespace korvo;
using korvo_test::BookPtr;

namespace {

// A one-sheet package whose sheet data is `cells`.
std::string package(const std::string& cells) {
  korvo_test::Package p;
  p.data = cells;
  return p.bytes();
}

struct Case {
  const char* text;  // the cell's <v>
  bool number;       // whether it reads as a number
  double value;
};

TEST(XlsxCellNumberText, OnlyXsdDoubleReadsAsANumber) {
  const double inf = HUGE_VAL;
  const Case cases[] = {
      {"26", true, 26},
      {"-2e2", true, -200},
      {"1.5E-3", true, 0.0015},
      {"+3", true, 3},
      {".5", true, 0.5},
      {"5.", true, 5},
      {" 12\t", true, 12},  // XML white space around the value
      {"4.9e-324", true, 4.9e-324},
      {"INF", true, inf},
      {"-INF", true, -inf},
      {"NaN", true, NAN},
      {"_x0032_6", true, 26},  // an escaped digit: read through the wide form
      {"0x1A", false, 0},
      {"0X1a", false, 0},
      {"0x1p3", false, 0},
      {"_x0030_x1A", false, 0},  // the same through the wide form
      {"inf", false, 0},
      {"nan", false, 0},
      {"Infinity", false, 0},
      {"+INF", true, inf},
      {"abc", false, 0},
      {"12abc", false, 0},
      {"1,5", false, 0},
      {"1e", false, 0},
      {"--1", false, 0},
      {"1e400", false, 0},  // no double
  };
  std::string cells;
  int row = 1;
  for (const Case& c : cases) {
    const std::string r = std::to_string(row++);
    // Column A a number cell, column B a formula's text result holding the same text.
    cells += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + c.text + "</v></c><c r=\"B" + r +
             "\" t=\"str\"><f>T(1)</f><v>" + c.text + "</v></c></row>";
  }
  const std::string bytes = package(cells);
  BookPtr<char> book(newXmlBook<char>());
  ASSERT_TRUE(book->loadRaw(bytes.data(), unsigned(bytes.size()))) << book->errorMessage();
  ISheetT<char>* sheet = book->getSheet(0);
  ASSERT_NE(sheet, nullptr);
  row = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(sheet->cellType(row, 0), CELLTYPE_NUMBER) << c.text;
    const double value = sheet->readNum(row, 0);
    if (!c.number) {
      EXPECT_EQ(value, 0.0) << c.text;
      EXPECT_STREQ(book->errorMessage(), "this cell doesn't contain a number") << c.text;
    } else {
      EXPECT_STREQ(book->errorMessage(), "ok") << c.text;
      if (std::isnan(c.value)) EXPECT_TRUE(std::isnan(value)) << c.text;
      else EXPECT_EQ(value, c.value) << c.text;
    }
    // A text result reads as a number only when it spells a finite one.
    const double fromText = sheet->readNum(row, 1);
    if (c.number && std::isfinite(c.value) && std::string(c.text) != "_x0032_6") {
      EXPECT_STREQ(book->errorMessage(), "ok") << "text " << c.text;
      EXPECT_EQ(fromText, c.value) << "text " << c.text;
    } else {
      EXPECT_STREQ(book->errorMessage(), "this cell doesn't contain a number") << "text " << c.text;
    }
    ++row;
  }
}

}  // namespace
