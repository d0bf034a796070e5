// Long shared strings of a loaded book whose characters change width at Continue records (the
// option byte of each continued piece says 8-bit or 16-bit on its own): every text comes back
// exactly after load, save and load again, with a character above U+00FF at every position
// around the boundaries of the loaded file and of the saved one, and xlrd reads the saved file
// alike.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../../common/TestUtil.h"
#include "BookTestUtil.h"
#include "GlobalsTestUtil.h"
#include "core/TextConv.h"

using namespace korvo;
using namespace korvo_test;

namespace {

using korvo_test::Bytes;  // not the formula layer's

// A Portuguese sentence of 235 characters, Latin-1 only (so 8-bit pieces can hold it).
std::u16string portuguese() {
  const std::u16string sentence =
      u"A configura\u00E7\u00E3o do relat\u00F3rio mensal n\u00E3o p\u00F4de ser conclu\u00EDda porque "
      u"alguns valores est\u00E3o em falta; verifique as c\u00E9lulas assinaladas e tente de novo ";
  std::u16string text;
  while (text.size() < 235) text += sentence;
  text.resize(235);
  return text;
}

// One shared string as the loaded file lays it out: its text, the character indexes at which a
// Continue record begins (each piece 8-bit when all its characters fit, else 16-bit, as a
// writer that compresses piece by piece does), and whether its header ends a record.
struct LoadedString {
  std::u16string text;
  std::vector<size_t> splits;
  bool headerEndsRecord = false;
  bool rich = false;
};

// The SST record and its Continue records for the strings.
std::string sstRecords(const std::vector<LoadedString>& strings) {
  std::vector<std::string> bodies(1, Bytes().u32(u32(strings.size())).u32(u32(strings.size())).s);
  auto fits8 = [](const std::u16string& piece) {
    for (char16_t c : piece)
      if (c > 0xFF) return false;
    return true;
  };
  auto encode = [](const std::u16string& piece, bool wide) {
    Bytes b;
    for (char16_t c : piece) wide ? b.u16(c) : b.u8(c);
    return b.s;
  };
  for (const LoadedString& s : strings) {
    std::vector<std::u16string> pieces;
    size_t from = 0;
    for (size_t at : s.splits) {
      pieces.push_back(s.text.substr(from, at - from));
      from = at;
    }
    pieces.push_back(s.text.substr(from));
    const bool firstWide = !fits8(pieces[0]);
    Bytes header;
    header.u16(unsigned(s.text.size())).u8((firstWide ? 1 : 0) | (s.rich ? 8 : 0));
    if (s.rich) header.u16(2);
    bodies.back() += header.s;
    for (size_t i = 0; i < pieces.size(); ++i) {
      const bool wide = !fits8(pieces[i]);
      if (i > 0 || s.headerEndsRecord) bodies.push_back(std::string(1, char(wide ? 1 : 0)));
      bodies.back() += encode(pieces[i], wide);
    }
    if (s.rich) bodies.back() += Bytes().u16(0).u16(0).u16(5).u16(0).s;
  }
  std::string out = record(0x00FC, bodies[0]);
  for (size_t i = 1; i < bodies.size(); ++i) out += record(0x003C, bodies[i]);
  return out;
}

// A book of one sheet whose column A holds the strings in order, as a compound-file image.
std::string bookImage(const std::vector<LoadedString>& strings) {
  const std::string eof = record(0x000A, "");
  std::string sheet = bof(0x0600, 0x0010);
  for (size_t i = 0; i < strings.size(); ++i)
    sheet += record(0x00FD, Bytes().u16(unsigned(i)).u16(0).u16(15).u32(u32(i)).s);
  sheet += eof;
  // The globals of a new book (fonts, formats, styles) up to its EOF, less its sheet and its
  // empty string table.
  std::string before;
  {
    auto fresh = newBook();
    fresh->addSheet("S");
    for (const Record& r : globals(savedRecords(fresh.get())))
      if (r.id != 0x000A && r.id != 0x0085 && r.id != 0x00FC && r.id != 0x00FF) before += record(r.id, r.data);
  }
  before += sstRecords(strings);
  const std::string name = "Texts";
  const size_t boundSheetSize = 4 + 8 + name.size();
  const u32 sheetAt = u32(before.size() + boundSheetSize + eof.size());
  const std::string boundSheet =
      record(0x0085, Bytes().u32(sheetAt).u16(0).u8(unsigned(name.size())).u8(0).text8(name).s);
  return imageOf(before + boundSheet + eof + sheet);
}

template <class C>
std::wstring cellText(IBookT<C>* book, int row) {
  const C* text = book->getSheet(0)->readStr(row, 0);
  if (!text) return L"<no text: " + toWide(book->errorMessage()) + L">";
  if constexpr (std::is_same_v<C, char>) return toWide(text);
  else return text;
}

// Where two texts first differ ("" when they are equal), short enough to read in a failure.
std::string difference(const std::wstring& got, const std::wstring& want) {
  if (got == want) return "";
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  std::ostringstream out;
  out << "lengths " << got.size() << " and " << want.size() << ", first difference at " << i;
  if (i < got.size()) out << ": got U+" << std::hex << unsigned(got[i]);
  if (i < want.size()) out << " want U+" << std::hex << unsigned(want[i]);
  if (got.size() < 80) out << " (" << toUtf8(got) << ")";
  return out.str();
}

std::wstring wide(const std::u16string& units) {
  return std::wstring(units.begin(), units.end());
}

// The cases: a character above U+00FF at each position around a Continue boundary of the
// loaded file, and a short string before it that puts a record boundary of the saved file at
// the same place.
std::vector<std::vector<LoadedString>> cases() {
  std::vector<std::vector<LoadedString>> books;
  const std::u16string base = portuguese();
  const size_t last = base.size() - 1;
  for (size_t at : {size_t(0), size_t(1), size_t(117), last - 1, last}) {
    for (int delta = -2; delta <= 2; ++delta) {
      const long split = long(at) + delta;
      if (split < 1 || split > long(last)) continue;
      LoadedString s{base, {size_t(split)}};
      s.text[at] = u'\u2026';
      // The saved table puts 8 bytes of counts, this string's 3-byte header and the filler's
      // before the characters; 16-bit characters make the record end before character `split`.
      const size_t filler = 8224 - 8 - 3 - 3 - 2 * size_t(split);
      books.push_back({LoadedString{std::u16string(filler, u'f'), {}}, s});
    }
  }
  // The field's case: the last character only after the boundary; more pieces; a header at the
  // end of its record; runs after mixed pieces; a 16-bit first piece with 8-bit ones after it.
  LoadedString field{base, {200}};
  field.text[last] = u'\u2026';
  LoadedString three{base, {60, 120}};
  three.text[150] = u'\u4E2D';
  LoadedString headerAtEnd{base, {100}, true};
  headerAtEnd.text[100] = u'\u2026';
  LoadedString rich{base, {50}, false, true};
  rich.text[last] = u'\u0161';
  LoadedString wideFirst{base, {10, 20}};
  wideFirst.text[0] = u'\u2026';
  books.push_back({field, three, headerAtEnd, rich, wideFirst});
  return books;
}

const char* const kXlrdColumnA = R"PY(
import sys, xlrd
for path in sys.argv[1:]:
    s = xlrd.open_workbook(path).sheet_by_index(0)
    print(path, " ".join(s.cell_value(r, 0).encode("utf-8").hex() for r in range(s.nrows)))
)PY";

template <class C>
void checkRoundTrips(BookPtr<C> (*make)(), const char* tag) {
  const auto books = cases();
  const auto dir = scratchDir(std::string("long_strings_") + tag);
  std::string paths, expected;
  for (size_t b = 0; b < books.size(); ++b) {
    SCOPED_TRACE(b);
    const std::string image = bookImage(books[b]);
    auto book = make();
    ASSERT_TRUE(book->loadRaw(image.data(), unsigned(image.size()))) << book->errorMessage();
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
    const std::string saved(data, size);
    auto back = make();
    ASSERT_TRUE(back->loadRaw(saved.data(), unsigned(saved.size()))) << back->errorMessage();
    const std::string path = (dir / ("b" + std::to_string(b) + ".xls")).string();
    writeFile(path, saved);
    paths += " " + shellQuote(path);
    expected += path;
    for (size_t i = 0; i < books[b].size(); ++i) {
      const std::wstring text = wide(books[b][i].text);
      EXPECT_EQ(difference(cellText(book.get(), int(i)), text), "") << "loaded, string " << i;
      EXPECT_EQ(difference(cellText(back.get(), int(i)), text), "") << "saved and loaded, string " << i;
      expected += " " + hex(toUtf8(text));
    }
    expected += "\n";
  }
  if (!pythonHas("xlrd")) GTEST_SKIP() << "xlrd is not available";
  const CommandResult r = runPython(kXlrdColumnA, paths);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, expected);
}

TEST(LongStringsTest, WidthChangesAtContinueRecordsSurviveLoadSaveLoad) {
  checkRoundTrips<char>(&newBook, "a");
}

TEST(LongStringsTest, WidthChangesAtContinueRecordsSurviveLoadSaveLoadInAWideBook) {
  checkRoundTrips<wchar_t>(&newWideBook, "w");
}

}  // namespace
