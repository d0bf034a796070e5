// Picture information from image headers, and the drawing and table parts as parsed parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/kverror.h"
#include "xml/objects/Drawing.h"
#include "xml/objects/PicInfo.h"
#include "xml/objects/Table.h"

using namespace korvo;

namespace {

std::vector<char> bytes(const std::string& s) { return std::vector<char>(s.begin(), s.end()); }

// Builds the smallest PNG start that carries a size: 16 bytes of signature and chunk header, then
// width and height as big-endian 32-bit numbers. Passing 23 as `size` cuts off the last byte of
// the height.
std::string png(uint32_t w, uint32_t h, size_t size = 24) {
  // The length is given because the text contains zero bytes, at which a plain C string would end.
  std::string s("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  for (uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xFF);
  s.resize(size, '\0');
  return s;
}

}  // namespace

TEST(PicInfo, TypeAndSizeFromExtensionAndHeader) {
  std::string bmp(26, '\0');
  // Width and height lie at offsets 18 and 22 with the low byte first, so setting one byte of each
  // is enough for small sizes.
  bmp[0] = 'B', bmp[1] = 'M', bmp[18] = 9, bmp[22] = 4;
  // The logical screen says 10 by 11 but the image descriptor says 0x21 by 0x22. The descriptor's
  // values are the ones expected, so the reader has to walk on to it.
  std::string gifNoTable("GIF89a\x0a\0\x0b\0\0\0\0", 13);
  gifNoTable += std::string("\x2c\0\0\0\0\x21\0\x22\0\0", 10);
  std::string gifControl("GIF89a\0\0\0\0\0\0\0", 13);
  gifControl += std::string("\x21\xF9\x04\0\0\0\0\0", 8) + std::string("\x2c\0\0\0\0\x05\0\x06\0\0", 10);
  // The flag byte 0x81 announces a global colour table of 2^(1+1) = 4 entries with 3 bytes each.
  // The descriptor thus starts at 13 + 12 = 25.
  std::string gifTable("GIF89a\0\0\0\0\x81\0\0", 13);  // 2-entry table: 12 bytes
  gifTable += std::string(12, '\0') + std::string("\x2c\0\0\0\0\x03\0\x04\0\0", 10);
  std::string emf(24, '\0');
  // The bounds are inclusive, so a right edge of 30 and a bottom edge of 40 from zero give 31 by
  // 41.
  emf[16] = 30, emf[20] = 40;
  // A JPEG frame stores its height before its width, so 5 followed by 7 means 7 wide and 5 high.
  const std::string progressive("\xFF\xD8\xFF\xC2\0\x11\x08\0\x05\0\x07\0", 12);
  const std::string sof5("\xFF\xD8\xFF\xC5\0\x11\x08\0\x05\0\x07\0", 12);
  // A Huffman table (C4) before the frame is no frame.
  const std::string dhtFirst("\xFF\xD8\xFF\xC4\0\x06\x08\0\x01\0\xFF\xC0\0\x11\x08\0\x05\0\x07\0", 21);
  std::string topDown = bmp;
  // A negative height marks a bitmap stored top row first; the reported height is its absolute
  // value, 4.
  topDown[14] = 40, topDown[22] = char(0xFC), topDown[23] = topDown[24] = topDown[25] = char(0xFF);  // -4
  std::string core(26, '\0');
  // A header size of 12 means 16-bit fields: width 0x0110 at offset 18 and height 7 at offset 20.
  // The 99 at offset 22 would show up as the height if the 40-byte layout were used.
  core[0] = 'B', core[1] = 'M', core[14] = 12, core[18] = 0x10, core[19] = 1, core[20] = 7, core[22] = 99;
  std::string gifExtensions("GIF89a\0\0\0\0\0\0\0", 13);
  // The literals are split because a, b, c, d and e are hex digits: joined to the escape before
  // them, they would be read as part of it.
  gifExtensions += std::string("\x21\xFE\x03" "abc" "\x02" "de\0", 10);                // comment, two sub-blocks
  gifExtensions += std::string("\x21\xFF\x0bNETSCAPE2.0\x03\x01\0\0\0", 19);  // application
  gifExtensions += std::string("\x21\xF9\x04\0\0\0\0\0", 8) + std::string("\x2c\0\0\0\0\x08\0\x09\0\0", 10);
  std::string emfOffset(24, '\0');
  // Both edges count: 30 - 10 + 1 and 40 - 20 + 1 are each 21.
  emfOffset[8] = 10, emfOffset[12] = 20, emfOffset[16] = 30, emfOffset[20] = 40;
  // A JPEG whose first segment runs past the data.
  const std::string runaway("\xFF\xD8\xFF\xE0\xFF\xFF\0\0", 8);
  // Type 255 means the picture was not recognised, either by its extension or, for a PNG, because
  // its header is too short; its size is then 0 by 0. Extensions match in any letter case.
  struct Case {
    const char* ext;
    std::string data;
    uint32_t type, width, height;
  } cases[] = {
      {"PNG", png(300, 200), 0, 300, 200},
      {"png", png(300, 200, 23), 255, 0, 0},
      {"bmp", bmp, 4, 9, 4},
      {"bmp", topDown, 4, 9, 4},
      {"bmp", core, 4, 0x110, 7},
      {"gif", gifExtensions, 2, 8, 9},
      {"jpg", dhtFirst, 1, 7, 5},
      {"emf", emfOffset, 5, 21, 21},
      {"gif", gifNoTable, 2, 0x21, 0x22},
      {"gif", gifControl, 2, 5, 6},
      {"gif", gifTable, 2, 3, 4},
      {"Jpeg", progressive, 1, 7, 5},
      {"JPG", sof5, 1, 7, 5},
      {"jpg", runaway, 1, 0, 0},
      {"wmf", "", 3, 200, 200},
      {"emf", emf, 5, 31, 41},
      {"emf", "short", 5, 0, 0},
      {"tiff", png(1, 1), 255, 0, 0},
      {"jpe", progressive, 255, 0, 0},
  };
  for (const auto& c : cases) {
    PicInfo pic(bytes(c.data), toWide(c.ext), L"/xl/media/x");
    EXPECT_EQ(pic.type(), c.type) << c.ext;
    EXPECT_EQ(pic.width(), c.width) << c.ext;
    EXPECT_EQ(pic.height(), c.height) << c.ext;
  }
  // After the 13-byte header comes a 0, which starts neither an image nor an extension. Damaged
  // GIF and JPEG data throws, unlike an unknown extension or a short PNG, which only give type
  // 255.
  EXPECT_THROW(PicInfo(bytes(std::string("GIF89a\0\0\0\0\0\0\0\0", 14)), L"gif", L""), kverror);
  EXPECT_THROW(PicInfo(bytes("notajpeg"), L"jpg", L""), kverror);
  PicInfo empty(std::vector<char>(), L"wmf", L"/p");
  const char* data = "untouched";
  unsigned size = 99;
  // With no image data the call must leave both outputs as they were, so a caller has to
  // initialise them.
  empty.data(&data, &size);
  EXPECT_STREQ(data, "untouched");
  EXPECT_EQ(size, 99u);
  EXPECT_EQ(empty.imagePath(), L"/p");
}

TEST(DrawingPart, CountsPicturesAndKeepsForeignAnchorsOnSave) {
  const std::string part =
      "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
      "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
      "<xdr:twoCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>0</xdr:row>"
      "<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff>"
      "<xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:pic><xdr:nvPicPr>"
      "<xdr:cNvPr id=\"2\" name=\"P\"/><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill/><xdr:spPr/>"
      "</xdr:pic><xdr:clientData/></xdr:twoCellAnchor>"
      "<mc:AlternateContent><mc:Choice Requires=\"a14\"/></mc:AlternateContent>"
      "</xdr:wsDr>";
  Drawing<excelNormal_tag> drawing(part.data(), part.size());
  EXPECT_EQ(drawing.pictureSize(), 1);
  // Saving from the copy shows that it carries the whole part along, foreign blocks included.
  Drawing<excelNormal_tag> copy(drawing);
  std::string saved;
  copy.save(saved);
  // The alternate-content block (a chart or shape for newer readers) stays, after the anchor.
  const size_t anchor = saved.find("twoCellAnchor>");
  const size_t block = saved.find("<mc:AlternateContent><mc:Choice Requires=\"a14\"/></mc:AlternateContent>");
  ASSERT_NE(block, std::string::npos) << saved;
  EXPECT_LT(anchor, block);
  Drawing<excelNormal_tag> again(saved.data(), saved.size());
  EXPECT_EQ(again.pictureSize(), 1);
  EXPECT_THROW(Drawing<excelNormal_tag>(part.data(), 0), kverror);
  // The tag fixes the expected namespaces, so a transitional part cannot be read as a strict one.
  EXPECT_THROW(Drawing<excelStrict_tag>(part.data(), part.size()), kverror);
}

// Reads a table part with every attribute present, then one that leaves out the name and both row
// counts. Those fall back to displayName, one header row and no totals row.
TEST(TablePart, ReadsNameRangeAndRowCounts) {
  const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string full = "<table xmlns=\"" + ns +
                           "\" id=\"1\" name=\"T\" displayName=\"T\" ref=\"A1:C4\" "
                           "headerRowCount=\"2\" totalsRowCount=\"1\"><tableColumns count=\"1\">"
                           "<tableColumn id=\"1\" name=\"c\"/></tableColumns></table>";
  Table<excelNormal_tag> table(full.data(), full.size());
  EXPECT_EQ(table.name(), L"T");
  EXPECT_EQ(table.ref(), L"A1:C4");
  EXPECT_EQ(table.headerRowCount(), 2);
  EXPECT_EQ(table.totalsRowCount(), 1);
  const std::string bare = "<table xmlns=\"" + ns + "\" id=\"1\" displayName=\"T\" ref=\"B2\">"
                           "<tableColumns count=\"1\"><tableColumn id=\"1\" name=\"c\"/>"
                           "</tableColumns></table>";
  Table<excelNormal_tag> defaults(bare.data(), bare.size());
  EXPECT_EQ(defaults.name(), L"T");  // without a name, the displayName every table has
  EXPECT_EQ(defaults.headerRowCount(), 1);
  EXPECT_EQ(defaults.totalsRowCount(), 0);
  EXPECT_THROW(Table<excelStrict_tag>(full.data(), full.size()), kverror);
  EXPECT_THROW(Table<excelNormal_tag>(full.data(), 0), kverror);
}
