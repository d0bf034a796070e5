// The quick look at formula text the .xlsx book stores uncompiled: only plainly broken text is
// refused, everything any format's formulas may hold passes.
#include <gtest/gtest.h>

#include "formula/FormulaShape.h"

using namespace korvo;

TEST(FormulaShape, PassesEverythingAFormulaMayHold) {
  const wchar_t* const sound[] = {
      L"1",
      L"=A1+1",
      L"SUM(A1:B2)",
      L"IF(A1,,)",
      L"NOW()",
      L"-A1%",
      L"A1<>B1",
      L"A1>=-B1",
      L"A1*-B1",
      L"-+-A1",
      L"A1<=B1",
      L"{-1,+2}",
      L"A1%%",
      L"{1,2;3,4}",
      L"\"a \"\"quoted\"\" (text\"",
      L"'My Sheet'!A1",
      L"'O''Neil'!$A$1*2",
      L"'1st'!A1:B2",
      L"Table1[Col]",
      L"Table1[[#This Row],[Col]]",
      L"SUM(Table1['[odd']])",
      L"[1]Sheet1!A1",
      L"_xlfn.XLOOKUP(A1,B:B,C:C)",
      L"NOSUCHFUNCTION(1)",
      L"#N/A",
      L"1E+5*#DIV/0!",
      L"A1:A3 B2:C2",
      L"(A1,B2)",
      L"LAMBDA(x,x+1)(2)",
      L"A1#",
      L"@A:A",
  };
  for (const wchar_t* text : sound) EXPECT_TRUE(formulaShapeIsSound(text)) << testing::PrintToString(text);
}

TEST(FormulaShape, RefusesPlainlyBrokenText) {
  const wchar_t* const broken[] = {
      L"SUM(A1:",     // dangling range colon and an open parenthesis
      L"SUM(A1",      // open parenthesis
      L"SUM(A1))",    // one closed too many
      L")A1(",        // closed before opened
      L"(A1*)",       // operator before ')'
      L"A1+",         // dangling operator
      L"A1:",         // dangling colon
      L"A1 &  ",      // dangling operator before blanks
      L"IF(A1+,1)",   // operator before ','
      L"A1,",         // union with nothing on the right
      L"\"abc",       // unclosed string
      L"'My Sheet!A1",  // unclosed sheet name
      L"Table1[Col",  // unclosed bracket
      L"Table1[[#This Row],[Col]",
      L"{1,2",        // unclosed array
      L"(1,2}",       // mismatched closer
      L"1E+",
      L"A1*/B1",      // an operator with no operand before it
      L"*A1",
      L"=/A1",
      L"(*2)",
      L"IF(A1,*1)",
      L"A1+%",
      L"A1=<B1",
      L"A1<>>B1",
      L"{1,*2}",
  };
  for (const wchar_t* text : broken) EXPECT_FALSE(formulaShapeIsSound(text)) << testing::PrintToString(text);
}
