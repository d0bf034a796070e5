// How each stored form of a cell reads, and the writes that make those forms.
#include <gtest/gtest.h>

#include "SheetFakes.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Character type and tag come as a pair from P, the book and the sheet from OneSheetTest. The
// using-declarations are needed because that base depends on the template arguments: without them
// cells() and str() would not find the two names unqualified.
template <class P>
class SheetRead : public OneSheetTest<typename P::C, typename P::Tag> {
public:
  using C = typename P::C;
  using Tag = typename P::Tag;
  using OneSheetTest<C, Tag>::book;
  using OneSheetTest<C, Tag>::sheet;

  // One row of cells A1, B1, ... from the given `c` elements (their r attributes are added).
  void cells(std::initializer_list<const char*> list, bool withStrings = true) {
    std::string row = "<sheetData><row r=\"1\">";
    char col = 'A';
    for (const char* c : list) {
      std::string cell = c;
      // The attribute goes in behind the first two characters, so each element must start with the
      // bare opening of a c element. The first gets r="A1", the second r="B1"; single letters
      // allow at most 26 cells.
      cell.insert(2, std::string(" r=\"") + col++ + "1\"");
      row += cell;
    }
    this->load(row + "</row></sheetData>");
    if (withStrings) {
      book.setSharedStrings({"zero", "_x0041_b", "x"});
    }
  }
  std::basic_string<C> str(int col) {
    const C* p = sheet->readStr(0, col);
    return p ? std::basic_string<C>(p) : T<C>("<null>");
  }
};

using Flavours = testing::Types<Flavour<char, excelNormal_tag>, Flavour<wchar_t, excelStrict_tag>>;
TYPED_TEST_SUITE(SheetRead, Flavours);

// The book keeps one message that later reads replace, so each check of msg belongs to the read
// just before it and the order of the lines matters.
TYPED_TEST(SheetRead, EachStoredForm) {
  using C = typename TestFixture::C;
  this->cells({
      "<c><v>3.5</v></c>",                             // A number
      "<c t=\"s\"><v>1</v></c>",                      // B shared string, escaped
      "<c t=\"str\"><v> 42</v></c>",                  // C formula string result, a number
      "<c t=\"inlineStr\"><is><t>_x0041_</t></is></c>",  // D inline string, kept as stored
      "<c t=\"b\"><v>2</v></c>",                      // E boolean
      "<c t=\"e\"><v>#N/A</v></c>",                   // F error
      "<c s=\"3\"><v></v></c>",                       // G styled empty value
      "<c t=\"inlineStr\"><is><r><t>a</t></r></is></c>",  // H inline runs only
      "<c><v>12abc</v></c>",                          // I
      "<c t=\"str\"><v>12abc</v></c>",                // J
      "<c t=\"b\"><v>true</v></c>",                   // K
      "<c t=\"e\"><v>#n/a</v></c>",                   // L
      "<c t=\"s\"><v>-1</v></c>",                     // M
      "<c t=\"s\"><v>x</v></c>",                      // N
      "<c/>",                                         // O no style
  });
  auto& s = *this->sheet;
  auto& msg = this->book.msg;
  const CellType types[] = {CELLTYPE_NUMBER, CELLTYPE_STRING, CELLTYPE_STRING, CELLTYPE_STRING, CELLTYPE_BOOLEAN,
                            CELLTYPE_ERROR,  CELLTYPE_BLANK,  CELLTYPE_STRING, CELLTYPE_NUMBER, CELLTYPE_STRING,
                            CELLTYPE_BOOLEAN, CELLTYPE_ERROR, CELLTYPE_STRING, CELLTYPE_STRING, CELLTYPE_EMPTY};
  // The type follows the stored t attribute, not the value: "12abc" without t is still a number
  // and index -1 is still a string. A cell with nothing to read is blank if it has a style, as G,
  // and empty if not, as O.
  for (int c = 0; c < 15; ++c) EXPECT_EQ(s.cellType(0, c), types[c]) << c;
  EXPECT_EQ(this->str(0), T<C>("3.5"));
  EXPECT_EQ(s.readNum(0, 0), 3.5);
  EXPECT_EQ(this->str(1), T<C>("Ab"));
  EXPECT_EQ(s.readNum(0, 1), 0.0);
  EXPECT_EQ(msg, "this cell doesn't contain a number");
  // The type of C is a string, yet readNum accepts its text because all of it, leading space
  // aside, is a number.
  EXPECT_EQ(s.readNum(0, 2), 42.0);
  EXPECT_EQ(this->str(3), T<C>("_x0041_"));
  EXPECT_TRUE(s.readBlank(0, 3));
  EXPECT_TRUE(s.readBool(0, 4));
  EXPECT_EQ(this->str(4), T<C>("<null>"));
  EXPECT_EQ(msg, "this cell doesn't contain a string");
  s.cellType(0, 0);
  EXPECT_EQ(s.readError(0, 5), ERRORTYPE_NA);
  EXPECT_EQ(msg, "ok");
  // This read fails and leaves an error message behind, so the "ok" below can only come from
  // readError.
  s.readStr(0, 4);
  EXPECT_EQ(s.readError(0, 5), ERRORTYPE_NA);
  EXPECT_EQ(msg, "ok");  // success says so
  EXPECT_FALSE(s.readBlank(0, 6));
  EXPECT_EQ(msg, "cell is not blank");
  EXPECT_EQ(this->str(6), T<C>(""));
  EXPECT_EQ(s.readNum(0, 6), 0.0);
  EXPECT_EQ(msg, "ok");
  EXPECT_EQ(this->str(7), T<C>("a"));  // a string cell: its runs joined
  EXPECT_EQ(s.readNum(0, 8), 0.0);  // "12abc" is no number
  EXPECT_EQ(msg, "this cell doesn't contain a number");
  EXPECT_EQ(s.readNum(0, 9), 0.0);
  EXPECT_EQ(msg, "this cell doesn't contain a number");
  // A boolean is read as an integer, so 2 in E is true while the word "true" in K cannot be
  // converted.
  EXPECT_FALSE(s.readBool(0, 10));
  EXPECT_EQ(msg, "can't convert string to int");
  EXPECT_EQ(s.readError(0, 11), ERRORTYPE_NOERROR);
  EXPECT_EQ(msg, "unknown error value");
  // The two bad indexes fail at different steps: -1 converts but lies outside the string table, x
  // does not convert at all.
  EXPECT_EQ(this->str(12), T<C>("<null>"));
  EXPECT_EQ(msg, "index is out of range or no value");
  EXPECT_EQ(this->str(13), T<C>("<null>"));
  EXPECT_EQ(msg, "can't convert string to int");
  EXPECT_FALSE(s.readBool(0, 0));
  EXPECT_EQ(msg, "this cell doesn't contain a bool");
  EXPECT_EQ(s.readNum(-5, 0), 0.0);
  EXPECT_EQ(msg, "row must be in range 0-1048575");
  EXPECT_EQ(s.readStr(0, 20000), nullptr);
  EXPECT_EQ(msg, "col must be in range 0-16383");
}

TYPED_TEST(SheetRead, FormatsAndDates) {
  using C = typename TestFixture::C;
  // Row 1 has style 5 and column C has style 6, while row 4 and columns D and F have none, so each
  // of the first three lookups meets at most one source of a format.
  std::string text = sheetXml<typename TestFixture::Tag>(
      "<cols><col min=\"3\" max=\"3\" style=\"6\"/></cols><sheetData><row r=\"1\" s=\"5\"><c r=\"A1\" s=\"1\"><v>1</v></c>"
      "<c r=\"B1\" s=\"7\"><v>1</v></c><c r=\"D1\" s=\"1\" t=\"s\"><v>0</v></c></row></sheetData>");
  this->sheet.reset(new typename TestFixture::Sheet(text.data(), text.size(), -1, -1));
  auto& s = *this->sheet;
  s.setBook(&this->book);
  EXPECT_EQ(s.cellFormat(0, 5), this->book.format(5));  // the row's style
  EXPECT_EQ(s.cellFormat(3, 2), this->book.format(6));  // the column's
  EXPECT_EQ(s.cellFormat(3, 3), this->book.format(0));
  IFormatT<C>* f = nullptr;
  EXPECT_EQ(s.readNum(0, 0, &f), 1.0);
  EXPECT_EQ(f, this->book.format(1));
  EXPECT_TRUE(s.isDate(0, 0));    // format 1 has numFmtId 14
  EXPECT_FALSE(s.isDate(0, 1));   // format 7: id 0
  EXPECT_FALSE(s.isDate(0, 3));   // a string is never a date
  // Format 7 now reports id 164, the first id for custom codes, so the code set in the loop
  // decides whether B1 is a date.
  EXPECT_CALL(*this->book.st.formats[7], numFormat()).WillRepeatedly(testing::Return(164));
  // Date letters count only outside quotes and colour names: the d in "[Red]0.00" and the quoted
  // dm mean nothing, while the elapsed hours of "[h]:mm" do.
  const struct {
    const char* code;
    bool date;
  } codes[] = {{"yyyy-mm-dd", true}, {"0.00", false}, {"[Red]0.00", false}, {"\"dm\"0", false}, {"[h]:mm", true}};
  for (const auto& c : codes) {
    this->book.custom[164] = T<C>(c.code);
    EXPECT_EQ(s.isDate(0, 1), c.date) << c.code;
  }
  // A custom code stored under a built-in id wins over it: A1 was a date through id 14 and no
  // longer is with "0.00".
  this->book.custom[14] = T<C>("0.00");
  EXPECT_FALSE(s.isDate(0, 0));
  // A style index beyond the format list fails the read that asks for the format.
  std::string bad = sheetXml<typename TestFixture::Tag>("<sheetData><row r=\"1\"><c r=\"A1\" s=\"99\"><v>1</v></c></row></sheetData>");
  typename TestFixture::Sheet b(bad.data(), bad.size(), -1, -1);
  b.setBook(&this->book);
  EXPECT_EQ(b.readNum(0, 0, &f), 0.0);
  EXPECT_NE(this->book.msg, "ok");
  EXPECT_EQ(b.readNum(0, 0), 1.0);
}

TYPED_TEST(SheetRead, WritesAndTheirEncodings) {
  using C = typename TestFixture::C;
  this->cells({}, false);
  auto& s = *this->sheet;
  // The texts carry no rounding noise: 0.1 is not written with its binary tail, a third gets
  // sixteen digits, and negative zero keeps its sign.
  const struct {
    double v;
    const wchar_t* text;
  } numbers[] = {{0.1, L"0.1"}, {1, L"1"}, {1e20, L"1e+20"}, {-0.0, L"-0"}, {1.0 / 3, L"0.3333333333333333"}};
  for (const auto& n : numbers) {
    ASSERT_TRUE(s.writeNum(2, 0, n.v));
    EXPECT_EQ(s.findCell(2, 0)->v, n.text);
  }
  ASSERT_TRUE(s.writeStr(2, 1, T<C>("same").c_str()));
  ASSERT_TRUE(s.writeStr(2, 2, T<C>("same").c_str()));
  EXPECT_EQ(s.findCell(2, 1)->v, s.findCell(2, 2)->v);
  ASSERT_TRUE(s.writeStr(2, 3, nullptr));
  EXPECT_EQ(this->book.sst->stringByIndex(std::stoul(s.findCell(2, 3)->v)), L"");
  // With CELLTYPE_NUMBER the text goes into the cell as it is, past the string table and with no
  // check that it is a number.
  ASSERT_TRUE(s.writeStr(2, 4, T<C>("abc").c_str(), nullptr, CELLTYPE_NUMBER));
  EXPECT_EQ(s.findCell(2, 4)->typeCode(), 0u);
  EXPECT_EQ(s.findCell(2, 4)->v, L"abc");
  ASSERT_TRUE(s.writeStr(2, 5, T<C>("abc").c_str(), nullptr, CELLTYPE_BLANK));
  EXPECT_FALSE(s.findCell(2, 5)->hasValue());
  ASSERT_TRUE(s.writeBool(2, 6, false, nullptr, 1));
  EXPECT_EQ(s.findCell(2, 6)->typeCode(), 3u);
  EXPECT_FALSE(s.findCell(2, 6)->hasValue());
  EXPECT_FALSE(s.writeNum(-1, 16384, 1));
  EXPECT_EQ(this->book.msg, "row must be in range 0-1048575");
  EXPECT_FALSE(s.writeNum(-1, 0, 1));
  EXPECT_EQ(this->book.msg, "row must be in range 0-1048575");
  // A format must belong to the sheet's own book: format 1 of a second book is refused even though
  // this book has a format 1 too.
  FakeBook<C, typename TestFixture::Tag> other;
  EXPECT_FALSE(s.writeNum(2, 0, 1, other.format(1)));
  EXPECT_EQ(this->book.msg, "unknown format");
  // Writing over a styled inline string with metadata keeps the style only.
  this->cells({"<c s=\"3\" t=\"inlineStr\" cm=\"1\" vm=\"2\" ph=\"1\"><is><t>x</t></is></c>"}, false);
  ASSERT_TRUE(this->sheet->writeNum(0, 0, 2));
  auto* c = this->sheet->findCell(0, 0);
  using Cell = CompactCell<typename TestFixture::Tag>;
  // The bits under kRowMask are left out of the comparison. Testing the rest for equality shows
  // that no flag of the inline string or the metadata survived the write.
  EXPECT_EQ(c->flags & ~Cell::kRowMask, Cell::kSSet | Cell::kAddress | Cell::kVPresent);
  EXPECT_FALSE(c->inlineString());
  ASSERT_TRUE(this->sheet->writeBlank(0, 0, nullptr));
  EXPECT_EQ(this->sheet->cellType(0, 0), CELLTYPE_BLANK);
}

TYPED_TEST(SheetRead, CellFormatsCopiesAndOrder) {
  using C = typename TestFixture::C;
  this->cells({}, false);
  auto& s = *this->sheet;
  s.setCellFormat(4, 4, this->book.format(2));
  EXPECT_EQ(s.cellType(4, 4), CELLTYPE_BLANK);
  s.setCellFormat(4, 4, nullptr);
  EXPECT_EQ(s.cellType(4, 4), CELLTYPE_EMPTY);
  s.setCellFormat(-3, 99999, nullptr);
  EXPECT_EQ(this->book.msg, "row must be in range 0-1048575");
  for (int c = 5; c >= 0; --c) ASSERT_TRUE(s.writeNum(3, c, c));
  for (int r = 6; r >= 4; --r) ASSERT_TRUE(s.writeNum(r, 0, r));
  ASSERT_TRUE(s.writeStr(1, 1, T<C>("s").c_str(), this->book.format(4)));
  ASSERT_TRUE(s.copyCell(1, 1, 9, 9));
  EXPECT_EQ(s.findCell(9, 9)->v, s.findCell(1, 1)->v);
  EXPECT_EQ(s.findCell(9, 9)->s, 4u);
  EXPECT_EQ(s.findCell(9, 9)->col, 9);
  // An empty source is refused and the target stays.
  EXPECT_FALSE(s.copyCell(50, 50, 9, 9));
  EXPECT_EQ(this->book.msg, "empty cell");
  EXPECT_EQ(s.cellType(9, 9), CELLTYPE_STRING);
  EXPECT_FALSE(s.copyCell(1, 1, 0, 16384));
  ASSERT_TRUE(s.copyCell(1, 1, 1, 1));  // onto itself: kept
  EXPECT_EQ(s.cellType(1, 1), CELLTYPE_STRING);
  std::string out;
  s.save(out);
  size_t last = 0;
  // Written in descending order, saved in ascending order.
  for (const char* ref : {"\"B2\"", "\"A4\"", "\"B4\"", "\"F4\"", "\"A5\"", "\"A7\"", "\"J10\""}) {
    // The quotes make the match exact, so A4 is not found inside a longer reference. Each position
    // must lie behind the last one, which gives rows in order and columns in order within a row.
    size_t at = out.find(std::string("r=") + ref);
    ASSERT_NE(at, std::string::npos) << ref;
    EXPECT_GT(at, last) << ref;
    last = at;
  }
}

}  // namespace
