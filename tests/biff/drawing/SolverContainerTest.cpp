// A loaded drawing with rules (LibreOffice's connector glued to two shapes, made by
// fixtures/make_solver_book.sh): a comment and a picture added to it go before the rule
// container, which stays alone in the sheet's last drawing record; the top group's length counts
// its shapes and never the rules; the rules name the same shapes after the save; and xlrd and
// POI read the saved book, POI's patriarch the added shapes among the others.
#include <gtest/gtest.h>

#include <map>

#include "../book/BookTestUtil.h"
#include "../sheet/PictureTestUtil.h"
#include "DrawingReaders.h"
#include "DrawingTestUtil.h"
#include "biff/sheet/SheetImplT.h"

using namespace korvo;
using namespace korvo_test;

namespace {

const char* const kSmile = "glued \xF0\x9F\x98\x80 shapes";

std::filesystem::path solverBook() {
  return cachedFixtures("solver", "biff/drawing/fixtures/make_solver_book.sh") / "libreoffice-connector.xls";
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// fixtures/drawing_tree.py's lines for a file.
std::vector<std::string> drawingTree(const std::filesystem::path& file) {
  const CommandResult r = runCommand(std::string(KORVO_PYTHON) + " " +
                                     shellQuote(sourcePath("biff/drawing/fixtures/drawing_tree.py").string()) + " " +
                                     shellQuote(file.string()));
  EXPECT_EQ(r.status, 0) << r.output;
  return lines(r.output);
}

std::vector<std::string> starting(const std::vector<std::string>& all, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : all)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

// The tree of one drawing whose lengths agree, with `shapes` shapes, closed by `rules`, which name
// shapes it holds.
void expectSoundTree(const std::vector<std::string>& tree, const std::vector<std::string>& rules, size_t shapes) {
  ASSERT_EQ(starting(tree, "sheet ").size(), 1u);
  EXPECT_EQ(starting(tree, "rule "), rules);
  EXPECT_EQ(starting(tree, "shape ").size(), shapes);
  for (const std::string& l : tree) {
    std::istringstream in(l);
    std::string kind;
    u64 length = 0, held = 0;
    in >> kind >> length >> held;
    if (kind == "dg" || kind == "group") {
      EXPECT_EQ(length, held) << l;
    }
  }
  EXPECT_EQ(starting(tree, "order "), std::vector<std::string>{"order f008 f003 f005"});
  EXPECT_EQ(starting(tree, "group ").size(), 1u);
  for (const std::string& rule : starting(tree, "rule ")) EXPECT_EQ(rule.find("missing"), std::string::npos) << rule;
}

}  // namespace

TEST(SolverContainerTest, AddedShapesGoBeforeTheRulesThatKeepTheirShapes) {
  const std::filesystem::path source = solverBook();
  if (!std::filesystem::exists(source)) {
    if (haveProgram("soffice")) FAIL() << "libreoffice-connector.xls was not made";
    GTEST_SKIP() << "LibreOffice is not installed";
  }
  if (!pythonHas("olefile")) GTEST_SKIP() << "python3-olefile is missing";
  const std::vector<std::string> before = drawingTree(source);
  const std::vector<std::string> rules = starting(before, "rule ");
  ASSERT_EQ(rules.size(), 1u);
  ASSERT_EQ(rules[0].rfind("rule connector ", 0), 0u) << rules[0];
  const size_t shapes = starting(before, "shape ").size();
  {
    SCOPED_TRACE("as LibreOffice wrote it");
    expectSoundTree(before, rules, shapes);
  }

  const std::filesystem::path dir = scratchDir("drawing-solver");
  const std::filesystem::path saved = dir / "edited.xls", again = dir / "edited-again.xls";
  const std::string picture = png(30, 20);
  {
    auto book = newBook();
    ASSERT_TRUE(book->load(source.string().c_str())) << book->errorMessage();
    auto* sheet = dynamic_cast<SheetImplT<char>*>(book->getSheet(0));
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->drawing().editable());
    ASSERT_FALSE(sheet->drawing().fragments.back().drawing.container.solver.absent);
    sheet->writeComment(10, 1, kSmile, "tester", 120, 80);
    ASSERT_STREQ(book->errorMessage(), "ok");
    const int id = book->addPicture2(picture.data(), unsigned(picture.size()));
    ASSERT_EQ(id, 0) << book->errorMessage();
    sheet->setPicture2(12, 4, id, 30, 20);
    ASSERT_STREQ(book->errorMessage(), "ok");

    // The rules stand alone in the last fragment, after every shape.
    size_t withRules = 0;
    for (const MsoDrawingWithObjects& f : sheet->drawing().fragments) withRules += !f.drawing.container.solver.absent;
    EXPECT_EQ(withRules, 1u);
    const MsoDrawingWithObjects& last = sheet->drawing().fragments.back();
    EXPECT_EQ(last.drawing.container.size(), last.drawing.container.solver.size());
    EXPECT_TRUE(last.objects.empty());
    ASSERT_TRUE(book->save(saved.string().c_str())) << book->errorMessage();
  }
  {
    SCOPED_TRACE("after a comment and a picture were added");
    expectSoundTree(drawingTree(saved), rules, shapes + 2);
  }

  // The saved book loads with its comment and picture and takes one more comment.
  {
    auto book = newBook();
    ASSERT_TRUE(book->load(saved.string().c_str())) << book->errorMessage();
    ISheetT<char>* sheet = book->getSheet(0);
    EXPECT_STREQ(sheet->readComment(10, 1), kSmile);
    EXPECT_EQ(sheet->pictureSize(), 1);
    sheet->writeComment(11, 3, "second", "other", 100, 60);
    ASSERT_STREQ(book->errorMessage(), "ok");
    ASSERT_TRUE(book->save(again.string().c_str())) << book->errorMessage();
  }
  {
    SCOPED_TRACE("after a second comment");
    expectSoundTree(drawingTree(again), rules, shapes + 3);
  }

  if (haveOrSkip(pythonHas("xlrd"), "python3-xlrd is missing")) {
    const std::string notes = xlrdNotes(again);
    EXPECT_TRUE(lineIn(notes, std::string("10 1 tester|") + kSmile)) << notes;
    EXPECT_TRUE(lineIn(notes, "11 3 other|second")) << notes;
    EXPECT_EQ(lineCount(notes), 2u) << notes;
  }
  if (haveOrSkip(poiAvailable(), "Apache POI or a Java compiler is missing")) {
    const std::string notes = poiNotes(again, 0, "DrawingSolverPoiNotes");
    EXPECT_TRUE(lineIn(notes, std::string("10 1 tester|") + kSmile)) << notes;
    EXPECT_TRUE(lineIn(notes, "11 3 other|second")) << notes;
    std::map<std::string, int> shapes = poiShapes(source, 0, "DrawingSolverPoiShapes");
    shapes["HSSFComment"] += 2;
    shapes["HSSFPicture"] += 1;
    EXPECT_EQ(poiShapes(again, 0, "DrawingSolverPoiShapes"), shapes);
  }
}
