// The chart grammar: the chart sheet substream with its default chart, records the model has no
// class for kept in their places, the axis arrangements, and streams that end early.
#include "../drawing/DrawingTestUtil.h"
#include "BiffRecords.h"
#include "ChartTestUtil.h"
#include "biff/chart/ChartSheetContent.h"
#include "biff/drawing/OfficeArtDggContainer.h"

using namespace korvo;
using namespace korvo::chart;
using namespace korvo_test;

namespace {

std::vector<unsigned> ids(const std::string& stream) {
  std::vector<unsigned> out;
  for (const auto& r : korvo_test::splitRecords(stream)) out.push_back(r.first);
  return out;
}

// An ASCII text in the character type C.
template <class C>
std::basic_string<C> lit(const std::string& text) {
  return std::basic_string<C>(text.begin(), text.end());
}

template <class C>
class ChartSheet : public ::testing::Test {};
using CharTypes = ::testing::Types<char, wchar_t>;
TYPED_TEST_SUITE(ChartSheet, CharTypes);

TYPED_TEST(ChartSheet, NewContentWritesTheDefaultChartSheet) {
  korvo_test::TestBook<TypeParam> book;
  ChartSheetContent<TypeParam> content(&book);
  long n = 0;
  const std::string bytes = chartBytes(content, &n);
  EXPECT_EQ(n, long(bytes.size()));
  const std::vector<unsigned> got = ids(bytes);
  // Page setup, PrintSize, two Fbi, the protection block, Units, the chart, the series data,
  // the window, EOF.
  const std::vector<unsigned> head = {0x0014, 0x0015, 0x0083, 0x0084, 0x00A1, 0x0033, 0x1060, 0x1060, 0x0012, 0x1001, 0x1002};
  ASSERT_GE(got.size(), head.size());
  EXPECT_EQ(std::vector<unsigned>(got.begin(), got.begin() + head.size()), head);
  const std::vector<unsigned> tail = {0x0200, 0x1065, 0x0203, 0x0203, 0x0203, 0x0203, 0x0203,
                                      0x1065, 0x0203, 0x0203, 0x0203, 0x0203, 0x0203,
                                      0x1065, 0x0203, 0x0203, 0x0203, 0x0203, 0x0203, 0x023E, 0x000A};
  EXPECT_EQ(std::vector<unsigned>(got.end() - tail.size(), got.end()), tail);
  const auto records = korvo_test::splitRecords(bytes);
  EXPECT_EQ(toHex(records[6].second), "4c 1d 82 14 c8 00 00 00 05 00");  // Fbi: 7500, 5250, 200, off, 5
  EXPECT_EQ(toHex(records[7].second), "4c 1d 82 14 c8 00 01 00 06 00");
  EXPECT_EQ(records[find(records, 0x023E)].second.size(), 10u);
  EXPECT_EQ(toHex(records[find(records, 0x0200)].second), "00 00 00 00 05 00 00 00 00 00 01 00 00 00");
  // The cached values: numIndex 2, 1, 3 and rows 0-4 of column 0.
  size_t at = find(records, 0x1065);
  EXPECT_EQ(toHex(records[at].second), "02 00");
  EXPECT_EQ(toHex(records[at + 2].second), "01 00 00 00 00 00 00 00 00 00 00 00 00 00");
  EXPECT_EQ(toHex(records[find(records, 0x1065, at + 1)].second), "01 00");
}

TYPED_TEST(ChartSheet, DefaultContentReadsBackUnchangedOverTwoRounds) {
  korvo_test::TestBook<TypeParam> book;
  ChartSheetContent<TypeParam> content(&book);
  content.setTitle(lit<TypeParam>("Sales").c_str());
  std::string bytes = chartBytes(content);
  for (int round = 0; round < 2; ++round) {
    ChartSheetContent<TypeParam> again(&book);
    long n = 0;
    ASSERT_EQ(readChart(again, bytes, &n), "") << "round " << round;
    EXPECT_EQ(n, long(bytes.size()));
    // Reading starts from an empty content: the file's two Fbi only, not the defaults too.
    EXPECT_EQ(again.fbis.size(), 2u);
    const std::string written = chartBytes(again);
    EXPECT_EQ(toHex(written), toHex(bytes)) << "round " << round;
    bytes = written;
  }
}

TYPED_TEST(ChartSheet, SetTitleMakesTheSeriesTextPresent) {
  korvo_test::TestBook<TypeParam> book;
  ChartSheetContent<TypeParam> content(&book);
  const std::string before = chartBytes(content);
  content.setTitle(lit<TypeParam>("Sales").c_str());
  const auto records = korvo_test::splitRecords(chartBytes(content));
  const size_t at = find(records, 0x100D);
  ASSERT_LT(at, records.size());
  // Behind the series name's BRAI: reserved word, 5 characters, 16-bit.
  EXPECT_EQ(records[at - 1].first, 0x1051u);
  EXPECT_EQ(toHex(records[at].second), "00 00 05 01 53 00 61 00 6c 00 65 00 73 00");
  // The other series texts stay absent.
  EXPECT_EQ(ids(chartBytes(content)).size(), ids(before).size() + 1);
  // More than 255 characters do not fit the record's count: refused, the name unchanged.
  const std::basic_string<TypeParam> longName(256, TypeParam('x'));
  EXPECT_EQ(korvo_test::errorOf([&] { content.setTitle(longName.c_str()); }), "string is too long");
  EXPECT_EQ(content.chartFormats.series[0].ais[0].seriesText.string.text, L"Sales");
}

TEST(ChartSheetGrammar, TwoFbiIntoANewContentKeepExactlyTwo) {
  korvo_test::TestBook<char> book;
  ChartSheetContent<char> content(&book);
  auto records = korvo_test::splitRecords(chartBytes(content));
  const size_t at = find(records, 0x1060);
  records[at].second = Bytes().u16(1).u16(2).u16(3).u16(1).u16(9);
  const std::string bytes = join(records);
  ChartSheetContent<char> fresh(&book);
  ASSERT_EQ(readChart(fresh, bytes), "");
  ASSERT_EQ(fresh.fbis.size(), 2u);
  EXPECT_EQ(fresh.fbis[0].fontIndex(), 9);
  EXPECT_EQ(fresh.fbis[1].fontIndex(), 6);
  // Reading twice gives what reading once gives.
  ASSERT_EQ(readChart(fresh, bytes), "");
  EXPECT_EQ(fresh.fbis.size(), 2u);
  EXPECT_EQ(toHex(chartBytes(fresh)), toHex(bytes));
}

std::string crtMlFrt() { return Bytes().u16(0x089E).raw(std::string(10, '\0')).u32(8).raw("abcdefgh"); }

// The future-record fixture: records without a class in five places of a chart sheet.
TEST(ChartSheetGrammar, FutureRecordsRoundTripByteForByte) {
  korvo_test::TestBook<char> book;
  ChartSheetContent<char> content(&book);
  Records records = korvo_test::splitRecords(chartBytes(content));
  // CrtMlFrt with its continuation before EOF.
  records.insert(records.end() - 1, {{0x089E, crtMlFrt()}, {0x089F, Bytes().u16(0x089F).raw(std::string(10, '\0')).raw("ij")}});
  // CrtMlFrt before the End of the chart's text (the last attached label of the chart).
  size_t label = 0;
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i].first == 0x1025) label = i;
  records.insert(records.begin() + long(find(records, 0x1034, label)), {{0x089E, crtMlFrt()}});
  // The data-label record 0x100C in the series format block (after its bar shape).
  records.insert(records.begin() + long(find(records, 0x105F) + 1), {{0x100C, "\x01\x00"}});
  // StartBlock, a ShapeProps and EndBlock in the chart-area frame.
  const size_t area = find(records, 0x100A);
  records.insert(records.begin() + long(area + 1),
                 {{0x0852, Bytes().u16(0x0852).u16(0).u16(4).u16(0).u16(0).u16(0)},
                  {0x08A4, Bytes().u16(0x08A4).raw(std::string(10, '\0')).u16(0).u16(0).u32(0).u32(3).raw("<x>")},
                  {0x0853, Bytes().u16(0x0853).u16(0).u16(4).u16(0).u16(0).u16(0)}});
  // 0x0850 before the page setup.
  records.insert(records.begin(), {0x0850, Bytes().u16(0x0850).raw(std::string(18, '\0'))});
  const std::string bytes = join(records);

  ChartSheetContent<char> read(&book);
  long n = 0;
  ASSERT_EQ(readChart(read, bytes, &n), "");
  EXPECT_EQ(n, long(bytes.size()));
  EXPECT_EQ(toHex(chartBytes(read)), toHex(bytes));
  // The ShapeProps between the brackets is read into its place in the frame.
  EXPECT_TRUE(read.chartFormats.frame.hasShapeProps);
  EXPECT_EQ(read.chartFormats.frame.shapeProps.stream.rgb, "<x>");
}

// Records without a class kept between the cells of a long cached list: the one before cell
// 65,536 is written there, not a second time beside the one before the first cell.
TEST(ChartSheetGrammar, RecordsKeptInAListOfMoreThan65536CellsStayInTheirPlace) {
  korvo_test::TestBook<char> book;
  ChartSheetContent<char> content(&book);
  Records records = korvo_test::splitRecords(chartBytes(content));
  const size_t index = find(records, 0x1065);
  const std::pair<unsigned, std::string> unclassed{0x0850, Bytes().u16(0x0850).raw(std::string(18, '\x07'))};
  Records cells;
  for (unsigned i = 0; i < 65537; ++i) {
    if (i == 65536) cells.push_back(unclassed);
    cells.push_back({0x0203, Bytes().u16(u16(i)).u16(1).u16(0).raw(std::string(8, '\0'))});
  }
  records.insert(records.begin() + long(index + 1), cells.begin(), cells.end());
  records.insert(records.begin() + long(index + 1), unclassed);
  const std::string bytes = join(records);
  ChartSheetContent<char> read(&book);
  ASSERT_EQ(readChart(read, bytes), "");
  const std::string written = chartBytes(read);
  EXPECT_EQ(written.size(), bytes.size());
  EXPECT_TRUE(written == bytes);
}

TEST(ChartSheetGrammar, RecordsWhereTheGrammarEndsAreKeptInPlace) {
  korvo_test::TestBook<char> book;
  ChartSheetContent<char> content(&book);
  Records records = korvo_test::splitRecords(chartBytes(content));
  // A CrtLayout12A after the texts (before the chart's End) and a HeaderFooter after the series
  // data, where the grammar has no place for them; and a nested Begin…End run before an End.
  const size_t chartEnd = find(records, 0x0200) - 1;
  ASSERT_EQ(records[chartEnd].first, 0x1034u);
  records.insert(records.begin() + long(chartEnd), {{0x08A7, std::string(68, '\x11')}, {0x1033, ""}, {0x1034, ""}});
  records.insert(records.end() - 1, {0x089C, Bytes().u16(0x089C).raw(std::string(36, '\0'))});
  const std::string bytes = join(records);
  ChartSheetContent<char> read(&book);
  ASSERT_EQ(readChart(read, bytes), "");
  EXPECT_EQ(toHex(chartBytes(read)), toHex(bytes));
}

TEST(ChartSheetGrammar, AGrammarRecordMissingGivesItsMessage) {
  korvo_test::TestBook<char> book;
  ChartSheetContent<char> content(&book);
  const Records records = korvo_test::splitRecords(chartBytes(content));
  struct Case {
    unsigned drop;
    const char* message;
  };
  for (const Case& c : {Case{0x0033, "PrintSize: unexpected record"}, Case{0x1001, "Units: unexpected record"},
                        Case{0x00A0, "Scl: unexpected record"}, Case{0x1064, "PlotGrowth: unexpected record"},
                        Case{0x104F, "Pos: unexpected record"}, Case{0x1022, "CrtLink: unexpected record"},
                        Case{0x0200, "Dimensions: unexpected record"}, Case{0x000A, "read error: record id can't be 0"}}) {
    Records damaged = records;
    damaged.erase(damaged.begin() + long(find(damaged, c.drop)));
    ChartSheetContent<char> read(&book);
    EXPECT_EQ(readChart(read, join(damaged)), c.message) << std::hex << c.drop;
  }
  Records noPageSetup(records.begin() + 5, records.end());
  ChartSheetContent<char> read(&book);
  EXPECT_EQ(readChart(read, join(noPageSetup)), "error in PageSetup");
}

TEST(ChartSheetGrammar, StreamsEndingEarlyGiveAMessage) {
  const std::string frame = chartBytes(FrameBlock());
  // After Begin, inside the block, inside a record kept raw (its body cut short by the stream's
  // end is read from the zero padding: the next header is id 0).
  for (size_t cut : {size_t(12), size_t(20), size_t(30), size_t(48)}) {
    FrameBlock block;
    EXPECT_NE(readChart(block, frame.substr(0, cut)), "") << cut;
  }
  FrameBlock block;
  EXPECT_EQ(readChart(block, frame.substr(0, 12)), "read error: record id can't be 0");
  // A record kept raw whose body runs past the end of the stream.
  const std::string cut = frame.substr(0, 12) + std::string(Bytes().u16(0x0852).u16(0xFFFF)) + "abc";
  EXPECT_EQ(readChart(block, cut), "read error: record is cut short");
  // A long body whose continuation runs past the end.
  GelFrame gel;
  EXPECT_EQ(readChart(gel, rec(0x1066, std::string(8224, 'g')) + std::string(Bytes().u16(0x003C).u16(0xFFFF))),
            "read error: record is cut short");
}

// An axis block: Axis of type `type`, Begin, the records between, a Tick, End.
std::string axis(unsigned type, const std::string& scaling) {
  return rec(0x101D, Bytes().u16(type).raw(std::string(16, '\0'))) + rec(0x1033) + scaling +
         rec(0x101E, std::string(30, '\x01')) + rec(0x1034);
}

TEST(ChartSheetGrammar, AxisArrangementsAreReadAndWrittenBack) {
  const std::string catRange = rec(0x1020, Bytes().u16(1).u16(1).u16(1).u16(1));
  const std::string axcExt = rec(0x1062, std::string(18, '\x02'));
  const std::string valueRange = rec(0x101F, std::string(42, '\x03'));
  const std::string category = axis(0, catRange + axcExt);
  const std::string value = axis(1, valueRange);
  struct Case {
    const char* what;
    std::string axes;
    std::vector<AxisBlock::Kind> kinds;
  };
  const std::vector<Case> cases = {
      {"category + value", category + value, {AxisBlock::Category, AxisBlock::Value}},
      {"category + value + series (3-D)", category + value + axis(2, catRange),
       {AxisBlock::Category, AxisBlock::Value, AxisBlock::SeriesKind}},
      {"value + value (scatter)", axis(0, valueRange) + value, {AxisBlock::Value, AxisBlock::Value}},
      {"category axis without CatSerRange", axis(0, axcExt) + value, {AxisBlock::Category, AxisBlock::Value}},
  };
  for (const Case& c : cases) {
    const std::string group = rec(0x1041, std::string(18, '\0')) + rec(0x1033) + chartBytes(Pos()) + c.axes +
                              rec(0x1035) + chartBytes(FrameBlock()) + chartBytes(Crt()) + rec(0x1034);
    AxisParentBlock block;
    expectRoundTrip(block, group);
    ASSERT_TRUE(block.hasAxes) << c.what;
    ASSERT_EQ(block.axes.axes.axes.size(), c.kinds.size()) << c.what;
    for (size_t i = 0; i < c.kinds.size(); ++i) EXPECT_EQ(block.axes.axes.axes[i].kind, c.kinds[i]) << c.what;
    EXPECT_TRUE(block.axes.hasPlotArea);
    EXPECT_EQ(block.groups.size(), 1u);
  }
}

TEST(ChartSheetGrammar, AnAxisGroupWithoutChartGroupsKeepsNone) {
  const std::string group = rec(0x1041, std::string(18, '\0')) + rec(0x1033) + chartBytes(Pos()) + rec(0x1034);
  AxisParentBlock block;
  expectRoundTrip(block, group);
  EXPECT_TRUE(block.groups.empty());
  EXPECT_FALSE(block.hasAxes);
}

}  // namespace

namespace {

// A chart sheet with every optional record of the substream, each in its place.
std::string everyOptionalRecord(const std::string& chartAndData) {
  std::string palette = Bytes().u16(56);
  for (int i = 0; i < 56; ++i) palette += std::string(Bytes().u8(i).u8(2 * i).u8(3 * i).u8(0));
  // A header picture's drawing group of 9,000 bytes, in two chained HFPicture records.
  const std::string block = korvo_test::officeArt(0, 0, 0xF006, Bytes().u32(1026).u32(1).u32(1).u32(0));
  const std::string group =
      korvo_test::officeArt(15, 0, 0xF000, block + korvo_test::propertyTable(0xF00B, std::string(8948, '\x05')));
  const std::string frt = Bytes().u16(0x0866).raw(std::string(10, '\0'));
  std::string s;
  s += rec(0x0086);                                                            // WriteProtect
  s += rec(0x0862, Bytes().u16(0x0862).raw(std::string(10, '\0')).u32(20).u32(0x0000007F));
  s += rec(0x0801, Bytes().u16(0x0801).raw(std::string(40, '\x02')));          // WebPub
  s += rec(0x0866, frt + std::string(Bytes().u16(0x0004)) + group.substr(0, 8210));  // HFPicture, continued
  s += rec(0x0866, frt + std::string(Bytes().u16(0)) + group.substr(8210));
  s += rec(0x0014) + rec(0x0015) + rec(0x0083, std::string(2, '\0')) + rec(0x0084, std::string(2, '\0'));
  s += rec(0x0026, std::string(8, '\x01')) + rec(0x004D, std::string(8224, '\x07')) + rec(0x003C, "more");
  s += rec(0x00A1, std::string(34, '\0'));
  s += rec(0x0033, Bytes().u16(3));                                             // PrintSize
  s += rec(0x089C, Bytes().u16(0x089C).raw(std::string(10, '\0')).raw(std::string(16, '\x09')).u16(0).raw(std::string(8, '\0')));
  s += rec(0x00E9, Bytes().u16(9).u16(1).u32(4).raw("BMP!"));                  // Background
  s += rec(0x1060, Bytes().u16(7500).u16(5250).u16(200).u16(0).u16(5));
  s += rec(0x1068, Bytes().u16(7500).u16(5250).u16(200).u16(1).u16(6));
  s += rec(0x105C, Bytes().u16(1).u32(0x00112233));                            // ClrtClient
  s += rec(0x0019, Bytes().u16(1)) + rec(0x0012, Bytes().u16(1)) + rec(0x0013, Bytes().u16(0xCE4B));
  s += rec(0x0092, palette);
  s += rec(0x0858, Bytes().u16(0x0858).u16(0).u16(0).u8(2).u8(0).text8("pt"));  // SxViewLink
  s += rec(0x0859, Bytes().u16(0x0859).u16(0).u16(1).u16(0));                  // PivotChartBits
  s += rec(0x1048, Bytes().u16(1).u16(9).u16(0).u16(3));                       // SBaseRef
  s += rec(0x00EB, korvo_test::officeArt(15, 0, 0xF000, block + korvo_test::propertyTable(0xF00B)));  // MsoDrawingGroup
  s += rec(0x00EC, korvo_test::drawingStart(0x100, 0x100) + korvo_test::pictureShape(1025, 1)) +  // a picture
       rec(0x005D, korvo_test::objBody(8, 1, std::string(4, '\0')));
  s += rec(0x1001, Bytes().u16(0));                                             // Units
  s += chartAndData;
  // Window blocks: an 18-byte Window2 with Plv, Scl and a selection; a 10-byte one.
  s += rec(0x023E, std::string(18, '\x01')) + rec(0x088B, Bytes().u16(0x088B).raw(std::string(10, '\0')).u16(80).u16(3)) +
       rec(0x00A0, Bytes().u16(3).u16(4)) + rec(0x001D, Bytes().u8(3).u16(0).u16(0).u16(0).u16(1).raw(std::string(6, '\0')));
  s += rec(0x023E, Bytes().u16(0).u16(0).u16(0).u16(64).u16(0));
  s += rec(0x01AA, std::string(64, '\x0a')) + rec(0x0014) + rec(0x01AB, Bytes().u16(1));  // a custom view
  s += rec(0x01BA, Bytes().u16(6).u8(0).text8("Chart1"));                      // CodeName
  return s + rec(0x000A);
}

TEST(ChartSheetGrammar, EveryOptionalRecordIsReadIntoItsPlaceAndWrittenBack) {
  korvo_test::TestBook<char> book;
  ChartSheetContent<char> content(&book);
  const Records records = korvo_test::splitRecords(chartBytes(content));
  const size_t chart = find(records, 0x1002), window = find(records, 0x023E);
  const std::string bytes = everyOptionalRecord(join(Records(records.begin() + long(chart), records.begin() + long(window))));
  ChartSheetContent<char> read(&book);
  long n = 0;
  ASSERT_EQ(readChart(read, bytes, &n), "");
  EXPECT_EQ(n, long(bytes.size()));
  EXPECT_EQ(toHex(chartBytes(read)), toHex(bytes));
  EXPECT_TRUE(read.hasWriteProtect && read.hasSheetExt && read.hasWebPub && read.hasHeaderFooter &&
              read.hasBackground && read.hasClrtClient && read.hasProtection && read.hasPalette &&
              read.hasSxViewLink && read.hasPivotChartBits && read.hasSBaseRef && read.hasMsoDrawingGroup &&
              read.hasObjects && read.hasCodeName);
  ASSERT_EQ(read.hfPictures.size(), 1u);
  EXPECT_EQ(read.hfPictures[0].pieces.size(), 2u);
  ASSERT_NE(read.hfPictures[0].drawingGroup(), nullptr);
  EXPECT_FALSE(read.hfPictures[0].drawingGroup()->fopt.absent);
  EXPECT_EQ(read.fbis.size(), 1u);
  EXPECT_EQ(read.fbi2s.size(), 1u);
  EXPECT_TRUE(read.protection.hasWinProtect && read.protection.hasPassword);
  ASSERT_EQ(read.windows.size(), 2u);
  EXPECT_TRUE(read.windows[0].hasPlv && read.windows[0].hasScl && !read.windows[0].hasPane);
  EXPECT_EQ(read.windows[0].plv.wScalePLV, 80);
  EXPECT_EQ(read.windows[0].plv.flags, 3);
  EXPECT_EQ(read.windows[0].selections.size(), 1u);
  EXPECT_TRUE(read.windows[0].window2.full);
  EXPECT_FALSE(read.windows[1].window2.full);
  EXPECT_FALSE(read.windows[1].hasPlv || read.windows[1].hasScl);
  EXPECT_EQ(read.customViews.size(), 1u);
  EXPECT_EQ(read.codeName.name.text, L"Chart1");
  EXPECT_EQ(read.background.image, "BMP!");
  EXPECT_EQ(read.headerFooter.size(), 38);
}

}  // namespace
