// Hyperlinks of .xlsx sheets: how a link text splits into target and location, what openpyxl
// reads of them, and links written by other programs read back.
#include <gtest/gtest.h>

#include <filesystem>

#include "BookPtr.h"
#include "TestUtil.h"
#include "core/BookFactory.h"
#include "korvo/IBookT.h"

using namespace korvo;
using namespace korvo_test;
namespace fs = std::filesystem;

namespace {

// The rows show how link text is split. A web address keeps its fragment in the target, a file
// name is cut at the hash sign, and a plain sheet reference has a location only, with or without a
// leading hash. Spaces in a target become %20, while a %20 already there is not encoded again.
const struct {
  const char* text;
  const char* target;    // openpyxl's target ("None" when there is none)
  const char* location;  // openpyxl's location
  const char* readBack;  // hyperlink() after a reload
} kLinks[] = {
    {"https://example.com/a b#frag", "https://example.com/a%20b#frag", "None", "https://example.com/a%20b#frag"},
    {"mailto:someone@example.com", "mailto:someone@example.com", "None", "mailto:someone@example.com"},
    {"report.xlsx#Sheet2!B4", "report.xlsx", "Sheet2!B4", "report.xlsx#Sheet2!B4"},
    {"Sheet2!B4", "None", "Sheet2!B4", "Sheet2!B4"},
    {"#Sheet2!B4", "None", "Sheet2!B4", "Sheet2!B4"},
    {"my file%20x.xlsx", "my%20file%20x.xlsx", "None", "my%20file%20x.xlsx"},
    {"", "None", "None", ""},
};

TEST(Hyperlinks, SplitWriteAndReadBack) {
  const fs::path dir = scratchDir("xml_objects_hyperlinks");
  const fs::path file = dir / "links.xlsx";
  {
    BookPtr<> book(newXmlBook<char>());
    ISheetT<char>* sheet = book->addSheet("Links");
    book->addSheet("Sheet2");
    for (size_t i = 0; i < sizeof kLinks / sizeof kLinks[0]; ++i) {
      // The arguments after the text are first row, last row, first column and last column. Link i
      // sits in row i of column 0, which the openpyxl script further down relies on.
      sheet->addHyperlink(kLinks[i].text, int(i), int(i), 0, 0);
      EXPECT_STREQ(book->errorMessage(), "ok") << kLinks[i].text;
    }
    // The empty link text counts as a link as well.
    EXPECT_EQ(sheet->hyperlinkSize(), int(sizeof kLinks / sizeof kLinks[0]));
    // Reversed bounds are refused; a second link on the same range replaces the first.
    sheet->addHyperlink("x.xlsx", 12, 10, 1, 2);
    EXPECT_STREQ(book->errorMessage(), "rowLast must be greater than or equal to rowFirst");
    sheet->addHyperlink("x.xlsx", 10, 12, 1, 2);
    sheet->addHyperlink("y.xlsx", 10, 12, 1, 2);
    int rf = -1, rl = -1, cf = -1, cl = -1;
    EXPECT_STREQ(sheet->hyperlink(sheet->hyperlinkSize() - 1, &rf, &rl, &cf, &cl), "y.xlsx");
    EXPECT_EQ((std::vector<int>{rf, rl, cf, cl}), (std::vector<int>{10, 12, 1, 2}));
    EXPECT_EQ(sheet->hyperlinkSize(), int(sizeof kLinks / sizeof kLinks[0]) + 1);
    // 1048576 is one past the last row. The bounds are reversed too, so this also shows that the
    // range check comes before the order check.
    sheet->addHyperlink("z", 1048576, 0, 0, 0);
    EXPECT_STREQ(book->errorMessage(), "row must be in range 0-1048575");
    // A bad index gives a null pointer and sets the error message.
    EXPECT_EQ(sheet->hyperlink(-1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_STREQ(book->errorMessage(), "index is out of range");
    ASSERT_TRUE(book->save(file.string().c_str())) << book->errorMessage();
  }
  BookPtr<> book(newXmlBook<char>());
  ASSERT_TRUE(book->load(file.string().c_str())) << book->errorMessage();
  ISheetT<char>* sheet = book->getSheet(0);
  // Links come back from the file in the order they were added, so each index still matches its
  // row in kLinks.
  for (size_t i = 0; i < sizeof kLinks / sizeof kLinks[0]; ++i)
    EXPECT_STREQ(sheet->hyperlink(int(i), nullptr, nullptr, nullptr, nullptr), kLinks[i].readBack) << kLinks[i].text;
  // Eight links were saved, the seven of kLinks and y.xlsx, so one deletion leaves the count at
  // seven.
  ASSERT_TRUE(sheet->delHyperlink(0));
  EXPECT_EQ(sheet->hyperlinkSize(), int(sizeof kLinks / sizeof kLinks[0]));

  // The skip comes this late so that the library's own checks run even without openpyxl.
  if (!pythonHas("openpyxl")) GTEST_SKIP() << "openpyxl is missing";
  // openpyxl counts rows and columns from 1, so its rows 1 to 7 of column 1 are the library's rows
  // 0 to 6 of column 0. The y.xlsx link lies in another column and is not printed.
  CommandResult r = runPython(
      "import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1])['Links']\n"
      "for row in range(1, 8):\n  h=ws.cell(row=row, column=1).hyperlink\n  print(h.target if h else 'None', h.location if h else 'None')\n",
      shellQuote(file.string()));
  std::string expected;
  for (const auto& l : kLinks) expected += std::string(l.target) + " " + l.location + "\n";
  EXPECT_EQ(r.output, expected);
}

// openpyxl writes one link with a relative target and a separate location, and one plain web link.
TEST(Hyperlinks, RelativeTargetsOfOtherWritersReadBack) {
  if (!pythonHas("openpyxl")) GTEST_SKIP() << "openpyxl is missing";
  const fs::path file = scratchDir("xml_objects_hyperlinks_foreign") / "other.xlsx";
  CommandResult made = runPython(
      "import openpyxl,sys\nfrom openpyxl.worksheet.hyperlink import Hyperlink\nwb=openpyxl.Workbook()\n"
      "ws=wb.active\nws['A1']='x'\nws['A1'].hyperlink=Hyperlink(ref='A1', target='../../../book.xlsx', location='Values!A1')\n"
      "ws['B2']='y'\nws['B2'].hyperlink='https://example.com/'\nwb.save(sys.argv[1])\n",
      shellQuote(file.string()));
  ASSERT_EQ(made.status, 0) << made.output;
  BookPtr<> book(newXmlBook<char>());
  ASSERT_TRUE(book->load(file.string().c_str())) << book->errorMessage();
  ISheetT<char>* sheet = book->getSheet(0);
  ASSERT_EQ(sheet->hyperlinkSize(), 2);
  // Target and location are stored apart in the file and joined with a hash sign when read. The
  // parent-directory steps of the target stay as written.
  EXPECT_STREQ(sheet->hyperlink(0, nullptr, nullptr, nullptr, nullptr), "../../../book.xlsx#Values!A1");
  int rf = -1, cf = -1;
  EXPECT_STREQ(sheet->hyperlink(1, &rf, nullptr, &cf, nullptr), "https://example.com/");
  // Cell B2 is row 1 and column 1 when counting from zero.
  EXPECT_EQ(rf, 1);
  EXPECT_EQ(cf, 1);
}

// A rename reaches the links into this book only: the same sheet name behind a file target
// belongs to that other file.
TEST(Hyperlinks, RenameRewritesOnlyLocationsInThisBook) {
  const fs::path file = scratchDir("xml_objects_hyperlinks_rename") / "renamed.xlsx";
  {
    BookPtr<> book(newXmlBook<char>());
    ISheetT<char>* sheet = book->addSheet("Links");
    ISheetT<char>* data = book->addSheet("Sheet2");
    ASSERT_NE(data, nullptr);
    // Sheet2!B4 appears behind a file target, alone, and as the fragment of a web address. Only
    // the one standing alone refers to the sheet renamed below.
    sheet->addHyperlink("report.xlsx#Sheet2!B4", 0, 0, 0, 0);
    sheet->addHyperlink("Sheet2!B4", 1, 1, 0, 0);
    sheet->addHyperlink("https://example.com/#Sheet2!B4", 2, 2, 0, 0);
    // The quotes around the sheet name must survive the rename even though Data does not need
    // them.
    data->addHyperlink("'Sheet2'!C1", 0, 0, 0, 0);
    data->setName("Data");
    ASSERT_STREQ(book->errorMessage(), "ok");
    EXPECT_STREQ(sheet->hyperlink(0, nullptr, nullptr, nullptr, nullptr), "report.xlsx#Sheet2!B4");
    EXPECT_STREQ(sheet->hyperlink(1, nullptr, nullptr, nullptr, nullptr), "Data!B4");
    EXPECT_STREQ(sheet->hyperlink(2, nullptr, nullptr, nullptr, nullptr), "https://example.com/#Sheet2!B4");
    EXPECT_STREQ(data->hyperlink(0, nullptr, nullptr, nullptr, nullptr), "'Data'!C1");
    ASSERT_TRUE(book->save(file.string().c_str())) << book->errorMessage();
  }
  if (!pythonHas("openpyxl")) GTEST_SKIP() << "openpyxl is missing";
  CommandResult r = runPython(
      "import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1])['Links']\n"
      "for row in range(1, 4):\n  h=ws.cell(row=row, column=1).hyperlink\n  print(h.target, h.location)\n",
      shellQuote(file.string()));
  // The file link still has its old location as a separate value, and the web address has none
  // because its fragment belongs to the target.
  EXPECT_EQ(r.output, "report.xlsx Sheet2!B4\nNone Data!B4\nhttps://example.com/#Sheet2!B4 None\n");
}

}  // namespace
