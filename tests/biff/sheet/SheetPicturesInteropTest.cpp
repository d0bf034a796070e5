// Pictures placed on .xls sheets as other programs read them: LibreOffice's .xlsx conversion
// holds the pictures' bytes, Apache POI finds each picture where getPicture says it is, xlrd opens
// the books, and the drawing ids, shape ids, clusters and reference counts of the saved file agree
// (pictures_interop.py reads them) on new books, on books other programs wrote and after a sheet
// with pictures is copied.
#include <gtest/gtest.h>
#include <map>
#include <set>

#include "../book/BookTestUtil.h"
#include "../book/XlsTestSupport.h"
#include "PictureTestUtil.h"
#include "TestUtil.h"

using namespace korvo;
using namespace korvo_test;

namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

CommandResult script(const std::string& args) {
  return runCommand(std::string(KORVO_PYTHON) + " " +
                    shellQuote(sourcePath("biff/sheet/pictures_interop.py").string()) + " " + args);
}

std::string poiProgram() { return readFile(sourcePath("biff/drawing/fixtures/DrawingPoiPictures.java")); }

// POI's picture anchors of one file, per sheet: row1 col1 row2 col2 dx1 dy1 dx2 dy2 picture type.
std::map<int, std::vector<std::vector<int>>> poiAnchors(const std::string& className, const std::string& file) {
  CommandResult r = runPoi(className, poiProgram(), "anchors " + shellQuote(file));
  EXPECT_EQ(r.status, 0) << r.output;
  std::map<int, std::vector<std::vector<int>>> out;
  for (const std::string& line : lines(r.output)) {
    if (line.rfind("# ", 0) == 0) continue;
    std::istringstream in(line);
    int sheet = 0;
    in >> sheet;
    std::vector<int> v;
    for (int x; in >> x;) v.push_back(x);
    out[sheet].push_back(v);
  }
  return out;
}

// The drawing ids of the saved file agree: every drawing id is unique and at least 1, every shape
// id unique in the book and in its drawing's cluster, each FDG counts its shapes, the FDGG and
// clusters describe them, and each store entry counts the pictures that show it.
void expectConsistentIds(const std::string& file, const std::map<int, int>& picturesPerBlip) {
  CommandResult r = script("ids " + shellQuote(file));
  ASSERT_EQ(r.status, 0) << r.output;
  std::set<unsigned> dgids, spids;
  std::vector<unsigned> fdgg;
  std::map<unsigned, unsigned> clusterOwner;  // cluster index -> dgid
  std::vector<unsigned> crefs;
  size_t shapes = 0, drawings = 0, clusters = 0;
  unsigned maxSpid = 0;
  for (const std::string& line : lines(r.output)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "fdgg") {
      for (unsigned v; in >> v;) fdgg.push_back(v);
    } else if (kind == "cluster") {
      unsigned dgid = 0, used = 0;
      in >> dgid >> used;
      clusterOwner[unsigned(clusters++)] = dgid;
    } else if (kind == "blip") {
      unsigned c = 0;
      in >> c;
      crefs.push_back(c);
    } else if (kind == "sheet") {
      std::string word;
      unsigned sheet = 0, dgid = 0, csp = 0, spidCur = 0;
      in >> sheet >> word >> dgid >> word >> csp >> word >> spidCur >> word;
      SCOPED_TRACE(line);
      EXPECT_GE(dgid, 1u);
      EXPECT_TRUE(dgids.insert(dgid).second) << "drawing id used twice";
      std::vector<unsigned> own;
      for (unsigned s; in >> s;) own.push_back(s);
      EXPECT_EQ(csp, own.size());
      unsigned last = 0;
      for (unsigned s : own) {
        EXPECT_TRUE(spids.insert(s).second) << "shape id used twice: " << s;
        ASSERT_GE(s, 1024u);
        EXPECT_EQ(clusterOwner.count(s / 1024 - 1) ? clusterOwner[s / 1024 - 1] : 0u, dgid) << s;
        last = std::max(last, s);
      }
      EXPECT_EQ(spidCur, last);
      maxSpid = std::max(maxSpid, last);
      shapes += own.size();
      ++drawings;
    }
  }
  ASSERT_EQ(fdgg.size(), 4u) << r.output;
  EXPECT_EQ(fdgg[0], maxSpid + 1);
  EXPECT_EQ(fdgg[1], clusters + 1);
  EXPECT_EQ(fdgg[2], shapes);
  EXPECT_EQ(fdgg[3], drawings);
  for (const auto& blip : picturesPerBlip) {
    ASSERT_LT(size_t(blip.first), crefs.size());
    EXPECT_EQ(crefs[size_t(blip.first)], unsigned(blip.second)) << "entry " << blip.first;
  }
}

// How many pictures of LibreOffice's .xlsx conversion hold `picture`. LibreOffice takes the 17
// bytes after a JPEG picture record's data (the next record's start) for more picture bytes, in
// POI's own books too: a JPEG counts when the file begins with it and has at most 17 more bytes.
size_t libreOfficeMedia(const std::string& file, const std::filesystem::path& dir, const std::string& picture) {
  CommandResult r = script("media " + shellQuote(file) + " " + shellQuote(dir.string()));
  EXPECT_EQ(r.status, 0) << r.output;
  const bool jpeg = picture.rfind("\xFF\xD8", 0) == 0;
  size_t n = 0;
  for (const std::string& line : lines(r.output)) {
    const std::string media = unhexText(line);
    n += media == picture || (jpeg && media.size() <= picture.size() + 17 && media.rfind(picture, 0) == 0);
  }
  return n;
}

// What getPicture reports for each picture of a sheet, against POI's anchors: the same cells and
// picture, the offsets POI's anchor units give in pixels (when the columns and rows are colPx
// and rowPx wide and high; 0 skips that check), the position's flags.
void expectPoiAnchors(ISheetT<char>* sheet, const std::vector<std::vector<int>>& poi, size_t first, int colPx,
                      int rowPx, const std::vector<int>& flags) {
  ASSERT_EQ(size_t(sheet->pictureSize()), poi.size());
  for (size_t i = first; i < poi.size(); ++i) {
    SCOPED_TRACE(i);
    int rowTop = 0, colLeft = 0, rowBottom = 0, colRight = 0, width = 0, height = 0, offsetX = 0, offsetY = 0;
    const int id = sheet->getPicture(int(i), &rowTop, &colLeft, &rowBottom, &colRight, &width, &height, &offsetX, &offsetY);
    const std::vector<int>& a = poi[i];
    ASSERT_EQ(a.size(), 10u);
    EXPECT_EQ(std::vector<int>({rowTop, colLeft, rowBottom, colRight, id}), std::vector<int>({a[0], a[1], a[2], a[3], a[8]}));
    if (colPx > 0) {
      EXPECT_EQ(offsetX, int(a[4] * colPx / 1024.0 + 0.5));
      EXPECT_EQ(offsetY, int(a[5] * rowPx / 256.0 + 0.5));
    }
    if (i - first < flags.size()) {
      EXPECT_EQ(a[9], flags[i - first]);
    }
  }
}

constexpr int kColPx = 64, kRowPx = 17;

}  // namespace

// PNG and JPEG pictures placed on two sheets of a new book.
TEST(SheetPicturesInteropTest, ANewBooksPicturesReachOtherReaders) {
  const std::filesystem::path dir = scratchDir("sheet-pictures-new");
  const std::string file = (dir / "pictures.xls").string();
  const std::string a = png(40, 30), jpeg = unhexText(kJpegHex);
  {
    auto book = newBook();
    ASSERT_EQ(book->addPicture2(a.data(), unsigned(a.size())), 0);
    ASSERT_EQ(book->addPicture2(jpeg.data(), unsigned(jpeg.size())), 1);
    ISheetT<char>* first = book->addSheet("First");
    ISheetT<char>* second = book->addSheet("Second");
    first->writeStr(0, 0, "pictures");
    first->setPicture2(1, 1, 0, 80, 60, 10, 5, POSITION_TWOCELL);
    first->setPicture(6, 2, 1, 3.0, 0, 8, POSITION_ONECELL);
    second->setPicture2(0, 0, 0, 40, 30, 0, 0, POSITION_ABSOLUTE);
    second->writeNum(3, 3, 7);
    ASSERT_TRUE(book->save(file.c_str())) << book->errorMessage();
  }
  expectConsistentIds(file, {{0, 2}, {1, 1}});
  CommandResult r = script("xlrd " + shellQuote(file));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "First 1\nSecond 4\n");

  if (haveOrSkip(haveProgram("soffice"), "LibreOffice is missing")) {
    EXPECT_EQ(libreOfficeMedia(file, dir / "lo", a), 1u);
    EXPECT_EQ(libreOfficeMedia(file, dir / "lo", jpeg), 1u);
  }
  if (haveOrSkip(poiAvailable(), "Apache POI or a Java compiler is missing")) {
    auto anchors = poiAnchors("SheetPicturesNewAnchors", file);
    auto book = newBook();
    ASSERT_TRUE(book->load(file.c_str())) << book->errorMessage();
    expectPoiAnchors(book->getSheet(0), anchors[0], 0, kColPx, kRowPx, {0, 2});
    expectPoiAnchors(book->getSheet(1), anchors[1], 0, kColPx, kRowPx, {3});
  }
}

// Pictures added to books that LibreOffice and POI wrote, and to a copy of a sheet with pictures:
// the new pictures take ids of their own next to those read.
TEST(SheetPicturesInteropTest, PicturesAddedToLoadedBooks) {
  const std::filesystem::path dir = scratchDir("sheet-pictures-loaded");
  std::vector<std::string> sources;
  const std::filesystem::path drawings = cachedFixtures("drawings", "biff/drawing/fixtures/make_drawing_books.sh");
  if (haveOrSkip(std::filesystem::exists(drawings / "libreoffice-drawings.xls"),
                 "LibreOffice is missing: no drawing book of its own"))
    sources.push_back((drawings / "libreoffice-drawings.xls").string());
  if (haveOrSkip(poiAvailable(), "Apache POI or a Java compiler is missing")) {
    const std::string made = (dir / "poi-made.xls").string();
    CommandResult r = runPoi("SheetPicturesPoiMake", poiProgram(), "make " + shellQuote(made));
    ASSERT_EQ(r.status, 0) << r.output;
    sources.push_back(made);
  }
  if (sources.empty()) GTEST_SKIP() << "neither LibreOffice nor POI is installed";
  const std::string a = png(17, 9), jpeg = unhexText(kJpegHex);
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    const std::string file = (dir / ("edited-" + std::filesystem::path(source).filename().string())).string();
    std::vector<int> before;
    int stored = 0;
    {
      auto book = newBook();
      ASSERT_TRUE(book->load(source.c_str())) << book->errorMessage();
      stored = book->pictureSize();
      const int p = book->addPicture2(a.data(), unsigned(a.size()));
      const int j = book->addPicture2(jpeg.data(), unsigned(jpeg.size()));
      ASSERT_EQ(p, stored);
      ISheetT<char>* sheet = book->getSheet(0);
      before.push_back(sheet->pictureSize());
      sheet->setPicture2(40, 1, p, 30, 20, 3, 2, POSITION_ONECELL);
      EXPECT_STREQ(book->errorMessage(), "ok");
      sheet->setPicture(44, 2, j, 1.0, 0, 0, POSITION_ABSOLUTE);
      EXPECT_STREQ(book->errorMessage(), "ok");
      EXPECT_EQ(sheet->pictureSize(), before[0] + 2);
      // A copy of the sheet brings its pictures and needs ids of its own.
      ASSERT_NE(book->insertSheet(book->sheetCount(), "Copy", sheet), nullptr) << book->errorMessage();
      ASSERT_TRUE(book->save(file.c_str())) << book->errorMessage();
    }
    expectConsistentIds(file, {{stored, 2}, {stored + 1, 2}});
    CommandResult r = script("xlrd " + shellQuote(file));
    EXPECT_EQ(r.status, 0) << r.output;
    if (haveOrSkip(haveProgram("soffice"), "LibreOffice is missing")) {
      const std::filesystem::path lo = dir / ("lo-" + std::filesystem::path(source).stem().string());
      EXPECT_EQ(libreOfficeMedia(file, lo, a), 1u);
      EXPECT_EQ(libreOfficeMedia(file, lo, jpeg), 1u);
    }
    // POI 4.0.1 reads LibreOffice's drawing only up to its embedded chart, so only the pictures of
    // its own book can all be compared.
    if (source.find("poi-made") != std::string::npos) {
      auto anchors = poiAnchors("SheetPicturesLoadedAnchors", file);
      auto book = newBook();
      ASSERT_TRUE(book->load(file.c_str())) << book->errorMessage();
      // The loaded books' columns have widths of their own.
      expectPoiAnchors(book->getSheet(0), anchors[0], size_t(before[0]), 0, 0, {2, 3});
      const int copy = book->sheetCount() - 1;
      expectPoiAnchors(book->getSheet(copy), anchors[copy], size_t(before[0]), 0, 0, {2, 3});
    }
  }
}
