// Cell formats (XF), fonts, number-format records, styles and the palette: their fields as the
// records pack them, their limits, the BIFF5 forms, and the records of an independent writer
// read and written back byte for byte.
#include <gtest/gtest.h>

#include <functional>

#include "GlobalsTestUtil.h"
#include "TestUtil.h"
#include "biff/globals/Font.h"
#include "biff/globals/Format.h"
#include "biff/globals/Palette.h"
#include "biff/globals/Style.h"
#include "biff/globals/XF.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Lays out the 20 bytes of a BIFF8 XF body in record order: three 16-bit fields, three 32-bit
// words and the 16-bit fill colours. With the 4-byte header this gives the 24 that write returns.
std::string xfBody(uint16_t ifnt, uint16_t ifmt, uint16_t prot, uint32_t align, uint32_t b1, uint32_t b2,
                   uint16_t fill) {
  return Bytes().u16(ifnt).u16(ifmt).u16(prot).u32(align).u32(b1).u32(b2).u16(fill);
}

TEST(XFTest, NewFormatDefaults) {
  TestBook<char> book;
  FormatImplT<char> f(&book);
  EXPECT_EQ(f.numFormat(), 0);
  EXPECT_EQ(f.alignH(), ALIGNH_GENERAL);
  EXPECT_EQ(f.alignV(), ALIGNV_BOTTOM);
  EXPECT_EQ(f.rotation(), 0);
  EXPECT_EQ(f.borderLeft(), BORDERSTYLE_NONE);
  // 64 is the automatic colour of the border and pattern foreground fields, while the pattern
  // background uses 65, as checked below.
  for (Color c : {f.borderLeftColor(), f.borderRightColor(), f.borderTopColor(), f.borderBottomColor()}) {
    EXPECT_EQ(c, 64);
  }
  EXPECT_EQ(f.fillPattern(), 0);
  EXPECT_EQ(f.patternForegroundColor(), 64);
  EXPECT_EQ(f.patternBackgroundColor(), 65);
  EXPECT_TRUE(f.locked());
  EXPECT_FALSE(f.hidden());
  EXPECT_TRUE(f.style());
  RecordOutput<> out;
  EXPECT_EQ(f.write(out.xls), 24);
  // The defaults packed: 0xFFF5 has the locked bit (1) and the style bit (4) set, and 0x20 is
  // bottom alignment, 2 in bits 4 to 6. Colour 64 shifted by 16 and by 23 gives 0x20400000, and 64
  // with 64 shifted by 7 gives 0x2040. The fill is 64 with 65 shifted by 7, 0x20C0.
  EXPECT_EQ(hex(out.bytes()), hex(Bytes().record(0xE0, xfBody(0, 0, 0xFFF5, 0xFC000020, 0x20400000, 0x2040, 0x20C0))));
}

// One setter call with the value its getter must then return and all the packed words expected in
// the record, so that a change outside the setter's own field shows up too.
struct FieldCase {
  const char* name;
  std::function<void(FormatImplT<char>&)> set;
  std::function<int(const FormatImplT<char>&)> get;
  int expectGet;
  uint16_t prot;
  uint32_t align, border1, border2;
  uint16_t fill;
};

TEST(XFTest, EachSetterWritesItsBitsOnly) {
  using F = FormatImplT<char>;
  // The words of a new format. A case spells out just the words its setter changes and names these
  // constants for the rest.
  const uint16_t P = 0xFFF5;
  const uint32_t A = 0xFC000020, B1 = 0x20400000, B2 = 0x00002040;
  const uint16_t FL = 0x20C0;
  // Expected words follow from shifting the value into its field: rotation 90 is 0x5A in bits 8 to
  // 15, giving 0xFC005A20, and diagonal colour 17 shifted by 14 is 0x44000, which added to 0x2040
  // gives 0x46040. Indent has four bits, so 17 would spill into the shrinkToFit bit. Colours 66
  // and 127 would fit seven bits, so it is the palette's limit that refuses them. The automatic
  // cases set another colour first, so the second call has something to undo.
  std::vector<FieldCase> cases = {
      {"alignH", [](F& f) { f.setAlignH(ALIGNH_RIGHT); }, [](const F& f) { return int(f.alignH()); }, 3, P, 0xFC000023, B1, B2, FL},
      {"alignV", [](F& f) { f.setAlignV(ALIGNV_TOP); }, [](const F& f) { return int(f.alignV()); }, 0, P, 0xFC000000, B1, B2, FL},
      {"wrap", [](F& f) { f.setWrap(true); }, [](const F& f) { return int(f.wrap()); }, 1, P, 0xFC000028, B1, B2, FL},
      {"rotation", [](F& f) { f.setRotation(90); }, [](const F& f) { return f.rotation(); }, 90, P, 0xFC005A20, B1, B2, FL},
      {"indent", [](F& f) { f.setIndent(3); }, [](const F& f) { return f.indent(); }, 3, P, 0xFC030020, B1, B2, FL},
      {"indent of the field's full width", [](F& f) { f.setIndent(15); }, [](const F& f) { return f.indent(); }, 15, P, 0xFC0F0020, B1, B2, FL},
      {"indent wider than its field, refused", [](F& f) { f.setIndent(17); }, [](const F& f) { return f.indent(); }, 0, P, A, B1, B2, FL},
      {"shrinkToFit", [](F& f) { f.setShrinkToFit(true); }, [](const F& f) { return int(f.shrinkToFit()); }, 1, P, 0xFC100020, B1, B2, FL},
      {"readOrder", [](F& f) { f.setReadOrder(2); }, [](const F& f) { return int(f.readOrder()); }, 2, P, 0xFC800020, B1, B2, FL},
      {"borderLeft", [](F& f) { f.setBorderLeft(BORDERSTYLE_THIN); }, [](const F& f) { return int(f.borderLeft()); }, 1, P, A, 0x20400001, B2, FL},
      {"borderRight", [](F& f) { f.setBorderRight(BORDERSTYLE_MEDIUM); }, [](const F& f) { return int(f.borderRight()); }, 2, P, A, 0x20400020, B2, FL},
      {"borderTop", [](F& f) { f.setBorderTop(BorderStyle(3)); }, [](const F& f) { return int(f.borderTop()); }, 3, P, A, 0x20400300, B2, FL},
      {"borderBottom", [](F& f) { f.setBorderBottom(BorderStyle(5)); }, [](const F& f) { return int(f.borderBottom()); }, 5, P, A, 0x20405000, B2, FL},
      {"borderLeftColor", [](F& f) { f.setBorderLeftColor(Color(10)); }, [](const F& f) { return int(f.borderLeftColor()); }, 10, P, A, 0x200A0000, B2, FL},
      {"borderRightColor", [](F& f) { f.setBorderRightColor(Color(12)); }, [](const F& f) { return int(f.borderRightColor()); }, 12, P, A, 0x06400000, B2, FL},
      {"borderDiagonal", [](F& f) { f.setBorderDiagonal(BorderDiagonal(3)); }, [](const F& f) { return int(f.borderDiagonal()); }, 3, P, A, 0xE0400000, B2, FL},
      {"borderTopColor", [](F& f) { f.setBorderTopColor(Color(10)); }, [](const F& f) { return int(f.borderTopColor()); }, 10, P, A, B1, 0x0000200A, FL},
      {"borderBottomColor", [](F& f) { f.setBorderBottomColor(Color(12)); }, [](const F& f) { return int(f.borderBottomColor()); }, 12, P, A, B1, 0x00000640, FL},
      {"borderDiagonalColor", [](F& f) { f.setBorderDiagonalColor(Color(17)); }, [](const F& f) { return int(f.borderDiagonalColor()); }, 17, P, A, B1, 0x00046040, FL},
      {"borderDiagonalStyle", [](F& f) { f.setBorderDiagonalStyle(BorderStyle(4)); }, [](const F& f) { return int(f.borderDiagonalStyle()); }, 4, P, A, B1, 0x00802040, FL},
      {"fillPattern", [](F& f) { f.setFillPattern(FillPattern(1)); }, [](const F& f) { return int(f.fillPattern()); }, 1, P, A, B1, 0x04002040, FL},
      {"patternForegroundColor", [](F& f) { f.setPatternForegroundColor(Color(13)); }, [](const F& f) { return int(f.patternForegroundColor()); }, 13, P, A, B1, B2, 0x208D},
      {"patternBackgroundColor", [](F& f) { f.setPatternBackgroundColor(Color(9)); }, [](const F& f) { return int(f.patternBackgroundColor()); }, 9, P, A, B1, B2, 0x04C0},
      {"automatic background is the field's 65", [](F& f) { f.setPatternBackgroundColor(Color(9)); f.setPatternBackgroundColor(COLOR_AUTO); },
       [](const F& f) { return int(f.patternBackgroundColor()); }, 65, P, A, B1, B2, FL},
      {"automatic border colour is the field's 64", [](F& f) { f.setBorderTopColor(Color(10)); f.setBorderTopColor(COLOR_AUTO); },
       [](const F& f) { return int(f.borderTopColor()); }, 64, P, A, B1, B2, FL},
      {"colour past the palette refused", [](F& f) { f.setPatternForegroundColor(Color(66)); f.setBorderColor(Color(127)); },
       [](const F& f) { return int(f.patternForegroundColor()); }, 64, P, A, B1, B2, FL},
      {"locked", [](F& f) { f.setLocked(false); }, [](const F& f) { return int(f.locked()); }, 0, 0xFFF4, A, B1, B2, FL},
      {"hidden", [](F& f) { f.setHidden(true); }, [](const F& f) { return int(f.hidden()); }, 1, 0xFFF7, A, B1, B2, FL},
      {"style", [](F& f) { f.setStyle(false); }, [](const F& f) { return int(f.style()); }, 0, 0xFFF1, A, B1, B2, FL},
      {"setBorder keeps the diagonal", [](F& f) { f.setBorderDiagonalStyle(BorderStyle(4)); f.setBorder(BORDERSTYLE_MEDIUM); },
       [](const F& f) { return int(f.borderDiagonalStyle()); }, 4, P, A, 0x20402222, 0x00802040, FL},
      {"setBorderColor", [](F& f) { f.setBorderColor(Color(8)); }, [](const F& f) { return int(f.borderTopColor()); }, 8, P, A, 0x04080000, 0x00000408, FL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new book and format for each case keep one setter's bits out of the next comparison.
    TestBook<char> book;
    FormatImplT<char> f(&book);
    c.set(f);
    EXPECT_EQ(c.get(f), c.expectGet);
    RecordOutput<> out;
    f.write(out.xls);
    // Comparing the whole record catches a setter that spills into a neighbouring field even when
    // its own getter reads back correctly.
    EXPECT_EQ(hex(out.bytes()), hex(Bytes().record(0xE0, xfBody(0, 0, c.prot, c.align, c.border1, c.border2, c.fill))));
  }
}

// A body may end early at a field boundary, here after 6 or 14 of its 20 bytes, but not inside a
// field, as the 7-byte case does.
TEST(XFTest, ReadsBiff8BodiesCutShortAndRefusesWrongLengths) {
  struct Case {
    std::string body;
    std::string error;
  };
  std::string full = xfBody(5, 0xA5, 0x0001, 0x00000123, 0x11223344, 0x55667788, 0x1234);
  std::vector<Case> cases = {{full, ""}, {full.substr(0, 6), ""}, {full.substr(0, 14), ""},
                             {full.substr(0, 7), "XF size is incorrect"},
                             {full + "zz", ""}};  // longer than the layout: the rest is kept
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.size());
    TestBook<char> book;
    FormatImplT<char> f(&book);
    RecordInput<> input(c.body);
    EXPECT_EQ(errorOf([&] { f.read(input.xls, static_cast<uint16_t>(c.body.size())); }), c.error);
    // After a refusal there is no complete format to compare, so the write check is for accepted
    // bodies only.
    if (!c.error.empty()) continue;
    RecordOutput<> out;
    f.write(out.xls);
    // The fields the record holds, then the defaults of a new format.
    const std::string fresh = xfBody(0, 0, 0xFFF5, 0xFC000020, 0x20400000, 0x2040, 0x20C0);
    // For the 6-byte body this takes the font, number format and protection words from the record
    // and the remaining 14 bytes from the defaults. The 22-byte body is expected back whole, with
    // its two extra bytes.
    std::string expected = c.body.size() >= fresh.size() ? c.body : c.body + fresh.substr(c.body.size());
    EXPECT_EQ(hex(out.bytes()), hex(Bytes().record(0xE0, expected)));
  }
}

// A BIFF5 body has 16 bytes with other bit positions, so each field is given its own value here; a
// field taken from the wrong place then reads wrongly.
TEST(XFTest, ConvertsBiff5Bodies) {
  TestBook<char> book;
  // The format learns which layout to expect from its book's version, so this has to be set before
  // the read.
  book.version = 0x0500;
  // Byte 6: alc 2 (center), wrap, alcV 1 (center); byte 7: orientation 1 (stacked).
  // u32 at 8: icvFore 10, icvBack 11, fls 1, dgBottom 2, icvBottom 12 (top seven bits).
  // u32 at 12: dgTop 1, dgLeft 3, dgRight 5, icvTop 13, icvLeft 14, icvRight 15.
  uint32_t w8 = 10 | (11u << 7) | (1u << 16) | (2u << 22) | (12u << 25);
  uint32_t w12 = 1 | (3u << 3) | (5u << 6) | (13u << 9) | (14u << 16) | (15u << 23);
  // Byte 6 adds up as 2 for centre, 8 for wrap and 1 shifted by 4 for vertical centre, which is
  // 0x1A.
  std::string body = Bytes().u16(2).u16(0x17).u16(0x0001).u8(0x1A).u8(0x01).u32(w8).u32(w12);
  RecordInput<> input(body);
  FormatImplT<char> f(&book);
  f.read(input.xls, 16);
  EXPECT_EQ(f.fontIndex(), 2);
  EXPECT_EQ(f.numFormat(), 0x17);
  EXPECT_EQ(f.alignH(), ALIGNH_CENTER);
  EXPECT_TRUE(f.wrap());
  EXPECT_EQ(f.alignV(), ALIGNV_CENTER);
  // Orientation 1 becomes 255, the rotation value for stacked text.
  EXPECT_EQ(f.rotation(), 255);
  EXPECT_EQ(f.patternForegroundColor(), 10);
  EXPECT_EQ(f.patternBackgroundColor(), 11);
  EXPECT_EQ(f.fillPattern(), 1);
  EXPECT_EQ(f.borderBottom(), 2);
  EXPECT_EQ(f.borderBottomColor(), 12);
  EXPECT_EQ(f.borderTop(), 1);
  EXPECT_EQ(f.borderLeft(), 3);
  EXPECT_EQ(f.borderRight(), 5);
  EXPECT_EQ(f.borderTopColor(), 13);
  EXPECT_EQ(f.borderLeftColor(), 14);
  EXPECT_EQ(f.borderRightColor(), 15);
  EXPECT_EQ(f.borderDiagonalColor(), 0);  // a BIFF8-only field keeps its default (from word 2)

  RecordOutput<> out;
  EXPECT_EQ(f.write(out.xls), 24);  // written in the BIFF8 form

  // Orientation 1 was checked above; the remaining three are read from otherwise zero bodies.
  for (int orientation : {0, 2, 3}) {
    RecordInput<> in2(Bytes().u16(0).u16(0).u16(0).u8(0).u8(orientation).u32(0).u32(0));
    FormatImplT<char> g(&book);
    g.read(in2.xls, 16);
    // Indexed by the orientation itself, so the entry for 1 has to stay in place although this
    // loop does not use it.
    static const int kExpected[4] = {0, 255, 90, 180};
    EXPECT_EQ(g.rotation(), kExpected[orientation]);
  }
  // Too short is refused; longer is read and the rest dropped.
  RecordInput<> bad(body.substr(0, 14));
  FormatImplT<char> g(&book);
  EXPECT_EQ(errorOf([&] { g.read(bad.xls, 14); }), "XF size is incorrect");
  RecordInput<> longer(body + "xx");
  FormatImplT<char> h(&book);
  // The returned 18 counts the two dropped bytes as well, so the stream stands at the next record.
  EXPECT_EQ(h.read(longer.xls, 18), 18);
  EXPECT_EQ(h.rotation(), 255);
}

TEST(XFTest, RotationFontAndNumberFormatThroughTheBook) {
  TestBook<char> book;
  FormatImplT<char> f(&book);
  EXPECT_TRUE(f.setRotation(45));
  // 181 and 254 are the ends of the gap between the angles and 255, and 256 and -1 lie just
  // outside the range. A refused value leaves the earlier 45 in place.
  for (int bad : {181, 254, 256, -1}) {
    EXPECT_FALSE(f.setRotation(bad));
    EXPECT_EQ(book.msg, "rotation must be in range 0-180 or 255");
    EXPECT_EQ(f.rotation(), 45);
  }
  EXPECT_TRUE(f.setRotation(180));
  EXPECT_TRUE(f.setRotation(255));
  // The message still held the last refusal before these calls, so "ok" shows that a successful
  // setter clears it.
  EXPECT_EQ(book.msg, "ok");

  // Font index 4 is not used in BIFF, so indexes 0 to 3 equal the position in the list and later
  // ones are one higher: index 5 is the fifth font, fonts[4]. With five fonts, index 6 is already
  // past the end.
  for (int i = 0; i < 5; ++i) book.addFont();
  f.setFontIndex(5);
  EXPECT_EQ(f.font(), book.fonts[4]);
  EXPECT_EQ(book.msg, "ok");
  f.setFontIndex(4);
  EXPECT_EQ(f.font(), nullptr);
  EXPECT_EQ(book.msg, "incorrect font");
  f.setFontIndex(6);
  EXPECT_EQ(f.font(), nullptr);
  // setFont applies the same gap in the other direction: position 4 is stored as 5, but position 3
  // stays 3.
  EXPECT_TRUE(f.setFont(book.fonts[4]));
  EXPECT_EQ(f.fontIndex(), 5);
  EXPECT_TRUE(f.setFont(book.fonts[3]));
  EXPECT_EQ(f.fontIndex(), 3);

  TestBook<char> other;
  // A font is looked up among those of the format's own book, so one from another book is refused
  // and the index stays 3.
  FontImplT<char>* stranger = other.addFont();
  EXPECT_FALSE(f.setFont(stranger));
  EXPECT_EQ(book.msg, "specified font not found");
  EXPECT_EQ(f.fontIndex(), 3);

  book.formats[170] = "0.000";
  // 14 is a built-in number format, so it is accepted without an entry in the book and there is no
  // custom text to return.
  f.setNumFormat(14);
  EXPECT_EQ(f.customNumFormat(), nullptr);
  f.setNumFormat(170);
  EXPECT_STREQ(f.customNumFormat(), "0.000");
  f.setNumFormat(171);  // a custom id the book lacks is refused
  EXPECT_EQ(book.msg, "custom number format not found");
  EXPECT_EQ(f.numFormat(), 170);

  // The mode is kept in the book, so setting it through one format changes it for the whole book.
  f.setRgbMode(true);
  EXPECT_TRUE(book.rgb);
  EXPECT_TRUE(f.rgbMode());
}

// Checks the getters of a new font against its record. The record stores the height in twips, 20
// to a point, so size 10 appears as 200, the bytes c800.
TEST(FontTest, NewFontAndItsRecord) {
  TestBook<char> book;
  FontImplT<char> font(&book);
  EXPECT_EQ(font.size(), 10);
  EXPECT_FALSE(font.italic());
  EXPECT_FALSE(font.strikeOut());
  EXPECT_EQ(font.color(), COLOR_AUTO);
  EXPECT_FALSE(font.bold());
  EXPECT_EQ(font.script(), 0);
  EXPECT_EQ(font.underline(), 0);
  EXPECT_STREQ(font.name(), "Arial");
  EXPECT_TRUE(font.isSize() && font.isName() && font.isColor() && font.isBold());
  RecordOutput<> out;
  // The 4-byte header, 14 fixed bytes, the name's length and option bytes, and five characters of
  // two bytes each. The length field leaves out the header: 26, or 0x1A.
  EXPECT_EQ(font.write(out.xls), 4 + 14 + 2 + 10);
  EXPECT_EQ(hex(out.bytes()), "31001a00" "c800" "0000" "ff7f" "9001" "0000" "00000000" "0501" "41007200690061006c00");

  font.setItalic(true);
  font.setStrikeOut(true);
  font.setBold(true);
  font.setColor(Color(10));
  font.setScript(Script(1));
  font.setUnderline(Underline(0x21));
  font.setSize(12);
  RecordOutput<> out2;
  font.write(out2.xls);
  // Skips the header's 8 hex digits and takes the 14 fixed bytes. 12 points are 240 twips (f000),
  // italic 2 and strikeout 8 share one word (0a00), and bold is weight 700 (bc02).
  EXPECT_EQ(hex(out2.bytes()).substr(8, 28), "f000" "0a00" "0a00" "bc02" "0100" "21000000");
}

TEST(FontTest, SizeOutsideItsRangeIsRefusedAndWeightDecidesBold) {
  TestBook<wchar_t> book;
  FontImplT<wchar_t> font(&book);
  // Each size after 409: a refused one leaves the 8180 twips of 409 points.
  struct { int size; int twips; } cases[] = {{409, 8180}, {410, 8180}, {5000, 8180}, {-1, 8180}, {0, 8180}, {1, 20}};
  for (auto c : cases) {
    // Goes back to 409 points first, so a refused size shows as an unchanged 8180 and the message
    // comes from the call under test. The last case leaves this out, so its "ok" also shows that a
    // valid size clears the message left by size 0.
    if (c.size != 1) font.setSize(409);
    font.setSize(c.size);
    EXPECT_EQ(font.dyHeight(), c.twips) << c.size;
    EXPECT_EQ(book.msg, c.size == 409 || c.size == 1 ? "ok" : "font size must be in range 1-409") << c.size;
  }
  EXPECT_EQ(font.size(), 1);

  // Bold is derived from the weight: 600 is still not bold, while 700 and above are. Each body is
  // 14 fixed bytes, two for the name's length and option, and one 16-bit character, 18 in all.
  for (auto [weight, bold] : {std::pair{600, false}, std::pair{700, true}, std::pair{800, true}}) {
    RecordInput<wchar_t> input(Bytes().u16(200).u16(0).u16(0x7FFF).u16(weight).u16(0).u32(0).u8(1).u8(1).text16(u"A"));
    FontImplT<wchar_t> f(&book);
    f.read(input.xls, 18);
    EXPECT_EQ(f.bold(), bold) << weight;
  }
}

TEST(FontTest, ReadsBodiesAndRefusesDamagedOnes) {
  TestBook<char> book;
  // The 14 fixed bytes: 240 twips for 12 points, the italic bit, colour 12, weight 400, then
  // script, underline, family, character set and a zero byte.
  std::string fixed = Bytes().u16(240).u16(2).u16(12).u16(400).u16(0).u8(1).u8(2).u8(0xCC).u8(0);
  std::string name = Bytes().u8(3).u8(0).text8("Foo");
  struct Case {
    const char* name;
    std::string stream;
    uint16_t length;
    bool whole;  // read with its header
    std::string error;
  };
  // 13 bytes are one short of the fixed part. In the 17-byte case the stream does hold the whole
  // name, but the stated length leaves room for one of its three characters, so the refusal must
  // come from the record's length and not from the stream's end.
  std::vector<Case> cases = {
      {"body", fixed + name, 19, false, ""},
      {"two spare bytes", fixed + name + "zz", 21, false, ""},
      {"13 bytes", fixed.substr(0, 13), 13, false, "Font size is incorrect"},
      {"name beyond the record", fixed + name, 17, false, "error in Font record"},
      {"whole record", Bytes().record(0x31, fixed + name), 0, true, ""},
      {"another record", Bytes().record(0x32, fixed + name), 0, true, "Font: unexpected record"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordInput<> input(c.stream);
    FontImplT<char> font(&book);
    // The overload without a length reads the record header itself and checks its id; the other
    // expects the stream to stand at the body.
    EXPECT_EQ(errorOf([&] { c.whole ? font.read(input.xls) : font.read(input.xls, c.length); }), c.error);
    if (!c.error.empty()) continue;
    EXPECT_EQ(font.size(), 12);
    EXPECT_TRUE(font.italic());
    EXPECT_STREQ(font.name(), "Foo");
    RecordOutput<> out;
    font.write(out.xls);
    EXPECT_EQ(hex(out.bytes()), hex(Bytes().record(0x31, fixed + name)));  // spare bytes dropped
    // Nothing follows the record, so a further read yields 0. Had the two spare bytes been left
    // unread, they would turn up here.
    u16 next = 0;
    input.xls.readInt16(&next);
    EXPECT_EQ(next, 0) << "the read stopped at the record's end";
  }

  book.version = 0x0500;  // BIFF5: 8-bit name without option byte
  // The name is a length byte and its characters, so the body is 14 + 1 + 5 = 20 bytes.
  RecordInput<> biff5(fixed + Bytes().u8(5).text8("Times").s);
  FontImplT<char> old(&book);
  old.read(biff5.xls, 20);
  EXPECT_EQ(old.wideName(), L"Times");
}

// The char interface takes and returns UTF-8 while the font keeps wide text: the two bytes C3 84
// become the single character U+00C4.
TEST(FontTest, NameInTheCallersCharacterType) {
  TestBook<char> book;
  FontImplT<char> font(&book);
  EXPECT_TRUE(font.setName("\xC3\x84rial"));  // Ärial
  EXPECT_STREQ(font.name(), "\xC3\x84rial");
  EXPECT_EQ(book.msg, "ok");
  // The record stores the name's length in one byte, so 256 characters are one too many. The
  // refused call leaves the earlier name in place.
  std::string tooLong(256, 'a');
  EXPECT_FALSE(font.setName(tooLong.c_str()));
  EXPECT_EQ(book.msg, "string is too long");
  EXPECT_EQ(font.wideName(), L"\u00C4rial");

  TestBook<wchar_t> wbook;
  FontImplT<wchar_t> wfont(&wbook);
  EXPECT_TRUE(wfont.setName(L"Calibri"));
  EXPECT_STREQ(wfont.name(), L"Calibri");
  // The copy compares equal because it refers to the same text object; comparison does not look at
  // the characters.
  FontImplT<wchar_t> copy = wfont;
  EXPECT_TRUE(copy == wfont);
  FontImplT<wchar_t> same(&wbook);
  same.setName(L"Calibri");
  EXPECT_FALSE(same == wfont);  // equal characters, another text object
}

TEST(FormatRecordTest, ReadsBothFormsAndWritesBiff8) {
  MemPool pool;
  RecordInput<> biff8(Bytes().u16(0xA4).u16(5).u8(0).text8("0.000").text8("zz").u16(0x77));
  Format<char> f;
  // The 12 bytes are the id, a 16-bit length, the option byte, five characters and two spare
  // bytes. The 0x77 behind them marks where the next record would start.
  f.read(biff8.xls, 12, false, &pool);
  EXPECT_EQ(f.ifmt, 0xA4);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(f.stFormat)), L"0.000");
  u16 next = 0;
  biff8.xls.readInt16(&next);
  EXPECT_EQ(next, 0x77u);  // spare bytes read with the record
  // and written back after the text
  RecordOutput<> out;
  EXPECT_EQ(f.write(out.xls), 4 + 2 + 3 + 5 + 2);
  EXPECT_EQ(hex(out.bytes()), hex(Bytes().record(0x41E, Bytes().u16(0xA4).u16(5).u8(0).text8("0.000").text8("zz"))));

  RecordInput<> biff5(Bytes().u16(0xA5).u8(3).text8("0.0"));
  Format<char> g;
  // The third argument selects the BIFF5 form, where the text has a one-byte length and no option
  // byte: 2 + 1 + 3 = 6 bytes.
  g.read(biff5.xls, 6, true, &pool);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(g.stFormat)), L"0.0");

  RecordInput<> tiny(Bytes().u16(0xA5));
  // An id without text is refused when read, although a format without text can be written that
  // way, as shown below.
  EXPECT_EQ(errorOf([&] { g.read(tiny.xls, 2, false, &pool); }), "Format size is incorrect");

  Format<char> empty;  // no text: the id alone
  RecordOutput<> out2;
  empty.write(out2.xls);
  EXPECT_EQ(hex(out2.bytes()), "1e0402000000");
}

// Covers the body of a style record in its built-in and user-defined forms, then the extension
// record that may follow it.
TEST(StyleTest, BuiltInAndUserStylesWithTheirStyleExt) {
  MemPool pool;
  struct Case {
    const char* name;
    std::string body;
    bool biff5;
    std::string error;
    std::string written;  // the body written back
  };
  std::vector<Case> cases = {
      {"built-in", Bytes().u16(0x8010).u8(4).u8(0xFF), false, "", Bytes().u16(0x8010).u8(4).u8(0xFF)},
      // Bytes after the body come back after it; after a BIFF5 body, written in the BIFF8 form,
      // they would stand where they never did, and are dropped.
      {"built-in with a spare byte", Bytes().u16(0x8000).u8(0).u8(0xFF).u8(9), false, "", Bytes().u16(0x8000).u8(0).u8(0xFF).u8(9)},
      {"built-in with two spare bytes", Bytes().u16(0x8000).u8(0).u8(0xFF).u16(9), false, "", Bytes().u16(0x8000).u8(0).u8(0xFF).u16(9)},
      {"user-defined", Bytes().u16(0x0015).u16(2).u8(1).text16(u"My"), false, "", Bytes().u16(0x0015).u16(2).u8(1).text16(u"My")},
      {"user-defined with a spare byte", Bytes().u16(0x0015).u16(2).u8(0).text8("My").u8(0), false, "", Bytes().u16(0x0015).u16(2).u8(0).text8("My").u8(0)},
      {"user-defined BIFF5", Bytes().u16(0x0015).u8(2).text8("Hi"), true, "", Bytes().u16(0x0015).u8(2).text8("Hi")},
      {"BIFF5 with a spare byte", Bytes().u16(0x8000).u8(0).u8(0xFF).u8(9), true, "", Bytes().u16(0x8000).u8(0).u8(0xFF)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordInput<> input(c.body);
    StyleBlock<char> block;
    EXPECT_EQ(errorOf([&] { block.read(input.xls, static_cast<uint16_t>(c.body.size()), c.biff5, &pool); }), c.error);
    if (!c.error.empty()) continue;
    // The input ends with the style's body, so the look for a following extension must cope with
    // the end of the stream and report none.
    EXPECT_FALSE(block.hasStyleExt);
    RecordOutput<> out;
    block.write(out.xls);
    EXPECT_EQ(hex(out.bytes()), hex(Bytes().record(0x293, c.written)));
  }

  std::string ext = Bytes().u16(0x892).u16(0).u32(0).u32(0).u8(1).u8(0).u8(4).u8(0xFF).u16(4).text16(u"Good");
  // The extension stands between two style records. The block must take the first style and the
  // extension, and write back exactly those two.
  RecordInput<> withExt(Bytes().u16(0x8010).u8(4).u8(0xFF).record(0x892, ext).record(0x293, Bytes().u16(0x8000).u8(0).u8(0xFF)));
  StyleBlock<char> block;
  // The length 4 covers the style body alone; the extension is found by its own header behind it.
  block.read(withExt.xls, 4, false, &pool);
  EXPECT_TRUE(block.hasStyleExt);
  RecordOutput<> out;
  block.write(out.xls);
  EXPECT_EQ(hex(out.bytes()), hex(Bytes().record(0x293, Bytes().u16(0x8010).u8(4).u8(0xFF)).record(0x892, ext)));
  // Read on its own, the extension checks the record id and refuses another one, unlike the block,
  // for which the extension is optional.
  StyleExt wrong;
  RecordInput<> notExt(Bytes().record(0x293, "ab"));
  EXPECT_EQ(errorOf([&] { wrong.read(notExt.xls); }), "StyleExt: unexpected record");

  Style<char> fresh;
  EXPECT_TRUE(fresh.builtIn());
  // A style made without arguments is a built-in one with format index 16.
  EXPECT_EQ(fresh.ixfe(), 16);
  Style<char> normal(0x8000, 0);
  // A style built from its first two fields alone gets the level 0xFF.
  EXPECT_EQ(normal.iLevel, 0xFF);
}

// Colour indexes start at 8 for slot 0. addRGB first looks for an equal colour and only then takes
// the first slot not handed out yet: pure red is found in the default palette at 10, while 1, 2, 3
// is new and replaces slot 0.
TEST(PaletteTest, AddRgbReusesAndTakesFreeSlots) {
  Palette p;
  EXPECT_EQ(p.addRGB(255, 0, 0), 10);
  EXPECT_EQ(p.addRGB(1, 2, 3), 8);  // slot 0 was not handed out, though black lived there
  int r, g, b;
  p.getRGB(Color(8), &r, &g, &b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{1, 2, 3}));
  // The same colour again is found in its slot and uses up no other.
  EXPECT_EQ(p.addRGB(1, 2, 3), 8);
  // 300 takes slot 1 and is stored as 300 - 256 = 44.
  EXPECT_EQ(p.addRGB(300, 0, 0), 9);  // never matches, stored cut to 8 bits
  p.getRGB(Color(9), &r, &g, &b);
  EXPECT_EQ(r, 300 & 0xFF);

  Palette full;
  // None of these colours is in the default palette, so each takes the next of the 56 slots, from
  // index 8 to 63.
  for (int i = 0; i < 56; ++i) EXPECT_EQ(full.addRGB(i, 1, 250), 8 + i);
  EXPECT_EQ(errorOf([&] { full.addRGB(7, 7, 7); }), "no free color index, limit is reached for xls format");
  // A full palette refuses only new colours; one it holds is still found, here the one added with
  // i = 20 at 8 + 20.
  EXPECT_EQ(full.addRGB(20, 1, 250), 28);

  Palette fresh;
  fresh.getRGB(Color(63), &r, &g, &b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0x33, 0x33, 0x33}));
  // The value shows whether a refused index writes to the results: 64 and 7 lie just outside the
  // range 8 to 63, and r must stay -5.
  r = -5;
  EXPECT_THROW(fresh.getRGB(Color(64), &r, &g, &b), std::out_of_range);
  EXPECT_THROW(fresh.getRGB(Color(7), &r, &g, &b), std::out_of_range);
  EXPECT_EQ(r, -5);
}

TEST(PaletteTest, RecordReadAndWrite) {
  Palette p;
  RecordOutput<> out;
  // The header, a 16-bit colour count and 56 colours of four bytes: 2 + 224 = 226.
  EXPECT_EQ(p.write(out.xls), 4 + 226);
  auto records = splitRecords(out.bytes());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].second.size(), 226u);

  std::string body = Bytes().u16(56).raw(records[0].second.substr(2));
  // The count fills bytes 0 and 1, so byte 2 is the red part of the first colour.
  body[2] = 9;  // index 8 becomes 090000
  RecordInput<> input(Bytes().record(0x92, body));
  Palette q;
  // Read with its header, the record counts 4 + 226 bytes.
  EXPECT_EQ(q.read(input.xls), 230);
  int r, g, b;
  q.getRGB(Color(8), &r, &g, &b);
  EXPECT_EQ(r, 9);

  RecordInput<> longer(body + "abcd");
  // Here 230 is the body's length alone, four bytes more than 56 colours need, and the excess is
  // refused.
  EXPECT_EQ(errorOf([&] { q.read(longer.xls, 230); }), "Palette size is incorrect");
  // The count claims 60000 colours in a body with room for one. It has to be checked against the
  // length before it is used for filling the slots.
  RecordInput<> lying(Bytes().u16(60000).u32(0));
  EXPECT_EQ(errorOf([&] { q.read(lying.xls, 6); }), "Palette size is incorrect");
  RecordInput<> other(Bytes().record(0x93, body));
  EXPECT_EQ(errorOf([&] { q.read(other.xls); }), "Palette: unexpected record");
  // A record of two colours changes the first two slots only.
  RecordInput<> two(Bytes().u16(2).u32(0x00030201).u32(0x00060504));
  Palette t;
  // Two bytes of count and two colours of four bytes make 10. The words are stored low byte first,
  // so 0x00060504 gives red 4, green 5 and blue 6 for index 9.
  t.read(two.xls, 10);
  t.getRGB(Color(9), &r, &g, &b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{4, 5, 6}));
  // Index 10 lies behind the two colours read and keeps the default red.
  t.getRGB(Color(10), &r, &g, &b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{255, 0, 0}));

  LongRGB c(1, 2, 3);
  // Here red is the highest of the three bytes, the reverse of the little-endian words used for
  // the record above.
  EXPECT_EQ(c.value(), 0x010203u);
  c.setValue(0xAABBCC);
  EXPECT_EQ(c.green(), 0xBB);
}

TEST(PaletteTest, DefaultColoursMatchAnIndependentReader) {
  if (!pythonHas("xlrd")) GTEST_SKIP() << "xlrd is not available";
  // The script prints its colours as six hex digits each, separated by spaces; the loop below
  // builds the same line from indexes 8 to 63.
  auto result = runPython("from xlrd.formatting import excel_default_palette_b8 as p\n"
                          "print(' '.join('%02x%02x%02x' % c for c in p))");
  ASSERT_EQ(result.status, 0);
  Palette palette;
  std::string ours;
  for (int i = 8; i < 64; ++i) {
    int r, g, b;
    palette.getRGB(Color(i), &r, &g, &b);
    // Six digits and the closing zero need seven bytes.
    char buf[8];
    snprintf(buf, sizeof buf, "%02x%02x%02x", r, g, b);
    ours += (i > 8 ? " " : "") + std::string(buf);
  }
  // Python's print ends the line with a newline, which has to be added here.
  EXPECT_EQ(ours + "\n", result.output);
}

// Runs a Python script that prints one record per line as a tag, an id and a body in hex. Each
// body is read by the class for its id and written again, and the result must equal the original
// record.
TEST(FormatFontTest, RecordsOfAnIndependentWriterComeBackByteForByte) {
  if (!pythonHas("xlwt") || !pythonHas("xlrd")) GTEST_SKIP() << "xlwt or xlrd is not available";
  auto result = runPython(readFile(sourcePath("biff/book/xlwt_records.py")));
  ASSERT_EQ(result.status, 0);
  std::istringstream lines(result.output);
  std::string line;
  // Counts the records of each of the five kinds, in the order of the branches below.
  int seen[5] = {};
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string tag, idHex, bodyHex;
    words >> tag >> idHex >> bodyHex;
    // Lines with another tag carry no record and are passed over.
    if (tag != "rec") continue;
    unsigned id = static_cast<unsigned>(std::stoul(idHex, nullptr, 16));
    std::string body = unhex(bodyHex);
    SCOPED_TRACE(line);
    RecordInput<> input(body);
    RecordOutput<> out;
    TestBook<char> book;
    // The printed body has no header, so its own size serves as the record length.
    uint16_t length = static_cast<uint16_t>(body.size());
    if (id == 0x31) {
      FontImplT<char> font(&book);
      font.read(input.xls, length);
      font.write(out.xls);
      ++seen[0];
    } else if (id == 0x41E) {
      Format<char> format;
      format.read(input.xls, length, false, &book.pool_);
      format.write(out.xls);
      ++seen[1];
    } else if (id == 0xE0) {
      FormatImplT<char> xf(&book);
      xf.read(input.xls, length);
      xf.write(out.xls);
      ++seen[2];
    } else if (id == 0x293) {
      StyleBlock<char> style;
      style.read(input.xls, length, false, &book.pool_);
      style.write(out.xls);
      ++seen[3];
    } else if (id == 0x92) {
      Palette palette;
      palette.read(input.xls, length);
      palette.write(out.xls);
      ++seen[4];
    }
    // A record with an id outside the five branches leaves the output empty and fails here, so the
    // script may print only these kinds with the "rec" tag.
    EXPECT_EQ(hex(out.bytes()), hex(Bytes().record(id, body)));
  }
  // Without this, the test would pass even if the script stopped printing one of the kinds.
  for (int n : seen) EXPECT_GT(n, 0);
}

}  // namespace
