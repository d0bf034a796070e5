// Comments parts: the parsed part reads the comments that other writers store (runs, a plain
// `t`, several comments on one cell) and appends comments that schema checkers and the part
// itself read back; the sheets of a book leave loaded comments byte for byte as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "BookPtr.h"
#include "TestUtil.h"
#include "core/BookFactory.h"
#include "core/kverror.h"
#include "korvo/IBookT.h"
#include "xml/objects/Comments.h"

using namespace korvo;
using namespace korvo_test;
namespace fs = std::filesystem;

namespace {

const char kHead[] = "<comments xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";

template <class Tag>
std::string toFlavour(std::string text) {
  if (std::is_same<Tag, excelStrict_tag>::value) {
    const std::string from = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string to = "http://purl.oclc.org/ooxml/spreadsheetml/main";
    for (size_t p; (p = text.find(from)) != std::string::npos;) text.replace(p, from.size(), to);
  }
  return text;
}

template <class Tag>
std::string savedText(Comments<Tag>& part) {
  std::string out;
  part.save(out);
  return out;
}

template <class Tag>
class CommentsPart : public testing::Test {};
using Tags = testing::Types<excelNormal_tag, excelStrict_tag>;
TYPED_TEST_SUITE(CommentsPart, Tags);

// Runs join without a separator (a writer cuts a text wherever its formatting changes), a plain
// `t` reads like a run, two comments on one cell follow each other, "$" markers are ignored, and
// refs that are not one cell of the grid name nothing.
TYPED_TEST(CommentsPart, ReadsRunsPlainTextsAndAddresses) {
  const std::string text = toFlavour<TypeParam>(
      std::string(kHead) +
      "<authors><author>Ann</author></authors><commentList>"
      "<comment ref=\"B2\" authorId=\"0\"><text><r><rPr><b/></rPr><t>Ann:</t></r>"
      "<r><t xml:space=\"preserve\">\n</t></r><r><t>three runs</t></r></text></comment>"
      "<comment ref=\"$C$3\" authorId=\"0\"><text><t>plain</t></text></comment>"
      "<comment ref=\"B2\" authorId=\"0\"><text><t>+more</t></text></comment>"
      "<comment ref=\"D4\" authorId=\"0\"><text><t>a_x0001_b</t></text></comment>"
      "<comment ref=\"A0\" authorId=\"0\"><text><t>row zero</t></text></comment>"
      "<comment ref=\"E5:F6\" authorId=\"0\"><text><t>range</t></text></comment>"
      "<comment ref=\"XFE1\" authorId=\"0\"><text><t>past the grid</t></text></comment>"
      "<comment ref=\"A1048577\" authorId=\"0\"><text><t>past the grid</t></text></comment>"
      "<comment ref=\"5E\" authorId=\"0\"><text><t>backwards</t></text></comment>"
      "<comment authorId=\"0\"><text><t>no ref</t></text></comment>"
      "</commentList></comments>");
  const Comments<TypeParam> part(text.data(), text.size());
  EXPECT_EQ(part.readComment(1, 1), L"Ann:\nthree runs+more");
  EXPECT_EQ(part.readComment(2, 2), L"plain");
  EXPECT_EQ(part.readComment(3, 3), std::wstring(L"a\x0001" L"b"));
  EXPECT_EQ(part.readComment(0, 0), L"");
  EXPECT_EQ(part.readComment(-1, 0), L"");
  EXPECT_EQ(part.readComment(4, 4), L"");
  EXPECT_EQ(part.readComment(0, 16384), L"");
  EXPECT_EQ(part.readComment(1048576, 0), L"");
  EXPECT_EQ(part.readComment(4, 0), L"");
  const Comments<TypeParam> empty;
  EXPECT_EQ(empty.readComment(0, 0), L"");
}

// New comments name an existing author, keep blanks at their ends and characters XML cannot
// carry, and read back after a save; a refused address leaves the part as it was.
TYPED_TEST(CommentsPart, WritesCommentsThatReadBack) {
  Comments<TypeParam> part;
  part.writeComment(0, 0, L"first");
  part.writeComment(1048575, 16383, L" edge \x0001 ");
  part.writeComment(0, 0, L"second");
  const std::string before = savedText(part);
  struct Bad {
    int row, col;
    const char* message;
  } bad[] = {{-1, 0, "row must be in range 0-1048575"},
             {1048576, 0, "row must be in range 0-1048575"},
             {0, -1, "col must be in range 0-16383"},
             {0, 16384, "col must be in range 0-16383"},
             {-1, 16384, "row must be in range 0-1048575"}};
  for (const Bad& b : bad) {
    try {
      part.writeComment(b.row, b.col, L"never");
      ADD_FAILURE() << b.row << "," << b.col << " was accepted";
    } catch (const kverror& e) {
      EXPECT_STREQ(e.what(), b.message);
    }
  }
  EXPECT_EQ(savedText(part), before);

  Comments<TypeParam> again(before.data(), before.size());
  EXPECT_EQ(again.readComment(0, 0), L"firstsecond");
  EXPECT_EQ(again.readComment(1048575, 16383), std::wstring(L" edge \x0001 "));
  EXPECT_EQ(again.root.get_authors().size_author(), 1u);
  const auto& list = again.root.get_commentList();
  ASSERT_EQ(list.size_comment(), 3u);
  EXPECT_EQ(list.get_comment(1).get_ref(), L"XFD1048576");
  for (size_t i = 0; i < list.size_comment(); ++i) {
    EXPECT_EQ(list.get_comment(i).get_authorId(), 0u);
    EXPECT_TRUE(list.get_comment(i).get_text().get_r(0).isset_rPr());
  }
  EXPECT_NE(before.find("xml:space=\"preserve\""), std::string::npos) << before;

  // A loaded part with authors keeps them and points at the first.
  const std::string withAuthors =
      toFlavour<TypeParam>(std::string(kHead) + "<authors><author>Ann</author><author>Bob</author></authors></comments>");
  Comments<TypeParam> loaded(withAuthors.data(), withAuthors.size());
  loaded.writeComment(2, 1, L"x");
  EXPECT_EQ(loaded.root.get_authors().size_author(), 2u);
  EXPECT_EQ(loaded.readComment(2, 1), L"x");

  // The schema leaves xml:space="preserve" out, which readers need and write themselves: the
  // part checked against it has no blanks at the ends of its texts.
  if (!haveProgram("xmllint")) GTEST_SKIP() << "xmllint is missing";
  Comments<TypeParam> plain;
  plain.writeComment(0, 0, L"first");
  plain.writeComment(1048575, 16383, L"a\x0001b");
  const bool strict = std::is_same<TypeParam, excelStrict_tag>::value;
  const fs::path dir = scratchDir(std::string("xml_objects_comments_") + (strict ? "strict" : "transitional"));
  writeFile(dir / "comments1.xml", savedText(plain));
  const fs::path schema = schemasDir() / (strict ? "strict" : "transitional") / "sml.xsd";
  CommandResult r = runCommand("xmllint --noout --schema " + shellQuote(schema.string()) + " " +
                               shellQuote((dir / "comments1.xml").string()) + " 2>&1");
  EXPECT_EQ(r.status, 0) << r.output << savedText(plain);
}

TEST(CommentsPart, RefusesWhatDoesNotParse) {
  const std::string table = "<table xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"/>";
  for (const std::string& text : {std::string(), std::string("<comments"), table}) {
    EXPECT_THROW(Comments<excelNormal_tag>(text.data(), text.size()), kverror) << text;
  }
  const std::string transitional = std::string(kHead) + "</comments>";
  EXPECT_THROW(Comments<excelStrict_tag>(transitional.data(), transitional.size()), kverror);
}

// Comments of openpyxl (a plain `t`), xlsxwriter and LibreOffice (runs): the part reads the texts
// openpyxl reads, and a book that loads and saves the file writes its comments and VML drawings
// back byte for byte, with the same texts and authors for openpyxl. The sheet's own comment
// operations answer "not supported" and change nothing.
TEST(CommentsPart, FilesFromOtherWriters) {
  if (!pythonHas("openpyxl")) GTEST_SKIP() << "openpyxl is missing";
  const fs::path dir = scratchDir("xml_objects_comments_writers");
  CommandResult made = runCommand(std::string(KORVO_PYTHON) + " " +
                                  shellQuote(sourcePath("xml/objects/make_comment_files.py").string()) + " " +
                                  shellQuote(dir.string()));
  ASSERT_EQ(made.status, 0) << made.output;
  std::istringstream names(made.output);
  int files = 0;
  for (std::string name; names >> name; ++files) {
    const std::string bytes = readFile(dir / (name + ".comments.xml"));
    const Comments<excelNormal_tag> part(bytes.data(), bytes.size());
    EXPECT_EQ(part.readComment(0, 0), L"First note") << name;
    EXPECT_EQ(part.readComment(4, 2), L"Second\nline") << name;
    EXPECT_EQ(part.readComment(4, 1), L"") << name;

    BookPtr<> book(newXmlBook<char>());
    ASSERT_TRUE(book->load((dir / name).string().c_str())) << name << ": " << book->errorMessage();
    ISheetT<char>* sheet = book->getSheet(0);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->readComment(0, 0), nullptr);
    EXPECT_STREQ(book->errorMessage(), "not supported");
    sheet->writeComment(1, 1, "new", "me", 100, 50);
    EXPECT_STREQ(book->errorMessage(), "not supported");
    sheet->removeComment(0, 0);
    EXPECT_STREQ(book->errorMessage(), "not supported");
    const fs::path again = dir / ("again_" + name);
    ASSERT_TRUE(book->save(again.string().c_str())) << name << ": " << book->errorMessage();

    CommandResult r = runPython(
        "import sys, zipfile, openpyxl\n"
        "a, b = zipfile.ZipFile(sys.argv[1]), zipfile.ZipFile(sys.argv[2])\n"
        "kept = [n for n in a.namelist() if n.startswith('xl/comments') or n.startswith('xl/drawings/vml')]\n"
        "assert kept, 'no comments part'\n"
        "for n in kept:\n"
        "    assert a.read(n) == b.read(n), n + ' changed'\n"
        "def notes(path):\n"
        "    ws = openpyxl.load_workbook(path).worksheets[0]\n"
        "    return sorted((c.coordinate, c.comment.text, c.comment.author) for row in ws.iter_rows() for c in row if c.comment)\n"
        "before, after = notes(sys.argv[1]), notes(sys.argv[2])\n"
        "assert before == after, (before, after)\n"
        "print(len(after), [t for _, t, _ in after])\n",
        shellQuote((dir / name).string()) + " " + shellQuote(again.string()));
    EXPECT_EQ(r.status, 0) << name << ": " << r.output;
    EXPECT_EQ(r.output, "2 ['First note', 'Second\\nline']\n") << name;
  }
  EXPECT_GE(files, 2);
}

}  // namespace
