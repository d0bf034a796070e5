// Objects mean on save what the caller put in: pictures are told by one reading of their
// headers on both books, a copied sheet's pictures are the book's pictures, a chart sheet is no
// worksheet that takes writes it would lose, and an .xlsx auto-filter carries the name other
// programs find it by. Each fault is shown to an independent reader (openpyxl, olefile,
// LibreOffice).
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ContractTable.h"
#include "HandMadeImages.h"
#include "biff/book/BookImplT.h"
#include "biff/book/ChartSheetHook.h"

using namespace korvo;
using namespace korvo_test;
namespace img = korvo_test::images;

namespace {

CommandResult readers(const std::string& args) {
  return runCommand(std::string(KORVO_PYTHON) + " " + shellQuote(sourcePath("api/objects_readers.py").string()) +
                    " " + args);
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

// One hand-made image, what its header says, and which books take it.
struct PictureCase {
  std::string what;
  std::string bytes;
  PictureType type;
  int width, height;
  bool xls, xlsx;  // taken by the book; else "unknown picture format"
};

std::vector<PictureCase> pictureCases() {
  return {
      {"PNG", png(7, 5), PICTURETYPE_PNG, 7, 5, true, true},
      // The .xls book read only SOF0-SOF3 and no fill bytes: placed at 0 x 0 with "ok".
      {"JPEG with fill bytes before its frame", img::jpeg(0xC0, std::string("\xFF\xFF", 2)), PICTURETYPE_JPEG, 7, 5,
       true, true},
      {"progressive JPEG after a table and a marker without length",
       img::jpeg(0xC2, std::string("\xFF\xC4\x00\x04\x00\x00\xFF\x01", 8)), PICTURETYPE_JPEG, 7, 5, true, true},
      {"arithmetic JPEG (SOF9)", img::jpeg(0xC9), PICTURETYPE_JPEG, 7, 5, true, true},
      {"GIF", img::gif(), PICTURETYPE_GIF, 7, 5, false, true},
      {"BMP", img::bmp(), PICTURETYPE_DIB, 7, 5, true, true},
      {"BMP with a core header", img::bmp(img::dibCore()), PICTURETYPE_DIB, 7, 5, true, true},
      {"placeable WMF", img::placeableWmf(), PICTURETYPE_WMF, 200, 200, true, true},
      // The .xlsx book took any data starting 01 00 as EMF: a plain WMF became image/x-emf.
      {"plain WMF", img::wmf(), PICTURETYPE_WMF, 200, 200, true, true},
      {"EMF", img::emf(), PICTURETYPE_EMF, 7, 5, true, true},
      {"TIFF", img::tiff(), PICTURETYPE_ERROR, 0, 0, false, false},
      {"01 00 00 00 without the EMF signature", img::le32(1) + std::string(60, 'x'), PICTURETYPE_ERROR, 0, 0, false,
       false},
      {"text starting with a bitmap header size", "(" + std::string(60, 'x'), PICTURETYPE_ERROR, 0, 0, false, false},
  };
}

// The image part name and content type the .xlsx book gives a picture of this type.
std::pair<std::string, std::string> xlsxMedia(PictureType type, std::map<std::string, int>& used) {
  static const std::map<int, std::pair<std::string, std::string>> kinds = {
      {PICTURETYPE_PNG, {"png", "image/png"}},   {PICTURETYPE_JPEG, {"jpg", "image/jpeg"}},
      {PICTURETYPE_GIF, {"gif", "image/gif"}},   {PICTURETYPE_DIB, {"bmp", "image/bmp"}},
      {PICTURETYPE_WMF, {"wmf", "image/x-wmf"}}, {PICTURETYPE_EMF, {"emf", "image/x-emf"}},
  };
  const auto& k = kinds.at(type);
  return {"xl/media/image" + std::to_string(++used[k.first]) + "." + k.first, k.second};
}

// The picture store's record type for a picture of this type.
std::string xlsBlip(PictureType type) {
  static const std::map<int, std::string> kinds = {{PICTURETYPE_PNG, "F01E"}, {PICTURETYPE_JPEG, "F01D"},
                                                   {PICTURETYPE_DIB, "F01F"}, {PICTURETYPE_WMF, "F01B"},
                                                   {PICTURETYPE_EMF, "F01A"}};
  return kinds.at(type);
}

}  // namespace

template <class Format>
class ObjectsMeaning : public BothBooksContract<Format> {};
TYPED_TEST_SUITE(ObjectsMeaning, ContractFormats, ContractFormatNames);

// Every hand-made image through addPicture2, getPicture and setPicture, before and after a
// save: the same kind and size on both books, the kinds a format cannot hold refused alike.
// Then the saved file: openpyxl's anchors and the image parts' content types (.xlsx), the
// picture store's record types (.xls, olefile).
TYPED_TEST(ObjectsMeaning, PicturesAreToldByTheirHeadersAlikeOnBothBooks) {
  const bool xls = this->isXls();
  struct Placed {
    const PictureCase* c;
    int row;
  };
  std::vector<PictureCase> cases = pictureCases();
  std::vector<Placed> placed;
  ASSERT_TRUE(this->sheet_->setCol(0, 0, 40));
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = this->book_->pictureSize();
    const int id = this->book_->addPicture2(c.bytes.data(), unsigned(c.bytes.size()));
    if (!(xls ? c.xls : c.xlsx)) {
      EXPECT_EQ(id, -1);
      EXPECT_EQ(this->message(), "unknown picture format");
      EXPECT_EQ(this->book_->pictureSize(), before);
      continue;
    }
    ASSERT_EQ(id, before) << this->message();
    EXPECT_EQ(this->book_->getPicture(id, nullptr, nullptr), c.type);
    // Each picture within one cell, so that a reader of the anchors can tell its size.
    const int row = 2 * int(placed.size());
    this->sheet_->setRow(row, 160);
    this->sheet_->setPicture(row, 0, id, 1.0, 0, 0, POSITION_ONECELL);
    EXPECT_EQ(this->message(), "ok");
    int w = -1, h = -1;
    EXPECT_EQ(this->sheet_->getPicture(int(placed.size()), nullptr, nullptr, nullptr, nullptr, &w, &h, nullptr, nullptr), id);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    placed.push_back({&c, row});
  }

  const std::string file = this->saveAndReload("pictures");
  ASSERT_EQ(this->sheet_->pictureSize(), int(placed.size()));
  for (size_t i = 0; i < placed.size(); ++i) {
    SCOPED_TRACE(placed[i].c->what + " after reload");
    int top = -1, w = -1, h = -1;
    const int id = this->sheet_->getPicture(int(i), &top, nullptr, nullptr, nullptr, &w, &h, nullptr, nullptr);
    ASSERT_GE(id, 0) << this->message();
    EXPECT_EQ(this->book_->getPicture(id, nullptr, nullptr), placed[i].c->type);
    EXPECT_EQ(top, placed[i].row);
    EXPECT_EQ(w, placed[i].c->width);
    EXPECT_EQ(h, placed[i].c->height);
  }

  if (xls) {
    if (!pythonHas("olefile")) GTEST_SKIP() << "olefile missing";
    std::string expected;
    for (const Placed& p : placed) expected += (expected.empty() ? "" : " ") + xlsBlip(p.c->type);
    const CommandResult r = readers("blips " + shellQuote(file));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, expected + "\n");
  } else {
    if (!pythonHas("openpyxl")) GTEST_SKIP() << "openpyxl missing";
    std::map<std::string, int> used;
    std::vector<std::string> expected;
    for (const Placed& p : placed) {
      const auto media = xlsxMedia(p.c->type, used);
      expected.push_back(file + " S " + std::to_string(p.row) + " " + std::to_string(p.c->width) + " " +
                         std::to_string(p.c->height) + " " + media.second + " " + media.first);
    }
    const CommandResult r = readers("pictures " + shellQuote(file));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(linesOf(r.output), expected);
  }
}

// A chart sheet of an .xls book is kept as the records it was read from; a worksheet handle on
// it took cells, comments and pictures with "ok" and lost them on save. Now it is no worksheet
// to hand out, as on .xlsx, and the chart travels unchanged through a save of the book.
TEST(ObjectsMeaningXls, ChartSheetIsNoWorksheetAndTravelsUnchanged) {
  const std::filesystem::path dir = scratchDir("ObjectsMeaningXls.ChartSheet");
  const std::string first = (dir / "chart.xls").string(), second = (dir / "again.xls").string();
  {
    BookPtr<char> book(kvCreateBookA());
    auto* impl = dynamic_cast<BookImplT<char>*>(book.get());
    ASSERT_NE(impl, nullptr);
    ISheetT<char>* data = book->addSheet("Data");
    ASSERT_NE(data, nullptr);
    for (int i = 0; i < 3; ++i) data->writeNum(i, 0, i + 1);
    chart::ChartSheetContent<char> content(impl);
    ASSERT_NO_THROW(chart::addChartSheet(*impl, "Chart", content));
    ASSERT_TRUE(book->save(first.c_str())) << book->errorMessage();
  }
  BookPtr<char> book(kvCreateBookA());
  ASSERT_TRUE(book->load(first.c_str())) << book->errorMessage();
  ASSERT_EQ(book->sheetCount(), 2);
  EXPECT_EQ(book->sheetType(1), SHEETTYPE_CHART);
  EXPECT_EQ(book->getSheet(1), nullptr);
  EXPECT_STREQ(book->errorMessage(), "sheet not found");
  ASSERT_NE(book->getSheet(0), nullptr);
  EXPECT_STREQ(book->errorMessage(), "ok");
  ASSERT_TRUE(book->save(second.c_str())) << book->errorMessage();

  if (!pythonHas("olefile") || !pythonHas("xlrd")) GTEST_SKIP() << "olefile or xlrd missing";
  // The chart substream of each file (from its BOF of type 0x0020 through its EOF), and xlrd's
  // worksheets of the save.
  const CommandResult r = runPython(
      "import sys, struct, olefile, xlrd\n"
      "def chart(path):\n"
      "    s = olefile.OleFileIO(path).openstream('Workbook').read()\n"
      "    at, out, inside = 0, b'', False\n"
      "    while at + 4 <= len(s):\n"
      "        rid, n = struct.unpack_from('<HH', s, at)\n"
      "        if rid == 0x0809 and struct.unpack_from('<H', s, at + 6)[0] == 0x20: inside = True\n"
      "        if inside: out += s[at:at + 4 + n]\n"
      "        if inside and rid == 0x000A: break\n"
      "        at += 4 + n\n"
      "    return out\n"
      "a, b = chart(sys.argv[1]), chart(sys.argv[2])\n"
      "print(len(a) > 0, a == b)\n"
      "book = xlrd.open_workbook(sys.argv[2], formatting_info=True)\n"
      "print([(s.name, s.nrows) for s in book.sheets()])\n",
      shellQuote(first) + " " + shellQuote(second) + " 2>/dev/null");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "True True\n[('Data', 3)]\n");
}

namespace {

// A book whose sheet "S" shows a 7 x 5 PNG at B2, copied before it ("Front", insertSheet) and
// after it ("Back", addSheet with initSheet).
std::string saveCopiedPictureBook(const std::filesystem::path& dir) {
  const std::string file = (dir / "copies.xlsx").string();
  BookPtr<char> book(kvCreateXMLBookA());
  ISheetT<char>* s = book->addSheet("S");
  const std::string picture = png(7, 5);
  const int id = book->addPicture2(picture.data(), unsigned(picture.size()));
  EXPECT_EQ(id, 0) << book->errorMessage();
  s->setPicture(1, 1, id, 1.0, 0, 0, POSITION_ONECELL);
  ISheetT<char>* front = book->insertSheet(0, "Front", s);
  ISheetT<char>* back = book->addSheet("Back", s);
  EXPECT_TRUE(front && back) << book->errorMessage();
  if (!front || !back) return file;
  for (ISheetT<char>* copy : {front, back}) {
    int top = -1, left = -1, w = -1, h = -1;
    EXPECT_EQ(copy->getPicture(0, &top, &left, nullptr, nullptr, &w, &h, nullptr, nullptr), 0) << book->errorMessage();
    EXPECT_EQ(std::vector<int>({top, left, w, h}), std::vector<int>({1, 1, 7, 5}));
  }
  EXPECT_EQ(book->pictureSize(), 1);
  EXPECT_TRUE(book->save(file.c_str())) << book->errorMessage();
  return file;
}

// A book whose sheet "F" has an auto-filter over A1:C4 given by setRef alone, and a second sheet
// "G" whose filter was set, moved and removed.
std::string saveFilterBook(const std::filesystem::path& dir) {
  const std::string file = (dir / "filter.xlsx").string();
  BookPtr<char> book(kvCreateXMLBookA());
  ISheetT<char>* f = book->addSheet("F");
  ISheetT<char>* g = book->addSheet("G");
  const char* heads[] = {"name", "kind", "value"};
  for (ISheetT<char>* s : {f, g}) {
    for (int c = 0; c < 3; ++c) s->writeStr(0, c, heads[c]);
    for (int r = 1; r < 4; ++r) {
      s->writeStr(r, 0, "n");
      s->writeStr(r, 1, r % 2 ? "odd" : "even");
      s->writeNum(r, 2, r * 10);
    }
  }
  f->autoFilter()->setRef(0, 3, 0, 2);
  g->autoFilter()->setRef(0, 3, 0, 2);
  g->applyFilter();
  g->removeFilter();
  EXPECT_TRUE(book->save(file.c_str())) << book->errorMessage();
  return file;
}

}  // namespace

// A copied sheet's pictures are the book's pictures: the copies' drawings point at the one image
// part (kept as .png, image/png), and the picture reads back with its type.
TEST(ObjectsMeaningXlsx, CopiedSheetsShowTheBooksPicture) {
  const std::filesystem::path dir = scratchDir("ObjectsMeaningXlsx.CopiedSheets");
  const std::string file = saveCopiedPictureBook(dir);

  BookPtr<char> book(kvCreateXMLBookA());
  ASSERT_TRUE(book->load(file.c_str())) << book->errorMessage();
  ASSERT_EQ(book->pictureSize(), 1);
  EXPECT_EQ(book->getPicture(0, nullptr, nullptr), PICTURETYPE_PNG);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ISheetT<char>* s = book->getSheet(i);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getPicture(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0)
        << book->errorMessage();
  }

  if (!pythonHas("openpyxl")) GTEST_SKIP() << "openpyxl missing";
  const CommandResult r = readers("pictures " + shellQuote(file));
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string tail = " 1 7 5 image/png xl/media/image1.png";
  EXPECT_EQ(linesOf(r.output), std::vector<std::string>({file + " Front" + tail, file + " S" + tail,
                                                         file + " Back" + tail}));
}

// setRef alone gives the filter its hidden, sheet-scoped _xlnm._FilterDatabase name on save; a
// removed filter takes its name along.
TEST(ObjectsMeaningXlsx, FilterRangeHasItsDatabaseName) {
  const std::filesystem::path dir = scratchDir("ObjectsMeaningXlsx.FilterName");
  const std::string file = saveFilterBook(dir);

  BookPtr<char> book(kvCreateXMLBookA());
  ASSERT_TRUE(book->load(file.c_str())) << book->errorMessage();
  int rf = -1, rl = -1, cf = -1, cl = -1;
  bool hidden = false;
  EXPECT_TRUE(book->getSheet(0)->getNamedRange("_xlnm._FilterDatabase", &rf, &rl, &cf, &cl, 0, &hidden));
  EXPECT_EQ(std::vector<int>({rf, rl, cf, cl}), std::vector<int>({0, 3, 0, 2}));
  EXPECT_TRUE(hidden);
  // A later ref is the name's on the next save.
  book->getSheet(0)->autoFilter()->setRef(0, 2, 1, 2);
  const std::string again = (dir / "again.xlsx").string();
  ASSERT_TRUE(book->save(again.c_str())) << book->errorMessage();

  if (!pythonHas("openpyxl")) GTEST_SKIP() << "openpyxl missing";
  const CommandResult r = readers("names " + shellQuote(file) + " " + shellQuote(again));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(linesOf(r.output), std::vector<std::string>({
                                   file + " filter F A1:C4",
                                   file + " name _xlnm._FilterDatabase 0 True F!$A$1:$C$4",
                                   again + " filter F B1:C3",
                                   again + " name _xlnm._FilterDatabase 0 True F!$B$1:$C$3",
                               }));
}

// LibreOffice, in one run: the copied sheets show the picture, and the filter given by setRef
// alone is a filter (LibreOffice keeps an auto-filter only with its database name).
TEST(ObjectsMeaningXlsx, LibreOfficeSeesCopiedPicturesAndTheFilter) {
  if (!haveProgram("soffice") || !pythonHas("openpyxl")) GTEST_SKIP() << "LibreOffice or openpyxl missing";
  const std::filesystem::path dir = scratchDir("ObjectsMeaningXlsx.LibreOffice");
  const std::string copies = saveCopiedPictureBook(dir), filter = saveFilterBook(dir);
  const CommandResult r =
      readers("libreoffice " + shellQuote(dir.string()) + " " + shellQuote(copies) + " " + shellQuote(filter));
  ASSERT_EQ(r.status, 0) << r.output;
  const std::vector<std::string> lines = linesOf(r.output);
  auto has = [&](const std::string& start) {
    for (const std::string& l : lines)
      if (l.rfind(start, 0) == 0) return true;
    return false;
  };
  for (const char* sheet : {" Front 1 ", " S 1 ", " Back 1 "})
    EXPECT_TRUE(has(copies + sheet)) << sheet << " has no picture:\n" << r.output;
  EXPECT_TRUE(has(filter + " filter F A1:C4")) << r.output;
  EXPECT_TRUE(has(filter + " name _xlnm._FilterDatabase 0 True")) << r.output;
}
