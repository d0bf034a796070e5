/*
 * Looks functions up both ways, from name to numeric code plus a 32-bit mask and from code back to
 * name plus an argument count, with known entries, misses and the table size.
 */
#include <gtest/gtest.h>

#include "formula/FuncMap.h"

using korvo::FuncMap;

TEST(FuncMap, HoldsEveryFunctionOnceWithItsCode) {
  FuncMap fm;
  EXPECT_EQ(fm.size(), 373u);
  EXPECT_EQ(fm.code(L"SUM"), 4);
  EXPECT_EQ(fm.code(L"sum"), 255);  // the table itself is upper case; the parser upper-cases
  // 255 answers an unknown name, yet it is also the code listed as USERDEFINED, so the number
  // alone does not tell the two apart.
  EXPECT_EQ(fm.code(L""), 255);
  EXPECT_EQ(fm.codeRef(L"SUMIF"), std::make_pair(uint16_t(345), uint32_t(0x5)));
  EXPECT_EQ(fm.codeRef(L"NOSUCH"), std::make_pair(uint16_t(255), uint32_t(0)));
  EXPECT_EQ(fm.code(L"TRUE"), 34);
  EXPECT_EQ(fm.code(L"FALSE"), 35);
  EXPECT_EQ(fm.code(L"RTD"), 379);
  EXPECT_EQ(fm.code(L"USDOLLAR"), 204);
  EXPECT_EQ(fm.code(L"ADDRESS"), 219);
  EXPECT_EQ(fm.code(L"RESET.TOOLBAR"), 256);
  EXPECT_EQ(fm.code(L"MOVIE.COMMAND"), 334);
  EXPECT_EQ(fm.codeRef(L"COUNT").second, 0x3FFFFFFFu);
  EXPECT_EQ(fm.codeRef(L"CHOOSE").second, 0x3FFFFFFEu);
  EXPECT_EQ(fm.codeRef(L"CREATE.OBJECT").second, 0x7FEu);
}

TEST(FuncMap, NameOfCode) {
  FuncMap fm;
  int n = -1;
  EXPECT_EQ(fm.name(300, &n), L"POISSON");
  EXPECT_EQ(n, 3);
  EXPECT_EQ(fm.name(4, &n), L"SUM");
  EXPECT_EQ(n, 0);
  for (uint16_t missing : {202, 203, 217, 218, 249, 250, 333, 1000}) {
    // Starting from -1 proves that a miss writes the count too; SUM also reports 0, so only the
    // "?" name marks a miss.
    n = -1;
    EXPECT_EQ(fm.name(missing, &n), L"?") << missing;
    EXPECT_EQ(n, 0);
  }
  EXPECT_EQ(fm.name(4, nullptr), L"SUM");
  EXPECT_EQ(fm.name(255, &n), L"USERDEFINED");
  EXPECT_EQ(n, 0);
  for (const wchar_t* name : {L"LOG10", L"ATAN2", L"DAYS360", L"SUMXMY2", L"SUMX2MY2", L"SUMX2PY2", L"GET.CELL"})
    EXPECT_NE(fm.code(name), 255);
}
