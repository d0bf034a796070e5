// The book's own operations over both factories: the loads with every kind of bad selection,
// missing and damaged input (a failed load leaves a new book of the format, and of the .xlsx
// conformance class, that saves a file the readers open), the selections that load, the sheet
// list's bad indexes and names, and the settings that leave "ok".
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ContractTable.h"

namespace korvo_test {
namespace {

using korvo::ISheetT;
using korvo::SheetState;

template <class Format>
class ContractBook : public BothBooksContract<Format> {
protected:
  using Base = BothBooksContract<Format>;
  using Base::book_;
  using Base::isXls;
  using Base::message;

  // A file of this test's folder. (The fixture's path() empties the folder at every call, so
  // one test's several files come from here.)
  std::string path(const std::string& stem) {
    if (dir_.empty()) dir_ = std::filesystem::path(Base::path("x")).parent_path();
    return (dir_ / (stem + Format::kExtension)).string();
  }
  // Saves the book, loads the file into a new book of the format and makes it current.
  std::string saveAndReload(const std::string& stem) {
    const std::string file = path(stem);
    EXPECT_TRUE(book_->save(file.c_str())) << message();
    book_.reset(Format::create());
    EXPECT_TRUE(book_->load(file.c_str())) << message();
    this->sheet_ = book_->getSheet(0);
    return file;
  }
  std::filesystem::path dir_;

  // Three sheets A (shown), B (hidden) and C (very hidden), each with the numbers
  // 100 * sheet + row in rows 0-4 of column A. Returns the file's path.
  std::string threeSheetFile() {
    BookPtr<char> book(Format::create());
    const SheetState states[] = {korvo::SHEETSTATE_VISIBLE, korvo::SHEETSTATE_HIDDEN,
                                 korvo::SHEETSTATE_VERYHIDDEN};
    for (int s = 0; s < 3; ++s) {
      const std::string name(1, char('A' + s));
      ISheetT<char>* sheet = book->addSheet(name.c_str());
      EXPECT_NE(sheet, nullptr) << book->errorMessage();
      if (!sheet) return "";
      for (int r = 0; r < 5; ++r) EXPECT_TRUE(sheet->writeNum(r, 0, 100 * s + r));
      EXPECT_TRUE(sheet->setHidden(states[s])) << book->errorMessage();
    }
    const std::string file = path("three");
    EXPECT_TRUE(book->save(file.c_str())) << book->errorMessage();
    return file;
  }

  // The rows of column A of `sheet` that hold a number, as "row=value" texts.
  static std::string numbers(ISheetT<char>* sheet) {
    std::string out;
    if (!sheet) return "no sheet";
    for (int r = 0; r < 6; ++r)
      if (sheet->cellType(r, 0) == korvo::CELLTYPE_NUMBER)
        out += std::to_string(r) + "=" + std::to_string(int(sheet->readNum(r, 0))) + " ";
    return out;
  }

  // The book is a new book: no sheet, the settings of a new book; a sheet can be added and
  // written, and the book saves a file that loads again. Returns the saved file.
  std::string expectNewBookThatSaves(const std::string& what, const std::string& stem) {
    EXPECT_EQ(book_->sheetCount(), 0) << what;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(book_->getSheet(i), nullptr) << what;
    EXPECT_FALSE(book_->isDate1904()) << what << ": the settings before the load stay";
    ISheetT<char>* sheet = book_->addSheet("New");
    EXPECT_NE(sheet, nullptr) << what << ": " << message();
    if (!sheet) return "";
    EXPECT_EQ(message(), "ok") << what;
    EXPECT_TRUE(sheet->writeNum(0, 0, 42)) << what;
    const std::string file = path(stem);
    EXPECT_TRUE(book_->save(file.c_str())) << what << ": " << message();
    BookPtr<char> again(Format::create());
    EXPECT_TRUE(again->load(file.c_str())) << what << ": " << again->errorMessage();
    EXPECT_EQ(again->sheetCount(), 1) << what;
    if (ISheetT<char>* s = again->getSheet(0)) {
      EXPECT_EQ(s->readNum(0, 0), 42) << what;
    }
    return file;
  }
};

TYPED_TEST_SUITE(ContractBook, ContractFormats, ContractFormatNames);

// Every load variant with a bad selection, a null or missing name, a null block or damaged
// bytes: false, the message, and a new book left behind, which the next success makes "ok".
TYPED_TEST(ContractBook, FailedLoadsLeaveANewBookThatSaves) {
  const std::string good = this->threeSheetFile();
  ASSERT_FALSE(good.empty());
  const std::string bytes = readFile(good);
  const char* data = bytes.data();
  const unsigned size = unsigned(bytes.size());
  const std::string missing = this->path("missing");
  const std::string damaged = this->path("damaged");
  writeFile(damaged, bytes.substr(0, bytes.size() / 3));
  const char* g = good.c_str();
  const bool xls = this->isXls();
  const std::string index = "sheet index is out of range";
  const std::string reversed = "lastRow must be greater than or equal to firstRow";
  const std::string first = "firstRow must be -1 or more";
  const std::string last = "lastRow must be -1 or more";
  // An empty expected message: the reason is the format's own (a file that is not there or is
  // cut short), any text but "ok".
  const std::vector<Refusal> rows = {
      {"loadSheet past the sheets", [&] { return !this->book_->loadSheet(g, 3); }, index},
      {"loadSheet -2", [&] { return !this->book_->loadSheet(g, -2); }, index},
      {"loadPartially past the sheets", [&] { return !this->book_->loadPartially(g, 3, -1, -1); }, index},
      {"loadPartially INT_MIN", [&] { return !this->book_->loadPartially(g, INT_MIN, -1, -1); }, index},
      {"loadPartially INT_MAX", [&] { return !this->book_->loadPartially(g, INT_MAX, 0, 1); }, index},
      {"loadPartially reversed", [&] { return !this->book_->loadPartially(g, 0, 5, 2); }, reversed},
      {"loadPartially every sheet, reversed", [&] { return !this->book_->loadPartially(g, -1, 3, 0); }, reversed},
      {"loadPartially firstRow -2", [&] { return !this->book_->loadPartially(g, 0, -2, 3); }, first},
      {"loadPartially firstRow INT_MIN", [&] { return !this->book_->loadPartially(g, 0, INT_MIN, -1); }, first},
      {"loadPartially lastRow -5", [&] { return !this->book_->loadPartially(g, 0, 0, -5); }, last},
      {"loadRaw past the sheets", [&] { return !this->book_->loadRaw(data, size, 3, -1, -1); }, index},
      {"loadRaw -2", [&] { return !this->book_->loadRaw(data, size, -2, -1, -1); }, index},
      {"loadRaw reversed", [&] { return !this->book_->loadRaw(data, size, 0, 4, 1); }, reversed},
      {"loadRaw lastRow -3", [&] { return !this->book_->loadRaw(data, size, -1, 0, -3); }, last},
      {"loadRaw null block", [&] { return !this->book_->loadRaw(nullptr, 10); },
       xls ? "invalid memory block" : "data is null"},
      {"loadRaw damaged bytes", [&] { return !this->book_->loadRaw(data, size / 3); }, ""},
      {"load missing file", [&] { return !this->book_->load(missing.c_str()); }, ""},
      {"load null name", [&] { return !this->book_->load(nullptr); }, ""},
      {"loadSheet null name", [&] { return !this->book_->loadSheet(nullptr, 0); }, ""},
      {"loadPartially missing file", [&] { return !this->book_->loadPartially(missing.c_str(), 0, 0, 1); }, ""},
      {"load damaged file", [&] { return !this->book_->load(damaged.c_str()); }, ""},
  };
  std::vector<std::string> saved;
  int n = 0;
  for (const Refusal& r : rows) {
    // A loaded book with a setting of its own, so that "new" shows.
    ASSERT_TRUE(this->book_->load(g)) << this->message();
    this->book_->setDate1904(true);
    EXPECT_TRUE(r.call()) << r.what << ": no failure value";
    if (r.message.empty()) {
      EXPECT_NE(this->message(), "ok") << r.what;
      EXPECT_FALSE(this->message().empty()) << r.what;
    } else {
      EXPECT_EQ(this->message(), r.message) << r.what;
    }
    saved.push_back(this->expectNewBookThatSaves(r.what, "after" + std::to_string(n++)));
    // The next success leaves "ok".
    EXPECT_TRUE(this->book_->loadSheet(g, 0)) << r.what << ": " << this->message();
    EXPECT_EQ(this->message(), "ok") << r.what;
  }
  if (!readersAvailable()) GTEST_SKIP() << "openpyxl or xlrd missing";
  EXPECT_EQ(filesReadersRefuse(saved), "");
}

// The selections that load: a last row past the sheet's end is its end (INT_MAX once loaded
// no row on .xls), -1 opens a side, -1 as sheet cuts every sheet, and a hidden sheet loaded
// alone is shown. The files saved from them open in the readers and read back alike.
TYPED_TEST(ContractBook, SelectionsKeepTheRowsAskedFor) {
  const std::string good = this->threeSheetFile();
  ASSERT_FALSE(good.empty());
  const std::string bytes = readFile(good);
  const char* g = good.c_str();
  const int grid = this->gridRows();
  struct Case {
    std::string what;
    std::function<bool()> load;
    int sheet;             // the sheet of the file to look at (the .xlsx book keeps it alone)
    std::string numbers;   // what its column A holds
  };
  const std::vector<Case> cases = {
      {"lastRow INT_MAX", [&] { return this->book_->loadPartially(g, 0, 1, INT_MAX); }, 0,
       "1=1 2=2 3=3 4=4 "},
      {"lastRow INT_MAX - 1", [&] { return this->book_->loadPartially(g, 0, 1, INT_MAX - 1); }, 0,
       "1=1 2=2 3=3 4=4 "},
      {"lastRow the last row", [&] { return this->book_->loadPartially(g, 0, 2, grid - 1); }, 0,
       "2=2 3=3 4=4 "},
      {"lastRow past the grid", [&] { return this->book_->loadPartially(g, 0, 0, grid); }, 0,
       "0=0 1=1 2=2 3=3 4=4 "},
      {"firstRow -1", [&] { return this->book_->loadPartially(g, 0, -1, 1); }, 0, "0=0 1=1 "},
      {"lastRow -1", [&] { return this->book_->loadPartially(g, 0, 3, -1); }, 0, "3=3 4=4 "},
      {"one row", [&] { return this->book_->loadPartially(g, 0, 2, 2); }, 0, "2=2 "},
      {"firstRow past the grid", [&] { return this->book_->loadPartially(g, 0, grid, INT_MAX); }, 0,
       ""},
      {"every sheet, rows 2-3", [&] { return this->book_->loadPartially(g, -1, 2, 3); }, 2,
       "2=202 3=203 "},
      {"loadRaw, every sheet, lastRow INT_MAX",
       [&] { return this->book_->loadRaw(bytes.data(), unsigned(bytes.size()), -1, 4, INT_MAX); },
       1, "4=104 "},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    ASSERT_TRUE(c.load()) << c.what << ": " << this->message();
    EXPECT_EQ(this->message(), "ok") << c.what;
    // The last two select every sheet; the others sheet 0, which the .xlsx book keeps alone.
    const bool every = i + 2 >= cases.size();
    EXPECT_EQ(this->book_->sheetCount(), every || this->isXls() ? 3 : 1) << c.what;
    EXPECT_EQ(this->numbers(this->book_->getSheet(c.sheet)), c.numbers) << c.what;
  }

  // One hidden or very hidden sheet loaded alone is shown, and stays so through a save. The
  // .xls book keeps the other sheets (without cells), the .xlsx book drops them.
  std::vector<std::string> saved;
  for (int s : {1, 2}) {
    SCOPED_TRACE(s);
    ASSERT_TRUE(s == 1 ? this->book_->loadSheet(g, s) : this->book_->loadPartially(g, s, 0, 1))
        << this->message();
    const int at = this->isXls() ? s : 0;
    EXPECT_EQ(this->book_->sheetCount(), this->isXls() ? 3 : 1);
    ISheetT<char>* sheet = this->book_->getSheet(at);
    ASSERT_NE(sheet, nullptr) << this->message();
    EXPECT_EQ(sheet->hidden(), korvo::SHEETSTATE_VISIBLE);
    EXPECT_EQ(this->numbers(sheet), s == 1 ? "0=100 1=101 2=102 3=103 4=104 " : "0=200 1=201 ");
    saved.push_back(this->saveAndReload("shown" + std::to_string(s)));
    EXPECT_EQ(this->book_->getSheet(at)->hidden(), korvo::SHEETSTATE_VISIBLE);
  }
  if (!readersAvailable()) GTEST_SKIP() << "openpyxl or xlrd missing";
  EXPECT_EQ(filesReadersRefuse(saved), "");
}

// The sheet list: bad indexes and null names are refused alike and change nothing.
TYPED_TEST(ContractBook, SheetListRefusesBadIndexesAndNames) {
  ASSERT_NE(this->book_->addSheet("T"), nullptr);
  auto snapshot = [&] {
    std::string s = std::to_string(this->book_->sheetCount()) + " active " +
                    std::to_string(this->book_->activeSheet()) + ":";
    for (int i = 0; i < this->book_->sheetCount(); ++i)
      if (ISheetT<char>* sheet = this->book_->getSheet(i)) s += std::string(" ") + sheet->name();
    return s;
  };
  auto& b = this->book_;
  const std::string range = "index is out of range";
  const std::vector<Refusal> rows = {
      {"insertSheet -1", [&] { return b->insertSheet(-1, "X") == nullptr; }, range},
      {"insertSheet past the end", [&] { return b->insertSheet(3, "X") == nullptr; }, range},
      {"insertSheet INT_MIN", [&] { return b->insertSheet(INT_MIN, "X") == nullptr; }, range},
      {"getSheet -1", [&] { return b->getSheet(-1) == nullptr; }, range},
      {"getSheet past the end", [&] { return b->getSheet(2) == nullptr; }, range},
      {"getSheet INT_MAX", [&] { return b->getSheet(INT_MAX) == nullptr; }, range},
      {"sheetType -1", [&] { return b->sheetType(-1) == korvo::SHEETTYPE_OTHER; }, range},
      {"sheetType past the end", [&] { return b->sheetType(2) == korvo::SHEETTYPE_OTHER; }, range},
      {"delSheet -1", [&] { return !b->delSheet(-1); }, range},
      {"delSheet past the end", [&] { return !b->delSheet(2); }, range},
      {"setActiveSheet -1", [&] { b->setActiveSheet(-1); return true; }, range},
      {"setActiveSheet past the end", [&] { b->setActiveSheet(2); return true; }, range},
      {"addSheet null name", [&] { return b->addSheet(nullptr) == nullptr; }, "incorrect sheet name"},
      {"insertSheet null name", [&] { return b->insertSheet(0, nullptr) == nullptr; },
       "incorrect sheet name"},
      {"addSheet a name taken", [&] { return b->addSheet("s") == nullptr; },
       "book already contains such sheet name"},
  };
  this->expectRefusals(rows, snapshot, [&] { b->setActiveSheet(0); });

  // The last sheet stays.
  ASSERT_TRUE(b->delSheet(1)) << this->message();
  const std::string before = snapshot();
  EXPECT_FALSE(b->delSheet(0));
  EXPECT_EQ(this->message(), "can't remove the last sheet in workbook");
  EXPECT_EQ(snapshot(), before);
}

// The valid calls of the sheet list read back after a save, and the file opens in the readers.
TYPED_TEST(ContractBook, SheetListEditsReadBackAfterASave) {
  auto& b = this->book_;
  ASSERT_NE(b->addSheet("Last"), nullptr);
  ISheetT<char>* mid = b->insertSheet(1, "Mid");
  ASSERT_NE(mid, nullptr) << this->message();
  EXPECT_TRUE(mid->writeNum(3, 1, 7.5));
  ASSERT_NE(b->insertSheet(0, "First"), nullptr);
  ASSERT_NE(b->insertSheet(4, "Gone"), nullptr);
  EXPECT_TRUE(b->delSheet(4));
  EXPECT_EQ(b->sheetCount(), 4);
  b->setActiveSheet(2);
  EXPECT_EQ(this->message(), "ok");
  auto names = [&] {
    std::string s;
    for (int i = 0; i < b->sheetCount(); ++i) {
      ISheetT<char>* sheet = b->getSheet(i);
      s += sheet ? sheet->name() : "?";
      s += b->sheetType(i) == korvo::SHEETTYPE_SHEET ? " " : "(not a sheet) ";
    }
    return s + "active " + std::to_string(b->activeSheet());
  };
  EXPECT_EQ(names(), "First S Mid Last active 2");
  const std::string file = this->saveAndReload("list");
  EXPECT_EQ(names(), "First S Mid Last active 2");
  EXPECT_EQ(b->getSheet(2)->readNum(3, 1), 7.5);
  if (!readersAvailable()) GTEST_SKIP() << "openpyxl or xlrd missing";
  EXPECT_EQ(filesReadersRefuse({file}), "");
}

// Every book operation that cannot fail leaves "ok", even after a refusal: none leaves the
// message of the call before it.
TYPED_TEST(ContractBook, OperationsThatCannotFailLeaveOk) {
  auto& b = this->book_;
  const std::vector<std::pair<std::string, std::function<void()>>> calls = {
      {"sheetCount", [&] { b->sheetCount(); }},
      {"activeSheet", [&] { b->activeSheet(); }},
      {"isDate1904", [&] { b->isDate1904(); }},
      {"setDate1904", [&] { b->setDate1904(false); }},
      {"isTemplate", [&] { b->isTemplate(); }},
      {"setTemplate", [&] { b->setTemplate(false); }},
      {"refR1C1", [&] { b->refR1C1(); }},
      {"setRefR1C1", [&] { b->setRefR1C1(false); }},
      {"rgbMode", [&] { b->rgbMode(); }},
      {"setRgbMode", [&] { b->setRgbMode(false); }},
      {"version", [&] { b->version(); }},
      {"biffVersion", [&] { b->biffVersion(); }},
  };
  for (const auto& call : calls) {
    EXPECT_EQ(b->getSheet(-1), nullptr);
    ASSERT_EQ(this->message(), "index is out of range");
    call.second();
    EXPECT_EQ(this->message(), "ok") << call.first;
  }
  // The settings read back after a save.
  b->setDate1904(true);
  b->setTemplate(true);
  // The .xlsx book takes the package's main type from the extension.
  const std::string file = std::filesystem::path(this->path("template"))
                               .replace_extension(this->isXls() ? ".xls" : ".xltx")
                               .string();
  ASSERT_TRUE(b->save(file.c_str())) << this->message();
  BookPtr<char> again(TypeParam::create());
  ASSERT_TRUE(again->load(file.c_str())) << again->errorMessage();
  EXPECT_TRUE(again->isDate1904());
  EXPECT_TRUE(again->isTemplate());
  EXPECT_EQ(again->version(), b->version());
  EXPECT_EQ(again->biffVersion(), this->isXls() ? 0x0600 : 0);
}

// ---- .xlsx: the conformance class survives a failed load --------------------------------------

const char* const kStrictNs = "http://purl.oclc.org/ooxml/spreadsheetml/main";
const char* const kTransitionalNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The namespace of the workbook part of a saved package, through Python's zipfile.
std::string workbookNamespace(const std::string& file) {
  const char* script =
      "import sys, zipfile, re\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "t = z.read('xl/workbook.xml').decode('utf-8')\n"
      "m = re.search(r'<(?:\\w+:)?workbook[^>]*?xmlns(?::\\w+)?=\"([^\"]+)\"', t)\n"
      "print(m.group(1) if m else 'none', end='')\n";
  return runPython(script, shellQuote(file)).output;
}

// A strict package of one sheet with 7 in A1, written with Python's zipfile.
bool writeStrictPackage(const std::string& file) {
  const char* script =
      "import sys, zipfile\n"
      "P = 'http://purl.oclc.org/ooxml/officeDocument/relationships/'\n"
      "S = 'http://purl.oclc.org/ooxml/spreadsheetml/main'\n"
      "V = 'application/vnd.openxmlformats-officedocument.spreadsheetml.'\n"
      "parts = {\n"
      " '[Content_Types].xml': '<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
      "content-types\"><Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-"
      "package.relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" ContentType=\"' + V + 'sheet.main+xml\"/>"
      "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"' + V + "
      "'worksheet+xml\"/></Types>',\n"
      " '_rels/.rels': '<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
      "relationships\"><Relationship Id=\"rId1\" Type=\"' + P + 'officeDocument\" "
      "Target=\"xl/workbook.xml\"/></Relationships>',\n"
      " 'xl/_rels/workbook.xml.rels': '<Relationships xmlns=\"http://schemas.openxmlformats.org/"
      "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"' + P + 'worksheet\" "
      "Target=\"worksheets/sheet1.xml\"/></Relationships>',\n"
      " 'xl/workbook.xml': '<workbook xmlns=\"' + S + '\" xmlns:r=\"' + P[:-1] + '\"><sheets>"
      "<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>',\n"
      " 'xl/worksheets/sheet1.xml': '<worksheet xmlns=\"' + S + '\"><sheetData><row r=\"1\">"
      "<c r=\"A1\"><v>7</v></c></row></sheetData></worksheet>',\n"
      "}\n"
      "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
      "    for name, text in parts.items(): z.writestr(name, text)\n";
  return runPython(script, shellQuote(file)).status == 0;
}

TEST(ContractBookXlsx, AFailedLoadKeepsTheConformanceClass) {
  const std::filesystem::path dir = scratchDir("ContractBookXlsx.Class");
  const std::string strict = (dir / "strict.xlsx").string();
  ASSERT_TRUE(writeStrictPackage(strict));
  const std::string junk = (dir / "junk.xlsx").string();
  writeFile(junk, "not a package at all");
  const std::string missing = (dir / "missing.xlsx").string();

  struct Case {
    std::string what;
    bool strict;  // the class of the book before the failed load
    std::function<bool(korvo::IBookT<char>*)> fail;
  };
  const std::vector<Case> cases = {
      {"strict, junk", true, [&](korvo::IBookT<char>* b) { return b->load(junk.c_str()); }},
      {"strict, missing", true, [&](korvo::IBookT<char>* b) { return b->load(missing.c_str()); }},
      {"strict, bad index", true,
       [&](korvo::IBookT<char>* b) { return b->loadPartially(strict.c_str(), 3, -1, -1); }},
      {"strict, reversed rows", true,
       [&](korvo::IBookT<char>* b) { return b->loadPartially(strict.c_str(), 0, 2, 1); }},
      {"transitional, junk", false, [&](korvo::IBookT<char>* b) { return b->load(junk.c_str()); }},
      {"transitional, bad index of a strict file", false,
       [&](korvo::IBookT<char>* b) { return b->loadSheet(strict.c_str(), 1); }},
  };
  std::vector<std::string> saved;
  for (const Case& c : cases) {
    BookPtr<char> book(kvCreateXMLBookA());
    if (c.strict) {
      ASSERT_TRUE(book->load(strict.c_str())) << book->errorMessage();
      ASSERT_NE(book->getSheet(0), nullptr) << book->errorMessage();
      EXPECT_EQ(book->getSheet(0)->readNum(0, 0), 7);
    }
    EXPECT_FALSE(c.fail(book.get())) << c.what;
    EXPECT_NE(std::string(book->errorMessage()), "ok") << c.what;
    EXPECT_EQ(book->sheetCount(), 0) << c.what;
    ISheetT<char>* sheet = book->addSheet("New");
    ASSERT_NE(sheet, nullptr) << c.what << ": " << book->errorMessage();
    EXPECT_TRUE(sheet->writeNum(1, 1, 5));
    const std::string file = (dir / ("after" + std::to_string(saved.size()) + ".xlsx")).string();
    ASSERT_TRUE(book->save(file.c_str())) << c.what << ": " << book->errorMessage();
    EXPECT_EQ(workbookNamespace(file), c.strict ? kStrictNs : kTransitionalNs) << c.what;
    BookPtr<char> again(kvCreateXMLBookA());
    ASSERT_TRUE(again->load(file.c_str())) << c.what << ": " << again->errorMessage();
    ASSERT_EQ(again->sheetCount(), 1) << c.what;
    EXPECT_EQ(again->getSheet(0)->readNum(1, 1), 5) << c.what;
    saved.push_back(file);
  }
  if (!readersAvailable()) GTEST_SKIP() << "openpyxl or xlrd missing";
  EXPECT_EQ(filesReadersRefuse(saved), "");
}

}  // namespace
}  // namespace korvo_test
