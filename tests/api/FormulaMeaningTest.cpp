// What a formula means is what the caller wrote, on both books and in both notations: whole rows
// and columns in R1C1, sheet names that need apostrophes, 3-D ranges whose sheets are deleted.
// One table runs in A1 and R1C1 mode on both books: each formula is read back in its mode and in
// A1, in memory and after save and load, and LibreOffice (gnumeric when LibreOffice is missing)
// recalculates it from the saved file. Text that is no formula is refused alike on both.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "ContractTable.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Each formula sits in E10 of its own sheet, beside a grid A1:C3 of powers of two, so that every
// sum names the cells it took: A1..C1 = 1 2 4, A2..C2 = 8 16 32, A3..C3 = 64 128 256.
constexpr int kRow = 9, kCol = 4;

struct Seen {
  const char* a1;     // read back in A1 mode
  const char* r1c1;   // read back in R1C1 mode (from E10)
  const char* value;  // what LibreOffice computes from the saved file
};

struct Meaning {
  const char* what;
  const char* a1;    // as written in A1 mode
  const char* r1c1;  // the same formula as written in R1C1 mode
  const char* gone;  // a sheet deleted once every formula is written, or null
  Seen xls, xlsx;
};

#define ALIKE(a1, r1c1, value) Seen{a1, r1c1, value}, Seen{a1, r1c1, value}
// The .xls book prints whole rows and columns with both corners ("A$1:IV$3").
#define SPANS(xlsA1, a1, r1c1, value) Seen{xlsA1, r1c1, value}, Seen{a1, r1c1, value}

const Meaning kTable[] = {
    {"cells, the control", "SUM($A$1:$B$3)", "SUM(R1C1:R3C2)", nullptr,
     ALIKE("SUM($A$1:$B$3)", "SUM(R1C1:R3C2)", "219")},
    {"whole rows", "SUM($1:$3)", "SUM(R1:R3)", nullptr, SPANS("SUM(A$1:IV$3)", "SUM($1:$3)", "SUM(R1:R3)", "511")},
    {"whole columns", "SUM($A:$B)", "SUM(C1:C2)", nullptr, SPANS("SUM($A1:$B65536)", "SUM($A:$B)", "SUM(C1:C2)", "219")},
    {"relative rows", "SUM(2:3)", "SUM(R[-8]:R[-7])", nullptr, SPANS("SUM(A2:IV3)", "SUM(2:3)", "SUM(R[-8]:R[-7])", "504")},
    {"relative columns", "SUM(B:C)", "SUM(C[-3]:C[-2])", nullptr,
     SPANS("SUM(B1:C65536)", "SUM(B:C)", "SUM(C[-3]:C[-2])", "438")},
    {"one column alone", "SUM(C:C)", "SUM(C[-2])", nullptr, SPANS("SUM(C1:C65536)", "SUM(C:C)", "SUM(C[-2])", "292")},
    {"one row alone", "SUM($1:$1)", "SUM(R1)", nullptr, SPANS("SUM(A$1:IV$1)", "SUM($1:$1)", "SUM(R1)", "7")},
    {"rows of a sheet named like a cell", "SUM('F1'!$2:$2)", "SUM('F1'!R2)", nullptr,
     SPANS("SUM('F1'!A$2:IV$2)", "SUM('F1'!$2:$2)", "SUM('F1'!R2)", "56")},
    {"a sheet name with a symbol", "'\xE2\x82\xAC" "uro'!$A$1*2", "'\xE2\x82\xAC" "uro'!R1C1*2", nullptr,
     ALIKE("'\xE2\x82\xAC" "uro'!$A$1*2", "'\xE2\x82\xAC" "uro'!R1C1*2", "14")},
    {"a sheet name with an emoji", "'x\xF0\x9F\x98\x80'!$A$1+1", "'x\xF0\x9F\x98\x80'!R1C1+1", nullptr,
     ALIKE("'x\xF0\x9F\x98\x80'!$A$1+1", "'x\xF0\x9F\x98\x80'!R1C1+1", "9")},
    {"a sheet name with a letter beyond ASCII", "'Donn\xC3\xA9" "es'!$A$1", "'Donn\xC3\xA9" "es'!R1C1", nullptr,
     ALIKE("'Donn\xC3\xA9" "es'!$A$1", "'Donn\xC3\xA9" "es'!R1C1", "3")},
    {"a sheet renamed to a name with a symbol", "Plain!$A$1*3", "Plain!R1C1*3", nullptr,
     ALIKE("'P\xE2\x82\xAC'!$A$1*3", "'P\xE2\x82\xAC'!R1C1*3", "12")},
    {"3-D range, its middle sheet deleted", "SUM(Main1:Gamma1!$A$1)", "SUM(Main1:Gamma1!R1C1)", "Beta1",
     ALIKE("SUM(Main1:Gamma1!$A$1)", "SUM(Main1:Gamma1!R1C1)", "101")},
    // .xls moves the deleted end inward; .xlsx keeps the formula text as written, which then
    // names a sheet the book no longer has (#NAME? to LibreOffice).
    {"3-D range, its last sheet deleted", "SUM(Main2:Gamma2!$A$1)", "SUM(Main2:Gamma2!R1C1)", "Gamma2",
     Seen{"SUM(Main2:Beta2!$A$1)", "SUM(Main2:Beta2!R1C1)", "11"},
     Seen{"SUM(Main2:Gamma2!$A$1)", "SUM(Main2:Gamma2!R1C1)", "#NAME?"}},
    {"3-D range, its first sheet deleted", "SUM(Main3:Gamma3!$A$1)", "SUM(Main3:Gamma3!R1C1)", "Main3",
     Seen{"SUM(Beta3:Gamma3!$A$1)", "SUM(Beta3:Gamma3!R1C1)", "110"},
     Seen{"SUM(Main3:Gamma3!$A$1)", "SUM(Main3:Gamma3!R1C1)", "#NAME?"}},
    {"a sheet of its own, deleted", "Solo!$A$1+1", "Solo!R1C1+1", "Solo",
     Seen{"#REF!$A$1+1", "#REF!R1C1+1", "#REF!"}, Seen{"Solo!$A$1+1", "Solo!R1C1+1", "#NAME?"}},
};

std::string formulaSheet(size_t i) { return "F" + std::to_string(i + 1); }

// Every sheet the table refers to, with the value of its A1.
const std::pair<const char*, double> kOtherSheets[] = {
    {"\xE2\x82\xAC" "uro", 7}, {"x\xF0\x9F\x98\x80", 8}, {"Donn\xC3\xA9" "es", 3},
    {"Main1", 1},  {"Beta1", 10}, {"Gamma1", 100}, {"Main2", 1}, {"Beta2", 10}, {"Gamma2", 100},
    {"Main3", 1},  {"Beta3", 10}, {"Gamma3", 100}, {"Solo", 5}, {"Plain", 4},
};

std::string modeName(bool r1c1) { return r1c1 ? "R1C1" : "A1"; }

std::string readText(IBookT<char>* book, ISheetT<char>* sheet, int row = kRow, int col = kCol) {
  const char* text = sheet->readFormula(row, col);
  return text ? text : "(null: " + std::string(book->errorMessage()) + ")";
}

// A book of the table: every formula written in the mode, then the sheet "Plain" renamed and
// the sheets of the table deleted. An error of the library is added to `failures` (the caller
// reports it).
template <class Format>
BookPtr<char> tableBook(bool r1c1, std::vector<std::string>& failures) {
  BookPtr<char> book(Format::create());
  book->setRefR1C1(r1c1);
  for (size_t i = 0; i < std::size(kTable); ++i) {
    ISheetT<char>* sheet = book->addSheet(formulaSheet(i).c_str());
    if (!sheet) {
      failures.push_back("addSheet: " + std::string(book->errorMessage()));
      return book;
    }
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) sheet->writeNum(r, c, double(1 << (r * 3 + c)));
  }
  for (const auto& other : kOtherSheets) {
    ISheetT<char>* sheet = book->addSheet(other.first);
    if (!sheet) failures.push_back(std::string("addSheet ") + other.first + ": " + book->errorMessage());
    else sheet->writeNum(0, 0, other.second);
  }
  for (size_t i = 0; i < std::size(kTable); ++i) {
    const char* text = r1c1 ? kTable[i].r1c1 : kTable[i].a1;
    if (!book->getSheet(int(i))->writeFormula(kRow, kCol, text))
      failures.push_back(std::string(kTable[i].what) + ": " + book->errorMessage());
  }
  book->getSheet(book->sheetCount() - 1)->setName("P\xE2\x82\xAC");
  if (std::string(book->errorMessage()) != "ok") failures.push_back("setName: " + std::string(book->errorMessage()));
  for (const Meaning& m : kTable) {
    if (!m.gone) continue;
    for (int k = 0; k < book->sheetCount(); ++k)
      if (std::string(book->getSheet(k)->name()) == m.gone && !book->delSheet(k))
        failures.push_back(std::string("delSheet ") + m.gone + ": " + book->errorMessage());
  }
  return book;
}

template <class Format>
const Seen& seen(const Meaning& m) {
  return std::is_same<Format, XlsBook>::value ? m.xls : m.xlsx;
}

// Both texts of every formula of the book, the mode set back as it was.
template <class Format>
void expectTexts(IBookT<char>* book, bool r1c1, const std::string& stage) {
  for (bool mode : {r1c1, !r1c1}) {
    book->setRefR1C1(mode);
    for (size_t i = 0; i < std::size(kTable); ++i) {
      const Seen& s = seen<Format>(kTable[i]);
      EXPECT_EQ(readText(book, book->getSheet(int(i))), mode ? s.r1c1 : s.a1)
          << kTable[i].what << ", written in " << modeName(r1c1) << ", read in " << modeName(mode) << " "
          << stage;
    }
  }
  book->setRefR1C1(r1c1);
}

std::string fileOf(bool xls, bool r1c1) {
  return std::string(xls ? "xls-" : "xlsx-") + (r1c1 ? "r1c1" : "a1") + (xls ? ".xls" : ".xlsx");
}

// LibreOffice's (or gnumeric's) value of every formula in the two saved books of one format, by
// file name and sheet. Each format has its folder and LibreOffice profile of its own: the test
// runner starts the two instances as processes side by side, and two LibreOffice runs on one
// profile wait for each other forever.
struct Recalculated {
  std::string reader;   // "LibreOffice", "gnumeric"; empty when neither could run
  std::string problem;  // why nothing came back
  std::vector<std::string> failures;
  std::map<std::string, std::map<std::string, std::string>> values;
};

template <class Format>
void saveTableBooks(const std::filesystem::path& dir, std::vector<std::string>& files, Recalculated& out) {
  for (bool r1c1 : {false, true}) {
    BookPtr<char> book = tableBook<Format>(r1c1, out.failures);
    const std::string path = (dir / fileOf(std::is_same<Format, XlsBook>::value, r1c1)).string();
    if (!book->save(path.c_str())) out.failures.push_back("save " + path + ": " + book->errorMessage());
    files.push_back(path);
  }
}

template <class Format>
const Recalculated& recalculated() {
  static Recalculated result;
  static std::once_flag once;
  std::call_once(once, [] {
    const std::filesystem::path dir =
        scratchDir(std::string("FormulaMeaningRecalculated") + Format::kExtension);
    std::vector<std::string> files;
    saveTableBooks<Format>(dir, files, result);
    if (!pythonHas("openpyxl")) {
      result.problem = "openpyxl is missing";
      return;
    }
    std::string args = shellQuote(sourcePath("common").string()) + " " + shellQuote(dir.string());
    for (const std::string& f : files) args += " " + shellQuote(f);
    // Every file in one LibreOffice run; LibreOffice writes the values it computed on load
    // (the books carry no result it could take instead). gnumeric recalculates when asked.
    const char* script =
        "import os, shutil, subprocess, sys, warnings\n"
        "warnings.simplefilter('ignore')\n"
        "sys.path.insert(0, sys.argv[1])\n"
        "import converters, openpyxl\n"
        "outdir, files = sys.argv[2], sys.argv[3:]\n"
        "made = {}\n"
        "converters.with_libreoffice(files, outdir)\n"
        "for f in files:\n"
        "    out = os.path.join(outdir, 'lo', os.path.splitext(os.path.basename(f))[0] + '.xlsx')\n"
        "    if os.path.exists(out):\n"
        "        made[f] = out\n"
        "if made:\n"
        "    print('reader\\tLibreOffice')\n"
        "elif shutil.which('ssconvert'):\n"
        "    print('reader\\tgnumeric')\n"
        "    for f in files:\n"
        "        out = os.path.join(outdir, 'gnumeric-' + os.path.basename(f) + '.xlsx')\n"
        "        subprocess.run(['ssconvert', '--recalc', '-T', 'Gnumeric_Excel:xlsx2', f, out],\n"
        "                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)\n"
        "        made[f] = out\n"
        "for f, out in made.items():\n"
        "    if not os.path.exists(out):\n"
        "        continue\n"
        "    wb = openpyxl.load_workbook(out, data_only=True)\n"
        "    for ws in wb.worksheets:\n"
        "        v = ws.cell(row=10, column=5).value\n"
        "        if isinstance(v, float) and v == int(v):\n"
        "            v = int(v)\n"
        "        print('\\t'.join([os.path.basename(f), ws.title, '(empty)' if v is None else str(v)]))\n";
    CommandResult r = runPython(script, args);
    std::istringstream lines(r.output);
    std::string line;
    while (std::getline(lines, line)) {
      const size_t a = line.find('\t'), b = line.find('\t', a + 1);
      if (a == std::string::npos) continue;
      if (line.compare(0, a, "reader") == 0) result.reader = line.substr(a + 1);
      else if (b != std::string::npos) result.values[line.substr(0, a)][line.substr(a + 1, b - a - 1)] = line.substr(b + 1);
    }
    if (result.reader.empty()) result.problem = "neither LibreOffice nor gnumeric is available";
    else if (result.values.empty()) result.problem = result.reader + " gave no values: " + r.output;
  });
  return result;
}

template <class Format>
class FormulaMeaning : public BothBooksContract<Format> {};
TYPED_TEST_SUITE(FormulaMeaning, ContractFormats, ContractFormatNames);

}  // namespace

// The library reads back what was written, in both notations, before and after save and load.
TYPED_TEST(FormulaMeaning, ReadsBackInBothNotations) {
  for (bool r1c1 : {false, true}) {
    std::vector<std::string> failures;
    BookPtr<char> book = tableBook<TypeParam>(r1c1, failures);
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    expectTexts<TypeParam>(book.get(), r1c1, "in memory");
    const std::string file = this->path(modeName(r1c1));
    ASSERT_TRUE(book->save(file.c_str())) << book->errorMessage();
    book.reset(TypeParam::create());
    book->setRefR1C1(r1c1);
    ASSERT_TRUE(book->load(file.c_str())) << book->errorMessage();
    expectTexts<TypeParam>(book.get(), r1c1, "after save and load");
  }
}

// Another program computes from the saved file what the caller meant.
TYPED_TEST(FormulaMeaning, RecalculatedByAnotherProgram) {
  const Recalculated& rc = recalculated<TypeParam>();
  EXPECT_TRUE(rc.failures.empty()) << ::testing::PrintToString(rc.failures);
  if (!rc.problem.empty()) GTEST_SKIP() << rc.problem;
  constexpr bool xls = std::is_same<TypeParam, XlsBook>::value;
  for (bool r1c1 : {false, true}) {
    const std::string file = fileOf(xls, r1c1);
    auto values = rc.values.find(file);
    ASSERT_NE(values, rc.values.end()) << rc.reader << " read nothing of " << file;
    for (size_t i = 0; i < std::size(kTable); ++i) {
      auto v = values->second.find(formulaSheet(i));
      const std::string got = v == values->second.end() ? "(no sheet)" : v->second;
      const std::string want = seen<TypeParam>(kTable[i]).value;
      // gnumeric names its errors otherwise; an error is all that can be asked of it.
      if (rc.reader != "LibreOffice" && want[0] == '#') EXPECT_EQ(got.substr(0, 1), "#") << kTable[i].what;
      else EXPECT_EQ(got, want) << kTable[i].what << " written in " << modeName(r1c1) << ", as " << rc.reader << " computes it";
    }
  }
}

// Text that is no formula is refused on both books in both notations with one message, and the
// cell keeps its formula; the longest formula text taken is 8,192 characters.
TYPED_TEST(FormulaMeaning, RefusesTextThatIsNoFormula) {
  const std::string longest = "1" + std::string(8189, ' ') + "+1";  // blanks cost no formula bytes
  ASSERT_EQ(longest.size(), 8192u);
  for (bool r1c1 : {false, true}) {
    this->book_->setRefR1C1(r1c1);
    ISheetT<char>* sheet = this->sheet_;
    ASSERT_TRUE(sheet->writeFormula(0, 0, r1c1 ? "R[1]C*2" : "A2*2")) << this->message();
    auto write = [sheet](std::string text) {
      return [sheet, text] { return !sheet->writeFormula(0, 0, text.c_str()); };
    };
    this->expectRefusals(
        {
            {"a dangling operator", write(r1c1 ? "RC[1]*/R[1]C" : "B1*/A2"), "error in formula"},
            {"an operator with nothing before it", write("*2"), "error in formula"},
            {"blanks only", write("   "), "error in formula"},
            {"'=' and blanks", write("= \t "), "error in formula"},
            {"8,193 characters", write("1" + std::string(8190, ' ') + "+1"), "formula is too long"},
            {"40,000 characters", write(std::string(19999, '1') + "+" + std::string(20000, '1')),
             "formula is too long"},
        },
        [this, sheet] { return readText(this->book_.get(), sheet, 0, 0) + "|" + std::to_string(sheet->isFormula(0, 0)); },
        [sheet] { sheet->writeNum(5, 5, 1); });
    EXPECT_TRUE(sheet->writeFormula(1, 1, longest.c_str())) << this->message();
    EXPECT_TRUE(sheet->writeFormula(1, 1, ("=" + longest).c_str())) << this->message();
  }
}
