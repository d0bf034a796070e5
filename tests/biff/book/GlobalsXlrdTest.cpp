// The workbook-level records in a real file: a minimal workbook whose globals are written by the
// record classes is opened by an independent reader (xlrd with formatting information), which
// must see the fonts (bold as the weight; the reader takes its bold flag from a grbit bit that
// BIFF8 leaves unused), number format, cell format, palette, sheet name and shared strings.
#include <gtest/gtest.h>

#include "GlobalsTestUtil.h"
#include "TestUtil.h"
#include "biff/stream/Bof.h"
#include "biff/globals/Font.h"
#include "biff/globals/Format.h"
#include "biff/globals/GlobalRecords.h"
#include "biff/globals/Palette.h"
#include "biff/globals/SST.h"
#include "biff/globals/Style.h"
#include "biff/globals/XF.h"

using namespace korvo;
using namespace korvo_test;

namespace {

std::string workbookStream(TestBook<char>& book) {
  RecordOutput<> globals;
  Bof bof;
  bof.write(globals.xls);
  CodePage().write(globals.xls);
  for (int i = 0; i < 4; ++i) book.addFont();
  FontImplT<char>* font = book.addFont();  // position 4: XF font index 5
  font->setName("Courier New");
  font->setBold(true);
  font->setItalic(true);
  font->setSize(14);
  font->setColor(Color(10));
  font->setUnderline(Underline(1));
  for (auto* f : book.fonts) f->write(globals.xls);

  Format<char> percent;
  percent.ifmt = 164;
  percent.stFormat.setString("0.000%", &book.pool_, true);
  percent.write(globals.xls);
  book.formats[164] = "0.000%";  // the book knows the id the cell format names

  for (int i = 0; i < 16; ++i) FormatImplT<char>(&book).write(globals.xls);
  FormatImplT<char> cell(&book);
  cell.setTypeProtection(1);
  EXPECT_TRUE(cell.setFont(font));
  cell.setNumFormat(164);
  cell.setAlignH(ALIGNH_CENTER);
  cell.setAlignV(ALIGNV_TOP);
  cell.setWrap(true);
  cell.setRotation(45);
  cell.setBorderLeft(BORDERSTYLE_THIN);
  cell.setBorderBottom(BorderStyle(6));  // double
  cell.setBorderLeftColor(Color(12));
  cell.setFillPattern(FillPattern(1));
  cell.setPatternForegroundColor(Color(13));
  cell.write(globals.xls);  // XF 16
  StyleBlock<char>(0x8000, 0).write(globals.xls);

  Palette palette;
  EXPECT_EQ(palette.addRGB(1, 2, 3), 8);
  palette.write(globals.xls);

  const size_t boundSheetAt = globals.bytes().size();
  BoundSheet8<char> sheet(&book);
  sheet.stName.setString("Sheet\xE4\xB8\xAD", &book);
  sheet.write(globals.xls);

  SST<char> sst;
  sst.setBook(&book);
  sst.insert("hello", false);
  sst.insert("\xE4\xB8\xAD\xE6\x96\x87", false);
  sst.write(globals.xls);
  ExtSST().write(globals.xls);
  Eof().write(globals.xls);
  std::string stream = globals.bytes();

  // The sheet's BOF follows the globals: patch its offset into the BoundSheet8 record.
  const uint32_t sheetAt = static_cast<uint32_t>(stream.size());
  for (int i = 0; i < 4; ++i) stream[boundSheetAt + 4 + i] = static_cast<char>((sheetAt >> (8 * i)) & 0xFF);

  RecordOutput<> ws;
  Bof sheetBof;
  sheetBof.setDocType(DocTypeWorksheet);
  sheetBof.write(ws.xls);
  ws.xls.write(0x0200, Bytes().u32(0).u32(2).u16(0).u16(1).u16(0).s.data(), 14);  // Dimensions
  for (uint32_t row = 0; row < 2; ++row) {
    ws.xls.write(0x00FD, Bytes().u16(row).u16(0).u16(16).u32(row).s.data(), 10);  // LabelSst
  }
  Eof().write(ws.xls);
  return stream + ws.bytes();
}

TEST(GlobalsXlrdTest, AnIndependentReaderSeesTheGlobals) {
  if (!pythonHas("xlrd")) GTEST_SKIP() << "xlrd is not available";
  TestBook<char> book;
  std::string stream = workbookStream(book);
  RecordOutput<> file;
  file.xls.write(stream.data(), static_cast<long>(stream.size()));
  file.xls.close();
  auto path = scratchDir("globals_xlrd") / "globals.xls";
  writeFile(path, file.out.str());

  auto result = runPython(
      "import sys, xlrd\n"
      "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
      "s = b.sheet_by_index(0)\n"
      "print(s.name.encode('utf-8').hex(), s.cell_value(0, 0), s.cell_value(1, 0).encode('utf-8').hex())\n"
      "xf = b.xf_list[s.cell_xf_index(0, 0)]\n"
      "f = b.font_list[xf.font_index]\n"
      "print(f.name, f.weight, f.italic, f.height, f.colour_index, f.underline_type)\n"
      "print(b.format_map[xf.format_key].format_str)\n"
      "a = xf.alignment\n"
      "print(a.hor_align, a.vert_align, a.text_wrapped, a.rotation)\n"
      "d = xf.border\n"
      "print(d.left_line_style, d.bottom_line_style, d.left_colour_index)\n"
      "g = xf.background\n"
      "print(g.fill_pattern, g.pattern_colour_index, b.colour_map[8])\n",
      path.string());
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(result.output,
            "5368656574e4b8ad hello e4b8ade69687\n"
            "Courier New 700 1 280 10 1\n"
            "0.000%\n"
            "2 0 1 45\n"
            "1 6 12\n"
            "1 13 (1, 2, 3)\n");
}

}  // namespace
