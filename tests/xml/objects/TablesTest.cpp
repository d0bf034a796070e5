// Tables of .xlsx sheets from other writers: counted, read (name, range, header and totals rows)
// through the relationship resolved against the sheet's part, and kept through a save.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "BookPtr.h"
#include "TestUtil.h"
#include "core/BookFactory.h"
#include "korvo/IBookT.h"

using namespace korvo;
using namespace korvo_test;
namespace fs = std::filesystem;

namespace {

TEST(Tables, FilesFromOtherWritersReportTheirTable) {
  if (!pythonHas("openpyxl")) GTEST_SKIP() << "openpyxl is missing";
  const fs::path dir = scratchDir("xml_objects_tables");
  // The script gets the scratch directory as its argument, and its output is read below as
  // whitespace-separated file names, so a name with a space in it would be split in two.
  CommandResult made = runCommand(std::string(KORVO_PYTHON) + " " +
                                  shellQuote(sourcePath("xml/objects/make_table_files.py").string()) + " " +
                                  shellQuote(dir.string()));
  ASSERT_EQ(made.status, 0) << made.output;
  std::istringstream names(made.output);
  int files = 0;
  for (std::string name; names >> name; ++files) {
    BookPtr<> book(newXmlBook<char>());
    ASSERT_TRUE(book->load((dir / name).string().c_str())) << name << ": " << book->errorMessage();
    ISheetT<char>* sheet = book->getSheet(0);
    ASSERT_NE(sheet, nullptr) << name;
    EXPECT_EQ(sheet->tableSize(), 1) << name;
    // Zero is a valid answer for some of these, so -1 exposes an output that table() left
    // unwritten.
    int v[6] = {-1, -1, -1, -1, -1, -1};
    const char* tableName = sheet->table(0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    ASSERT_NE(tableName, nullptr) << name << ": " << book->errorMessage();
    EXPECT_STREQ(tableName, "Stock") << name;
    // Rows and columns count from 0: A10:C14 gives rows 9 to 13 and columns 0 to 2, followed by
    // one header row and no totals row.
    EXPECT_EQ(std::vector<int>(v, v + 6), (std::vector<int>{9, 13, 0, 2, 1, 0})) << name;
    EXPECT_EQ(sheet->table(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_STREQ(book->errorMessage(), "index is out of range");

    const fs::path again = dir / ("again_" + name);
    ASSERT_TRUE(book->save(again.string().c_str())) << name << ": " << book->errorMessage();
    // openpyxl reopens the saved copy, so the check does not rest on this library's own reader;
    // print adds the newline expected below.
    CommandResult r = runPython("import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).worksheets[0]; "
                                "print(sorted((t.displayName, t.ref) for t in ws.tables.values()))",
                                shellQuote(again.string()));
    EXPECT_EQ(r.output, "[('Stock', 'A10:C14')]\n") << name;
  }
  // Without this, a script that printed no names would skip the loop and pass with nothing
  // checked.
  EXPECT_GE(files, 2);
}

TEST(Tables, SheetWithoutTables) {
  BookPtr<> book(newXmlBook<char>());
  ISheetT<char>* sheet = book->addSheet("S");
  EXPECT_EQ(sheet->tableSize(), 0);
  // With no tables even index 0 is past the end.
  EXPECT_EQ(sheet->table(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_STREQ(book->errorMessage(), "index is out of range");
}

}  // namespace
