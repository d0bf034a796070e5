// End to end: workbooks made by other programs (LibreOffice, also with a picture, a comment and
// a chart; gnumeric in BIFF8 and BIFF5; xlwt) go through load -> save and come back with every cell, type and format and every record the
// library does not model; workbooks the library writes open in LibreOffice with their values
// and recalculated formulas.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "../common/BookPtr.h"
#include "../common/TestUtil.h"
#include "korvo.h"

using namespace korvo;
using namespace korvo_test;

namespace {

namespace fs = std::filesystem;

using Book = korvo_test::BookPtr<>;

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

// The source workbook of one writer as an .xls file, made in a folder of its own (ctest runs
// the writers' cases as separate processes at the same time); "" when it cannot be made here.
std::string sourceFile(const std::string& writer) {
  if (!pythonHas("openpyxl") || !pythonHas("xlwt") || !pythonHas("xlrd") || !pythonHas("olefile"))
    return "";
  const fs::path dir = scratchDir("xls_source_" + writer);
  if (python(script("make_sources.py"), shellQuote(dir.string())).status != 0) return "";
  const std::string src = shellQuote((dir / "source.xlsx").string());
  const std::string out = (dir / (writer + ".xls")).string();
  if (writer == "xlwt") return (dir / "xlwt.xls").string();
  if (writer == "libreoffice" && haveProgram("soffice"))
    return soffice(dir / "source.xlsx", "xls:MS Excel 97", dir, "xls");
  // A picture, a comment and a chart: drawing records, the drawing group, a chart substream.
  if (writer == "libreoffice-objects" && haveProgram("soffice"))
    return soffice(dir / "objects.xlsx", "xls:MS Excel 97", dir, "xls");
  const char* exporter = writer == "gnumeric-biff8" ? "excel_biff8" : writer == "gnumeric-biff5" ? "excel_biff7" : nullptr;
  if (exporter && haveProgram("ssconvert") &&
      runCommand(std::string("ssconvert -T Gnumeric_Excel:") + exporter + " " + src + " " + shellQuote(out) +
                 " >/dev/null 2>&1").status == 0)
    return out;
  return "";
}

class ForeignWorkbookTest : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(ForeignWorkbookTest, LoadSaveKeepsCellsFormatsAndUnmodelledRecords) {
  const std::string original = sourceFile(GetParam());
  if (original.empty()) GTEST_SKIP() << "cannot make the " << GetParam() << " workbook here";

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
  const bool objects = GetParam() == "libreoffice-objects";
  EXPECT_NE(before.output.find(objects ? "Data 1 1 2 3.0" : "Data 1 1 2 1.5"), std::string::npos) << before.output;

  const CommandResult records = python(script("xls_records.py"), "compare " + shellQuote(original) + " " + shellQuote(back));
  EXPECT_EQ(records.status, 0);
  EXPECT_EQ(records.output, "");

  // LibreOffice shows the same values (formulas recalculated) in the file written back, BIFF5
  // sources included.
  if (haveOrSkip(haveProgram("soffice"), "LibreOffice is missing")) {
    const fs::path origCsvDir = dir / "csv-original", backCsvDir = dir / "csv-back";
    fs::create_directories(origCsvDir);
    fs::create_directories(backCsvDir);
    const std::string a = soffice(original, "csv", origCsvDir, "csv");
    const std::string b = soffice(back, "csv", backCsvDir, "csv");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty()) << "LibreOffice could not open the file written back";
    EXPECT_EQ(readFile(b), readFile(a));
  }

  // Read back by the library once more, the file is the same again.
  Book again(kvCreateBookA());
  ASSERT_TRUE(again->load(back.c_str())) << again->errorMessage();
  EXPECT_EQ(again->biffVersion(), 0x0600);
  const std::string twice = (dir / "twice.xls").string();
  ASSERT_TRUE(again->save(twice.c_str()));
  EXPECT_EQ(readFile(twice), readFile(back));
}

INSTANTIATE_TEST_SUITE_P(Writers, ForeignWorkbookTest,
                         ::testing::Values("libreoffice", "libreoffice-objects", "gnumeric-biff8",
                                           "gnumeric-biff5", "xlwt"),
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
