#include <gtest/gtest.h>

#include "FakeBook.h"
#include "core/kverror.h"
#include "formula/CellAddress.h"
#include "formula/XMLFormula.h"

using namespace korvo;
using korvo_test::narrow;

namespace {

struct RefCase {
  const wchar_t* a1;
  int row, col;
  bool xls;
  const wchar_t* r1c1;
};

// References relative to several cells, including the first and last rows and columns of both
// grids; each pair converts both ways.
const RefCase kRefs[] = {
    {L"A1", 0, 0, true, L"RC"},
    {L"A1", 2, 3, true, L"R[-2]C[-3]"},
    {L"$B$3", 2, 3, true, L"R3C2"},
    {L"B3", 2, 1, true, L"RC"},
    {L"$A1", 0, 0, true, L"RC1"},
    {L"A$1", 5, 0, true, L"R1C"},
    {L"A3", 0, 1, true, L"R[2]C[-1]"},
    {L"IV65536", 0, 0, true, L"R[65535]C[255]"},
    {L"$IV$65536", 7, 7, true, L"R65536C256"},
    {L"A1", 65535, 255, true, L"R[-65535]C[-255]"},
    {L"XFD1048576", 0, 0, false, L"R[1048575]C[16383]"},
    {L"$XFD$1048576", 0, 0, false, L"R1048576C16384"},
    {L"A1", 1048575, 16383, false, L"R[-1048575]C[-16383]"},
    {L"C5", 4, 2, false, L"RC"},
    {L"D10", 9, 0, false, L"RC[3]"},
    {L"$D10", 19, 0, false, L"R[-10]C4"},
};

}  // namespace

TEST(XMLFormula, ReferencesConvertBothWays) {
  for (const RefCase& c : kRefs) {
    std::wstring text = c.a1;
    XMLFormula::toRefR1C1(text, c.row, c.col, c.xls);
    EXPECT_EQ(narrow(text), narrow(c.r1c1)) << narrow(c.a1) << " at " << c.row << "," << c.col;
    XMLFormula::toRefA1(text, c.row, c.col, c.xls);
    EXPECT_EQ(narrow(text), narrow(c.a1)) << narrow(c.r1c1) << " at " << c.row << "," << c.col;
  }
}

TEST(XMLFormula, RelativeReferencesWrapAroundTheGrid) {
  std::wstring t = L"R[-1]C";
  XMLFormula::toRefA1(t, 0, 2, true);
  EXPECT_EQ(narrow(t), "C65536");
  t = L"R[-1]C";
  XMLFormula::toRefA1(t, 0, 2, false);
  EXPECT_EQ(narrow(t), "C1048576");
  t = L"RC[-1]";
  XMLFormula::toRefA1(t, 0, 0, true);
  EXPECT_EQ(narrow(t), "IV1");
  t = L"RC[1]";
  XMLFormula::toRefA1(t, 0, 255, true);
  EXPECT_EQ(narrow(t), "A1");
  t = L"r1c1+rc[+1]";
  XMLFormula::toRefA1(t, 0, 0, true);
  EXPECT_EQ(narrow(t), "$A$1+B1");
}

TEST(XMLFormula, OnlyReferencesChange) {
  const std::pair<const wchar_t*, const wchar_t*> toR1C1[] = {
      {L"", L""},
      {L"A1 + B1", L"RC + RC[1]"},                           // blanks stay
      {L"SUM(A1:B2 B1:C3)", L"SUM(RC:R[1]C[1] RC[1]:R[2]C[2])"},  // intersection kept
      {L"'My Sheet'!A1", L"'My Sheet'!RC"},
      {L"Sheet1!B2", L"Sheet1!R[1]C[1]"},
      {L"Q1!A1+'Q2'!A1", L"Q1!RC+'Q2'!RC"},
      {L"Q1:Q4!A1", L"Q1:Q4!RC"},
      {L"\"A1\"&A1", L"\"A1\"&RC"},
      {L"LOG10(A1)", L"LOG10(RC)"},
      {L"Tax2019*A1", L"Tax2019*RC"},  // beyond column IV of the BIFF grid: a defined name
      {L"#REF!+#DIV/0!+#N/A", L"#REF!+#DIV/0!+#N/A"},
      {L"{1,2;3,4}", L"{1,2;3,4}"},
      {L"IF(A1>0,\"it's B2\",B2)", L"IF(RC>0,\"it's B2\",R[1]C[1])"},
      {L"'O''Brien A1'!A1", L"'O''Brien A1'!RC"},
      {L"1E+5+A1", L"1E+5+RC"},
  };
  for (const auto& c : toR1C1) {
    std::wstring t = c.first;
    XMLFormula::toRefR1C1(t, 0, 0, true);
    EXPECT_EQ(narrow(t), narrow(c.second)) << narrow(c.first);
    XMLFormula::toRefA1(t, 0, 0, true);
    EXPECT_EQ(narrow(t), narrow(c.first));
  }
  std::wstring t = L"RC + R[1]C[1] & \"RC\" & RC!A1 & Total_Sales";
  XMLFormula::toRefA1(t, 4, 4, true);
  EXPECT_EQ(narrow(t), "E5 + F6 & \"RC\" & RC!A1 & Total_Sales");
}

// Whole rows and columns: R1C1 writes them as R and C parts alone, and one row or column once.
TEST(XMLFormula, WholeRowsAndColumnsConvertBothWays) {
  struct Case {
    const wchar_t* a1;
    int row, col;
    const wchar_t* r1c1;
  } cases[] = {
      {L"SUM($1:$3)", 0, 0, L"SUM(R1:R3)"},
      {L"SUM($A:$B)", 0, 0, L"SUM(C1:C2)"},
      {L"SUM(5:6)", 2, 0, L"SUM(R[2]:R[3])"},
      {L"SUM(A:D)", 0, 2, L"SUM(C[-2]:C[1])"},
      {L"SUM(C:C)", 7, 2, L"SUM(C)"},
      {L"SUM(8:8)", 7, 2, L"SUM(R)"},
      {L"SUM($2:$2)", 7, 2, L"SUM(R2)"},
      {L"SUM($B:D)", 0, 2, L"SUM(C2:C[1])"},
      {L"Data!$1:$1+'My Sheet'!A:A", 0, 0, L"Data!R1+'My Sheet'!C"},
      {L"SUM($1:$3,A1:B2)", 0, 0, L"SUM(R1:R3,RC:R[1]C[1])"},
      {L"$1:$65536", 0, 0, L"R1:R65536"},
      {L"$IV:$IV", 0, 0, L"C256"},
  };
  for (const Case& c : cases) {
    std::wstring t = c.a1;
    XMLFormula::toRefR1C1(t, c.row, c.col, true);
    EXPECT_EQ(narrow(t), narrow(c.r1c1)) << narrow(c.a1);
    XMLFormula::toRefA1(t, c.row, c.col, true);
    EXPECT_EQ(narrow(t), narrow(c.a1)) << narrow(c.r1c1);
  }
  // Cells spanning the whole grid, as the .xls book prints whole rows and columns, read as them.
  const std::pair<const wchar_t*, const wchar_t*> spans[] = {
      {L"SUM(A$1:IV$3)", L"SUM(R1:R3)"},
      {L"SUM($A1:$B65536)", L"SUM(C1:C2)"},
      {L"SUM(A1:IV65536)", L"SUM(C:C[255])"},
      {L"SUM(A1:IV3)", L"SUM(R:R[2])"},
      {L"SUM(A2:IV65536)", L"SUM(R[1]:R[65535])"},
      {L"SUM(A1:IU65535)", L"SUM(RC:R[65534]C[254])"},  // short of both edges: cells
  };
  for (const auto& c : spans) {
    std::wstring t = c.first;
    XMLFormula::toRefR1C1(t, 0, 0, true);
    EXPECT_EQ(narrow(t), narrow(c.second)) << narrow(c.first);
  }
  std::wstring xlsx = L"A1:IV65536";
  XMLFormula::toRefR1C1(xlsx, 0, 0, false);
  EXPECT_EQ(narrow(xlsx), "RC:R[65535]C[255]");  // far from the edges of the .xlsx grid

  // Relative rows wrap around the grid as cells do; an absolute one beyond it fails.
  std::wstring t = L"R[-1]:R";
  XMLFormula::toRefA1(t, 0, 0, false);
  EXPECT_EQ(narrow(t), "1048576:1");
  for (const wchar_t* bad : {L"R0:R2", L"R1:R65537", L"C1:C257"}) {
    t = bad;
    EXPECT_THROW(XMLFormula::toRefA1(t, 0, 0, true), kverror) << narrow(bad);
  }
  // Only whole rows or whole columns on both sides make a range of lines; a mixed pair, a name
  // and a column of a structured reference stay.
  for (const wchar_t* kept : {L"R1:C2", L"Table1[C]", L"C_Total", L"R2D2", L"C(1)"}) {
    t = kept;
    XMLFormula::toRefA1(t, 0, 0, true);
    EXPECT_EQ(narrow(t), narrow(kept));
  }
}

TEST(XMLFormula, AbsoluteReferencesOutsideTheGridFail) {
  const std::pair<const wchar_t*, const char*> cases[] = {
      {L"R65537C1", "row must be in range 0-65535"},
      {L"R1C257", "col must be in range 0-255"},
      {L"R0C1", "row must be in range 0-65535"},
      {L"R1C0", "col must be in range 0-255"},
  };
  for (const auto& c : cases) {
    std::wstring t = c.first;
    try {
      XMLFormula::toRefA1(t, 0, 0, true);
      ADD_FAILURE() << narrow(c.first) << " gave " << narrow(t);
    } catch (const kverror& e) {
      EXPECT_STREQ(e.what(), c.second);
      EXPECT_EQ(narrow(t), narrow(c.first));
    }
  }
  std::wstring t = L"R1048577C1";
  EXPECT_THROW(XMLFormula::toRefA1(t, 0, 0, false), kverror);
  // Unclosed brackets and quotes run to the end untouched, and nothing loops.
  for (const wchar_t* odd : {L"R[", L"R[-C", L"'abc", L"\"abc", L"R[1]C[", L"[[[", L"!!!", L"'':A1!"}) {
    std::wstring s = odd;
    XMLFormula::toRefA1(s, 3, 3, true);
    XMLFormula::toRefR1C1(s, 3, 3, true);
  }
}

TEST(XMLFormula, ParamDivFoundSkipsQuotedText) {
  std::wstring text = L"SUM(A1,\"a,b\",'x,y'!A1,\"it's\",B1)";
  ParamDivFound found(L',');
  std::vector<size_t> at;
  for (size_t i = 0; i < text.size(); ++i)
    if (found(text[i])) at.push_back(i);
  EXPECT_EQ(at, (std::vector<size_t>{6, 12, 21, 28}));
}

// Every reference shape at the corners and edges of both grids, seen from cells at the corners,
// edges and middle: A1 -> R1C1 -> A1 gives the reference back, and R1C1 never holds a '$'.
TEST(XMLFormula, EdgesOfBothGridsRoundTrip) {
  for (bool xls : {true, false}) {
    const long rows = xls ? 65536 : 1048576, cols = xls ? 256 : 16384;
    const long rowAt[] = {0, 1, rows / 2, rows - 2, rows - 1};
    const long colAt[] = {0, 1, cols / 2, cols - 2, cols - 1};
    for (long br : rowAt)
      for (long bc : colAt)
        for (long r : rowAt)
          for (long c : colAt)
            for (int flags = 0; flags < 4; ++flags) {
              std::wstring a1 = CellText::cellName(uint32_t(r), uint32_t(c), flags & 1, flags & 2);
              std::wstring text = L"SUM(" + a1 + L":" + a1 + L")";
              std::wstring r1c1 = text;
              XMLFormula::toRefR1C1(r1c1, int(br), int(bc), xls);
              ASSERT_EQ(r1c1.find(L'$'), std::wstring::npos) << narrow(text);
              std::wstring back = r1c1;
              XMLFormula::toRefA1(back, int(br), int(bc), xls);
              ASSERT_EQ(narrow(back), narrow(text)) << narrow(r1c1) << " at " << br << "," << bc;
            }
  }
}
