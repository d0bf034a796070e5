// Packages with details that every other reader tolerates (fixtures/lenient_packages.py): they
// load, read as the other readers read them and save with what the library does not model kept.
// A package that no flavour can read fails with the message of the flavour it declares.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "../common/BookPtr.h"
#include "../common/TestUtil.h"
#include "core/BookFactory.h"
#include "xml/book/XMLBookProxy.h"
#include "xml/book/ZipReader.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Runs a Python script that writes the fixture packages, then loads them through the library and
// compares what the book reads, and what it saves, with the expected content. The script runs once
// per process, on the first request for the directory, and later tests share its output. Most
// tests go through loadAndSave, which returns the live book with the entries of the package before
// and after saving, so a test can check cell values and raw part text side by side. Each test
// checks for the Python module before it asks for a fixture.
const std::filesystem::path& lenientFixtures() {
  static const std::filesystem::path dir = [] {
    // The directory takes the name of whichever test asks first, so tests run in separate
    // processes get directories with different names.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    auto d = scratchDir(std::string("XlsxLenient-") + (test ? test->name() : ""));
    runCommand(std::string(KORVO_PYTHON) + " " + shellQuote(sourcePath("xlsx/fixtures/lenient_packages.py").string()) +
               " " + shellQuote(d.string()));
    return d;
  }();
  return dir;
}

// Every entry of a package, by name without the leading "/".
std::map<std::string, std::string> entries(const std::string& package) {
  ZipReader zip(package.data(), unsigned(package.size()));
  std::map<std::string, std::string> out;
  for (size_t i = 0; i < zip.size(); ++i) {
    const char* data = nullptr;
    size_t size = 0;
    zip.data(i, &data, &size);
    // Names come back with a leading slash, which begin() + 1 drops: "/xl/styles.xml" is stored as
    // "xl/styles.xml". Each wide character is narrowed to one char, which suits the ASCII part
    // names used here.
    const std::wstring name = zip.name(i);
    out[std::string(name.begin() + 1, name.end())] = std::string(data ? data : "", size);
    // The reader hands over a malloc'd buffer for each entry; it is freed once the string above
    // has copied it.
    std::free(const_cast<char*>(data));
  }
  return out;
}

// `in` holds the entries of the fixture on disk and `out` those of the saved package, both keyed
// by part name without the slash.
struct Loaded {
  BookPtr<> book;
  std::map<std::string, std::string> in, out;
};

// Loads a fixture and saves it to memory; failures are recorded against the test.
Loaded loadAndSave(const std::string& name) {
  Loaded r{BookPtr<>(newXmlBook<char>()), {}, {}};
  const std::string path = (lenientFixtures() / name).string();
  EXPECT_TRUE(r.book->load(path.c_str())) << name << ": " << r.book->errorMessage();
  // Stays null if the save yields nothing; `out` is then empty, and looking up a part in it gives
  // an empty string.
  const char* data = nullptr;
  unsigned size = 0;
  EXPECT_TRUE(r.book->saveRaw(&data, &size)) << name << ": " << r.book->errorMessage();
  r.in = entries(readFile(path));
  if (data) r.out = entries(std::string(data, size));
  return r;
}

// Must be checked before the first call that needs lenientFixtures(), because that call runs the
// script.
bool have() { return pythonHas("xlsxwriter"); }

TEST(XlsxLenient, PhoneticRunsReadAsTheTextAndSaveUnchanged) {
  if (!have()) GTEST_SKIP() << "python3-xlsxwriter is missing";
  Loaded r = loadAndSave("phonetic.xlsx");
  ISheetT<char>* sheet = r.book->getSheet(0);
  ASSERT_NE(sheet, nullptr);
  // Rows and columns count from zero, so this is cell A2. The bytes are two characters in UTF-8.
  EXPECT_STREQ(sheet->readStr(1, 0), "\xE6\xBC\xA2\xE5\xAD\x97");  // the base text alone
  const std::string& sst = r.out["xl/sharedStrings.xml"];
  // The phonetic run spans base characters 0 up to but not including 2, which is both characters
  // of the text above.
  EXPECT_NE(sst.find("<rPh sb=\"0\" eb=\"2\"><t>\xE3\x82\xAB\xE3\x83\xB3\xE3\x82\xB8</t></rPh>"), std::string::npos) << sst;
  EXPECT_NE(sst.find("<phoneticPr fontId=\"0\" type=\"noConversion\"/>"), std::string::npos) << sst;
}

TEST(XlsxLenient, WrongCountsAndEmptyNumbersReadAsAbsent) {
  if (!have()) GTEST_SKIP() << "python3-xlsxwriter is missing";
  Loaded counts = loadAndSave("counts.xlsx");
  EXPECT_STREQ(counts.book->getSheet(0)->readStr(0, 0), "name");
  // The hints that did not read are not written back.
  const std::string& sst = counts.out["xl/sharedStrings.xml"];
  // Searches the whole strings part, so the fixture's texts must not contain these digits either.
  EXPECT_EQ(sst.find("999"), std::string::npos) << sst;
  EXPECT_EQ(sst.find("count=\"-7\""), std::string::npos) << sst;

  Loaded empty = loadAndSave("empty-style.xlsx");
  ISheetT<char>* sheet = empty.book->getSheet(0);
  EXPECT_EQ(sheet->readNum(1, 1), 2.5);
  EXPECT_EQ(sheet->readNum(2, 1), 7);
  // Looks for an attribute with an empty value anywhere in the saved sheet.
  EXPECT_EQ(empty.out["xl/worksheets/sheet1.xml"].find("=\"\""), std::string::npos);
}

TEST(XlsxLenient, MisplacedElementsAreKeptInTheirPlace) {
  if (!have()) GTEST_SKIP() << "python3-xlsxwriter is missing";
  Loaded strict = loadAndSave("strict-border.xlsx");
  // The cast is unchecked and relies on newXmlBook<char>() making an XMLBookProxy<char>. A false
  // result means the book was read as the strict flavour.
  EXPECT_FALSE(static_cast<XMLBookProxy<char>*>(strict.book.get())->isNormalMode());
  EXPECT_EQ(strict.book->getSheet(0)->readNum(1, 1), 2.5);
  EXPECT_NE(strict.out["xl/styles.xml"].find("<left/><right/>"), std::string::npos) << strict.out["xl/styles.xml"];

  Loaded unknown = loadAndSave("unknown-child.xlsx");
  // The pattern runs on into the next sibling, so it matches only if the unknown element is saved
  // directly before tableColumns.
  EXPECT_NE(unknown.out["xl/tables/table1.xml"].find("<futureElement flag=\"1\"/><tableColumns"), std::string::npos)
      << unknown.out["xl/tables/table1.xml"];
  // Starts inside the tag so that the element's namespace prefix does not matter.
  EXPECT_NE(unknown.out["xl/drawings/drawing1.xml"].find("futureElement/><xdr:clientData"), std::string::npos)
      << unknown.out["xl/drawings/drawing1.xml"];
}

TEST(XlsxLenient, PartsTheBookCanDoWithoutThatDoNotParseStayAsBytes) {
  if (!have()) GTEST_SKIP() << "python3-xlsxwriter is missing";
  Loaded r = loadAndSave("broken-parts.xlsx");
  EXPECT_EQ(r.book->getSheet(0)->readNum(1, 1), 2.5);
  for (const char* part : {"xl/tables/table1.xml", "xl/drawings/drawing1.xml", "xl/comments1.xml",
                           "xl/charts/chart1.xml", "customXml/item1.xml"}) {
    // Indexing a map with a missing key inserts an empty string, so without this check a part
    // absent from both packages would compare equal.
    ASSERT_TRUE(r.in.count(part)) << part;
    EXPECT_EQ(r.out[part], r.in[part]) << part;
  }
}

TEST(XlsxLenient, AnInlineStringOfRunsReadsAsItsTextAndKeepsItsRuns) {
  if (!have()) GTEST_SKIP() << "python3-xlsxwriter is missing";
  Loaded r = loadAndSave("inline-rich.xlsx");
  const char* const text = "plain bold \xE2\x80\xA6";  // the runs joined, the phonetic run left out
  ISheetT<char>* sheet = r.book->getSheet(0);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->cellType(1, 0), CELLTYPE_STRING);
  EXPECT_STREQ(sheet->readStr(1, 0), text) << r.book->errorMessage();
  const std::string& saved = r.out["xl/worksheets/sheet1.xml"];
  EXPECT_NE(saved.find("<t>bold \xE2\x80\xA6</t>"), std::string::npos) << saved;
  // The bold property keeps the spelling "true" in the saved run.
  EXPECT_NE(saved.find("<b val=\"true\"/>"), std::string::npos) << saved;

  // Saves the same book a second time and reads the result into a fresh one, to show that the
  // joined text survives a round trip and not just the first load.
  const char* data = nullptr;
  unsigned size = 0;
  ASSERT_TRUE(r.book->saveRaw(&data, &size));
  BookPtr<> reloaded(newXmlBook<char>());
  ASSERT_TRUE(reloaded->loadRaw(data, size)) << reloaded->errorMessage();
  EXPECT_STREQ(reloaded->getSheet(0)->readStr(1, 0), text) << reloaded->errorMessage();
}

TEST(XlsxLenient, APackageNoFlavourReadsFailsWithItsOwnFlavoursMessage) {
  if (!have()) GTEST_SKIP() << "python3-xlsxwriter is missing";
  BookPtr<> book(newXmlBook<char>());
  const std::string path = (lenientFixtures() / "both-fail.xlsx").string();
  EXPECT_FALSE(book->load(path.c_str()));
  const std::string message = book->errorMessage();
  EXPECT_EQ(message.find("unexpected root element"), std::string::npos) << message;
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(message.rfind("xl/workbook.xml: ", 0), 0u) << message;  // names the part that does not parse
  // The failed load leaves the book in normal mode, matching the flavour whose message is
  // reported.
  EXPECT_TRUE(static_cast<XMLBookProxy<char>*>(book.get())->isNormalMode());
  // The book is usable after the failure and loads a good package.
  const std::string good = (lenientFixtures() / "counts.xlsx").string();
  EXPECT_TRUE(book->load(good.c_str())) << book->errorMessage();
}

}  // namespace
