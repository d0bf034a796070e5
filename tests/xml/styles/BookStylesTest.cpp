// Formats written through a whole .xlsx book read the same in openpyxl, and the formats of cells
// of an openpyxl workbook read the same through the book: the styles part seen from outside.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "BookPtr.h"
#include "FontCases.h"
#include "TestUtil.h"
#include "core/BookFactory.h"
#include "korvo/IBookT.h"
#include "korvo/ISheetT.h"

using namespace korvo;
using namespace korvo_test;

namespace {

using Book = BookPtr<>;

// What openpyxl reads of the cells of column A, one line per row, in the words of its styles.
const char* kReadCells = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
def col(c):
    if c is None: return 'none'
    return {'rgb': lambda: 'rgb:' + c.rgb, 'indexed': lambda: 'indexed:%d' % c.indexed,
            'theme': lambda: 'theme:%d' % c.theme}.get(c.type, lambda: c.type)()
def st(side):
    return side.style if side is not None else None
def sc(side):
    return col(side.color) if side is not None else 'none'
for row in ws.iter_rows(min_col=1, max_col=1):
    c = row[0]
    f, b, a, p, fl = c.font, c.border, c.alignment, c.protection, c.fill
    print(c.row, 'numfmt=%s' % c.number_format, 'font=%s,%s,%s,%s,%s,%s,%s,%s' % (
        f.name, int(f.sz or 0), bool(f.b), bool(f.i), bool(f.strike), f.u, f.vertAlign, col(f.color)),
        'border=%s,%s,%s,%s,%s:%s,%s,%s' % (st(b.left), st(b.right), st(b.top), st(b.bottom),
        st(b.diagonal), bool(b.diagonalUp), bool(b.diagonalDown), sc(b.left)),
        'fill=%s,%s' % (fl.patternType, col(fl.fgColor) if fl.patternType else '-'),
        'align=%s,%s,%s,%s,%s,%s' % (a.horizontal, a.vertical, bool(a.wrap_text), int(a.text_rotation or 0),
        int(a.indent or 0), bool(a.shrink_to_fit)),
        'prot=%s,%s' % (bool(p.locked), bool(p.hidden)))
)";

// Runs the script on the workbook and files each printed line under the row number it starts with,
// which counts from 1: "2 numfmt=0.000% ..." becomes rows[2] holding the text after the first
// space. That first word must be a number, or std::stoi throws; a line without a space is passed
// over.
std::map<int, std::string> readCells(const std::string& path) {
  std::map<int, std::string> rows;
  CommandResult r = runPython(kReadCells, shellQuote(path));
  std::istringstream lines(r.output);
  for (std::string line; std::getline(lines, line);) {
    size_t space = line.find(' ');
    if (space != std::string::npos) rows[std::stoi(line.substr(0, space))] = line.substr(space + 1);
  }
  return rows;
}

}  // namespace

// Each case gets a format of its own on one cell of column A, so the position in the list is the
// row: index i here is row i + 1 in openpyxl. The second half finds its cells by these positions,
// so a case inserted in the middle would shift them.
TEST(BookStylesTest, FormatsWrittenThroughTheBookReadTheSameInOpenpyxl) {
  if (!pythonHas("openpyxl")) GTEST_SKIP() << "openpyxl is missing";
  Book book(newXmlBook<char>());
  ASSERT_TRUE(book);
  ISheetT<char>* sheet = book->addSheet("Styles");
  ASSERT_NE(sheet, nullptr) << book->errorMessage();

  struct Case {
    // Takes the book as well as the format, because custom number formats and RGB mode belong to
    // the book.
    std::function<void(IBookT<char>&, IFormatT<char>&)> set;
    std::string expected;
  };
  // This text and the two below describe a format nobody touched. A case replaces only the group
  // it sets, so a setter that spills over into another group fails the comparison.
  const std::string plainFont = "font=Calibri,11,False,False,False,None,None,none";
  const std::string noBorder = "border=None,None,None,None,None:False,False,none";
  const std::string noAlign = "align=None,None,False,0,0,False";
  std::vector<Case> cases = {
      {[](IBookT<char>&, IFormatT<char>&) {}, "numfmt=General " + plainFont + " " + noBorder + " fill=None,- " + noAlign + " prot=True,False"},
      {[](IBookT<char>& b, IFormatT<char>& f) { f.setNumFormat(b.addCustomNumFormat("0.000%")); },
       "numfmt=0.000% " + plainFont + " " + noBorder + " fill=None,- " + noAlign + " prot=True,False"},
      {setEveryFontProperty,
       "numfmt=General font=Arial,14,True,True,True,doubleAccounting,superscript,indexed:10 " + noBorder +
           " fill=None,- " + noAlign + " prot=True,False"},
      {[](IBookT<char>& b, IFormatT<char>& f) {
         // Sets the four sides alone; the diagonal keeps a style of its own, so mediumDashDot and
         // hair can stand side by side.
         f.setBorder(BORDERSTYLE_MEDIUMDASHDOT);
         f.setBorderDiagonal(BORDERDIAGONAL_BOTH);
         f.setBorderDiagonalStyle(BORDERSTYLE_HAIR);
         // RGB mode is on just for the next call, where 0x123456 must be taken as a colour and
         // saved as FF123456. It has to be off again before the fill case, whose 57 is meant as a
         // palette index.
         b.setRgbMode(true);
         f.setBorderLeftColor(static_cast<Color>(0x123456));
         b.setRgbMode(false);
       },
       "numfmt=General " + plainFont +
           " border=mediumDashDot,mediumDashDot,mediumDashDot,mediumDashDot,hair:True,True,rgb:FF123456 fill=None,- " +
           noAlign + " prot=True,False"},
      {[](IBookT<char>&, IFormatT<char>& f) {
         f.setFillPattern(FILLPATTERN_DARKTRELLIS);
         f.setPatternForegroundColor(static_cast<Color>(57));
       },
       "numfmt=General " + plainFont + " " + noBorder + " fill=darkTrellis,indexed:57 " + noAlign + " prot=True,False"},
      {[](IBookT<char>&, IFormatT<char>& f) {
         f.setAlignH(ALIGNH_CENTERCONTINUOUS);
         f.setAlignV(ALIGNV_DISTRIBUTED);
         f.setWrap(true);
         f.setRotation(135);
         f.setIndent(4);
         f.setShrinkToFit(true);
         f.setLocked(false);
         f.setHidden(true);
       },
       "numfmt=General " + plainFont + " " + noBorder + " fill=None,- align=centerContinuous,distributed,True,135,4,True prot=False,True"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // A fresh format for each case keeps the properties of one from showing up in the next.
    IFormatT<char>* format = book->addFormat();
    ASSERT_NE(format, nullptr) << book->errorMessage();
    cases[i].set(*book, *format);
    ASSERT_TRUE(sheet->writeNum(static_cast<int>(i), 0, 1.0, format)) << book->errorMessage();
  }
  std::string path = (scratchDir("styles_book_written") / "styles.xlsx").string();
  ASSERT_TRUE(book->save(path.c_str())) << book->errorMessage();
  std::map<int, std::string> rows = readCells(path);
  // operator[] gives an empty text for a row that openpyxl did not report, so a missing row
  // appears as a failed comparison.
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(rows[static_cast<int>(i) + 1], cases[i].expected) << "row " << i + 1;

  // And back through the library: the cells' formats read what was set.
  Book again(newXmlBook<char>());
  // A second book reads the file, so the formats checked below come from the saved styles part and
  // not from objects still in memory.
  ASSERT_TRUE(again->load(path.c_str())) << again->errorMessage();
  IFormatT<char>* format = nullptr;
  // Row 5 is the alignment case, counted from 0; row 3 further down is the border case.
  again->getSheet(0)->readNum(5, 0, &format);
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->rotation(), 135);
  EXPECT_FALSE(format->locked());
  again->getSheet(0)->readNum(3, 0, &format);
  // Needed before the colour is read: 0x123456 is not in the palette, so palette mode could only
  // answer -1.
  again->setRgbMode(true);
  EXPECT_EQ(static_cast<int>(format->borderLeftColor()), 0x123456);
  EXPECT_EQ(format->borderDiagonal(), BORDERDIAGONAL_BOTH);
}
