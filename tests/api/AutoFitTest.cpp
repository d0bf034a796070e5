// Column auto-fit: the width tables, number rendering through built-in and custom formats, text
// measuring, and fitting a column of a fake sheet; and the column-width unit conversions.
#include <clocale>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "InterfaceStubs.h"
#include "TestUtil.h"
#include "core/AutoFit.h"
#include "core/ExcelUnitsConverter.h"
#include "core/TextConv.h"

using namespace korvo;
using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;

namespace {

// Left undefined on purpose of use: only the char and wchar_t specialisations below exist, so a
// fake built for another character type fails at link time. Test texts are written once as wide
// literals and converted here, the narrow form being UTF-8.
template <class C>
std::basic_string<C> text(const std::wstring& wide);
template <>
std::string text<char>(const std::wstring& wide) { return toUtf8(wide); }
template <>
std::wstring text<wchar_t>(const std::wstring& wide) { return wide; }

// The measuring function is static and takes wide text whatever the template argument, so
// AutoFit<char> serves for both. A refused measurement is recorded as a non-fatal failure and the
// test goes on, with 0 returned if nothing was written to width.
unsigned px(const std::wstring& t, const wchar_t* font, int size, bool bold = false) {
  unsigned width = 0;
  EXPECT_TRUE(AutoFit<char>::getTextExtentPoint(t, font, size, bold, &width)) << font << size;
  return width;
}

// Holds its own converted copy of the name, so the pointer from name() stays valid as long as the
// font object lives.
template <class C>
class FakeFont : public stub::Font<C> {
public:
  FakeFont(const std::wstring& name, int size, bool bold = false)
      : name_(text<C>(name)), size_(size), bold_(bold) {}
  const C* name() const override { return name_.c_str(); }
  int size() const override { return size_; }
  bool bold() const override { return bold_; }

private:
  std::basic_string<C> name_;
  int size_;
  bool bold_;
};

// Keeps only a pointer to the font: the font must outlive the format. The tests meet this by using
// fonts that are fixture members or locals declared earlier.
template <class C>
class FakeFormat : public stub::Format<C> {
public:
  FakeFormat(int numFormat, IFontT<C>* font) : numFormat_(numFormat), font_(font) {}
  int numFormat() const override { return numFormat_; }
  IFontT<C>* font() const override { return font_; }

private:
  int numFormat_;
  IFontT<C>* font_;
};

// A sheet holding a few cells of one column; rows outside firstRow..lastRow may hold cells too,
// to show that auto-fit keeps to the used range it is told.
template <class C>
class FakeSheet : public stub::Sheet<C> {
public:
  struct Cell {
    CellType type;
    double number;
    std::basic_string<C> str;
    IFormatT<C>* format;
    // Makes readStr return null while cellType still reports the cell's type, which an empty str
    // could not express.
    bool nullText;
  };
  // The used range is half-open: last is one past the highest row. Tests may overwrite both after
  // filling cells, so that stored rows fall outside the reported range.
  int first = 0, last = 0;
  std::map<int, Cell> cells;

  void num(int row, double v, IFormatT<C>* f) { put(row, {CELLTYPE_NUMBER, v, {}, f, false}); }
  void str(int row, const std::wstring& s, IFormatT<C>* f) { put(row, {CELLTYPE_STRING, 0, text<C>(s), f, false}); }
  void put(int row, const Cell& cell) {
    cells[row] = cell;
    // The size test is needed because first starts at 0, and a first cell in row 3 would never
    // lower it. Putting rows 3, 4 and 9 gives first 3 and last 10.
    if (cells.size() == 1 || row < first) first = row;
    if (row + 1 > last) last = row + 1;
  }

  int firstRow() const override { return first; }
  int lastRow() const override { return last; }
  CellType cellType(int row, int col) const override {
    auto it = cells.find(row);
    // Cells live in column 0 alone; other columns, and rows without an entry, read as empty. The
    // two read methods below ignore the column they are given.
    return col == 0 && it != cells.end() ? it->second.type : CELLTYPE_EMPTY;
  }
  const C* readStr(int row, int, IFormatT<C>** format) override {
    // at() throws for a row without a cell, so reading a row that cellType reported as empty makes
    // the test fail instead of yielding a default. The text pointer refers into the map and stays
    // valid until that row is put again.
    const Cell& c = cells.at(row);
    if (format) *format = c.format;
    return c.nullText ? nullptr : c.str.c_str();
  }
  double readNum(int row, int, IFormatT<C>** format) const override {
    const Cell& c = cells.at(row);
    if (format) *format = c.format;
    return c.number;
  }
};

template <class C>
class MockBook : public stub::Book<C> {
public:
  // Without an expectation a mocked pointer function returns null, which is how the book states
  // that it does not know a format id.
  MOCK_METHOD(const C*, customNumFormat, (int fmt), (override));
  MOCK_METHOD(const C*, defaultFont, (int* fontSize), (override));
};

}  // namespace

TEST(FontWidthsTest, TellingValues) {
  // The digits must share one width, because column widths are expressed in multiples of the digit
  // width.
  for (wchar_t digit = L'0'; digit <= L'9'; ++digit) {
    std::wstring d(1, digit);
    EXPECT_EQ(px(d, L"Calibri", 11), 7u);
    EXPECT_EQ(px(d, L"Calibri", 11, true), 7u);
    EXPECT_EQ(px(d, L"Calibri", 10), 7u);
    EXPECT_EQ(px(d, L"Calibri", 72), 49u);
    EXPECT_EQ(px(d, L"Arial", 10), 7u);
    EXPECT_EQ(px(d, L"Arial", 11), 8u);
    EXPECT_EQ(px(d, L"Arial", 72), 53u);
  }
  EXPECT_EQ(px(L" ", L"Calibri", 11), 3u);
  EXPECT_EQ(px(L"i", L"Calibri", 11), 4u);
  EXPECT_EQ(px(L"M", L"Calibri", 11), 12u);
  EXPECT_EQ(px(L"W", L"Calibri", 11), 13u);
  EXPECT_EQ(px(L"W", L"Calibri", 11, true), 14u);
  EXPECT_EQ(px(L" ", L"Arial", 10), 4u);
  EXPECT_EQ(px(L"W", L"Arial", 10), 13u);
  // 7 for each digit and 4 for the point: 7 + 4 + 7 = 18.
  EXPECT_EQ(px(L"0.5", L"Calibri", 11), 18u);  // sums the characters
  EXPECT_GT(px(L"\u03A9", L"Arial", 11), 0u);   // Greek is in the tables
  EXPECT_GT(px(L"\u0416", L"Calibri", 11), 0u);  // and Cyrillic

  // A sentinel that no call below may overwrite: a refused measurement has to leave the output
  // untouched, which the last check of this test confirms.
  unsigned width = 99;
  // Face names match by exact case, and sizes just outside 1 to 72 are refused, as is a face
  // without tables.
  for (auto c : {std::make_pair(L"calibri", 11), {L"Calibri", 0}, {L"Calibri", 73}, {L"Times New Roman", 11}})
    EXPECT_FALSE(AutoFit<char>::getTextExtentPoint(L"0", c.first, c.second, false, &width)) << c.first << c.second;
  // One character outside the tables refuses the whole text, even though the 0 before it has a
  // width.
  EXPECT_FALSE(AutoFit<char>::getTextExtentPoint(L"0\u0600", L"Calibri", 11, false, &width));
  // Where wchar_t is signed this is a negative code, which must be refused rather than used as an
  // index in front of a table.
  EXPECT_FALSE(AutoFit<char>::getTextExtentPoint(std::wstring(1, wchar_t(-5)), L"Calibri", 11, false, &width));
  EXPECT_EQ(width, 99u);
}

// The committed tables are what the generator makes from the installed free faces.
TEST(FontWidthsTest, GeneratedFileIsCurrent) {
  const char* faces[] = {"/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf",
                         "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"};
  for (const char* face : faces)
    if (!std::filesystem::exists(face)) GTEST_SKIP() << face << " is not installed";
  if (!korvo_test::pythonHas("fontTools")) GTEST_SKIP() << "fontTools is not available";
  auto generator = korvo_test::sourcePath("../source/core/generated/make_font_widths.py");
  // The error stream is discarded so that the captured output holds nothing but the generated
  // source.
  auto result = korvo_test::runCommand(std::string(KORVO_PYTHON) + " " +
                                       korvo_test::shellQuote(generator.string()) + " 2>/dev/null");
  // Has to come before the header comparison: a failed run's incomplete output would differ there
  // and turn the failure into a skip.
  ASSERT_EQ(result.status, 0);
  const std::string committed =
      korvo_test::readFile(korvo_test::sourcePath("../source/core/generated/FontWidths.cpp"));
  // The header comment names the font versions; other versions may rightly give other tables.
  auto header = [](const std::string& text) { return text.substr(0, text.find("#include")); };
  if (header(result.output) != header(committed))
    GTEST_SKIP() << "the installed fonts are not those the tables were made from";
  // Compared with == inside EXPECT_TRUE so that a mismatch does not print both complete files.
  EXPECT_TRUE(result.output == committed) << "FontWidths.cpp was changed by hand; run " << generator;
}

TEST(NumberTextTest, BuiltinFormats) {
  struct Case { int id; double v; const wchar_t* text; };
  for (Case c : {Case{0, 1234.5, L"1234.5"}, {0, 1.0 / 3, L"0.3333333333"}, {0, 1e20, L"1e+20"},
                 {1, 1234.9, L"1234"}, {1, -7.9, L"-7"}, {2, 3.14159, L"3.14"},
                 {3, 12, L"12"}, {3, 1234567, L"1234567  "}, {4, 1234.5, L"1234.50 "}, {4, 1.5, L"1.50"},
                 {5, 1234, L"1234        "}, {7, 1234.5, L"1234.50        "}, {9, 0.5, L"000%"},
                 {10, 0.1234, L"12.34%"}, {11, 12345.678, L"1.23E+04"}, {12, 2.5, L"2 0/0"}, {13, 2.5, L"2 00/00"},
                 {14, 45000, L"00.00.0000"}, {15, 1, L"00.mmm.00"}, {16, 1, L"00.mmm"}, {17, 1, L"mmm.00"},
                 {18, 0.5, L"00:00 AM"}, {19, 0.5, L"00:00:00 AM"}, {20, 0.5, L"00:00"}, {45, 0.5, L"00:00"},
                 {21, 0.5, L"00:00:00"}, {22, 45000.5, L"00.00.0000 00:00"}, {37, 1234, L"1234    "},
                 {39, 1234.5, L"1234.50    "}, {41, 1234, L"1234          "}, {43, 1234.5, L"1234.50          "},
                 {46, 1, L"0000000:00:00"}, {47, 1, L"00:00,0"}, {48, 1, L"00,0E+0"},
                 {49, 12345678901234, L"123456789012"}, {49, 123456789012, L"123456789012"},
                 {23, 1, L""}, {36, 1, L""}, {50, 1, L""}, {-1, 1, L""}})
    EXPECT_EQ(renderBuiltinNumber(c.v, c.id), c.text) << "format " << c.id << " value " << c.v;
}

// Values beyond a 64-bit integer are clamped where the integer part is shown.
TEST(NumberTextTest, IntegerPartClamped) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case { double v; const wchar_t* text; };
  // 9223372036854775808.0 is 2^63, one above the largest 64-bit integer, so it clamps, while -2^63
  // fits exactly. 9007199254740993 is 2^53 + 1, which a double cannot hold: the literal itself
  // already becomes ...992 before rendering starts.
  for (Case c : {Case{std::nan(""), L"0"}, {inf, L"9223372036854775807"}, {-inf, L"-9223372036854775808"},
                 {1e19, L"9223372036854775807"}, {9223372036854775808.0, L"9223372036854775807"},
                 {-9223372036854775808.0, L"-9223372036854775808"}, {-1e300, L"-9223372036854775808"},
                 {9007199254740993.0, L"9007199254740992"}}) {
    EXPECT_EQ(renderBuiltinNumber(c.v, 1), c.text) << c.v;
    EXPECT_EQ(renderCustomNumber(c.v, L"0"), c.text) << c.v;
  }
  // The clamped value has 19 digits and therefore six thousands separators, hence six blanks.
  EXPECT_EQ(renderBuiltinNumber(inf, 3), L"9223372036854775807      ");
  // Format 2 prints the double itself and does not clamp: 301 digits, the point and two decimals
  // make 304 characters.
  EXPECT_EQ(renderBuiltinNumber(1e300, 2).size(), 304u);  // "%.2f" of a huge value fits the text
}

// Rendering writes '.' as the decimal mark whatever the process locale.
TEST(NumberTextTest, IgnoresCommaLocale) {
  // Copied into a string because later setlocale calls may overwrite the text behind the returned
  // pointer.
  std::string old = std::setlocale(LC_ALL, nullptr);
  bool active = std::setlocale(LC_ALL, "de_DE.UTF-8") && std::localeconv()->decimal_point[0] == ',';
  std::wstring fixed = renderBuiltinNumber(1234.5, 4), general = renderBuiltinNumber(0.25, 0),
               percent = renderBuiltinNumber(0.1234, 10), scientific = renderBuiltinNumber(12345.678, 11);
  // Restored before the skip and the checks, since either could leave the test early and the
  // locale is shared by the whole process. The four texts are rendered beforehand for that reason.
  std::setlocale(LC_ALL, old.c_str());
  if (!active) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  EXPECT_EQ(fixed, L"1234.50 ");
  EXPECT_EQ(general, L"0.25");
  EXPECT_EQ(percent, L"12.34%");
  EXPECT_EQ(scientific, L"1.23E+04");
}

TEST(NumberTextTest, CustomFormats) {
  struct Case { const wchar_t* format; double v; const wchar_t* text; };
  // The integer part takes the place of the first digit placeholder and the rest of the section
  // stays as written: 5 in "000" gives "500", and 3.14159 in "0.0" gives "3.0". Percent formats do
  // not scale the value, so 0.5 in "0.00%" stays "0.00%". Date letters have become zeros by then,
  // which is why the value 1 turns "dd/mm" into "10/00".
  for (Case c : {Case{L"#,##0", 1234567, L"1234567  "}, {L"0.0", 3.14159, L"3.0"}, {L"000", 5, L"500"},
                 {L"mmmm", 45000, L"September"}, {L"0;-0;\"quarterly\"", 1, L"quarterly"},
                 {L"[$\u20ac-407] #,##0.00", 1234.5, L"\u20ac 1234 .00"}, {L"0.00%", 0.5, L"0.00%"},
                 {L".00", 7.25, L"7.00"}, {L"\\$0", 3, L"$3"}, {L"@", 3, L"@"}, {L"", 3, L""},
                 {L"dd/mm/yyyy hh:mm", 1, L"10/00/yyyy 00:00"},
                 // the longest section is measured, its own '-' included
                 {L"#,##0;[Red]-#,##0", -1234, L"--1234 "}})
    EXPECT_EQ(renderCustomNumber(c.v, c.format), c.text) << toUtf8(c.format);
  // A rendering longer than 999 characters falls back to the integer text, or to nothing when
  // the format has no digit placeholder.
  EXPECT_EQ(renderCustomNumber(42, std::wstring(999, L'x') + L"0"), L"42");
  // 997 fillers and the two digits make 999 characters, the longest text kept; one filler more
  // makes 1000 and falls back.
  EXPECT_EQ(renderCustomNumber(42, std::wstring(997, L'x') + L"0"), std::wstring(997, L'x') + L"42");
  EXPECT_EQ(renderCustomNumber(42, std::wstring(998, L'x') + L"0"), L"42");
  EXPECT_EQ(renderCustomNumber(42, std::wstring(1000, L'x')), L"");
}

TEST(NumberTextTest, SectionsAndNormalizing) {
  using AF = AutoFit<wchar_t>;
  // Quotes still count and are kept at this stage; they are removed later, in normalizing.
  EXPECT_EQ(AF::maxSectionCustomFormat(L"0;-0;\"quarterly\""), L"\"quarterly\"");
  // A semicolon inside quotes does not end a section.
  EXPECT_EQ(AF::maxSectionCustomFormat(L"\"a;b\";c"), L"\"a;b\"");
  // Of equally long sections the first is taken.
  EXPECT_EQ(AF::maxSectionCustomFormat(L"00;11"), L"00");
  EXPECT_EQ(AF::maxSectionCustomFormat(L";;"), L"");

  struct Case { const wchar_t* section; const wchar_t* normal; };
  // Normalizing replaces date and time letters by text of a representative width: one or two
  // letters by "00", "mmmm" and "dddd" by a long month or day name. Runs longer than the known
  // codes stay as they are. Colour, condition and elapsed-time brackets vanish, while a currency
  // bracket leaves its symbol, and "_" and "*" are dropped with the character after them kept.
  for (Case c : {Case{L"dd/mm/yyyy", L"00/00/yyyy"}, {L"mmmm d, yyyy", L"September 00, yyyy"},
                 {L"[$\u20ac-407] #,##0.00", L"\u20ac #,##0.00"}, {L"[h]:mm:ss", L":00:00"},
                 {L"hh:mm AM/PM", L"00:00 AM/PM"}, {L"[Red][>=100]0.00", L"0.00"}, {L"mmm", L"000"},
                 {L"mmmmm", L"D"}, {L"mmmmmm", L"mmmmmm"}, {L"ddd", L"000"}, {L"dddd", L"Wednesday"},
                 {L"ddddd", L"ddddd"}, {L"hhh", L"hhh"}, {L"s", L"00"}, {L"_(0_)", L"(0)"}, {L"0*-", L"0-"},
                 {L"\"days\" 0", L"00ay00 0"}, {L"0 mm[Red]", L"0 "}, {L"[$$-409]0", L"$0"}, {L"h:m", L"00:00"}})
    EXPECT_EQ(AF::normalizeCustomFormat(c.section), c.normal) << toUtf8(c.section);
}

TEST(ExcelUnitsConverterTest, Conversions) {
  using U = ExcelUnitsConverter;
  struct Pad { int mdw, pad; };
  // The pairs sit on both sides of each step: the padding grows by 8 pixels at digit widths 13, 29
  // and 45.
  for (Pad p : {Pad{7, 8}, {12, 8}, {13, 16}, {28, 16}, {29, 24}, {44, 24}, {45, 32}})
    EXPECT_EQ(U::extraSpace(p.mdw), p.pad) << p.mdw;
  EXPECT_EQ(U::defaultColWidthPx(8, 7), 64);
  // From one character upwards a width is n x 7 + 5 pixels: 8.43 x 7 + 5 = 64.01, shown as 64.
  EXPECT_EQ(U::numCharsToPx(8.43, 7), 64);
  EXPECT_EQ(U::numCharsToPx(1, 7), 12);
  // Below one character the scale runs straight from 0 to the 12 pixels of a single one, so a half
  // gives 6.
  EXPECT_EQ(U::numCharsToPx(0.5, 7), 6);
  // The stored width is the pixel width in digit widths, cut down to a multiple of 1/256: 64.01 /
  // 7 x 256 is about 2340.9, and 2340 / 256 = 9.140625.
  EXPECT_DOUBLE_EQ(U::numCharsToXmlWidth(8.43, 7), 9.140625);
  EXPECT_DOUBLE_EQ(U::numCharsToXmlWidth(1, 7), 1.7109375);
  EXPECT_EQ(U::xmlWidthToPx(9.140625, 7), 64);
  EXPECT_EQ(U::xmlWidthToPx(0, 7), 0);
  EXPECT_DOUBLE_EQ(U::pxToNumChars(64, 7), 8.43);
  EXPECT_DOUBLE_EQ(U::pxToNumChars(12, 7), 1.0);
  // 10 of the 12 pixels of one character is 0.8333, rounded to two decimals.
  EXPECT_DOUBLE_EQ(U::pxToNumChars(10, 7), 0.83);
  // Every pixel width survives characters -> pixels, and width value -> pixels.
  for (int p = 0; p < 600; ++p) {
    // Rounding to two decimals shifts a width by at most 0.005 characters, far less than half a
    // pixel at 7 pixels each, so the way back finds the same pixel.
    EXPECT_EQ(U::numCharsToPx(U::pxToNumChars(p, 7), 7), p) << p;
    EXPECT_EQ(U::xmlWidthToPx(U::numCharsToXmlWidth(U::pxToNumChars(p, 7), 7), 7), p) << p;
  }
  // Absurd arguments give bounded results instead of undefined conversions or a division by 0.
  EXPECT_EQ(U::numCharsToPx(1e300, 7), std::numeric_limits<int>::max());
  EXPECT_EQ(U::numCharsToPx(std::nan(""), 7), 0);
  EXPECT_EQ(U::xmlWidthToPx(-1e300, 7), std::numeric_limits<int>::min());
  // A digit width of 0 is treated as 1.
  EXPECT_EQ(U::xmlWidthToPx(1, 0), U::xmlWidthToPx(1, 1));
  EXPECT_TRUE(std::isfinite(U::pxToNumChars(10, 0)));
  EXPECT_EQ(getMaxDigWidth(L"Arial", 20), 7);
}

template <class C>
class AutoFitTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The lambda reads the members when it is called, so a test can change defaultSize and run
    // calcMaxWidth again. The default action must be in place before the call below, which asks
    // the book for its font.
    ON_CALL(book, defaultFont(_)).WillByDefault([this](int* size) {
      if (size) *size = defaultSize;
      return defaultName.c_str();
    });
    fit.calcMaxWidth(false, &book);
  }
  // The row range is half-open, so width(2, 3) measures row 2 alone; -1 for both ends means the
  // used rows. The result is in digit widths, or -1 when nothing was measured.
  double width(int rowFirst = -1, int rowLast = -1) {
    return fit.calcMinWidth(&sheet, 0, rowFirst, rowLast, false, &book);
  }

  int defaultSize = 11;
  std::basic_string<C> defaultName = text<C>(L"Calibri");
  NiceMock<MockBook<C>> book;
  FakeSheet<C> sheet;
  AutoFit<C> fit;
  FakeFont<C> calibri{L"Calibri", 11};
  FakeFont<C> arialBold{L"Arial", 10, true};
  // A face without width tables, which sends measuring to the estimate by font size.
  FakeFont<C> times{L"Times New Roman", 22};
};

using CharTypes = ::testing::Types<char, wchar_t>;
TYPED_TEST_SUITE(AutoFitTest, CharTypes);

TYPED_TEST(AutoFitTest, TakesDefaultFontSize) {
  EXPECT_EQ(this->fit.maxDigitWidth(), 7u);
  EXPECT_EQ(this->fit.defaultFontSize(), 11u);
}

TYPED_TEST(AutoFitTest, NothingMeasured) {
  using C = TypeParam;
  EXPECT_EQ(this->width(), -1.0);  // empty sheet
  FakeFormat<C> general(0, &this->calibri);
  typename FakeSheet<C>::Cell boolean{CELLTYPE_BOOLEAN, 1, {}, &general, false};
  typename FakeSheet<C>::Cell blank{CELLTYPE_BLANK, 0, {}, &general, false};
  typename FakeSheet<C>::Cell error{CELLTYPE_ERROR, 0, {}, &general, false};
  typename FakeSheet<C>::Cell nullText{CELLTYPE_STRING, 0, {}, &general, true};
  this->sheet.put(0, boolean);
  this->sheet.put(1, blank);
  this->sheet.put(2, error);
  this->sheet.put(3, nullText);
  this->sheet.str(4, L"no format", nullptr);
  this->sheet.num(5, 1, nullptr);
  FakeFormat<C> unknownCustom(200, &this->calibri);
  this->sheet.num(6, 1, &unknownCustom);  // the book knows no format 200
  this->sheet.str(7, L"measured", &general);
  // The one measurable row decides the width; the blank added to its text is the margin each
  // measured text gets.
  EXPECT_DOUBLE_EQ(this->width(), px(L"measured ", L"Calibri", 11) / 7.0);
  // Row 7 is excluded, which leaves just the seven rows that are passed over.
  EXPECT_EQ(this->width(0, 7), -1.0);
  EXPECT_EQ(this->width(5, 5), -1.0);
  EXPECT_EQ(this->width(7, 3), -1.0);
}

// Widths worked out by hand from Calibri 11 pt's advance widths (digit 7 px, '.' 4 px, blank
// 3 px): a single digit, a number in format 4, a date and a two-line text.
TYPED_TEST(AutoFitTest, NumbersAndTextsInCalibri) {
  using C = TypeParam;
  FakeFormat<C> general(0, &this->calibri), twoDecimals(4, &this->calibri), date(14, &this->calibri);
  this->sheet.str(0, L"0", &general);
  // 7 pixels for the digit and 3 for the margin blank, divided by the digit width of 7.
  EXPECT_DOUBLE_EQ(this->width(), 10.0 / 7);
  this->sheet.num(1, 1234.5, &twoDecimals);
  EXPECT_DOUBLE_EQ(this->width(), 52.0 / 7);  // "1234.50" + 2 blanks
  this->sheet.num(2, 45000.75, &date);
  EXPECT_DOUBLE_EQ(this->width(2, 3), (8 * 7 + 2 * 4 + 3) / 7.0);  // "00.00.0000 "
  this->sheet.str(3, L"abc\nlonger line", &general);
  // A text with line breaks is as wide as its widest line, not as the sum of its lines.
  EXPECT_DOUBLE_EQ(this->width(3, 4), px(L"longer line ", L"Calibri", 11) / 7.0);
  EXPECT_DOUBLE_EQ(this->width(), 67.0 / 7);  // the widest, the date, wins
}

TYPED_TEST(AutoFitTest, CustomFormatsComeFromTheBook) {
  using C = TypeParam;
  const std::basic_string<C> thousands = text<C>(L"#,##0"), month = text<C>(L"mmmm");
  // Return stores the bare pointer, so the strings must be named variables that outlive the
  // measuring; a temporary would leave it dangling.
  EXPECT_CALL(this->book, customNumFormat(164)).WillRepeatedly(Return(thousands.c_str()));
  EXPECT_CALL(this->book, customNumFormat(165)).WillRepeatedly(Return(month.c_str()));
  FakeFormat<C> f164(164, &this->calibri), f165(165, &this->calibri);
  this->sheet.num(0, 1234567, &f164);
  EXPECT_DOUBLE_EQ(this->width(), (7 * 7 + 3 * 3) / 7.0);  // "1234567" + 2 blanks + margin
  this->sheet.num(1, 45000, &f165);
  EXPECT_DOUBLE_EQ(this->width(1, 2), px(L"September ", L"Calibri", 11) / 7.0);
}

TYPED_TEST(AutoFitTest, FontsAndEstimates) {
  using C = TypeParam;
  FakeFormat<C> arial(0, &this->arialBold), times(0, &this->times);
  this->sheet.str(0, L"WW", &arial);
  // The text is measured in its own font, but the divisor remains the 7 pixels of the book's
  // default font.
  EXPECT_DOUBLE_EQ(this->width(), px(L"WW ", L"Arial", 10, true) / 7.0);
  // Another face: (22 + (22 - 11) x 0.5) / 11 = 2.5 characters per character, margin included.
  this->sheet.str(1, L"abcd", &times);
  // Four characters and the margin at 2.5 each: 5 x 2.5 = 12.5.
  EXPECT_DOUBLE_EQ(this->width(1, 2), 12.5);
  // A character beyond the tables makes Calibri text an estimate too (1 per character at 11 pt).
  EXPECT_DOUBLE_EQ(this->fit.getStringWidth(L"ab\u4e2d", &this->calibri, false), 4.0);
  // Without a font the text is measured in the default one, Calibri 11 here.
  EXPECT_DOUBLE_EQ(this->fit.getStringWidth(L"0", nullptr, false), 10.0 / 7);
  EXPECT_DOUBLE_EQ(this->fit.getStringWidth(L"\n\n", &this->times, false), 3 * 2.5);
}

TYPED_TEST(AutoFitTest, RowRangeIsClampedToUsedRows) {
  using C = TypeParam;
  FakeFormat<C> general(0, &this->calibri);
  this->sheet.str(3, L"0", &general);
  this->sheet.str(4, L"00", &general);
  this->sheet.str(9, L"000000000", &general);
  this->sheet.first = 4;  // row 3 lies outside what the sheet reports as used
  this->sheet.last = 9;   // and so does row 9
  // Row 4 alone counts: two digits and the margin, 7 + 7 + 3 = 17 pixels. Row 9 would have given
  // 66.
  EXPECT_DOUBLE_EQ(this->width(), 17.0 / 7);
  EXPECT_DOUBLE_EQ(this->width(0, 100), 17.0 / 7);
  // Rows 5 to 8 hold no cells and the range is cut before row 9.
  EXPECT_EQ(this->width(5, 100), -1.0);
}

TYPED_TEST(AutoFitTest, ZeroDefaultSizeDoesNotDivideByZero) {
  using C = TypeParam;
  this->defaultSize = 0;
  this->fit.calcMaxWidth(false, &this->book);
  EXPECT_EQ(this->fit.defaultFontSize(), 0u);
  FakeFont<C> other(L"Verdana", 11);
  // The default size counts as 1 here: (11 + (11 - 1) x 0.5) / 1 = 16 per character, times two for
  // the letter and the margin.
  EXPECT_DOUBLE_EQ(this->fit.getStringWidth(L"a", &other, false), (11 + 10 * 0.5) / 1 * 2);
  // Measuring replaced the stored 0 by 1, so the check for 0 above has to run before the first
  // measurement.
  EXPECT_EQ(this->fit.defaultFontSize(), 1u);
  // An AutoFit that never took its digit width measures with 7 pixels instead of dividing by 0.
  AutoFit<C> fresh;
  EXPECT_DOUBLE_EQ(fresh.getStringWidth(L"0", nullptr, false), 10.0 / 7);
}

TEST(AutoFitNarrowTest, InvalidUtf8CellThrows) {
  NiceMock<MockBook<char>> book;
  FakeSheet<char> sheet;
  FakeFont<char> calibri(L"Calibri", 11);
  FakeFormat<char> general(0, &calibri);
  // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is no continuation byte. The narrow type alone
  // is tested because wide cell texts are not UTF-8.
  sheet.put(0, {CELLTYPE_STRING, 0, "\xC3\x28", &general, false});
  AutoFit<char> fit;
  fit.calcMaxWidth(false, &book);
  EXPECT_THROW(fit.calcMinWidth(&sheet, 0, -1, -1, false, &book), std::exception);
}
