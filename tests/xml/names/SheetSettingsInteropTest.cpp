// View, print and protection settings against other programs: what korvo writes as openpyxl
// (and, for strict books, LibreOffice) reads it, its parts against the ECMA-376 schemas, its
// print-outs as LibreOffice makes them, and the settings of openpyxl and LibreOffice files kept
// through a load and a save.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "TestUtil.h"
#include "xml/book/XMLBookImplT.h"
#include "xml/sheet/XMLSheetImplT.h"

using namespace korvo;
using namespace korvo_test;
namespace fs = std::filesystem;

namespace {

// Quoted here once, because run() pastes the result into a shell command as it stands.
std::string script() { return shellQuote(sourcePath("xml/names/settings_interop.py").string()); }

// The first word of args picks the script's command (dump, validate, hash, verify, lo, pdf, make).
// args reaches the shell unchanged, so callers pass paths and passwords through shellQuote
// themselves.
CommandResult run(const std::string& args) {
  return runCommand(std::string(KORVO_PYTHON) + " " + script() + " " + args);
}

// A set forgets order and repeats, so comparisons ask only whether a line was printed. Empty text
// gives an empty set.
std::set<std::string> lines(const std::string& text) {
  std::set<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.insert(line);
  return out;
}

// Uses EXPECT because the ASSERT macros need a function that returns void. After a failed command
// the caller still gets whatever lines were printed.
std::set<std::string> dump(const fs::path& file) {
  CommandResult r = run("dump " + shellQuote(file.string()));
  EXPECT_EQ(r.status, 0) << file;
  return lines(r.output);
}

// Checks one direction only: lines in got that nobody expected are not reported. That lets a
// caller list just the settings a given reader is known to keep.
void expectLines(const std::set<std::string>& got, const std::set<std::string>& expected, const std::string& who) {
  for (const auto& line : expected) EXPECT_TRUE(got.count(line)) << who << ": missing " << line;
}

// Every worksheet part and workbook.xml of the package against the flavour's schema.
template <class Tag>
void expectValid(const fs::path& file) {
  // The return ends this helper alone; the calling test goes on with its other checks.
  if (!haveOrSkip(haveProgram("xmllint"), "xmllint is missing")) return;
  const fs::path xsd = schemasDir() / (std::is_same<Tag, excelStrict_tag>::value ? "strict" : "transitional") / "sml.xsd";
  CommandResult r = run("validate " + shellQuote(file.string()) + " " + shellQuote(xsd.string()));
  EXPECT_EQ(r.status, 0);
  // Both searches are needed. "invalid xl/workbook.xml" also contains "valid xl/workbook.xml", so
  // the second would pass on a bad part, while the first would pass on empty output.
  EXPECT_EQ(r.output.find("invalid"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("valid xl/workbook.xml"), std::string::npos) << r.output;
}

// The literal is cut in two because a hex escape takes every hex digit that follows: without the
// cut, the c of "cret" would become part of \xA9.
const char kPassword[] = "s\xC3\xA9" "cret";  // "sécret": hashed as characters

// A book whose first sheet carries every setting, with the edge values the schema must take,
// a second sheet protected without a password, and a hidden third one.
template <class Tag>
void buildBook(XMLBookImplT<char, Tag>& book) {
  // A failed ASSERT in this function ends buildBook only; the calling test still carries on with
  // the book as far as it was filled.
  ISheetT<char>* s = book.addSheet("Settings");
  ISheetT<char>* other = book.addSheet("Other");
  ISheetT<char>* hidden = book.addSheet("Hidden");
  ASSERT_TRUE(s && other && hidden) << book.errorMessage();
  for (int r = 0; r < 30; ++r) ASSERT_TRUE(s->writeNum(r, 0, r));
  // Counts of frozen rows and columns: 2 rows and 1 column leave B3 as the first cell that
  // scrolls, which is what the freeze line expects.
  s->split(2, 1);
  s->setZoom(400);
  s->setDisplayGridlines(false);
  s->setTabColor(0x33, 0x66, 0x99);
  s->setGroupSummaryBelow(false);
  s->setPrintGridlines(true);
  s->setPrintRowCol(true);
  s->setHCenter(true);
  s->setVCenter(true);
  s->setMarginLeft(1.25);
  // A margin of zero has to arrive as 0.0 and not be taken for a margin that was never set.
  s->setMarginRight(0);
  s->setMarginTop(1);
  s->setMarginBottom(1.5);
  // &C puts the text in the centre, the second of the three slots in the dump. XML 1.0 cannot hold
  // the character U+0001 directly, yet the expected line shows it coming back, printed by Python
  // as \x01.
  ASSERT_TRUE(s->setHeader("&CPage &P\x01", 0.4));
  ASSERT_TRUE(s->setFooter("&RFooter", 0.2));
  s->setLandscape(true);
  s->setPaper(Paper(9));
  // One page wide with the height left at 0; the dump shows this as "1 0 1", the last 1 telling
  // that fitting is on.
  s->setPrintFit(1, 0);
  ASSERT_TRUE(s->setHorPageBreak(10));
  ASSERT_TRUE(s->setHorPageBreak(1048575));
  // 16383 is the last column, and it is set before 2 on purpose of order: openpyxl is expected to
  // list the breaks as 16383, 2, while LibreOffice's file has them as 2, 16383.
  ASSERT_TRUE(s->setVerPageBreak(16383));
  ASSERT_TRUE(s->setVerPageBreak(2));
  // The two values added here show up as two zeros among the sixteen digits of the protection
  // line; the second sheet passes 0 and gets sixteen ones.
  s->setProtect(true, kPassword, EnhancedProtection(4 + 2048));
  // The arguments run first row, first column, last row, last column, so this is A1:A5. The next
  // call adds C3 with the same error, and both are expected in one entry, "A1:A5 C3".
  ASSERT_TRUE(s->addIgnoredError(0, 0, 4, 0, IGNOREDERROR_NUMBERSTOREDASTEXT));
  ASSERT_TRUE(s->addIgnoredError(2, 2, 2, 2, IGNOREDERROR_NUMBERSTOREDASTEXT));
  // The last cell of the grid, XFD1048576, with a value that must come out as all eight error
  // names in the transitional test.
  ASSERT_TRUE(s->addIgnoredError(1048575, 16383, 1048575, 16383, IgnoredError(255)));
  // Unlike addIgnoredError, this takes both rows before both columns: rows 0-19 and columns 0-2
  // make A1:C20.
  s->setPrintArea(0, 19, 0, 2);
  s->setPrintRepeatRows(0, 1);
  ASSERT_TRUE(s->setNamedRange("Data", 0, 9, 0, 0, -1, false));
  // Differs from the name before only in case, which Excel does not tell apart. The expected line
  // carries this spelling and this range, A1:A5.
  ASSERT_TRUE(s->setNamedRange("DATA", 0, 4, 0, 0, -1, false));
  ASSERT_STREQ(book.errorMessage(), "ok");

  other->setRightToLeft(true);
  other->setZoom(10);
  other->split(0, 3);
  // Given as a Color and not as three components, so it is expected as palette entry "indexed10"
  // instead of an ARGB value.
  other->setTabColor(Color(10));
  other->setPrintZoom(10);
  other->setProtect(true, nullptr, EnhancedProtection(0));
  ASSERT_TRUE(hidden->setHidden(SHEETSTATE_HIDDEN));
}

// What openpyxl reads of the book that buildBook makes (the protection of the first sheet aside:
// its verifier differs between the flavours).
std::set<std::string> expectedLines() {
  // These must match the script's dump format to the letter. Margins go left, right, top, bottom,
  // header, footer; setup goes orientation, paper, scale, pages wide, pages high, fitting on or
  // off, with None for what is not stored.
  std::set<std::string> out = {
      "sheet Settings visible",
      "freeze Settings B3",
      "zoom Settings 400",
      "grid Settings 0",
      "tab Settings FF336699",
      "summary Settings 0 1",
      "options Settings 1 1 1 1",
      "margins Settings 1.25 0.0 1.0 1.5 0.4 0.2",
      "setup Settings landscape 9 None 1 0 1",
      "rowbreaks Settings [(10, 1), (1048575, 1)]",
      "colbreaks Settings [(16383, 1), (2, 1)]",
      "oddHeader Settings [None, 'Page &P\\x01', None]",
      "oddFooter Settings [None, None, 'Footer']",
      "area Settings A1:C20",
      "rows Settings 1:2",
      "name DATA - Settings!A1:A5 0",
      "sheet Other visible",
      "freeze Other D1",
      "zoom Other 10",
      "rtl Other 1",
      "tab Other indexed10",
      "setup Other None None 10 None None 0",
      "protection Other 1111111111111111 - - -",
      "sheet Hidden hidden",
  };
  return out;
}

}  // namespace

TEST(SheetSettingsInterop, OpenpyxlReadsWhatATransitionalBookWrites) {
  if (!pythonHas("openpyxl")) GTEST_SKIP() << "openpyxl missing";
  fs::path dir = scratchDir("xml_settings_written");
  XMLBookImplT<char, excelNormal_tag> book;
  buildBook(book);
  const fs::path file = dir / "korvo.xlsx";
  ASSERT_TRUE(book.save(file.string().c_str())) << book.errorMessage();
  expectValid<excelNormal_tag>(file);
  std::set<std::string> expected = expectedLines();
  // openpyxl's own hash of the password, compared as a number (it drops leading zeros).
  CommandResult hash = run(std::string("hash ") + shellQuote(kPassword));
  ASSERT_EQ(hash.status, 0);
  // Only the text before the newline is the hash; lines() strips newlines too, so keeping it would
  // make the line impossible to find.
  expected.insert("protection Settings 1110111111110111 " + hash.output.substr(0, hash.output.find('\n')) + " - -");
  std::set<std::string> got = dump(file);
  expectLines(got, expected, "openpyxl");
  expectLines(got,
              {"ignored Settings A1:A5 C3 numberStoredAsText",
               "ignored Settings XFD1048576 "
               "evalError,twoDigitTextYear,numberStoredAsText,formula,formulaRange,unlockedFormula,"
               "emptyCellReference,listDataValidation"},
              "openpyxl");
}

TEST(SheetSettingsInterop, OpenpyxlFreezesWhatSplitFreezes) {
  if (!pythonHas("openpyxl")) GTEST_SKIP() << "openpyxl missing";
  fs::path dir = scratchDir("xml_settings_split");
  XMLBookImplT<char, excelNormal_tag> book;
  const struct {
    const char* sheet;
    int row, col;
    const char* freeze;
  } cases[] = {{"S21", 2, 1, "B3"}, {"S30", 3, 0, "A4"}, {"S02", 0, 2, "C1"}, {"S00", 0, 0, "None"}};
  std::set<std::string> expected;
  for (const auto& c : cases) {
    ISheetT<char>* s = book.addSheet(c.sheet);
    ASSERT_NE(s, nullptr);
    // Freezes D4 first, so the next call has to replace a pane that exists. For S00, split(0, 0)
    // has to remove it, hence "None".
    s->split(3, 3);
    s->split(c.row, c.col);
    expected.insert(std::string("freeze ") + c.sheet + " " + c.freeze);
  }
  const fs::path file = dir / "split.xlsx";
  ASSERT_TRUE(book.save(file.string().c_str())) << book.errorMessage();
  expectValid<excelNormal_tag>(file);
  expectLines(dump(file), expected, "openpyxl");
}

TEST(SheetSettingsInterop, AStrictBookValidatesAndLibreOfficeReadsIt) {
  if (!pythonHas("openpyxl")) GTEST_SKIP() << "openpyxl missing";
  fs::path dir = scratchDir("xml_settings_strict");
  XMLBookImplT<char, excelStrict_tag> book;
  buildBook(book);
  const fs::path file = dir / "korvo.xlsx";
  ASSERT_TRUE(book.save(file.string().c_str())) << book.errorMessage();
  expectValid<excelStrict_tag>(file);
  // The SHA-512 verifier as hashlib recomputes it from the salt and the spin count.
  CommandResult r = run("verify " + shellQuote(file.string()) + " " + shellQuote(kPassword));
  // Compares the whole output, so exactly one sheet may be reported: Other is protected too, but
  // without a password to verify.
  EXPECT_EQ(r.output, "verified Settings\n");
  // Placed after the schema and verifier checks, which therefore run on machines without
  // LibreOffice as well.
  if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice missing";
  r = run("lo " + shellQuote(file.string()) + " " + shellQuote(dir.string()));
  const std::string made = r.output.substr(0, r.output.find('\n'));
  if (made.empty()) GTEST_SKIP() << "LibreOffice could not convert the book";
  // LibreOffice converting without a window keeps no view settings (of any producer's file),
  // keeps breaks within its own grid only and writes the defaults it assumes.
  expectLines(dump(made),
              {"sheet Settings visible", "options Settings 1 1 1 1", "margins Settings 1.25 0.0 1.0 1.5 0.4 0.2",
               "setup Settings landscape 9 100 1 0 1", "rowbreaks Settings [(10, 1)]",
               "colbreaks Settings [(2, 1), (16383, 1)]", "oddFooter Settings [None, None, 'Footer']",
               "protection Settings 1110111111110111 - SHA-512 100000", "area Settings A1:C20", "rows Settings 1:2",
               "name DATA - Settings!A1:A5 0", "sheet Other visible", "rtl Other 1",
               "protection Other 1111111111111111 - - -", "sheet Hidden hidden"},
              "LibreOffice");
  // The same password must still verify in the file LibreOffice wrote, so the salt, hash and spin
  // count have to agree after its conversion.
  r = run("verify " + shellQuote(made) + " " + shellQuote(kPassword));
  EXPECT_EQ(r.output, "verified Settings\n");
}

TEST(SheetSettingsInterop, LibreOfficePrintsAsTheSettingsSay) {
  if (!pythonHas("openpyxl") || !haveProgram("soffice")) GTEST_SKIP() << "LibreOffice missing";
  fs::path dir = scratchDir("xml_settings_pdf");
  struct Case {
    const char* name;
    void (*set)(ISheetT<char>*);
  } cases[] = {
      {"plain", [](ISheetT<char>*) {}},
      {"landscape", [](ISheetT<char>* s) { s->setLandscape(true); }},
      {"area", [](ISheetT<char>* s) { s->setPrintArea(0, 1, 0, 1); }},
      {"fit", [](ISheetT<char>* s) { s->setPrintFit(1, 1); }},
  };
  // Filled by the "plain" case and read by "landscape", so "plain" has to stay ahead of it in the
  // table.
  int plainPages = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XMLBookImplT<char, excelNormal_tag> book;
    ISheetT<char>* s = book.addSheet("Long");
    ASSERT_NE(s, nullptr);
    // Three pages wide and seven or eight high on A4 or Letter: twenty-odd pages that still
    // fit on one at a scale above the 10% floor.
    for (int r = 0; r < 320; ++r)
      for (int c = 0; c < 28; ++c) ASSERT_TRUE(s->writeNum(r, c, r));
    // Here c is the case again; the column counter of the same name ended with its loop.
    c.set(s);
    const fs::path file = dir / (std::string(c.name) + ".xlsx");
    ASSERT_TRUE(book.save(file.string().c_str())) << book.errorMessage();
    CommandResult r = run("pdf " + shellQuote(file.string()) + " " + shellQuote(dir.string()));
    std::istringstream in(r.output);
    int pages = 0, width = 0, height = 0;
    // Output that does not start with three numbers fails to parse. The skip leaves the whole
    // test, so the remaining cases do not run either.
    if (!(in >> pages >> width >> height)) GTEST_SKIP() << "LibreOffice made no PDF";
    if (std::string(c.name) == "plain") {
      plainPages = pages;
      EXPECT_GE(pages, 18);
      EXPECT_LT(width, height);
    } else if (std::string(c.name) == "landscape") {
      EXPECT_GT(width, height);
      EXPECT_GT(pages, plainPages);
    } else {
      // Covers "area", where only A1:B2 is printed, and "fit", where all 320 rows are scaled onto
      // a single page.
      EXPECT_EQ(pages, 1);
    }
  }
}

TEST(SheetSettingsInterop, SettingsOfOpenpyxlAndLibreOfficeFilesSurviveALoadAndASave) {
  if (!pythonHas("openpyxl")) GTEST_SKIP() << "openpyxl missing";
  fs::path dir = scratchDir("xml_settings_read");
  ASSERT_EQ(run("make " + shellQuote(dir.string())).status, 0);
  std::vector<std::pair<std::string, fs::path>> files = {{"openpyxl", dir / "settings.xlsx"}};
  // The LibreOffice file is optional; without it the loop runs on the openpyxl file alone.
  if (fs::exists(dir / "lo" / "settings.xlsx")) files.push_back({"LibreOffice", dir / "lo" / "settings.xlsx"});
  for (const auto& [who, file] : files) {
    SCOPED_TRACE(who);
    XMLBookImplT<char, excelNormal_tag> book;
    ASSERT_TRUE(book.load(file.string().c_str())) << book.errorMessage();
    ISheetT<char>* s = book.getSheet(0);
    ASSERT_NE(s, nullptr);
    // What korvo reads of them (LibreOffice converting without a window keeps no view).
    if (who == "openpyxl") {
      int row = -1, col = -1;
      ASSERT_TRUE(s->splitInfo(&row, &col)) << book.errorMessage();
      EXPECT_EQ(row, 2);
      EXPECT_EQ(col, 1);
      EXPECT_EQ(s->zoom(), 150);
      EXPECT_FALSE(s->displayGridlines());
      EXPECT_FALSE(s->groupSummaryBelow());
    }
    EXPECT_TRUE(s->landscape());
    EXPECT_EQ(s->paper(), Paper(9));
    EXPECT_DOUBLE_EQ(s->marginLeft(), 1.25);
    EXPECT_EQ(s->getHorPageBreak(0), 10);
    EXPECT_TRUE(s->protect());
    const fs::path out = dir / (who + "-korvo.xlsx");
    ASSERT_TRUE(book.save(out.string().c_str())) << book.errorMessage();
    // Compares complete dumps, unlike expectLines, so a setting that the save adds fails the test
    // just as one that it loses.
    const std::set<std::string> before = dump(file), after = dump(out);
    EXPECT_EQ(before, after);
    // LibreOffice writes no ignoredErrors of its own.
    if (who == "openpyxl") {
      // Equal dumps would also result if neither had the line, so its presence in the source file
      // is checked separately.
      EXPECT_TRUE(before.count("ignored Settings A1:A5 C3 numberStoredAsText"));
    }
    // Run on korvo's output, not the source file: the password verifier must survive the load and
    // the save.
    CommandResult r = run("verify " + shellQuote(out.string()) + " secret");
    EXPECT_EQ(r.output, "verified Settings\n");
  }
}
