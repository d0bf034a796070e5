// The chart records and the small blocks: the bytes a new object writes, the messages damaged
// records give, and records read back unchanged (long bodies across their continuations
// included).
#include <functional>

#include "ChartTestUtil.h"
#include "biff/chart/ChartFormats.h"
#include "biff/chart/SeriesData.h"
#include "biff/sheet/BkHim.h"
#include "biff/sheet/Plv.h"

using namespace korvo;
using namespace korvo::chart;
using korvo_test::Bytes;
using korvo_test::chartBytes;
using korvo_test::expectRoundTrip;
using korvo_test::hexBytes;
using korvo_test::readChart;
using korvo_test::rec;
using korvo_test::toHex;

namespace {

// The length is passed explicitly because a string built from a literal of NUL bytes would end at
// the first of them and come out empty.
std::string zeros(size_t n) { return std::string(n, '\0'); }

// One row of the image table. `write` is a callable rather than finished bytes, so each object is
// built and written inside the loop. `hex` must match the format of toHex: lower-case pairs with
// one space between them and none at the ends.
struct Image {
  const char* what;
  std::function<std::string()> write;
  std::string hex;
};

// A FixedPoint has no record header of its own, so it is written straight to the stream instead of
// through chartBytes. The fraction comes first and counts in 1/65536: 0x8000 is 0.5, and with the
// integer part 382 (0x017E) the value is 382.5, stored as 00 80 7e 01.
std::string fixedPointBytes() {
  korvo_test::RecordOutput<> out;
  FixedPoint point;
  point.setValue(0x8000, 382);
  EXPECT_DOUBLE_EQ(point.value(), 382.5);
  point.write(out.xls);
  return out.bytes();
}

// A 4-byte header and a 32-byte body (0x20). The Text row and the AttachedLabel row both use it,
// so a changed default in Text shows up in both. The bytes b1 00 near the end are the flags 0x00B1
// and the last 20 10 before the zeros is dlp 0x1020, the values TextSettersChangeOnlyTheirBits
// starts from.
const std::string kText36 =
    "25 10 20 00 02 02 01 00 00 00 00 00 d8 ff ff ff c7 ff ff ff 00 00 00 00 00 00 00 00 b1 00 4d 00 20 10 00 00";
// Five records: 8 bytes for 0x1032, 4 for Begin, 16 for 0x1007, 20 for 0x100A and 4 for End,
// together 52. WriteCountsEveryByte checks the same total.
const std::string kFrameBlock52 =
    "32 10 04 00 00 00 02 00 33 10 00 00 07 10 0c 00 00 00 00 00 00 00 00 00 09 00 4d 00 "
    "0a 10 10 00 ff ff ff 00 00 00 00 00 01 00 01 00 4e 00 4d 00 34 10 00 00";
// Records of 24, 4, 10, 14 and 4 bytes, together 56. AxisParentBlock embeds this block as it
// stands, so a new axis group contains a pie group.
const std::string kPieCrt56 =
    "14 10 14 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 33 10 00 00 "
    "19 10 06 00 00 00 00 00 00 00 22 10 0a 00 00 00 00 00 00 00 00 00 00 00 34 10 00 00";

// Compares whole images, headers included, so a changed default, field order or length field fails
// here. Bytes are compared as hex text to keep a mismatch readable. Composite rows are put
// together from the images of their parts: AttachedLabel, for example, is the Text image, Begin, a
// Pos with 16 zero bytes, a 0x1051 record and End.
TEST(ChartRecords, NewObjectsWriteTheirByteImages) {
  const std::vector<Image> images = {
      {"FixedPoint 382.5", fixedPointBytes, "00 80 7e 01"},
      {"Pos", [] { return chartBytes(Pos()); }, "4f 10 14 00 02 00 02 00 " + toHex(zeros(16))},
      {"Legend", [] { return chartBytes(Legend()); },
       "15 10 14 00 38 0d 00 00 4b 06 00 00 48 02 00 00 b0 04 00 00 00 01 1f 00"},
      {"Text", [] { return chartBytes(Text()); }, kText36},
      {"SeriesFormat",
       [] { return chartBytes(SeriesFormat()); },
       "03 10 0c 00 03 00 01 00 05 00 05 00 01 00 00 00 33 10 00 00 "
       "51 10 08 00 00 01 00 00 00 00 00 00 "
       "51 10 13 00 01 02 00 00 09 00 0b 00 3b 00 00 04 00 08 00 02 c0 02 c0 "
       "51 10 13 00 02 02 00 00 00 00 0b 00 3b 00 00 04 00 08 00 01 c0 01 c0 "
       "51 10 08 00 03 01 00 00 00 00 00 00 45 10 02 00 00 00 34 10 00 00"},
      {"Crt (pie)", [] {
         // The type has to be set before writing, since it decides which chart-type record stands
         // between Begin and End; for the pie that is 0x1019.
         Crt crt;
         crt.setType(Crt::PieType);
         return chartBytes(crt);
       }, kPieCrt56},
      {"FrameBlock", [] { return chartBytes(FrameBlock()); }, kFrameBlock52},
      {"SSBlock", [] { return chartBytes(SSBlock()); },
       "06 10 08 00 ff ff 00 00 00 00 00 00 33 10 00 00 5f 10 02 00 00 00 34 10 00 00"},
      {"AxisParentBlock", [] { return chartBytes(AxisParentBlock()); },
       "41 10 12 00 " + toHex(zeros(18)) + " 33 10 00 00 4f 10 14 00 02 00 02 00 18 01 00 00 e7 02 00 00 00 0b 00 00 79 0b 00 00 " +
           kPieCrt56 + " 34 10 00 00"},
      {"AttachedLabel", [] { return chartBytes(AttachedLabel()); },
       kText36 + " 33 10 00 00 4f 10 14 00 02 00 02 00 " + toHex(zeros(16)) +
           " 51 10 08 00 00 01 00 00 00 00 00 00 34 10 00 00"},
      {"Fbi", [] { return chartBytes(Fbi()); }, "60 10 0a 00 4c 1d 08 02 c8 00 00 00 05 00"},
      {"FontX", [] { return chartBytes(FontX()); }, "26 10 02 00 05 00"},
      {"AxesUsed", [] { return chartBytes(AxesUsed()); }, "46 10 02 00 01 00"},
      {"Chart3DBarShape", [] { return chartBytes(Chart3DBarShape()); }, "5f 10 02 00 00 00"},
      {"ChartFormat", [] { return chartBytes(ChartFormat()); }, "14 10 14 00 " + toHex(zeros(16)) + " 01 00 00 00"},
      {"PrintSize", [] { return chartBytes(PrintSize()); }, "33 00 02 00 03 00"},
      {"SIIndex", [] { return chartBytes(SIIndex()); }, "65 10 02 00 02 00"},
      {"PlotArea", [] { return chartBytes(PlotArea()); }, "35 10 00 00"},
      {"AlRuns without runs", [] { return chartBytes(AlRuns()); }, "50 10 02 00 00 00"},
      {"ShapeProps cb 0", [] { return chartBytes(ShapeProps()); }, "a4 08 18 00 " + toHex(zeros(24))},
      {"PivotChartBits", [] { return chartBytes(PivotChartBits()); }, "59 08 06 00 00 00 00 00 00 00"},
      {"DefaultText 3", [] {
         // Writes the defaultText member on its own: 6 bytes holding the id 3, without the text
         // that belongs to it.
         DFTText text;
         text.setDefaultTextId(3);
         return chartBytes(text.defaultText);
       }, "24 10 02 00 03 00"},
  };
  for (const Image& image : images) EXPECT_EQ(toHex(image.write()), image.hex) << image.what;
}

// The count reported through `n` must equal the bytes produced. Each call overwrites `n` instead
// of adding to it: after the 52 bytes of the frame the next expected value is 100, not 152.
TEST(ChartRecords, WriteCountsEveryByte) {
  long n = 0;
  EXPECT_EQ(chartBytes(FrameBlock(), &n).size(), 52u);
  EXPECT_EQ(n, 52);
  EXPECT_EQ(chartBytes(SeriesFormat(), &n).size(), 100u);
  EXPECT_EQ(n, 100);
  const std::string group = chartBytes(AxisParentBlock(), &n);
  EXPECT_EQ(group.size(), size_t(n));
  // The parts in order: the 0x1041 record (4 + 18), Begin, Pos (4 + 20), the pie group and End,
  // 110 bytes in all. Nested blocks must add their own bytes to the total for this to hold.
  EXPECT_EQ(n, 22 + 4 + 24 + 56 + 4);
}

// Several settings share one 16-bit field, so each setter has to mask. From 0x1020, right-to-left
// sets the top bit and gives 0x9020; setDlp(9) then replaces the low four bits and gives 0x9029,
// keeping the reading order. Showing the value adds 0x0004 to the flags: 0x00B1 becomes 0x00B5.
TEST(ChartRecords, TextSettersChangeOnlyTheirBits) {
  Text text;
  text.setReadingOrder(Text::RightToLeft);
  EXPECT_EQ(text.dlp, 0x9020);
  text.setDlp(9);
  EXPECT_EQ(text.dlp, 0x9029);
  text.setShowValue(true);
  EXPECT_EQ(text.flags, 0x00B5);
  Pos pos;
  // The coordinate is stored unsigned but is a signed 16-bit value: -1 is held as 0xFFFF and x()
  // must extend the sign, or it would return 65535.
  pos.setX(-1);
  EXPECT_EQ(pos.x1, 0xFFFF);
  EXPECT_EQ(pos.x(), -1);
}

// One row of the damage table. `read` hides the type under test and returns the error text, which
// must equal `message` exactly; an empty result would mean the read succeeded.
struct Damaged {
  const char* what;
  std::string bytes;
  std::function<std::string(const std::string&)> read;
  std::string message;
};

// Wraps readChart for one type so that different types fit in one table. A new T is made on every
// call, so nothing from an earlier read can influence the outcome; T must be
// default-constructible.
template <class T>
std::function<std::string(const std::string&)> reader() {
  return [](const std::string& bytes) {
    T part;
    return readChart(part, bytes);
  };
}

// Converts to std::string so the four bytes, low byte first, can be joined to other strings with
// +.
std::string u32le(uint32_t v) { return Bytes().u32(v); }

// Two kinds of damage: a wrong record id gives "unexpected record", a body that disagrees with its
// own counts gives a size message. ClrtClient counting 3 colours needs 2 + 3 * 4 = 14 bytes but
// gets 12. Counts of 0xFFFFFFFF check that the size arithmetic does not wrap: 20 + 0xFFFFFFFF in
// 32 bits would be 19. The name in a message can differ from the class: Fbi2 reports as Fbi, and
// AI reports sizes as BRAI.
TEST(ChartRecords, DamagedRecordsGiveTheirMessages) {
  const std::vector<Damaged> cases = {
      {"Begin with a body", rec(0x1033, "ab"), [](const std::string& b) {
         // Begin and End are read through static functions and leave no object behind, so these
         // two rows open the stream themselves instead of using reader().
         korvo_test::RecordInput<> in(b);
         return korvo_test::errorOf([&] { Begin::read(in.xls); });
       }, "Begin size is incorrect"},
      {"End where a Begin stands", rec(0x1033), [](const std::string& b) {
         korvo_test::RecordInput<> in(b);
         return korvo_test::errorOf([&] { End::read(in.xls); });
       }, "End: unexpected record"},
      {"StartObject of 10 bytes", rec(0x0854, zeros(10)), reader<StartObject>(), "StartObject size is incorrect"},
      {"Bar of 4 bytes", rec(0x1017, zeros(4)), reader<Bar>(), "Bar size is incorrect"},
      {"Area meeting Line", rec(0x1018, zeros(2)), reader<AreaRecord>(), "Area: unexpected record"},
      {"CrtLayout12 of 58 bytes", rec(0x089D, zeros(58)), reader<CrtLayout12>(), "CrtLayout size is incorrect"},
      {"Fbi2 of 8 bytes", rec(0x1068, zeros(8)), reader<Fbi2>(), "Fbi size is incorrect"},
      {"Fbi2 meeting Fbi", rec(0x1060, zeros(10)), reader<Fbi2>(), "Fbi: unexpected record"},
      {"DataLabExt of another type", rec(0x086A, Bytes().u16(0x0850).raw(zeros(10))), reader<DataLabExt>(),
       "DataLabExt is incorrect"},
      {"DataLabExt of 10 bytes", rec(0x086A, zeros(10)), reader<DataLabExt>(), "DataLabExt size is incorrect"},
      {"CatLab of 8 bytes", rec(0x0856, zeros(8)), reader<CatLab>(), "CatLab size is incorrect"},
      {"SeriesList counting 3 in 6 bytes", rec(0x1016, Bytes().u16(3).u16(0).u16(1)), reader<SeriesList>(),
       "SeriesList size is incorrect"},
      {"AlRuns counting more runs than it holds", rec(0x1050, Bytes().u16(0xFFFF)), reader<AlRuns>(),
       "AlRuns size is incorrect"},
      {"TextPropsStream with cb 0xFFFFFFFF", rec(0x08A5, zeros(16) + u32le(0xFFFFFFFF) + "abcd"),
       reader<TextPropsStream>(), "TextPropsStream size is incorrect"},
      {"TextPropsStream with cb 3 in 24 bytes", rec(0x08A5, zeros(16) + u32le(3) + "abcd"),
       reader<TextPropsStream>(), "TextPropsStream size is incorrect"},
      {"ShapeProps with cb 0xFFFFFFFF", rec(0x08A4, zeros(20) + u32le(0xFFFFFFFF)), reader<ShapeProps>(),
       "ShapePropsStream size is incorrect"},
      {"BkHim counting 0xFFFFFFFF bytes", rec(0x00E9, Bytes().u16(9).u16(1).u32(0xFFFFFFFF).raw("xy")),
       reader<Background>(), "BkHim size is incorrect"},
      {"HeaderFooter of 10 bytes", rec(0x089C, zeros(10)), reader<HeaderFooter>(), "error in HeaderFooter record"},
      {"HeaderFooter counting a missing string", rec(0x089C, zeros(32) + std::string(Bytes().u16(4).raw(zeros(4)))),
       reader<HeaderFooter>(), "HeaderFooter size is incorrect"},
      {"PivotChartBits of 7 bytes", rec(0x0859, zeros(7)), reader<PivotChartBits>(), "PivotChartBits size is incorrect"},
      {"PivotChartBits of 14 bytes", rec(0x0859, zeros(14)), reader<PivotChartBits>(), "PivotChartBits size is incorrect"},
      {"ClrtClient counting 3 colours in 12 bytes", rec(0x105C, Bytes().u16(3).raw(zeros(10))), reader<ClrtClient>(),
       "ClrtClient size is incorrect"},
      {"BRAI whose formula runs past it", rec(0x1051, Bytes().u8(1).u8(2).u16(0).u16(0).u16(11)), reader<AI>(),
       "BRAI size is incorrect"},
      {"AI meeting SeriesText", rec(0x100D, zeros(4)), reader<AI>(), "AI: unexpected record"},
      {"SeriesText counting more characters than it holds", rec(0x100D, Bytes().u16(0).u8(200).u8(0).raw("ab")),
       reader<SeriesText>(), "SeriesText size is incorrect"},
      {"Crt with a Legend after Begin", rec(0x1014, zeros(20)) + rec(0x1033) + rec(0x1015, zeros(20)), reader<Crt>(),
       "Crt: unexpected record"},
      {"record id 0 where a block keeps records", rec(0x1032, Bytes().u16(0).u16(2)) + rec(0x1033) + rec(0x0000, "x"),
       reader<FrameBlock>(), "read error: record id can't be 0"},
      {"FrameBlock meeting Frame's neighbour", rec(0x1033), reader<FrameBlock>(), "FrameBlock: unexpected record"},
      {"GelFrameBlock meeting PicF", rec(0x103C, zeros(14)), reader<GelFrameBlock>(), "GelFrame: unexpected record"},
  };
  for (const Damaged& c : cases) EXPECT_EQ(c.read(c.bytes), c.message) << c.what;
}

// Each record here has a length that depends on its content, so the read must derive its layout
// from counts or from the record's length. expectRoundTrip checks the bytes written back; the
// further expectations check that the values reached the right fields.
TEST(ChartRecords, VariableRecordsReadBackUnchanged) {
  {
    // The body length alone chooses the form: 10 bytes give the short one, 12 the long one. Both
    // are read into the same object, so a read must set longForm anew.
    CatLab label;
    expectRoundTrip(label, rec(0x0856, Bytes().u16(0x0856).u16(0).u16(100).u16(2).u16(0)));
    EXPECT_FALSE(label.longForm);
    expectRoundTrip(label, rec(0x0856, Bytes().u16(0x0856).u16(0).u16(100).u16(2).u16(0).u16(7)));
    EXPECT_TRUE(label.longForm);
  }
  // The strings are given their lengths because the second ends in a zero byte that a plain
  // literal would lose. Eight bits fit in one byte, yet two bytes must come back as two.
  for (const std::string& bits : {std::string("\x01", 1), std::string("\x81\x00", 2)}) {
    // Eight points; the bit bytes are kept as many as the record holds.
    BopPopCustom custom;
    expectRoundTrip(custom, rec(0x1067, Bytes().u16(8).raw(bits)));
    EXPECT_EQ(custom.cxi, 8);
    EXPECT_EQ(custom.rggrbit, bits);
  }
  {
    SeriesList list;
    expectRoundTrip(list, rec(0x1016, Bytes().u16(3).u16(0).u16(1).u16(2)));
    EXPECT_EQ(list.rgiser.size(), 3u);
  }
  {
    // 38 bytes: no string when every count is 0.
    HeaderFooter hf;
    // 2 + 10 + 16 + 2 bytes are followed by four 16-bit counts, which makes 38. size() measures
    // the body without the 4-byte record header.
    expectRoundTrip(hf, rec(0x089C, Bytes().u16(0x089C).raw(zeros(10)).raw(zeros(16)).u16(0x000C).raw(zeros(8))));
    EXPECT_EQ(hf.size(), 38);
    // A first-page header of three characters.
    HeaderFooter first;
    // The third of the four counts is 3, so the text lands in strings[2]. The string then repeats
    // its count and has an option byte before its characters.
    expectRoundTrip(first, rec(0x089C, Bytes()
                                          .u16(0x089C).raw(zeros(10)).raw(zeros(16)).u16(0x0002)
                                          .u16(0).u16(0).u16(3).u16(0)
                                          .u16(3).u8(0).text8("&Ab")));
    EXPECT_EQ(first.strings[2].text, L"&Ab");
  }
  {
    DataLabExtContents contents;
    expectRoundTrip(contents, rec(0x086B, Bytes().u16(0x086B).raw(zeros(10)).u16(0x0005).u16(1).u8(0).text8(";")));
  }
  {
    SxViewLink link;
    expectRoundTrip(link, rec(0x0858, Bytes().u16(0x0858).u16(0).u16(0).u8(3).u8(0).text8("abc")));
    EXPECT_EQ(link.stPivotTable.size(), 4u);
  }
  {
    PivotChartBits bits;
    // Six 16-bit values, twice the 6-byte body a new object writes. The object must remember the
    // length it read, or it would write the record back shorter.
    expectRoundTrip(bits, rec(0x0859, Bytes().u16(0x0859).u16(0).u16(1).u16(2).u16(3).u16(4)));
    EXPECT_EQ(bits.size, 12);
  }
  {
    ClrtClient colours;
    expectRoundTrip(colours, rec(0x105C, Bytes().u16(3).u32(0xFF).u32(0xFF00).u32(0xFF0000)));
  }
  {
    TextProps props;
    expectRoundTrip(props, rec(0x08A6, Bytes().u16(0x08A6).raw(zeros(10)).u32(7).u32(3).text8("<a>")));
    EXPECT_TRUE(props.rich());
  }
  {
    SeriesText text;
    expectRoundTrip(text, rec(0x100D, Bytes().u16(0).u8(0).u8(0)));
    // The count is in characters, not bytes: 2 with option byte 1 means two 16-bit units, four
    // bytes of text. The same object held an empty text just before, which this read must replace.
    expectRoundTrip(text, rec(0x100D, Bytes().u16(0).u8(2).u8(1).u16('h').u16(0x263A)));
    EXPECT_EQ(text.string.text, std::wstring(L"h\x263A"));
  }
}

// A body of `n` bytes sent the way other writers do: the record and its continuations, each at
// most 8224 bytes, ContinueFrt12 pieces behind their own 12-byte header.
std::string continued(unsigned id, const std::string& body, unsigned contId) {
  std::string out = rec(id, body.substr(0, std::min<size_t>(body.size(), 8224)));
  // A ContinueFrt12 header counts towards the 8224-byte limit, leaving 8212 bytes of data in each
  // such piece; a plain Continue record carries 8224. A body of up to 8224 bytes skips the loop
  // and gives a single record.
  const size_t head = contId == 0x087F ? 12 : 0;
  for (size_t at = 8224; at < body.size();) {
    const size_t chunk = std::min(body.size() - at, 8224 - head);
    std::string frt = head ? std::string(Bytes().u16(0x087F).raw(zeros(10))) : std::string();
    out += rec(contId, frt + body.substr(at, chunk));
    at += chunk;
  }
  return out;
}

// i * 7 alone repeats every 256 bytes, and i / 251 shifts it by one every 251 bytes: byte 0 is 0
// but byte 256 is 1. A piece that is dropped, doubled or put in the wrong place therefore changes
// the data visibly.
std::string pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = char(i * 7 + i / 251);
  return s;
}

// The round trip also fixes where the writer splits: its pieces must match those of continued()
// exactly, not just join to the same body.
TEST(ChartRecords, LongBodiesReadAcrossTheirContinuations) {
  {
    // A fill table of 9,000 bytes.
    GelFrame gel;
    // The 20 bytes taken off allow for what propertyTable adds, so the table comes to 9,000 bytes:
    // 8224 in the record and 776 in one Continue.
    const std::string body = korvo_test::propertyTable(0xF00B, pattern(9000 - 8 - 12));
    expectRoundTrip(gel, continued(0x1066, body, 0x003C));
    EXPECT_EQ(gel.body.data, body);
  }
  {
    TextPropsStream props;
    const std::string stream = pattern(70000);
    const std::string body = Bytes().u16(0x08A5).raw(zeros(10)).u32(0x1234).u32(70000).raw(stream);
    // The body is 20 + 70000 bytes. The first record takes 8224, seven continuations take 8212
    // each and an eighth the last 4312. The 12-byte headers must not end up in the stream, which
    // the next check shows.
    expectRoundTrip(props, continued(0x08A5, body, 0x087F));
    EXPECT_EQ(props.stream.rgb, stream);
    EXPECT_EQ(props.stream.cb, 70000u);
  }
  {
    Background bitmap;
    const std::string image = pattern(20000);
    // The count covers the image across all pieces, not the part in the first record: 20008 bytes
    // are split into 8224, 8224 and 3560.
    expectRoundTrip(bitmap, continued(0x00E9, Bytes().u16(9).u16(1).u32(20000).raw(image), 0x003C));
    EXPECT_EQ(bitmap.image, image);
  }
  {
    // A continuation that does not follow a full record is another record: it stays unread.
    GelFrame gel;
    long n = 0;
    const std::string table = korvo_test::propertyTable(0xF00B);
    EXPECT_EQ(readChart(gel, rec(0x1066, table) + rec(0x003C, "cd"), &n), "");
    EXPECT_EQ(n, 4 + long(table.size()));
  }
}

}  // namespace

namespace {

// The name's length is stored in one byte, so it must stay below 256 characters. The height of 200
// is in twentieths of a point, which is why the copy test expects size 10.
std::string fontRecord(const std::string& name) {
  return rec(0x0031, Bytes().u16(200).u16(0).u16(0x7FFF).u16(400).u16(0).u8(0).u8(0).u8(0).u8(0)
                         .u8(unsigned(name.size())).u8(0).text8(name));
}

// An Fbi belongs to the font directly before it. Here it follows Tahoma, so just the second of
// three fonts has one, and writing it anywhere else would break the round trip.
TEST(ChartRecords, FontListKeepsItsFontsAndTheirFbi) {
  // Declared before the lists that receive its address, so it is destroyed after them.
  korvo_test::TestBook<char> book;
  const std::string fbi = rec(0x1060, Bytes().u16(7500).u16(5250).u16(200).u16(1).u16(7));
  const std::string list = rec(0x085A, Bytes().u16(0x085A).u16(0).u8(0x0E).u8(0).u16(1).u16(1).u16(7)) +
                           rec(0x0854, Bytes().u16(0x0854).u16(0).u16(0x0D).u16(0).u16(0).u16(0)) +
                           fontRecord("Arial") + fontRecord("Tahoma") + fbi + fontRecord("Verdana") +
                           rec(0x0855, Bytes().u16(0x0855).u16(0).u16(0x0D).u16(0).u16(0).u16(0));
  FontList<char> fonts(&book);
  expectRoundTrip(fonts, list);
  ASSERT_EQ(fonts.fonts.size(), 3u);
  EXPECT_FALSE(fonts.fonts[0].hasFbi);
  EXPECT_TRUE(fonts.fonts[1].hasFbi);
  EXPECT_FALSE(fonts.fonts[2].hasFbi);
  EXPECT_EQ(fonts.fonts[1].fbi.fontIndex(), 7);
  // Copies own their fonts.
  FontList<char> copy = fonts;
  copy.fonts[0].font.setSize(30);
  EXPECT_EQ(fonts.fonts[0].font.size(), 10);
  // Anything but EndObject after the fonts.
  FontList<char> broken(&book);
  // The closing EndObject takes 16 bytes, a 4-byte header and a 12-byte body. Cutting it off and
  // putting an End record there leaves the fonts intact and makes the terminator the sole fault.
  EXPECT_EQ(readChart(broken, list.substr(0, list.size() - 16) + rec(0x1034)), "EndObject: unexpected record");
}

}  // namespace

namespace {

// Reads `part` from `bytes` with the book's code page set on the stream; "" on success.
template <class T>
std::string readWithCodePage(T& part, const std::string& bytes, u16 codePage) {
  korvo_test::RecordInput<> in(bytes);
  // Must come before the read, because the texts are decoded while the record is read. kverror is
  // the one exception turned into a message; another type would escape and fail the test.
  in.xls.setCodePage(codePage);
  try {
    part.read(in.xls);
  } catch (const kverror& e) {
    return e.what();
  }
  return "";
}

// Each text goes through three record layouts: an 8-bit count in SeriesText, a 16-bit count in
// CodeName, and a count held twice in HeaderFooter. None has an option byte. The Japanese row
// shows why counts are of bytes: its two characters are stored as four bytes with a count of 4.
TEST(ChartRecords, Biff5TextsAreDecodedThroughTheBooksCodePage) {
  struct Case {
    const char* what;
    u16 codePage;
    std::string bytes;  // the characters in the code page
    std::wstring text;
  };
  const std::vector<Case> cases = {
      {"Cyrillic", 1251, "\xcf\xf0\xe8\xe1\xfb\xeb\xfc", L"\u041f\u0440\u0438\u0431\u044b\u043b\u044c"},
      {"Japanese, two bytes a character", 932, "\x93\xfa\x96\x7b", L"\u65e5\u672c"},
      {"Latin-1 without a code page", 0, "caf\xe9", L"caf\u00e9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The counts are of bytes, as the records hold them.
    const std::string seriesText = rec(0x100D, Bytes().u16(0).u8(unsigned(c.bytes.size())).raw(c.bytes));
    // The constructor argument true selects the BIFF5 form; the record's bytes do not say which
    // form they are in.
    SeriesText text(true);
    ASSERT_EQ(readWithCodePage(text, seriesText, c.codePage), "");
    EXPECT_EQ(text.string.text, c.text);
    // chartBytes is given no code page, so writing the same bytes depends on what the read left in
    // the object.
    EXPECT_EQ(toHex(chartBytes(text)), toHex(seriesText));

    const std::string codeName = rec(0x01BA, Bytes().u16(unsigned(c.bytes.size())).raw(c.bytes));
    CodeName name(true);
    ASSERT_EQ(readWithCodePage(name, codeName, c.codePage), "");
    EXPECT_EQ(name.name.text, c.text);
    EXPECT_EQ(toHex(chartBytes(name)), toHex(codeName));

    const std::string headerFooter =
        rec(0x089C, Bytes().u16(0x089C).raw(zeros(10)).raw(zeros(16)).u16(2).u16(0).u16(0).u16(unsigned(c.bytes.size()))
                        .u16(0).u16(unsigned(c.bytes.size())).raw(c.bytes));
    HeaderFooter hf(true);
    ASSERT_EQ(readWithCodePage(hf, headerFooter, c.codePage), "");
    EXPECT_EQ(hf.strings[2].text, c.text);
    EXPECT_EQ(toHex(chartBytes(hf)), toHex(headerFooter));
    EXPECT_EQ(hf.size(), long(headerFooter.size()) - 4);
  }
  // A text set on a BIFF5 series text takes the BIFF8 form, which holds any character.
  SeriesText text(true);
  ASSERT_EQ(readWithCodePage(text, rec(0x100D, Bytes().u16(0).u8(2).raw("\x93\xfa")), 932), "");
  // The new text has three characters. It is written with count 3, option byte 1 and 16-bit units,
  // although the object was created and read as BIFF5.
  text.setText(L"\u65e5\u672c\u8a9e");
  EXPECT_EQ(toHex(chartBytes(text)), toHex(rec(0x100D, Bytes().u16(0).u8(3).u8(1).u16(0x65e5).u16(0x672c).u16(0x8a9e))));
}

}  // namespace

namespace {

// Plv and BkHim, the view records a chart sheet shares with worksheets.
TEST(ChartRecords, ViewRecordsSharedWithWorksheets) {
  EXPECT_EQ(toHex(chartBytes(Plv())), "8b 08 10 00 " + toHex(zeros(16)));
  EXPECT_EQ(toHex(chartBytes(BkHim())), "e9 00 08 00 09 00 01 00 00 00 00 00");
  const std::string plv = rec(0x088B, Bytes().u16(0x088B).raw(zeros(10)).u16(120).u16(5));
  Plv view;
  expectRoundTrip(view, plv);
  EXPECT_EQ(view.wScalePLV, 120);
  EXPECT_EQ(view.flags, 5);
  // The body must be exactly 16 bytes, so one byte less and one byte more are both refused.
  for (size_t size : {15u, 17u}) {
    Plv damaged;
    EXPECT_EQ(readChart(damaged, rec(0x088B, zeros(size))), "Plv size is incorrect") << size;
  }
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  };
  // 8 bytes of fields and 8216 of image fill the record to its 8224-byte limit, while the count
  // asks for 4 more. Those must come from the Continue record, as in the row that expects no
  // error.
  const std::string full = Bytes().u16(9).u16(1).u32(8216 + 4).raw(zeros(8216));
  const std::vector<Case> cases = {
      {"a count above the bytes", rec(0x00E9, Bytes().u16(9).u16(1).u32(5).raw("abcd")), "BkHim size is incorrect"},
      {"a count below the bytes", rec(0x00E9, Bytes().u16(9).u16(1).u32(3).raw("abcd")), "BkHim size is incorrect"},
      {"a record shorter than its fields", rec(0x00E9, Bytes().u16(9).u16(1).u16(0)), "BkHim size is incorrect"},
      {"the image continued", rec(0x00E9, full) + rec(0x003C, "wxyz"), ""},
      {"another record", rec(0x00EA, zeros(8)), "BkHim: unexpected record"},
  };
  for (const Case& c : cases) {
    BkHim picture;
    EXPECT_EQ(readChart(picture, c.bytes), c.message) << c.what;
  }
  // A full record whose count is met leaves the Continue record after it alone.
  BkHim picture;
  long n = 0;
  ASSERT_EQ(readChart(picture, rec(0x00E9, Bytes().u16(9).u16(1).u32(8216).raw(zeros(8216))) + rec(0x003C, "wxyz"), &n), "");
  // The 4-byte header plus a full 8224-byte body. A full record alone is no reason to take the
  // next one: the image is complete here, so the Continue is not counted.
  EXPECT_EQ(n, 8228);
}

}  // namespace

namespace {

// The cached data of a BIFF5 chart keep the BIFF5 Dimensions (16-bit rows, 10 bytes): what the
// model writes reads back as it was read.
TEST(ChartRecords, Biff5SeriesDataKeepItsDimensionsLayout) {
  korvo_test::TestBook<char> book;
  const std::string biff8 = chartBytes(SeriesData<char>(false, book.pool()));
  const auto records = korvo_test::splitRecords(biff8);
  ASSERT_EQ(records[0].first, 0x0200);
  std::string biff5 = rec(0x0200, Bytes().u16(0).u16(5).u16(0).u16(1).u16(0));
  for (size_t i = 1; i < records.size(); ++i) biff5 += rec(records[i].first, records[i].second);
  SeriesData<char> data(true, book.pool());
  long n = 0;
  // The substream's EOF after the data ends them.
  ASSERT_EQ(readChart(data, biff5 + rec(0x000A), &n), "");
  // The EOF record is looked at but not consumed, so the count stops at the end of the data and
  // the caller can still read it.
  EXPECT_EQ(n, long(biff5.size()));
  EXPECT_EQ(toHex(chartBytes(data)), toHex(biff5));
  EXPECT_EQ(data.dimensions.lastRow(), 5u);
  EXPECT_EQ(data.dimensions.lastCol(), 1);
  // A new BIFF5 one writes the same.
  EXPECT_EQ(toHex(chartBytes(SeriesData<char>(true, book.pool()))), toHex(biff5));
}

}  // namespace
