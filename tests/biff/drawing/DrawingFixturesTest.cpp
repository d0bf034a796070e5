// Real drawings made by other programs (LibreOffice, gnumeric, xlwt; made by
// fixtures/make_drawing_books.sh): every sheet drawing parses into the model, fragments take
// every byte of their records, and the layer is written back byte for byte, from its kept bytes
// and from the model; whole books keep their drawing records through load and save.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "../book/BookTestUtil.h"
#include "DrawingTestUtil.h"
#include "SavesAgain.h"
#include "biff/drawing/Objects.h"
#include "biff/sheet/SheetImplT.h"

using namespace korvo;
using namespace korvo_test;

namespace {

const char* const kBooks[] = {"libreoffice-drawings.xls", "libreoffice-comments.xls", "gnumeric-drawings.xls",
                              "xlwt-bitmap.xls"};

std::filesystem::path drawingBooks() {
  return cachedFixtures("drawings", "biff/drawing/fixtures/make_drawing_books.sh");
}

std::string bytesOf(const std::vector<Record>& records, size_t from, size_t to) {
  std::string s;
  for (size_t i = from; i < to; ++i) s += biff(records[i].id, records[i].data);
  return s;
}

// Index of each sheet drawing's first MsoDrawing record: in a worksheet substream, not inside
// the chart substreams the drawing embeds.
std::vector<size_t> drawingStarts(const std::vector<Record>& records) {
  std::vector<size_t> starts;
  int depth = 0;
  bool inLayer = false;
  for (size_t i = 0; i < records.size(); ++i) {
    const u16 id = records[i].id;
    if (id == 0x0809) ++depth;
    if (id == 0x000A) --depth;
    if (depth == 1 && id == 0x00EC && !inLayer) starts.push_back(i);
    if (depth == 1) inLayer = id == 0x00EC || id == 0x005D || id == 0x01B6 || id == 0x003C || (inLayer && id == 0x000A);
  }
  return starts;
}

// The books that the installed writers made; a missing writer leaves its books out and marks the
// test skipped, an installed one that made none fails.
std::vector<std::string> madeBooks() {
  std::vector<std::string> made;
  for (const char* name : kBooks) {
    const std::string book(name);
    const bool writer = book.rfind("libreoffice", 0) == 0 ? haveProgram("soffice")
                        : book.rfind("gnumeric", 0) == 0  ? haveProgram("ssconvert")
                                                          : pythonHas("xlwt");
    if (std::filesystem::exists(drawingBooks() / name))
      made.push_back(name);
    else if (haveOrSkip(writer && pythonHas("xlsxwriter"), book + ": its writer or python3-xlsxwriter is missing"))
      ADD_FAILURE() << name << " was not made";
  }
  return made;
}

// What an independent reader (a script of fixtures/) prints for a file.
std::string readerOutput(const std::string& script, const std::filesystem::path& file) {
  const std::string path = sourcePath("biff/drawing/fixtures/" + script).string();
  CommandResult r = runCommand(std::string(KORVO_PYTHON) + " " + shellQuote(path) + " " + shellQuote(file.string()));
  EXPECT_EQ(r.status, 0) << r.output;
  return r.status == 0 ? r.output : std::string();
}

}  // namespace

TEST(DrawingFixturesTest, EverySheetDrawingParsesAndComesBackByteForByte) {
  const std::vector<std::string> books = madeBooks();
  if (books.empty()) GTEST_SKIP() << "no writer of .xls drawings is installed";
  size_t layers = 0;
  for (const std::string& name : books) {
    SCOPED_TRACE(name);
    const std::vector<Record> records = workbookRecords(readFile(drawingBooks() / name));
    size_t pictures = 0;  // picture shapes of the book's drawings
    size_t notes = 0;     // note objects of the book's drawings, and their texts
    std::set<std::u16string> texts;
    for (size_t start : drawingStarts(records)) {
      ++layers;
      const std::string stream = bytesOf(records, start, records.size());
      StreamReader r(stream);
      const u16 size = r.begin(0x00EC);
      Objects objects;
      const u64 n = objects.read(r.xls(), size);
      // The layer ends where the sheet's own records go on.
      size_t end = start;
      for (u64 taken = 0; taken < n + 4; ++end) taken += 4 + records[end].data.size();
      EXPECT_EQ(bytesOf(records, start, end).size(), n + 4);
      const u16 next = records[end].id;
      EXPECT_TRUE(next != 0x00EC && next != 0x005D && next != 0x01B6 && next != 0x003C) << std::hex << next;

      for (const OfficeArtSpContainer* shape : objects.shapes())
        if (shape->haveAnchor() && int32_t(shape->pib()) > 0) ++pictures;
      EXPECT_GT(objects.nextObjectId(), 1);
      for (const MsoDrawingWithObjects& f : objects.fragments)
        for (const auto& o : f.objects) {
          if (auto obj = dynamic_cast<const Obj*>(o.get())) notes += obj->ot == Obj::kNote;
          if (auto txo = dynamic_cast<const TextObject*>(o.get())) texts.insert(txo->text);
        }

      StreamWriter kept;
      objects.write(kept.xls);
      EXPECT_EQ(kept.bytes(), bytesOf(records, start, end));

      // Every fragment parsed whole; written from the model (its lengths as read) it is the same.
      Objects model(objects);
      for (MsoDrawingWithObjects& f : model.fragments) {
        EXPECT_TRUE(f.drawing.whole);
        f.drawing.changed = f.drawing.raw.size() == 1;
        for (auto& o : f.objects) {
          if (auto obj = dynamic_cast<Obj*>(o.get())) {
            obj->changed = true;
            if (obj->size() != obj->raw.size()) obj->changed = false;  // trailing bytes: kept
          }
          // A text in one record whose count matches it (a writer may count a character beyond
          // 16 bits once where it stores two units: such a text is only kept).
          if (auto txo = dynamic_cast<TextObject*>(o.get()))
            txo->changed = txo->raw.size() == 1 ||
                           (txo->raw.size() == 3 &&
                            txo->raw[1].data().size() == 1 + txo->text.size() * (txo->wide ? 2 : 1));
        }
      }
      StreamWriter fromModel;
      model.write(fromModel.xls);
      EXPECT_EQ(fromModel.bytes(), bytesOf(records, start, end));
    }
    // Every picture the writer placed is a shape with its pib and anchor: LibreOffice's books
    // have three on the first sheet and one on the second, and one on the comments' second sheet.
    const size_t placed = name == "libreoffice-drawings.xls" ? 4 : name == "libreoffice-comments.xls" ? 1 : 0;
    if (placed) {
      EXPECT_EQ(pictures, placed);
    }
    // The 1,100 comments of one sheet: a note object and a text object each, texts intact.
    if (name == "libreoffice-comments.xls") {
      EXPECT_EQ(notes, 1100u);
      EXPECT_EQ(texts.size(), 1100u);
      EXPECT_EQ(texts.count(u"note 1099"), 1u);
    }
    // Notes, parsed and written from their fields, are the same records.
    for (const Record& rec : records) {
      if (rec.id != 0x001C) continue;
      StreamReader r(biff(0x001C, rec.data) + biff(0x000A, ""));
      const u16 size = r.begin(0x001C);
      NoteSh note;
      note.read(r.xls(), size, false);
      note.changed = true;
      StreamWriter w;
      note.write(w.xls);
      EXPECT_EQ(w.bytes(), biff(0x001C, rec.data));
    }
  }
  EXPECT_GT(layers, 0u);
}

// Whole books keep their drawing group and every sheet's drawing records, as an independent
// reader splits them, through load and save and through load, one cell written and save.
TEST(DrawingFixturesTest, BooksKeepTheirDrawingRecordsThroughASave) {
  const std::vector<std::string> books = madeBooks();
  if (books.empty()) GTEST_SKIP() << "no writer of .xls drawings is installed";
  if (!pythonHas("olefile")) GTEST_SKIP() << "python3-olefile is missing";
  auto drawingRecords = [](const std::filesystem::path& file) { return readerOutput("drawing_records.py", file); };
  const std::filesystem::path out = std::filesystem::path(KORVO_TEST_BINARY_DIR) / "drawing-fixtures-saved";
  std::filesystem::create_directories(out);
  for (const std::string& name : books) {
    SCOPED_TRACE(name);
    const std::filesystem::path in = drawingBooks() / name;
    const std::string expected = drawingRecords(in);
    for (bool edit : {false, true}) {
      auto book = newBook();
      ASSERT_TRUE(book->load(in.string().c_str())) << book->errorMessage();
      if (edit) {
        ASSERT_TRUE(book->getSheet(0)->writeNum(200, 3, 42.5)) << book->errorMessage();
      }
      const std::filesystem::path saved = out / ((edit ? "edited-" : "saved-") + name);
      ASSERT_TRUE(book->save(saved.string().c_str())) << book->errorMessage();
      EXPECT_EQ(drawingRecords(saved), expected) << (edit ? "after a cell was written" : "after load and save");
    }
  }
}

// Every byte of a real drawing layer set to a few values in turn: each read ends in a result or
// a message, and what reads is written back as it was read, from its bytes and, where every
// fragment read whole, from its model (records it does not read kept in their places). In its
// book, each damaged layer loads or is refused, and a book that loads saves what loads again.
TEST(DrawingFixturesTest, EveryDamagedByteEndsInAResultOrAMessage) {
  const std::filesystem::path file = drawingBooks() / "libreoffice-drawings.xls";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "LibreOffice is not installed";
  const std::vector<Record> records = workbookRecords(readFile(file));
  const std::vector<size_t> starts = drawingStarts(records);
  ASSERT_FALSE(starts.empty());
  // The layer and the record after it, where the sheet goes on.
  size_t end = starts[0] + 1;
  while (end < records.size() && (records[end].id == 0x005D || records[end].id == 0x01B6 ||
                                  records[end].id == 0x003C || records[end].id == 0x00EC))
    ++end;
  ASSERT_LT(end, records.size());
  const std::string layer = bytesOf(records, starts[0], end + 1);
  const std::string before = bytesOf(records, 0, starts[0]), after = bytesOf(records, end + 1, records.size());
  size_t failed = 0, read = 0, modelled = 0, booksLoaded = 0, variant = 0;
  const size_t bookEvery = std::max<size_t>(1, layer.size() / 500);
  for (size_t at = 4; at < layer.size(); at += 3) {
    for (char value : {'\x00', '\x7F', '\xFF'}) {
      std::string damaged = layer;
      damaged[at] = value;
      const std::string stream = damaged + biff(0x000A, "") + biff(0x000A, "");
      Xls in;
      in.readFrom(stream, u32(stream.size()));
      u16 id = 0, size = 0;
      in.readInt16(&id);
      in.readInt16(&size);
      Objects objects;
      try {
        const u64 n = objects.read(in, size);
        StreamWriter w;
        objects.write(w.xls);
        EXPECT_EQ(w.bytes(), stream.substr(0, 4 + n)) << at;
        ++read;
        if (!objects.editable()) continue;
        for (MsoDrawingWithObjects& f : objects.fragments) f.drawing.changed = true;
        StreamWriter model;
        objects.write(model.xls);
        EXPECT_EQ(continuesJoined(model.bytes()), continuesJoined(stream.substr(0, 4 + n))) << at;
        ++modelled;
      } catch (const kverror&) {
        ++failed;
      }
      // The whole book with the damaged layer in its place: it loads or is refused, and a book
      // that loads saves what loads again. A book costs a hundred layers: some 500 of the
      // damaged layers, spread over the whole layer, go into one.
      if (variant++ % bookEvery != 0) continue;
      const std::string image = imageOf(before + damaged + after);
      auto book = newBook();
      if (book->loadRaw(image.data(), unsigned(image.size()))) {
        ++booksLoaded;
        EXPECT_EQ(savesAndLoadsAgain(*book, true), "") << at;
      } else {
        EXPECT_STRNE(book->errorMessage(), "ok");
      }
    }
  }
  EXPECT_GT(read, 0u);
  EXPECT_GT(modelled, 0u);
  EXPECT_GT(failed, 0u);
  EXPECT_GT(booksLoaded, 0u);
}

// The pictures a book returns are those an independent reader finds in the file's picture store,
// compressed metafiles inflated.
TEST(DrawingFixturesTest, PicturesMatchAnIndependentReader) {
  const std::vector<std::string> books = madeBooks();
  if (books.empty()) GTEST_SKIP() << "no writer of .xls drawings is installed";
  if (!pythonHas("olefile")) GTEST_SKIP() << "python3-olefile is missing";
  size_t pictures = 0;
  for (const std::string& name : books) {
    SCOPED_TRACE(name);
    const std::filesystem::path file = drawingBooks() / name;
    std::vector<std::string> expected;
    std::istringstream lines(readerOutput("pictures.py", file));
    for (std::string line; std::getline(lines, line);) expected.push_back(line);
    auto book = newBook();
    ASSERT_TRUE(book->load(file.string().c_str())) << book->errorMessage();
    ASSERT_EQ(book->pictureSize(), int(expected.size()));
    for (int i = 0; i < book->pictureSize(); ++i) {
      const char* data = nullptr;
      unsigned size = 0;
      EXPECT_NE(book->getPicture(i, &data, &size), PICTURETYPE_ERROR) << book->errorMessage();
      EXPECT_EQ(hex(std::string(data, size)), expected[size_t(i)]) << i;
      ++pictures;
    }
  }
  EXPECT_GT(pictures, 0u);
}

// A loaded book's sheets hold their drawings in the model and their Note records in the note
// list, one note for each Note record of the file.
TEST(DrawingFixturesTest, LoadedSheetsHoldTheirDrawingsAndNotes) {
  const std::vector<std::string> books = madeBooks();
  if (books.empty()) GTEST_SKIP() << "no writer of .xls drawings is installed";
  for (const std::string& name : books) {
    SCOPED_TRACE(name);
    const std::vector<Record> records = workbookRecords(readFile(drawingBooks() / name));
    size_t fileNotes = 0;
    for (const Record& r : records) fileNotes += r.id == 0x001C;
    auto book = newBook();
    ASSERT_TRUE(book->load((drawingBooks() / name).string().c_str())) << book->errorMessage();
    size_t notes = 0, drawings = 0;
    for (int i = 0; i < book->sheetCount(); ++i) {
      auto* sheet = dynamic_cast<SheetImplT<char>*>(book->getSheet(i));
      ASSERT_NE(sheet, nullptr);
      notes += sheet->notes().size();
      drawings += !sheet->drawing().absent;
    }
    EXPECT_EQ(notes, fileNotes);
    EXPECT_EQ(drawings, drawingStarts(records).size());
    // The texts the writer was given come back from the loaded notes.
    if (name == "libreoffice-comments.xls") {
      EXPECT_STREQ(book->getSheet(0)->readComment(1099, 1099 % 7), "note 1099");
    }
    if (name == "libreoffice-drawings.xls") {
      EXPECT_STREQ(book->getSheet(0)->readComment(2, 1), "emoji \xF0\x9F\x98\x80 in a comment");
      EXPECT_STREQ(book->getSheet(1)->readComment(1, 1), "on the second sheet");
    }
  }
}
