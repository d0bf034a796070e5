// Page setup and print options of an .xlsx sheet over both character types and both flavours:
// the defaults of a new sheet, the elements each setter writes, the page breaks, and the values
// that are refused without a change.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "SettingsFixture.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Exercises the page setup calls of one sheet and judges them by two results: the message left in
// book.msg and the XML text that saved() returns. part() cuts a span of elements out of that text,
// so an assertion also fixes attribute order and which elements stand side by side. Refusal tests
// take a snapshot with saved() first and compare it with a second one afterwards, so a half-made
// change would show. Tests that need existing content feed XML to load() before they touch the
// sheet. The tests run once per type in SettingsFlavours.
template <class P>
class SheetPrint : public SettingsFixture<P> {
public:
  // The saved part from the first element named `from` to the end of the last element named
  // `to`; empty when there is no `from`.
  std::string part(const std::string& from, const std::string& to) {
    const std::string out = this->saved();
    // Only the start of the tag is matched, so `from` must not be a prefix of an element saved
    // earlier. "pageSetup" is fine beside the pageSetUpPr inside sheetPr, because the search is
    // case-sensitive and the two differ at the u.
    const size_t a = out.find("<" + from);
    if (a == std::string::npos) return "";
    // A closing tag exists only when the element has content; the 3 added to the name's length
    // covers "</" and ">".
    size_t b = out.rfind("</" + to + ">");
    if (b != std::string::npos) return out.substr(a, b + to.size() + 3 - a);
    // Without a closing tag the last `to` element closes itself, so the end is the first "/>"
    // after its start, as in <printOptions/>.
    b = out.find("/>", out.rfind("<" + to));
    return out.substr(a, b + 2 - a);
  }
};

TYPED_TEST_SUITE(SheetPrint, SettingsFlavours);

TYPED_TEST(SheetPrint, ANewSheetReadsTheDefaultsAndReadingAddsNothing) {
  auto& s = *this->sheet;
  const std::string before = this->saved();
  // Values no sheet would report: they show that getPrintFit fills both outputs even when it
  // returns false.
  int w = -9, h = -9;
  EXPECT_EQ(s.getHorPageBreakSize(), 0);
  EXPECT_EQ(s.getVerPageBreakSize(), 0);
  EXPECT_EQ(s.getHorPageBreak(0), -1);
  EXPECT_EQ(this->book.msg, "index is out of range");
  EXPECT_FALSE(s.printGridlines());
  EXPECT_FALSE(s.printRowCol());
  EXPECT_FALSE(s.hCenter());
  EXPECT_FALSE(s.vCenter());
  EXPECT_EQ(s.printZoom(), 100);
  EXPECT_FALSE(s.getPrintFit(&w, &h));
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 1);
  EXPECT_FALSE(s.landscape());
  EXPECT_EQ(s.paper(), PAPER_DEFAULT);
  EXPECT_EQ(s.header(), nullptr);
  // A missing header is no error: header() gives nullptr and the message is "ok", although the
  // page break query above had left another one.
  EXPECT_EQ(this->book.msg, "ok");
  EXPECT_EQ(s.footer(), nullptr);
  EXPECT_DOUBLE_EQ(s.marginLeft(), 0.7);
  EXPECT_DOUBLE_EQ(s.marginRight(), 0.7);
  EXPECT_DOUBLE_EQ(s.marginTop(), 0.75);
  EXPECT_DOUBLE_EQ(s.marginBottom(), 0.75);
  EXPECT_DOUBLE_EQ(s.headerMargin(), 0.3);
  EXPECT_DOUBLE_EQ(s.footerMargin(), 0.3);
  // Switching off what was not on must not create an empty printOptions element; the comparison
  // with `before` at the end would catch it.
  s.setPrintGridlines(false);
  EXPECT_FALSE(s.setHorPageBreak(3, false));  // nothing to remove: a failure, and nothing created
  EXPECT_EQ(this->book.msg, "pagebreak not found");
  EXPECT_EQ(this->saved(), before);
}

TYPED_TEST(SheetPrint, PrintOptionsAreWrittenTrueAndRemovedFalse) {
  auto& s = *this->sheet;
  s.setPrintGridlines(true);
  s.setPrintRowCol(true);
  s.setHCenter(true);
  s.setVCenter(true);
  // Attributes come out in a fixed order, not in the order of the calls: gridLines was set first
  // and is written last.
  EXPECT_EQ(this->part("printOptions", "printOptions"),
            "<printOptions horizontalCentered=\"true\" verticalCentered=\"true\" headings=\"true\" gridLines=\"true\"/>");
  EXPECT_TRUE(s.printGridlines() && s.printRowCol() && s.hCenter() && s.vCenter());
  s.setPrintGridlines(false);
  s.setPrintRowCol(false);
  s.setHCenter(false);
  s.setVCenter(false);
  // Each false drops its attribute, but the emptied element stays, unlike rowBreaks, which goes
  // away with its last break.
  EXPECT_EQ(this->part("printOptions", "printOptions"), "<printOptions/>");
  EXPECT_FALSE(s.printGridlines() || s.printRowCol() || s.hCenter() || s.vCenter());
}

TYPED_TEST(SheetPrint, MarginsStartFromTheDefaultsAndRefuseNonsense) {
  auto& s = *this->sheet;
  s.setMarginLeft(1.0);
  // Setting a single margin creates the element with all six attributes, the other five filled
  // with the defaults that a new sheet reports.
  EXPECT_EQ(this->part("pageMargins", "pageMargins"),
            "<pageMargins left=\"1\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>");
  // 0 is the lowest margin accepted.
  s.setMarginRight(0);
  s.setMarginTop(2.5);
  s.setMarginBottom(0.125);
  EXPECT_DOUBLE_EQ(s.marginRight(), 0);
  EXPECT_DOUBLE_EQ(s.marginTop(), 2.5);
  EXPECT_DOUBLE_EQ(s.marginBottom(), 0.125);
  const std::string before = this->saved();
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // The header and footer setters take a margin too. They must return false and store no text when
  // it is bad, or the final comparison would find a headerFooter element.
  std::function<void(double)> setters[] = {
      [&](double v) { s.setMarginLeft(v); },
      [&](double v) { s.setMarginRight(v); },
      [&](double v) { s.setMarginTop(v); },
      [&](double v) { s.setMarginBottom(v); },
      [&](double v) { EXPECT_FALSE(s.setHeader(this->text(L"h").c_str(), v)); },
      [&](double v) { EXPECT_FALSE(s.setFooter(this->text(L"f").c_str(), v)); },
  };
  // NaN needs a check of its own, since NaN < 0 is false and a plain test for negative values
  // would let it through.
  for (auto& set : setters)
    for (double bad : {nan, inf, -inf, -0.5}) {
      set(bad);
      EXPECT_EQ(this->book.msg, "margin must be a number of 0 or more");
    }
  EXPECT_EQ(this->saved(), before);
}

TYPED_TEST(SheetPrint, HeaderAndFooter) {
  auto& s = *this->sheet;
  ASSERT_TRUE(s.setHeader(this->text(L"&CPage &P").c_str(), 0.5));
  EXPECT_EQ(this->book.msg, "ok");
  // The span covers two neighbouring elements: the margin argument lands in pageMargins, the text
  // in headerFooter with & written as &amp;.
  EXPECT_EQ(this->part("pageMargins", "headerFooter"),
            "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.5\" footer=\"0.3\"/>"
            "<headerFooter><oddHeader>&amp;CPage &amp;P</oddHeader></headerFooter>");
  ASSERT_TRUE(s.setFooter(this->text(L"&R&D").c_str(), 0.4));
  // The footer call changes its own margin only; the header keeps the 0.5 given before.
  EXPECT_DOUBLE_EQ(s.headerMargin(), 0.5);
  EXPECT_DOUBLE_EQ(s.footerMargin(), 0.4);
  EXPECT_EQ(this->wide(s.header()), L"&CPage &P");
  EXPECT_EQ(this->wide(s.footer()), L"&R&D");

  // 255 characters are taken, 256 refused with the old text kept.
  const std::wstring longest(255, L'x');
  ASSERT_TRUE(s.setHeader(this->text(longest).c_str(), 0.3));
  EXPECT_EQ(this->wide(s.header()), longest);
  EXPECT_FALSE(s.setHeader(this->text(longest + L"y").c_str(), 0.3));
  EXPECT_EQ(this->book.msg, "string is too long");
  EXPECT_FALSE(s.setFooter(this->text(longest + L"y").c_str(), 0.3));
  EXPECT_EQ(this->book.msg, "string is too long");
  EXPECT_EQ(this->wide(s.header()), longest);
  EXPECT_EQ(this->wide(s.footer()), L"&R&D");

  // Characters that XML cannot carry, and text that looks like their escape, come back as given
  // and the part still saves.
  const std::wstring odd = L"a\x01" L"b_x0041_c\x1F";
  // The text is spelled as two literals because \x01 followed directly by b would be read as one
  // longer hex escape.
  ASSERT_TRUE(s.setHeader(this->text(odd).c_str(), 0.3));
  EXPECT_EQ(this->wide(s.header()), odd);
  const std::string out = this->saved();
  // The control character 1 becomes _x0001_, and the underscore of the literal _x0041_ becomes
  // _x005F_, so that reading does not turn it into an A. The searched text stops before the last
  // hex digit, which leaves its case open.
  EXPECT_NE(out.find("<oddHeader>a_x0001_b_x005F_x0041_c_x001"), std::string::npos) << out;

  // Null is the empty text.
  ASSERT_TRUE(s.setFooter(nullptr, 0.3));
  EXPECT_EQ(this->wide(s.footer()), L"");
}

TYPED_TEST(SheetPrint, ScalingOrientationAndPaper) {
  auto& s = *this->sheet;
  int w = -9, h = -9;
  // A page count of 0 is valid and is stored as given; only negative counts are refused further
  // down.
  s.setPrintFit(1, 0);
  EXPECT_EQ(this->book.msg, "ok");
  EXPECT_TRUE(s.getPrintFit(&w, &h));
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 0);
  EXPECT_NE(this->saved().find("<sheetPr><pageSetUpPr fitToPage=\"true\"/></sheetPr>"), std::string::npos);
  // Setting a zoom ends fitting by turning the fitToPage flag to false. The page counts stay, so
  // getPrintFit returns false yet still reports 1 and 0.
  s.setPrintZoom(80);
  EXPECT_EQ(s.printZoom(), 80);
  EXPECT_FALSE(s.getPrintFit(&w, &h));
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 0);
  EXPECT_NE(this->saved().find("<pageSetUpPr fitToPage=\"false\"/>"), std::string::npos);

  s.setLandscape(true);
  EXPECT_TRUE(s.landscape());
  s.setPaper(Paper(9));
  EXPECT_EQ(s.paper(), Paper(9));
  EXPECT_EQ(this->part("pageSetup", "pageSetup"),
            "<pageSetup paperSize=\"9\" scale=\"80\" fitToWidth=\"1\" fitToHeight=\"0\" orientation=\"landscape\"/>");
  s.setLandscape(false);
  EXPECT_FALSE(s.landscape());
  s.setPaper(PAPER_DEFAULT);
  EXPECT_EQ(s.paper(), PAPER_DEFAULT);
  // The two resets differ: portrait is written out as a value, while PAPER_DEFAULT removes the
  // paperSize attribute.
  EXPECT_EQ(this->part("pageSetup", "pageSetup"),
            "<pageSetup scale=\"80\" fitToWidth=\"1\" fitToHeight=\"0\" orientation=\"portrait\"/>");

  // Refused, nothing changed.
  const std::string before = this->saved();
  // Each entry pairs a refused call with its message; 9 and 401 lie just outside the zoom range.
  struct Bad {
    std::function<void()> call;
    const char* message;
  } bad[] = {
      {[&] { s.setPrintZoom(9); }, "zoom must be in range 10-400"},
      {[&] { s.setPrintZoom(401); }, "zoom must be in range 10-400"},
      {[&] { s.setPrintZoom(-1); }, "zoom must be in range 10-400"},
      {[&] { s.setPrintFit(-1, 1); }, "page count must not be negative"},
      {[&] { s.setPrintFit(1, -1); }, "page count must not be negative"},
      {[&] { s.setPaper(Paper(-1)); }, "paper is out of range"},
  };
  for (auto& b : bad) {
    b.call();
    EXPECT_EQ(this->book.msg, b.message);
  }
  EXPECT_EQ(this->saved(), before);

  // Fitting and zoom on a sheet without sheetPr: only fitting creates it.
  this->load("<sheetData/>");
  // A zoom has no fitToPage flag to clear here, so it must not add sheetPr just to say false. The
  // sheet is taken from the fixture again because s was bound before load().
  this->sheet->setPrintZoom(120);
  EXPECT_EQ(this->saved().find("<sheetPr"), std::string::npos);
}

TYPED_TEST(SheetPrint, PageBreaks) {
  auto& s = *this->sheet;
  EXPECT_TRUE(s.setHorPageBreak(10));
  EXPECT_TRUE(s.setHorPageBreak(5));
  // Repeating a break succeeds without adding a second entry, so the count below is 2 after three
  // calls.
  EXPECT_TRUE(s.setHorPageBreak(5));
  EXPECT_EQ(this->book.msg, "ok");
  // Breaks keep the order in which they were added, 10 before 5, and the index of getHorPageBreak
  // follows it. The max of a row break is the last column, that of a column break the last row.
  EXPECT_EQ(this->part("rowBreaks", "rowBreaks"),
            "<rowBreaks count=\"2\" manualBreakCount=\"2\"><brk id=\"10\" max=\"16383\" man=\"true\"/>"
            "<brk id=\"5\" max=\"16383\" man=\"true\"/></rowBreaks>");
  EXPECT_EQ(s.getHorPageBreakSize(), 2);
  EXPECT_EQ(s.getHorPageBreak(0), 10);
  EXPECT_EQ(s.getHorPageBreak(1), 5);
  EXPECT_EQ(s.getHorPageBreak(2), -1);
  EXPECT_EQ(this->book.msg, "index is out of range");

  EXPECT_FALSE(s.setHorPageBreak(7, false));
  EXPECT_EQ(this->book.msg, "pagebreak not found");
  EXPECT_EQ(s.getHorPageBreakSize(), 2);
  EXPECT_TRUE(s.setHorPageBreak(10, false));
  EXPECT_TRUE(s.setHorPageBreak(5, false));
  // Removing the last break removes the whole element, not just its entry.
  EXPECT_EQ(this->part("rowBreaks", "rowBreaks"), "");
  EXPECT_EQ(s.getHorPageBreakSize(), 0);

  EXPECT_TRUE(s.setVerPageBreak(3));
  EXPECT_EQ(this->part("colBreaks", "colBreaks"),
            "<colBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"3\" max=\"1048575\" man=\"true\"/></colBreaks>");
  EXPECT_EQ(s.getVerPageBreak(0), 3);

  // Off the grid: refused both ways, nothing changed.
  const std::string before = this->saved();
  // The range is checked before the break is looked up, so removing off the grid reports the range
  // and not "pagebreak not found".
  for (bool add : {true, false}) {
    for (int row : {-1, 1048576}) {
      EXPECT_FALSE(s.setHorPageBreak(row, add));
      EXPECT_EQ(this->book.msg, "row must be in range 0-1048575");
    }
    for (int col : {-1, 16384}) {
      EXPECT_FALSE(s.setVerPageBreak(col, add));
      EXPECT_EQ(this->book.msg, "col must be in range 0-16383");
    }
  }
  EXPECT_EQ(this->saved(), before);
}

TYPED_TEST(SheetPrint, LoadedBreaksCountOnlyManualOnes) {
  this->load(
      "<sheetData/><rowBreaks count=\"3\" manualBreakCount=\"1\"><brk id=\"4\" max=\"16383\"/><brk max=\"16383\"/>"
      "<brk id=\"8\" max=\"16383\" man=\"1\"/></rowBreaks>");
  auto& s = *this->sheet;
  // Index 1 exists but has no id. It also gives -1, so only the message tells it from an index
  // past the end.
  EXPECT_EQ(s.getHorPageBreak(1), -1);
  EXPECT_EQ(this->book.msg, "c_CT_Break without id");
  EXPECT_TRUE(s.setHorPageBreak(0));  // a break without id is not break 0
  EXPECT_EQ(s.getHorPageBreakSize(), 4);
  // The new break is manual: the total goes from 3 to 4 and the manual count from 1 to 2.
  EXPECT_NE(this->saved().find("<rowBreaks count=\"4\" manualBreakCount=\"2\">"), std::string::npos) << this->saved();
  EXPECT_TRUE(s.setHorPageBreak(8, false));
  // Break 8 was manual, so both counts drop by one; the manual break left is the 0 just added.
  EXPECT_NE(this->saved().find("<rowBreaks count=\"3\" manualBreakCount=\"1\">"), std::string::npos) << this->saved();
}

}  // namespace
