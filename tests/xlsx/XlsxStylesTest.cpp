// Cell formats and sheet layout written through a whole book, in both flavours: openpyxl reads
// every attribute as it was set (a strict package through a copy with the transitional
// namespaces, as openpyxl reads only those), LibreOffice reads the values and recalculates the
// formulas, the library reads back what it wrote, and the styles and worksheet parts validate
// against the flavour's schema.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../common/BookPtr.h"
#include "../common/FontCases.h"
#include "../common/TestUtil.h"
#include "core/BookFactory.h"
#include "xml/book/XMLBookProxy.h"
#include "xml/generated/Flavours.h"

using namespace korvo;
using namespace korvo_test;
namespace fs = std::filesystem;

namespace {

// Worked out at compile time from the tag type. Any tag other than excelStrict_tag counts as not
// strict.
template <class Tag>
constexpr bool isStrict() {
  return std::is_same<Tag, excelStrict_tag>::value;
}

// A book from the factory starts in the normal flavour; for the strict tag it is switched here,
// while it is still empty, before sheets or formats are added.
template <class Tag>
BookPtr<> newBook() {
  BookPtr<> book(newXmlBook<char>());
  if (isStrict<Tag>()) static_cast<XMLBookProxy<char>*>(book.get())->switchToStrictMode();
  return book;
}

// The path comes back already quoted for the shell, so callers put it straight into a command
// line.
std::string script() { return shellQuote(sourcePath("xlsx/read_cells.py").string()); }

// One format in the library's own words; colours in both colour modes.
std::string describe(IBookT<char>& book, IFormatT<char>* f) {
  // A missing format gets a text of its own, so in a comparison it shows up as a readable
  // difference instead of a crash.
  if (!f) return "<no format>";
  std::ostringstream out;
  // The code can be null, and a null char pointer must not be streamed, so an empty text takes its
  // place.
  const char* code = book.customNumFormat(f->numFormat());
  out << "num=" << f->numFormat() << ":" << (code ? code : "");
  IFontT<char>* font = f->font();
  // The colour getters answer according to the book's mode, so fonts, borders and fills are
  // printed twice, first with RGB mode off and then with it on. A colour that survives in one form
  // only would show as a difference.
  for (bool rgb : {false, true}) {
    book.setRgbMode(rgb);
    if (font)
      out << " font=" << font->name() << "," << font->size() << "," << font->bold() << font->italic()
          << font->strikeOut() << "," << font->underline() << "," << font->script() << "," << font->color();
    out << " border=" << f->borderLeft() << "/" << f->borderLeftColor() << "," << f->borderRight() << "/"
        << f->borderRightColor() << "," << f->borderTop() << "/" << f->borderTopColor() << "," << f->borderBottom()
        << "/" << f->borderBottomColor() << "," << f->borderDiagonalStyle() << "/" << f->borderDiagonalColor() << ","
        << f->borderDiagonal();
    out << " fill=" << f->fillPattern() << "," << f->patternForegroundColor() << "," << f->patternBackgroundColor();
  }
  // The loop ends with RGB mode on. It has to go off again, because later cases pass plain palette
  // indexes such as 12, which are meant for the other mode.
  book.setRgbMode(false);
  out << " align=" << f->alignH() << "," << f->alignV() << "," << f->wrap() << "," << f->rotation() << ","
      << f->indent() << "," << f->shrinkToFit() << " prot=" << f->locked() << f->hidden();
  return out.str();
}

// One attribute test: set changes a freshly added format, and expected is the line openpyxl should
// give for the cell that carries it. The row number is left out because it follows from the
// position in the list.
struct Case {
  std::function<void(IBookT<char>&, IFormatT<char>&)> set;
  const char* expected;  // what openpyxl reads of the cell, after "A<row> "
};

// Every attribute of a format the library writes, one case per row of column A.
const std::vector<Case>& cases() {
  // A case's position is its row, so the first is A1 and the eleventh A11. The first five share
  // their rows with cells C1 to C5 of fillLayout(), which also lays out rows from 21 down, so a
  // much longer list would run into those.
  static const std::vector<Case> list = {
      {[](IBookT<char>&, IFormatT<char>&) {},
       "float 1.5 numfmt=General font=Calibri,11,000,None,None,none border=-,-,-,-,-,00 fill=None,-,- "
       "align=None,None,0,0,0,0 prot=10"},
      {[](IBookT<char>&, IFormatT<char>& f) { f.setNumFormat(10); },
       "float 1.5 numfmt=0.00% font=Calibri,11,000,None,None,none border=-,-,-,-,-,00 fill=None,-,- "
       "align=None,None,0,0,0,0 prot=10"},
      {[](IBookT<char>& b, IFormatT<char>& f) { f.setNumFormat(b.addCustomNumFormat("#,##0.000;[Red]-#,##0.000")); },
       "float 1.5 numfmt=#,##0.000;[Red]-#,##0.000 font=Calibri,11,000,None,None,none border=-,-,-,-,-,00 "
       "fill=None,-,- align=None,None,0,0,0,0 prot=10"},
      {[](IBookT<char>&, IFormatT<char>& f) { f.setNumFormat(14); },
       "datetime 1900-01-01 12:00:00 numfmt=mm-dd-yy font=Calibri,11,000,None,None,none border=-,-,-,-,-,00 "
       "fill=None,-,- align=None,None,0,0,0,0 prot=10"},
      {setEveryFontProperty,
       "float 1.5 numfmt=General font=Arial,14,111,doubleAccounting,superscript,indexed:10 border=-,-,-,-,-,00 "
       "fill=None,-,- align=None,None,0,0,0,0 prot=10"},
      {[](IBookT<char>& b, IFormatT<char>& f) {
         IFontT<char>* font = b.addFont();
         font->setUnderline(UNDERLINE_SINGLE);
         font->setScript(SCRIPT_SUBSCRIPT);
         // RGB mode is on only while the packed colour is made and set. The reader then reports it
         // as FF123456, the three components behind an opaque alpha byte.
         b.setRgbMode(true);
         font->setColor(b.colorPack(0x12, 0x34, 0x56));
         b.setRgbMode(false);
         f.setFont(font);
       },
       // A new font states the default font's name and size, as its getters report them.
       "float 1.5 numfmt=General font=Calibri,11,000,single,subscript,rgb:FF123456 border=-,-,-,-,-,00 "
       "fill=None,-,- align=None,None,0,0,0,0 prot=10"},
      {[](IBookT<char>& b, IFormatT<char>& f) {
         f.setBorderLeft(BORDERSTYLE_THIN);
         f.setBorderRight(BORDERSTYLE_DOUBLE);
         f.setBorderTop(BORDERSTYLE_MEDIUMDASHDOTDOT);
         f.setBorderBottom(BORDERSTYLE_SLANTDASHDOT);
         // With RGB mode off the value is a palette index, read back as indexed:12, while the
         // right border two lines on takes a packed colour. Top and bottom get a style but no
         // colour, which reads as none.
         f.setBorderLeftColor(static_cast<Color>(12));
         b.setRgbMode(true);
         f.setBorderRightColor(b.colorPack(0xAB, 0xCD, 0xEF));
         b.setRgbMode(false);
         f.setBorderDiagonal(BORDERDIAGONAL_UP);
         f.setBorderDiagonalStyle(BORDERSTYLE_HAIR);
         f.setBorderDiagonalColor(static_cast<Color>(17));
       },
       "float 1.5 numfmt=General font=Calibri,11,000,None,None,none border=thin/indexed:12,double/rgb:FFABCDEF,"
       "mediumDashDotDot/none,slantDashDot/none,hair/indexed:17,10 fill=None,-,- "
       "align=None,None,0,0,0,0 prot=10"},
      {[](IBookT<char>& b, IFormatT<char>& f) {
         // Only the foreground is set. The rgb:00000000 expected for the background is what
         // openpyxl reports when none is given.
         f.setFillPattern(FILLPATTERN_SOLID);
         b.setRgbMode(true);
         f.setPatternForegroundColor(b.colorPack(0xFF, 0xEE, 0x00));
         b.setRgbMode(false);
       },
       "float 1.5 numfmt=General font=Calibri,11,000,None,None,none border=-,-,-,-,-,00 "
       "fill=solid,rgb:FFFFEE00,rgb:00000000 align=None,None,0,0,0,0 prot=10"},
      {[](IBookT<char>&, IFormatT<char>& f) {
         f.setFillPattern(FILLPATTERN_DARKTRELLIS);
         f.setPatternForegroundColor(static_cast<Color>(18));
         f.setPatternBackgroundColor(static_cast<Color>(13));
       },
       "float 1.5 numfmt=General font=Calibri,11,000,None,None,none border=-,-,-,-,-,00 "
       "fill=darkTrellis,indexed:18,indexed:13 align=None,None,0,0,0,0 prot=10"},
      {[](IBookT<char>&, IFormatT<char>& f) {
         f.setAlignH(ALIGNH_CENTERCONTINUOUS);
         f.setAlignV(ALIGNV_DISTRIBUTED);
         f.setWrap(true);
         // Angles above 90 turn the text downwards in the file format: 135 stands for 45 degrees
         // below the horizontal.
         f.setRotation(135);
         f.setIndent(4);
         f.setShrinkToFit(true);
       },
       "float 1.5 numfmt=General font=Calibri,11,000,None,None,none border=-,-,-,-,-,00 fill=None,-,- "
       "align=centerContinuous,distributed,1,135,4,1 prot=10"},
      {[](IBookT<char>&, IFormatT<char>& f) {
         f.setAlignH(ALIGNH_RIGHT);
         f.setAlignV(ALIGNV_TOP);
         // 255 is no angle but the file format's mark for letters stacked vertically.
         f.setRotation(255);
         // Both protection flags are turned round from their defaults, so the expected text ends
         // in prot=01 instead of prot=10.
         f.setLocked(false);
         f.setHidden(true);
       },
       "float 1.5 numfmt=General font=Calibri,11,000,None,None,none border=-,-,-,-,-,00 fill=None,-,- "
       "align=right,top,0,255,0,0 prot=01"},
  };
  return list;
}

// The rest of the first sheet: values of every type, formulas without a cached value, and the
// row, column and merge layout.
void fillLayout(IBookT<char>& book, ISheetT<char>& s) {
  // gtest's ASSERT macros return without a value, so this has to be a void function; a failure
  // ends the filling here but not the test that called it. Column index 2 is C, so these five
  // writes make C1 to C5.
  ASSERT_TRUE(s.writeStr(0, 2, "text")) << book.errorMessage();
  ASSERT_TRUE(s.writeBool(1, 2, true)) << book.errorMessage();
  ASSERT_TRUE(s.writeFormula(2, 2, "A1*4+SUM(A2:A3)")) << book.errorMessage();
  ASSERT_TRUE(s.writeFormula(3, 2, "C1&\"!\"")) << book.errorMessage();
  ASSERT_TRUE(s.writeError(4, 2, ERRORTYPE_DIV0)) << book.errorMessage();
  // The width of 20 characters reads back as 20.7109375 because the file format adds 5 pixels of
  // padding: with digits 7 pixels wide, (20 * 7 + 5) / 7 is 20.714, cut down to a multiple of
  // 1/256.
  ASSERT_TRUE(s.setCol(4, 4, 20)) << book.errorMessage();
  ASSERT_TRUE(s.setColHidden(5, true)) << book.errorMessage();
  ASSERT_TRUE(s.groupCols(6, 7, false)) << book.errorMessage();
  ASSERT_TRUE(s.setRow(20, 30)) << book.errorMessage();
  ASSERT_TRUE(s.setRowHidden(21, true)) << book.errorMessage();
  // Rows 23 and 24 are grouped together, then row 24 once more, so the nesting shows as level 1
  // for row 23 and level 2 for row 24.
  ASSERT_TRUE(s.groupRows(22, 23, false)) << book.errorMessage();
  ASSERT_TRUE(s.groupRows(23, 23, false)) << book.errorMessage();
  // Both rows come first, then both columns: rows 25 to 26 and columns 1 to 3, counted from zero,
  // are B26:D27.
  ASSERT_TRUE(s.setMerge(25, 26, 1, 3)) << book.errorMessage();
}

// What the reader should print for fillLayout(). The order matters: the first five lines are
// cells, which the test weaves in between those of column A, and the rest follows after the last
// row. Each line has to end in a newline, because the test cuts the text there.
const char kLayout[] =
    "C1 str text numfmt=General font=Calibri,11,000,None,None,none border=-,-,-,-,-,00 fill=None,-,- "
    "align=None,None,0,0,0,0 prot=10\n"
    "C2 bool True numfmt=General font=Calibri,11,000,None,None,none border=-,-,-,-,-,00 fill=None,-,- "
    "align=None,None,0,0,0,0 prot=10\n"
    "C3 str =A1*4+SUM(A2:A3) numfmt=General font=Calibri,11,000,None,None,none border=-,-,-,-,-,00 "
    "fill=None,-,- align=None,None,0,0,0,0 prot=10\n"
    "C4 str =C1&\"!\" numfmt=General font=Calibri,11,000,None,None,none border=-,-,-,-,-,00 fill=None,-,- "
    "align=None,None,0,0,0,0 prot=10\n"
    "C5 str #DIV/0! numfmt=General font=Calibri,11,000,None,None,none border=-,-,-,-,-,00 fill=None,-,- "
    "align=None,None,0,0,0,0 prot=10\n"
    "merge B26:D27\n"
    "row 21 height 30.0 hidden 0 level 0\n"
    "row 22 height None hidden 1 level 0\n"
    "row 23 height None hidden 0 level 1\n"
    "row 24 height None hidden 0 level 2\n"
    "col E-E width 20.7109375 hidden 0 level 0\n"
    "col F-F width 9.140625 hidden 1 level 0\n"
    "col G-H width 9.140625 hidden 0 level 1\n";

// The schema file of a flavour, empty when xmllint or the schemas are missing.
fs::path schemaFor(bool strict) {
  if (!haveProgram("xmllint")) return fs::path();
  return schemasDir() / (strict ? "strict" : "transitional") / "sml.xsd";
}

}  // namespace

// The fixture holds nothing; it exists to carry the flavour tag, so that the same test body runs
// once for each type in Flavours.
template <class Tag>
class XlsxStyles : public ::testing::Test {};
using Flavours = ::testing::Types<excelNormal_tag, excelStrict_tag>;
TYPED_TEST_SUITE(XlsxStyles, Flavours);

TYPED_TEST(XlsxStyles, WrittenFormatsReadTheSameEverywhere) {
  const bool strict = isStrict<TypeParam>();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The suite name differs between the two flavours, so their runs do not share a folder.
  const fs::path dir = scratchDir(std::string("XlsxStyles-") + info->test_suite_name() + "-" + info->name());
  BookPtr<> book = newBook<TypeParam>();
  ASSERT_EQ(static_cast<XMLBookProxy<char>*>(book.get())->isNormalMode(), !strict);
  ISheetT<char>* sheet = book->addSheet("Styles");
  ASSERT_NE(sheet, nullptr) << book->errorMessage();
  std::vector<std::string> described;
  for (size_t i = 0; i < cases().size(); ++i) {
    IFormatT<char>* format = book->addFormat();
    ASSERT_NE(format, nullptr) << book->errorMessage();
    cases()[i].set(*book, *format);
    // The same 1.5 goes into each row, so the expected lines differ by format alone, and the
    // formula in C3 can rely on it. Under date format 14 it reads as noon on 1900-01-01: day 1
    // plus half a day.
    ASSERT_TRUE(sheet->writeNum(static_cast<int>(i), 0, 1.5, format)) << book->errorMessage();
    // Taken from the book in memory before saving, to be held against the same description made
    // from the loaded file.
    described.push_back(describe(*book, format));
  }
  fillLayout(*book, *sheet);
  const fs::path file = dir / "styles.xlsx";
  ASSERT_TRUE(book->save(file.string().c_str())) << book->errorMessage();

  // The library reads back every format as it was set, and the layout.
  BookPtr<> again(newXmlBook<char>());
  ASSERT_TRUE(again->load(file.string().c_str())) << again->errorMessage();
  EXPECT_EQ(static_cast<XMLBookProxy<char>*>(again.get())->isNormalMode(), !strict);
  ISheetT<char>* s = again->getSheet(0);
  ASSERT_NE(s, nullptr) << again->errorMessage();
  for (size_t i = 0; i < cases().size(); ++i) {
    IFormatT<char>* format = nullptr;
    EXPECT_EQ(s->readNum(static_cast<int>(i), 0, &format), 1.5) << i;
    EXPECT_EQ(describe(*again, format), described[i]) << "row " << i + 1;
  }
  EXPECT_STREQ(s->readFormula(2, 2), "A1*4+SUM(A2:A3)");
  EXPECT_EQ(s->rowHeight(20), 30);
  EXPECT_TRUE(s->rowHidden(21));
  EXPECT_TRUE(s->colHidden(5));
  int rf = 0, rl = 0, cf = 0, cl = 0;
  // The query uses the last cell of the merge, D27, and has to return the whole range, so a lookup
  // that knew only the top left cell would fail.
  EXPECT_TRUE(s->getMerge(26, 3, &rf, &rl, &cf, &cl));
  EXPECT_EQ(std::vector<int>({rf, rl, cf, cl}), std::vector<int>({25, 26, 1, 3}));

  // The styles and worksheet parts validate against the flavour's schema.
  const fs::path schema = schemaFor(strict);
  // A skip leaves the test at this point, after the library's own reading has been checked.
  if (!pythonHas("zipfile")) GTEST_SKIP() << "python3 is missing";
  for (const char* part : {"xl/styles.xml", "xl/worksheets/sheet1.xml"}) {
    const fs::path out = dir / fs::path(part).filename();
    CommandResult r = runCommand(std::string(KORVO_PYTHON) + " " + script() + " part " +
                                 shellQuote(file.string()) + " " + part + " " + shellQuote(out.string()));
    ASSERT_EQ(r.status, 0) << part;
    // Without a schema only the validation of this part is passed over; the loop and the openpyxl
    // and LibreOffice checks after it still run.
    if (!haveOrSkip(!schema.empty(), "xmllint is missing: " + std::string(part) + " not validated")) continue;
    // The --nonet option keeps xmllint from fetching anything over the network, and 2>&1 brings
    // its messages into r.output for the failure text.
    r = runCommand("xmllint --noout --nonet --schema " + shellQuote(schema.string()) + " " +
                   shellQuote(out.string()) + " 2>&1");
    EXPECT_EQ(r.status, 0) << part << ": " << r.output << "\n" << readFile(out);
  }

  // openpyxl reads every attribute as set.
  if (!pythonHas("openpyxl")) GTEST_SKIP() << "python3-openpyxl is missing";
  std::string expected;
  for (size_t i = 0; i < cases().size(); ++i) {
    expected += "A" + std::to_string(i + 1) + " " + cases()[i].expected + "\n";
    // openpyxl lists the cells row by row: column C of the first rows comes after A.
    if (i < 5) {
      // Cuts line i out of kLayout by stepping past i newlines. For i = 2 that is the C3 line,
      // taken with its own newline, so it follows A3 directly.
      std::string layout = kLayout;
      size_t from = 0;
      for (size_t k = 0; k < i; ++k) from = layout.find('\n', from) + 1;
      expected += layout.substr(from, layout.find('\n', from) + 1 - from);
    }
  }
  {
    // Steps past the five cell lines already used and adds the rest, the merge, row and column
    // lines, after the last cell of column A.
    std::string layout = kLayout;
    size_t from = 0;
    for (int k = 0; k < 5; ++k) from = layout.find('\n', from) + 1;
    expected += layout.substr(from);
  }
  CommandResult r = runCommand(std::string(KORVO_PYTHON) + " " + script() + " dump " + shellQuote(file.string()));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, expected);

  // LibreOffice reads the values and recalculates the formulas that carry no cached value.
  if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is missing";
  // The numbers after StarCalc begin with 44 and 34, the character codes of the comma and the
  // double quote; columnC below splits on that comma.
  runCommand("cd " + shellQuote(dir.string()) + " && soffice -env:UserInstallation=file://" +
             (dir / "profile").string() +
             " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir " +
             shellQuote(dir.string()) + " " + shellQuote(file.string()) + " >/dev/null 2>&1");
  const std::string csv = readFile(dir / "styles.csv");
  std::istringstream lines(csv);
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  // An ASSERT, since the checks below index rows 0 to 4 directly.
  ASSERT_GE(rows.size(), 5u) << csv;
  // Returns the third field of a line, or the rest of the line when no third comma follows:
  // "1.5,,text" gives "text". It splits on bare commas and does not understand quoting, so it
  // suits only rows whose fields hold no comma.
  auto columnC = [](const std::string& line) {
    size_t a = line.find(',');
    size_t b = line.find(',', a + 1);
    size_t c = line.find(',', b + 1);
    return line.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1);
  };
  EXPECT_EQ(columnC(rows[0]), "text");
  EXPECT_EQ(columnC(rows[1]), "TRUE");
  EXPECT_EQ(columnC(rows[2]), "9");  // 1.5 * 4 + 1.5 + 1.5
  // C4 joins C1 and an exclamation mark, so this result also shows that a formula can use the text
  // cell written by the library.
  EXPECT_EQ(columnC(rows[3]), "text!");
  EXPECT_EQ(columnC(rows[4]), "#DIV/0!");
}
