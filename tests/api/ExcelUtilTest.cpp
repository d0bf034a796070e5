// A1 references and the protection password verifier.
#include <clocale>
#include <cstdio>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "TestUtil.h"
#include "core/ExcelUtil.h"
#include "core/Shared.h"
#include "core/TextConv.h"
#include "core/kverror.h"

using namespace korvo;

namespace {

std::wstring col(int c) {
  std::wstring out;
  ExcelUtil::makeCol(out, c);
  return out;
}

void expectAddrError(int row, int column, const char* message) {
  try {
    ExcelUtil::rowColToAddr(row, column, true, true);
    ADD_FAILURE() << "no exception for " << row << "," << column;
  } catch (const kverror& e) {
    EXPECT_STREQ(e.what(), message) << row << "," << column;
  }
}

}  // namespace

TEST(ExcelUtilTest, ColumnLetters) {
  struct Case { int col; const wchar_t* letters; };
  for (Case c : {Case{0, L"A"}, {25, L"Z"}, {26, L"AA"}, {51, L"AZ"}, {255, L"IV"}, {701, L"ZZ"},
                 {702, L"AAA"}, {16383, L"XFD"}})
    EXPECT_EQ(col(c.col), c.letters) << c.col;
}

// Every reference is read back as the row, column and flags it was written from, at both
// formats' limits and for whole columns.
TEST(ExcelUtilTest, AddressRoundTrip) {
  struct Case { int row, col; bool rowRel, colRel; const wchar_t* addr; };
  for (Case c : {Case{0, 0, true, true, L"A1"}, {0, 0, false, false, L"$A$1"}, {2, 1, false, true, L"B$3"},
                 {2, 1, true, false, L"$B3"}, {65535, 255, true, true, L"IV65536"},
                 {65535, 255, false, false, L"$IV$65536"}, {1048575, 16383, true, true, L"XFD1048576"},
                 {1048575, 16383, false, false, L"$XFD$1048576"}, {-1, 0, true, true, L"A"},
                 {-1, 0, false, false, L"$A$"}, {-1, 16383, true, false, L"$XFD"}, {99, 702, true, true, L"AAA100"}}) {
    EXPECT_EQ(ExcelUtil::rowColToAddr(c.row, c.col, c.rowRel, c.colRel), c.addr);
    int row = -5, column = -5;
    bool rowRel = !c.rowRel, colRel = !c.colRel;
    ExcelUtil::addrToRowCol(c.addr, &row, &column, &rowRel, &colRel);
    EXPECT_EQ(row, c.row) << toUtf8(c.addr);
    EXPECT_EQ(column, c.col) << toUtf8(c.addr);
    EXPECT_EQ(rowRel, c.rowRel) << toUtf8(c.addr);
    EXPECT_EQ(colRel, c.colRel) << toUtf8(c.addr);
  }
}

TEST(ExcelUtilTest, AddressOutOfRange) {
  const char* rowMsg = "row must be in range 0-1048575";
  const char* colMsg = "col must be in range 0-16383";
  expectAddrError(1048576, 0, rowMsg);
  expectAddrError(-2, 0, rowMsg);
  expectAddrError(0, 16384, colMsg);
  expectAddrError(0, -1, colMsg);
  expectAddrError(-2, 16384, rowMsg);  // the row is tested first
}

TEST(ExcelUtilTest, ReadingLooseReferences) {
  struct Case { const wchar_t* addr; int row, col; };
  for (Case c : {Case{L"D", -1, 3}, {L"7", 6, -1}, {L"B2:C3", 1, 1}, {L"", -1, -1}, {L"A10", 9, 0},
                 {L"$$1", 0, -1}})
    {
      int row = -5, column = -5;
      ExcelUtil::addrToRowCol(c.addr, &row, &column, nullptr, nullptr);
      EXPECT_EQ(row, c.row) << toUtf8(c.addr);
      EXPECT_EQ(column, c.col) << toUtf8(c.addr);
    }
  int row = 0;
  ExcelUtil::addrToRowCol(L"$B$3", &row, nullptr, nullptr, nullptr);  // null outputs are skipped
  EXPECT_EQ(row, 2);

  // A row beyond the int range and column text beyond it are refused, not overflowed.
  try {
    ExcelUtil::addrToRowCol(L"A99999999999", &row, nullptr, nullptr, nullptr);
    ADD_FAILURE() << "no exception for a huge row";
  } catch (const kverror& e) {
    EXPECT_STREQ(e.what(), "can't convert string to int");
  }
  int column = 0;
  for (const wchar_t* bad : {L"ZZZZZZZZ1", L"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA1", L"\U0010FFFF\U0010FFFF\U0010FFFF\U0010FFFF1"}) {
    try {
      ExcelUtil::addrToRowCol(bad, &row, &column, nullptr, nullptr);
      ADD_FAILURE() << "no exception for " << toUtf8(bad);
    } catch (const kverror& e) {
      EXPECT_STREQ(e.what(), "col must be in range 0-16383");
    }
  }
  // A column that fits an int but not the grid is read as it stands; the caller checks it.
  ExcelUtil::addrToRowCol(L"XFE1", &row, &column, nullptr, nullptr);
  EXPECT_EQ(column, 16384);
}

TEST(ExcelUtilTest, PasswordVerifier) {
  struct Case { const char* password; unsigned short code; };
  for (Case c : {Case{"", 0xCE4B}, {"password", 0x83AF}, {"secret", 0xDAA7}, {"test", 0xCBEB}}) {
    EXPECT_EQ(ExcelUtil::passwordCode<char>(c.password), c.code) << c.password;
    EXPECT_EQ(ExcelUtil::passwordCode<wchar_t>(toWide(c.password).c_str()), c.code) << c.password;
  }
  // Beyond ASCII the narrow form hashes the UTF-8 bytes as signed values, the wide form the
  // code point, so the two differ.
  unsigned short narrow = ExcelUtil::passwordCode<char>("p\xC3\xA4ss");
  unsigned short wide = ExcelUtil::passwordCode<wchar_t>(L"p\u00e4ss");
  EXPECT_NE(narrow, wide);
  EXPECT_EQ(ExcelUtil::passwordCode<char>(nullptr), 0xCE4B);
}

TEST(SharedTest, ListSeparatorByLocaleName) {
  struct Case { const char* name; char sep; };
  for (Case c : {Case{"de_DE.UTF-8", ';'}, {"German_Germany.1252", ';'}, {"en_US.UTF-8", ','},
                 {"de_DE", ','}, {"C", ','}, {"", ','}, {"germany", ','}, {"fr_CA.ISO-8859-1", ';'},
                 {"Portuguese_Brazil.1252", ';'}, {"uk_UA.KOI8-U", ';'}, {"en_ZA.UTF-8", ';'},
                 {"ja_JP.eucJP", ','}, {"C.UTF-8", ','}, {"rw_RW.UTF-8", ';'}, {"en_GB.UTF-8", ','}})
    EXPECT_EQ(Shared::getListSep(c.name), c.sep) << c.name;
  EXPECT_EQ(Shared::getListSep(nullptr), ';');
}

// The names the C library reports after a change of the character-class locale.
TEST(SharedTest, ListSeparatorOfInstalledLocales) {
  std::string old = std::setlocale(LC_CTYPE, nullptr);
  const char* german = std::setlocale(LC_CTYPE, "de_DE.UTF-8");
  std::string germanName = german ? german : "";
  std::string classicName = std::setlocale(LC_CTYPE, "C");
  std::setlocale(LC_CTYPE, old.c_str());
  EXPECT_EQ(Shared::getListSep(classicName.c_str()), ',');
  if (germanName.empty()) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  EXPECT_EQ(Shared::getListSep(germanName.c_str()), ';') << germanName;
}

// openpyxl as an independent reference: the letters of every column, and the verifiers of a
// set of ASCII passwords of up to 15 characters (openpyxl's hash leaves 16 bits for longer ones).
TEST(ExcelUtilTest, AgreesWithOpenpyxl) {
  if (!korvo_test::pythonHas("openpyxl")) GTEST_SKIP() << "openpyxl is not available";
  const char* passwords[] = {"a", "ab", "Password1", "korvo", "0123456789abcdef", "~!@#$%^&*()_+",
                             "with blanks in", "ZZZZZZZZZZZZZZZ"};
  std::string args;
  for (const char* p : passwords) args += " " + korvo_test::shellQuote(p);
  auto result = korvo_test::runPython(
      "import sys\n"
      "from openpyxl.utils.cell import get_column_letter\n"
      "from openpyxl.utils.protection import hash_password\n"
      "print(' '.join(get_column_letter(c + 1) for c in range(16384)))\n"
      "print(' '.join(hash_password(p) for p in sys.argv[1:]))\n",
      args);
  ASSERT_EQ(result.status, 0);
  std::istringstream lines(result.output);
  std::string letters, hashes;
  std::getline(lines, letters);
  std::getline(lines, hashes);

  std::string mine;
  for (int c = 0; c < 16384; ++c) mine += (c ? " " : "") + toUtf8(col(c));
  EXPECT_EQ(mine, letters);

  std::istringstream expected(hashes);
  for (const char* p : passwords) {
    std::string hex;
    expected >> hex;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", ExcelUtil::passwordCode<char>(p));
    EXPECT_EQ(buf, hex) << p;
  }
}
