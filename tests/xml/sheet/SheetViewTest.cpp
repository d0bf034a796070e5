// The view settings of an .xlsx sheet (the first sheetView, its pane, sheetPr's outlinePr and
// tabColor), over both character types and both flavours: the getters of a new sheet, what each
// setter writes into the part, and the calls that are refused without changing it.
#include <gtest/gtest.h>

#include <functional>

#include "SettingsFixture.h"
#include "xml/book/XMLBookImplT.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Drives one sheet through its view calls and judges the outcome by the getters, by the message
// left in the book and by the XML of the saved part. Tests that need existing markup load a part
// first and then work on this->sheet. viewXml() saves and cuts out the stretch where view settings
// live, so an empty string proves that nothing was written there. The tab selection test builds a
// real book instead, because there the book itself clears the flags, and the closing test loads
// numbers and cell names far outside their ranges.
template <class P>
class SheetView : public SettingsFixture<P> {
public:
  // What the saved part holds before sheetFormatPr, without the dimension: sheetPr and
  // sheetViews, where the view settings live.
  std::string viewXml() {
    const std::string out = this->saved();
    // The inner find starts at "<worksheet", so the '>' taken is the one that ends that tag and
    // not the one of an XML declaration before it.
    std::string head = out.substr(out.find('>', out.find("<worksheet")) + 1);
    // With no sheetFormatPr in the text, find gives npos and substr keeps the whole rest.
    head = head.substr(0, head.find("<sheetFormatPr"));
    const size_t dim = head.find("<dimension");
    // Erases through the first '>' after the name, which is the whole element when it closes
    // itself: with dim at 10 and '>' at 30, 21 characters go.
    if (dim != std::string::npos) head.erase(dim, head.find('>', dim) + 1 - dim);
    return head;
  }
};

TYPED_TEST_SUITE(SheetView, SettingsFlavours);

// The part is saved before and after, so a getter or a setter that left even an empty sheetViews
// behind would show.
TYPED_TEST(SheetView, ANewSheetReadsTheDefaultsAndReadingAddsNothing) {
  auto& s = *this->sheet;
  const std::string before = this->saved();
  // No getter here may answer -9, so an output that was left unwritten fails the comparison with
  // 0.
  int row = -9, col = -9;
  EXPECT_EQ(s.zoom(), 100);
  EXPECT_TRUE(s.displayGridlines());
  EXPECT_FALSE(s.rightToLeft());
  EXPECT_FALSE(s.selected());
  s.getTopLeftView(&row, &col);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(col, 0);
  EXPECT_TRUE(s.groupSummaryBelow());
  EXPECT_TRUE(s.groupSummaryRight());
  EXPECT_FALSE(s.splitInfo(&row, &col));
  EXPECT_EQ(this->book.msg, "worksheet is not splitted");
  // Setting a default on a sheet that has no sheetView succeeds without creating one. Once a view
  // exists, setSelected(false) does write its attribute, as TabSelection shows.
  s.setSelected(false);
  s.setDisplayGridlines(true);
  EXPECT_EQ(this->book.msg, "ok");
  EXPECT_EQ(this->saved(), before);
  EXPECT_EQ(this->viewXml(), "");
}

// Row and column are both the number of frozen rows and columns and the zero-based first cell
// below and right of them: (2, 1) freezes two rows and one column, and the free area starts at B3.
// Each round begins from a view that already has a pane, so split() has to replace or remove it,
// not just add one.
TYPED_TEST(SheetView, SplitFreezesByWhatIsSplit) {
  struct Case {
    int row, col;
    const char* pane;  // the pane element written, empty for none
    int infoRow, infoCol;
  } cases[] = {
      {2, 1, "<pane xSplit=\"1\" ySplit=\"2\" topLeftCell=\"B3\" activePane=\"bottomRight\" state=\"frozenSplit\"/>", 2, 1},
      {3, 0, "<pane xSplit=\"0\" ySplit=\"3\" topLeftCell=\"A4\" activePane=\"bottomLeft\" state=\"frozenSplit\"/>", 3, 0},
      {0, 2, "<pane xSplit=\"2\" ySplit=\"0\" topLeftCell=\"C1\" activePane=\"topRight\" state=\"frozenSplit\"/>", 0, 2},
      {0, 0, "", -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
    // A view of another workbook view, with selections of all four panes.
    this->load(
        "<sheetViews><sheetView workbookViewId=\"1\"><pane xSplit=\"1\" ySplit=\"1\" topLeftCell=\"B2\" "
        "activePane=\"bottomRight\" state=\"frozen\"/><selection pane=\"topRight\"/>"
        "<selection pane=\"bottomLeft\"/><selection pane=\"bottomRight\" activeCell=\"C3\" sqref=\"C3\"/>"
        "<selection activeCell=\"A1\" sqref=\"A1\"/></sheetView></sheetViews><sheetData/>");
    auto& s = *this->sheet;
    s.split(c.row, c.col);
    EXPECT_EQ(this->book.msg, "ok");
    const std::string xml = this->viewXml();
    // The loaded view carries id 1, so finding 0 shows that split() changed it.
    EXPECT_NE(xml.find("workbookViewId=\"0\""), std::string::npos) << xml;
    int row = -9, col = -9;
    // An empty text stands for the (0, 0) case, which takes the loaded pane away instead of
    // writing one with zero splits.
    if (*c.pane) {
      EXPECT_NE(xml.find(c.pane), std::string::npos) << xml;
      ASSERT_TRUE(s.splitInfo(&row, &col));
      EXPECT_EQ(row, c.infoRow);
      EXPECT_EQ(col, c.infoCol);
    } else {
      EXPECT_EQ(xml.find("<pane"), std::string::npos) << xml;
      EXPECT_FALSE(s.splitInfo(&row, &col));
    }
    // Only the selections of panes that the new layout has stay; topLeft always does.
    EXPECT_NE(xml.find("<selection activeCell=\"A1\""), std::string::npos) << xml;
    // bottomLeft needs a row split, topRight a column split and bottomRight both: (3, 0) keeps
    // only the first of them, (2, 1) keeps all three and (0, 0) none.
    EXPECT_EQ(xml.find("<selection pane=\"bottomLeft\"") != std::string::npos, c.row > 0) << xml;
    EXPECT_EQ(xml.find("<selection pane=\"topRight\"") != std::string::npos, c.col > 0) << xml;
    EXPECT_EQ(xml.find("<selection pane=\"bottomRight\"") != std::string::npos, c.row > 0 && c.col > 0) << xml;
  }
}

// split() and setTopLeftView() keep the same limits and report them in the same words. The values
// lie one step outside: the last valid row index is 1048575 and the last column index 16383.
TYPED_TEST(SheetView, SplitOffTheGridChangesNothing) {
  auto& s = *this->sheet;
  for (auto [row, col, message] : {std::make_tuple(-1, 0, "row must be in range 0-1048575"),
                                   std::make_tuple(1048576, 0, "row must be in range 0-1048575"),
                                   std::make_tuple(0, 16384, "col must be in range 0-16383")}) {
    s.split(row, col);
    EXPECT_EQ(this->book.msg, message);
    s.setTopLeftView(row, col);
    EXPECT_EQ(this->book.msg, message);
  }
  // The sheet was new, so an empty result means the arguments were refused before any sheetView
  // was created.
  EXPECT_EQ(this->viewXml(), "");
}

TYPED_TEST(SheetView, SplitInfoOfASplitPaneGivesItsTopLeftCell) {
  // Split, not frozen: the splits are twentieths of a point; the cell is what a caller can use.
  this->load(
      "<sheetViews><sheetView workbookViewId=\"0\"><pane xSplit=\"2310\" ySplit=\"1845\" topLeftCell=\"C5\" "
      "activePane=\"bottomRight\"/></sheetView></sheetViews><sheetData/>");
  int row = -9, col = -9;
  ASSERT_TRUE(this->sheet->splitInfo(&row, &col));
  // C5 is row index 4 and column index 2; the stored splits 1845 and 2310 must not come through.
  EXPECT_EQ(row, 4);
  EXPECT_EQ(col, 2);
  // A frozen pane with splits past the grid reads as the grid's end, not as an overflow.
  this->load(
      "<sheetViews><sheetView workbookViewId=\"0\"><pane xSplit=\"1e300\" ySplit=\"2.5\" state=\"frozen\"/>"
      "</sheetView></sheetViews><sheetData/>");
  ASSERT_TRUE(this->sheet->splitInfo(&row, &col));
  // A frozen split is a count: 2.5 is cut to 2 rows, and 1e300 stops at 16384, the number of
  // columns, which is one more than the highest column index.
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 16384);
}

// All steps work on one sheet, so each expectation also depends on the settings made before it.
TYPED_TEST(SheetView, ZoomGridlinesDirectionAndTopLeftCell) {
  auto& s = *this->sheet;
  s.setZoom(150);
  EXPECT_EQ(this->book.msg, "ok");
  // One call sets both zoomScale and zoomScaleNormal, and creates the sheetView with its
  // workbookViewId when the sheet has none.
  EXPECT_EQ(this->viewXml(), "<sheetViews><sheetView zoomScale=\"150\" zoomScaleNormal=\"150\" workbookViewId=\"0\"/></sheetViews>");
  EXPECT_EQ(s.zoom(), 150);
  // 9 and 401 lie just outside the limits; after each refusal the zoom must still be the 150 set
  // above.
  for (int bad : {9, 401, -100, 0}) {
    s.setZoom(bad);
    EXPECT_EQ(this->book.msg, "zoom must be in range 10-400");
    EXPECT_EQ(s.zoom(), 150);
  }
  s.setZoom(10);
  s.setZoom(400);
  EXPECT_EQ(s.zoom(), 400);

  s.setDisplayGridlines(false);
  EXPECT_FALSE(s.displayGridlines());
  s.setRightToLeft(false);  // written, also when it is the default
  EXPECT_NE(this->viewXml().find("showGridLines=\"false\" rightToLeft=\"false\""), std::string::npos)
      << this->viewXml();
  s.setDisplayGridlines(true);
  s.setRightToLeft(true);
  EXPECT_TRUE(s.displayGridlines());
  EXPECT_TRUE(s.rightToLeft());
  // Turning gridlines back on removes the attribute instead of writing true, unlike rightToLeft,
  // which is written even when it equals the default.
  EXPECT_EQ(this->viewXml().find("showGridLines"), std::string::npos);

  // Both indexes are zero-based: columns 0 to 25 are A to Z, 26 is AA and 27 is AB, and row 9 is
  // written as 10, which gives AB10.
  s.setTopLeftView(9, 27);
  int row = -9, col = -9;
  s.getTopLeftView(&row, &col);
  EXPECT_EQ(row, 9);
  EXPECT_EQ(col, 27);
  EXPECT_NE(this->viewXml().find("topLeftCell=\"AB10\""), std::string::npos);
  // Both outputs are optional; a null pointer is skipped and is no error.
  s.getTopLeftView(nullptr, nullptr);
  EXPECT_EQ(this->book.msg, "ok");
}

// Clearing the flag on a view that has it writes false and keeps the attribute, so the saved part
// does not return to its first form.
TYPED_TEST(SheetView, TabSelection) {
  auto& s = *this->sheet;
  s.setSelected(true);
  EXPECT_TRUE(s.selected());
  EXPECT_EQ(this->viewXml(), "<sheetViews><sheetView tabSelected=\"true\" workbookViewId=\"0\"/></sheetViews>");
  s.setSelected(false);
  EXPECT_FALSE(s.selected());
  EXPECT_EQ(this->viewXml(), "<sheetViews><sheetView tabSelected=\"false\" workbookViewId=\"0\"/></sheetViews>");
}

TYPED_TEST(SheetView, OutlineSummariesSayOk) {
  auto& s = *this->sheet;
  this->book.msg = "earlier";
  s.setGroupSummaryRight(false);
  EXPECT_EQ(this->viewXml(), "<sheetPr><outlinePr summaryRight=\"false\"/></sheetPr>");
  // Only summaryRight is stored at this point; the side without an attribute still reads as its
  // default, true.
  EXPECT_TRUE(s.groupSummaryBelow());
  EXPECT_FALSE(s.groupSummaryRight());
  // A text other than "ok" is put in first, so the "ok" checked at the end must have been set by a
  // later call.
  this->book.msg = "earlier";
  s.setGroupSummaryBelow(true);
  // summaryBelow is written although true is its default, and it comes first although it was set
  // last: the order of attributes does not follow the order of calls.
  EXPECT_EQ(this->viewXml(), "<sheetPr><outlinePr summaryBelow=\"true\" summaryRight=\"false\"/></sheetPr>");
  EXPECT_EQ(this->book.msg, "ok");
}

// The loaded tabColor holds theme, tint and rgb together, so a call that only added its own
// attribute would leave a mixture. An accepted call must leave one form or no tabColor at all, and
// codeName must survive in the same sheetPr.
TYPED_TEST(SheetView, TabColourHoldsOneForm) {
  const std::string loaded =
      "<sheetPr codeName=\"S\"><tabColor theme=\"4\" tint=\"0.5\" rgb=\"FF000000\"/></sheetPr><sheetData/>";
  struct Case {
    const char* what;
    // Decides how a Color is read: off, 10 is a palette index and 65 the highest one accepted
    // here; on, 0x00FF00 is written as FF00FF00. The call with three parts writes rgb even when
    // this is off: 44, 255, 0 becomes FF2CFF00.
    bool rgbMode;
    std::function<void(ISheetT<typename TestFixture::C>&)> call;
    const char* written;  // the sheetPr written, null when the call is refused
  } cases[] = {
      {"palette index", false, [](auto& s) { s.setTabColor(Color(10)); }, "<sheetPr codeName=\"S\"><tabColor indexed=\"10\"/></sheetPr>"},
      {"system colour", false, [](auto& s) { s.setTabColor(COLOR_SYSTEMBACKGROUND); }, "<sheetPr codeName=\"S\"><tabColor indexed=\"65\"/></sheetPr>"},
      {"automatic", false, [](auto& s) { s.setTabColor(COLOR_AUTO); }, "<sheetPr codeName=\"S\"/>"},
      {"past the palette", false, [](auto& s) { s.setTabColor(Color(66)); }, nullptr},
      {"negative", false, [](auto& s) { s.setTabColor(Color(-1)); }, nullptr},
      {"rgb mode", true, [](auto& s) { s.setTabColor(Color(0x00FF00)); }, "<sheetPr codeName=\"S\"><tabColor rgb=\"FF00FF00\"/></sheetPr>"},
      {"parts", false, [](auto& s) { s.setTabColor(44, 255, 0); }, "<sheetPr codeName=\"S\"><tabColor rgb=\"FF2CFF00\"/></sheetPr>"},
      {"parts past 255", false, [](auto& s) { s.setTabColor(300, 0, 0); }, nullptr},
      {"a negative part", false, [](auto& s) { s.setTabColor(0, -1, 0); }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Loaded again in each round, since an accepted call has replaced the colour that the next
    // case starts from.
    this->load(loaded);
    this->book.rgb = c.rgbMode;
    // Taken from a save and not from the loaded text, so that a refused call is compared in the
    // same written form.
    const std::string before = this->viewXml();
    c.call(*this->sheet);
    if (c.written) {
      EXPECT_EQ(this->book.msg, "ok");
      EXPECT_EQ(this->viewXml(), c.written);
    } else {
      EXPECT_EQ(this->book.msg, "color is out of range");
      EXPECT_EQ(this->viewXml(), before);
    }
  }
  // A palette colour on a sheet without sheetPr creates it; automatic then creates nothing.
  this->load("<sheetData/>");
  this->book.rgb = false;
  this->sheet->setTabColor(COLOR_AUTO);
  EXPECT_EQ(this->viewXml(), "");
}

// Only columns 2 to 4 hold cells. A last row or column of -1 leaves that side open, so the first
// call covers the whole sheet yet must fit just those three; fit.columns lists the columns that
// were fitted.
TYPED_TEST(SheetView, AutoFitAreaFitsTheUsedColumnsOfTheArea) {
  auto& s = *this->sheet;
  for (int col = 2; col <= 4; ++col) ASSERT_TRUE(s.writeNum(1, col, 12345));
  this->book.fit.width = 6.0;
  s.setAutoFitArea(0, 0, -1, -1);
  EXPECT_EQ(this->book.msg, "ok");
  EXPECT_EQ(this->book.fit.columns, (std::vector<int>{2, 3, 4}));
  // Column 0 is empty and serves as the measure of an untouched width, which the neighbours 1 and
  // 5 must share.
  for (int col : {1, 5}) EXPECT_DOUBLE_EQ(s.colWidth(col), s.colWidth(0));
  EXPECT_NE(s.colWidth(3), s.colWidth(0));
  // The list grows from call to call, so it is emptied before the second area is checked.
  this->book.fit.columns.clear();
  s.setAutoFitArea(0, 3, -1, 3);
  EXPECT_EQ(this->book.fit.columns, (std::vector<int>{3}));
}

// The book clears tab selections through the sheets: when the active sheet changes, and on a
// copy; hiding a sheet clears its own.
template <class P>
class BookTabSelection : public testing::Test {};
TYPED_TEST_SUITE(BookTabSelection, SettingsFlavours);

// Each step first selects a sheet again, so that there is a flag to clear when the active sheet
// changes, when a copy is made and when a sheet is hidden.
TYPED_TEST(BookTabSelection, ChangingTheActiveSheetOrHidingClearsIt) {
  using C = typename TypeParam::C;
  using Tag = typename TypeParam::Tag;
  using Sheet = XMLSheetImplT<C, Tag>;
  XMLBookImplT<C, Tag> book;
  auto* a = dynamic_cast<Sheet*>(book.addSheet(T<C>("A").c_str()));
  auto* b = dynamic_cast<Sheet*>(book.addSheet(T<C>("B").c_str()));
  ASSERT_TRUE(a && b);
  a->setSelected(true);
  b->setSelected(true);
  // Index 1 is b. Its own flag goes too, not only that of the other sheet.
  book.setActiveSheet(1);
  EXPECT_FALSE(a->selected());
  EXPECT_FALSE(b->selected());
  b->setSelected(true);
  // b is selected when it is copied, so the copy would read as selected if the flag came along
  // with the rest of the view.
  auto* copy = dynamic_cast<Sheet*>(book.addSheet(T<C>("C").c_str(), b));
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->selected());
  a->setSelected(true);
  ASSERT_TRUE(a->setHidden(SHEETSTATE_HIDDEN));
  EXPECT_FALSE(a->selected());
  EXPECT_STREQ(book.errorMessage(), "ok");
}

}  // namespace

namespace {

template <class P>
class SheetViewLoaded : public SettingsFixture<P> {};
TYPED_TEST_SUITE(SheetViewLoaded, SettingsFlavours);

// Values another writer may leave read as something inside the int range and the grid, never
// as a wrapped number or a failure of the whole call.
TYPED_TEST(SheetViewLoaded, OddValuesReadInsideTheirRanges) {
  // 4294967295 is 2^32 - 1 and would turn into -1 in a plain conversion to int; the getters must
  // stop at 0x7FFFFFFF instead.
  this->load(
      "<sheetViews><sheetView zoomScale=\"4294967295\" topLeftCell=\"$$$\" workbookViewId=\"0\">"
      "<pane ySplit=\"-5\" topLeftCell=\"XFE9999999\"/></sheetView></sheetViews><sheetData/>"
      "<pageSetup paperSize=\"4294967295\" scale=\"4294967295\" fitToWidth=\"4294967295\"/>"
      "<rowBreaks><brk id=\"4294967295\"/></rowBreaks>");
  auto& s = *this->sheet;
  EXPECT_EQ(s.zoom(), 0x7FFFFFFF);
  int row = -9, col = -9;
  s.getTopLeftView(&row, &col);
  // "$$$" names no cell, so the view reads as starting at the first one.
  EXPECT_EQ(row, 0);
  EXPECT_EQ(col, 0);
  ASSERT_TRUE(s.splitInfo(&row, &col));
  // The pane has no frozen state, so its topLeftCell is what counts and the ySplit of -5 plays no
  // part. XFE is column index 16384, one past the last, and the row is far too large; each is
  // brought back to the edge of the grid.
  EXPECT_EQ(row, 1048575);
  EXPECT_EQ(col, 16383);
  EXPECT_EQ(s.printZoom(), 0x7FFFFFFF);
  EXPECT_EQ(int(s.paper()), 0x7FFFFFFF);
  int w = 0, h = 0;
  s.getPrintFit(&w, &h);
  EXPECT_EQ(w, 0x7FFFFFFF);
  // fitToHeight is absent from the loaded pageSetup, so this is its default.
  EXPECT_EQ(h, 1);
  EXPECT_EQ(s.getHorPageBreak(0), 0x7FFFFFFF);
}

}  // namespace
