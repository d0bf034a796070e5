// The contract of the sheet settings over both books: page breaks, panes and outline summaries,
// view and print settings, print titles and print area, hyperlinks, the tab colour, top-left
// view and ignored errors. A valid call answers alike and reads back alike after a save; a bad
// argument is refused with the same failure value and message and changes nothing; and every
// operation leaves "ok" after a refused one.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "ContractTable.h"

using namespace korvo;
using namespace korvo_test;

namespace {


// Bad margins for the refusal table. NaN compares false with every number, so a plain "less than
// 0" test would let it through; the infinities, of either sign, probe the same margin rule from
// the other side.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The brackets keep a null pointer apart from an empty string: null gives "(none)" and "" gives
// "[]". Testing the pointer first matters too, since building a std::string from null is
// undefined.
std::string text(const char* t) { return t ? std::string("[") + t + "]" : std::string("(none)"); }

// Everything a caller can read of the settings: equal texts mean equal settings.
std::string settingsOf(ISheetT<char>& s) {
  std::ostringstream o;
  // The four numbers are reused by one getter after another, so each value has to be streamed
  // before the next getter overwrites it. Starting at -1 makes an output that the first getter
  // left unwritten visible in the text.
  int a = -1, b = -1, c = -1, d = -1;
  o << "zoom " << s.zoom() << ", print zoom " << s.printZoom();
  // The call has a statement of its own so that a and b are filled before they are streamed. Both
  // numbers are printed whatever the answer, unlike those of the split, titles and area below.
  const bool fit = s.getPrintFit(&a, &b);
  o << ", fit " << fit << " " << a << "x" << b;
  o << ", landscape " << s.landscape() << ", paper " << int(s.paper());
  o << "\nheader " << text(s.header()) << " " << s.headerMargin();
  o << ", footer " << text(s.footer()) << " " << s.footerMargin();
  // Flags side by side print as one digit each with no separator, horizontal before vertical:
  // "centred 11" means both are on. In the same way "gridlines 01" means hidden on screen but
  // printed.
  o << "\nmargins " << s.marginLeft() << " " << s.marginRight() << " " << s.marginTop() << " "
    << s.marginBottom() << ", centred " << s.hCenter() << s.vCenter();
  o << "\ngridlines " << s.displayGridlines() << s.printGridlines() << ", headings " << s.printRowCol()
    << ", rtl " << s.rightToLeft() << ", summaries " << s.groupSummaryBelow() << s.groupSummaryRight();
  s.getTopLeftView(&a, &b);
  o << ", top left " << a << "," << b;
  // A sheet without panes makes splitInfo answer false and leave a message of its own, and the
  // getters after it replace that again. A caller interested in the message of an earlier
  // operation must look at it before calling settingsOf.
  if (s.splitInfo(&a, &b)) o << ", split " << a << "," << b;
  else o << ", no split";
  o << "\nbreaks";
  // The letters r and c keep row and column breaks apart in the one list. An index equal to the
  // size is refused, so the loops stop one short of it.
  for (int i = 0; i < s.getHorPageBreakSize(); ++i) o << " r" << s.getHorPageBreak(i);
  for (int i = 0; i < s.getVerPageBreakSize(); ++i) o << " c" << s.getVerPageBreak(i);
  o << "\ntitles";
  // Titles that are not set add nothing to the text, so losing them shows as a missing part. The
  // ends are zero-based and inclusive: "rows 2-5" is four rows.
  if (s.printRepeatRows(&a, &b)) o << " rows " << a << "-" << b;
  if (s.printRepeatCols(&a, &b)) o << " cols " << a << "-" << b;
  // The print area is given as both rows and then both columns, so setPrintArea(20, 0, 4, 0) reads
  // back as "0-20 x 0-4". Hyperlinks use this order too, but addIgnoredError takes row, column,
  // row, column.
  if (s.printArea(&a, &b, &c, &d)) o << ", area " << a << "-" << b << " x " << c << "-" << d;
  o << "\nlinks";
  // Links are listed by index, so their order is part of the comparison: a replaced link has to
  // come before one added later.
  for (int i = 0; i < s.hyperlinkSize(); ++i) {
    const char* link = s.hyperlink(i, &a, &b, &c, &d);
    o << " " << text(link) << " " << a << "-" << b << " x " << c << "-" << d;
  }
  // The tab colour and the ignored errors are not part of this text. The tests find out whether an
  // ignored error is there by adding it again and expecting a refusal.
  o << "\nprotected " << s.protect() << ", state " << int(s.hidden());
  return o.str();
}

// The settings that the valid calls below make, read back the same from either book, before
// and after a save. Reversed print titles and print areas are stored in order.
const char kSettings[] =
    "zoom 150, print zoom 80, fit 1 2x3, landscape 1, paper 9\n"
    "header [&LPage &P of &N&C&&Co&R&D &T] 0.4, footer [&C&A] 0.35\n"
    "margins 0.5 0.6 1.25 1.5, centred 11\n"
    "gridlines 01, headings 1, rtl 1, summaries 00, top left 10,2, split 2,1\n"
    "breaks r10 c3\n"
    "titles rows 2-5 cols 1-3, area 0-20 x 0-4\n"
    "links [http://example.com/b] 0-0 x 2-2 [mailto:a@b.org] 1-2 x 0-1\n"
    "protected 1, state 0";

// What the independent readers see of the file: openpyxl for .xlsx, xlrd (and the Header and
// Footer records read off the Workbook stream) for .xls.
std::string readersSee(const std::string& file) {
  // The .xls branch walks the stream record by record: a four-byte header holds the id and the
  // size, and the next record starts 4 + size bytes on. In a header or footer record, two bytes of
  // character count and one flag byte come before the text, and bit 0 of the flag means two bytes
  // per character. So "&C&A" takes 3 + 4 bytes narrow or 3 + 8 wide. A body under 3 bytes is
  // skipped, and setdefault keeps the first text of each kind. Links are sorted to make the output
  // independent of their order in the file.
  const char* script = R"PY(
import sys, re, html, zipfile
f = sys.argv[1]
if f.endswith('.xlsx'):
    import openpyxl
    ws = openpyxl.load_workbook(f)['S']
    print('frozen', ws.freeze_panes)
    print('titles', ws.print_title_rows, ws.print_title_cols)
    print('area', ws.print_area)
    print('links', sorted({(c.hyperlink.ref, c.hyperlink.target) for r in ws.iter_rows() for c in r if c.hyperlink}))
    xml = zipfile.ZipFile(f).read('xl/worksheets/sheet1.xml').decode()
    for tag in ('oddHeader', 'oddFooter'):
        m = re.search('<%s>(.*?)</%s>' % (tag, tag), xml)
        print(tag, html.unescape(m.group(1)) if m else None)
else:
    import xlrd, olefile, struct
    b = xlrd.open_workbook(f, formatting_info=True)
    s = b.sheet_by_name('S')
    print('frozen', s.panes_are_frozen, s.horz_split_pos, s.vert_split_pos)
    for n in b.name_obj_list:
        if n.builtin:
            print(n.name, [tuple(r.coords[2:]) for r in n.result.value] if n.result else None)
    print('links', sorted(((h.frowx, h.lrowx, h.fcolx, h.lcolx), h.url_or_path) for h in s.hyperlink_list))
    data = olefile.OleFileIO(f).openstream('Workbook').read()
    at, texts = 0, {}
    while at + 4 <= len(data):
        rid, size = struct.unpack_from('<HH', data, at)
        body = data[at + 4:at + 4 + size]
        if rid in (0x14, 0x15) and size >= 3:
            count, wide = struct.unpack_from('<HB', body, 0)
            raw = body[3:3 + count * (2 if wide & 1 else 1)]
            texts.setdefault(rid, raw.decode('utf-16-le' if wide & 1 else 'latin-1'))
        at += 4 + size
    print('oddHeader', texts.get(0x14))
    print('oddFooter', texts.get(0x15))
)PY";
  CommandResult r = runPython(script, shellQuote(file));
  // A script that stops early returns its output without some of the expected lines, so the
  // caller's comparison fails and shows what was printed.
  return r.output;
}

// Fixture run once for each format in ContractFormats. The base depends on the template parameter,
// so its members have to be reached through this->, or the compiler would not look for them there.
template <class Format>
class SheetSettingsContract : public BothBooksContract<Format> {
protected:
  // Makes the settings of kSettings, each call leaving "ok".
  void makeSettings() {
    ISheetT<char>& s = *this->sheet_;
    // Each entry returns whether its call succeeded. Setters without a result return true, so for
    // them the message is what tells a success from a refusal. The order counts: "link replaced"
    // needs the link before it, on the same cell.
    const std::vector<std::pair<const char*, std::function<bool()>>> calls = {
        {"zoom", [&] { s.setZoom(150); return true; }},
        {"print zoom", [&] { s.setPrintZoom(80); return true; }},
        {"fit", [&] { s.setPrintFit(2, 3); return true; }},
        {"landscape", [&] { s.setLandscape(true); return true; }},
        {"paper", [&] { s.setPaper(Paper(9)); return true; }},
        {"header", [&] { return s.setHeader("&LPage &P of &N&C&&Co&R&D &T", 0.4); }},
        {"footer", [&] { return s.setFooter("&C&A", 0.35); }},
        {"margins", [&] {
           // The message is looked at once per entry and therefore speaks for the last setter in
           // it. The three margins before it are verified when the sheet is compared with
           // kSettings.
           s.setMarginLeft(0.5);
           s.setMarginRight(0.6);
           s.setMarginTop(1.25);
           s.setMarginBottom(1.5);
           return true;
         }},
        {"centred", [&] {
           s.setHCenter(true);
           s.setVCenter(true);
           return true;
         }},
        {"gridlines", [&] {
           s.setDisplayGridlines(false);
           s.setPrintGridlines(true);
           s.setPrintRowCol(true);
           return true;
         }},
        {"direction", [&] { s.setRightToLeft(true); return true; }},
        {"summaries", [&] {
           s.setGroupSummaryBelow(false);
           s.setGroupSummaryRight(false);
           return true;
         }},
        {"top left", [&] { s.setTopLeftView(10, 2); return true; }},
        {"split", [&] { s.split(2, 1); return true; }},
        {"breaks", [&] { return s.setHorPageBreak(10) && s.setVerPageBreak(3); }},
        {"reversed titles", [&] {
           // Titles and print areas accept their ends in either order: 5, 2 is read back as "rows
           // 2-5" and 3, 1 as "cols 1-3". Hyperlinks differ, as reversed ends are refused there.
           s.setPrintRepeatRows(5, 2);
           s.setPrintRepeatCols(3, 1);
           return true;
         }},
        {"reversed area", [&] { s.setPrintArea(20, 0, 4, 0); return true; }},
        {"link", [&] { s.addHyperlink("http://example.com/a", 0, 0, 2, 2); return true; }},
        {"link replaced", [&] { s.addHyperlink("http://example.com/b", 0, 0, 2, 2); return true; }},
        {"second link", [&] { s.addHyperlink("mailto:a@b.org", 1, 2, 0, 1); return true; }},
        {"tab colour", [&] {
           // Both overloads are called, by named colour and by red, green and blue, and the last
           // call decides the colour that is saved. Its parts include 0 and 255, the ends of the
           // range: -1 and 256 are refused in the table of bad arguments.
           s.setTabColor(COLOR_SYSTEMBACKGROUND);
           s.setTabColor(COLOR_AUTO);
           s.setTabColor(255, 128, 0);
           return true;
         }},
        {"reversed ignored error", [&] { return s.addIgnoredError(3, 3, 0, 0, IGNOREDERROR_NUMBERSTOREDASTEXT); }},
        {"protection", [&] { s.setProtect(true, "pw"); return true; }},
    };
    // EXPECT rather than ASSERT lets the remaining settings run after a failure, with the entry's
    // name telling which one failed.
    for (const auto& call : calls) {
      EXPECT_TRUE(call.second()) << call.first;
      EXPECT_EQ(this->message(), "ok") << call.first;
    }
  }
};
TYPED_TEST_SUITE(SheetSettingsContract, ContractFormats, ContractFormatNames);

}  // namespace

// One constant serves both formats, before and after the save, so the two books are compared with
// each other through it. The independent readers then check the file itself, which a save and load
// sharing the same mistake could not reveal.
TYPED_TEST(SheetSettingsContract, ValidSettingsReadBackAlikeAfterASave) {
  this->makeSettings();
  EXPECT_EQ(settingsOf(*this->sheet_), kSettings);
  // The reversed corners were stored in order: the same range, either way round, is there.
  EXPECT_FALSE(this->sheet_->addIgnoredError(0, 0, 3, 3, IGNOREDERROR_NUMBERSTOREDASTEXT));
  // The refusal serves as the read-back here: the range was added as 3, 3, 0, 0 and is recognised
  // as 0, 0, 3, 3.
  EXPECT_EQ(this->message(), "ignored error already exists");

  const std::string file = this->saveAndReload("settings");
  EXPECT_EQ(settingsOf(*this->sheet_), kSettings);
  // After the reload the range is named by its other two corners: rows 3 to 0 and columns 0 to 3
  // are the same cells once more.
  EXPECT_FALSE(this->sheet_->addIgnoredError(3, 0, 0, 3, IGNOREDERROR_NUMBERSTOREDASTEXT));
  EXPECT_EQ(this->message(), "ignored error already exists");
  // A different kind of error over the same range is accepted, so a range counts as a duplicate
  // only together with its kind.
  EXPECT_TRUE(this->sheet_->addIgnoredError(0, 0, 3, 3, IGNOREDERROR_EVALERROR)) << this->message();

  // GTEST_SKIP leaves the test at once, so it has to come after the checks that need no Python. A
  // failure recorded before it still counts as a failure.
  if (!readersAvailable() || !pythonHas("olefile")) GTEST_SKIP() << "openpyxl, xlrd or olefile is missing";
  EXPECT_EQ(filesReadersRefuse({file}), "");
  // Titles and area in order, the replaced link gone (openpyxl gives each cell its link), the
  // header and footer codes as given.
  const std::string expected =
      this->isXls()
          ? "frozen 1 2 1\n"
            "Print_Titles [(2, 6, 0, 256), (0, 65536, 1, 4)]\n"
            "Print_Area [(0, 21, 0, 5)]\n"
            "links [((0, 0, 2, 2), 'http://example.com/b'), ((1, 2, 0, 1), 'mailto:a@b.org')]\n"
            "oddHeader &LPage &P of &N&C&&Co&R&D &T\n"
            "oddFooter &C&A\n"
          : "frozen B3\n"
            "titles $3:$6 $B:$D\n"
            "area ['$A$1:$E$21']\n"
            "links [('A2', 'mailto:a@b.org'), ('A3', 'mailto:a@b.org'), ('B2', 'mailto:a@b.org'), "
            "('B3', 'mailto:a@b.org'), ('C1', 'http://example.com/b')]\n"
            "oddHeader &LPage &P of &N&C&&Co&R&D &T\n"
            "oddFooter &C&A\n";
  // The readers count differently. xlrd gives an end one past the last, so title rows 2-5 become
  // 2, 6 over columns 0 to 256, and the area 0-20 x 0-4 becomes 0, 21, 0, 5. openpyxl gives sheet
  // references that start at 1, so the same rows are $3:$6 and the area ends at E21. The split at
  // row 2, column 1 is B3, the first cell that scrolls.
  EXPECT_EQ(readersSee(file), expected);
}

// split(0, 0) takes the panes away on both books, also from the saved file.
TYPED_TEST(SheetSettingsContract, SplitAtTheOriginRemovesThePanes) {
  ISheetT<char>& s = *this->sheet_;
  s.split(3, 2);
  // Null outputs ask only whether there are panes. Without this check the removal below could pass
  // on a sheet that never had any.
  ASSERT_TRUE(s.splitInfo(nullptr, nullptr)) << this->message();
  s.split(0, 0);
  // The message of split has to be read before splitInfo is called, because splitInfo replaces it.
  EXPECT_EQ(this->message(), "ok");
  EXPECT_FALSE(s.splitInfo(nullptr, nullptr));
  EXPECT_EQ(this->message(), "worksheet is not splitted");
  const std::string file = this->saveAndReload("unsplit");
  // The reloaded book is reached through sheet_ again, not through s, which was bound to the sheet
  // before the save.
  EXPECT_FALSE(this->sheet_->splitInfo(nullptr, nullptr));
  EXPECT_EQ(this->message(), "worksheet is not splitted");
  // Freezing again after a reload works as on a new sheet.
  this->sheet_->split(0, 4);
  int row = -1, col = -1;
  EXPECT_TRUE(this->sheet_->splitInfo(&row, &col));
  // One number checks both positions: row 0 and column 4 give 4, swapped ones would give 40, and
  // outputs left at -1 would give -11.
  EXPECT_EQ(row * 10 + col, 4);

  if (!readersAvailable()) GTEST_SKIP() << "openpyxl or xlrd is missing";
  // The file was written before the second split, which exists in memory only, so the readers must
  // still find no panes.
  EXPECT_EQ(filesReadersRefuse({file}), "");
  const std::string frozen =
      runPython(this->isXls() ? "import sys, xlrd\n"
                                "s = xlrd.open_workbook(sys.argv[1], formatting_info=True).sheet_by_index(0)\n"
                                "print(s.panes_are_frozen, s.has_pane_record)\n"
                              : "import sys, openpyxl\n"
                                "print(openpyxl.load_workbook(sys.argv[1]).worksheets[0].freeze_panes)\n",
                shellQuote(file))
          .output;
  EXPECT_EQ(frozen, this->isXls() ? "0 0\n" : "None\n");
}

TYPED_TEST(SheetSettingsContract, BadArgumentsAreRefusedAlikeAndChangeNothing) {
  ISheetT<char>& s = *this->sheet_;
  // The settings are given values first, so that a refused call which overwrote or reset one of
  // them would change the text of settingsOf.
  s.setZoom(150);
  s.setPrintZoom(80);
  s.setPaper(Paper(9));
  s.setMarginLeft(0.5);
  ASSERT_TRUE(s.setHeader("top", 0.3));
  ASSERT_TRUE(s.setFooter("bottom", 0.3));
  s.split(2, 1);
  // Exactly one row break is set, at row 10. Row 7 is therefore a missing break, and index 1 is
  // the first one past the end.
  ASSERT_TRUE(s.setHorPageBreak(10));
  s.setTopLeftView(4, 4);
  // A print area is set but no print titles, because the "no print titles" case below relies on
  // their absence.
  s.setPrintArea(0, 9, 0, 3);
  // The only link lies on the very range that the "null link" case uses. A call that dropped the
  // old link before refusing the new one would be noticed.
  s.addHyperlink("http://example.com/a", 0, 0, 2, 2);
  ASSERT_TRUE(s.addIgnoredError(0, 0, 3, 3, IGNOREDERROR_NUMBERSTOREDASTEXT));
  ASSERT_EQ(this->message(), "ok");

  // These are counts used as zero-based positions, so each is the first one past the grid: the
  // last row is rows - 1.
  const int rows = this->gridRows(), cols = this->gridCols();
  const std::string row = this->rowMessage(), col = this->colMessage();
  const std::string longHeader(256, 'h');
  // 128 characters beyond U+FFFF: 256 UTF-16 units, as programs count them.
  std::string wideHeader;
  // Each character is four bytes in UTF-8 and a surrogate pair in UTF-16. A limit that counted
  // code points would see 128 and accept the header, while one that counted bytes would see 512.
  for (int i = 0; i < 128; ++i) wideHeader += "\xF0\x9F\x98\x80";
  // The prefix has 19 characters, and 19 + 2061 = 2080.
  const std::string longLink = "http://example.com/" + std::string(2061, 'x');  // 2,080 characters
  const std::string zoomRange = "zoom must be in range 10-400", margin = "margin must be a number of 0 or more";
  const std::string colour = "color is out of range", pages = "page count must not be negative";
  const std::string rowOrder = "rowLast must be greater than or equal to rowFirst";
  const std::string colOrder = "colLast must be greater than or equal to colFirst";
  const std::string index = "index is out of range", ignored = "ignored error must be in range 1-255";
  // Wraps a call that returns nothing: the result is always true, so the message and the unchanged
  // settings decide. The function is captured by value because the returned lambda outlives the
  // parameter; the locals it refers to must live until expectRefusals has run.
  auto v = [](std::function<void()> f) {
    return [f] {
      f();
      return true;
    };
  };
  // A call returns true when the operation gave its failure value, hence the negations. Many
  // arguments sit one step outside the limit, such as zoom 9 and 401 for 10-400. Others catch a
  // value cut to a narrower type: 65536 would become 0 in 16 bits, and 256 would become 0 in 8.
  // The last case needs the book to have no other visible sheet.
  const std::vector<Refusal> refusals = {
      // Panes, view and tab colour.
      {"split row -1", v([&] { s.split(-1, 0); }), row},
      {"split past the last row", v([&] { s.split(rows, 0); }), row},
      {"split col -1", v([&] { s.split(0, -1); }), col},
      {"split past the last col", v([&] { s.split(0, cols); }), col},
      {"zoom 9", v([&] { s.setZoom(9); }), zoomRange},
      {"zoom 401", v([&] { s.setZoom(401); }), zoomRange},
      {"zoom INT_MIN", v([&] { s.setZoom(INT_MIN); }), zoomRange},
      {"print zoom 5", v([&] { s.setPrintZoom(5); }), zoomRange},
      {"print zoom INT_MAX", v([&] { s.setPrintZoom(INT_MAX); }), zoomRange},
      {"top left row -1", v([&] { s.setTopLeftView(-1, 0); }), row},
      {"top left past the last col", v([&] { s.setTopLeftView(0, cols); }), col},
      {"tab colour 66", v([&] { s.setTabColor(Color(66)); }), colour},
      {"tab colour -5", v([&] { s.setTabColor(Color(-5)); }), colour},
      {"tab colour red 256", v([&] { s.setTabColor(256, 0, 0); }), colour},
      {"tab colour green -1", v([&] { s.setTabColor(0, -1, 0); }), colour},
      // Print settings.
      {"fit -1 wide", v([&] { s.setPrintFit(-1, 1); }), pages},
      {"fit -1 high", v([&] { s.setPrintFit(1, INT_MIN); }), pages},
      {"fit 32768 wide", v([&] { s.setPrintFit(32768, 1); }), "pages must be in range 0-32767"},
      {"paper -5", v([&] { s.setPaper(Paper(-5)); }), "paper is out of range"},
      {"paper 65536", v([&] { s.setPaper(Paper(65536)); }), "paper is out of range"},
      {"left margin NaN", v([&] { s.setMarginLeft(kNaN); }), margin},
      {"right margin infinite", v([&] { s.setMarginRight(kInf); }), margin},
      {"top margin -infinite", v([&] { s.setMarginTop(-kInf); }), margin},
      {"bottom margin -0.5", v([&] { s.setMarginBottom(-0.5); }), margin},
      {"header margin NaN", [&] { return !s.setHeader("x", kNaN); }, margin},
      {"header margin infinite", [&] { return !s.setHeader("x", kInf); }, margin},
      {"header margin -1", [&] { return !s.setHeader(nullptr, -1); }, margin},
      {"footer margin NaN", [&] { return !s.setFooter("x", kNaN); }, margin},
      {"footer margin -infinite", [&] { return !s.setFooter("x", -kInf); }, margin},
      {"header of 256", [&] { return !s.setHeader(longHeader.c_str(), 0.3); }, "string is too long"},
      {"footer of 256", [&] { return !s.setFooter(longHeader.c_str(), 0.3); }, "string is too long"},
      {"header of 256 UTF-16 units", [&] { return !s.setHeader(wideHeader.c_str(), 0.3); }, "string is too long"},
      // Page breaks.
      {"row break -1", [&] { return !s.setHorPageBreak(-1); }, row},
      {"row break past the last row", [&] { return !s.setHorPageBreak(rows); }, row},
      {"col break -1", [&] { return !s.setVerPageBreak(-1); }, col},
      {"col break past the last col", [&] { return !s.setVerPageBreak(cols, false); }, col},
      {"removing a missing break", [&] { return !s.setHorPageBreak(7, false); }, "pagebreak not found"},
      {"break index 1", [&] { return s.getHorPageBreak(1) == -1; }, index},
      {"break index -1", [&] { return s.getVerPageBreak(-1) == -1; }, index},
      // Print titles and print area.
      {"no print titles", [&] { return !s.printRepeatRows(nullptr, nullptr); }, "not found"},
      {"title rows -1", v([&] { s.setPrintRepeatRows(-1, 2); }), row},
      {"title rows past the last row", v([&] { s.setPrintRepeatRows(0, rows); }), row},
      {"title cols -1", v([&] { s.setPrintRepeatCols(-1, 0); }), col},
      {"title cols past the last col", v([&] { s.setPrintRepeatCols(cols, 0); }), col},
      {"area row -1", v([&] { s.setPrintArea(-1, 0, 0, 0); }), row},
      {"area past the last row", v([&] { s.setPrintArea(0, rows, 0, 0); }), row},
      {"area col -1", v([&] { s.setPrintArea(0, 0, -1, 0); }), col},
      {"area past the last col", v([&] { s.setPrintArea(0, 0, 0, cols); }), col},
      // Hyperlinks.
      {"link row -1", v([&] { s.addHyperlink("http://x.org", -1, 0, 0, 0); }), row},
      {"link at -1, -1", v([&] { s.addHyperlink("http://x.org", -1, -1, 0, 0); }), row},
      {"link past the last row", v([&] { s.addHyperlink("http://x.org", 0, rows, 0, 0); }), row},
      {"link col -1", v([&] { s.addHyperlink("http://x.org", 0, 0, -1, 0); }), col},
      {"link past the last col", v([&] { s.addHyperlink("http://x.org", 0, 0, 0, cols); }), col},
      {"link rows reversed", v([&] { s.addHyperlink("http://x.org", 3, 2, 0, 0); }), rowOrder},
      {"link cols reversed", v([&] { s.addHyperlink("http://x.org", 0, 0, 3, 2); }), colOrder},
      {"null link", v([&] { s.addHyperlink(nullptr, 0, 0, 2, 2); }), "hyperlink is null"},
      {"link of 2,080 characters", v([&] { s.addHyperlink(longLink.c_str(), 5, 5, 5, 5); }), "string is too long"},
      {"link index 1", [&] { return s.hyperlink(1, nullptr, nullptr, nullptr, nullptr) == nullptr; }, index},
      {"deleting link 1", [&] { return !s.delHyperlink(1); }, index},
      {"deleting link -1", [&] { return !s.delHyperlink(-1); }, index},
      // Ignored errors and the sheet's state.
      {"ignored error 0", [&] { return !s.addIgnoredError(5, 5, 6, 6, IgnoredError(0)); }, ignored},
      {"ignored error 256", [&] { return !s.addIgnoredError(5, 5, 6, 6, IgnoredError(256)); }, ignored},
      {"ignored error row -1", [&] { return !s.addIgnoredError(-1, 0, 1, 1, IGNOREDERROR_FORMULA); }, row},
      {"ignored error past the last row", [&] { return !s.addIgnoredError(0, 0, rows, 1, IGNOREDERROR_FORMULA); }, row},
      {"ignored error col -1", [&] { return !s.addIgnoredError(0, -1, 1, 1, IGNOREDERROR_FORMULA); }, col},
      {"ignored error past the last col", [&] { return !s.addIgnoredError(0, 0, 1, cols, IGNOREDERROR_FORMULA); }, col},
      {"ignored error again, reversed", [&] { return !s.addIgnoredError(3, 3, 0, 0, IGNOREDERROR_NUMBERSTOREDASTEXT); },
       "ignored error already exists"},
      {"ignored error inside one", [&] { return !s.addIgnoredError(1, 1, 2, 2, IGNOREDERROR_NUMBERSTOREDASTEXT); },
       "ignored error already exists"},
      {"hidden 3", [&] { return !s.setHidden(SheetState(3)); }, "hidden is out of range"},
      {"hiding the only visible sheet", [&] { return !s.setHidden(SHEETSTATE_HIDDEN); },
       "a workbook must contain at least one visible worksheet"},
  };
  // The successful call sets the paper to the value it already has, so it can leave "ok" without
  // altering the settings being compared.
  this->expectRefusals(refusals, [&] { return settingsOf(s); }, [&] { s.setPaper(Paper(9)); });
}

// Every operation of these sections answers through the error protocol: after a refused call,
// a successful one leaves "ok", getters included.
TYPED_TEST(SheetSettingsContract, EverySuccessLeavesOkAfterARefusal) {
  ISheetT<char>& s = *this->sheet_;
  // Getters of things that may be absent are refused when there is nothing to read, so the sheet
  // first gets a link, breaks, title rows, an area and panes.
  s.addHyperlink("http://example.com/a", 0, 0, 0, 0);
  ASSERT_TRUE(s.setHorPageBreak(4));
  ASSERT_TRUE(s.setVerPageBreak(4));
  s.setPrintRepeatRows(0, 0);
  s.setPrintArea(0, 1, 0, 1);
  s.split(1, 1);
  int a = 0, b = 0, c = 0, d = 0;
  // The order of the entries matters. The column break is read before it is removed, title columns
  // are set before they are read, titles and area are cleared after their getters, and link 1
  // exists only once addHyperlink has run. Moving an entry could turn its success into a refusal.
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"getHorPageBreak", [&] { s.getHorPageBreak(0); }},
      {"getHorPageBreakSize", [&] { s.getHorPageBreakSize(); }},
      {"getVerPageBreak", [&] { s.getVerPageBreak(0); }},
      {"getVerPageBreakSize", [&] { s.getVerPageBreakSize(); }},
      {"setHorPageBreak", [&] { s.setHorPageBreak(6); }},
      {"setVerPageBreak", [&] { s.setVerPageBreak(4, false); }},
      {"split", [&] { s.split(1, 1); }},
      {"splitInfo", [&] { s.splitInfo(&a, &b); }},
      {"groupSummaryBelow", [&] { s.groupSummaryBelow(); }},
      {"setGroupSummaryBelow", [&] { s.setGroupSummaryBelow(true); }},
      {"groupSummaryRight", [&] { s.groupSummaryRight(); }},
      {"setGroupSummaryRight", [&] { s.setGroupSummaryRight(true); }},
      {"displayGridlines", [&] { s.displayGridlines(); }},
      {"setDisplayGridlines", [&] { s.setDisplayGridlines(true); }},
      {"printGridlines", [&] { s.printGridlines(); }},
      {"setPrintGridlines", [&] { s.setPrintGridlines(false); }},
      {"zoom", [&] { s.zoom(); }},
      {"setZoom", [&] { s.setZoom(100); }},
      {"printZoom", [&] { s.printZoom(); }},
      {"setPrintZoom", [&] { s.setPrintZoom(100); }},
      {"getPrintFit", [&] { s.getPrintFit(&a, &b); }},
      {"setPrintFit", [&] { s.setPrintFit(1, 1); }},
      {"landscape", [&] { s.landscape(); }},
      {"setLandscape", [&] { s.setLandscape(false); }},
      {"paper", [&] { s.paper(); }},
      {"setPaper", [&] { s.setPaper(Paper(9)); }},
      {"header", [&] { s.header(); }},
      {"setHeader", [&] { s.setHeader("h", 0.3); }},
      {"headerMargin", [&] { s.headerMargin(); }},
      {"footer", [&] { s.footer(); }},
      {"setFooter", [&] { s.setFooter("f", 0.3); }},
      {"footerMargin", [&] { s.footerMargin(); }},
      {"hCenter", [&] { s.hCenter(); }},
      {"setHCenter", [&] { s.setHCenter(false); }},
      {"vCenter", [&] { s.vCenter(); }},
      {"setVCenter", [&] { s.setVCenter(false); }},
      {"marginLeft", [&] { s.marginLeft(); }},
      {"setMarginLeft", [&] { s.setMarginLeft(1); }},
      {"marginRight", [&] { s.marginRight(); }},
      {"setMarginRight", [&] { s.setMarginRight(1); }},
      {"marginTop", [&] { s.marginTop(); }},
      {"setMarginTop", [&] { s.setMarginTop(1); }},
      {"marginBottom", [&] { s.marginBottom(); }},
      {"setMarginBottom", [&] { s.setMarginBottom(1); }},
      {"printRowCol", [&] { s.printRowCol(); }},
      {"setPrintRowCol", [&] { s.setPrintRowCol(false); }},
      {"printRepeatRows", [&] { s.printRepeatRows(&a, &b); }},
      {"setPrintRepeatRows", [&] { s.setPrintRepeatRows(0, 1); }},
      {"setPrintRepeatCols", [&] { s.setPrintRepeatCols(0, 1); }},
      {"printRepeatCols", [&] { s.printRepeatCols(&a, &b); }},
      {"printArea", [&] { s.printArea(&a, &b, &c, &d); }},
      {"setPrintArea", [&] { s.setPrintArea(0, 2, 0, 2); }},
      {"clearPrintRepeats", [&] { s.clearPrintRepeats(); }},
      {"clearPrintArea", [&] { s.clearPrintArea(); }},
      {"hyperlinkSize", [&] { s.hyperlinkSize(); }},
      {"hyperlink", [&] { s.hyperlink(0, &a, &b, &c, &d); }},
      {"addHyperlink", [&] { s.addHyperlink("http://example.com/c", 3, 3, 3, 3); }},
      {"delHyperlink", [&] { s.delHyperlink(1); }},
      {"protect", [&] { s.protect(); }},
      {"setProtect", [&] { s.setProtect(false); }},
      {"hidden", [&] { s.hidden(); }},
      {"setHidden", [&] { s.setHidden(SHEETSTATE_VISIBLE); }},
      {"getTopLeftView", [&] { s.getTopLeftView(&a, &b); }},
      {"setTopLeftView", [&] { s.setTopLeftView(1, 1); }},
      {"rightToLeft", [&] { s.rightToLeft(); }},
      {"setRightToLeft", [&] { s.setRightToLeft(false); }},
      {"setTabColor", [&] { s.setTabColor(COLOR_AUTO); }},
      {"setTabColor rgb", [&] { s.setTabColor(1, 2, 3); }},
      {"addIgnoredError", [&] { s.addIgnoredError(9, 9, 9, 9, IGNOREDERROR_FORMULA); }},
  };
  for (const auto& call : calls) {
    // The refused zoom puts a known message in place before every call, and the ASSERT confirms
    // it. Without that, an "ok" left from earlier would let a getter pass that never touches the
    // message.
    s.setZoom(5);
    ASSERT_EQ(this->message(), "zoom must be in range 10-400");
    // The result is dropped, as only the message counts here. It has to be read straight after the
    // call, before another operation replaces it.
    call.second();
    EXPECT_EQ(this->message(), "ok") << call.first;
  }
}
