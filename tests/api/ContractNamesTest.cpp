// The contract of defined names, sheet-qualified references and setLocale over both factories:
// one rule for a new name's text, one reading of "Sheet!Ref" (a quoted sheet name may hold "!"),
// one answer for each bad argument with its message and nothing changed, and files that other
// programs read as the caller wrote them.
#include <clocale>
#include <filesystem>
#include <set>
#include <sstream>

#include "ContractTable.h"

using namespace korvo;
using namespace korvo_test;

namespace {

template <class Format>
class ContractNames : public BothBooksContract<Format> {
protected:
  void SetUp() override {
    BothBooksContract<Format>::SetUp();
    ASSERT_NE(this->book_->addSheet("T"), nullptr) << this->message();
  }

  // Every name each sheet lists, with its range, scope and hidden flag, one per line, sorted
  // (the two formats keep their lists in different orders).
  std::string listing() {
    std::set<std::string> lines;
    for (int s = 0; s < this->book_->sheetCount(); ++s) {
      ISheetT<char>* sheet = this->book_->getSheet(s);
      const int n = sheet->namedRangeSize();
      for (int i = 0; i < n; ++i) {
        int r1 = -9, r2 = -9, c1 = -9, c2 = -9, scope = -9;
        bool hidden = false;
        const char* name = sheet->namedRange(i, &r1, &r2, &c1, &c2, &scope, &hidden);
        std::ostringstream line;
        line << sheet->name() << ":" << (name ? name : "<null>") << " " << r1 << "-" << r2 << " "
             << c1 << "-" << c2 << " scope " << scope << (hidden ? " hidden" : "");
        lines.insert(line.str());
      }
    }
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
  }
};
TYPED_TEST_SUITE(ContractNames, ContractFormats, ContractFormatNames);

struct ValidName {
  std::string name;
  int r1, r2, c1, c2, scope;
  bool hidden;
  std::string stored;  // how the sheet lists it: "name r1-r2 c1-c2 scope N"
};

// Mathematical bold capital A, a letter outside the BMP: two UTF-16 units.
std::string boldA(int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += "\xF0\x9D\x90\x80";
  return out;
}

std::vector<ValidName> validNames() {
  const std::string longest(255, 'n');
  return {
      {"Totals", 9, 9, 0, 3, -2, false, "S:Totals 9-9 0-3 scope 0"},
      {"_Wide.2", 0, 99, 1, 2, -1, false, "S:_Wide.2 0-99 1-2 scope -1"},
      {"R\xC3\xA9sum\xC3\xA9", 4, 4, 4, 4, -1, true, "S:R\xC3\xA9sum\xC3\xA9 4-4 4-4 scope -1 hidden"},
      {"ABCD1", 1, 1, 1, 1, -1, false, "S:ABCD1 1-1 1-1 scope -1"},  // four letters: no column
      {"\\back", 2, 3, 0, 0, -1, false, "S:\\back 2-3 0-0 scope -1"},
      {"OnT", 1, 2, 1, 2, 1, false, "S:OnT 1-2 1-2 scope 1"},          // local to the other sheet
      {"Rev", 7, 3, 5, 2, -1, false, "S:Rev 3-7 2-5 scope -1"},        // corners stored in order
      {longest, 0, 0, 0, 0, -1, false, "S:" + longest + " 0-0 0-0 scope -1"},
      {boldA(127), 0, 0, 1, 1, -1, false, "S:" + boldA(127) + " 0-0 1-1 scope -1"},  // 254 units
  };
}

// What openpyxl (.xlsx) or xlrd (.xls) lists of a file's names other than the built-in ones,
// in the form of listing() without the sheet: "name r1-r2 c1-c2 scope N[ hidden]", sorted.
std::string namesOtherReadersSee(const std::string& file) {
  const char* script =
      "import sys\n"
      "f = sys.argv[1]\n"
      "out = []\n"
      "if f.endswith('.xls'):\n"
      "    import xlrd\n"
      "    b = xlrd.open_workbook(f, formatting_info=True)\n"
      "    for n in b.name_obj_list:\n"
      "        if n.builtin: continue\n"
      "        s, r1, r2, c1, c2 = n.area2d(clipped=False)\n"
      "        out.append('%s %d-%d %d-%d scope %d%s' % (n.name, r1, r2 - 1, c1, c2 - 1, n.scope,\n"
      "                   ' hidden' if n.hidden else ''))\n"
      "else:\n"
      "    import openpyxl\n"
      "    from openpyxl.utils.cell import range_boundaries\n"
      "    b = openpyxl.load_workbook(f)\n"
      "    for n in b.defined_names.definedName:\n"
      "        if n.name.startswith('_xlnm.'): continue\n"
      "        for title, coord in n.destinations:\n"
      "            c1, r1, c2, r2 = range_boundaries(coord.replace('$', ''))\n"
      "            scope = -1 if n.localSheetId is None else n.localSheetId\n"
      "            out.append('%s %d-%d %d-%d scope %d%s' % (n.name, r1 - 1, r2 - 1, c1 - 1, c2 - 1,\n"
      "                       scope, ' hidden' if n.hidden else ''))\n"
      "for line in sorted(out):\n"
      "    sys.stdout.buffer.write((line + '\\n').encode('utf-8'))\n";
  CommandResult r = runPython(script, shellQuote(file));
  return r.status == 0 ? r.output : "the reader failed: " + r.output;
}

TYPED_TEST(ContractNames, ValidNamesReadBackAfterSaveAndOtherProgramsListThem) {
  ISheetT<char>& s = *this->sheet_;
  std::set<std::string> expected;
  for (const ValidName& v : validNames()) {
    EXPECT_TRUE(s.setNamedRange(v.name.c_str(), v.r1, v.r2, v.c1, v.c2, v.scope, v.hidden))
        << v.name << ": " << this->message();
    EXPECT_EQ(this->message(), "ok") << v.name;
    expected.insert(v.stored);
  }
  std::string expectedText;
  for (const std::string& l : expected) expectedText += l + "\n";
  EXPECT_EQ(this->listing(), expectedText);

  int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
  bool hidden = false;
  EXPECT_TRUE(s.getNamedRange("ONT", &r1, &r2, &c1, &c2, 1, &hidden));
  EXPECT_EQ(std::vector<int>({r1, r2, c1, c2}), std::vector<int>({1, 2, 1, 2}));
  EXPECT_FALSE(s.getNamedRange("OnT", &r1, &r2, &c1, &c2, -1));  // not in the workbook's scope
  EXPECT_EQ(this->message(), "named range is not found");
  // The same name in another letter case is the same name: its range changes, nothing is added.
  const int count = s.namedRangeSize();
  ASSERT_TRUE(s.setNamedRange("abcd1", 6, 6, 6, 6, -1));
  EXPECT_EQ(s.namedRangeSize(), count);
  EXPECT_TRUE(s.getNamedRange("ABCD1", &r1, &r2, &c1, &c2, -1));
  EXPECT_EQ(std::vector<int>({r1, r2, c1, c2}), std::vector<int>({6, 6, 6, 6}));
  ASSERT_TRUE(s.setNamedRange("ABCD1", 1, 1, 1, 1, -1));

  const std::string file = this->saveAndReload();
  EXPECT_EQ(this->listing(), expectedText);
  ASSERT_TRUE(this->sheet_->getNamedRange("Rev", &r1, &r2, &c1, &c2, -2, &hidden));
  EXPECT_EQ(std::vector<int>({r1, r2, c1, c2}), std::vector<int>({3, 7, 2, 5}));
  EXPECT_FALSE(hidden);

  // Deleting one leaves the others, and the deletion is saved.
  EXPECT_TRUE(this->sheet_->delNamedRange("_wide.2", -1));
  EXPECT_EQ(this->message(), "ok");
  EXPECT_FALSE(this->sheet_->getNamedRange("_Wide.2", &r1, &r2, &c1, &c2));
  EXPECT_EQ(this->message(), "named range is not found");
  const std::string second = this->saveAndReload("deleted");
  const std::string withoutWide = this->listing();
  EXPECT_EQ(withoutWide.find("_Wide.2"), std::string::npos);
  EXPECT_NE(withoutWide.find("S:OnT 1-2 1-2 scope 1"), std::string::npos);

  if (!readersAvailable()) GTEST_SKIP() << "openpyxl or xlrd is missing";
  EXPECT_EQ(filesReadersRefuse({file, second}), "");
  // The other program sees the names as the book lists them (without the sheet).
  std::string own;
  std::istringstream lines(withoutWide);
  std::set<std::string> sorted;
  for (std::string line; std::getline(lines, line);) sorted.insert(line.substr(2));
  for (const std::string& l : sorted) own += l + "\n";
  EXPECT_EQ(namesOtherReadersSee(second), own);
}

TYPED_TEST(ContractNames, BadNamesAndArgumentsAreRefusedAlike) {
  ISheetT<char>& s = *this->sheet_;
  ASSERT_TRUE(s.setNamedRange("Kept", 1, 2, 1, 2, -1));
  ASSERT_TRUE(s.setNamedRange("Local", 3, 3, 3, 3, -2, true));
  const int rows = this->gridRows(), cols = this->gridCols();
  const std::string bad = "incorrect name", range = this->rowMessage(), col = this->colMessage();
  const std::string scope = "scopeId is out of range", missing = "named range is not found";
  auto set = [&s](const char* name, int r1, int r2, int c1, int c2, int sc = -2) {
    return [&s, name, r1, r2, c1, c2, sc] { return !s.setNamedRange(name, r1, r2, c1, c2, sc); };
  };
  static const std::string tooLong(256, 'n');
  static const std::string tooLongWide = boldA(128);  // 128 characters, 256 UTF-16 units
  std::vector<Refusal> rows_ = {
      {"a cell", set("A1", 0, 0, 0, 0), bad},
      {"the last cell of the grid", set("XFD1048576", 0, 0, 0, 0), bad},
      {"a digit first", set("1abc", 0, 0, 0, 0), bad},
      {"an R1C1 cell", set("R1C1", 0, 0, 0, 0), bad},
      {"an R1C1 row", set("r7", 0, 0, 0, 0), bad},
      {"an R1C1 column", set("C", 0, 0, 0, 0), bad},
      {"an operator", set("a+b", 0, 0, 0, 0), bad},
      {"a sheet reference", set("x!y", 0, 0, 0, 0), bad},
      {"a boolean", set("True", 0, 0, 0, 0), bad},
      {"a tab", set("a\tb", 0, 0, 0, 0), bad},
      {"empty", set("", 0, 0, 0, 0), bad},
      {"null", set(nullptr, 0, 0, 0, 0), bad},
      {"a space", set("a b", 0, 0, 0, 0), "space symbol isn't allowed"},
      {"256 characters", set(tooLong.c_str(), 0, 0, 0, 0), bad},
      {"256 UTF-16 units", set(tooLongWide.c_str(), 0, 0, 0, 0), bad},
      {"a name wins over a bad scope", set("A1", 0, 0, 0, 0, 9), bad},
      {"scope below -2", set("New", 0, 0, 0, 0, -3), scope},
      {"scope past the sheets", set("New", 0, 0, 0, 0, 2), scope},
      {"a scope wins over a bad row", set("New", rows, rows, 0, 0, 2), scope},
      {"row past the grid", set("New", 0, rows, 0, 0), range},
      {"row -1 beside a row", set("New", -1, 5, 0, 0), range},
      {"row -2", set("New", -2, -2, 0, 0), range},
      {"col past the grid", set("New", 0, 0, 0, cols), col},
      {"col -2 beside a col", set("New", 0, 0, -2, 3), col},
      {"changing a name to a bad row", set("Kept", 0, rows, 0, 0, -1), range},
      {"get an unknown name", [&s] { return !s.getNamedRange("Nope", nullptr, nullptr, nullptr, nullptr); }, missing},
      {"get a null name", [&s] { return !s.getNamedRange(nullptr, nullptr, nullptr, nullptr, nullptr); }, missing},
      {"get in another scope", [&s] { return !s.getNamedRange("Kept", nullptr, nullptr, nullptr, nullptr, 1); }, missing},
      {"delete an unknown name", [&s] { return !s.delNamedRange("Nope"); }, missing},
      {"delete in another scope", [&s] { return !s.delNamedRange("Local", -1); }, missing},
      {"index -1", [&s] { return s.namedRange(-1, nullptr, nullptr, nullptr, nullptr) == nullptr; },
       "index is out of range"},
      {"index past the names", [&s] { return s.namedRange(2, nullptr, nullptr, nullptr, nullptr) == nullptr; },
       "index is out of range"},
  };
  this->expectRefusals(rows_, [this] { return this->listing(); },
                       [&s] { s.setNamedRange("Kept", 1, 2, 1, 2, -1); });
  EXPECT_EQ(s.namedRangeSize(), 2);
}

// A sheet name may hold "!", an apostrophe or a blank; the references to it are quoted and read
// back whole, so renaming the sheet carries its names along and deleting it leaves no reference
// to it in the saved file.
TYPED_TEST(ContractNames, SheetNamesWithPunctuationKeepTheirReferencesThroughRenameAndDelete) {
  // The name, the new name, and a text that only a reference to the renamed sheet holds.
  const char* tricky[][3] = {{"a!b", "c!d", "c!d"}, {"Bob's", "Ann's", "Ann"},
                             {"x y!", "Sheet1!A1", "Sheet1!A1"}};
  std::vector<std::string> files;
  for (const auto& pair : tricky) {
    this->book_.reset(TypeParam::create());
    ISheetT<char>* keep = this->book_->addSheet("Keep");
    ISheetT<char>* sheet = this->book_->addSheet(pair[0]);
    ASSERT_NE(sheet, nullptr) << this->message();
    ASSERT_TRUE(keep->setNamedRange("KeepName", 0, 1, 0, 1, -1));
    ASSERT_TRUE(sheet->setNamedRange("Global", 2, 3, 2, 3, -1));
    ASSERT_TRUE(sheet->setNamedRange("Local", 4, 4, 4, 4, -2));
    sheet->setPrintArea(0, 9, 0, 4);
    sheet->setPrintRepeatRows(0, 1);
    ASSERT_EQ(this->message(), "ok") << pair[0];

    sheet->setName(pair[1]);
    ASSERT_EQ(this->message(), "ok") << pair[1];
    int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
    EXPECT_TRUE(sheet->getNamedRange("Global", &r1, &r2, &c1, &c2)) << pair[1] << ": " << this->message();
    EXPECT_EQ(std::vector<int>({r1, r2, c1, c2}), std::vector<int>({2, 3, 2, 3})) << pair[1];
    EXPECT_TRUE(sheet->printArea(&r1, &r2, &c1, &c2)) << pair[1];
    EXPECT_EQ(std::vector<int>({r1, r2, c1, c2}), std::vector<int>({0, 9, 0, 4})) << pair[1];
    EXPECT_TRUE(sheet->printRepeatRows(&r1, &r2)) << pair[1];
    EXPECT_EQ(std::vector<int>({r1, r2}), std::vector<int>({0, 1})) << pair[1];
    const std::string renamed =
        this->saveAndReload(std::string("renamed") + std::to_string(files.size()));
    files.push_back(renamed);
    sheet = this->book_->getSheet(1);
    EXPECT_STREQ(sheet->name(), pair[1]);
    EXPECT_TRUE(sheet->getNamedRange("Local", &r1, &r2, &c1, &c2, 1)) << pair[1];
    EXPECT_EQ(std::vector<int>({r1, r2, c1, c2}), std::vector<int>({4, 4, 4, 4})) << pair[1];

    ASSERT_TRUE(this->book_->delSheet(1)) << this->message();
    keep = this->book_->getSheet(0);
    EXPECT_EQ(keep->namedRangeSize(), 1) << pair[1];
    EXPECT_TRUE(keep->getNamedRange("KeepName", &r1, &r2, &c1, &c2)) << pair[1];
    EXPECT_FALSE(keep->getNamedRange("Global", &r1, &r2, &c1, &c2)) << pair[1];
    const std::string deleted =
        this->saveAndReload(std::string("deleted") + std::to_string(files.size()));
    files.push_back(deleted);
    EXPECT_EQ(this->book_->getSheet(0)->namedRangeSize(), 1) << pair[1];
    if (!TestFixture::isXls()) {
      // The workbook part names the deleted sheet nowhere.
      const CommandResult wb = runCommand("unzip -p " + shellQuote(deleted) + " xl/workbook.xml");
      ASSERT_EQ(wb.status, 0);
      EXPECT_EQ(wb.output.find(pair[2]), std::string::npos) << wb.output;
      EXPECT_EQ(wb.output.find("#REF"), std::string::npos) << wb.output;
      EXPECT_NE(wb.output.find("Keep!$A$1:$B$2"), std::string::npos) << wb.output;
    }
  }
  if (!readersAvailable()) GTEST_SKIP() << "openpyxl or xlrd is missing";
  EXPECT_EQ(filesReadersRefuse(files), "");
}

// ---- setLocale ----

TYPED_TEST(ContractNames, SetLocaleAnswersAlikeAndAFailureChangesNothing) {
  ISheetT<char>& s = *this->sheet_;
  ASSERT_TRUE(this->book_->setLocale("UTF-8.comma"));
  ASSERT_TRUE(s.writeStr(0, 0, "\xC3\xA9t\xC3\xA9"));  // "été" in UTF-8
  ASSERT_TRUE(s.writeFormula(1, 0, "SUM(1,2)"));
  // What the settings show: the text form of narrow strings, the list separator, LC_CTYPE.
  auto snapshot = [&] {
    const char* text = s.readStr(0, 0);
    const char* formula = s.readFormula(1, 0);
    const char* ctype = std::setlocale(LC_CTYPE, nullptr);
    return std::string(text ? text : "<null>") + "|" + (formula ? formula : "<null>") + "|" +
           (ctype ? ctype : "<null>");
  };
  // The separator each name gives, as formula text shows it; UTF-8 names keep text as given.
  const struct {
    const char* locale;
    const char* formula;
  } choices[] = {{"UTF-8", "SUM(1;2)"}, {"UTF-8.comma", "SUM(1,2)"},
                 {"UTF-8.semicolon", "SUM(1;2)"}, {"C", "SUM(1,2)"}};
  for (const auto& c : choices) {
    EXPECT_TRUE(this->book_->setLocale(c.locale)) << c.locale;
    EXPECT_EQ(this->message(), "ok") << c.locale;
    const char* formula = s.readFormula(1, 0);
    EXPECT_STREQ(formula, c.formula) << c.locale;
  }
  ASSERT_TRUE(this->book_->setLocale("UTF-8.comma"));
  EXPECT_EQ(snapshot().substr(0, 6), "\xC3\xA9t\xC3\xA9|");
  std::vector<Refusal> rows = {
      {"null", [this] { return !this->book_->setLocale(nullptr); }, "locale name is null"},
      {"unknown", [this] { return !this->book_->setLocale("xx_NOPE.nothing"); }, "setlocale error"},
  };
  this->expectRefusals(rows, snapshot, [this] { this->book_->setLocale("UTF-8.comma"); });
}

// A book leaves LC_CTYPE as it found it, however many times it changed it.
TYPED_TEST(ContractNames, ReleasingABookPutsTheProcessLocaleBack) {
  this->book_.reset();
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  {
    BookPtr<char> book(TypeParam::create());
    ASSERT_TRUE(book->setLocale("C"));
    ASSERT_TRUE(book->setLocale("POSIX"));
    EXPECT_FALSE(book->setLocale("xx_NOPE.nothing"));
    ASSERT_TRUE(book->setLocale("C.UTF-8") || book->setLocale("C"));
  }
  EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), before);
}

}  // namespace
