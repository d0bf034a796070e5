// Comments on .xls sheets: written, read back, replaced and removed through the library, on a new
// book and on books other programs made (with pictures, with 1,100 comments), and read by
// independent readers (xlrd's note map, POI's HSSFComment); structure edits carry a comment's
// objects with its cell or remove them with it.
#include <gtest/gtest.h>

#include <sstream>

#include "../book/BookTestUtil.h"
#include "DrawingReaders.h"
#include "DrawingTestUtil.h"
#include "biff/sheet/SheetImplT.h"

using namespace korvo;
using namespace korvo_test;

namespace {

const char* const kSmile = "smile \xF0\x9F\x98\x80 here";

std::filesystem::path drawingBook(const std::string& name) {
  return cachedFixtures("drawings", "biff/drawing/fixtures/make_drawing_books.sh") / name;
}

std::filesystem::path scratch(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(KORVO_TEST_BINARY_DIR) / "sheet-comments";
  std::filesystem::create_directories(dir);
  return dir / name;
}

}  // namespace

// The first comment begins the drawing (patriarch 1024, the box 1025, drawing id 1); its Obj id
// is the one the note names; a second comment on the cell replaces the first.
TEST(SheetCommentsTest, CommentsAreWrittenReadReplacedAndRemoved) {
  auto book = newBook();
  auto* sheet = dynamic_cast<SheetImplT<char>*>(book->addSheet("Notes"));
  ASSERT_NE(sheet, nullptr);
  sheet->writeComment(2, 3, "first", "ann", 100, 60);
  ASSERT_STREQ(book->errorMessage(), "ok");
  const OfficeArtDgContainer& dg = sheet->drawing().fragments.front().drawing.container;
  EXPECT_EQ(dg.fdg.header.instance(), 1);
  EXPECT_EQ(dg.fdg.csp(), 2u);
  EXPECT_EQ(dg.fdg.spidCur(), 1025u);
  ASSERT_EQ(sheet->notes().size(), 1u);
  const u16 id = sheet->notes()[0].idObj;
  const auto& objects = sheet->drawing().fragments.front().objects;
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(dynamic_cast<const Obj*>(objects[0].get())->id, id);

  sheet->writeComment(5, 0, kSmile, nullptr, 100, 60);
  EXPECT_STREQ(sheet->readComment(2, 3), "first");
  EXPECT_STREQ(sheet->readComment(5, 0), kSmile);
  EXPECT_EQ(sheet->readComment(9, 9), nullptr);
  EXPECT_STREQ(book->errorMessage(), "ok");

  sheet->writeComment(2, 3, "second", "bob", 100, 60);
  EXPECT_STREQ(sheet->readComment(2, 3), "second");
  EXPECT_EQ(sheet->notes().size(), 2u);
  EXPECT_EQ(dg.fdg.csp(), 3u);  // the patriarch and two boxes: the replaced one went

  sheet->removeComment(5, 0);
  EXPECT_STREQ(book->errorMessage(), "ok");
  EXPECT_EQ(sheet->readComment(5, 0), nullptr);
  sheet->removeComment(5, 0);
  EXPECT_STREQ(book->errorMessage(), "ok");

  // Through a save and a load.
  const std::filesystem::path file = scratch("written.xls");
  ASSERT_TRUE(book->save(file.string().c_str())) << book->errorMessage();
  auto loaded = newBook();
  ASSERT_TRUE(loaded->load(file.string().c_str())) << loaded->errorMessage();
  EXPECT_STREQ(loaded->getSheet(0)->readComment(2, 3), "second");
  EXPECT_EQ(loaded->getSheet(0)->readComment(5, 0), nullptr);
}

// Checks fail before anything changes.
TEST(SheetCommentsTest, RefusedCommentsChangeNothing) {
  auto book = newBook();
  auto* sheet = dynamic_cast<SheetImplT<char>*>(book->addSheet("Notes"));
  const struct {
    int row, col;
    std::string text, author;
    int width;
    const char* message;
  } cases[] = {
      {65536, 0, "x", "a", 10, "row must be in range 0-65535"},
      {0, 256, "x", "a", 10, "col must be in range 0-255"},
      {-1, 0, "x", "a", 10, "row must be in range 0-65535"},
      {0, 0, std::string(32768, 'x'), "a", 10, "string is too long"},
      {0, 0, "x", std::string(9000, 'a'), 10, "string is too long"},
      {0, 0, "x", "a", -2, "width and height must be -1 or more"},
  };
  for (const auto& c : cases) {
    sheet->writeComment(c.row, c.col, c.text.c_str(), c.author.c_str(), c.width, 20);
    EXPECT_STREQ(book->errorMessage(), c.message);
    EXPECT_TRUE(sheet->drawing().absent);
    EXPECT_TRUE(sheet->notes().empty());
  }
  // Exactly 32,767 units, one character as a surrogate pair, is taken.
  const std::string longest = std::string(32765, 'y') + "\xF0\x9F\x98\x80";
  sheet->writeComment(1, 1, longest.c_str(), "a", 10, 10);
  EXPECT_STREQ(book->errorMessage(), "ok");
  EXPECT_EQ(std::string(sheet->readComment(1, 1)), longest);
}

// The wide interface takes and returns the same texts.
TEST(SheetCommentsTest, WideSheetsKeepTheirComments) {
  auto book = newWideBook();
  auto* sheet = book->addSheet(L"Notes");
  sheet->writeComment(0, 0, L"wide \U0001F600", L"\u00e9crivain", 80, 40);
  ASSERT_STREQ(book->errorMessage(), "ok");
  EXPECT_STREQ(sheet->readComment(0, 0), L"wide \U0001F600");
}

// Independent readers find the comments of a new book and of loaded books (with pictures, from
// LibreOffice, with 1,100 comments), texts, authors and cells, next to the comments the book
// had; and none of a removed comment.
TEST(SheetCommentsTest, IndependentReadersSeeTheComments) {
  const bool xlrd = haveOrSkip(pythonHas("xlrd"), "python3-xlrd is missing");
  const bool poi = haveOrSkip(poiAvailable(), "Apache POI or a Java compiler is missing");
  if (!xlrd && !poi) return;
  struct Case {
    std::string name;
    bool poi;  // POI reads no comment of LibreOffice's book with a chart, not even its own
  };
  std::vector<Case> cases = {{"new", true}};
  for (Case made : {Case{"libreoffice-drawings.xls", false}, Case{"libreoffice-comments.xls", true},
                    Case{"xlwt-bitmap.xls", true}})
    if (std::filesystem::exists(drawingBook(made.name))) cases.push_back(made);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto book = newBook();
    const bool fresh = c.name == "new";
    if (fresh) {
      book->addSheet("Fresh");
    } else {
      ASSERT_TRUE(book->load(drawingBook(c.name).string().c_str())) << book->errorMessage();
    }
    ISheetT<char>* sheet = book->getSheet(0);
    sheet->writeComment(40, 2, kSmile, "tester", 120, 80);
    sheet->writeComment(41, 5, "gone soon", nullptr, 120, 80);
    sheet->writeComment(42, 6, "plain", nullptr, -1, -1);
    sheet->removeComment(41, 5);
    ASSERT_STREQ(book->errorMessage(), "ok");
    const std::filesystem::path file = scratch("readers-" + c.name);
    ASSERT_TRUE(book->save(file.string().c_str())) << book->errorMessage();
    for (int reader = 0; reader < 2; ++reader) {
      if (reader == 0 ? !xlrd : !(poi && c.poi)) continue;
      SCOPED_TRACE(reader == 0 ? "xlrd" : "POI");
      auto notesOf = [&](const std::filesystem::path& f) { return reader == 0 ? xlrdNotes(f) : poiNotes(f); };
      const std::string before = fresh ? std::string() : notesOf(drawingBook(c.name));
      const std::string notes = notesOf(file);
      EXPECT_TRUE(lineIn(notes, std::string("40 2 tester|") + kSmile)) << notes;
      EXPECT_TRUE(lineIn(notes, "42 6 korvo|plain")) << notes;
      EXPECT_EQ(notes.find("gone soon"), std::string::npos);
      EXPECT_EQ(lineCount(notes), lineCount(before) + 2);
    }
  }
}

// Inserting rows moves a comment's note and box; removing its row removes its objects too.
TEST(SheetCommentsTest, StructureEditsCarryTheCommentsObjects) {
  auto book = newBook();
  auto* sheet = dynamic_cast<SheetImplT<char>*>(book->addSheet("Edits"));
  sheet->writeComment(3, 1, "moves", "a", 64, 40);
  sheet->writeComment(8, 1, "goes", "a", 64, 40);
  sheet->writeComment(8, 2, "goes too", "a", 64, 40);
  auto boxRow = [&](u16 idObj) {
    for (MsoDrawingWithObjects& f : sheet->drawing().fragments)
      for (const auto& o : f.objects)
        if (auto obj = dynamic_cast<const Obj*>(o.get()); obj && obj->id == idObj) {
          OfficeArtDgContainer& dg = f.drawing.container;
          const OfficeArtSpContainer* shape =
              dg.shape.size() > 0 ? &dg.shape : dynamic_cast<const OfficeArtSpContainer*>(dg.group.children.back().get());
          return int(shape->clientAnchor.coord().rwT);
        }
    return -1;
  };
  const u16 moving = sheet->notes()[0].idObj;
  ASSERT_EQ(boxRow(moving), 3);
  ASSERT_TRUE(sheet->insertRow(1, 2));
  EXPECT_STREQ(sheet->readComment(5, 1), "moves");
  EXPECT_EQ(boxRow(moving), 5);
  ASSERT_TRUE(sheet->removeRow(10, 10));  // the row both others are on now
  EXPECT_EQ(sheet->readComment(10, 1), nullptr);
  EXPECT_EQ(sheet->readComment(10, 2), nullptr);
  EXPECT_EQ(sheet->notes().size(), 1u);
  size_t objs = 0, texts = 0;
  for (const MsoDrawingWithObjects& f : sheet->drawing().fragments)
    for (const auto& o : f.objects) {
      objs += dynamic_cast<const Obj*>(o.get()) != nullptr;
      texts += dynamic_cast<const TextObject*>(o.get()) != nullptr;
    }
  EXPECT_EQ(objs, 1u);
  EXPECT_EQ(texts, 1u);
  EXPECT_EQ(sheet->drawing().fragments.front().drawing.container.fdg.csp(), 2u);

  // The saved file still opens in an independent reader with the one comment where it went.
  const std::filesystem::path file = scratch("edited.xls");
  ASSERT_TRUE(book->save(file.string().c_str())) << book->errorMessage();
  if (haveOrSkip(pythonHas("xlrd"), "python3-xlrd is missing")) {
    EXPECT_EQ(xlrdNotes(file), "5 1 a|moves\n");
  }
}
