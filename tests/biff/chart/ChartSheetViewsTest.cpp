// The chart sheet's page, window, custom-view and drawing records as the sheet's and the drawing
// layer's classes: a chart sheet with a drawing holding a text box, a window with a zoom, a pane
// and two selections, and a custom view with margins and an auto-filter, read and written back
// byte for byte; the AutoFilter record on its own; custom views and filters that are cut or too
// short end in a message.
#include "../drawing/DrawingTestUtil.h"
#include "ChartTestUtil.h"
#include "biff/chart/ChartSheetContent.h"
#include "biff/sheet/AutoFilter.h"

#include <cstring>

using namespace korvo;
using namespace korvo::chart;
using namespace korvo_test;

namespace {

std::string f64(double v) {
  char b[8];
  std::memcpy(b, &v, 8);
  return std::string(b, 8);
}

// An AutoFilter body: column, flags, two conditions, then the strings as given.
std::string autoFilterBody(u16 column, const std::string& oper1, const std::string& oper2, const std::string& strings = "") {
  return std::string(Bytes().u16(column).u16(0x0004).raw(oper1).raw(oper2).raw(strings));
}

// A condition on a string of `cch` characters ("equals"), or on nothing (vt 0).
std::string stringOper(unsigned cch) { return std::string(Bytes().u8(6).u8(2).u32(0).u8(cch).u8(1).u16(0)); }
std::string noOper() { return std::string(10, '\0'); }

// The drawing of a chart sheet with one text box: the container, the group with its patriarch
// and the text box's shape, its Obj (type 6), the client text box in a second MsoDrawing and the
// TxO with its text and runs in Continue records.
std::string textBoxDrawing() {
  using namespace korvo_test;
  std::string box = fsp(202, 1025, 0x0A00) + anchor(1, 1) + oaHeader(0, 0, 0xF011, 0);
  box = shapeHeader(0, u32(box.size() + 8)) + box;  // the client text box follows in the next record
  const std::string client = oaHeader(0, 0, 0xF00D, 0);
  const std::string first = drawingStart(u32(72 + box.size() + 8), u32(48 + box.size() + 8)) + box;
  std::string txo = std::string("\x12\x02\0\0", 4) + std::string(6, '\0');
  add16(txo, 5);   // characters
  add16(txo, 16);  // run bytes
  add32(txo, 0);
  std::string runs = std::string(8, '\0');
  add16(runs, 5);
  runs += std::string(6, '\0');
  return biff(0x00EC, first) + biff(0x005D, objBody(6, 1, std::string(4, '\0'))) + biff(0x00EC, client) +
         biff(0x01B6, txo) + biff(0x3C, std::string("\0Hello", 6)) + biff(0x3C, runs);
}

// A window: a 10-byte Window2, a zoom of 3/4, a frozen pane and two selections.
std::string windowBlock() {
  const std::string selection1 = Bytes().u8(3).u16(4).u16(1).u16(0).u16(1).u16(4).u16(6).u8(1).u8(2);
  const std::string selection2 = Bytes().u8(2).u16(0).u16(0).u16(0).u16(1).u16(0).u16(0).u8(0).u8(0);
  return rec(0x023E, Bytes().u16(0x0100).u16(0).u16(0).u16(64).u16(0)) + rec(0x00A0, Bytes().u16(3).u16(4)) +
         rec(0x0041, Bytes().u16(1).u16(2).u16(2).u16(1).u8(0).u8(0)) + rec(0x001D, selection1) +
         rec(0x001D, selection2);
}

// A custom view with a selection, a header, left and top margins, a Setup, PrintSize and an
// auto-filter on a string.
std::string customView() {
  std::string begin = Bytes().u32(0x12345678).u16(0x9ABC).u16(0xDEF0).raw("guidtail");
  begin += Bytes().u16(1).u16(0).u32(100).u16(64).u16(0).u8(1).u16(3).u8(0).u32(0x0001F000);
  begin += Bytes().u16(0).u16(0).u16(0).u16(0);
  begin += f64(0) + f64(0) + std::string(Bytes().u16(0).u16(0));
  const std::string setup = Bytes().u16(9).u16(80).u16(1).u16(1).u16(1).u16(0x0042).u16(600).u16(600).raw(f64(0.3) + f64(0.3)).u16(1);
  return rec(0x01AA, begin) + rec(0x001D, Bytes().u8(3).u16(0).u16(0).u16(0).u16(1).u16(0).u16(0).u8(0).u8(0)) +
         rec(0x0014, Bytes().u16(4).u8(0).text8("&A p")) + rec(0x0026, f64(0.5)) + rec(0x0028, f64(1.25)) +
         rec(0x00A1, setup) + rec(0x0033, Bytes().u16(2)) +
         rec(0x009E, autoFilterBody(2, stringOper(3), noOper(), std::string("\0abc", 4))) + rec(0x01AB, Bytes().u16(1));
}

// A new chart sheet's substream with the drawing before Units, `window` for its window and
// `views` after it.
std::string chartSheet(const std::string& drawing, const std::string& window, const std::string& views) {
  korvo_test::TestBook<char> book;
  ChartSheetContent<char> content(&book);
  const Records records = korvo_test::splitRecords(chartBytes(content));
  const size_t units = find(records, 0x1001), win = find(records, 0x023E);
  return join(Records(records.begin(), records.begin() + long(units))) + drawing +
         join(Records(records.begin() + long(units), records.begin() + long(win))) + window + views +
         join(Records(records.begin() + long(win) + 1, records.end()));
}

TEST(ChartSheetViews, TextBoxWindowAndCustomViewWriteBackByteForByte) {
  const std::string bytes = chartSheet(textBoxDrawing(), windowBlock(), customView());
  korvo_test::TestBook<char> book;
  ChartSheetContent<char> content(&book);
  long n = 0;
  ASSERT_EQ(readChart(content, bytes, &n), "");
  EXPECT_EQ(n, long(bytes.size()));
  EXPECT_EQ(toHex(chartBytes(content)), toHex(bytes));
  EXPECT_TRUE(content.raw.empty());

  // The drawing: two fragments, the Obj with the first and the TxO with the second.
  ASSERT_TRUE(content.hasObjects);
  const auto& fragments = content.objects.objects.fragments;
  ASSERT_EQ(fragments.size(), 2u);
  ASSERT_EQ(fragments.front().objects.size(), 1u);
  const auto* obj = dynamic_cast<const Obj*>(fragments.front().objects[0].get());
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->ot, 6);
  ASSERT_EQ(fragments.back().objects.size(), 1u);
  const auto* txo = dynamic_cast<const TextObject*>(fragments.back().objects[0].get());
  ASSERT_NE(txo, nullptr);
  EXPECT_TRUE(txo->text == u"Hello");

  // The window.
  ASSERT_EQ(content.windows.size(), 1u);
  const Window& window = content.windows[0];
  EXPECT_FALSE(window.window2.full);
  EXPECT_TRUE(window.window2.window2.frozenNoSplit());
  EXPECT_TRUE(window.hasScl && window.hasPane && !window.hasPlv);
  EXPECT_EQ(window.scl.zoom(), 75u);
  EXPECT_EQ(window.pane.horizontalSplit(), 1);
  EXPECT_EQ(window.pane.verticalSplit(), 2);
  ASSERT_EQ(window.selections.size(), 2u);
  EXPECT_EQ(window.selections[0].pane(), 3);
  EXPECT_EQ(window.selections[1].pane(), 2);
  EXPECT_EQ(window.selections[0].ranges().size(), 1u);

  // The custom view.
  ASSERT_EQ(content.customViews.size(), 1u);
  const CustomView<char>& view = content.customViews[0];
  EXPECT_EQ(view.begin.guid.data1, 0x12345678u);
  EXPECT_EQ(view.begin.dword1, 100u);
  EXPECT_EQ(view.selections.size(), 1u);
  EXPECT_TRUE(view.hasHeader && view.hasLeftMargin && view.hasTopMargin && view.hasSetup && view.hasPrintSize &&
              view.hasAutoFilter);
  EXPECT_FALSE(view.hasFooter || view.hasRightMargin || view.hasBottomMargin || view.hasPls ||
               view.hasHorizontalPageBreaks || view.hasHeaderFooter);
  EXPECT_STREQ(view.header.value(false), "&A p");
  EXPECT_EQ(view.leftMargin.value(), 0.5);
  EXPECT_EQ(view.topMargin.value(), 1.25);
  EXPECT_EQ(view.setup.scale(), 80);
  EXPECT_EQ(view.printSize.value(), 2);
  EXPECT_EQ(view.autoFilter.column(), 2);
  EXPECT_EQ(std::wstring(view.autoFilter.string1()), L"abc");
  EXPECT_EQ(view.autoFilter.string2(), nullptr);
  EXPECT_EQ(view.end.unused, 1);
  EXPECT_TRUE(view.raw.empty());

  // Reading it again into the same content gives the same.
  ASSERT_EQ(readChart(content, bytes), "");
  EXPECT_EQ(toHex(chartBytes(content)), toHex(bytes));
  EXPECT_EQ(content.customViews.size(), 1u);
  EXPECT_EQ(content.objects.objects.fragments.size(), 2u);
}

TEST(ChartSheetViews, WindowBlocks) {
  // A window block followed by the substream's EOF, which ends it: read, written back.
  auto readBack = [](Window& window, const std::string& block) {
    long n = 0;
    ASSERT_EQ(readChart(window, block + rec(0x000A), &n), "");
    EXPECT_EQ(n, long(block.size()));
    EXPECT_EQ(toHex(chartBytes(window)), toHex(block));
  };
  // Two selections in order; a second block read into the same window replaces them.
  Window window;
  readBack(window, windowBlock());
  ASSERT_EQ(window.selections.size(), 2u);
  EXPECT_EQ(window.selections[0].pane(), 3);
  const std::string second = rec(0x023E, std::string(18, '\0')) + rec(0x001D, Bytes().u8(1).u16(0).u16(0).u16(0).u16(0));
  readBack(window, second);
  EXPECT_TRUE(window.window2.full);
  EXPECT_FALSE(window.hasScl || window.hasPane || window.hasPlv);
  ASSERT_EQ(window.selections.size(), 1u);
  EXPECT_EQ(window.selections[0].pane(), 1);
  EXPECT_TRUE(window.selections[0].ranges().empty());

  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"no Window2", rec(0x00A0, Bytes().u16(1).u16(1)), "Window2: unexpected record"},
      {"Window2 of 14 bytes", rec(0x023E, std::string(14, '\0')), "Window2 size is incorrect"},
      {"Scl of 2 bytes", rec(0x023E, std::string(10, '\0')) + rec(0x00A0, Bytes().u16(1)), "Scl size is incorrect"},
      {"selection counting more ranges than it holds",
       rec(0x023E, std::string(10, '\0')) + rec(0x001D, Bytes().u8(3).u16(0).u16(0).u16(0).u16(2).raw(std::string(6, '\0'))),
       "Selection size is incorrect"},
  };
  for (const Case& c : cases) {
    Window w;
    EXPECT_EQ(readChart(w, c.bytes), c.message) << c.what;
  }
}

TEST(ChartSheetViews, RecordsAViewHasNoPlaceForStayWhereTheyStood) {
  // A footer before the header, and a record without a class, inside the view: kept raw and
  // written back in place.
  const std::string view = rec(0x01AA, std::string(64, '\x0a')) + rec(0x0015) + rec(0x0014) + rec(0x0850, "future") +
                           rec(0x0026, f64(0.5)) + rec(0x01AB, Bytes().u16(0));
  CustomView<char> read(false, nullptr);
  expectRoundTrip(read, view);
  EXPECT_TRUE(read.hasFooter);
  EXPECT_FALSE(read.hasHeader || read.hasLeftMargin);
  EXPECT_EQ(read.raw.count(), 3u);
}

TEST(ChartSheetViews, CustomViewEdges) {
  EXPECT_TRUE(CustomView<char>::checkBegin(0x01AA));
  EXPECT_FALSE(CustomView<char>::checkBegin(0x01AB));
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  const std::string begin = rec(0x01AA, std::string(64, '\0'));
  const Case cases[] = {
      {"UserSViewBegin of 62 bytes", rec(0x01AA, std::string(62, '\0')) + rec(0x01AB, Bytes().u16(0)),
       "UserSViewBegin size is incorrect"},
      {"UserSViewBegin of 66 bytes", rec(0x01AA, std::string(66, '\0')) + rec(0x01AB, Bytes().u16(0)),
       "UserSViewBegin size is incorrect"},
      // The stream's zero bytes behind a cut read as a record of identifier 0.
      {"cut before UserSViewEnd", begin + rec(0x0014) + rec(0x0026, f64(0.5)), "read error: record id can't be 0"},
      {"cut inside a margin", begin + rec(0x0026, f64(0.5)).substr(0, 8), "read error: record id can't be 0"},
      {"UserSViewEnd of 4 bytes", begin + rec(0x01AB, Bytes().u32(0)), "UserSViewEnd size is incorrect"},
      {"AutoFilter too short", begin + rec(0x009E, std::string(20, '\0')) + rec(0x01AB, Bytes().u16(0)),
       "AutoFilter size is incorrect"},
      {"AutoFilter string past its record",
       begin + rec(0x009E, autoFilterBody(0, stringOper(9), noOper(), std::string("\0abc", 4))) + rec(0x01AB, Bytes().u16(0)),
       "AutoFilter size is incorrect"},
  };
  for (const Case& c : cases) {
    CustomView<char> view(false, nullptr);
    EXPECT_EQ(readChart(view, c.bytes), c.message) << c.what;
  }
  // In a whole substream, the same views end its reading in the same message.
  korvo_test::TestBook<char> book;
  for (const Case& c : cases) {
    ChartSheetContent<char> content(&book);
    EXPECT_EQ(readChart(content, chartSheet("", windowBlock(), c.bytes)), c.message) << c.what;
  }
}

// What the model reads it writes back: records that read but that their classes cannot write in
// one record end the read in the writer's message.
TEST(ChartSheetViews, RecordsThatCannotBeWrittenBackEndTheRead) {
  // A header of 5,000 two-byte characters, run on into a Continue record.
  std::string text = Bytes().u16(5000).u8(1);
  for (int i = 0; i < 5000; ++i) text += std::string(Bytes().u16('a' + i % 26));
  const std::string header = rec(0x0014, text.substr(0, 8223)) + rec(0x003C, "\x01" + text.substr(8223));
  // 2,000 page breaks of the 2-byte form, each written with 6 bytes.
  std::string breaks = Bytes().u16(2000);
  for (int i = 0; i < 2000; ++i) breaks += std::string(Bytes().u16(i + 1));
  const std::string view = rec(0x01AA, std::string(64, '\0')) + rec(0x001B, breaks) + rec(0x01AB, Bytes().u16(0));

  korvo_test::TestBook<char> book;
  const std::string plain = chartSheet("", windowBlock(), "");
  const Records records = korvo_test::splitRecords(plain);
  const size_t footer = find(records, 0x0015);
  const std::string longHeader = header + join(Records(records.begin() + long(footer), records.end()));
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"header run on past one record", longHeader, "Header size is incorrect"},
      {"page breaks of the 2-byte form", chartSheet("", windowBlock(), view), "HorizontalPageBreaks size is incorrect"},
  };
  for (const Case& c : cases) {
    ChartSheetContent<char> content(&book);
    EXPECT_EQ(readChart(content, c.bytes), c.message) << c.what;
  }
  ChartSheetContent<char> content(&book);
  expectRoundTrip(content, plain);
}

TEST(ChartSheetViews, AutoFilterReadsItsStringsAndWritesBackAsRead) {
  std::string wide(1, '\x01');
  for (char16_t u : std::u16string(u"ab\u00e9")) wide += std::string(Bytes().u16(u));
  struct Case {
    const char* what;
    std::string body;
    const wchar_t* string1;
    const wchar_t* string2;
  };
  const Case cases[] = {
      {"no string", autoFilterBody(1, noOper(), noOper()), nullptr, nullptr},
      {"top 10", std::string(Bytes().u16(0).u16(0x1430).raw(noOper()).raw(noOper())), nullptr, nullptr},
      {"one-byte string", autoFilterBody(0, stringOper(5), noOper(), std::string("\0hello", 6)), L"hello", nullptr},
      {"two-byte string", autoFilterBody(0, stringOper(3), noOper(), wide), L"ab\u00e9", nullptr},
      {"two strings", autoFilterBody(3, stringOper(2), stringOper(1), std::string("\0xy\0z", 5)), L"xy", L"z"},
      {"string on the second only", autoFilterBody(3, noOper(), stringOper(1), std::string("\0z", 2)), nullptr, L"z"},
  };
  for (const Case& c : cases) {
    MemPool pool;
    AutoFilter filter(&pool);
    expectRoundTrip(filter, rec(0x009E, c.body));
    EXPECT_EQ(filter.size(), c.body.size()) << c.what;
    EXPECT_EQ(filter.string1() ? std::wstring(filter.string1()) : L"-", c.string1 ? c.string1 : L"-") << c.what;
    EXPECT_EQ(filter.string2() ? std::wstring(filter.string2()) : L"-", c.string2 ? c.string2 : L"-") << c.what;
  }
}

TEST(ChartSheetViews, DamagedAutoFilterEndsInAMessage) {
  struct Case {
    const char* what;
    std::string record;
    const char* message;
  };
  const Case cases[] = {
      {"another record", rec(0x009D, Bytes().u16(1)), "AutoFilter: unexpected record"},
      {"23 bytes", rec(0x009E, std::string(23, '\0')), "AutoFilter size is incorrect"},
      {"a byte after the conditions", rec(0x009E, autoFilterBody(0, noOper(), noOper(), "x")), "AutoFilter size is incorrect"},
      {"a byte after the string", rec(0x009E, autoFilterBody(0, stringOper(1), noOper(), std::string("\0ab", 3))),
       "AutoFilter size is incorrect"},
      {"string without its option byte", rec(0x009E, autoFilterBody(0, stringOper(1), noOper())), "AutoFilter size is incorrect"},
      {"two-byte string cut", rec(0x009E, autoFilterBody(0, stringOper(2), noOper(), std::string("\x01" "a\0b", 4))),
       "AutoFilter size is incorrect"},
      {"unknown option byte", rec(0x009E, autoFilterBody(0, stringOper(1), noOper(), std::string("\x08z", 2))),
       "AutoFilter size is incorrect"},
      {"string running into the next record",
       rec(0x009E, autoFilterBody(0, stringOper(4), noOper(), std::string("\0ab", 3))) + rec(0x003C, "cd"),
       "AutoFilter size is incorrect"},
  };
  for (const Case& c : cases) {
    MemPool pool;
    AutoFilter filter(&pool);
    EXPECT_EQ(readChart(filter, c.record), c.message) << c.what;
    EXPECT_EQ(filter.size(), AutoFilter::kFixedSize) << c.what << ": a failed read changes nothing";
  }
}

TEST(ChartSheetViews, DamagedViewsAndDrawingEndInAMessage) {
  korvo_test::damageEveryRecord("chart sheet with views and a text box",
                                chartSheet(textBoxDrawing(), windowBlock(), customView()));
}

}  // namespace

namespace {

// `sheet` with the record `id` replaced by `records` (or, with `after`, `records` put after it).
std::string replaceRecord(const std::string& sheet, unsigned id, const std::string& records, bool after = false) {
  const Records split = korvo_test::splitRecords(sheet);
  const size_t at = find(split, id);
  return join(Records(split.begin(), split.begin() + long(at))) + (after ? rec(id, split[at].second) : "") + records +
         join(Records(split.begin() + long(at) + 1, split.end()));
}

// A BIFF5 book's chart sheet keeps its Header and Footer in the BIFF5 form (8-bit count, no
// option byte): read and written back as they stood.
TEST(ChartSheetPageSetup, Biff5HeaderAndFooterWriteBackAsRead) {
  korvo_test::TestBook<char> book;
  book.version = 0x0500;
  const std::string plain = chartBytes(ChartSheetContent<char>(&book));
  const std::string header = replaceRecord(plain, 0x0014, rec(0x0014, Bytes().u8(2).raw("&A")));
  const std::string both = replaceRecord(header, 0x0015, rec(0x0015, Bytes().u8(7).raw("Page &P")));
  for (const std::string& bytes : {plain, header, both}) {
    ChartSheetContent<char> content(&book);
    expectRoundTrip(content, bytes);
  }
  // The same records in a BIFF8 book are not texts of that form.
  korvo_test::TestBook<char> biff8;
  ChartSheetContent<char> content(&biff8);
  EXPECT_NE(readChart(content, header), "");
}

// Page-setup and window records as writers put them: in another order than the page setup's
// own, written back in the order read; records the run lacks stay absent.
TEST(ChartSheetPageSetup, UnusualOrdersWriteBackAsRead) {
  korvo_test::TestBook<char> book;
  const std::string plain = chartSheet("", windowBlock(), "");
  const Records records = korvo_test::splitRecords(plain);
  const std::string header = rec(0x0014, records[find(records, 0x0014)].second);
  const std::string footer = rec(0x0015, records[find(records, 0x0015)].second);
  const std::string setup = rec(0x00A1, records[find(records, 0x00A1)].second);
  // Footer before Header, a margin after the Setup, a Pls before HCenter.
  std::string reordered = replaceRecord(plain, 0x0014, "");
  reordered = replaceRecord(reordered, 0x0015, footer + header);
  reordered = replaceRecord(reordered, 0x00A1, rec(0x0026, f64(0.25)), true);
  reordered = replaceRecord(reordered, 0x0083, rec(0x004D, Bytes().u16(0).raw("devmore")) + rec(0x0083, Bytes().u16(1)));
  // No HCenter, VCenter nor Footer at all.
  std::string lacking = replaceRecord(replaceRecord(replaceRecord(plain, 0x0083, ""), 0x0084, ""), 0x0015, "");
  // The window's Scl after its Pane.
  const std::string sel = rec(0x001D, Bytes().u8(3).u16(0).u16(0).u16(0).u16(0));
  const std::string paneFirst = rec(0x023E, std::string(10, '\0')) + rec(0x0041, Bytes().u16(1).u16(2).u16(2).u16(1).u8(0).u8(0)) +
                                rec(0x00A0, Bytes().u16(3).u16(4)) + sel;
  const std::string window = chartSheet("", paneFirst, "");
  for (const std::string& bytes : {reordered, lacking, window}) {
    ChartSheetContent<char> content(&book);
    expectRoundTrip(content, bytes);
    EXPECT_TRUE(content.raw.empty());
  }
  ChartSheetContent<char> content(&book);
  ASSERT_EQ(readChart(content, reordered), "");
  EXPECT_EQ(content.pageSetup.leftMargin(), 0.25);
  EXPECT_EQ(content.pageSetup.hCenter(), true);
  ASSERT_NE(content.pageSetup.pls(), nullptr);
  EXPECT_EQ(content.pageSetup.pls()->data(), "devmore");
  // A record the run lacked is written once it is set.
  ASSERT_EQ(readChart(content, lacking), "");
  content.pageSetup.setVCenter(true);
  const Records written = korvo_test::splitRecords(chartBytes(content));
  EXPECT_EQ(written[find(written, 0x0084)].second, std::string(Bytes().u16(1)));
  ASSERT_EQ(readChart(content, window), "");
  EXPECT_TRUE(content.windows[0].sclAfterPane);
  EXPECT_EQ(content.windows[0].scl.zoom(), 75u);
}

// Bytes after a fixed layout, a text or a selection's ranges are kept and come back in place;
// what the classes would write back otherwise (a Pls split elsewhere, a page-setup record twice)
// ends the read in a message.
TEST(ChartSheetPageSetup, BytesAfterLayoutsComeBackAndOtherRunsEndInAMessage) {
  korvo_test::TestBook<char> book;
  const std::string plain = chartSheet("", windowBlock(), "");
  const Records records = korvo_test::splitRecords(plain);
  const std::string setup = records[find(records, 0x00A1)].second;
  const std::string sel = rec(0x001D, Bytes().u8(3).u16(0).u16(0).u16(0).u16(0).raw("xy"));
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"Setup with 2 bytes more", replaceRecord(plain, 0x00A1, rec(0x00A1, setup + "zz")), ""},
      {"HCenter with a byte more", replaceRecord(plain, 0x0083, rec(0x0083, Bytes().u16(0).u8(7))), ""},
      {"header with a byte after its text", replaceRecord(plain, 0x0014, rec(0x0014, Bytes().u16(2).u8(0).raw("&Az"))),
       ""},
      // The page setup puts the first 8,222 bytes of printer data in the Pls itself.
      {"Pls split early", replaceRecord(plain, 0x0083, rec(0x004D, Bytes().u16(0).raw("dev")) + rec(0x003C, "more"), true),
       "Pls size is incorrect"},
      {"Header twice", replaceRecord(plain, 0x0014, rec(0x0014), true), "error in PageSetup"},
      {"selection with bytes after its ranges", chartSheet("", rec(0x023E, std::string(10, '\0')) + sel, ""), ""},
      {"Scl with bytes after its layout", chartSheet("", rec(0x023E, std::string(10, '\0')) + rec(0x00A0, Bytes().u16(1).u16(1).u16(0)), ""),
       ""},
      {"Pane with bytes after its layout",
       chartSheet("", rec(0x023E, std::string(10, '\0')) + rec(0x0041, Bytes().u16(1).u16(2).u16(2).u16(1).u8(0).u8(0).u16(9)), ""),
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChartSheetContent<char> content(&book);
    if (*c.message)
      EXPECT_EQ(readChart(content, c.bytes), c.message);
    else
      expectRoundTrip(content, c.bytes);
  }
}

TEST(ChartSheetPageSetup, DamagedUnusualRunsEndInAMessage) {
  korvo_test::TestBook<char> book;
  std::string bytes = chartSheet("", windowBlock(), "");
  std::string data(8300, 'd');
  bytes = replaceRecord(bytes, 0x0083,
                        rec(0x004D, Bytes().u16(0).raw(data.substr(0, 8222))) + rec(0x003C, data.substr(8222)) + rec(0x0083, Bytes().u16(1)));
  ChartSheetContent<char> content(&book);
  expectRoundTrip(content, bytes);
  korvo_test::damageEveryRecord("page setup with a Pls", bytes);
}

// An AutoFilter string must hold as many characters as its condition counts: a NUL among them
// would have the string written shorter than its count.
TEST(ChartSheetPageSetup, AutoFilterStringWithANulIsRefused) {
  MemPool pool;
  AutoFilter filter(&pool);
  EXPECT_EQ(readChart(filter, rec(0x009E, autoFilterBody(0, stringOper(5), noOper(), std::string("\0ab\0cd", 6)))),
            "AutoFilter size is incorrect");
  EXPECT_EQ(filter.size(), AutoFilter::kFixedSize);
}

// A SheetExt read is written back, whatever its cb says.
TEST(ChartSheetPageSetup, SheetExtWithCbZeroWritesBack) {
  const std::string body = Bytes().u16(0x0862).u16(0).raw(std::string(8, '\0')).u32(0).u32(0x40);
  SheetExt ext;
  expectRoundTrip(ext, rec(0x0862, body));
  EXPECT_TRUE(ext.present());
  // Nothing for a SheetExt never read nor set.
  EXPECT_EQ(chartBytes(SheetExt()), "");
  korvo_test::TestBook<char> book;
  const std::string plain = chartSheet("", windowBlock(), "");
  ChartSheetContent<char> content(&book);
  const std::string bytes = replaceRecord(plain, 0x0014, rec(0x0862, body) + rec(0x0014, korvo_test::splitRecords(plain)[find(korvo_test::splitRecords(plain), 0x0014)].second));
  expectRoundTrip(content, bytes);
  EXPECT_TRUE(content.hasSheetExt);
}

}  // namespace
