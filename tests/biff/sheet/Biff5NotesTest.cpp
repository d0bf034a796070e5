// BIFF5 cell notes hold their own text (a long one continued in further Note records whose row
// is 0xFFFF, 8-bit characters of the book's code page). The book is saved as BIFF8, where a
// note is a comment of the sheet's drawing: the notes come back from readComment before and
// after the save, and other readers see them in the saved file. BIFF5 drawing objects that have
// no BIFF8 form are dropped, and the load says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../book/BookTestUtil.h"
#include "TestUtil.h"

using namespace korvo_test;

namespace {

std::string u16le(unsigned v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; }

// A BIFF5 Note record: row, column, a character count and the text bytes.
std::string note5(unsigned row, unsigned col, unsigned cch, const std::string& text) {
  return record(0x001C, u16le(row) + u16le(col) + u16le(cch) + text);
}

// A BIFF5 book of code page `codePage` with one sheet "Notes" whose substream holds `records`.
std::string biff5Book(unsigned codePage, const std::string& records) {
  const std::string name = "Notes";
  const std::string eof = record(0x000A, "");
  const std::string font = std::string("\xC8\0\0\0\xFF\x7F\x90\x01\0\0\0\0\0\0", 14) + "\x05" + "Arial";
  const std::string head = bof(0x0500) + record(0x0042, u16le(codePage)) + record(0x0031, font);
  const size_t boundSheetSize = 4 + 4 + 2 + 1 + name.size();
  const uint32_t sheetAt = uint32_t(head.size() + boundSheetSize + eof.size());
  std::string boundSheet = u16le(sheetAt & 0xFFFF) + u16le(sheetAt >> 16) + u16le(0);
  boundSheet += char(name.size()) + name;
  return imageOf(head + record(0x0085, boundSheet) + eof + bof(0x0500, 0x0010) + records + eof);
}

// A text of `n` characters that shows where a piece went missing or moved.
std::string longText(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += char('a' + (i / 7) % 26);
  return s;
}

struct NoteCase {
  int row, col;
  std::string text;  // UTF-8
};

// A short note, one with a code-page character (0xE9 is U+0439 in code page 1251), and one of
// 3,000 characters: 2,048 in its own record, the rest in a continuing one.
std::string threeNotes(std::vector<NoteCase>& expected) {
  const std::string big = longText(3000);
  expected = {{0, 0, "short note"}, {1, 0, "\xD0\xB9 note"}, {4, 2, big}};
  return note5(0, 0, 10, "short note") + note5(1, 0, 6, "\xE9 note") + note5(4, 2, 3000, big.substr(0, 2048)) +
         note5(0xFFFF, 0, 952, big.substr(2048));
}

void expectNotes(korvo::IBookT<char>* book, const std::vector<NoteCase>& expected, const char* when) {
  korvo::ISheetT<char>* sheet = book->getSheet(0);
  ASSERT_NE(sheet, nullptr) << when;
  for (const NoteCase& n : expected) {
    const char* text = sheet->readComment(n.row, n.col);
    ASSERT_NE(text, nullptr) << when << ": note at " << n.row << "," << n.col << ": " << book->errorMessage();
    EXPECT_EQ(std::string(text), n.text) << when << ": note at " << n.row << "," << n.col;
  }
  EXPECT_EQ(sheet->readComment(0, 1), nullptr) << when << ": a cell without a note";
}

TEST(SheetBiff5Notes, BecomeCommentsThatSurviveTheSave) {
  std::vector<NoteCase> expected;
  const std::string image = biff5Book(1251, threeNotes(expected));
  auto book = newBook();
  ASSERT_TRUE(book->loadRaw(image.data(), unsigned(image.size()))) << book->errorMessage();
  EXPECT_STREQ(book->errorMessage(), "ok");
  expectNotes(book.get(), expected, "after load");

  const char* data = nullptr;
  unsigned size = 0;
  ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
  const std::string saved(data, size);
  auto again = newBook();
  ASSERT_TRUE(again->loadRaw(saved.data(), unsigned(saved.size()))) << again->errorMessage();
  EXPECT_EQ(again->biffVersion(), 0x0600);
  expectNotes(again.get(), expected, "after save and load");

  if (!pythonHas("xlrd")) GTEST_SKIP() << "xlrd reads the saved notes";
  const auto dir = scratchDir("biff5-notes");
  writeFile(dir / "saved.xls", saved);
  const CommandResult r = runPython(
      "import sys, xlrd\n"
      "s = xlrd.open_workbook(sys.argv[1], formatting_info=True).sheet_by_index(0)\n"
      "for (row, col), n in sorted(s.cell_note_map.items()):\n"
      "    print(row, col, len(n.text), n.text[:12].encode('unicode_escape').decode(), repr(n.author))\n",
      shellQuote((dir / "saved.xls").string()));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output,
            "0 0 10 short note ''\n"
            "1 0 6 \\u0439 note ''\n"
            "4 2 3000 aaaaaaabbbbb ''\n");
}

// What the sheet holds besides notes decides the message: notes alone load with "ok"; a BIFF5
// drawing object (Obj, TxO, ImData) is dropped with a warning, and the notes stay. A rich string
// too long for one BIFF8 record is a string cell like any other and leaves no warning.
TEST(SheetBiff5Notes, DroppedObjectsLeaveAWarning) {
  struct Case {
    const char* what;
    std::string extra;
    const char* message;
  } cases[] = {
      {"notes alone", "", "ok"},
      {"an Obj", record(0x005D, std::string(30, '\0')), "warning: BIFF5 drawing objects other than notes are not kept"},
      {"a TxO", record(0x01B6, std::string(16, '\0')), "warning: BIFF5 drawing objects other than notes are not kept"},
      {"an ImData", record(0x007F, std::string(8, '\0')), "warning: BIFF5 drawing objects other than notes are not kept"},
      // 4,200 characters take more than one record once 16-bit.
      {"a rich string too long for BIFF8",
       record(0x00D6, std::string("\x05\x00\x00\x00\x0f\x00\x68\x10", 8) + std::string(4200, 'x') + std::string(1, '\0')),
       "ok"},
  };
  for (const Case& c : cases) {
    std::vector<NoteCase> expected;
    const std::string image = biff5Book(1252, threeNotes(expected) + c.extra);
    auto book = newBook();
    ASSERT_TRUE(book->loadRaw(image.data(), unsigned(image.size()))) << c.what << ": " << book->errorMessage();
    EXPECT_STREQ(book->errorMessage(), c.message) << c.what;
    expected[1].text = "\xC3\xA9 note";  // the same byte in code page 1252
    expectNotes(book.get(), expected, c.what);
    // No BIFF5 object record reaches the BIFF8 file.
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(book->saveRaw(&data, &size)) << c.what;
    int txo = 0;
    for (const Record& r : workbookRecords(std::string(data, size))) {
      EXPECT_NE(r.id, 0x007F) << c.what;
      if (r.id == 0x01B6) ++txo;
    }
    EXPECT_EQ(txo, 3) << c.what << ": one TxO per note";
  }
}

// A BIFF5 rich string whose text holds a NUL (which a cell's text cannot) and whose runs go on
// into a Continue record is kept as bytes and goes to BIFF8 whole: one RString in the BIFF8
// layout with its NUL and both runs, and no Continue record in the BIFF5 layout after it.
TEST(SheetBiff5Notes, ARichStringWithANulGoesToBiff8Whole) {
  const std::string head = u16le(2) + u16le(1) + u16le(15) + u16le(5) + std::string("ab\0cd", 5);
  const std::string image =
      biff5Book(1252, record(0x00D6, head + "\x02\x01\x05") + record(0x003C, std::string("\x03\x06", 2)));
  auto book = newBook();
  ASSERT_TRUE(book->loadRaw(image.data(), unsigned(image.size()))) << book->errorMessage();
  const char* data = nullptr;
  unsigned size = 0;
  ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
  const std::vector<Record> saved = workbookRecords(std::string(data, size));
  std::vector<std::string> rich;
  for (size_t i = 0; i < saved.size(); ++i) {
    if (saved[i].id != 0x00D6) continue;
    rich.push_back(saved[i].data);
    ASSERT_LT(i + 1, saved.size());
    EXPECT_NE(saved[i + 1].id, 0x003C);
  }
  std::string biff8 = u16le(2) + u16le(1) + u16le(15) + u16le(5) + std::string(1, '\x01');
  for (char c : std::string("ab\0cd", 5)) biff8 += u16le(unsigned(c));
  biff8 += u16le(2) + u16le(1) + u16le(5) + u16le(3) + u16le(6);
  EXPECT_EQ(rich, std::vector<std::string>{biff8});
}

// Damaged notes end in a warning or are passed over, never in a crash or a wrong cell.
TEST(SheetBiff5Notes, DamagedNotesLoad) {
  struct Case {
    const char* what;
    std::string records;
    const char* message;
    int row, col;
    const char* text;  // null: no note there
  } cases[] = {
      {"a count past the bytes", note5(3, 3, 60000, "cut"), "ok", 3, 3, "cut"},
      {"a continuation with no note before it", note5(0xFFFF, 0, 4, "lost"), "ok", 0, 0, nullptr},
      {"a body under six bytes", record(0x001C, std::string(3, '\0')),
       "warning: a BIFF5 note that does not parse is not kept", 0, 0, nullptr},
      {"a column past the sheet", note5(2, 300, 1, "x"), "warning: a BIFF5 note that has no BIFF8 form is not kept", 2,
       0, nullptr},
      {"an empty note", note5(5, 1, 0, ""), "ok", 5, 1, ""},
  };
  for (const Case& c : cases) {
    const std::string image = biff5Book(1252, c.records);
    auto book = newBook();
    ASSERT_TRUE(book->loadRaw(image.data(), unsigned(image.size()))) << c.what << ": " << book->errorMessage();
    EXPECT_STREQ(book->errorMessage(), c.message) << c.what;
    const char* text = book->getSheet(0)->readComment(c.row, c.col);
    if (c.text) {
      ASSERT_NE(text, nullptr) << c.what;
      EXPECT_STREQ(text, c.text) << c.what;
    } else {
      EXPECT_EQ(text, nullptr) << c.what;
    }
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_TRUE(book->saveRaw(&data, &size)) << c.what << ": " << book->errorMessage();
  }
}

}  // namespace
