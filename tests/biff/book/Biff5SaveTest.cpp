// BIFF5 books saved as BIFF8 that other readers used to refuse: a Country record inside a sheet
// that disagrees with the book's (xlrd stops), labels of 10,005 and 32,767 characters over
// Continue records (the save failed), a rich string cell kept in its BIFF5 layout (xlrd
// stopped, the others read other text), and data validation and conditional formats with BIFF5
// strings and tokens (gnumeric and LibreOffice lost them). The saved books open in xlrd, gnumeric and LibreOffice
// with the same cells, and load again here with every character.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <sstream>

#include "FixtureScripts.h"

namespace korvo_test {
namespace {

std::string letters(size_t n, char first) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = char(first + i % 26);
  return s;
}

TEST(Biff5Save, ReadersAgreeOnTheSavedBook) {
  if (!pythonHas("olefile") || !pythonHas("xlrd")) GTEST_SKIP() << "python3-olefile or xlrd is not installed";
  if (!haveProgram("ssconvert")) GTEST_SKIP() << "gnumeric makes the BIFF5 books";
  const std::filesystem::path dir = scratchDir("biff5-save");
  const std::vector<std::string> names = makeFixtures("biff5_books.py", dir / "in");
  EXPECT_EQ(names.size(), 5u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string in = (dir / "in" / name).string(), out = (dir / name).string();
    if (!loadAndSave(in, out)) continue;
    CommandResult readers = readersAgree(out, in + ".json", (dir / ("work-" + name)).string());
    EXPECT_EQ(readers.status, 0) << readers.output;
    CommandResult chains = runFixtureScript("check_compound.py", {in, out, "--streams-only"});
    EXPECT_EQ(chains.status, 0) << chains.output;
  }
}

// Labels too long for one BIFF8 record go out as shared strings (the string table continues
// long strings the way every reader follows; a Label over Continue records only some readers
// read whole) and load again whole.
TEST(Biff5Save, LongLabelsComeBackWhole) {
  if (!pythonHas("olefile") || !haveProgram("ssconvert")) GTEST_SKIP() << "gnumeric makes the BIFF5 books";
  const std::filesystem::path dir = scratchDir("biff5-long-labels");
  makeFixtures("biff5_books.py", dir);
  const std::string in = (dir / "biff5-long-labels.xls").string(), out = (dir / "saved.xls").string();
  BookPtr<char> book, again;
  ASSERT_TRUE(loadSaveLoad(in, out, book, again));
  for (auto* b : {book.get(), again.get()}) {
    korvo::ISheetT<char>* sheet = b->getSheet(0);
    ASSERT_NE(sheet, nullptr);
    // readStr's text lives until the next call.
    const char* text = sheet->readStr(5, 0);
    ASSERT_TRUE(text);
    const std::string a = text;
    text = sheet->readStr(6, 1);
    ASSERT_TRUE(text);
    const std::string z = text;
    EXPECT_EQ(a.size(), 10005u);
    EXPECT_EQ(z.size(), 32767u);
    EXPECT_TRUE(a == letters(10005, 'a'));
    EXPECT_TRUE(z == letters(32767, 'A'));
  }
  // The two cells are LabelSst records; no Label and no Continue record is left in the sheet,
  // and the short labels of the base book stay Label records.
  const std::vector<Record> records = workbookRecords(readFile(out));
  std::map<std::pair<int, int>, int> cells;
  size_t sheetAt = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    if (r.id == 0x0809) sheetAt = i;
    if (sheetAt == 0) continue;
    EXPECT_NE(r.id, 0x003C) << "record " << i;
    if (r.data.size() < 4) continue;
    if (r.id == 0x0204 || r.id == 0x00FD) cells[{getU16(r.data, 0), getU16(r.data, 2)}] = r.id;
  }
  EXPECT_EQ(cells[std::make_pair(5, 0)], 0x00FD);
  EXPECT_EQ(cells[std::make_pair(6, 1)], 0x00FD);
  EXPECT_EQ(cells[std::make_pair(0, 0)], 0x0204);
}

// Makes the BIFF5 books, loads the one named and saves it; the saved file's records with the ids
// given, by id.
std::map<int, std::vector<std::string>> savedRecords(const std::string& name, std::initializer_list<int> ids) {
  const std::filesystem::path dir = scratchDir(name);
  makeFixtures("biff5_books.py", dir);
  const std::string out = (dir / "saved.xls").string();
  std::map<int, std::vector<std::string>> found;
  if (!loadAndSave((dir / name).string(), out)) return found;
  for (const Record& r : workbookRecords(readFile(out)))
    if (std::find(ids.begin(), ids.end(), r.id) != ids.end()) found[r.id].push_back(r.data);
  return found;
}

// A BIFF5 RString (8-bit count, code-page bytes, one-byte runs) goes out in the BIFF8 layout:
// 16-bit count, option byte, 16-bit characters, a 16-bit run count and runs of two 16-bit fields.
TEST(Biff5Save, RichStringTakesTheBiff8Layout) {
  if (!pythonHas("olefile") || !haveProgram("ssconvert")) GTEST_SKIP() << "gnumeric makes the BIFF5 books";
  std::map<int, std::vector<std::string>> found = savedRecords("biff5-rich-string.xls", {0x00D6});
  const std::u16string text = u"plain bold \u2026 caf\u00e9";
  std::string expected("\x03\x00\x00\x00\x0f\x00", 6);
  expected += char(text.size());
  expected += std::string("\x00\x01", 2);
  for (char16_t c : text) expected += std::string{char(c & 0xFF), char(c >> 8)};
  expected += std::string("\x02\x00\x06\x00\x01\x00\x0b\x00\x00\x00", 10);
  EXPECT_EQ(found[0x00D6], std::vector<std::string>{expected});
}

// Data validation and conditional formats as gnumeric stores them in BIFF5 sheets go out with
// BIFF8 strings (empty ones as one NUL character) and BIFF8 tokens; an autofilter condition on
// text with BIFF8 characters.
TEST(Biff5Save, ValidationConditionalFormatsAndFiltersTakeBiff8StringsAndTokens) {
  if (!pythonHas("olefile") || !haveProgram("ssconvert")) GTEST_SKIP() << "gnumeric makes the BIFF5 books";
  std::map<int, std::vector<std::string>> found =
      savedRecords("biff5-rules.xls", {0x01BE, 0x01B1, 0x01B0, 0x01B2, 0x009E});
  std::string dv("\x03\x01\x08\x00\x06\x00\x01P\0i\0c\0k\0 \0\x26\x20", 19);
  for (int i = 0; i < 3; ++i) dv += std::string("\x01\x00\x01\x00\x00", 5);
  dv += std::string("\x08\x00\x00\x00\x17\x05\x00" "a,b,c" "\x00\x00\x00\x00", 16);
  dv += std::string("\x01\x00\x01\x00\x01\x00\x00\x00\x00\x00", 10);
  const std::string cf("\x02\x00\x09\x00\x00\x00\xff\xff\x3f\x00\x00\x00" "\x44\x00\x00\x00\xc0\x1e\x05\x00\x0d", 21);
  std::string filter("\x00\x00\x04\x00\x06\x02\x00\x00\x00\x00\x04\x00\x00\x00", 14);
  filter += std::string(10, '\0') + std::string("\x01" "C\0a\0f\0\xe9\0", 9);
  EXPECT_EQ(found[0x01BE], std::vector<std::string>{dv});
  EXPECT_EQ(found[0x01B1], std::vector<std::string>{cf});
  EXPECT_EQ(found[0x009E], std::vector<std::string>{filter});
  EXPECT_EQ(found[0x01B0].size(), 1u);
  EXPECT_EQ(found[0x01B2].size(), 1u);
}

// Rules without a BIFF8 form are left out and their heads count what is kept: a CondFmt left
// with no CF goes too. An autofilter condition on an empty text has no characters and no option
// byte; a rich string too long for one BIFF8 record goes out as a shared string with its text
// rather than as an oversized RString.
TEST(Biff5Save, WhatHasNoBiff8FormIsLeftOutAndCountsFollow) {
  if (!pythonHas("olefile") || !haveProgram("ssconvert")) GTEST_SKIP() << "gnumeric makes the BIFF5 books";
  std::map<int, std::vector<std::string>> found =
      savedRecords("biff5-rules-dropped.xls", {0x00D6, 0x00FD, 0x01B0, 0x01B1, 0x01B2, 0x01BE, 0x009E});
  EXPECT_TRUE(found[0x00D6].empty());
  ASSERT_EQ(found[0x00FD].size(), 1u);
  EXPECT_EQ(found[0x00FD][0].substr(0, 4), std::string("\x04\x00\x00\x00", 4));
  ASSERT_EQ(found[0x01B0].size(), 1u);
  EXPECT_EQ(found[0x01B0][0].substr(0, 2), std::string("\x01\x00", 2));
  EXPECT_EQ(found[0x01B1].size(), 1u);
  ASSERT_EQ(found[0x01B2].size(), 1u);
  EXPECT_EQ(found[0x01B2][0].substr(14, 4), std::string("\x01\x00\x00\x00", 4));
  EXPECT_EQ(found[0x01BE].size(), 1u);
  ASSERT_EQ(found[0x009E].size(), 1u);
  EXPECT_EQ(found[0x009E][0].size(), 24u);
}

// BIFF5 texts are bytes of the book's code page: the same bytes read as other characters under
// CodePage 1251 than under 1252. The label, the formula's string constant, its cached text and
// the sheet name read as Unicode, and the saved BIFF8 book reads the same in the other readers.
TEST(Biff5Save, TextsAreReadInTheBooksCodePage) {
  if (!pythonHas("olefile") || !pythonHas("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
  if (!haveProgram("ssconvert")) GTEST_SKIP() << "gnumeric makes the BIFF5 books";
  struct Case {
    const char* file;
    const wchar_t* label;
    const wchar_t* formula;
    const wchar_t* cached;
    const wchar_t* sheet;
  };
  const Case cases[] = {
      {"biff5-cp1252.xls", L"Wait\u2026 caf\u00e9", L"CONCATENATE(\"na\u2026 \",\"\u20ac\")", L"na\u2026 \u20ac",
       L"Caf\u00e9 \u20ac"},
      {"biff5-cp1251.xls", L"Wait\u2026 caf\u0439", L"CONCATENATE(\"na\u2026 \",\"\u0402\")", L"na\u2026 \u0402",
       L"Caf\u0439 \u0402"},
  };
  const std::filesystem::path dir = scratchDir("biff5-code-pages");
  EXPECT_EQ(makeFixtures("biff5_code_pages.py", dir / "in").size(), 2u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string in = (dir / "in" / c.file).string(), out = (dir / c.file).string();
    auto book = newWideBook();
    ASSERT_TRUE(book->load(std::filesystem::path(in).wstring().c_str())) << book->errorMessage();
    ASSERT_TRUE(book->save(std::filesystem::path(out).wstring().c_str())) << book->errorMessage();
    auto again = newWideBook();
    ASSERT_TRUE(again->load(std::filesystem::path(out).wstring().c_str())) << again->errorMessage();
    for (auto* b : {book.get(), again.get()}) {
      korvo::ISheetT<wchar_t>* sheet = b->getSheet(0);
      ASSERT_NE(sheet, nullptr);
      const wchar_t* text = sheet->name();
      EXPECT_EQ(std::wstring(text ? text : L"?"), c.sheet);
      text = sheet->readStr(0, 0);
      EXPECT_EQ(std::wstring(text ? text : L"?"), c.label);
      text = sheet->readStr(1, 0);
      EXPECT_EQ(std::wstring(text ? text : L"?"), c.cached);
      text = sheet->readFormula(1, 0);
      EXPECT_EQ(std::wstring(text ? text : L"?"), c.formula);
    }
    CommandResult readers = readersAgree(out, in + ".json", (dir / ("work-" + std::string(c.file))).string());
    EXPECT_EQ(readers.status, 0) << readers.output;
    CommandResult name = runFixtureScript("biff5_code_pages.py", {"--sheet-name", out});
    EXPECT_EQ(name.status, 0) << name.output;
    EXPECT_EQ(name.output, readFile(in + ".sheet"));
  }
}

}  // namespace
}  // namespace korvo_test
