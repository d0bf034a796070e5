// Removing defined names from an .xls book keeps every formula on the names it used: formulas
// count names by their position in the book's list, so each removal (delNamedRange,
// clearPrintArea, clearPrintRepeats, delSheet with the sheet's local names) renumbers cell,
// shared and array formulas, name formulas, conditional formats and data validations; uses of
// a removed name read #NAME?. Checked in memory, after save and load, with xlrd and with
// LibreOffice's recalculation.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "SheetTestBook.h"
#include "TestUtil.h"
#include "biff/book/BookImplT.h"
#include "biff/sheet/RawRecordFormulas.h"
#include "biff/sheet/SheetImplT.h"
#include "korvo.h"
#include "CompoundFileImage.h"

using namespace korvo;
using namespace korvo_test;

namespace {

struct Releaser {
  void operator()(IBookT<char>* book) const {
    if (book) book->release();
  }
};
using Book = std::unique_ptr<IBookT<char>, Releaser>;

Book newBook(std::initializer_list<const char*> sheets) {
  Book book(kvCreateBookA());
  for (const char* name : sheets) book->addSheet(name);
  return book;
}

BookImplT<char>& impl(const Book& book) { return *static_cast<BookImplT<char>*>(book.get()); }

// A book-level name whose formula is compiled from text, as another writer may store it.
void addFormulaName(const Book& book, const char* name, const wchar_t* formula) {
  BookImplT<char>& b = impl(book);
  Lbl<char> lbl;
  lbl.setName(name, &b);
  lbl.formula.set(formula, b.formulaBook(b.sheetsRef().at(0)));
  lbl.cce = uint16_t(lbl.formula.rgceSize());
  b.lblRef().push_back(lbl);
}

std::string nameFormula(const Book& book, const std::string& name) {
  BookImplT<char>& b = impl(book);
  for (const Lbl<char>& lbl : b.lblRef())
    if (lbl.nameText() == toWide(name)) return toUtf8(lbl.formula.get(b.formulaBook(nullptr)));
  return "(no such name)";
}

std::string readFormula(ISheetT<char>* sheet, int row, int col) {
  const char* text = sheet->readFormula(row, col);
  return text ? text : "(null)";
}

std::string ptgName(uint32_t index) { return Rec().u8(0x43).u32(index); }
std::string formulaCell(unsigned row, unsigned col, const std::string& rgce, unsigned grbit = 0) {
  return Rec().record(0x0006, Rec().u16(row).u16(col).u16(15).f64(0).u16(grbit).u32(0).u16(unsigned(rgce.size())).raw(rgce));
}
constexpr unsigned kShared = 0x0008;  // fShrFmla of a Formula record
std::string ptgExp(unsigned row, unsigned col) { return Rec().u8(0x01).u16(row).u16(col); }

// A conditional format over A1:A2 whose formula is `rgce`, filling matching cells red.
std::string conditionalFormat(const std::string& rgce) {
  const std::string condFmt = Rec().record(0x01B0, Rec().u16(1).u16(1).u16(0).u16(1).u16(0).u16(0).u16(1).u16(0).u16(1).u16(0).u16(0));
  // DXFN: every part left unspecified but the pattern (bit 29), solid red on red.
  const uint32_t flags = 0x001FFFFFu & ~((1u << 16) | (1u << 17) | (1u << 18));
  const std::string dxfn = Rec().u32(flags | (1u << 29)).u16(0).u16(1u << 10).u16(0x0A | (0x0A << 7));
  return condFmt + std::string(Rec().record(0x01B1, Rec().u8(2).u8(0).u16(unsigned(rgce.size())).u16(0).raw(dxfn).raw(rgce)));
}

// A whole-number validation of A6 between two formulas.
std::string dataValidation(const std::string& rgce1, const std::string& rgce2) {
  const std::string dval = Rec().record(0x01B2, Rec().u16(0).u32(0).u32(0).u32(0xFFFFFFFFu).u32(1));
  Rec dv;
  dv.u32(1 | (1u << 8));
  for (int i = 0; i < 4; ++i) dv.u16(1).u8(0).u8(0);  // four empty texts, as Excel writes them
  dv.u16(unsigned(rgce1.size())).u16(0).raw(rgce1).u16(unsigned(rgce2.size())).u16(0).raw(rgce2);
  dv.u16(1).u16(5).u16(5).u16(0).u16(0);
  return dval + std::string(Rec().record(0x01BE, dv));
}

// Book: sheet Data holds 1, 10, 100 in A1:A3, named Alpha, Beta and Gamma (book level, in that
// order), and Delta = Gamma*2 after them; cell formulas in column B use them. Sheet Other is
// read from records another writer made: 1 in A1, a shared formula Gamma*2 over C1:C2, an array formula
// Beta*3 over D1:D2, a conditional format on Gamma and a validation between Alpha and Gamma; with
// `cf12`, also a CF12 rule on Gamma that is active while Delta holds.
Book namesBook(bool cf12 = false) {
  Book book = newBook({"Data", "Other"});
  ISheetT<char>* data = book->getSheet(0);
  for (int r = 0; r < 3; ++r) data->writeNum(r, 0, r == 0 ? 1 : r == 1 ? 10 : 100);
  EXPECT_TRUE(data->setNamedRange("Alpha", 0, 0, 0, 0, -1, false));
  EXPECT_TRUE(data->setNamedRange("Beta", 1, 1, 0, 0, -1, false));
  EXPECT_TRUE(data->setNamedRange("Gamma", 2, 2, 0, 0, -1, false));
  addFormulaName(book, "Delta", L"Gamma*2");
  EXPECT_TRUE(data->writeFormula(0, 1, "Alpha+1"));
  EXPECT_TRUE(data->writeFormula(1, 1, "Beta*2"));
  EXPECT_TRUE(data->writeFormula(2, 1, "Gamma*2"));
  EXPECT_TRUE(data->writeFormula(3, 1, "SUM(Alpha,Gamma)+Delta"));

  const std::string shared = ptgName(3) + std::string(Rec().u8(0x1E).u16(2).u8(0x05));
  const std::string array = ptgName(2) + std::string(Rec().u8(0x1E).u16(3).u8(0x05));
  const std::string stream =
      worksheetBof() + std::string(Rec().record(0x0203, Rec().u16(0).u16(0).u16(15).f64(1))) +
      formulaCell(0, 2, ptgExp(0, 2), kShared) +
      std::string(Rec().record(0x04BC, Rec().u16(0).u16(1).u8(2).u8(2).u8(0).u8(2).u16(unsigned(shared.size())).raw(shared))) +
      formulaCell(1, 2, ptgExp(0, 2), kShared) + formulaCell(0, 3, ptgExp(0, 3)) +
      std::string(Rec().record(0x0221, Rec().u16(0).u16(1).u8(3).u8(3).u16(0).u32(0).u16(unsigned(array.size())).raw(array))) +
      formulaCell(1, 3, ptgExp(0, 3)) + conditionalFormat(ptgName(3)) + dataValidation(ptgName(1), ptgName(3)) +
      (cf12 ? std::string(Rec().record(0x087A, Rec()
                                                   .u16(0x087A).u16(1).u16(0).u16(0).u16(2).u16(2)  // FrtRefHeader, C1:C3
                                                   .u8(2).u8(0).u16(5).u16(0).u32(0)
                                                   .raw(ptgName(3)).u16(5).raw(ptgName(4))
                                                   .u8(0).u16(1).u16(0).u8(16).raw(std::string(16, '\0'))))
            : std::string()) +
      eofRecord();
  StreamOver<char> in(stream);
  impl(book).sheetsRef().at(1)->read(in.xls(), -1, -1);
  return book;
}

// The records of the workbook stream inside a saved compound file.
std::vector<std::pair<unsigned, std::string>> savedRecords(const std::string& image) {
  std::stringstream file(image, std::ios::in | std::ios::out | std::ios::binary);
  Xls xls;
  openImage(xls, file);
  std::string stream;
  char buffer[4096];
  for (;;) {
    const long n = xls.read(buffer, sizeof buffer);
    if (n <= 0) break;
    stream.append(buffer, size_t(n));
    if (n < long(sizeof buffer)) break;
  }
  return splitRecords(stream);
}

// The formulas of the CF and DV records of a saved file, as hex: "CF <rgce1>" and
// "DV <rgce1> <rgce2>".
std::vector<std::string> rawFormulas(const std::string& image) {
  std::vector<std::string> out;
  for (const auto& r : savedRecords(image)) {
    const std::string& d = r.second;
    if (r.first == 0x01B1) {
      const size_t cce1 = u8(d[2]) | (u8(d[3]) << 8);
      out.push_back("CF " + toHex(d.substr(d.size() - cce1)));
    } else if (r.first == 0x01BE) {
      // Four one-character texts (4 bytes each) after the flags, then the two formulas.
      const size_t cce1 = u8(d[20]) | (u8(d[21]) << 8);
      const size_t cce2 = u8(d[24 + cce1]) | (u8(d[25 + cce1]) << 8);
      out.push_back("DV " + toHex(d.substr(24, cce1)) + " / " + toHex(d.substr(28 + cce1, cce2)));
    }
  }
  return out;
}

std::string saveRaw(const Book& book) {
  const char* data = nullptr;
  unsigned size = 0;
  EXPECT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
  return std::string(data, size);
}

using Texts = std::vector<std::string>;

// The formula texts of the book built by namesBook: Data!B1:B4, Other!C1:C2, Other!D1:D2, Delta.
Texts formulaTexts(const Book& book) {
  ISheetT<char>* data = book->getSheet(0);
  ISheetT<char>* other = book->getSheet(1);
  Texts out;
  for (int r = 0; r < 4; ++r) out.push_back(readFormula(data, r, 1));
  for (int c = 2; c <= 3; ++c)
    for (int r = 0; r < 2; ++r) out.push_back(readFormula(other, r, c));
  out.push_back(nameFormula(book, "Delta"));
  return out;
}

const Texts kBefore = {"Alpha+1", "Beta*2", "Gamma*2", "SUM(Alpha,Gamma)+Delta", "Gamma*2", "Gamma*2",
                       "Beta*3", "Beta*3", "Gamma*2"};
const Texts kAfter = {"Alpha+1", "(((#NAME?)))*2", "Gamma*2", "SUM(Alpha,Gamma)+Delta", "Gamma*2",
                      "Gamma*2", "(((#NAME?)))*3", "(((#NAME?)))*3", "Gamma*2"};

// Cell values of CSV files, one per sheet, keyed "Data!B3"; `file(sheet)` names each file.
template <class FileOf>
std::map<std::string, std::string> csvValues(FileOf&& file) {
  std::map<std::string, std::string> values;
  for (const char* sheet : {"Data", "Other"}) {
    std::ifstream in(file(sheet));
    std::string line;
    for (int row = 1; std::getline(in, line); ++row) {
      std::vector<std::string> cells(1);
      for (char ch : line) {
        if (ch == ',') cells.emplace_back();
        else if (ch != '"' && ch != '\r') cells.back() += ch;
      }
      for (size_t col = 0; col < cells.size(); ++col)
        values[std::string(sheet) + "!" + char('A' + col) + std::to_string(row)] = cells[col];
    }
  }
  return values;
}

// The values LibreOffice computes for every sheet of a saved file; empty when it made nothing.
std::map<std::string, std::string> libreOfficeValues(const std::string& path, const std::string& dir) {
  runCommand("cd " + shellQuote(dir) + " && timeout 300 soffice -env:UserInstallation=file://" + dir +
             "/profile --headless --convert-to " +
             shellQuote("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1") +
             " --outdir lo " + shellQuote(path) + " >/dev/null 2>&1");
  return csvValues([&](const char* sheet) { return dir + "/lo/names-" + sheet + ".csv"; });
}

// The same through gnumeric.
std::map<std::string, std::string> gnumericValues(const std::string& path, const std::string& dir) {
  runCommand("cd " + shellQuote(dir) + " && mkdir -p gn && timeout 300 ssconvert -S " + shellQuote(path) +
             " gn/%s.csv >/dev/null 2>&1");
  return csvValues([&](const char* sheet) { return dir + "/gn/" + sheet + ".csv"; });
}

}  // namespace

TEST(NameRemoval, RemovingANameKeepsEveryFormulaOnItsNames) {
  Book book = namesBook();
  ASSERT_EQ(formulaTexts(book), kBefore);
  ASSERT_EQ(rawFormulas(saveRaw(book)),
            (Texts{"CF 43 03 00 00 00", "DV 43 01 00 00 00 / 43 03 00 00 00"}));

  ASSERT_TRUE(book->getSheet(0)->delNamedRange("Beta", -1)) << book->errorMessage();
  EXPECT_EQ(formulaTexts(book), kAfter);
  const std::string image = saveRaw(book);
  EXPECT_EQ(rawFormulas(image), (Texts{"CF 43 02 00 00 00", "DV 43 01 00 00 00 / 43 02 00 00 00"}));

  Book back = newBook({});
  ASSERT_TRUE(back->loadRaw(image.data(), unsigned(image.size()))) << back->errorMessage();
  EXPECT_EQ(formulaTexts(back), kAfter);
}

// The removed name's place is taken by later names; a use of the last name in particular
// would otherwise point past the list and make the file unreadable for other programs.
TEST(NameRemoval, SavedFileOpensInXlrdAndLibreOfficeComputesTheRightValues) {
  const auto dir = scratchDir("name_removal_readers");
  const std::string path = (dir / "names.xls").string();
  {
    Book book = namesBook();
    ASSERT_TRUE(book->getSheet(0)->delNamedRange("Beta", -1));
    ASSERT_TRUE(book->save(path.c_str())) << book->errorMessage();
  }
  if (haveOrSkip(pythonHas("xlrd"), "python3-xlrd is missing")) {
    CommandResult read = runCommand(std::string(KORVO_PYTHON) + " " +
                                    shellQuote(sourcePath("biff/sheet/xlrd_names.py").string()) + " " + shellQuote(path));
    EXPECT_EQ(read.status, 0) << read.output;
    EXPECT_NE(read.output.find("map alpha 1\nmap delta 1\nmap gamma 1"), std::string::npos) << read.output;
  }
  // LibreOffice shows every error constant of an .xls formula as Err:520; gnumeric shows #NAME?.
  for (const char* reader : {"soffice", "ssconvert"}) {
    if (!haveOrSkip(haveProgram(reader), std::string(reader) + " is missing")) continue;
    SCOPED_TRACE(reader);
    std::map<std::string, std::string> v = std::string(reader) == "soffice" ? libreOfficeValues(path, dir.string())
                                                                            : gnumericValues(path, dir.string());
    ASSERT_FALSE(v.empty()) << "no values";
    EXPECT_EQ(v["Data!B1"], "2");
    EXPECT_TRUE(v["Data!B2"] == "#NAME?" || v["Data!B2"] == "Err:520") << v["Data!B2"];
    if (std::string(reader) == "ssconvert") {
      EXPECT_EQ(v["Data!B2"], "#NAME?");
    }
    EXPECT_EQ(v["Data!B3"], "200");
    EXPECT_EQ(v["Data!B4"], "301");
    EXPECT_EQ(v["Other!C1"], "200");
    EXPECT_EQ(v["Other!C2"], "200");
  }
}

// Every operation that removes names renumbers: the removed name stands before Total, which a
// cell formula and the formula of the name Twice use.
TEST(NameRemoval, EveryRemovingOperationRenumbers) {
  struct Case {
    const char* what;
    void (*make)(ISheetT<char>*);
    bool (*remove)(ISheetT<char>*);
  };
  const Case cases[] = {
      {"delNamedRange of a local name",
       [](ISheetT<char>* s) { s->setNamedRange("Gone", 0, 0, 0, 0, -2, false); },
       [](ISheetT<char>* s) { return s->delNamedRange("Gone", -2); }},
      {"clearPrintArea", [](ISheetT<char>* s) { s->setPrintArea(0, 5, 0, 5); },
       [](ISheetT<char>* s) { s->clearPrintArea(); return true; }},
      {"clearPrintRepeats", [](ISheetT<char>* s) { s->setPrintRepeatRows(0, 1); },
       [](ISheetT<char>* s) { s->clearPrintRepeats(); return true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Book book = newBook({"S"});
    ISheetT<char>* s = book->getSheet(0);
    c.make(s);
    s->writeNum(4, 0, 7);
    ASSERT_TRUE(s->setNamedRange("Total", 4, 4, 0, 0, -1, false));
    addFormulaName(book, "Twice", L"Total*2");
    ASSERT_TRUE(s->writeFormula(0, 3, "Total+Twice"));
    ASSERT_EQ(impl(book).lblRef().size(), 3u);
    ASSERT_TRUE(c.remove(s));
    ASSERT_EQ(impl(book).lblRef().size(), 2u);
    EXPECT_EQ(readFormula(s, 0, 3), "Total+Twice");
    EXPECT_EQ(nameFormula(book, "Twice"), "Total*2");
    const std::string image = saveRaw(book);
    Book back = newBook({});
    ASSERT_TRUE(back->loadRaw(image.data(), unsigned(image.size()))) << back->errorMessage();
    EXPECT_EQ(readFormula(back->getSheet(0), 0, 3), "Total+Twice");
    EXPECT_EQ(nameFormula(back, "Twice"), "Total*2");
  }
}

// delSheet drops the sheet's two local names at once; the book-level names after them move
// down two places and the formulas of the other sheets follow.
TEST(NameRemoval, DeletedSheetTakesItsLocalNamesAndLaterNamesFollow) {
  const auto dir = scratchDir("name_removal_delsheet");
  const std::string path = (dir / "names.xls").string();
  {
    Book book = newBook({"First", "Gone", "Last"});
    ISheetT<char>* first = book->getSheet(0);
    ISheetT<char>* gone = book->getSheet(1);
    ISheetT<char>* last = book->getSheet(2);
    first->writeNum(0, 0, 5);
    ASSERT_TRUE(first->setNamedRange("Keep", 0, 0, 0, 0, -1, false));
    ASSERT_TRUE(gone->setNamedRange("LocalOne", 0, 0, 0, 0, -2, false));
    ASSERT_TRUE(gone->setNamedRange("LocalTwo", 1, 1, 0, 0, -2, false));
    ASSERT_TRUE(first->setNamedRange("Total", 0, 0, 0, 0, -1, false));
    addFormulaName(book, "Twice", L"Total*2");
    ASSERT_TRUE(gone->writeFormula(0, 1, "LocalOne+LocalTwo+Total"));
    ASSERT_TRUE(last->writeFormula(0, 0, "Total+Twice+Keep"));
    ASSERT_TRUE(first->writeFormula(1, 0, "Twice"));

    ASSERT_TRUE(book->delSheet(1)) << book->errorMessage();
    ASSERT_EQ(impl(book).lblRef().size(), 3u);
    EXPECT_EQ(readFormula(book->getSheet(1), 0, 0), "Total+Twice+Keep");
    EXPECT_EQ(readFormula(first, 1, 0), "Twice");
    EXPECT_EQ(nameFormula(book, "Twice"), "Total*2");
    // The deleted sheet, still valid for its holder, reads the names it lost as #NAME?.
    EXPECT_EQ(readFormula(gone, 0, 1), "(((#NAME?)))+(((#NAME?)))+Total");
    ASSERT_TRUE(book->save(path.c_str())) << book->errorMessage();
  }
  Book back = newBook({});
  ASSERT_TRUE(back->load(path.c_str())) << back->errorMessage();
  EXPECT_EQ(readFormula(back->getSheet(1), 0, 0), "Total+Twice+Keep");
  EXPECT_EQ(readFormula(back->getSheet(0), 1, 0), "Twice");
  EXPECT_EQ(nameFormula(back, "Twice"), "Total*2");

  if (!pythonHas("xlrd")) GTEST_SKIP() << "xlrd is not available";
  CommandResult read = runCommand(std::string(KORVO_PYTHON) + " " +
                                  shellQuote(sourcePath("biff/sheet/xlrd_names.py").string()) + " " + shellQuote(path));
  EXPECT_EQ(read.status, 0) << read.output;
  EXPECT_NE(read.output.find("map keep 1\nmap total 1\nmap twice 1"), std::string::npos) << read.output;
}

// A CF12 rule's formulas, the one that makes it active included, follow the removal like a CF's.
TEST(NameRemoval, ConditionalFormatsOfLaterVersionsFollow) {
  Book book = namesBook(true);
  auto cf12 = [&] {
    std::string out;
    for (const auto& r : savedRecords(saveRaw(book))) {
      if (r.first != 0x087A) continue;
      const std::vector<char> data(r.second.begin(), r.second.end());
      const RawFormulaSpans found = rawFormulaSpans(0x087A, data);
      for (size_t k = 0; k < found.count; ++k)
        out += "[" + toHex(r.second.substr(found.spans[k].at, found.spans[k].size)) + "]";
    }
    return out;
  };
  ASSERT_EQ(cf12(), "[43 03 00 00 00][][43 04 00 00 00]");
  ASSERT_TRUE(book->getSheet(0)->delNamedRange("Beta", -1)) << book->errorMessage();
  EXPECT_EQ(cf12(), "[43 02 00 00 00][][43 03 00 00 00]");
}

// Conditional formats and validations as LibreOffice writes them (fonts, fills, prompts, list
// sources): every CF and DV record is recognised and its formulas follow the removal.
TEST(NameRemoval, ConditionalFormatsAndValidationsOfLibreOfficeFollow) {
  if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice (soffice) is not available";
  if (!pythonHas("openpyxl")) GTEST_SKIP() << "openpyxl is not available";
  const auto dir = scratchDir("name_removal_cfdv");
  runCommand(std::string(KORVO_PYTHON) + " " + shellQuote(sourcePath("biff/sheet/cfdv_fixture.py").string()) + " " +
             shellQuote(dir.string()));
  const std::string path = (dir / "cfdv.xls").string();
  if (readFile(path).empty()) GTEST_SKIP() << "LibreOffice made no file";

  Book book = newBook({});
  ASSERT_TRUE(book->load(path.c_str())) << book->errorMessage();
  // The formulas of every CF and DV record of the saved book, printed with the book's names.
  auto formulas = [&] {
    Texts out;
    const FormulaBook& names = impl(book).formulaBook(impl(book).sheetsRef().at(0));
    for (const auto& r : savedRecords(saveRaw(book))) {
      if (r.first != 0x01B1 && r.first != 0x01BE) continue;
      const std::vector<char> data(r.second.begin(), r.second.end());
      const RawFormulaSpans found = rawFormulaSpans(u16(r.first), data);
      EXPECT_EQ(found.count, 2u) << "record " << std::hex << r.first << " not recognised";
      std::string line = r.first == 0x01B1 ? "CF" : "DV";
      for (size_t k = 0; k < found.count; ++k) {
        const Bytes rgce(data.begin() + long(found.spans[k].at), data.begin() + long(found.spans[k].at + found.spans[k].size));
        if (!rgce.empty()) line += " " + toUtf8(getFormula(rgce, Bytes(), DecodeContext(), names));
      }
      out.push_back(line);
    }
    return out;
  };
  const Texts before = formulas();
  ASSERT_EQ(before.size(), 4u);
  ASSERT_TRUE(book->getSheet(0)->delNamedRange("Beta", -1)) << book->errorMessage();
  Texts expected = before;
  for (std::string& line : expected) {
    const size_t at = line.find("Beta");
    if (at != std::string::npos) line.replace(at, 4, "(((#NAME?)))");
  }
  EXPECT_NE(expected, before) << "one conditional format uses Beta";
  EXPECT_EQ(formulas(), expected);
  EXPECT_NE(std::find(expected.begin(), expected.end(), "CF Gamma>50"), expected.end());
  EXPECT_NE(std::find(expected.begin(), expected.end(), "DV Alpha Gamma"), expected.end());
}

// The formulas of a CF, CF12 or DV record are found only when the record's bytes add up exactly to
// the layout; anything else is left as read.
TEST(NameRemoval, RawRecordsAreEditedOnlyWhenTheirLayoutAddsUp) {
  auto spans = [](unsigned id, const std::string& body) {
    const std::vector<char> data(body.begin(), body.end());
    const RawFormulaSpans found = rawFormulaSpans(u16(id), data);
    std::string out;
    for (size_t k = 0; k < found.count; ++k)
      out += (k ? " " : "") + std::to_string(found.spans[k].at) + "+" + std::to_string(found.spans[k].size);
    return out;
  };
  auto cf = [](const std::string& rgce1, const std::string& rgce2, const std::string& dxfn) {
    return std::string(Rec().u8(2).u8(0).u16(unsigned(rgce1.size())).u16(unsigned(rgce2.size())).raw(dxfn).raw(rgce1).raw(rgce2));
  };
  const std::string name = ptgName(3);
  const std::string noBlocks = Rec().u32(0).u16(0);
  const std::string fontAndFill = Rec().u32((1u << 26) | (1u << 29)).u16(0).raw(std::string(118 + 4, '\0'));
  const std::string userFormat = Rec().u32(1u << 25).u16(1).u16(7).u16(2).u8(0).raw("0%");
  auto cf12 = [](unsigned ct, const std::string& rgce1, const std::string& active, const std::string& dxf12) {
    return std::string(Rec()
                           .u16(0x087A).u16(0).raw(std::string(8, '\0'))  // FrtRefHeader
                           .u8(ct).u8(0).u16(unsigned(rgce1.size())).u16(0)
                           .raw(dxf12).raw(rgce1)
                           .u16(unsigned(active.size())).raw(active)
                           .u8(0).u16(1).u16(0).u8(16).raw(std::string(16, '\0')));
  };
  auto dv = [](unsigned cch, const std::string& rgce1, unsigned cref) {
    Rec r;
    r.u32(0);
    for (int i = 0; i < 4; ++i) r.u16(cch).u8(1).raw(std::string(2 * cch, 'x'));
    r.u16(unsigned(rgce1.size())).u16(0).raw(rgce1).u16(0).u16(0).u16(cref).raw(std::string(8 * cref, '\0'));
    return std::string(r);
  };
  const struct {
    const char* what;
    unsigned id;
    std::string body;
    const char* spans;
  } cases[] = {
      {"CF without format blocks", 0x01B1, cf(name, "", noBlocks), "12+5 17+0"},
      {"CF with font and fill", 0x01B1, cf(name, name, fontAndFill), "134+5 139+5"},
      {"CF with a user number format", 0x01B1, cf(name, "", userFormat), "19+5 24+0"},
      {"CF with a byte too many", 0x01B1, cf(name, "", noBlocks) + "x", ""},
      {"CF cut inside its formula", 0x01B1, cf(name, "", noBlocks).substr(0, 14), ""},
      {"CF whose font block is missing", 0x01B1, cf(name, "", Rec().u32(1u << 26).u16(0)), ""},
      {"CF with a user format size below its own field", 0x01B1, cf(name, "", Rec().u32(1u << 25).u16(1).u16(1)), ""},
      {"CF of two bytes", 0x01B1, "\x02\x00", ""},
      {"CF12 without a format", 0x087A, cf12(2, name, name, Rec().u32(0)), "22+5 27+0 29+5"},
      {"CF12 with a format and its extension", 0x087A, cf12(1, name, "", Rec().u32(13).raw(noBlocks).raw("1234567")),
       "35+5 40+0 42+0"},
      {"CF12 of a colour scale", 0x087A, cf12(3, name, name, Rec().u32(0)), ""},
      {"CF12 whose format is shorter than its DXFN", 0x087A, cf12(2, name, name, Rec().u32(2).raw(noBlocks)), ""},
      {"CF12 with a byte too many", 0x087A, cf12(2, name, name, Rec().u32(0)) + "x", ""},
      {"DV with 16-bit texts", 0x01BE, dv(2, name, 1), "36+5 45+0"},
      {"DV whose texts claim more than the record", 0x01BE, dv(2, name, 1).substr(0, 20), ""},
      {"DV whose range count runs past the record", 0x01BE, dv(0, name, 1).substr(0, 30), ""},
      {"DV with a byte too many", 0x01BE, dv(0, name, 0) + "x", ""},
      {"another record", 0x0006, cf(name, "", noBlocks), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(spans(c.id, c.body), c.spans) << c.what;
}
