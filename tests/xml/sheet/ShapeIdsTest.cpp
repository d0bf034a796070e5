// The shape id a picture placed on an .xlsx sheet takes: one more than the drawing's highest,
// kept from one placement to the next rather than gathered again, and still right when the
// drawing came from a file, was copied with its sheet, or holds the highest id there can be.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "korvo.h"
#include "xml/book/ZipReader.h"
#include "xml/objects/Drawing.h"

using namespace korvo;

namespace {

const char kNs[] =
    "xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

std::string anchorWithId(uint64_t id) {
  return "<xdr:twoCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>0</xdr:row>"
         "<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1"
         "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"" +
         std::to_string(id) +
         "\" name=\"P\"/><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill><a:blip r:embed=\"rId1\"/></xdr:blipFill>"
         "<xdr:spPr/></xdr:pic><xdr:clientData/></xdr:twoCellAnchor>";
}

// The cNvPr ids of the drawing as saved, in document order.
template <class Tag>
std::vector<uint64_t> ids(Drawing<Tag>& drawing) {
  std::string saved;
  drawing.save(saved);
  std::vector<uint64_t> out;
  const std::string key = "<xdr:cNvPr id=\"";
  for (size_t at = saved.find(key); at != std::string::npos; at = saved.find(key, at + 1))
    out.push_back(std::stoull(saved.substr(at + key.size())));
  return out;
}

void add(Drawing<excelNormal_tag>& drawing) {
  drawing.addAnchor({0, 0, 0, 0}, {1, 1, 0, 0}, 10, 10, L"rId1", POSITION_TWOCELL);
}

}  // namespace

TEST(ShapeIds, EachPlacementTakesOneMoreThanTheHighest) {
  const struct {
    std::vector<uint64_t> read;  // the ids of the drawing as read
    std::vector<uint64_t> added;  // the ids three placements take
  } cases[] = {
      {{}, {2, 3, 4}},
      {{7, 3}, {8, 9, 10}},
      // The highest id there can be is taken: the lowest free ones serve, one at a time.
      {{4294967293u}, {4294967294u, 4294967295u, 1}},
      {{1, 4294967295u, 2}, {3, 4, 5}},
  };
  for (const auto& c : cases) {
    std::string text = std::string("<xdr:wsDr ") + kNs + ">";
    for (uint64_t id : c.read) text += anchorWithId(id);
    text += "</xdr:wsDr>";
    Drawing<excelNormal_tag> drawing(text.data(), text.size());
    std::vector<uint64_t> expected = c.read;
    for (uint64_t id : c.added) {
      add(drawing);
      expected.push_back(id);
      EXPECT_EQ(ids(drawing), expected) << c.read.size();
    }
    // A copy goes on from where the original stood, and the two go their own ways.
    Drawing<excelNormal_tag> copy(drawing);
    add(copy);
    add(drawing);
    EXPECT_EQ(ids(copy), ids(drawing));
  }
}

TEST(ShapeIds, ManyPicturesOnSheetsCopiedAndLoaded) {
  struct BookDeleter {
    void operator()(IBookT<char>* b) const { b->release(); }
  };
  std::unique_ptr<IBookT<char>, BookDeleter> book(kvCreateXMLBookA());
  ISheetT<char>* sheet = book->addSheet("A");
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x08\0\0\0\x04\x08\x02\0\0\0\0\0\0\0", 33);
  const int picture = book->addPicture2(png.data(), unsigned(png.size()));
  ASSERT_EQ(picture, 0);
  for (int i = 0; i < 200; ++i) sheet->setPicture2(i, 0, picture, 8, 4);
  ISheetT<char>* copy = book->addSheet("B", sheet);
  ASSERT_NE(copy, nullptr);
  copy->setPicture2(300, 0, picture, 8, 4);
  const char* data = nullptr;
  unsigned size = 0;
  ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
  const std::string saved(data, size);
  ASSERT_TRUE(book->loadRaw(saved.data(), unsigned(saved.size()))) << book->errorMessage();
  book->getSheet(0)->setPicture2(400, 0, picture, 8, 4);
  ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
  // Each drawing part holds ids 2 onwards in order: 200 placed, one more on each sheet.
  ZipReader zip(data, size);
  int drawings = 0;
  for (size_t i = 0; i < zip.size(); ++i) {
    if (zip.name(i).rfind(L"/xl/drawings/drawing", 0) != 0) continue;
    const char* bytes = nullptr;
    size_t length = 0;
    zip.data(i, &bytes, &length);
    const std::string part(bytes ? bytes : "", length);
    std::free(const_cast<char*>(bytes));
    std::vector<uint64_t> found;
    const std::string key = "<xdr:cNvPr id=\"";
    for (size_t k = part.find(key); k != std::string::npos; k = part.find(key, k + 1))
      found.push_back(std::stoull(part.substr(k + key.size())));
    ASSERT_EQ(found.size(), 201u) << drawings;
    for (size_t k = 0; k < found.size(); ++k) EXPECT_EQ(found[k], k + 2) << drawings << " " << k;
    ++drawings;
  }
  EXPECT_EQ(drawings, 2);
}
