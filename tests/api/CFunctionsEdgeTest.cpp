// The conversions of the C functions where the int given decides more than the value passed:
// the three places where only a positive int is true, the int out-values that the C function
// fills from storage of its own, and the narrow buffers of the wide functions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "MockInterfaces.h"
#include "korvo.h"

namespace korvo_test {
namespace {

using ::testing::_;
using ::testing::DoAll;
using ::testing::IsNull;
using ::testing::NotNull;
using ::testing::Return;
using ::testing::SetArgPointee;
using ::testing::StrictMock;

// The byte buffers, the locale name and the message stay narrow in the wide interface.
static_assert(std::is_same_v<decltype(&kvBookErrorMessageW), const char* (*)(IBookT<wchar_t>*)>);
static_assert(std::is_same_v<decltype(&kvBookSetLocaleW), int (*)(IBookT<wchar_t>*, const char*)>);
// The comparison is exact: the return type, const and unsigned all count, and so does noexcept,
// which is part of the function type since C++17. A changed declaration therefore stops the build
// here.
static_assert(
    std::is_same_v<decltype(&kvBookLoadRawW), int (*)(IBookT<wchar_t>*, const char*, unsigned)>);
static_assert(
    std::is_same_v<decltype(&kvBookSaveRawW), int (*)(IBookT<wchar_t>*, const char**, unsigned*)>);
static_assert(std::is_same_v<decltype(&kvBookGetPictureW),
                             PictureType (*)(IBookT<wchar_t>*, int, const char**, unsigned*)>);
static_assert(std::is_same_v<decltype(&kvBookAddPicture2W),
                             int (*)(IBookT<wchar_t>*, const char*, unsigned)>);
// Enumerations travel as int-sized values.
static_assert(sizeof(Color) == sizeof(int) && sizeof(EnhancedProtection) == sizeof(int));

// The two rules part only on negative ints: -1 is false by the first and true by the second, while
// 0, 1 and 2 come out the same under both.
struct FlagCase {
  int given;
  bool positiveRule;  // what "true only when greater than 0" makes of it
  bool nonZeroRule;   // what "true when not 0" makes of it
};
// -1 and -7 tell the two rules apart, and 2 catches a conversion that compares with 1 instead of
// testing the sign.
const FlagCase kFlags[] = {
    {-1, false, true}, {0, false, false}, {1, true, true}, {2, true, true}, {-7, false, true}};

TEST(CFunctionsEdgeTest, SaveUsingTempFileTakesOnlyPositiveAsTrue) {
  for (const FlagCase& f : kFlags) {
    SCOPED_TRACE(f.given);
    // Each flag gets a fresh double, which is destroyed, and so verified, at the end of its pass
    // and before the trace declared above it. A missing call is thus reported together with the
    // int that was given.
    StrictMock<MockBook<char>> book;
    // Any path matches because only the flag is under test: -7 has to arrive as false and 2 as
    // true.
    EXPECT_CALL(book, save(_, f.positiveRule)).WillOnce(Return(true));
    EXPECT_EQ(1, kvBookSaveUsingTempFileA(&book, "out.xlsx", f.given));
  }
}

TEST(CFunctionsEdgeTest, RowColToAddrTakesOnlyPositiveAsRelative) {
  // (0, 0, -1, 1): the row gets "$", the column does not.
  StrictMock<MockSheet<char>> sheet;
  // -1 has to arrive as false and 1 as true. The text is the double's own answer, so comparing it
  // shows only that the result is handed back.
  EXPECT_CALL(sheet, rowColToAddr(0, 0, false, true)).WillOnce(Return("$A1"));
  EXPECT_STREQ("$A1", kvSheetRowColToAddrA(&sheet, 0, 0, -1, 1));
  for (const FlagCase& f : kFlags) {
    SCOPED_TRACE(f.given);
    StrictMock<MockSheet<wchar_t>> wide;
    // The coordinates keep the two expectations apart. For a given 0 both calls carry (false,
    // false), and only 3, 4 against 5, 6 shows that each was made once. The flag under test moves
    // from the row to the column while the other stays 0.
    EXPECT_CALL(wide, rowColToAddr(3, 4, f.positiveRule, false)).WillOnce(Return(L""));
    EXPECT_CALL(wide, rowColToAddr(5, 6, false, f.positiveRule)).WillOnce(Return(L""));
    kvSheetRowColToAddrW(&wide, 3, 4, f.given, 0);
    kvSheetRowColToAddrW(&wide, 5, 6, 0, f.given);
  }
}

TEST(CFunctionsEdgeTest, OtherIntFlagsAreTrueWhenNotZero) {
  for (const FlagCase& f : kFlags) {
    SCOPED_TRACE(f.given);
    // One double serves both functions, since both follow the same rule: here -1 and -7 arrive as
    // true.
    StrictMock<MockSheet<char>> sheet;
    // 5 writes true: a plain boolean, never an error cell.
    EXPECT_CALL(sheet, writeBool(1, 2, f.nonZeroRule, IsNull(), ERRORTYPE_NOERROR))
        .WillOnce(Return(true));
    EXPECT_EQ(1, kvSheetWriteBoolA(&sheet, 1, 2, f.given, nullptr));
    // An expectation without Times or an action means exactly one call. The short function takes
    // only the flag, so the null and the default protection have to come from the function itself.
    EXPECT_CALL(sheet, setProtect(f.nonZeroRule, IsNull(), ENHANCEDPROTECTION_DEFAULT));
    kvSheetSetProtectA(&sheet, f.given);
  }
  // kFlags holds no 5, so this value needs a double and an expectation of its own.
  StrictMock<MockSheet<char>> sheet;
  EXPECT_CALL(sheet, writeBool(0, 0, true, IsNull(), ERRORTYPE_NOERROR)).WillOnce(Return(true));
  EXPECT_EQ(1, kvSheetWriteBoolA(&sheet, 0, 0, 5, nullptr));
}

TEST(CFunctionsEdgeTest, FalseResultsBecomeZero) {
  StrictMock<MockBook<wchar_t>> book;
  // The double answers, so no file is looked for. The function has no argument for the second
  // parameter of load and must fill it with null.
  EXPECT_CALL(book, load(_, IsNull())).WillOnce(Return(false));
  EXPECT_EQ(0, kvBookLoadW(&book, L"missing.xls"));
  StrictMock<MockFormat<char>> format;
  // 200 must reach the operation unchanged; the refusal is the operation's answer, not a range
  // check in the C function.
  EXPECT_CALL(format, setRotation(200)).WillOnce(Return(false));
  EXPECT_EQ(0, kvFormatSetRotationA(&format, 200));
}

TEST(CFunctionsEdgeTest, Top10SkipsNullOutPointers) {
  // (col, &v, NULL, &percent): v and percent are filled, the null pointer is skipped.
  StrictMock<MockFilterColumn<char>> column;
  double v = 0;
  // v is matched by its own address, but the two flags only as not null: the C function passes
  // bool storage of its own, even for the flag whose int pointer is null. SetArgPointee<1> writes
  // through that pointer, so handing the caller's null on would crash here.
  EXPECT_CALL(column, getTop10(&v, NotNull(), NotNull()))
      .WillOnce(DoAll(SetArgPointee<0>(25.0), SetArgPointee<1>(true), SetArgPointee<2>(true),
                      Return(true)));
  // Starts at 0, so the 1 expected below must have been written by the call.
  int percent = 0;
  EXPECT_EQ(1, kvFilterColumnGetTop10A(&column, &v, nullptr, &percent));
  EXPECT_EQ(25.0, v);
  EXPECT_EQ(1, percent);
}

TEST(CFunctionsEdgeTest, IntOutValuesStartAtZeroAndFalse) {
  // A failing operation that sets nothing leaves 0 (OPERATOR_EQUAL, false) in the caller's ints.
  StrictMock<MockFilterColumn<wchar_t>> column;
  // The two text pointers are handed on as the nulls they are, while the two operators and the
  // flag get storage from the C function.
  EXPECT_CALL(column, getCustomFilter(NotNull(), IsNull(), NotNull(), IsNull(), NotNull()))
      .WillOnce(Return(false));
  // 9 is neither a result expected below nor a bool value, so an int that was never written shows
  // up.
  int op1 = 9, op2 = 9, andOp = 9;
  EXPECT_EQ(0, kvFilterColumnGetCustomFilterW(&column, &op1, nullptr, &op2, nullptr, &andOp));
  // The double writes nothing, so these zeros can only be the starting values of the C function's
  // own storage, copied out although the operation failed.
  EXPECT_EQ(0, op1);
  EXPECT_EQ(0, op2);
  EXPECT_EQ(0, andOp);

  StrictMock<MockAutoFilter<char>> filter;
  // The column pointer goes through as null; only the descending flag is converted and so needs
  // storage in between.
  EXPECT_CALL(filter, getSort(IsNull(), NotNull())).WillOnce(Return(false));
  int descending = 9;
  EXPECT_EQ(0, kvAutoFilterGetSortA(&filter, nullptr, &descending));
  EXPECT_EQ(0, descending);

  // Null relative pointers still give the operation storage to write to.
  StrictMock<MockSheet<char>> sheet;
  // The row and the column are ints on both sides, so the operation must receive these very
  // addresses. Only the two relative flags go through a conversion.
  int row = 0, col = 0;
  EXPECT_CALL(sheet, addrToRowCol(_, &row, &col, NotNull(), NotNull()))
      .WillOnce(DoAll(SetArgPointee<3>(true), SetArgPointee<4>(true)));
  // Nothing is compared afterwards: the matchers above and a return without a crash are the whole
  // check.
  kvSheetAddrToRowColA(&sheet, "B2", &row, &col, nullptr, nullptr);
}

TEST(CFunctionsEdgeTest, NamedRangeHiddenIsHandedThrough) {
  // The caller's storage receives a one-byte boolean.
  StrictMock<MockSheet<char>> sheet;
  // This out-value is a bool, not an int, so no storage stands in between: the matcher asks for
  // the address of this variable itself.
  bool hidden = false;
  EXPECT_CALL(sheet, namedRange(0, _, _, _, _, _, &hidden))
      .WillOnce(DoAll(SetArgPointee<6>(true), Return("Data")));
  EXPECT_STREQ("Data",
               kvSheetNamedRangeA(&sheet, 0, nullptr, nullptr, nullptr, nullptr, nullptr, &hidden));
  EXPECT_TRUE(hidden);
}

TEST(CFunctionsEdgeTest, CustomFilterAddsOneComparison) {
  StrictMock<MockFilterColumn<char>> column;
  // The short function supplies the last three arguments itself. Times(2) is exact, so an
  // identical second call must reach the operation again and not be dropped as a duplicate.
  EXPECT_CALL(column, setCustomFilter(OPERATOR_GREATERTHAN, _, OPERATOR_EQUAL, IsNull(), false))
      .Times(2);
  kvFilterColumnSetCustomFilterA(&column, OPERATOR_GREATERTHAN, "10");
  kvFilterColumnSetCustomFilterA(&column, OPERATOR_GREATERTHAN, "10");
}

// A NULL handle of any family is answered without a call: the failure value of the function
// (the operation's own where it is not the type's), no crash, and "book is null" as message.
TEST(CFunctionsEdgeTest, NullHandlesGiveTheFailureValue) {
  struct Case {
    const char* what;
    // std::function lets lambdas with and without captures share one table. The rows for functions
    // without a result return true after the call, so they check only that the call comes back.
    std::function<bool()> failed;  // true when the function gave its failure value
  };
  const char* bytes = nullptr;
  // The kvBookSaveRawA row expects this 7 to survive. It comes before the kvBookGetPictureA row,
  // which is given the same storage, and the rows run in table order.
  unsigned size = 7;
  // None of the failure values is 9, so an int still at 9 was left alone and one at 0 was written.
  int row = 9, col = 9, rowRel = 9, colRel = 9, desc = 9, op1 = 9, op2 = 9, andOp = 9;
  const std::vector<Case> cases = {
      {"kvBookErrorMessageA", [] { return std::string(kvBookErrorMessageA(nullptr)) == "book is null"; }},
      {"kvBookErrorMessageW", [] { return std::string(kvBookErrorMessageW(nullptr)) == "book is null"; }},
      {"kvBookLoadA", [] { return kvBookLoadA(nullptr, "x.xls") == 0; }},
      {"kvBookLoadPartiallyW", [] { return kvBookLoadPartiallyW(nullptr, L"x.xls", 0, 0, 1) == 0; }},
      {"kvBookSaveA", [] { return kvBookSaveA(nullptr, "x.xls") == 0; }},
      {"kvBookSaveRawA", [&] { return kvBookSaveRawA(nullptr, &bytes, &size) == 0 && size == 7; }},
      {"kvBookAddSheetA", [] { return kvBookAddSheetA(nullptr, "S", nullptr) == nullptr; }},
      {"kvBookSheetTypeA", [] { return kvBookSheetTypeA(nullptr, 0) == SHEETTYPE_OTHER; }},
      {"kvBookSheetCountA", [] { return kvBookSheetCountA(nullptr) == 0; }},
      {"kvBookPictureSizeA", [] { return kvBookPictureSizeA(nullptr) == -1; }},
      {"kvBookAddPicture2A", [] { return kvBookAddPicture2A(nullptr, "x", 1) == -1; }},
      {"kvBookGetPictureA",
       [&] { return kvBookGetPictureA(nullptr, 0, &bytes, &size) == PICTURETYPE_ERROR; }},
      {"kvBookColorPackA", [] { return kvBookColorPackA(nullptr, 1, 2, 3) == COLOR_AUTO; }},
      {"kvBookDatePackA", [] { return kvBookDatePackA(nullptr, 2024, 1, 1, 0, 0, 0, 0) == 0.0; }},
      {"kvBookSetActiveSheetA", [] { kvBookSetActiveSheetA(nullptr, 0); return true; }},
      {"kvBookReleaseA", [] { kvBookReleaseA(nullptr); return true; }},
      {"kvSheetWriteNumA", [] { return kvSheetWriteNumA(nullptr, 0, 0, 1.0, nullptr) == 0; }},
      {"kvSheetReadStrW", [] { return kvSheetReadStrW(nullptr, 0, 0, nullptr) == nullptr; }},
      {"kvSheetCellTypeA", [] { return kvSheetCellTypeA(nullptr, 0, 0) == CELLTYPE_EMPTY; }},
      {"kvSheetReadErrorA", [] { return kvSheetReadErrorA(nullptr, 0, 0) == ERRORTYPE_NOERROR; }},
      {"kvSheetColWidthA", [] { return kvSheetColWidthA(nullptr, 0) == -1.0; }},
      {"kvSheetRowHeightA", [] { return kvSheetRowHeightA(nullptr, 0) == -1.0; }},
      {"kvSheetLastRowA", [] { return kvSheetLastRowA(nullptr) == -1; }},
      {"kvSheetGetHorPageBreakA", [] { return kvSheetGetHorPageBreakA(nullptr, 0) == -1; }},
      {"kvSheetGetPictureA",
       [] { return kvSheetGetPictureA(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr) == -1; }},
      {"kvSheetPaperA", [] { return kvSheetPaperA(nullptr) == PAPER_DEFAULT; }},
      {"kvSheetHiddenA", [] { return kvSheetHiddenA(nullptr) == SHEETSTATE_VISIBLE; }},
      {"kvSheetAutoFilterA", [] { return kvSheetAutoFilterA(nullptr) == nullptr; }},
      {"kvSheetSplitA", [] { kvSheetSplitA(nullptr, 1, 1); return true; }},
      {"kvSheetAddrToRowColA",
       [&] {
         // The row and the column stay untouched because only the operation would fill them. The
         // relative flags still become 0, as they are copied from the C function's own storage.
         kvSheetAddrToRowColA(nullptr, "B2", &row, &col, &rowRel, &colRel);
         return row == 9 && col == 9 && rowRel == 0 && colRel == 0;
       }},
      {"kvFormatFontA", [] { return kvFormatFontA(nullptr) == nullptr; }},
      {"kvFormatSetRotationA", [] { return kvFormatSetRotationA(nullptr, 45) == 0; }},
      {"kvFormatPatternForegroundColorA",
       [] { return kvFormatPatternForegroundColorA(nullptr) == COLOR_AUTO; }},
      {"kvFormatSetBorderA", [] { kvFormatSetBorderA(nullptr, BORDERSTYLE_THIN); return true; }},
      {"kvFontNameW", [] { return kvFontNameW(nullptr) == nullptr; }},
      {"kvFontSetNameA", [] { return kvFontSetNameA(nullptr, "Arial") == 0; }},
      {"kvAutoFilterColumnSizeA", [] { return kvAutoFilterColumnSizeA(nullptr) == -1; }},
      {"kvAutoFilterGetSortA",
       [&] { return kvAutoFilterGetSortA(nullptr, nullptr, &desc) == 0 && desc == 0; }},
      {"kvFilterColumnIndexA", [] { return kvFilterColumnIndexA(nullptr) == -1; }},
      {"kvFilterColumnFilterTypeA",
       [] { return kvFilterColumnFilterTypeA(nullptr) == FILTERTYPE_NOTSET; }},
      {"kvFilterColumnGetCustomFilterA",
       [&] {
         // The operators and the flag are zeroed as in the failing call of
         // IntOutValuesStartAtZeroAndFalse, although here no operation runs at all.
         return kvFilterColumnGetCustomFilterA(nullptr, &op1, nullptr, &op2, nullptr, &andOp) == 0 &&
                op1 == 0 && op2 == 0 && andOp == 0;
       }},
  };
  // EXPECT goes on after a failure, so one run lists each wrong function by name; a crash would
  // end the run at its row.
  for (const Case& c : cases) EXPECT_TRUE(c.failed()) << c.what;

  // The -1 answers are those the operations give on failure.
  IBookT<char>* book = kvCreateBookA();
  // This part needs a real book, because a double would only repeat the failure value it was told
  // to give.
  ASSERT_NE(book, nullptr);
  ISheetT<char>* sheet = kvBookAddSheetA(book, "S", nullptr);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(kvSheetGetHorPageBreakA(sheet, 3), kvSheetGetHorPageBreakA(nullptr, 3));
  // 4 is the length of "junk", which is no picture, so the real operation fails as well.
  EXPECT_EQ(kvBookAddPicture2A(book, "junk", 4), kvBookAddPicture2A(nullptr, "junk", 4));
  // The book holds one sheet, so index 5 is out of range. With a null handle the index plays no
  // part.
  EXPECT_EQ(kvBookSheetTypeA(book, 5), kvBookSheetTypeA(nullptr, 0));
  kvBookReleaseA(book);
}

// The A/W factories hand out a book or null; the CA/CW ones a book or the exception.
template <class C>
void checkFactories(IBookT<C>* (*plain)(), IBookT<C>* (*throwing)()) {
  // The plain factory decides which branch applies, so the test holds whether or not a book can be
  // made; what it demands is that both factories of a pair agree.
  IBookT<C>* book = plain();
  if (book) {
    book->release();
    // Stays null if the factory throws. EXPECT_NO_THROW only records the failure, and the ASSERT
    // below then returns before release is called on null. That return leaves just this helper,
    // and the caller goes on with the next pair.
    IBookT<C>* other = nullptr;
    EXPECT_NO_THROW(other = throwing());
    ASSERT_NE(nullptr, other);
    other->release();
  } else {
    EXPECT_THROW(throwing(), std::exception);
  }
}

TEST(CFunctionsEdgeTest, FactoriesGiveABookNullOrTheException) {
  checkFactories<char>(&kvCreateBookA, &kvCreateBookCA);
  checkFactories<wchar_t>(&kvCreateBookW, &kvCreateBookCW);
  checkFactories<char>(&kvCreateXMLBookA, &kvCreateXMLBookCA);
  checkFactories<wchar_t>(&kvCreateXMLBookW, &kvCreateXMLBookCW);
}

}  // namespace
}  // namespace korvo_test
