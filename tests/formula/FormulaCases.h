// Formulas for the round-trip and comparison tests. Formula text -> bytes -> text gives the
// input itself, or its normal form:
// no leading '=', no blanks around operators and arguments (a blank between references is the
// intersection operator and stays), upper-case function names, references and error constants,
// sheet and defined names as the book spells them, sheet names quoted unless plain ASCII words,
// numbers in their shortest form (1E+5 -> 100000, .5 -> 0.5, 1e-3 -> 0.001), whole columns and
// rows with both corners (A:A -> A1:A65536, 1:1 -> A1:IV1), and parentheses where the text has
// them.
#pragma once

namespace korvo_test {

struct Case {
  const wchar_t* text;
  const wchar_t* printed;  // null: the text itself
};

inline const Case kCases[] = {
    // operators and unary operators
    {L"A1+B1", nullptr}, {L"A1-B1", nullptr}, {L"A1*B1", nullptr}, {L"A1/B1", nullptr},
    {L"A1^B1", nullptr}, {L"A1&B1", nullptr}, {L"A1=B1", nullptr}, {L"A1<>B1", nullptr},
    {L"A1<B1", nullptr}, {L"A1>B1", nullptr}, {L"A1<=B1", nullptr}, {L"A1>=B1", nullptr},
    {L"1+2*3", nullptr}, {L"(1+2)*3", nullptr}, {L"1-2-3", nullptr}, {L"1-(2-3)", nullptr},
    {L"2^3^2", nullptr}, {L"2^(3^2)", nullptr}, {L"A1&B1=C1", nullptr}, {L"A1&(B1=C1)", nullptr},
    {L"A1=B1<C1", nullptr}, {L"1+2&3+4", nullptr}, {L"(1+2)&(3+4)", nullptr},
    {L"-A1", nullptr}, {L"+A1", nullptr}, {L"--A1", nullptr}, {L"-+-A1", nullptr},
    {L"-A1^2", nullptr}, {L"-(A1^2)", nullptr}, {L"(-A1)^2", nullptr}, {L"2^-2", nullptr},
    {L"A1*-B1", nullptr}, {L"50%", nullptr}, {L"A1%%", nullptr}, {L"-50%", nullptr},
    {L"2^3%", nullptr}, {L"(1+2)%", nullptr}, {L"-(1+2)", nullptr}, {L"A1%*2", nullptr},
    {L"((A1))", nullptr}, {L"A1 + B1", L"A1+B1"}, {L"= A1 * ( B1 - C1 )", L"A1*(B1-C1)"},
    {L"\"a\"<\"b\"", nullptr}, {L"A1&\" \"&B1", nullptr},
    // numbers in every notation
    {L"0", nullptr}, {L"1", nullptr}, {L"65535", nullptr}, {L"65536", nullptr},
    {L"0.5", nullptr}, {L".5", L"0.5"}, {L"0.1", nullptr}, {L"3.14159", nullptr},
    {L"1234.5678", nullptr}, {L"000001", L"1"}, {L"1E-14", nullptr}, {L"1e-14", L"1E-14"},
    {L"1E+20", nullptr}, {L"1.5E+20", nullptr}, {L"1E+15", nullptr}, {L"1E+5", L"100000"},
    {L"1e-3", L"0.001"}, {L"0.00001", nullptr}, {L"0.000001", L"1E-6"}, {L"2.5E-7", nullptr},
    {L"123456789012345", nullptr}, {L"1.7976931348623157E+308", nullptr},
    {L"4.9406564584124654E-324", L"5E-324"}, {L"0.30000000000000004", nullptr},
    {L"12345678901234567890", L"1.2345678901234567E+19"}, {L"1.0", L"1"}, {L"2.50", L"2.5"},
    // strings
    {L"\"abc\"", nullptr}, {L"\"\"", nullptr}, {L"\"a\"\"b\"", nullptr}, {L"\"\"\"\"", nullptr},
    {L"\"a b, c; d\"", nullptr}, {L"\"It's\"", nullptr}, {L"\"(\"", nullptr},
    {L"\"A1\"", nullptr}, {L"\"\xFC\x20AC\"", nullptr}, {L"\"\U0001F600\"", nullptr},
    {L"\"x\"&\"y\"", nullptr}, {L"LEN(\"a,b\")", nullptr},
    // booleans
    {L"TRUE", nullptr}, {L"FALSE", nullptr}, {L"true", L"TRUE"}, {L"A1=TRUE", nullptr},
    {L"TRUE()", nullptr}, {L"FALSE()", nullptr}, {L"NOT(FALSE)", nullptr},
    {L"AND(TRUE,FALSE)", nullptr},
    // error constants
    {L"#N/A", nullptr}, {L"#DIV/0!", nullptr}, {L"#VALUE!", nullptr}, {L"#REF!", nullptr},
    {L"#NAME?", nullptr}, {L"#NUM!", nullptr}, {L"#NULL!", nullptr}, {L"#n/a", L"#N/A"},
    {L"=#N/A", L"#N/A"}, {L"IF(A1=#N/A,1,2)", nullptr}, {L"ISERROR(#DIV/0!)", nullptr},
    {L"{#N/A,#REF!}", nullptr},
    // references
    {L"A1", nullptr}, {L"$A$1", nullptr}, {L"A$1", nullptr}, {L"$A1", nullptr},
    {L"IV65536", nullptr}, {L"$IV$65536", nullptr}, {L"a1", L"A1"}, {L"AA10", nullptr},
    {L"$z$99", L"$Z$99"},
    // ranges, whole columns and rows
    {L"A1:B2", nullptr}, {L"$A$1:$B$2", nullptr}, {L"A1:$B2", nullptr}, {L"B2:A1", nullptr},
    {L"A:A", L"A1:A65536"}, {L"$A:$C", L"$A1:$C65536"}, {L"1:1", L"A1:IV1"},
    {L"$2:$5", L"A$2:IV$5"}, {L"A1:IV65536", nullptr}, {L"SUM(B:B)", L"SUM(B1:B65536)"},
    // 3-D references
    {L"Sheet2!A1", nullptr}, {L"Sheet2!$B$3", nullptr}, {L"Sheet1!A1:B2", nullptr},
    {L"'My Sheet'!A1", nullptr}, {L"'My Sheet'!A1:C3", nullptr}, {L"'Data-2019'!B2", nullptr},
    {L"'O''Brien'!A1", nullptr}, {L"Sheet1:Sheet3!A1", nullptr}, {L"Sheet1:Sheet3!A1:B2", nullptr},
    {L"'Sheet1:My Sheet'!A1", nullptr}, {L"Sheet1:'My Sheet'!A1", L"'Sheet1:My Sheet'!A1"},
    {L"sheet2!a1", L"Sheet2!A1"}, {L"'Q1'!A1", nullptr}, {L"Q1!A1", L"'Q1'!A1"},
    {L"'2019'!A1", nullptr}, {L"'A1'!B2", nullptr}, {L"Sheet2!A:A", L"Sheet2!A1:A65536"},
    {L"SUM(Sheet1:Sheet3!A1:B2)", nullptr}, {L"Sheet2!A1+'My Sheet'!A1", nullptr},
    {L"Sheet3!$A$1:$B$2*2", nullptr}, {L"Donn\xE9" L"es!A1", L"'Donn\xE9" L"es'!A1"},
    // defined names
    {L"Tax", nullptr}, {L"Tax*2", nullptr}, {L"Rate+Tax", nullptr}, {L"SUM(Total_Sales)", nullptr},
    {L"tax", L"Tax"}, {L"Tax2019", nullptr}, {L"MYDEF", nullptr}, {L"uMinus", nullptr},
    {L"-uMinus", nullptr}, {L"ROUND(Rate,2)", nullptr}, {L"\xDC" L"berschuss*2", nullptr},
    // functions of every argument-count class
    {L"PI()", nullptr}, {L"NOW()", nullptr}, {L"TODAY()", nullptr}, {L"RAND()", nullptr},
    {L"NA()", nullptr}, {L"ABS(A1)", nullptr}, {L"SQRT(4)", nullptr}, {L"LOG10(A1)", nullptr},
    {L"LEN(\"abc\")", nullptr}, {L"NOT(A1)", nullptr}, {L"ROUND(A1,2)", nullptr},
    {L"MOD(A1,3)", nullptr}, {L"ATAN2(1,2)", nullptr}, {L"SUMXMY2(A1:A3,B1:B3)", nullptr},
    {L"SUMX2MY2(A1:A3,B1:B3)", nullptr}, {L"SUMX2PY2(A1:A3,B1:B3)", nullptr},
    {L"POWER(2,10)", nullptr}, {L"MID(\"abc\",1,2)", nullptr}, {L"DATE(2024,1,31)", nullptr},
    {L"DATEDIF(A1,B1,\"d\")", nullptr}, {L"REPLACE(\"abc\",1,1,\"x\")", nullptr},
    {L"NORMDIST(1,0,1,TRUE)", nullptr}, {L"SUM(A1)", nullptr}, {L"SUM(A1,B1,C1)", nullptr},
    {L"SUM(A1:A10)", nullptr}, {L"MAX(1,2,3,4,5)", nullptr}, {L"IF(A1>0,\"yes\",\"no\")", nullptr},
    {L"IF(A1,B1)", nullptr}, {L"CHOOSE(A1,1,2,3)", nullptr}, {L"VLOOKUP(A1,B1:C10,2,FALSE)", nullptr},
    {L"SUMIF(A1:A9,\">0\",B1:B9)", nullptr}, {L"COUNTIF(A1:A9,A1)", nullptr},
    {L"OFFSET(A1,1,1)", nullptr}, {L"INDEX(A1:C3,2,2)", nullptr}, {L"ROW(A1)", nullptr},
    {L"ROW()", nullptr}, {L"COLUMN(B2)", nullptr}, {L"SUMPRODUCT(A1:A3,B1:B3)", nullptr},
    {L"CONCATENATE(\"a\",\"b\")", nullptr}, {L"DAYS360(A1,B1)", nullptr}, {L"LOG(8,2)", nullptr},
    {L"ADDRESS(1,1)", nullptr}, {L"INDIRECT(\"A1\")", nullptr}, {L"GET.CELL(1,A1)", nullptr},
    {L"ERROR.TYPE(A1)", nullptr}, {L"sum(a1)", L"SUM(A1)"}, {L"Sum(A1, B1)", L"SUM(A1,B1)"},
    {L"SUM(A1;B1)", L"SUM(A1,B1)"}, {L"SUM (A1)", L"SUM(A1)"},
    {L"IF(AND(A1>0,B1<0),SUM(A1:B1),MAX(A1,B1))", nullptr},
    {L"ROUND(SUM(A1:A3)/COUNT(A1:A3),2)", nullptr}, {L"-SUM(A1)^2", nullptr},
    {L"SUM(A1)%", nullptr}, {L"IF(ISERROR(A1/B1),0,A1/B1)", nullptr},
    // missing arguments
    {L"IF(A1,,B1)", nullptr}, {L"IF(A1,B1,)", nullptr}, {L"SUM(,)", nullptr},
    {L"ADDRESS(1,1,,FALSE)", nullptr}, {L"VLOOKUP(A1,B1:C5,2,)", nullptr}, {L"IF(,,)", nullptr},
    // unions, intersections and the range operator
    {L"SUM((A1,B1))", nullptr}, {L"SUM((A1:A3,C1:C3),D1)", nullptr}, {L"SUM(A1:C3 B2:D4)", nullptr},
    {L"A1:C3 B2:D4", nullptr}, {L"(A1,B1)", nullptr}, {L"A1,B1", nullptr},
    {L"Sheet1!$A:$A,Sheet1!$1:$1", L"Sheet1!$A1:$A65536,Sheet1!A$1:IV$1"},
    {L"Sheet1!A1:Sheet2!B5", nullptr}, {L"A1:B2:C3", nullptr}, {L"Tax:A1", nullptr},
    // A sheet-qualified right operand after a bare one: without the parentheses the text would
    // read back as the sheets A4 to Sheet2 (or M86 to A1).
    {L"A4: Sheet2!B5", L"A4:(Sheet2!B5)"}, {L"A4:(Sheet2!B5)", nullptr}, {L"Tax:('A1'!B2)", nullptr},
    {L"A1 M86: A1!E3", L"A1 M86:('A1'!E3)"}, {L"(A4):Sheet2!B5", nullptr},
    {L"INDEX(A1:C3,1,1):C3", nullptr}, {L"SUM((Tax,A1))", nullptr}, {L"A1:B2 Tax", nullptr},
    {L"SUM((A1,B1),(C1,D1))", nullptr}, {L"(A1:B2 B1:C3)", nullptr}, {L"A1 B1:C2", nullptr},
    // constant arrays
    {L"{1,2,3}", nullptr}, {L"{1;2;3}", nullptr}, {L"{1,2;3,4}", nullptr},
    {L"{\"a\",TRUE;#N/A,-1.5}", nullptr}, {L"SUM({1,2,3})", nullptr}, {L"{-1}", nullptr},
    {L"{1E+20}", nullptr}, {L"{\"a\"\"b\"}", nullptr}, {L"{+2}", L"{2}"},
    {L"SUM({1,2},{3;4})", nullptr},
};

}  // namespace korvo_test
