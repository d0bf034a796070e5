// A sheet holds its drawing layer in the drawing model and its Note records in its note list:
// what it read comes back record for record and in its place, records an old writer put outside
// the layer (an Obj before any drawing, an ImData between objects) included.
#include <gtest/gtest.h>

#include "../sheet/SheetTestBook.h"
#include "DrawingTestUtil.h"

using namespace korvo;
using namespace korvo_test;

namespace {

bool isDrawingRecord(unsigned id) {
  return id == 0x00EC || id == 0x005D || id == 0x01B6 || id == 0x003C || id == 0x007F || id == 0x00ED ||
         id == 0x001C;
}

// The drawing and note records of a substream, in order.
std::vector<std::pair<unsigned, std::string>> drawingRecords(const std::string& stream) {
  std::vector<std::pair<unsigned, std::string>> out;
  for (auto& r : splitRecords(stream))
    if (isDrawingRecord(r.first)) out.push_back(r);
  return out;
}

std::string noteBody(u16 row, u16 col, u16 idObj, const std::string& author) {
  std::string s;
  for (u16 v : {row, col, u16(0), idObj, u16(author.size())}) add16(s, v);
  return s + '\0' + author + '\0';
}

}  // namespace

TEST(SheetDrawingLayerTest, TheLayerAndItsNotesComeBackInTheirPlaces) {
  const std::string end(4, '\0');
  const std::string first = drawingStart(0x1000, 0x1000) + pictureShape(1025, 1);
  const std::string stream =
      worksheetBof() + biff(0x005D, objBody(8, 9, end)) +  // an Obj before any drawing
      Rec().record(0x0203, Rec().u16(0).u16(0).u16(15).f64(1.5)) + biff(0x00EC, first) +
      biff(0x005D, objBody(8, 1, end)) + biff(0x007F, "imda") + biff(0x003C, "ta") +
      biff(0x00EC, pictureShape(1026, 2)) + biff(0x005D, objBody(8, 2, end)) +
      biff(0x001C, noteBody(3, 4, 2, "me")) + biff(0x001C, "bad") + eofRecord();
  SheetTestBook<char> book;
  SheetImplT<char>* sheet = nullptr;
  ASSERT_EQ(readSheet(book, stream, -1, -1, &sheet), "");
  const Objects& layer = sheet->drawing();
  ASSERT_FALSE(layer.absent);
  ASSERT_EQ(layer.fragments.size(), 2u);
  ASSERT_EQ(layer.fragments.front().objects.size(), 2u);  // the Obj and the ImData with its Continue
  EXPECT_NE(dynamic_cast<const RawObject*>(layer.fragments.front().objects[1].get()), nullptr);
  ASSERT_EQ(sheet->notes().size(), 1u);  // the damaged Note stays bytes
  EXPECT_EQ(sheet->notes()[0].row, 3);
  EXPECT_EQ(sheet->notes()[0].idObj, 2);

  const std::string saved = sheetBytes(*sheet);
  EXPECT_EQ(drawingRecords(saved), drawingRecords(stream));
  // And once more from what was saved.
  SheetImplT<char>* again = reloadedSheet(book, *sheet);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(drawingRecords(sheetBytes(*again)), drawingRecords(stream));
}

TEST(SheetDrawingLayerTest, ASheetWithoutDrawingWritesNone) {
  SheetTestBook<char> book;
  SheetImplT<char>* sheet = book.addSheet(L"plain");
  EXPECT_TRUE(sheet->drawing().absent);
  EXPECT_TRUE(drawingRecords(sheetBytes(*sheet)).empty());
}

// A damaged drawing ends the read in the drawing's message.
TEST(SheetDrawingLayerTest, ADamagedDrawingEndsTheReadInItsMessage) {
  SheetTestBook<char> book;
  const std::string stream = worksheetBof() + biff(0x00EC, "short") + eofRecord();
  EXPECT_EQ(readSheet(book, stream), "MsoDrawing size is incorrect");
}

// A drawing record holding bytes the model cannot place (records of types the model does not
// read are kept in place, and bytes after the last container that begin no record are kept after
// it; both leave the drawing editable), here a record claiming more bytes than the drawing holds,
// can only be written back as read: the operations that would rewrite it refuse, structure edits
// move the note alone, and the save keeps every drawing record.
TEST(SheetDrawingLayerTest, ADrawingNotReadWholeIsKeptAsRead) {
  const std::string end(4, '\0');
  const std::string unread = oaHeader(0, 0, 0xF1FE, 40) + "abcd";
  const std::string first = drawingStart(0x1000, 0x1000) + pictureShape(1025, 1) + unread;
  const std::string stream = worksheetBof() + biff(0x00EC, first) + biff(0x005D, objBody(8, 1, end)) +
                             biff(0x001C, noteBody(3, 4, 1, "me")) + eofRecord();
  SheetTestBook<char> book;
  SheetImplT<char>* sheet = nullptr;
  ASSERT_EQ(readSheet(book, stream, -1, -1, &sheet), "");
  ASSERT_FALSE(sheet->drawing().editable());

  sheet->writeComment(0, 0, "new", "me", 100, 50);
  EXPECT_EQ(book.msg, "can't get access to existing drawing object");
  sheet->removeComment(3, 4);
  EXPECT_EQ(book.msg, "can't get access to existing drawing object");
  EXPECT_EQ(drawingRecords(sheetBytes(*sheet)), drawingRecords(stream));

  ASSERT_TRUE(sheet->insertRow(0, 1));
  const auto saved = drawingRecords(sheetBytes(*sheet));
  const auto read = drawingRecords(stream);
  ASSERT_EQ(saved.size(), read.size());
  EXPECT_EQ(saved[0], read[0]);
  EXPECT_EQ(saved[1], read[1]);
  EXPECT_EQ(saved[2].second.substr(0, 2), std::string("\x05\x00", 2));  // the note moved two rows down
}
