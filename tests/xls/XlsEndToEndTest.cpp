// End to end: workbooks made by other programs (LibreOffice, gnumeric in BIFF8 and BIFF5, xlwt)
// go through load -> save and come back with every cell, type and format and every record the
// library does not model; workbooks the library writes open in LibreOffice with their values
// and recalculated formulas.
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "../common/TestUtil.h"
#include "korvo.h"

using namespace korvo;
using namespace korvo_test;

namespace {

namespace fs = std::filesystem;

struct Release {
  void operator()(IBookT<char>* book) const { book->release(); }
};
using Book = std::unique_ptr<IBookT<char>, Release>;

std::string script(const char* name) { return sourcePath(std::string("xls/") + name).string(); }

CommandResult python(const std::string& scriptPath, const std::string& args) {
  return runCommand(std::string(KORVO_PYTHON) + " " + shellQuote(scriptPath) + " " + args);
}

// Converts a file with LibreOffice in a private profile; returns the output path or "" on failure.
std::string soffice(const fs::path& input, const std::string& filter, const fs::path& outDir,
                    const std::string& ext) {
  const fs::path profile = outDir / "lo-profile";
  const std::string cmd = "soffice --headless -env:UserInstallation=file://" + profile.string() +
                          " --convert-to " + shellQuote(filter) + " --outdir " +
                          shellQuote(outDir.string()) + " " + shellQuote(input.string()) +
                          " >/dev/null 2>&1";
  runCommand(cmd);
  const fs::path out = outDir / (input.stem().string() + "." + ext);
  return fs::exists(out) ? out.string() : std::string();
}

// The source workbooks, made once for the whole program: name -> path of an .xls file.
const std::map<std::string, std::string>& sources() {
  static std::map<std::string, std::string> files = [] {
    std::map<std::string, std::string> made;
    if (!pythonHas("openpyxl") || !pythonHas("xlwt") || !pythonHas("xlrd") || !pythonHas("olefile"))
      return made;
    const fs::path dir = scratchDir("xls_sources");
    if (python(script("make_sources.py"), shellQuote(dir.string())).status != 0) return made;
    made["xlwt"] = (dir / "xlwt.xls").string();
    if (haveProgram("soffice")) {
      const fs::path loDir = dir / "libreoffice";
      fs::create_directories(loDir);
      const std::string lo = soffice(dir / "source.xlsx", "xls:MS Excel 97", loDir, "xls");
      if (!lo.empty()) made["libreoffice"] = lo;
    }
    if (haveProgram("ssconvert")) {
      const std::string g8 = (dir / "gnumeric8.xls").string(), g5 = (dir / "gnumeric5.xls").string();
      const std::string src = shellQuote((dir / "source.xlsx").string());
      if (runCommand("ssconvert -T Gnumeric_Excel:excel_biff8 " + src + " " + shellQuote(g8) + " >/dev/null 2>&1").status == 0)
        made["gnumeric-biff8"] = g8;
      if (runCommand("ssconvert -T Gnumeric_Excel:excel_biff7 " + src + " " + shellQuote(g5) + " >/dev/null 2>&1").status == 0)
        made["gnumeric-biff5"] = g5;
    }
    return made;
  }();
  return files;
}

class ForeignWorkbookTest : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(ForeignWorkbookTest, LoadSaveKeepsCellsFormatsAndUnmodelledRecords) {
  const auto& files = sources();
  auto it = files.find(GetParam());
  if (it == files.end()) GTEST_SKIP() << "cannot make the " << GetParam() << " workbook here";
  const std::string& original = it->second;

  Book book(kvCreateBookA());
  ASSERT_TRUE(book->load(original.c_str())) << book->errorMessage();
  ASSERT_EQ(book->sheetCount(), 2);
  const fs::path dir = scratchDir("xls_roundtrip_" + GetParam());
  const std::string back = (dir / "back.xls").string();
  ASSERT_TRUE(book->save(back.c_str())) << book->errorMessage();

  const CommandResult before = python(script("xlrd_cells.py"), shellQuote(original));
  const CommandResult after = python(script("xlrd_cells.py"), shellQuote(back));
  ASSERT_EQ(before.status, 0) << before.output;
  ASSERT_EQ(after.status, 0) << after.output;
  EXPECT_EQ(after.output, before.output);
  EXPECT_NE(before.output.find("Data 1 1 2 1.5"), std::string::npos) << before.output;

  const CommandResult records = python(script("xls_records.py"), "compare " + shellQuote(original) + " " + shellQuote(back));
  EXPECT_EQ(records.status, 0);
  EXPECT_EQ(records.output, "");

  // Read back by the library once more, the file is the same again.
  Book again(kvCreateBookA());
  ASSERT_TRUE(again->load(back.c_str())) << again->errorMessage();
  EXPECT_EQ(again->biffVersion(), 0x0600);
  const std::string twice = (dir / "twice.xls").string();
  ASSERT_TRUE(again->save(twice.c_str()));
  EXPECT_EQ(readFile(twice), readFile(back));
}

INSTANTIATE_TEST_SUITE_P(Writers, ForeignWorkbookTest,
                         ::testing::Values("libreoffice", "gnumeric-biff8", "gnumeric-biff5", "xlwt"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

TEST(LibreOfficeReadsTest, ValuesAndRecalculatedFormulasOfAWrittenBook) {
  if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is missing";
  Book book(kvCreateBookA());
  ISheetT<char>* data = book->addSheet("Data");
  ISheetT<char>* more = book->addSheet("More");
  IFormatT<char>* dateFormat = book->addFormat();
  dateFormat->setNumFormat(14);
  data->writeStr(0, 0, "label");
  data->writeNum(1, 0, 2.5);
  data->writeNum(2, 0, 4);
  data->writeBool(3, 0, true);
  data->writeFormula(4, 0, "SUM(A2:A3)*2");
  data->writeNum(5, 0, book->datePack(2024, 2, 29), dateFormat);
  more->writeFormula(0, 0, "Data!A2+Data!A3");
  more->writeStr(0, 1, "second");
  const fs::path dir = scratchDir("xls_libreoffice_reads");
  const std::string path = (dir / "written.xls").string();
  ASSERT_TRUE(book->save(path.c_str())) << book->errorMessage();

  const std::string csv = soffice(path, "csv", dir, "csv");
  ASSERT_FALSE(csv.empty()) << "LibreOffice could not open the file";
  const std::string text = readFile(csv);
  // LibreOffice shows a boolean in a General cell as 1; the formula is recalculated on load.
  EXPECT_EQ(text, "label\n2.5\n4\n1\n13\n02/29/2024\n") << text;
}
