// gmock doubles of the six public interfaces, for tests that check what reaches an interface
// (the C functions, and code that reads sheets through ISheetT).
#pragma once

#include <gmock/gmock.h>

#include "korvo.hpp"

namespace korvo_test {

using namespace korvo;

// Records calls and plays back answers in place of a real book, sheet, format, font or filter. The
// doubles hold no state: setZoom(50) followed by zoom() still gives 0 unless the test sets an
// answer. They link up only through pointers a test returns: MockBook::getSheet can hand out a
// MockSheet, its autoFilter a MockAutoFilter, and that one's column a MockFilterColumn.
// Expectations must be set before the code under test runs and are checked when the double is
// destroyed. A method without an answer returns zero, false or null, and `override` stops the
// build when a signature no longer fits its interface.
template <class C>
class MockBook : public IBookT<C> {
public:
  // Unanswered, this returns false, so a caller that checks the result takes its failure path; a
  // test of the success path needs Return(true). A plain string given as the expected argument is
  // compared by address, so match the text with StrEq.
  MOCK_METHOD(bool, load, (const C*, const C*), (override));
  MOCK_METHOD(bool, loadSheet, (const C*, int, const C*), (override));
  MOCK_METHOD(bool, loadPartially, (const C*, int, int, int, const C*), (override));
  MOCK_METHOD(bool, save, (const C*, bool), (override));
  // The buffer is const char* whatever C is, because it holds bytes and not text. StrEq would stop
  // at the first zero byte, so compare pointer and length together, as in With(Args<0,
  // 1>(ElementsAreArray(...))).
  MOCK_METHOD(bool, loadRaw, (const char*, unsigned, int, int, int), (override));
  // Both results leave through pointers, which stay unwritten unless the action fills them with
  // SetArgPointee<0> and SetArgPointee<1>. The buffer handed out has to outlive the caller's use
  // of it, since only its address is stored.
  MOCK_METHOD(bool, saveRaw, (const char**, unsigned*), (override));
  // A mocked method carries no default arguments. A short call such as addSheet("Data") compiles
  // through an IBookT pointer, where the interface fills in the rest, but not on a MockBook
  // directly. The expectation still has to cover both parameters.
  MOCK_METHOD(ISheetT<C>*, addSheet, (const C*, ISheetT<C>*), (override));
  MOCK_METHOD(ISheetT<C>*, insertSheet, (int, const C*, ISheetT<C>*), (override));
  // The unanswered null is also what a real book gives for a chart sheet, so code that uses the
  // result at once needs a MockSheet returned here. That sheet must outlive its use, because the
  // double does not own it.
  MOCK_METHOD(ISheetT<C>*, getSheet, (int), (const, override));
  MOCK_METHOD(SheetType, sheetType, (int), (const, override));
  MOCK_METHOD(bool, delSheet, (int), (override));
  MOCK_METHOD(int, sheetCount, (), (const, override));
  MOCK_METHOD(IFormatT<C>*, addFormat, (IFormatT<C>*), (override));
  MOCK_METHOD(IFontT<C>*, addFont, (IFontT<C>*), (override));
  MOCK_METHOD(int, addCustomNumFormat, (const C*), (override));
  MOCK_METHOD(const C*, customNumFormat, (int), (override));
  MOCK_METHOD(IFormatT<C>*, format, (int), (override));
  MOCK_METHOD(int, formatSize, (), (override));
  MOCK_METHOD(IFontT<C>*, font, (int), (override));
  MOCK_METHOD(int, fontSize, (), (override));
  MOCK_METHOD(double, datePack, (int, int, int, int, int, int, int), (override));
  // The seven output pointers sit at zero-based positions 1 to 7, after the double. SetArgPointee
  // writes through the pointer without testing it, so an action that fills a position must not
  // meet a caller that passes null there.
  MOCK_METHOD(bool, dateUnpack, (double, int*, int*, int*, int*, int*, int*, int*), (override));
  MOCK_METHOD(Color, colorPack, (int, int, int), (override));
  MOCK_METHOD(void, colorUnpack, (Color, int*, int*, int*), (override));
  MOCK_METHOD(int, activeSheet, (), (const, override));
  MOCK_METHOD(void, setActiveSheet, (int), (override));
  MOCK_METHOD(int, pictureSize, (), (const, override));
  MOCK_METHOD(PictureType, getPicture, (int, const char**, unsigned*), (const, override));
  MOCK_METHOD(int, addPicture, (const C*), (override));
  // The unanswered 0 reads as a valid id, the one a real book gives its first picture. To play a
  // refused picture, return -1 explicitly.
  MOCK_METHOD(int, addPicture2, (const char*, unsigned), (override));
  MOCK_METHOD(const C*, defaultFont, (int*), (override));
  MOCK_METHOD(void, setDefaultFont, (const C*, int), (override));
  MOCK_METHOD(bool, refR1C1, (), (const, override));
  MOCK_METHOD(void, setRefR1C1, (bool), (override));
  MOCK_METHOD(bool, rgbMode, (), (override));
  MOCK_METHOD(void, setRgbMode, (bool), (override));
  MOCK_METHOD(int, version, (), (const, override));
  MOCK_METHOD(int, biffVersion, (), (const, override));
  MOCK_METHOD(bool, isDate1904, (), (const, override));
  MOCK_METHOD(void, setDate1904, (bool), (override));
  MOCK_METHOD(bool, isTemplate, (), (const, override));
  MOCK_METHOD(void, setTemplate, (bool), (override));
  MOCK_METHOD(bool, setLocale, (const char*), (override));
  // Narrow text even when C is a wide character type, as for setLocale. Unanswered it is null and
  // not the "ok" a real book gives after success, so code that builds a std::string from it needs
  // a Return with a string that stays alive.
  MOCK_METHOD(const char*, errorMessage, (), (const, override));
  // Only records the call and frees nothing, so the double may live on the test's stack and can
  // still be checked after the code under test has released it.
  MOCK_METHOD(void, release, (), (override));
};

template <class C>
class MockSheet : public ISheetT<C> {
public:
  // For an enum return type the unanswered value is the enumerator, if there is one, whose number
  // is 0. Set the answer explicitly when the caller branches on the type.
  MOCK_METHOD(CellType, cellType, (int, int), (const, override));
  MOCK_METHOD(bool, isFormula, (int, int), (const, override));
  MOCK_METHOD(IFormatT<C>*, cellFormat, (int, int), (const, override));
  MOCK_METHOD(void, setCellFormat, (int, int, IFormatT<C>*), (override));
  // Not const, unlike readNum and readBool. The qualifier is part of the overridden signature, so
  // adding const here for symmetry would break the build.
  MOCK_METHOD(const C*, readStr, (int, int, IFormatT<C>**), (override));
  MOCK_METHOD(bool, writeStr, (int, int, const C*, IFormatT<C>*, CellType), (override));
  MOCK_METHOD(double, readNum, (int, int, IFormatT<C>**), (const, override));
  // A plain number matches by ==, which suits values such as 30 but never matches NaN; use
  // NanSensitiveDoubleEq for that. Calls with three arguments through ISheetT arrive here with
  // four, the format filled in by the interface.
  MOCK_METHOD(bool, writeNum, (int, int, double, IFormatT<C>*), (override));
  MOCK_METHOD(bool, readBool, (int, int, IFormatT<C>**), (const, override));
  // The bool and the last int convert into each other silently, so a forwarding mistake that swaps
  // them compiles. Expect values that tell them apart, such as true and 7: swapped, they would
  // arrive as true and 1.
  MOCK_METHOD(bool, writeBool, (int, int, bool, IFormatT<C>*, int), (override));
  MOCK_METHOD(bool, readBlank, (int, int, IFormatT<C>**), (const, override));
  MOCK_METHOD(bool, writeBlank, (int, int, IFormatT<C>*), (override));
  MOCK_METHOD(const C*, readFormula, (int, int, IFormatT<C>**), (override));
  MOCK_METHOD(bool, writeFormula, (int, int, const C*, IFormatT<C>*), (override));
  MOCK_METHOD(bool, writeFormulaNum, (int, int, const C*, double, IFormatT<C>*), (override));
  MOCK_METHOD(bool, writeFormulaStr, (int, int, const C*, const C*, IFormatT<C>*), (override));
  MOCK_METHOD(bool, writeFormulaBool, (int, int, const C*, bool, IFormatT<C>*), (override));
  MOCK_METHOD(const C*, readComment, (int, int), (const, override));
  MOCK_METHOD(void, writeComment, (int, int, const C*, const C*, int, int), (override));
  MOCK_METHOD(void, removeComment, (int, int), (override));
  MOCK_METHOD(bool, isDate, (int, int), (const, override));
  MOCK_METHOD(ErrorType, readError, (int, int), (const, override));
  MOCK_METHOD(bool, writeError, (int, int, ErrorType, IFormatT<C>*), (override));
  MOCK_METHOD(double, colWidth, (int), (const, override));
  MOCK_METHOD(double, rowHeight, (int), (const, override));
  MOCK_METHOD(bool, setCol, (int, int, double, IFormatT<C>*, bool), (override));
  MOCK_METHOD(bool, setRow, (int, double, IFormatT<C>*, bool), (override));
  MOCK_METHOD(bool, rowHidden, (int), (const, override));
  MOCK_METHOD(bool, setRowHidden, (int, bool), (override));
  MOCK_METHOD(bool, colHidden, (int), (const, override));
  MOCK_METHOD(bool, setColHidden, (int, bool), (override));
  MOCK_METHOD(bool, getMerge, (int, int, int*, int*, int*, int*), (override));
  // Four ints of one type can be swapped without a compile error. Expect four different values,
  // such as 1, 2, 3, 4; with 0, 3, 0, 2 an exchange of the first and third would go unnoticed.
  MOCK_METHOD(bool, setMerge, (int, int, int, int), (override));
  MOCK_METHOD(bool, delMerge, (int, int), (override));
  MOCK_METHOD(int, mergeSize, (), (const, override));
  MOCK_METHOD(bool, merge, (int, int*, int*, int*, int*), (override));
  MOCK_METHOD(bool, delMergeByIndex, (int), (override));
  MOCK_METHOD(int, pictureSize, (), (const, override));
  // Zero-based positions count the index as 0, so top and left are 1 and 2, width and height 5 and
  // 6. A 7 x 5 picture is played with SetArgPointee<5>(7) and SetArgPointee<6>(5). Callers may
  // pass null for values they do not want, so fill only the positions they ask for. The unanswered
  // 0 reads as picture id 0, not as a failure.
  MOCK_METHOD(int, getPicture, (int, int*, int*, int*, int*, int*, int*, int*, int*),
              (const, override));
  MOCK_METHOD(void, setPicture, (int, int, int, double, int, int, Position), (override));
  MOCK_METHOD(void, setPicture2, (int, int, int, int, int, int, int, Position), (override));
  MOCK_METHOD(int, getHorPageBreak, (int), (const, override));
  MOCK_METHOD(int, getHorPageBreakSize, (), (const, override));
  MOCK_METHOD(int, getVerPageBreak, (int), (const, override));
  MOCK_METHOD(int, getVerPageBreakSize, (), (const, override));
  MOCK_METHOD(bool, setHorPageBreak, (int, bool), (override));
  MOCK_METHOD(bool, setVerPageBreak, (int, bool), (override));
  MOCK_METHOD(void, split, (int, int), (override));
  MOCK_METHOD(bool, splitInfo, (int*, int*), (const, override));
  MOCK_METHOD(bool, groupRows, (int, int, bool), (override));
  MOCK_METHOD(bool, groupCols, (int, int, bool), (override));
  MOCK_METHOD(bool, groupSummaryBelow, (), (const, override));
  MOCK_METHOD(void, setGroupSummaryBelow, (bool), (override));
  MOCK_METHOD(bool, groupSummaryRight, (), (const, override));
  MOCK_METHOD(void, setGroupSummaryRight, (bool), (override));
  MOCK_METHOD(bool, clear, (int, int, int, int), (override));
  MOCK_METHOD(bool, insertCol, (int, int), (override));
  MOCK_METHOD(bool, insertRow, (int, int), (override));
  MOCK_METHOD(bool, removeCol, (int, int), (override));
  MOCK_METHOD(bool, removeRow, (int, int), (override));
  MOCK_METHOD(bool, copyCell, (int, int, int, int), (override));
  MOCK_METHOD(int, firstRow, (), (const, override));
  MOCK_METHOD(int, lastRow, (), (const, override));
  MOCK_METHOD(int, firstCol, (), (const, override));
  MOCK_METHOD(int, lastCol, (), (const, override));
  MOCK_METHOD(bool, displayGridlines, (), (const, override));
  MOCK_METHOD(void, setDisplayGridlines, (bool), (override));
  MOCK_METHOD(bool, printGridlines, (), (const, override));
  MOCK_METHOD(void, setPrintGridlines, (bool), (override));
  MOCK_METHOD(int, zoom, (), (const, override));
  MOCK_METHOD(void, setZoom, (int), (override));
  MOCK_METHOD(int, printZoom, (), (const, override));
  MOCK_METHOD(void, setPrintZoom, (int), (override));
  MOCK_METHOD(bool, getPrintFit, (int*, int*), (const, override));
  MOCK_METHOD(void, setPrintFit, (int, int), (override));
  MOCK_METHOD(bool, landscape, (), (const, override));
  MOCK_METHOD(void, setLandscape, (bool), (override));
  MOCK_METHOD(Paper, paper, (), (const, override));
  MOCK_METHOD(void, setPaper, (Paper), (override));
  MOCK_METHOD(const C*, header, (), (const, override));
  MOCK_METHOD(bool, setHeader, (const C*, double), (override));
  MOCK_METHOD(double, headerMargin, (), (const, override));
  MOCK_METHOD(const C*, footer, (), (const, override));
  MOCK_METHOD(bool, setFooter, (const C*, double), (override));
  MOCK_METHOD(double, footerMargin, (), (const, override));
  MOCK_METHOD(bool, hCenter, (), (const, override));
  MOCK_METHOD(void, setHCenter, (bool), (override));
  MOCK_METHOD(bool, vCenter, (), (const, override));
  MOCK_METHOD(void, setVCenter, (bool), (override));
  MOCK_METHOD(double, marginLeft, (), (const, override));
  MOCK_METHOD(void, setMarginLeft, (double), (override));
  MOCK_METHOD(double, marginRight, (), (const, override));
  MOCK_METHOD(void, setMarginRight, (double), (override));
  MOCK_METHOD(double, marginTop, (), (const, override));
  MOCK_METHOD(void, setMarginTop, (double), (override));
  MOCK_METHOD(double, marginBottom, (), (const, override));
  MOCK_METHOD(void, setMarginBottom, (double), (override));
  MOCK_METHOD(bool, printRowCol, (), (const, override));
  MOCK_METHOD(void, setPrintRowCol, (bool), (override));
  MOCK_METHOD(bool, printRepeatRows, (int*, int*), (override));
  MOCK_METHOD(void, setPrintRepeatRows, (int, int), (override));
  MOCK_METHOD(bool, printRepeatCols, (int*, int*), (override));
  MOCK_METHOD(void, setPrintRepeatCols, (int, int), (override));
  MOCK_METHOD(bool, printArea, (int*, int*, int*, int*), (override));
  MOCK_METHOD(void, setPrintArea, (int, int, int, int), (override));
  MOCK_METHOD(void, clearPrintRepeats, (), (override));
  MOCK_METHOD(void, clearPrintArea, (), (override));
  // The range goes out in the order first row, last row, first column, last column, at positions 1
  // to 4: A1:C4 is 0, 3, 0, 2. Position 5 is the scope passed in, and the hidden flag goes out at
  // 6.
  MOCK_METHOD(bool, getNamedRange, (const C*, int*, int*, int*, int*, int, bool*), (override));
  MOCK_METHOD(bool, setNamedRange, (const C*, int, int, int, int, int, bool), (override));
  MOCK_METHOD(bool, delNamedRange, (const C*, int), (override));
  MOCK_METHOD(int, namedRangeSize, (), (const, override));
  MOCK_METHOD(const C*, namedRange, (int, int*, int*, int*, int*, int*, bool*), (override));
  MOCK_METHOD(int, tableSize, (), (const, override));
  MOCK_METHOD(const C*, table, (int, int*, int*, int*, int*, int*, int*), (override));
  MOCK_METHOD(int, hyperlinkSize, (), (const, override));
  MOCK_METHOD(const C*, hyperlink, (int, int*, int*, int*, int*), (override));
  MOCK_METHOD(bool, delHyperlink, (int), (override));
  MOCK_METHOD(void, addHyperlink, (const C*, int, int, int, int), (override));
  // Null until answered, so a chain such as autoFilter()->setRef(...) crashes unless a
  // MockAutoFilter is returned first.
  MOCK_METHOD(IAutoFilterT<C>*, autoFilter, (), (override));
  MOCK_METHOD(void, applyFilter, (), (override));
  MOCK_METHOD(void, removeFilter, (), (override));
  MOCK_METHOD(const C*, name, (), (const, override));
  MOCK_METHOD(void, setName, (const C*), (override));
  MOCK_METHOD(bool, protect, (), (const, override));
  MOCK_METHOD(void, setProtect, (bool, const C*, EnhancedProtection), (override));
  MOCK_METHOD(SheetState, hidden, (), (const, override));
  MOCK_METHOD(bool, setHidden, (SheetState), (override));
  MOCK_METHOD(void, getTopLeftView, (int*, int*), (const, override));
  MOCK_METHOD(void, setTopLeftView, (int, int), (override));
  MOCK_METHOD(bool, rightToLeft, (), (const, override));
  MOCK_METHOD(void, setRightToLeft, (bool), (override));
  MOCK_METHOD(void, setAutoFitArea, (int, int, int, int), (override));
  MOCK_METHOD(void, addrToRowCol, (const C*, int*, int*, bool*, bool*), (override));
  MOCK_METHOD(const C*, rowColToAddr, (int, int, bool, bool), (override));
  // Overloaded with the three-int form below, so an expectation must list its arguments:
  // setTabColor(_) picks this one and setTabColor(_, _, _) the other. The bare method name would
  // be ambiguous.
  MOCK_METHOD(void, setTabColor, (Color), (override));
  MOCK_METHOD(void, setTabColor, (int, int, int), (override));
  MOCK_METHOD(bool, addIgnoredError, (int, int, int, int, IgnoredError), (override));
};

// Setting the whole border through setBorder does not reach setBorderLeft or the other sides, as
// the double forwards nothing. An expectation therefore names the exact method the code under test
// calls.
template <class C>
class MockFormat : public IFormatT<C> {
public:
  MOCK_METHOD(IFontT<C>*, font, (), (const, override));
  MOCK_METHOD(bool, setFont, (IFontT<C>*), (override));
  MOCK_METHOD(int, numFormat, (), (const, override));
  MOCK_METHOD(void, setNumFormat, (int), (override));
  MOCK_METHOD(AlignH, alignH, (), (const, override));
  MOCK_METHOD(void, setAlignH, (AlignH), (override));
  MOCK_METHOD(AlignV, alignV, (), (const, override));
  MOCK_METHOD(void, setAlignV, (AlignV), (override));
  MOCK_METHOD(bool, wrap, (), (const, override));
  MOCK_METHOD(void, setWrap, (bool), (override));
  MOCK_METHOD(int, rotation, (), (const, override));
  MOCK_METHOD(bool, setRotation, (int), (override));
  MOCK_METHOD(int, indent, (), (const, override));
  MOCK_METHOD(void, setIndent, (int), (override));
  MOCK_METHOD(bool, shrinkToFit, (), (const, override));
  MOCK_METHOD(void, setShrinkToFit, (bool), (override));
  MOCK_METHOD(void, setBorder, (BorderStyle), (override));
  MOCK_METHOD(void, setBorderColor, (Color), (override));
  MOCK_METHOD(BorderStyle, borderLeft, (), (const, override));
  MOCK_METHOD(void, setBorderLeft, (BorderStyle), (override));
  MOCK_METHOD(BorderStyle, borderRight, (), (const, override));
  MOCK_METHOD(void, setBorderRight, (BorderStyle), (override));
  MOCK_METHOD(BorderStyle, borderTop, (), (const, override));
  MOCK_METHOD(void, setBorderTop, (BorderStyle), (override));
  MOCK_METHOD(BorderStyle, borderBottom, (), (const, override));
  MOCK_METHOD(void, setBorderBottom, (BorderStyle), (override));
  MOCK_METHOD(Color, borderLeftColor, (), (const, override));
  MOCK_METHOD(void, setBorderLeftColor, (Color), (override));
  MOCK_METHOD(Color, borderRightColor, (), (const, override));
  MOCK_METHOD(void, setBorderRightColor, (Color), (override));
  MOCK_METHOD(Color, borderTopColor, (), (const, override));
  MOCK_METHOD(void, setBorderTopColor, (Color), (override));
  MOCK_METHOD(Color, borderBottomColor, (), (const, override));
  MOCK_METHOD(void, setBorderBottomColor, (Color), (override));
  MOCK_METHOD(BorderDiagonal, borderDiagonal, (), (const, override));
  MOCK_METHOD(void, setBorderDiagonal, (BorderDiagonal), (override));
  MOCK_METHOD(BorderStyle, borderDiagonalStyle, (), (const, override));
  MOCK_METHOD(void, setBorderDiagonalStyle, (BorderStyle), (override));
  MOCK_METHOD(Color, borderDiagonalColor, (), (const, override));
  MOCK_METHOD(void, setBorderDiagonalColor, (Color), (override));
  MOCK_METHOD(FillPattern, fillPattern, (), (const, override));
  MOCK_METHOD(void, setFillPattern, (FillPattern), (override));
  MOCK_METHOD(Color, patternForegroundColor, (), (const, override));
  MOCK_METHOD(void, setPatternForegroundColor, (Color), (override));
  MOCK_METHOD(Color, patternBackgroundColor, (), (const, override));
  MOCK_METHOD(void, setPatternBackgroundColor, (Color), (override));
  MOCK_METHOD(bool, locked, (), (const, override));
  MOCK_METHOD(void, setLocked, (bool), (override));
  MOCK_METHOD(bool, hidden, (), (const, override));
  MOCK_METHOD(void, setHidden, (bool), (override));
};

// A name returned by name() is stored as a bare pointer, so a test should return a literal or a
// string that outlives the double's use.
template <class C>
class MockFont : public IFontT<C> {
public:
  MOCK_METHOD(int, size, (), (const, override));
  MOCK_METHOD(void, setSize, (int), (override));
  MOCK_METHOD(bool, italic, (), (const, override));
  MOCK_METHOD(void, setItalic, (bool), (override));
  MOCK_METHOD(bool, strikeOut, (), (const, override));
  MOCK_METHOD(void, setStrikeOut, (bool), (override));
  MOCK_METHOD(Color, color, (), (const, override));
  MOCK_METHOD(void, setColor, (Color), (override));
  MOCK_METHOD(bool, bold, (), (const, override));
  MOCK_METHOD(void, setBold, (bool), (override));
  MOCK_METHOD(Script, script, (), (const, override));
  MOCK_METHOD(void, setScript, (Script), (override));
  MOCK_METHOD(Underline, underline, (), (const, override));
  MOCK_METHOD(void, setUnderline, (Underline), (override));
  MOCK_METHOD(const C*, name, (), (const, override));
  MOCK_METHOD(bool, setName, (const C*), (override));
};

template <class C>
class MockAutoFilter : public IAutoFilterT<C> {
public:
  MOCK_METHOD(bool, getRef, (int*, int*, int*, int*), (override));
  // Takes both rows before both columns: A1:C4 is 0, 3, 0, 2 and B1:C3 is 0, 2, 1, 2. A caller
  // that passes corner pairs instead would send 0, 0, 3, 2 for the first and fail to match.
  MOCK_METHOD(void, setRef, (int, int, int, int), (override));
  MOCK_METHOD(IFilterColumnT<C>*, column, (int), (override));
  MOCK_METHOD(int, columnSize, (), (const, override));
  MOCK_METHOD(IFilterColumnT<C>*, columnByIndex, (int), (override));
  MOCK_METHOD(bool, getSortRange, (int*, int*, int*, int*), (override));
  MOCK_METHOD(bool, getSort, (int*, bool*), (override));
  MOCK_METHOD(bool, setSort, (int, bool), (override));
};

template <class C>
class MockFilterColumn : public IFilterColumnT<C> {
public:
  MOCK_METHOD(int, index, (), (const, override));
  MOCK_METHOD(FilterType, filterType, (), (const, override));
  MOCK_METHOD(int, filterSize, (), (const, override));
  MOCK_METHOD(const C*, filter, (int), (const, override));
  MOCK_METHOD(void, addFilter, (const C*), (override));
  MOCK_METHOD(bool, getTop10, (double*, bool*, bool*), (override));
  MOCK_METHOD(void, setTop10, (double, bool, bool), (override));
  // The two strings go out as pointers at positions 1 and 3, between the operators at 0 and 2,
  // with the bool at 4. An action has to fill them and return true with DoAll, ending in Return;
  // the strings must outlive the caller's reading.
  MOCK_METHOD(bool, getCustomFilter, (Operator*, const C**, Operator*, const C**, bool*),
              (const, override));
  MOCK_METHOD(void, setCustomFilter, (Operator, const C*, Operator, const C*, bool), (override));
  MOCK_METHOD(void, clear, (), (override));
};

}  // namespace korvo_test
