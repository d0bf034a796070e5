// Two sheets with pictures and comments, on a new book and on LibreOffice's books that have both
// on two sheets already (one with 1,100 comments, whose drawing spans two id clusters): the saved drawing ids, shape ids, clusters, counts and store references
// agree (fixtures/drawing_ids_check.py), xlrd and POI find the comments where they were written
// and none of a removed one, and POI's patriarchs hold the added shapes and no box of a removed
// comment.
#include <gtest/gtest.h>

#include "../book/BookTestUtil.h"
#include "../sheet/PictureTestUtil.h"
#include "DrawingReaders.h"
#include "DrawingTestUtil.h"

using namespace korvo;
using namespace korvo_test;

namespace {

const char* const kSmile = "two \xF0\x9F\x98\x80 sheets";

// drawing_ids_check.py's output for a file: its faults, its "blip N" lines (the store
// entries' reference counts) and its shape count.
struct IdsCheck {
  std::vector<std::string> faults, blips;
  size_t shapes = 0;
};

IdsCheck idsCheck(const std::filesystem::path& file) {
  const CommandResult r = runCommand(std::string(KORVO_PYTHON) + " " +
                                     shellQuote(sourcePath("biff/drawing/fixtures/drawing_ids_check.py").string()) +
                                     " " + shellQuote(file.string()));
  EXPECT_EQ(r.status, 0) << r.output;
  IdsCheck out;
  std::istringstream in(r.output);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("blip ", 0) == 0) {
      out.blips.push_back(line);
    } else if (line.rfind("drawings ", 0) == 0) {
      out.shapes = std::stoul(line.substr(line.rfind(' ') + 1));
    } else {
      out.faults.push_back(line);
    }
  }
  return out;
}

}  // namespace

TEST(TwoSheetDrawingsTest, IdsStayApartAndReadersSeeWhatWasWritten) {
  if (!pythonHas("olefile")) GTEST_SKIP() << "python3-olefile is missing";
  const std::filesystem::path drawings = cachedFixtures("drawings", "biff/drawing/fixtures/make_drawing_books.sh");
  std::vector<std::string> sources{"new"};
  for (const char* made : {"libreoffice-drawings.xls", "libreoffice-comments.xls"})
    if (std::filesystem::exists(drawings / made)) sources.push_back(made);
  const std::filesystem::path dir = scratchDir("drawing-two-sheets");
  const std::string picture = png(24, 12), jpeg = unhexText(kJpegHex);
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    const bool fresh = source == "new";
    const std::filesystem::path file = dir / ("two-" + source + (fresh ? ".xls" : ""));
    // Other writers count their ids their own way: only the saved book must have no fault.
    const IdsCheck before = fresh ? IdsCheck() : idsCheck(drawings / source);
    {
      auto book = newBook();
      if (fresh) {
        book->addSheet("One");
        book->addSheet("Two");
      } else {
        ASSERT_TRUE(book->load((drawings / source).string().c_str())) << book->errorMessage();
      }
      const int p = book->addPicture2(picture.data(), unsigned(picture.size()));
      const int j = book->addPicture2(jpeg.data(), unsigned(jpeg.size()));
      ASSERT_GE(p, 0) << book->errorMessage();
      ISheetT<char>* one = book->getSheet(0);
      ISheetT<char>* two = book->getSheet(1);
      one->writeComment(30, 1, "one a", "ann", 100, 60);
      one->writeComment(31, 2, "one b", "ann", 100, 60);
      one->setPicture2(33, 1, p, 24, 12);
      two->writeComment(30, 1, kSmile, "bob", 100, 60);
      two->setPicture2(33, 1, p, 24, 12);
      two->setPicture2(36, 1, j, 12, 10);
      one->removeComment(31, 2);
      if (!fresh) one->removeComment(0, 0);  // one of the comments LibreOffice wrote
      ASSERT_STREQ(book->errorMessage(), "ok");
      ASSERT_TRUE(book->save(file.string().c_str())) << book->errorMessage();
    }

    // No fault; the two new store entries are shown twice and once; the patriarchs of a new
    // book, three pictures and three comments, less those removed.
    const IdsCheck after = idsCheck(file);
    EXPECT_EQ(after.faults, std::vector<std::string>());
    ASSERT_EQ(after.blips.size(), before.blips.size() + 2);
    EXPECT_EQ(after.blips[before.blips.size()], "blip 2");
    EXPECT_EQ(after.blips[before.blips.size() + 1], "blip 1");
    EXPECT_EQ(after.shapes, fresh ? 2 + 6 - 1 : before.shapes + 6 - 2);

    if (haveOrSkip(pythonHas("xlrd"), "python3-xlrd is missing")) {
      const std::string first = xlrdNotes(file, 0), second = xlrdNotes(file, 1);
      EXPECT_TRUE(lineIn(first, "30 1 ann|one a")) << first;
      EXPECT_EQ(first.find("one b"), std::string::npos) << first;
      if (!fresh) {
        const std::string removed = source == "libreoffice-drawings.xls" ? "a comment" : "note 0";
        EXPECT_EQ(first.find("|" + removed + "\n"), std::string::npos) << first;
      }
      EXPECT_TRUE(lineIn(second, std::string("30 1 bob|") + kSmile)) << second;
    }
    // POI 4.0.1 reads LibreOffice's drawing only up to its embedded chart: only the new book's
    // patriarchs can all be compared.
    if (fresh && haveOrSkip(poiAvailable(), "Apache POI or a Java compiler is missing")) {
      EXPECT_EQ(poiNotes(file, 0, "DrawingTwoSheetsPoiNotes"), "30 1 ann|one a\n");
      EXPECT_EQ(poiNotes(file, 1, "DrawingTwoSheetsPoiNotes"), std::string("30 1 bob|") + kSmile + "\n");
      EXPECT_EQ(poiShapes(file, 0, "DrawingTwoSheetsPoiShapes"),
                (std::map<std::string, int>{{"HSSFComment", 1}, {"HSSFPicture", 1}}));
      EXPECT_EQ(poiShapes(file, 1, "DrawingTwoSheetsPoiShapes"),
                (std::map<std::string, int>{{"HSSFComment", 1}, {"HSSFPicture", 2}}));
    }
  }
}
