// Pictures read from real files against Apache POI HSSF: for books made by LibreOffice, gnumeric
// and xlwt (fixtures/make_drawing_books.sh) and by POI itself (fixtures/DrawingPoiPictures.java,
// whose metafiles POI stores deflated), the book returns for each picture the bytes that POI's
// HSSFPictureData.getData() returns.
#include <gtest/gtest.h>

#include <map>

#include "../book/BookTestUtil.h"
#include "DrawingTestUtil.h"
#include "TestUtil.h"

using namespace korvo;
using namespace korvo_test;

namespace {

std::string poiProgram() { return readFile(sourcePath("biff/drawing/fixtures/DrawingPoiPictures.java")); }

// Each file's lines of the program's output after its "# FILE" line.
std::map<std::string, std::vector<std::string>> linesByFile(const std::string& output) {
  std::map<std::string, std::vector<std::string>> out;
  std::istringstream lines(output);
  std::string file;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("# ", 0) == 0) {
      file = line.substr(2);
      out[file];
    } else if (!file.empty()) {
      out[file].push_back(line);
    }
  }
  return out;
}

}  // namespace

TEST(PoiPicturesTest, PicturesAreThoseThatPoiReads) {
  if (!poiAvailable()) GTEST_SKIP() << "Apache POI or a Java compiler is missing";
  const std::filesystem::path dir = scratchDir("drawing-poi-pictures");
  const std::string made = (dir / "poi-pictures.xls").string();
  CommandResult r = runPoi("DrawingPoiMake", poiProgram(), "make " + shellQuote(made));
  ASSERT_EQ(r.status, 0) << r.output;
  std::vector<std::string> books{made};
  const std::filesystem::path fixtures = cachedFixtures("drawings", "biff/drawing/fixtures/make_drawing_books.sh");
  for (const auto& e : std::filesystem::directory_iterator(fixtures))
    if (e.path().extension() == ".xls") books.push_back(e.path().string());
  std::string args = "dump";
  for (const std::string& b : books) args += " " + shellQuote(b);
  r = runPoi("DrawingPoiDump", poiProgram(), args);
  ASSERT_EQ(r.status, 0) << r.output;
  const auto expected = linesByFile(r.output);

  size_t pictures = 0;
  for (const std::string& file : books) {
    SCOPED_TRACE(file);
    ASSERT_EQ(expected.count(file), 1u);
    const std::vector<std::string>& want = expected.at(file);
    // POI 4.0.1 refuses some of the other writers' books (a comment's text runs): nothing to
    // compare there, but it must read its own.
    if (!want.empty() && want[0].rfind("! ", 0) == 0) {
      EXPECT_NE(file, made) << want[0];
      continue;
    }
    auto book = newBook();
    ASSERT_TRUE(book->load(file.c_str())) << book->errorMessage();
    ASSERT_EQ(book->pictureSize(), int(want.size()));
    for (int i = 0; i < book->pictureSize(); ++i) {
      const char* data = nullptr;
      unsigned size = 0;
      EXPECT_NE(book->getPicture(i, &data, &size), PICTURETYPE_ERROR) << book->errorMessage();
      EXPECT_EQ(hex(std::string(data, size)), want[size_t(i)]) << i;
      ++pictures;
    }
  }
  // POI's own book holds five pictures, two of them deflated metafiles.
  EXPECT_GE(pictures, 5u);
}
