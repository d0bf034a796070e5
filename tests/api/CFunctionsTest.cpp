// Every exported C function, for both character types, against gmock doubles of the interfaces:
// each must make exactly one call of its operation with its arguments in order, the fixed ones
// of its family, int turned into bool, and hand back the operation's result (bool as 1 or 0).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "MockInterfaces.h"
#include "korvo.h"

namespace korvo_test {
namespace {

using ::testing::_;
using ::testing::DoAll;
using ::testing::IsNull;
using ::testing::Return;
using ::testing::SetArgPointee;
using ::testing::StrictMock;

// Gives the same text in either character type, since a literal cannot take its prefix from a
// template argument. Characters are converted one at a time by value and not decoded, so it suits
// plain ASCII text such as "first".
template <class C>
std::basic_string<C> widen(const char* text) {
  // The range constructor accepts char pointers even for a wchar_t string and converts each
  // element. length stops before the terminating zero, and the string adds its own: "first" gives
  // 5 characters in both types.
  return std::basic_string<C>(text, text + std::char_traits<char>::length(text));
}

// One double of each interface, and distinct storage for every kind of argument, so that a
// swapped or dropped argument shows as a mismatch.
template <class C>
struct Mocks {
  // StrictMock turns a call that no expectation covers into a failure, so a C function that calls
  // a second operation on the way is caught. The doubles are plain members and not heap objects,
  // so kvBookRelease may only call release() on this one; deleting it would be an error. The book
  // is used only as the handle of a call, while the other doubles also travel as arguments or
  // results.
  StrictMock<MockBook<C>> book;
  // Besides being the handle of the kvSheet functions, the sheet is the argument and the answer of
  // addSheet and insertSheet. The rows compare it through a static_cast to ISheetT, the type the C
  // functions return.
  StrictMock<MockSheet<C>> sheet;
  // Passed as the format of the write functions, and strict there too: a C function that looked
  // into the format instead of only handing it on would make an unexpected call and fail.
  StrictMock<MockFormat<C>> format;
  // Argument and answer of addFont, and what the font operations of the book and the format
  // return. Comparing its address shows that the very object comes back.
  StrictMock<MockFont<C>> font;
  // Returned by the sheet's autoFilter operation and used as the handle of the kvAutoFilter
  // functions.
  StrictMock<MockAutoFilter<C>> autoFilter;
  // Returned by both column and columnByIndex. Those two rows differ only in the operation they
  // expect, so a C function wired to the wrong one of the two makes a call that the strict filter
  // double refuses.
  StrictMock<MockFilterColumn<C>> filterColumn;

  // Must stay above t and result: members are initialized in the order of their declaration, and
  // both take pointers into these strings. The pointers belong to this object's strings, so a
  // Mocks is built in place and passed by reference, never copied. Each text has its own content,
  // which makes a mismatch readable in the failure message.
  std::basic_string<C> texts[3] = {widen<C>("first"), widen<C>("second"), widen<C>("result")};
  // The expectations compare these as pointers, not as text. A C function must hand on the
  // caller's pointer itself; a copy of the string with the same characters would not match. t[0]
  // is the first text argument of a call and t[1] the second, as in writeFormulaStr, where
  // exchanging the formula and the value would show.
  const C* t[2] = {texts[0].c_str(), texts[1].c_str()};
  // What the operations with a text result answer. EXPECT_EQ on two character pointers compares
  // addresses, so the C function has to return the operation's pointer unchanged and not one to a
  // copy.
  const C* result = texts[2].c_str();
  // Stays char for both character types, because the raw data and the locale name are narrow in
  // the wide functions as well. The rows pass it with a size of 77, far more than these 4 bytes;
  // that works because the doubles only compare the address and nothing reads the data. A row that
  // ran a real operation on it would read past the end.
  char bytes[4] = "raw";
  // The answer of errorMessage, which is narrow for the wchar_t book too, so it cannot come from
  // widen.
  char message[3] = "ok";

  // Out-values are checked by address: the operation must receive &i[0], &i[1] and so on in the
  // order given to the C function. Eight is what the longest row, kvSheetGetPicture, needs with
  // i[0] to i[7]; a function with more int out-values needs a larger array. The doubles write to
  // these only if a row tells them to, so the contents stay 0.
  int i[8] = {};
  // Receives the value of getTop10. It is a double on both sides of the C function, so it is
  // matched by address, unlike the two flags of the same call, which are converted.
  double d[2] = {};
  // The hidden out-value of the named range functions is a bool in the C interface too. It
  // therefore needs bool storage and goes through by address, where the other flags are ints.
  bool b[2] = {};
  // The read functions give back a format through a pointer to this pointer. The doubles leave it
  // null; what the rows check is that its address arrives as the last argument.
  IFormatT<C>* formatOut = nullptr;
  // The two comparison texts of getCustomFilter come back through these. Both addresses are
  // expected at fixed positions, so exchanging the first and the second comparison would be
  // noticed.
  const C* textOut[2] = {};
  // Receives the data pointer of saveRaw and getPicture. It is narrow for both character types,
  // like bytes.
  const char* bytesOut = nullptr;
  // The length that goes with bytesOut, unsigned as in the interface. It too is matched by
  // address, so its value does not matter.
  unsigned size = 0;
};

// The A function for char, the W function for wchar_t.
template <class C, class A, class W>
auto pick(A a, W w) {
  // The branch has to be chosen at compile time. The A and W functions mostly have different
  // types, and with a plain if the two returns would give auto conflicting types; if constexpr
  // discards the one not taken. For wchar_t and kvBookLoad the result is the pointer to
  // kvBookLoadW, ready to be called.
  if constexpr (std::is_same_v<C, char>)
    return a;
  else
    return w;
}
// Pastes the suffixes on: KV(kvBookLoad) becomes pick<C>(&kvBookLoadA, &kvBookLoadW). It relies on
// a type named C in the scope where it is used, so it works only inside a template such as
// cases(). Both functions are named each time, so a row compiles only if both are declared,
// whichever character type is being built.
#define KV(function) pick<C>(&function##A, &function##W)

// One row of the table. It holds no doubles of its own: run receives them, so the table can be
// built once for its names alone and once for running, without any expectation being set in
// between.
template <class C>
struct Case {
  // The macros make this from the function's name without the A or W, so a row has the same name
  // for both character types. It points to a string literal, which outlives the table.
  const char* function;
  // Sets the expectation and then makes the call, in that order, since gmock needs its
  // expectations before the call they cover. The lambdas capture nothing and reach arguments,
  // doubles and results through the Mocks they are given, so a row can be run again on a fresh
  // one.
  std::function<void(Mocks<C>&)> run;
};

// A function with a result: the operation is expected once with `call` and answers by `action`;
// the C function, called with the remaining arguments, must return `expected`.
#define KV_CASE(object, call, action, expected, function, ...) \
  Case<C> {                                                    \
#function, [](Mocks<C>& m) {                               \
      EXPECT_CALL(m.object, call).WillOnce(action);            \
      EXPECT_EQ(expected, KV(function)(__VA_ARGS__));          \
    }   \
  }

// A function without a result.
#define KV_VOID_CASE(object, call, function, ...) \
  Case<C> {                                       \
#function, [](Mocks<C>& m) {                  \
      EXPECT_CALL(m.object, call);                \
      KV(function)(__VA_ARGS__);                  \
    }   \
  }

// A function whose operation fills out-values that the C function takes as int.
#define KV_OUT_CASE(function, ...) \
  Case<C> { #function, [](Mocks <C> & m) __VA_ARGS__ }

// The table, built anew for each character type. A row names the double, the operation expected on
// it, its answer, the result wanted from the C function, the function and then its arguments. The
// first row for char expects book.load(t[0], null), answers true and requires kvBookLoadA(&book,
// t[0]) to return 1. Commas inside parentheses do not split a macro argument, so an operation with
// all its arguments counts as one; the bodies of the out-value rows contain bare commas and go
// through __VA_ARGS__.
template <class C>
std::vector<Case<C>> cases() {
  // The numbers are picked to show mistakes. Ints count up from 11, so exchanged arguments differ,
  // and the answers 42 and 4.25 equal no argument, so an echoed one is noticed. 1.5 and 4.25 are
  // exact in binary and can be compared without a tolerance. Flags that follow the non-zero rule
  // are mostly given as -2, which a test for positive ints would turn into false. Out-value ints
  // start at 9, and where a row has two flags one is answered true and the other false, so an
  // exchange shows.
  return {
      // The functions with fixed or converted arguments.
      KV_CASE(book, load(m.t[0], IsNull()), Return(true), 1, kvBookLoad, &m.book, m.t[0]),
      KV_CASE(book, loadPartially(m.t[0], 11, 12, 13, IsNull()), Return(true), 1,
              kvBookLoadPartially, &m.book, m.t[0], 11, 12, 13),
      KV_CASE(book, save(m.t[0], false), Return(true), 1, kvBookSave, &m.book, m.t[0]),
      KV_CASE(book, save(m.t[0], true), Return(true), 1, kvBookSaveUsingTempFile, &m.book, m.t[0],
              2),
      KV_CASE(book, loadRaw(m.bytes, 77u, -1, -1, -1), Return(true), 1, kvBookLoadRaw, &m.book,
              m.bytes, 77u),
      KV_CASE(sheet, writeStr(11, 12, m.t[0], &m.format, CELLTYPE_STRING), Return(true), 1,
              kvSheetWriteStr, &m.sheet, 11, 12, m.t[0], &m.format),
      KV_CASE(sheet, writeBool(11, 12, true, &m.format, ERRORTYPE_NOERROR), Return(true), 1,
              kvSheetWriteBool, &m.sheet, 11, 12, 5, &m.format),
      KV_CASE(sheet, setNamedRange(m.t[0], 11, 12, 13, 14, 15, false), Return(true), 1,
              kvSheetSetNamedRange, &m.sheet, m.t[0], 11, 12, 13, 14, 15),
      KV_VOID_CASE(sheet, setProtect(true, IsNull(), ENHANCEDPROTECTION_DEFAULT), kvSheetSetProtect,
                   &m.sheet, -2),
      KV_CASE(sheet, rowColToAddr(11, 12, true, false), Return(m.result), m.result,
              kvSheetRowColToAddr, &m.sheet, 11, 12, 1, -1),
      KV_OUT_CASE(kvSheetAddrToRowCol,
                  {
                    EXPECT_CALL(m.sheet, addrToRowCol(m.t[0], &m.i[0], &m.i[1], _, _))
                        .WillOnce(DoAll(SetArgPointee<3>(true), SetArgPointee<4>(false)));
                    int rowRelative = 9, colRelative = 9;
                    auto addrToRowCol = KV(kvSheetAddrToRowCol);
                    addrToRowCol(&m.sheet, m.t[0], &m.i[0], &m.i[1], &rowRelative, &colRelative);
                    EXPECT_EQ(1, rowRelative);
                    EXPECT_EQ(0, colRelative);
                  }),
      KV_OUT_CASE(kvAutoFilterGetSort,
                  {
                    EXPECT_CALL(m.autoFilter, getSort(&m.i[0], _))
                        .WillOnce(DoAll(SetArgPointee<1>(true), Return(true)));
                    int descending = 9;
                    EXPECT_EQ(1, KV(kvAutoFilterGetSort)(&m.autoFilter, &m.i[0], &descending));
                    EXPECT_EQ(1, descending);
                  }),
      KV_OUT_CASE(
          kvFilterColumnGetTop10,
          {
            EXPECT_CALL(m.filterColumn, getTop10(&m.d[0], _, _))
                .WillOnce(DoAll(SetArgPointee<1>(false), SetArgPointee<2>(true), Return(true)));
            int top = 9, percent = 9;
            EXPECT_EQ(1, KV(kvFilterColumnGetTop10)(&m.filterColumn, &m.d[0], &top, &percent));
            EXPECT_EQ(0, top);
            EXPECT_EQ(1, percent);
          }),
      KV_OUT_CASE(
          kvFilterColumnGetCustomFilter,
          {
            EXPECT_CALL(m.filterColumn, getCustomFilter(_, &m.textOut[0], _, &m.textOut[1], _))
                .WillOnce(DoAll(SetArgPointee<0>(OPERATOR_LESSTHAN),
                                SetArgPointee<2>(OPERATOR_NOTEQUAL), SetArgPointee<4>(true),
                                Return(true)));
            int op1 = 9, op2 = 9, andOp = 9;
            EXPECT_EQ(1, KV(kvFilterColumnGetCustomFilter)(&m.filterColumn, &op1, &m.textOut[0],
                                                           &op2, &m.textOut[1], &andOp));
            EXPECT_EQ(OPERATOR_LESSTHAN, op1);
            EXPECT_EQ(OPERATOR_NOTEQUAL, op2);
            EXPECT_EQ(1, andOp);
          }),
      KV_VOID_CASE(filterColumn,
                   setCustomFilter(OPERATOR_GREATERTHAN, m.t[0], OPERATOR_EQUAL, IsNull(), false),
                   kvFilterColumnSetCustomFilter, &m.filterColumn, OPERATOR_GREATERTHAN, m.t[0]),

      // The functions that only forward: every argument unchanged, bool from any non-zero int.
      KV_CASE(book, load(m.t[0], m.t[1]), Return(true), 1, kvBookLoadUsingTempFile, &m.book, m.t[0],
              m.t[1]),
      KV_CASE(book, loadPartially(m.t[0], 11, 12, 13, m.t[1]), Return(true), 1,
              kvBookLoadPartiallyUsingTempFile, &m.book, m.t[0], 11, 12, 13, m.t[1]),
      KV_CASE(book, loadRaw(m.bytes, 77u, 11, 12, 13), Return(true), 1, kvBookLoadRawPartially,
              &m.book, m.bytes, 77u, 11, 12, 13),
      KV_CASE(book, saveRaw(&m.bytesOut, &m.size), Return(true), 1, kvBookSaveRaw, &m.book,
              &m.bytesOut, &m.size),
      KV_CASE(book, addSheet(m.t[0], &m.sheet), Return(&m.sheet),
              static_cast<ISheetT<C>*>(&m.sheet), kvBookAddSheet, &m.book, m.t[0], &m.sheet),
      KV_CASE(book, insertSheet(11, m.t[0], &m.sheet), Return(&m.sheet),
              static_cast<ISheetT<C>*>(&m.sheet), kvBookInsertSheet, &m.book, 11, m.t[0], &m.sheet),
      KV_CASE(book, getSheet(11), Return(&m.sheet), static_cast<ISheetT<C>*>(&m.sheet),
              kvBookGetSheet, &m.book, 11),
      KV_CASE(book, sheetType(11), Return(SHEETTYPE_CHART), SHEETTYPE_CHART, kvBookSheetType,
              &m.book, 11),
      KV_CASE(book, delSheet(11), Return(true), 1, kvBookDelSheet, &m.book, 11),
      KV_CASE(book, sheetCount(), Return(42), 42, kvBookSheetCount, &m.book),
      KV_CASE(book, addFormat(&m.format), Return(&m.format), static_cast<IFormatT<C>*>(&m.format),
              kvBookAddFormat, &m.book, &m.format),
      KV_CASE(book, addFont(&m.font), Return(&m.font), static_cast<IFontT<C>*>(&m.font),
              kvBookAddFont, &m.book, &m.font),
      KV_CASE(book, addCustomNumFormat(m.t[0]), Return(42), 42, kvBookAddCustomNumFormat, &m.book,
              m.t[0]),
      KV_CASE(book, customNumFormat(11), Return(m.result), m.result, kvBookCustomNumFormat, &m.book,
              11),
      KV_CASE(book, format(11), Return(&m.format), static_cast<IFormatT<C>*>(&m.format),
              kvBookFormat, &m.book, 11),
      KV_CASE(book, formatSize(), Return(42), 42, kvBookFormatSize, &m.book),
      KV_CASE(book, font(11), Return(&m.font), static_cast<IFontT<C>*>(&m.font), kvBookFont,
              &m.book, 11),
      KV_CASE(book, fontSize(), Return(42), 42, kvBookFontSize, &m.book),
      KV_CASE(book, datePack(11, 12, 13, 14, 15, 16, 17), Return(4.25), 4.25, kvBookDatePack,
              &m.book, 11, 12, 13, 14, 15, 16, 17),
      KV_CASE(book, dateUnpack(1.5, &m.i[0], &m.i[1], &m.i[2], &m.i[3], &m.i[4], &m.i[5], &m.i[6]),
              Return(true), 1, kvBookDateUnpack, &m.book, 1.5, &m.i[0], &m.i[1], &m.i[2], &m.i[3],
              &m.i[4], &m.i[5], &m.i[6]),
      KV_CASE(book, colorPack(11, 12, 13), Return(Color(0x123456)), Color(0x123456),
              kvBookColorPack, &m.book, 11, 12, 13),
      KV_VOID_CASE(book, colorUnpack(Color(3), &m.i[0], &m.i[1], &m.i[2]), kvBookColorUnpack,
                   &m.book, Color(3), &m.i[0], &m.i[1], &m.i[2]),
      KV_CASE(book, activeSheet(), Return(42), 42, kvBookActiveSheet, &m.book),
      KV_VOID_CASE(book, setActiveSheet(11), kvBookSetActiveSheet, &m.book, 11),
      KV_CASE(book, pictureSize(), Return(42), 42, kvBookPictureSize, &m.book),
      KV_CASE(book, getPicture(11, &m.bytesOut, &m.size), Return(PICTURETYPE_EMF), PICTURETYPE_EMF,
              kvBookGetPicture, &m.book, 11, &m.bytesOut, &m.size),
      KV_CASE(book, addPicture(m.t[0]), Return(42), 42, kvBookAddPicture, &m.book, m.t[0]),
      KV_CASE(book, addPicture2(m.bytes, 77u), Return(42), 42, kvBookAddPicture2, &m.book, m.bytes,
              77u),
      KV_CASE(book, defaultFont(&m.i[0]), Return(m.result), m.result, kvBookDefaultFont, &m.book,
              &m.i[0]),
      KV_VOID_CASE(book, setDefaultFont(m.t[0], 11), kvBookSetDefaultFont, &m.book, m.t[0], 11),
      KV_CASE(book, refR1C1(), Return(true), 1, kvBookRefR1C1, &m.book),
      KV_VOID_CASE(book, setRefR1C1(true), kvBookSetRefR1C1, &m.book, -2),
      KV_CASE(book, rgbMode(), Return(true), 1, kvBookRgbMode, &m.book),
      KV_VOID_CASE(book, setRgbMode(true), kvBookSetRgbMode, &m.book, -2),
      KV_CASE(book, version(), Return(42), 42, kvBookVersion, &m.book),
      KV_CASE(book, biffVersion(), Return(42), 42, kvBookBiffVersion, &m.book),
      KV_CASE(book, isDate1904(), Return(true), 1, kvBookIsDate1904, &m.book),
      KV_VOID_CASE(book, setDate1904(true), kvBookSetDate1904, &m.book, -2),
      KV_CASE(book, isTemplate(), Return(true), 1, kvBookIsTemplate, &m.book),
      KV_VOID_CASE(book, setTemplate(true), kvBookSetTemplate, &m.book, -2),
      KV_CASE(book, setLocale(m.bytes), Return(true), 1, kvBookSetLocale, &m.book, m.bytes),
      KV_CASE(book, errorMessage(), Return(m.message), m.message, kvBookErrorMessage, &m.book),
      KV_VOID_CASE(book, release(), kvBookRelease, &m.book),
      KV_CASE(sheet, cellType(11, 12), Return(CELLTYPE_BOOLEAN), CELLTYPE_BOOLEAN, kvSheetCellType,
              &m.sheet, 11, 12),
      KV_CASE(sheet, isFormula(11, 12), Return(true), 1, kvSheetIsFormula, &m.sheet, 11, 12),
      KV_CASE(sheet, cellFormat(11, 12), Return(&m.format), static_cast<IFormatT<C>*>(&m.format),
              kvSheetCellFormat, &m.sheet, 11, 12),
      KV_VOID_CASE(sheet, setCellFormat(11, 12, &m.format), kvSheetSetCellFormat, &m.sheet, 11, 12,
                   &m.format),
      KV_CASE(sheet, readStr(11, 12, &m.formatOut), Return(m.result), m.result, kvSheetReadStr,
              &m.sheet, 11, 12, &m.formatOut),
      KV_CASE(sheet, readNum(11, 12, &m.formatOut), Return(4.25), 4.25, kvSheetReadNum, &m.sheet,
              11, 12, &m.formatOut),
      KV_CASE(sheet, writeNum(11, 12, 1.5, &m.format), Return(true), 1, kvSheetWriteNum, &m.sheet,
              11, 12, 1.5, &m.format),
      KV_CASE(sheet, readBool(11, 12, &m.formatOut), Return(true), 1, kvSheetReadBool, &m.sheet, 11,
              12, &m.formatOut),
      KV_CASE(sheet, readBlank(11, 12, &m.formatOut), Return(true), 1, kvSheetReadBlank, &m.sheet,
              11, 12, &m.formatOut),
      KV_CASE(sheet, writeBlank(11, 12, &m.format), Return(true), 1, kvSheetWriteBlank, &m.sheet,
              11, 12, &m.format),
      KV_CASE(sheet, readFormula(11, 12, &m.formatOut), Return(m.result), m.result,
              kvSheetReadFormula, &m.sheet, 11, 12, &m.formatOut),
      KV_CASE(sheet, writeFormula(11, 12, m.t[0], &m.format), Return(true), 1, kvSheetWriteFormula,
              &m.sheet, 11, 12, m.t[0], &m.format),
      KV_CASE(sheet, writeFormulaNum(11, 12, m.t[0], 1.5, &m.format), Return(true), 1,
              kvSheetWriteFormulaNum, &m.sheet, 11, 12, m.t[0], 1.5, &m.format),
      KV_CASE(sheet, writeFormulaStr(11, 12, m.t[0], m.t[1], &m.format), Return(true), 1,
              kvSheetWriteFormulaStr, &m.sheet, 11, 12, m.t[0], m.t[1], &m.format),
      KV_CASE(sheet, writeFormulaBool(11, 12, m.t[0], true, &m.format), Return(true), 1,
              kvSheetWriteFormulaBool, &m.sheet, 11, 12, m.t[0], -2, &m.format),
      KV_CASE(sheet, readComment(11, 12), Return(m.result), m.result, kvSheetReadComment, &m.sheet,
              11, 12),
      KV_VOID_CASE(sheet, writeComment(11, 12, m.t[0], m.t[1], 13, 14), kvSheetWriteComment,
                   &m.sheet, 11, 12, m.t[0], m.t[1], 13, 14),
      KV_VOID_CASE(sheet, removeComment(11, 12), kvSheetRemoveComment, &m.sheet, 11, 12),
      KV_CASE(sheet, isDate(11, 12), Return(true), 1, kvSheetIsDate, &m.sheet, 11, 12),
      KV_CASE(sheet, readError(11, 12), Return(ERRORTYPE_REF), ERRORTYPE_REF, kvSheetReadError,
              &m.sheet, 11, 12),
      KV_CASE(sheet, writeError(11, 12, ErrorType(3), &m.format), Return(true), 1,
              kvSheetWriteError, &m.sheet, 11, 12, ErrorType(3), &m.format),
      KV_CASE(sheet, colWidth(11), Return(4.25), 4.25, kvSheetColWidth, &m.sheet, 11),
      KV_CASE(sheet, rowHeight(11), Return(4.25), 4.25, kvSheetRowHeight, &m.sheet, 11),
      KV_CASE(sheet, setCol(11, 12, 1.5, &m.format, true), Return(true), 1, kvSheetSetCol, &m.sheet,
              11, 12, 1.5, &m.format, -2),
      KV_CASE(sheet, setRow(11, 1.5, &m.format, true), Return(true), 1, kvSheetSetRow, &m.sheet, 11,
              1.5, &m.format, -2),
      KV_CASE(sheet, rowHidden(11), Return(true), 1, kvSheetRowHidden, &m.sheet, 11),
      KV_CASE(sheet, setRowHidden(11, true), Return(true), 1, kvSheetSetRowHidden, &m.sheet, 11,
              -2),
      KV_CASE(sheet, colHidden(11), Return(true), 1, kvSheetColHidden, &m.sheet, 11),
      KV_CASE(sheet, setColHidden(11, true), Return(true), 1, kvSheetSetColHidden, &m.sheet, 11,
              -2),
      KV_CASE(sheet, getMerge(11, 12, &m.i[0], &m.i[1], &m.i[2], &m.i[3]), Return(true), 1,
              kvSheetGetMerge, &m.sheet, 11, 12, &m.i[0], &m.i[1], &m.i[2], &m.i[3]),
      KV_CASE(sheet, setMerge(11, 12, 13, 14), Return(true), 1, kvSheetSetMerge, &m.sheet, 11, 12,
              13, 14),
      KV_CASE(sheet, delMerge(11, 12), Return(true), 1, kvSheetDelMerge, &m.sheet, 11, 12),
      KV_CASE(sheet, mergeSize(), Return(42), 42, kvSheetMergeSize, &m.sheet),
      KV_CASE(sheet, merge(11, &m.i[0], &m.i[1], &m.i[2], &m.i[3]), Return(true), 1, kvSheetMerge,
              &m.sheet, 11, &m.i[0], &m.i[1], &m.i[2], &m.i[3]),
      KV_CASE(sheet, delMergeByIndex(11), Return(true), 1, kvSheetDelMergeByIndex, &m.sheet, 11),
      KV_CASE(sheet, pictureSize(), Return(42), 42, kvSheetPictureSize, &m.sheet),
      KV_CASE(
          sheet,
          getPicture(11, &m.i[0], &m.i[1], &m.i[2], &m.i[3], &m.i[4], &m.i[5], &m.i[6], &m.i[7]),
          Return(42), 42, kvSheetGetPicture, &m.sheet, 11, &m.i[0], &m.i[1], &m.i[2], &m.i[3],
          &m.i[4], &m.i[5], &m.i[6], &m.i[7]),
      KV_VOID_CASE(sheet, setPicture(11, 12, 13, 1.5, 14, 15, Position(3)), kvSheetSetPicture,
                   &m.sheet, 11, 12, 13, 1.5, 14, 15, Position(3)),
      KV_VOID_CASE(sheet, setPicture2(11, 12, 13, 14, 15, 16, 17, Position(3)), kvSheetSetPicture2,
                   &m.sheet, 11, 12, 13, 14, 15, 16, 17, Position(3)),
      KV_CASE(sheet, getHorPageBreak(11), Return(42), 42, kvSheetGetHorPageBreak, &m.sheet, 11),
      KV_CASE(sheet, getHorPageBreakSize(), Return(42), 42, kvSheetGetHorPageBreakSize, &m.sheet),
      KV_CASE(sheet, getVerPageBreak(11), Return(42), 42, kvSheetGetVerPageBreak, &m.sheet, 11),
      KV_CASE(sheet, getVerPageBreakSize(), Return(42), 42, kvSheetGetVerPageBreakSize, &m.sheet),
      KV_CASE(sheet, setHorPageBreak(11, true), Return(true), 1, kvSheetSetHorPageBreak, &m.sheet,
              11, -2),
      KV_CASE(sheet, setVerPageBreak(11, true), Return(true), 1, kvSheetSetVerPageBreak, &m.sheet,
              11, -2),
      KV_VOID_CASE(sheet, split(11, 12), kvSheetSplit, &m.sheet, 11, 12),
      KV_CASE(sheet, splitInfo(&m.i[0], &m.i[1]), Return(true), 1, kvSheetSplitInfo, &m.sheet,
              &m.i[0], &m.i[1]),
      KV_CASE(sheet, groupRows(11, 12, true), Return(true), 1, kvSheetGroupRows, &m.sheet, 11, 12,
              -2),
      KV_CASE(sheet, groupCols(11, 12, true), Return(true), 1, kvSheetGroupCols, &m.sheet, 11, 12,
              -2),
      KV_CASE(sheet, groupSummaryBelow(), Return(true), 1, kvSheetGroupSummaryBelow, &m.sheet),
      KV_VOID_CASE(sheet, setGroupSummaryBelow(true), kvSheetSetGroupSummaryBelow, &m.sheet, -2),
      KV_CASE(sheet, groupSummaryRight(), Return(true), 1, kvSheetGroupSummaryRight, &m.sheet),
      KV_VOID_CASE(sheet, setGroupSummaryRight(true), kvSheetSetGroupSummaryRight, &m.sheet, -2),
      KV_CASE(sheet, clear(11, 12, 13, 14), Return(true), 1, kvSheetClear, &m.sheet, 11, 12, 13,
              14),
      KV_CASE(sheet, insertCol(11, 12), Return(true), 1, kvSheetInsertCol, &m.sheet, 11, 12),
      KV_CASE(sheet, insertRow(11, 12), Return(true), 1, kvSheetInsertRow, &m.sheet, 11, 12),
      KV_CASE(sheet, removeCol(11, 12), Return(true), 1, kvSheetRemoveCol, &m.sheet, 11, 12),
      KV_CASE(sheet, removeRow(11, 12), Return(true), 1, kvSheetRemoveRow, &m.sheet, 11, 12),
      KV_CASE(sheet, copyCell(11, 12, 13, 14), Return(true), 1, kvSheetCopyCell, &m.sheet, 11, 12,
              13, 14),
      KV_CASE(sheet, firstRow(), Return(42), 42, kvSheetFirstRow, &m.sheet),
      KV_CASE(sheet, lastRow(), Return(42), 42, kvSheetLastRow, &m.sheet),
      KV_CASE(sheet, firstCol(), Return(42), 42, kvSheetFirstCol, &m.sheet),
      KV_CASE(sheet, lastCol(), Return(42), 42, kvSheetLastCol, &m.sheet),
      KV_CASE(sheet, displayGridlines(), Return(true), 1, kvSheetDisplayGridlines, &m.sheet),
      KV_VOID_CASE(sheet, setDisplayGridlines(true), kvSheetSetDisplayGridlines, &m.sheet, -2),
      KV_CASE(sheet, printGridlines(), Return(true), 1, kvSheetPrintGridlines, &m.sheet),
      KV_VOID_CASE(sheet, setPrintGridlines(true), kvSheetSetPrintGridlines, &m.sheet, -2),
      KV_CASE(sheet, zoom(), Return(42), 42, kvSheetZoom, &m.sheet),
      KV_VOID_CASE(sheet, setZoom(11), kvSheetSetZoom, &m.sheet, 11),
      KV_CASE(sheet, printZoom(), Return(42), 42, kvSheetPrintZoom, &m.sheet),
      KV_VOID_CASE(sheet, setPrintZoom(11), kvSheetSetPrintZoom, &m.sheet, 11),
      KV_CASE(sheet, getPrintFit(&m.i[0], &m.i[1]), Return(true), 1, kvSheetGetPrintFit, &m.sheet,
              &m.i[0], &m.i[1]),
      KV_VOID_CASE(sheet, setPrintFit(11, 12), kvSheetSetPrintFit, &m.sheet, 11, 12),
      KV_CASE(sheet, landscape(), Return(true), 1, kvSheetLandscape, &m.sheet),
      KV_VOID_CASE(sheet, setLandscape(true), kvSheetSetLandscape, &m.sheet, -2),
      KV_CASE(sheet, paper(), Return(Paper(9)), Paper(9), kvSheetPaper, &m.sheet),
      KV_VOID_CASE(sheet, setPaper(Paper(3)), kvSheetSetPaper, &m.sheet, Paper(3)),
      KV_CASE(sheet, header(), Return(m.result), m.result, kvSheetHeader, &m.sheet),
      KV_CASE(sheet, setHeader(m.t[0], 1.5), Return(true), 1, kvSheetSetHeader, &m.sheet, m.t[0],
              1.5),
      KV_CASE(sheet, headerMargin(), Return(4.25), 4.25, kvSheetHeaderMargin, &m.sheet),
      KV_CASE(sheet, footer(), Return(m.result), m.result, kvSheetFooter, &m.sheet),
      KV_CASE(sheet, setFooter(m.t[0], 1.5), Return(true), 1, kvSheetSetFooter, &m.sheet, m.t[0],
              1.5),
      KV_CASE(sheet, footerMargin(), Return(4.25), 4.25, kvSheetFooterMargin, &m.sheet),
      KV_CASE(sheet, hCenter(), Return(true), 1, kvSheetHCenter, &m.sheet),
      KV_VOID_CASE(sheet, setHCenter(true), kvSheetSetHCenter, &m.sheet, -2),
      KV_CASE(sheet, vCenter(), Return(true), 1, kvSheetVCenter, &m.sheet),
      KV_VOID_CASE(sheet, setVCenter(true), kvSheetSetVCenter, &m.sheet, -2),
      KV_CASE(sheet, marginLeft(), Return(4.25), 4.25, kvSheetMarginLeft, &m.sheet),
      KV_VOID_CASE(sheet, setMarginLeft(1.5), kvSheetSetMarginLeft, &m.sheet, 1.5),
      KV_CASE(sheet, marginRight(), Return(4.25), 4.25, kvSheetMarginRight, &m.sheet),
      KV_VOID_CASE(sheet, setMarginRight(1.5), kvSheetSetMarginRight, &m.sheet, 1.5),
      KV_CASE(sheet, marginTop(), Return(4.25), 4.25, kvSheetMarginTop, &m.sheet),
      KV_VOID_CASE(sheet, setMarginTop(1.5), kvSheetSetMarginTop, &m.sheet, 1.5),
      KV_CASE(sheet, marginBottom(), Return(4.25), 4.25, kvSheetMarginBottom, &m.sheet),
      KV_VOID_CASE(sheet, setMarginBottom(1.5), kvSheetSetMarginBottom, &m.sheet, 1.5),
      KV_CASE(sheet, printRowCol(), Return(true), 1, kvSheetPrintRowCol, &m.sheet),
      KV_VOID_CASE(sheet, setPrintRowCol(true), kvSheetSetPrintRowCol, &m.sheet, -2),
      KV_CASE(sheet, printRepeatRows(&m.i[0], &m.i[1]), Return(true), 1, kvSheetPrintRepeatRows,
              &m.sheet, &m.i[0], &m.i[1]),
      KV_VOID_CASE(sheet, setPrintRepeatRows(11, 12), kvSheetSetPrintRepeatRows, &m.sheet, 11, 12),
      KV_CASE(sheet, printRepeatCols(&m.i[0], &m.i[1]), Return(true), 1, kvSheetPrintRepeatCols,
              &m.sheet, &m.i[0], &m.i[1]),
      KV_VOID_CASE(sheet, setPrintRepeatCols(11, 12), kvSheetSetPrintRepeatCols, &m.sheet, 11, 12),
      KV_CASE(sheet, printArea(&m.i[0], &m.i[1], &m.i[2], &m.i[3]), Return(true), 1,
              kvSheetPrintArea, &m.sheet, &m.i[0], &m.i[1], &m.i[2], &m.i[3]),
      KV_VOID_CASE(sheet, setPrintArea(11, 12, 13, 14), kvSheetSetPrintArea, &m.sheet, 11, 12, 13,
                   14),
      KV_VOID_CASE(sheet, clearPrintRepeats(), kvSheetClearPrintRepeats, &m.sheet),
      KV_VOID_CASE(sheet, clearPrintArea(), kvSheetClearPrintArea, &m.sheet),
      KV_CASE(sheet, getNamedRange(m.t[0], &m.i[0], &m.i[1], &m.i[2], &m.i[3], 11, &m.b[0]),
              Return(true), 1, kvSheetGetNamedRange, &m.sheet, m.t[0], &m.i[0], &m.i[1], &m.i[2],
              &m.i[3], 11, &m.b[0]),
      KV_CASE(sheet, delNamedRange(m.t[0], 11), Return(true), 1, kvSheetDelNamedRange, &m.sheet,
              m.t[0], 11),
      KV_CASE(sheet, namedRangeSize(), Return(42), 42, kvSheetNamedRangeSize, &m.sheet),
      KV_CASE(sheet, namedRange(11, &m.i[0], &m.i[1], &m.i[2], &m.i[3], &m.i[4], &m.b[0]),
              Return(m.result), m.result, kvSheetNamedRange, &m.sheet, 11, &m.i[0], &m.i[1],
              &m.i[2], &m.i[3], &m.i[4], &m.b[0]),
      KV_CASE(sheet, tableSize(), Return(42), 42, kvSheetTableSize, &m.sheet),
      KV_CASE(sheet, table(11, &m.i[0], &m.i[1], &m.i[2], &m.i[3], &m.i[4], &m.i[5]),
              Return(m.result), m.result, kvSheetTable, &m.sheet, 11, &m.i[0], &m.i[1], &m.i[2],
              &m.i[3], &m.i[4], &m.i[5]),
      KV_CASE(sheet, hyperlinkSize(), Return(42), 42, kvSheetHyperlinkSize, &m.sheet),
      KV_CASE(sheet, hyperlink(11, &m.i[0], &m.i[1], &m.i[2], &m.i[3]), Return(m.result), m.result,
              kvSheetHyperlink, &m.sheet, 11, &m.i[0], &m.i[1], &m.i[2], &m.i[3]),
      KV_CASE(sheet, delHyperlink(11), Return(true), 1, kvSheetDelHyperlink, &m.sheet, 11),
      KV_VOID_CASE(sheet, addHyperlink(m.t[0], 11, 12, 13, 14), kvSheetAddHyperlink, &m.sheet,
                   m.t[0], 11, 12, 13, 14),
      KV_CASE(sheet, autoFilter(), Return(&m.autoFilter),
              static_cast<IAutoFilterT<C>*>(&m.autoFilter), kvSheetAutoFilter, &m.sheet),
      KV_VOID_CASE(sheet, applyFilter(), kvSheetApplyFilter, &m.sheet),
      KV_VOID_CASE(sheet, removeFilter(), kvSheetRemoveFilter, &m.sheet),
      KV_CASE(sheet, name(), Return(m.result), m.result, kvSheetName, &m.sheet),
      KV_VOID_CASE(sheet, setName(m.t[0]), kvSheetSetName, &m.sheet, m.t[0]),
      KV_CASE(sheet, protect(), Return(true), 1, kvSheetProtect, &m.sheet),
      KV_VOID_CASE(sheet, setProtect(true, m.t[0], EnhancedProtection(3)), kvSheetSetProtectEx,
                   &m.sheet, -2, m.t[0], EnhancedProtection(3)),
      KV_CASE(sheet, hidden(), Return(SHEETSTATE_VERYHIDDEN), SHEETSTATE_VERYHIDDEN, kvSheetHidden,
              &m.sheet),
      KV_CASE(sheet, setHidden(SheetState(3)), Return(true), 1, kvSheetSetHidden, &m.sheet,
              SheetState(3)),
      KV_VOID_CASE(sheet, getTopLeftView(&m.i[0], &m.i[1]), kvSheetGetTopLeftView, &m.sheet,
                   &m.i[0], &m.i[1]),
      KV_VOID_CASE(sheet, setTopLeftView(11, 12), kvSheetSetTopLeftView, &m.sheet, 11, 12),
      KV_CASE(sheet, rightToLeft(), Return(true), 1, kvSheetRightToLeft, &m.sheet),
      KV_VOID_CASE(sheet, setRightToLeft(true), kvSheetSetRightToLeft, &m.sheet, -2),
      KV_VOID_CASE(sheet, setAutoFitArea(11, 12, 13, 14), kvSheetSetAutoFitArea, &m.sheet, 11, 12,
                   13, 14),
      KV_VOID_CASE(sheet, setTabColor(Color(3)), kvSheetSetTabColor, &m.sheet, Color(3)),
      KV_VOID_CASE(sheet, setTabColor(11, 12, 13), kvSheetSetTabRgbColor, &m.sheet, 11, 12, 13),
      KV_CASE(sheet, addIgnoredError(11, 12, 13, 14, IgnoredError(3)), Return(true), 1,
              kvSheetAddIgnoredError, &m.sheet, 11, 12, 13, 14, IgnoredError(3)),
      KV_CASE(format, font(), Return(&m.font), static_cast<IFontT<C>*>(&m.font), kvFormatFont,
              &m.format),
      KV_CASE(format, setFont(&m.font), Return(true), 1, kvFormatSetFont, &m.format, &m.font),
      KV_CASE(format, numFormat(), Return(42), 42, kvFormatNumFormat, &m.format),
      KV_VOID_CASE(format, setNumFormat(11), kvFormatSetNumFormat, &m.format, 11),
      KV_CASE(format, alignH(), Return(ALIGNH_FILL), ALIGNH_FILL, kvFormatAlignH, &m.format),
      KV_VOID_CASE(format, setAlignH(AlignH(3)), kvFormatSetAlignH, &m.format, AlignH(3)),
      KV_CASE(format, alignV(), Return(ALIGNV_JUSTIFY), ALIGNV_JUSTIFY, kvFormatAlignV, &m.format),
      KV_VOID_CASE(format, setAlignV(AlignV(3)), kvFormatSetAlignV, &m.format, AlignV(3)),
      KV_CASE(format, wrap(), Return(true), 1, kvFormatWrap, &m.format),
      KV_VOID_CASE(format, setWrap(true), kvFormatSetWrap, &m.format, -2),
      KV_CASE(format, rotation(), Return(42), 42, kvFormatRotation, &m.format),
      KV_CASE(format, setRotation(11), Return(true), 1, kvFormatSetRotation, &m.format, 11),
      KV_CASE(format, indent(), Return(42), 42, kvFormatIndent, &m.format),
      KV_VOID_CASE(format, setIndent(11), kvFormatSetIndent, &m.format, 11),
      KV_CASE(format, shrinkToFit(), Return(true), 1, kvFormatShrinkToFit, &m.format),
      KV_VOID_CASE(format, setShrinkToFit(true), kvFormatSetShrinkToFit, &m.format, -2),
      KV_VOID_CASE(format, setBorder(BorderStyle(3)), kvFormatSetBorder, &m.format, BorderStyle(3)),
      KV_VOID_CASE(format, setBorderColor(Color(3)), kvFormatSetBorderColor, &m.format, Color(3)),
      KV_CASE(format, borderLeft(), Return(BORDERSTYLE_HAIR), BORDERSTYLE_HAIR, kvFormatBorderLeft,
              &m.format),
      KV_VOID_CASE(format, setBorderLeft(BorderStyle(3)), kvFormatSetBorderLeft, &m.format,
                   BorderStyle(3)),
      KV_CASE(format, borderRight(), Return(BORDERSTYLE_HAIR), BORDERSTYLE_HAIR,
              kvFormatBorderRight, &m.format),
      KV_VOID_CASE(format, setBorderRight(BorderStyle(3)), kvFormatSetBorderRight, &m.format,
                   BorderStyle(3)),
      KV_CASE(format, borderTop(), Return(BORDERSTYLE_HAIR), BORDERSTYLE_HAIR, kvFormatBorderTop,
              &m.format),
      KV_VOID_CASE(format, setBorderTop(BorderStyle(3)), kvFormatSetBorderTop, &m.format,
                   BorderStyle(3)),
      KV_CASE(format, borderBottom(), Return(BORDERSTYLE_HAIR), BORDERSTYLE_HAIR,
              kvFormatBorderBottom, &m.format),
      KV_VOID_CASE(format, setBorderBottom(BorderStyle(3)), kvFormatSetBorderBottom, &m.format,
                   BorderStyle(3)),
      KV_CASE(format, borderLeftColor(), Return(Color(0x123456)), Color(0x123456),
              kvFormatBorderLeftColor, &m.format),
      KV_VOID_CASE(format, setBorderLeftColor(Color(3)), kvFormatSetBorderLeftColor, &m.format,
                   Color(3)),
      KV_CASE(format, borderRightColor(), Return(Color(0x123456)), Color(0x123456),
              kvFormatBorderRightColor, &m.format),
      KV_VOID_CASE(format, setBorderRightColor(Color(3)), kvFormatSetBorderRightColor, &m.format,
                   Color(3)),
      KV_CASE(format, borderTopColor(), Return(Color(0x123456)), Color(0x123456),
              kvFormatBorderTopColor, &m.format),
      KV_VOID_CASE(format, setBorderTopColor(Color(3)), kvFormatSetBorderTopColor, &m.format,
                   Color(3)),
      KV_CASE(format, borderBottomColor(), Return(Color(0x123456)), Color(0x123456),
              kvFormatBorderBottomColor, &m.format),
      KV_VOID_CASE(format, setBorderBottomColor(Color(3)), kvFormatSetBorderBottomColor, &m.format,
                   Color(3)),
      KV_CASE(format, borderDiagonal(), Return(BORDERDIAGONAL_UP), BORDERDIAGONAL_UP,
              kvFormatBorderDiagonal, &m.format),
      KV_VOID_CASE(format, setBorderDiagonal(BorderDiagonal(3)), kvFormatSetBorderDiagonal,
                   &m.format, BorderDiagonal(3)),
      KV_CASE(format, borderDiagonalStyle(), Return(BORDERSTYLE_HAIR), BORDERSTYLE_HAIR,
              kvFormatBorderDiagonalStyle, &m.format),
      KV_VOID_CASE(format, setBorderDiagonalStyle(BorderStyle(3)), kvFormatSetBorderDiagonalStyle,
                   &m.format, BorderStyle(3)),
      KV_CASE(format, borderDiagonalColor(), Return(Color(0x123456)), Color(0x123456),
              kvFormatBorderDiagonalColor, &m.format),
      KV_VOID_CASE(format, setBorderDiagonalColor(Color(3)), kvFormatSetBorderDiagonalColor,
                   &m.format, Color(3)),
      KV_CASE(format, fillPattern(), Return(FILLPATTERN_GRAY125), FILLPATTERN_GRAY125,
              kvFormatFillPattern, &m.format),
      KV_VOID_CASE(format, setFillPattern(FillPattern(3)), kvFormatSetFillPattern, &m.format,
                   FillPattern(3)),
      KV_CASE(format, patternForegroundColor(), Return(Color(0x123456)), Color(0x123456),
              kvFormatPatternForegroundColor, &m.format),
      KV_VOID_CASE(format, setPatternForegroundColor(Color(3)), kvFormatSetPatternForegroundColor,
                   &m.format, Color(3)),
      KV_CASE(format, patternBackgroundColor(), Return(Color(0x123456)), Color(0x123456),
              kvFormatPatternBackgroundColor, &m.format),
      KV_VOID_CASE(format, setPatternBackgroundColor(Color(3)), kvFormatSetPatternBackgroundColor,
                   &m.format, Color(3)),
      KV_CASE(format, locked(), Return(true), 1, kvFormatLocked, &m.format),
      KV_VOID_CASE(format, setLocked(true), kvFormatSetLocked, &m.format, -2),
      KV_CASE(format, hidden(), Return(true), 1, kvFormatHidden, &m.format),
      KV_VOID_CASE(format, setHidden(true), kvFormatSetHidden, &m.format, -2),
      KV_CASE(font, size(), Return(42), 42, kvFontSize, &m.font),
      KV_VOID_CASE(font, setSize(11), kvFontSetSize, &m.font, 11),
      KV_CASE(font, italic(), Return(true), 1, kvFontItalic, &m.font),
      KV_VOID_CASE(font, setItalic(true), kvFontSetItalic, &m.font, -2),
      KV_CASE(font, strikeOut(), Return(true), 1, kvFontStrikeOut, &m.font),
      KV_VOID_CASE(font, setStrikeOut(true), kvFontSetStrikeOut, &m.font, -2),
      KV_CASE(font, color(), Return(Color(0x123456)), Color(0x123456), kvFontColor, &m.font),
      KV_VOID_CASE(font, setColor(Color(3)), kvFontSetColor, &m.font, Color(3)),
      KV_CASE(font, bold(), Return(true), 1, kvFontBold, &m.font),
      KV_VOID_CASE(font, setBold(true), kvFontSetBold, &m.font, -2),
      KV_CASE(font, script(), Return(SCRIPT_SUBSCRIPT), SCRIPT_SUBSCRIPT, kvFontScript, &m.font),
      KV_VOID_CASE(font, setScript(Script(3)), kvFontSetScript, &m.font, Script(3)),
      KV_CASE(font, underline(), Return(UNDERLINE_DOUBLEACCOUNTING), UNDERLINE_DOUBLEACCOUNTING,
              kvFontUnderline, &m.font),
      KV_VOID_CASE(font, setUnderline(Underline(3)), kvFontSetUnderline, &m.font, Underline(3)),
      KV_CASE(font, name(), Return(m.result), m.result, kvFontName, &m.font),
      KV_CASE(font, setName(m.t[0]), Return(true), 1, kvFontSetName, &m.font, m.t[0]),
      KV_CASE(autoFilter, getRef(&m.i[0], &m.i[1], &m.i[2], &m.i[3]), Return(true), 1,
              kvAutoFilterGetRef, &m.autoFilter, &m.i[0], &m.i[1], &m.i[2], &m.i[3]),
      KV_VOID_CASE(autoFilter, setRef(11, 12, 13, 14), kvAutoFilterSetRef, &m.autoFilter, 11, 12,
                   13, 14),
      KV_CASE(autoFilter, column(11), Return(&m.filterColumn),
              static_cast<IFilterColumnT<C>*>(&m.filterColumn), kvAutoFilterColumn, &m.autoFilter,
              11),
      KV_CASE(autoFilter, columnSize(), Return(42), 42, kvAutoFilterColumnSize, &m.autoFilter),
      KV_CASE(autoFilter, columnByIndex(11), Return(&m.filterColumn),
              static_cast<IFilterColumnT<C>*>(&m.filterColumn), kvAutoFilterColumnByIndex,
              &m.autoFilter, 11),
      KV_CASE(autoFilter, getSortRange(&m.i[0], &m.i[1], &m.i[2], &m.i[3]), Return(true), 1,
              kvAutoFilterGetSortRange, &m.autoFilter, &m.i[0], &m.i[1], &m.i[2], &m.i[3]),
      KV_CASE(autoFilter, setSort(11, true), Return(true), 1, kvAutoFilterSetSort, &m.autoFilter,
              11, -2),
      KV_CASE(filterColumn, index(), Return(42), 42, kvFilterColumnIndex, &m.filterColumn),
      KV_CASE(filterColumn, filterType(), Return(FILTERTYPE_ICON), FILTERTYPE_ICON,
              kvFilterColumnFilterType, &m.filterColumn),
      KV_CASE(filterColumn, filterSize(), Return(42), 42, kvFilterColumnFilterSize,
              &m.filterColumn),
      KV_CASE(filterColumn, filter(11), Return(m.result), m.result, kvFilterColumnFilter,
              &m.filterColumn, 11),
      KV_VOID_CASE(filterColumn, addFilter(m.t[0]), kvFilterColumnAddFilter, &m.filterColumn,
                   m.t[0]),
      KV_VOID_CASE(filterColumn, setTop10(1.5, true, false), kvFilterColumnSetTop10,
                   &m.filterColumn, 1.5, -2, 0),
      KV_VOID_CASE(filterColumn, setCustomFilter(Operator(3), m.t[0], Operator(4), m.t[1], true),
                   kvFilterColumnSetCustomFilterEx, &m.filterColumn, Operator(3), m.t[0],
                   Operator(4), m.t[1], -2),
      KV_VOID_CASE(filterColumn, clear(), kvFilterColumnClear, &m.filterColumn),
  };
}

// Carries no state: the fixture exists only so that the tests below can be instantiated for a
// character type, which they see as TypeParam. The doubles are made inside the test, one set for
// each row and not one for each test.
template <class C>
class CFunctionsTest : public ::testing::Test {};
using CharTypes = ::testing::Types<char, wchar_t>;
// Has to come before the first TYPED_TEST of the suite. Each test below then runs twice, with char
// reaching the A functions and wchar_t the W functions through pick.
TYPED_TEST_SUITE(CFunctionsTest, CharTypes);

// The "exactly one" rests on three checks together. No call at all is reported when the doubles
// are destroyed, a second call exceeds the single one that the expectation allows, and a call of
// another operation, or with other arguments, is refused by the strict doubles.
TYPED_TEST(CFunctionsTest, EachFunctionMakesExactlyItsOneCall) {
  // The vector returned by cases lives until the loop ends, so the reference to a row stays valid
  // for the whole pass.
  for (const Case<TypeParam>& c : cases<TypeParam>()) {
    // The macros expand to the same checks for each row, so without the function's name a failure
    // could not be traced to its row. It has to stand above the doubles: they are destroyed first,
    // and a call found missing at that moment still carries the name.
    SCOPED_TRACE(c.function);
    // New doubles for each row keep expectations from leaking. Several C functions share one
    // operation, for example kvBookLoad and kvBookLoadUsingTempFile both end in load; with shared
    // doubles an expectation already used up by one row would still be there for the next.
    Mocks<TypeParam> m;
    // Sets the expectation and calls the C function. The check for a missing call comes only after
    // this, when m goes out of scope at the closing brace.
    c.run(m);
  }
}

// Together with the check of the shared library's symbols (exactly 271 functions per character
// type and the 8 factories), this shows that the table reaches every function.
TYPED_TEST(CFunctionsTest, TableCoversEveryFunctionOnce) {
  // Collects the names of C functions and not of operations, because the two do not match one to
  // one: setProtect, for instance, is reached by both kvSheetSetProtect and kvSheetSetProtectEx.
  // No row is run in this test, so it needs no doubles.
  std::set<std::string> names;
  // The second member of insert's result is false when the name is already in the set, so a
  // repeated row is reported by name and the loop goes on.
  for (const Case<TypeParam>& c : cases<TypeParam>())
    EXPECT_TRUE(names.insert(c.function).second) << c.function << " twice";
  // Counts distinct names, so a repeated row cannot stand in for a forgotten one: 271 rows with
  // one name twice give 270, and both checks fail. The names carry no suffix, so the number is the
  // same for both character types. A new C function needs its row above and this number raised by
  // one.
  EXPECT_EQ(271u, names.size());
}

}  // namespace
}  // namespace korvo_test
