// Books whose drawings Apache POI HSSF wrote (fixtures/DrawingPoiComments.java: comments, a
// picture, a text box, an oval and a nested group over two sheets): the drawing group and every
// sheet's drawing records come back identical after load and save and after one cell is written;
// a comment written and one of POI's removed reach POI and xlrd, the other shapes kept.
#include <gtest/gtest.h>

#include "../book/BookTestUtil.h"
#include "DrawingReaders.h"
#include "DrawingTestUtil.h"
#include "biff/sheet/SheetImplT.h"

using namespace korvo;
using namespace korvo_test;

namespace {

const char* const kSmile = "smile \xF0\x9F\x98\x80 here";

std::string drawingRecords(const std::filesystem::path& file) {
  const CommandResult r = runCommand(std::string(KORVO_PYTHON) + " " +
                                     shellQuote(sourcePath("biff/drawing/fixtures/drawing_records.py").string()) + " " +
                                     shellQuote(file.string()));
  EXPECT_EQ(r.status, 0) << r.output;
  return r.output;
}

}  // namespace

TEST(PoiDrawingBooksTest, PoisDrawingsComeBackAndTakeComments) {
  if (!poiAvailable()) GTEST_SKIP() << "Apache POI or a Java compiler is missing";
  if (!pythonHas("olefile")) GTEST_SKIP() << "python3-olefile is missing";
  const std::filesystem::path dir = scratchDir("drawing-poi-books");
  const std::filesystem::path made = dir / "poi-comments.xls";
  const CommandResult r = runPoi("DrawingPoiComments",
                                 readFile(sourcePath("biff/drawing/fixtures/DrawingPoiComments.java")),
                                 "make " + shellQuote(made.string()));
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string expected = drawingRecords(made);
  ASSERT_NE(expected.find("sheet 2 00ec"), std::string::npos) << "POI wrote no drawing on the second sheet";

  for (bool edit : {false, true}) {
    SCOPED_TRACE(edit ? "a cell written" : "load and save");
    auto book = newBook();
    ASSERT_TRUE(book->load(made.string().c_str())) << book->errorMessage();
    auto* sheet = dynamic_cast<SheetImplT<char>*>(book->getSheet(0));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->drawing().editable());
    EXPECT_STREQ(sheet->readComment(1, 2), "poi note \xF0\x9F\x98\x80");
    EXPECT_STREQ(sheet->readComment(5, 0), "second note");
    EXPECT_EQ(sheet->pictureSize(), 1);
    if (edit) {
      ASSERT_TRUE(sheet->writeNum(30, 3, 42.5)) << book->errorMessage();
    }
    const std::filesystem::path saved = dir / (edit ? "edited.xls" : "saved.xls");
    ASSERT_TRUE(book->save(saved.string().c_str())) << book->errorMessage();
    EXPECT_EQ(drawingRecords(saved), expected);
  }

  // A comment written and one of POI's removed; every other shape stays.
  const std::filesystem::path commented = dir / "commented.xls";
  {
    auto book = newBook();
    ASSERT_TRUE(book->load(made.string().c_str())) << book->errorMessage();
    book->getSheet(0)->writeComment(20, 1, kSmile, "tester", 120, 80);
    book->getSheet(0)->removeComment(5, 0);
    ASSERT_STREQ(book->errorMessage(), "ok");
    ASSERT_TRUE(book->save(commented.string().c_str())) << book->errorMessage();
  }
  const std::string want = std::string("1 2 poi|poi note \xF0\x9F\x98\x80\n20 1 tester|") + kSmile + "\n";
  EXPECT_EQ(poiNotes(commented, 0, "DrawingPoiBooksNotes"), want);
  EXPECT_EQ(poiNotes(commented, 1, "DrawingPoiBooksNotes"), "2 1 poi|on the second sheet\n");
  EXPECT_EQ(poiShapes(commented, 0, "DrawingPoiBooksShapes"), poiShapes(made, 0, "DrawingPoiBooksShapes"));
  if (haveOrSkip(pythonHas("xlrd"), "python3-xlrd is missing")) {
    EXPECT_EQ(xlrdNotes(commented, 0), want);
  }
}

// A group's Obj whose FtGmo has no unused bytes (cb 0, as POI writes it) reads with FtEnd after
// it and comes back byte for byte, as read and written from its fields; one whose FtGmo claims
// more bytes than the body holds fails.
TEST(PoiDrawingBooksTest, AGroupObjWithAnEmptyFtGmoReads) {
  const std::string end(4, '\0');
  const std::string empty("\x06\x00\x00\x00", 4), full("\x06\x00\x02\x00\x00\x00", 6);
  for (const std::string& gmo : {empty, full}) {
    SCOPED_TRACE(gmo.size());
    const std::string body = objBody(0, 6, gmo + end);
    StreamReader r(biff(0x005D, body) + biff(0x000A, ""));
    const u16 len = r.begin(0x005D);
    Obj obj;
    EXPECT_EQ(obj.read(r.xls(), len), body.size());
    EXPECT_EQ(obj.ot, Obj::kGroup);
    obj.changed = true;
    StreamWriter w;
    obj.write(w.xls);
    EXPECT_EQ(w.bytes(), biff(0x005D, body));
  }
  Obj obj;
  EXPECT_EQ(messageOf([&] { obj.parse(objBody(0, 6, std::string("\x06\x00\x20\x00", 4) + end)); }),
            "error in record Obj");
}
