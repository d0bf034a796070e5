// Comments written on .xls sheets as LibreOffice reads them: its .xlsx conversion of a new book
// and of loaded books (LibreOffice's own with pictures, a chart and comments; xlwt's with
// bitmaps; LibreOffice's with a connector's rule container) holds each written comment in
// xl/comments*.xml with its cell and text, next to the comments the book had.
#include <gtest/gtest.h>

#include "../book/BookTestUtil.h"
#include "DrawingReaders.h"
#include "DrawingTestUtil.h"

using namespace korvo;
using namespace korvo_test;

namespace {

const char* const kSmile = "smile \xF0\x9F\x98\x80 here";

// The comments of each file's conversion, by file name: "sheet ref author|text" lines.
std::map<std::string, std::string> libreOfficeComments(const std::filesystem::path& dir,
                                                      const std::vector<std::filesystem::path>& files) {
  std::string args = shellQuote(dir.string());
  for (const auto& f : files) args += " " + shellQuote(f.string());
  const CommandResult r = runCommand(std::string(KORVO_PYTHON) + " " +
                                     shellQuote(sourcePath("biff/drawing/fixtures/xlsx_comments.py").string()) + " " +
                                     args);
  EXPECT_EQ(r.status, 0) << r.output;
  std::map<std::string, std::string> out;
  std::string* current = nullptr;
  std::istringstream in(r.output);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("# ", 0) == 0) current = &out[line.substr(2)];
    else if (current) *current += line + "\n";
  }
  return out;
}

// The text of the comment at "SHEET REF" in lines of libreOfficeComments; "(none)" when absent.
// The author is not compared: LibreOffice writes every comment's author as " " into its .xlsx,
// those of the comments it wrote into its own books too; xlrd and POI check the authors.
std::string textAt(const std::string& comments, const std::string& place) {
  std::istringstream in(comments);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(place + " ", 0) == 0 && line.find('|') != std::string::npos) return line.substr(line.find('|') + 1);
  return "(none)";
}

}  // namespace

TEST(CommentsLibreOfficeTest, TheXlsxConversionHoldsTheWrittenComments) {
  if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  const std::filesystem::path drawings = cachedFixtures("drawings", "biff/drawing/fixtures/make_drawing_books.sh");
  const std::filesystem::path solver = cachedFixtures("solver", "biff/drawing/fixtures/make_solver_book.sh");
  std::vector<std::filesystem::path> sources;
  for (const std::filesystem::path& made : {drawings / "libreoffice-drawings.xls", drawings / "xlwt-bitmap.xls",
                                            solver / "libreoffice-connector.xls"})
    if (std::filesystem::exists(made)) sources.push_back(made);

  const std::filesystem::path dir = scratchDir("drawing-comments-libreoffice");
  // Each book with comments written, and each loaded book as it was, converted in one run.
  std::vector<std::filesystem::path> files;
  for (size_t i = 0; i <= sources.size(); ++i) {
    const bool fresh = i == sources.size();
    const std::string name = fresh ? "new" : sources[i].stem().string();
    SCOPED_TRACE(name);
    auto book = newBook();
    if (fresh) {
      book->addSheet("Fresh");
    } else {
      ASSERT_TRUE(book->load(sources[i].string().c_str())) << book->errorMessage();
      std::filesystem::copy_file(sources[i], dir / ("before-" + name + ".xls"),
                                 std::filesystem::copy_options::overwrite_existing);
      files.push_back(dir / ("before-" + name + ".xls"));
    }
    ISheetT<char>* sheet = book->getSheet(0);
    sheet->writeComment(40, 2, kSmile, "tester", 120, 80);
    sheet->writeComment(42, 6, "plain", nullptr, -1, -1);
    ASSERT_STREQ(book->errorMessage(), "ok");
    files.push_back(dir / ("with-" + name + ".xls"));
    ASSERT_TRUE(book->save(files.back().string().c_str())) << book->errorMessage();
  }

  std::map<std::string, std::string> converted = libreOfficeComments(dir, files);
  for (const std::filesystem::path& file : files) {
    const std::string name = file.filename().string();
    if (name.rfind("with-", 0) != 0) continue;
    SCOPED_TRACE(name);
    const std::string& comments = converted[name];
    EXPECT_EQ(textAt(comments, "0 C41"), kSmile) << comments;
    EXPECT_EQ(textAt(comments, "0 G43"), "plain") << comments;
    const std::string before = name == "with-new.xls" ? std::string() : converted["before-" + name.substr(5)];
    EXPECT_EQ(before.find("! not converted"), std::string::npos);
    EXPECT_EQ(lineCount(comments), lineCount(before) + 2) << comments;
  }
}
