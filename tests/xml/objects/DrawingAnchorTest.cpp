// The drawing part's picture anchors: offsets as both schemas write them, counting and reading
// pictures against a sheet's grid, and the anchor a placed picture gets.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/kverror.h"
#include "xml/objects/Drawing.h"

using namespace korvo;

namespace {

// Checks how coordinateEmu turns offset text into EMU, at 914400 to the inch and 12700 to the
// point. So 36pt, 3pc and 3pi (a pica is 12 points) all give 457200, the same as half an inch or
// 12.7mm. Text without a known unit falls back to its leading integer, text without a number gives
// 0, and a number too large for 64 bits is held at INT64_MAX.
TEST(DrawingCoordinates, IntegersAndUniversalMeasures) {
  const struct {
    const wchar_t* text;
    int64_t emu;
  } cases[] = {
      {L"0", 0},
      {L"914400", 914400},
      {L"-9525", -9525},
      {L"  12 ", 12},
      {L"+7", 7},
      {L"4294967296", 4294967296},  // past 32 bits
      {L"99999999999999999999", INT64_MAX},
      {L"0.5in", 457200},
      {L"12.7mm", 457200},
      {L"1cm", 360000},
      {L"36pt", 457200},
      {L"3pc", 457200},
      {L"3pi", 457200},
      {L"-1in", -914400},
      {L"1.5", 1},  // no unit: the leading integer
      {L"12xx", 12},
      {L"abc", 0},
      {L"", 0},
      {L"in", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(coordinateEmu(c.text), c.emu) << std::string(c.text, c.text + wcslen(c.text));
}

// Columns of 64 px and rows of 20 px, as a new sheet has them.
struct Grid : PixelGrid {
  // The span is half-open: it covers the columns from `first` up to but not including `last`.
  // Equal or reversed bounds give 0, so a picture within one column adds no whole columns to its
  // width.
  int64_t colSpan(int first, int last) const override { return last > first ? int64_t(last - first) * 64 : 0; }
  int64_t rowSpan(int first, int last) const override { return last > first ? int64_t(last - first) * 20 : 0; }
};

// Both flavours bind the same prefixes to different namespace URIs, so the element text built
// below serves either one. The markup-compatibility URI is the same in both.
const char kTransitional[] =
    "xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"";
const char kStrict[] =
    "xmlns:xdr=\"http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing\" "
    "xmlns:a=\"http://purl.oclc.org/ooxml/drawingml/main\" "
    "xmlns:r=\"http://purl.oclc.org/ooxml/officeDocument/relationships\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"";

// Offsets are passed as text rather than numbers, so a caller can also write a measure with a unit
// such as "0.5in".
std::string marker(const char* name, int col, const std::string& colOff, int row, const std::string& rowOff) {
  return std::string("<xdr:") + name + "><xdr:col>" + std::to_string(col) + "</xdr:col><xdr:colOff>" + colOff +
         "</xdr:colOff><xdr:row>" + std::to_string(row) + "</xdr:row><xdr:rowOff>" + rowOff + "</xdr:rowOff></xdr:" +
         name + ">";
}

// `rId` ends up in r:embed, which getPicture later hands back as the picture's relationship id.
std::string pic(int id, const char* rId) {
  return "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"" + std::to_string(id) +
         "\" name=\"P\"/><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill><a:blip r:embed=\"" + rId +
         "\"/></xdr:blipFill><xdr:spPr/></xdr:pic>";
}

// A shape, a two-cell picture, an absolute-anchor picture, a one-cell picture, a picture
// without an image and an alternate-content block holding shape id 40. The two-cell picture
// starts 10 px into column 1 (its row offset `rowOff`) and ends 5 px into column 3.
std::string drawingText(const char* ns, const std::string& rowOff) {
  // Offsets and sizes are multiples of 9525 EMU, one pixel at 96 dpi: 95250 is 10 px, 47625 is 5
  // px, 19050 is 2 px, and the one-cell extent of 952500 by 476250 is 100 by 50 px.
  return std::string("<xdr:wsDr ") + ns + ">" +
         "<xdr:twoCellAnchor>" + marker("from", 0, "0", 0, "0") + marker("to", 1, "0", 1, "0") +
         "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"3\" name=\"S\"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr/></xdr:sp>"
         "<xdr:clientData/></xdr:twoCellAnchor>"
         "<xdr:twoCellAnchor editAs=\"oneCell\">" + marker("from", 1, "95250", 2, rowOff) + marker("to", 3, "47625", 4, "0") +
         pic(5, "rId2") + "<xdr:clientData/></xdr:twoCellAnchor>"
         "<xdr:absoluteAnchor><xdr:pos x=\"0\" y=\"0\"/><xdr:ext cx=\"9525\" cy=\"9525\"/>" + pic(6, "rId3") +
         "<xdr:clientData/></xdr:absoluteAnchor>"
         "<xdr:oneCellAnchor>" + marker("from", 7, "9525", 8, "19050") + "<xdr:ext cx=\"952500\" cy=\"476250\"/>" +
         pic(7, "rId4") + "<xdr:clientData/></xdr:oneCellAnchor>"
         "<xdr:twoCellAnchor>" + marker("from", 0, "0", 0, "0") + marker("to", 1, "0", 1, "0") +
         "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"8\" name=\"Q\"/><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill/>"
         "<xdr:spPr/></xdr:pic><xdr:clientData/></xdr:twoCellAnchor>"
         "<mc:AlternateContent><mc:Choice Requires=\"a14\"><xdr:twoCellAnchor>" + marker("from", 0, "0", 0, "0") +
         marker("to", 1, "0", 1, "0") + "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"40\" name=\"T\"/><xdr:cNvSpPr/></xdr:nvSpPr>"
         "<xdr:spPr/></xdr:sp><xdr:clientData/></xdr:twoCellAnchor></mc:Choice><mc:Fallback/></mc:AlternateContent>"
         "</xdr:wsDr>";
}

struct Placed {
  std::wstring rId;
  // In getPicture's order: top row, left column, bottom row, right column, width, height, x
  // offset, y offset.
  int values[8];
};

template <class Tag>
Placed read(const Drawing<Tag>& drawing, int index) {
  Placed p{};
  p.rId = drawing.getPicture(Grid(), index, &p.values[0], &p.values[1], &p.values[2], &p.values[3], &p.values[4],
                             &p.values[5], &p.values[6], &p.values[7]);
  return p;
}

template <class Tag>
void checkReading(const char* ns, const std::string& rowOff, int offsetY) {
  const std::string text = drawingText(ns, rowOff);
  // The index passed to read() counts only the three pictures: 0 is the two-cell one, 1 the
  // one-cell one and 2 the one without an image. The absolute anchor between the first two takes
  // no index.
  const Drawing<Tag> drawing(text.data(), text.size());
  // Absolute anchors and shapes do not count; a picture without an image does.
  ASSERT_EQ(drawing.pictureSize(), 3);
  Placed p = read(drawing, 0);
  EXPECT_EQ(p.rId, L"rId2");
  // 64 + 64 - 10 + 5 wide; the row offset counts against the height.
  const int twoCell[8] = {2, 1, 4, 3, 123, 40 - offsetY, 10, offsetY};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(p.values[i], twoCell[i]) << i;
  p = read(drawing, 1);
  EXPECT_EQ(p.rId, L"rId4");
  // A one-cell anchor has no end marker, so both corners report the starting cell, row 8 and
  // column 7. Width and height come from the extent, and the offsets 9525 and 19050 read as 1 and
  // 2 px.
  const int oneCell[8] = {8, 7, 8, 7, 100, 50, 1, 2};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(p.values[i], oneCell[i]) << i;
  EXPECT_EQ(read(drawing, 2).rId, L"");
  // The index just below the first picture and the one just past the last must both throw.
  for (int index : {-1, 3}) {
    int untouched = 77;
    try {
      drawing.getPicture(Grid(), index, &untouched, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
      ADD_FAILURE() << index;
    } catch (const kverror& e) {
      EXPECT_STREQ(e.what(), "picture index is out of range");
    }
    // The range check has to come before the first write, so a refused call leaves the caller's
    // variable as it was.
    EXPECT_EQ(untouched, 77);
  }
}

TEST(DrawingAnchors, CountAndReadBothFlavours) {
  checkReading<excelNormal_tag>(kTransitional, "0", 0);
  // A row offset of 95250 EMU is 10 px. It moves the top edge down while the end marker stays, so
  // the height falls from 40 to 30.
  checkReading<excelNormal_tag>(kTransitional, "95250", 10);
  checkReading<excelStrict_tag>(kStrict, "0", 0);
  // Strict offsets with a unit: half an inch is 48 px.
  checkReading<excelStrict_tag>(kStrict, "0.5in", 48);
  // Offsets are 64-bit: 10^11 EMU lies beyond 32 bits.
  checkReading<excelNormal_tag>(kTransitional, "100000000000", 10498687);
}

template <class Tag>
std::string lastAnchor(Drawing<Tag>& drawing) {
  std::string saved;
  drawing.save(saved);
  // The search leaves out the closing bracket so that it also finds anchors with an editAs
  // attribute. A new anchor is written after the alternate-content block, which holds a
  // twoCellAnchor of its own, so the last match is the added one.
  const size_t from = saved.rfind("<xdr:twoCellAnchor");
  const size_t to = saved.find("</xdr:twoCellAnchor>", from);
  // 20 is the length of the closing tag. When no anchor is found the whole part is returned, so
  // the failing comparison prints it.
  return from == std::string::npos || to == std::string::npos ? saved : saved.substr(from, to - from + 20);
}

TEST(DrawingAnchors, AddedAnchorTakesTheNextIdAndThePlacedSize) {
  const std::string text = drawingText(kTransitional, "0");
  Drawing<excelNormal_tag> drawing(text.data(), text.size());
  // Each corner is row, column, y offset, x offset, in pixels. The end corner {2, 1, 10, 36}
  // therefore becomes column 1 plus 36 * 9525 = 342900 and row 2 plus 10 * 9525 = 95250.
  drawing.addAnchor({0, 0, 0, 0}, {2, 1, 10, 36}, 100, 50, L"rId7", POSITION_TWOCELL);
  EXPECT_EQ(drawing.pictureSize(), 4);
  // The new shape id is 41 because the highest id in the part is 40, and that one sits inside the
  // alternate-content block. Ids there must be counted too, or a new picture could repeat one. The
  // 7 in the name comes from the digits of rId7.
  const std::string expected =
      "<xdr:twoCellAnchor>" + marker("from", 0, "0", 0, "0") + marker("to", 1, "342900", 2, "95250") +
      "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"41\" name=\"Picture 7\"/><xdr:cNvPicPr><a:picLocks "
      "noChangeAspect=\"true\"/></xdr:cNvPicPr></xdr:nvPicPr><xdr:blipFill><a:blip r:embed=\"rId7\"/><a:srcRect/>"
      "<a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:xfrm><a:off x=\"685800\" y=\"904875\"/>"
      "<a:ext cx=\"952500\" cy=\"476250\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr>"
      "</xdr:pic><xdr:clientData/></xdr:twoCellAnchor>";
  EXPECT_EQ(lastAnchor(drawing), expected);
  Placed p = read(drawing, 3);
  EXPECT_EQ(p.rId, L"rId7");
  // The size read back is worked out from the two markers: 64 + 36 = 100 wide and 2 * 20 + 10 = 50
  // high, which agrees with the size passed to addAnchor.
  const int values[8] = {0, 0, 2, 1, 100, 50, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(p.values[i], values[i]) << i;
  // The alternate-content block stays.
  std::string saved;
  drawing.save(saved);
  EXPECT_NE(saved.find("<mc:AlternateContent>"), std::string::npos);
}

TEST(DrawingAnchors, PositionsIdsAndLimits) {
  Drawing<excelStrict_tag> drawing;
  // twoCell is the schema's default for editAs, so that position is written without the attribute.
  const struct {
    Position position;
    const char* editAs;
  } positions[] = {{POSITION_TWOCELL, "<xdr:twoCellAnchor>"},
                   {POSITION_ONECELL, "<xdr:twoCellAnchor editAs=\"oneCell\">"},
                   {POSITION_ABSOLUTE, "<xdr:twoCellAnchor editAs=\"absolute\">"}};
  int id = 2;  // a drawing without shapes starts at 2, as spreadsheet writers do
  for (const auto& p : positions) {
    drawing.addAnchor({0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, L"image", p.position);
    const std::string anchor = lastAnchor(drawing);
    // Only the opening tag is compared here, up to its first closing bracket.
    EXPECT_EQ(anchor.substr(0, anchor.find('>') + 1), p.editAs);
    // No digit in the relationship id: the name has none either.
    EXPECT_NE(anchor.find("<xdr:cNvPr id=\"" + std::to_string(id++) + "\" name=\"Picture \"/>"), std::string::npos)
        << anchor;
  }
  // Offsets and sizes beyond what the schema allows are cut to its limits.
  drawing.addAnchor({1, 2, -5, INT64_MAX / 2}, {3, 4, 0, 0}, INT64_MAX / 2, -3, L"rId1", POSITION_TWOCELL);
  const std::string anchor = lastAnchor(drawing);
  EXPECT_NE(anchor.find(marker("from", 2, "27273042313725", 1, "-47625")), std::string::npos) << anchor;
  EXPECT_NE(anchor.find("<a:ext cx=\"27273042313725\" cy=\"0\"/>"), std::string::npos) << anchor;
}

}  // namespace
