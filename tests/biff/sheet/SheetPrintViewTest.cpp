// The page setup, page breaks, view records and visibility of .xls sheets: the bytes a new or
// changed sheet writes, the records read from a file coming back unchanged, the ranges the
// operations refuse, and damaged records failing with their message.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "SheetTestBook.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Passes id and body to Rec::record, which puts a 4-byte header before the body. The sizes optRead
// returns later count that header too: 38 for a 34-byte Setup.
std::string raw(unsigned id, const std::string& body) { return Rec().record(id, body); }

// Low byte first, as BIFF stores its numbers. A position past the end gives 0 instead of reading
// out of bounds, so a mask test expecting 0 would also pass on an empty body. The callers take the
// body from onlyBody, which has already reported a missing record.
unsigned u16At(const std::string& s, size_t i) {
  return i + 1 < s.size() ? unsigned(u8(s[i]) | (u8(s[i + 1]) << 8)) : 0u;
}

// The bodies of the records with this id in a written stream, in order.
std::vector<std::string> bodiesOf(const std::string& stream, unsigned id) {
  std::vector<std::string> out;
  for (auto& r : records(stream))
    if (r.first == id) out.push_back(r.second);
  return out;
}

// For records that must occur exactly once. A missing or repeated record is a recorded failure
// with its id in hex, and the test goes on: an ASSERT cannot be used in a function that returns a
// value, so an empty string stands in for the absent body.
std::string onlyBody(const std::string& stream, unsigned id) {
  std::vector<std::string> b = bodiesOf(stream, id);
  EXPECT_EQ(b.size(), 1u) << std::hex << id;
  return b.empty() ? std::string() : b[0];
}

// Builds a Setup body of 34 bytes: eight 16-bit fields, two doubles for the header and footer
// margins, and a last 16-bit field. In the flags, 0x0002 stands for portrait, so landscape is the
// bit being clear, and a new sheet also has 0x0004 set until its paper is chosen.
std::string setupBody(unsigned paper, unsigned scale, unsigned fitW, unsigned fitH, unsigned flags,
                      double hdr = 0.5, double ftr = 0.5) {
  return Rec().u16(paper).u16(scale).u16(1).u16(fitW).u16(fitH).u16(flags).u16(0).u16(0).f64(hdr).f64(ftr).u16(0);
}

// A sheet read from a substream of the given records between BOF and EOF.
SheetImplT<char>* readBody(SheetTestBook<char>& book, const std::string& body, std::string* error = nullptr) {
  // A caller that passes error takes over the check of the message. Without it the read is
  // expected to succeed, and a failure is reported here while the test goes on.
  SheetImplT<char>* s = nullptr;
  std::string e = readSheet(book, worksheetBof() + body + eofRecord(), -1, -1, &s);
  if (error) *error = e;
  else EXPECT_EQ(e, "");
  return s;
}

// GoogleTest builds a new fixture for each test, so no setting leaks from one test to the next.
// Members are initialised in the order they are declared, so book has to stay above sheet, whose
// initialiser uses it.
class SheetPrint : public ::testing::Test {
protected:
  SheetTestBook<char> book;
  SheetImplT<char>* sheet = book.addSheet(L"A");
};

TEST_F(SheetPrint, NewSheetAnswersTheDefaultsAndWritesTheBareBlock) {
  EXPECT_EQ(sheet->paper(), PAPER_DEFAULT);
  EXPECT_EQ(sheet->printZoom(), 100);
  EXPECT_FALSE(sheet->landscape());
  // Starting at -1 shows that getPrintFit fills in both counts even when it answers false.
  int w = -1, h = -1;
  EXPECT_FALSE(sheet->getPrintFit(&w, &h));
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(sheet->headerMargin(), 0.5);
  EXPECT_EQ(sheet->footerMargin(), 0.5);
  EXPECT_EQ(sheet->marginLeft(), 0.75);
  EXPECT_EQ(sheet->marginRight(), 0.75);
  EXPECT_EQ(sheet->marginTop(), 1.0);
  EXPECT_EQ(sheet->marginBottom(), 1.0);
  EXPECT_EQ(sheet->header(), nullptr);
  EXPECT_EQ(sheet->footer(), nullptr);

  const std::string out = sheetBytes(*sheet);
  // The header and footer records are written with empty bodies although header() and footer()
  // answer null, so a missing text does not mean a missing record.
  EXPECT_EQ(onlyBody(out, 0x0014), "");
  EXPECT_EQ(onlyBody(out, 0x0015), "");
  EXPECT_EQ(toHex(onlyBody(out, 0x0083)), "00 00");
  EXPECT_EQ(toHex(onlyBody(out, 0x0084)), "00 00");
  EXPECT_EQ(toHex(onlyBody(out, 0x00A1)), toHex(setupBody(0, 100, 1, 1, 0x0006)));
  // These records stay out of the stream while their settings are untouched: the four margins,
  // printer data, zoom, both kinds of page break, panes, selection and tab colour. The margin
  // getters still answer 0.75 and 1.0, values that no record holds.
  for (unsigned id : {0x0026u, 0x0027u, 0x0028u, 0x0029u, 0x004Du, 0x001Au, 0x001Bu, 0x00A0u, 0x0041u, 0x001Du, 0x0862u})
    EXPECT_TRUE(bodiesOf(out, id).empty()) << std::hex << id;
  EXPECT_EQ(toHex(onlyBody(out, 0x00EF)), toHex(Rec().u16(0).u16(0x0037).u16(0)));
  // The whole 18-byte Window2 of a new sheet. Its first field, 0x00B6, is the flag word that the
  // view tests below change bit by bit.
  EXPECT_EQ(toHex(onlyBody(out, 0x023E)), toHex(Rec().u16(0x00B6).u16(0).u16(0).u16(0x40).u16(0).u16(0).u16(0).u16(0).u16(0)));
}

// The calls build on one another, and the Setup body checked at the end is the sum of them: paper
// 9, scale 80, fit 2 by 3, flags 0, margins 0.2 and 0.4.
TEST_F(SheetPrint, SetupOperationsReachTheirFields) {
  sheet->setPaper(Paper(9));
  EXPECT_EQ(sheet->paper(), Paper(9));
  EXPECT_EQ(sheet->printZoom(), 100) << "the stored scale, now that the printer data counts";
  EXPECT_FALSE(sheet->landscape());
  sheet->setLandscape(true);
  EXPECT_TRUE(sheet->landscape());

  // Fitting and scaling exclude each other, so the order matters here. The later setPrintZoom
  // turns fitting off but leaves the counts 2 and 3 stored, and they still go out in the Setup
  // record.
  sheet->setPrintFit(2, 3);
  int w = 0, h = 0;
  EXPECT_TRUE(sheet->getPrintFit(&w, &h));
  sheet->setPrintZoom(80);
  EXPECT_EQ(book.msg, "ok");
  EXPECT_FALSE(sheet->getPrintFit(&w, &h)) << "a scale replaces fitting";
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(sheet->printZoom(), 80);

  // Two of the four margins are set, so that the stream can show a record for each of those and
  // none for the right margin.
  sheet->setMarginLeft(0.25);
  sheet->setMarginBottom(2.5);
  sheet->setHCenter(true);
  EXPECT_TRUE(sheet->hCenter());
  EXPECT_FALSE(sheet->vCenter());
  EXPECT_TRUE(sheet->setHeader("&CPage &P", 0.3));
  // A null text with no earlier text changes the margin alone: the footer stays null while 0.4
  // reaches the Setup record.
  EXPECT_TRUE(sheet->setFooter(nullptr, 0.4));
  EXPECT_EQ(sheet->footer(), nullptr);
  EXPECT_TRUE(sheet->setHeader(nullptr, 0.2));
  EXPECT_STREQ(sheet->header(), "&CPage &P") << "a null text keeps the text";
  EXPECT_EQ(sheet->headerMargin(), 0.2);

  const std::string out = sheetBytes(*sheet);
  EXPECT_EQ(toHex(onlyBody(out, 0x00A1)), toHex(setupBody(9, 80, 2, 3, 0x0000, 0.2, 0.4)));
  EXPECT_EQ(toHex(onlyBody(out, 0x0026)), toHex(Rec().f64(0.25)));
  EXPECT_EQ(toHex(onlyBody(out, 0x0029)), toHex(Rec().f64(2.5)));
  EXPECT_TRUE(bodiesOf(out, 0x0027).empty());
  EXPECT_EQ(toHex(onlyBody(out, 0x0083)), "01 00");
  // A text set through the API goes out with the flag byte 1 and two bytes per character, even
  // when it is plain ASCII: a count of 9, the flag, then 18 bytes. Headers read from a file with
  // flag 0 keep their single bytes, as the read tests show.
  std::string header = Rec().u16(9).u8(1);
  for (char c : std::string("&CPage &P")) header += std::string(Rec().u16(unsigned(c)));
  EXPECT_EQ(toHex(onlyBody(out, 0x0014)), toHex(header));
  // The fit-to-page switch is bit 0x0100 of record 0x0081, not a Setup field. setPrintFit and
  // setPrintZoom therefore have to keep two records in step.
  EXPECT_EQ(u16At(onlyBody(out, 0x0081), 0) & 0x0100, 0);

  // Everything written reads back the same.
  SheetImplT<char>* again = nullptr;
  // The stream already has its own BOF and EOF, so it goes to readSheet directly; readBody would
  // wrap it in a second pair. The ASSERT stops the test before a sheet from a failed read is used.
  ASSERT_EQ(readSheet(book, out, -1, -1, &again), "");
  EXPECT_EQ(toHex(sheetBytes(*again)), toHex(out));
  EXPECT_EQ(again->marginLeft(), 0.25);
  EXPECT_EQ(again->marginRight(), 0.75);
  EXPECT_STREQ(again->header(), "&CPage &P");
}

TEST_F(SheetPrint, OutOfRangeSettingsAreRefusedAndChangeNothing) {
  // Each call is held as a closure because the operations differ in their arguments and return
  // types. What they share is the message left in the book.
  struct Case { const char* what; std::function<void()> call; const char* message; };
  const Case cases[] = {
      {"print zoom 9", [&] { sheet->setPrintZoom(9); }, "zoom must be in range 10-400"},
      {"print zoom 401", [&] { sheet->setPrintZoom(401); }, "zoom must be in range 10-400"},
      {"zoom 0", [&] { sheet->setZoom(0); }, "zoom must be in range 10-400"},
      {"zoom 1000", [&] { sheet->setZoom(1000); }, "zoom must be in range 10-400"},
      {"fit 32768 wide", [&] { sheet->setPrintFit(32768, 1); }, "pages must be in range 0-32767"},
      {"fit -1 tall", [&] { sheet->setPrintFit(1, -1); }, "page count must not be negative"},
      {"top-left row 65536", [&] { sheet->setTopLeftView(65536, 0); }, "row must be in range 0-65535"},
      {"top-left col 256", [&] { sheet->setTopLeftView(0, 256); }, "col must be in range 0-255"},
      {"break at row 65536", [&] { sheet->setHorPageBreak(65536); }, "row must be in range 0-65535"},
      {"break at col -1", [&] { sheet->setVerPageBreak(-1); }, "col must be in range 0-255"},
      {"split past the sheet", [&] { sheet->split(70000, 0); }, "row must be in range 0-65535"},
      {"256 characters of header", [&] { sheet->setHeader(std::string(256, 'x').c_str(), 0.1); }, "string is too long"},
  };
  // One snapshot serves the whole table. It also catches a partly applied call: the refused header
  // comes with a margin of 0.1, which would show in the Setup record if it were stored before the
  // length check.
  const std::string before = sheetBytes(*sheet);
  for (const Case& c : cases) {
    // Several neighbouring cases expect the same text, so the message is reset first. Otherwise a
    // call that reported nothing would pass on the message of the case before it.
    book.msg = "ok";
    c.call();
    EXPECT_EQ(book.msg, c.message) << c.what;
  }
  EXPECT_EQ(toHex(sheetBytes(*sheet)), toHex(before));

  // Both ends of the range are accepted, for the print scale and for the view zoom, which are
  // separate settings.
  for (int zoom : {10, 400}) {
    sheet->setPrintZoom(zoom);
    EXPECT_EQ(sheet->printZoom(), zoom);
    sheet->setZoom(zoom);
    EXPECT_EQ(sheet->zoom(), zoom);
  }
  // Zero is a valid page count, unlike -1 in the table above, and 32767 is the largest.
  sheet->setPrintFit(0, 32767);
  EXPECT_EQ(book.msg, "ok");
  EXPECT_TRUE(sheet->setHeader(std::string(255, 'x').c_str(), 0.1));
  // 255 characters, not bytes: two-byte UTF-8 characters count once.
  std::string accents;
  // The text is 510 bytes long in UTF-8 but 255 characters, so a limit applied to bytes would
  // refuse it.
  for (int i = 0; i < 255; ++i) accents += "\xC3\xA9";
  EXPECT_TRUE(sheet->setFooter(accents.c_str(), 0.1));
  EXPECT_STREQ(sheet->footer(), accents.c_str());
}

TEST(SheetPrintWide, WideHeaderAndFooter) {
  SheetTestBook<wchar_t> book;
  SheetImplT<wchar_t>* sheet = book.addSheet(L"A");
  // Where wchar_t has 32 bits this text is 5 elements, and where it has 16 bits it is 6. The
  // record counts UTF-16 units, so it says 6 on both: 0x1F600 less 0x10000 is 0xF600, which splits
  // into 0xD83D and 0xDE00.
  EXPECT_TRUE(sheet->setHeader(L"&L\u20AC \U0001F600", 0.5));
  EXPECT_STREQ(sheet->header(), L"&L\u20AC \U0001F600");
  const std::string out = sheetBytes(*sheet);
  // The character beyond U+FFFF goes out as a surrogate pair: 6 units.
  EXPECT_EQ(toHex(onlyBody(out, 0x0014)),
            toHex(Rec().u16(6).u8(1).u16('&').u16('L').u16(0x20AC).u16(' ').u16(0xD83D).u16(0xDE00)));
  EXPECT_FALSE(sheet->setFooter(std::wstring(256, L'y').c_str(), 0.5));
  EXPECT_EQ(book.msg, "string is too long");
}

TEST(SheetPrintRead, BlockInAnyOrderStopsBeforeTheNextRecord) {
  SheetTestBook<char> book;
  // Setup comes before the header and the margin here, the reverse of the usual order, and the Row
  // record for row 4 ends the block. If the block reader consumed that record, findRow(4) would
  // find nothing.
  const std::string body = raw(0x00A1, setupBody(9, 75, 1, 1, 0x0000)) +
                           raw(0x0014, Rec().u16(3).u8(0).raw("abc")) + raw(0x0026, Rec().f64(0.3)) +
                           raw(0x0208, Rec().u16(4).u16(0).u16(0).u16(300).u16(0).u16(0).u16(0x0140).u16(15));
  SheetImplT<char>* s = readBody(book, body);
  EXPECT_EQ(s->paper(), 9);
  EXPECT_EQ(s->printZoom(), 75);
  EXPECT_TRUE(s->landscape());
  EXPECT_STREQ(s->header(), "abc");
  EXPECT_EQ(s->marginLeft(), 0.3);
  EXPECT_NE(s->findRow(4), nullptr) << "the record after the block is the sheet's";
  // Each record of the block comes back with its bytes.
  const std::string out = sheetBytes(*s);
  EXPECT_EQ(toHex(onlyBody(out, 0x00A1)), toHex(setupBody(9, 75, 1, 1, 0x0000)));
  // The flag byte 0 and the single-byte characters survive. Rewriting the text in the two-byte
  // form used by setHeader would change the record of a sheet nobody edited.
  EXPECT_EQ(toHex(onlyBody(out, 0x0014)), toHex(Rec().u16(3).u8(0).raw("abc")));
  EXPECT_EQ(toHex(onlyBody(out, 0x0026)), toHex(Rec().f64(0.3)));
}

// A damaged header whose characters hold a zero: the text ends there, and the saved record
// announces exactly the bytes it holds, so the records after it stay readable.
TEST(SheetPrintRead, AHeaderHoldingAZeroSavesAsTheTextItKept) {
  SheetTestBook<char> book;
  // The length 5 has to be given explicitly, since a string made from the bare literal would end
  // at the zero and hold no damage to test.
  SheetImplT<char>* s = readBody(book, raw(0x0014, Rec().u16(5).u8(0).raw(std::string("ab\0cd", 5))));
  EXPECT_STREQ(s->header(), "ab");
  const std::string out = sheetBytes(*s);
  EXPECT_EQ(toHex(onlyBody(out, 0x0014)), toHex(Rec().u16(2).u8(0).raw("ab")));
  // Cuts off the BOF and EOF that sheetBytes wrote, because readBody adds its own pair around the
  // records it is given.
  SheetImplT<char>* again = readBody(book, out.substr(worksheetBof().size(), out.size() - worksheetBof().size() - eofRecord().size()));
  ASSERT_NE(again, nullptr);
  EXPECT_STREQ(again->header(), "ab");
}

TEST(SheetPrintRead, LongPrinterDataGoesOnInContinueRecords) {
  SheetTestBook<char> book;
  std::string data(20000, '\0');
  // The bytes run through a pattern that repeats after 256, so a piece that is lost, doubled or
  // shifted by a few bytes breaks the comparison at the end. Zeros alone would hide it.
  for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 7);
  // As written by another program: 8222 bytes in the first record, the rest continued.
  const std::string body = raw(0x004D, Rec().u16(0).raw(data.substr(0, 8222))) +
                           raw(0x003C, data.substr(8222, 8224)) + raw(0x003C, data.substr(8222 + 8224));
  SheetImplT<char>* s = readBody(book, body);
  const std::string out = sheetBytes(*s);
  auto recs = records(out);
  // Finds the printer data record by its id, so the test does not depend on how many records the
  // sheet writes before it.
  size_t at = 0;
  while (at < recs.size() && recs[at].first != 0x004D) ++at;
  ASSERT_LT(at + 2, recs.size());
  EXPECT_EQ(recs[at].second.size(), 8224u);
  EXPECT_EQ(recs[at + 1].first, 0x003Cu);
  EXPECT_EQ(recs[at + 1].second.size(), 8224u);
  EXPECT_EQ(recs[at + 2].first, 0x003Cu);
  // The first record holds 2 bytes of its own and 8222 of data, the second 8224, which leaves
  // 20000 - 8222 - 8224 = 3554 for the last.
  EXPECT_EQ(recs[at + 2].second.size(), 3554u);
  // The two leading bytes belong to the record and not to the data, so they are skipped before the
  // pieces are joined.
  EXPECT_EQ(recs[at].second.substr(2) + recs[at + 1].second + recs[at + 2].second, data);
  EXPECT_EQ(recs[at + 3].first, 0x00A1u) << "Setup follows the printer data";
}

TEST(SheetPrintRead, DamagedRecordsFailWithTheirMessage) {
  struct Case { const char* what; std::string body; const char* message; };
  // The cases are of two kinds: bodies too short for their fixed fields, and counts that promise
  // more than the body holds. 500 breaks of 6 bytes need 3002 bytes where 8 are given, and one
  // break needs 8 where 6 are given. Such counts must be checked against the record size before
  // the entries are read.
  const Case cases[] = {
      {"Pls under 2 bytes", raw(0x004D, "x"), "Pls size is incorrect"},
      {"HCenter of 1 byte", raw(0x0083, "a"), "HCenter size is incorrect"},
      {"VCenter of 1 byte", raw(0x0084, "a"), "VCenter size is incorrect"},
      {"Margin of 4 bytes", raw(0x0028, "abcd"), "Margin size is incorrect"},
      {"Setup of 33 bytes", raw(0x00A1, std::string(33, '\0')), "Setup size is incorrect"},
      {"Header claiming more than it holds", raw(0x0014, Rec().u16(40).u8(0).raw("ab")), "error in XLUnicodeString record #1"},
      {"breaks counted beyond their record", raw(0x001B, Rec().u16(500).u16(1).u16(0).u16(255)), "HorizontalPageBreaks size is incorrect"},
      {"breaks of 4 bytes", raw(0x001A, Rec().u16(1).u16(1).u16(2)), "VerticalPageBreaks size is incorrect"},
      {"breaks without a count", raw(0x001A, "x"), "VerticalPageBreaks size is incorrect"},
      {"Window2 of 12 bytes", raw(0x023E, std::string(12, '\0')), "Window2 size is incorrect"},
      {"Pane of 9 bytes", raw(0x0041, std::string(9, '\0')), "Pane size is incorrect"},
      {"Scl of 2 bytes", raw(0x00A0, "ab"), "Scl size is incorrect"},
      {"Selection of 8 bytes", raw(0x001D, std::string(8, '\0')), "Selection size is incorrect"},
      {"Selection counting 5000 ranges", raw(0x001D, Rec().u8(3).u16(0).u16(0).u16(0).u16(5000).u16(0).u16(0).u8(0).u8(0)), "Selection size is incorrect"},
      {"SheetExt of 12 bytes", raw(0x0862, std::string(12, '\0')), "SheetExt size is incorrect"},
      {"SheetExt claiming the colour part without it", raw(0x0862, Rec().u16(0x0862).raw(std::string(10, '\0')).u32(40).u32(0)), "SheetExt size is incorrect"},
      {"PhoneticInfo counting 9 ranges", raw(0x00EF, Rec().u16(0).u16(0x37).u16(9).u16(0).u16(0).u16(0).u16(0)), "PhoneticInfo size is incorrect"},
  };
  for (const Case& c : cases) {
    // A new book for each case, so that whatever a failed read leaves behind cannot affect the
    // next one.
    SheetTestBook<char> book;
    std::string error;
    readBody(book, c.body, &error);
    EXPECT_EQ(error, c.message) << c.what;
  }
}

TEST_F(SheetPrint, PageBreaks) {
  EXPECT_EQ(sheet->getHorPageBreakSize(), 0);
  EXPECT_TRUE(sheet->setHorPageBreak(30));
  EXPECT_TRUE(sheet->setHorPageBreak(10));
  EXPECT_TRUE(sheet->setHorPageBreak(20));
  EXPECT_FALSE(sheet->setHorPageBreak(10));
  EXPECT_EQ(book.msg, "pagebreak already exists");
  // The second argument false asks for removal. Removing a break that is not there is refused with
  // its own message, just as adding an existing one is.
  EXPECT_FALSE(sheet->setHorPageBreak(11, false));
  EXPECT_EQ(book.msg, "pagebreak not found");
  EXPECT_EQ(sheet->getHorPageBreakSize(), 3);
  EXPECT_EQ(sheet->getHorPageBreak(0), 30) << "the order of adding until a save";
  EXPECT_TRUE(sheet->setVerPageBreak(3));
  EXPECT_EQ(sheet->getVerPageBreak(-1), -1);
  EXPECT_EQ(book.msg, "index is out of range");
  EXPECT_EQ(sheet->getVerPageBreak(sheet->getVerPageBreakSize()), -1);
  EXPECT_EQ(book.msg, "index is out of range");

  // Writing the sheet also sorts its breaks in place, so indexes obtained before a save may point
  // to other breaks after it. Index 0 goes from 30 to 10 here.
  const std::string out = sheetBytes(*sheet);
  EXPECT_EQ(toHex(onlyBody(out, 0x001B)),
            toHex(Rec().u16(3).u16(10).u16(0).u16(255).u16(20).u16(0).u16(255).u16(30).u16(0).u16(255)));
  // An entry holds the position and then the first and last cell the break spans. A column break
  // runs over rows 0 to 65535, where a row break runs over columns 0 to 255.
  EXPECT_EQ(toHex(onlyBody(out, 0x001A)), toHex(Rec().u16(1).u16(3).u16(0).u16(65535)));
  std::vector<unsigned> list = ids(out);
  EXPECT_LT(std::find(list.begin(), list.end(), 0x001Bu), std::find(list.begin(), list.end(), 0x001Au));
  EXPECT_LT(std::find(list.begin(), list.end(), 0x001Au), std::find(list.begin(), list.end(), 0x0014u));
  EXPECT_EQ(sheet->getHorPageBreak(0), 10) << "ascending once saved";
  EXPECT_EQ(sheet->getHorPageBreak(2), 30);

  // Removal closes the gap: 10, 20, 30 becomes 10, 30, so index 1 now answers 30.
  EXPECT_TRUE(sheet->setHorPageBreak(20, false));
  EXPECT_EQ(sheet->getHorPageBreak(1), 30);
  // Two breaks remain, so the loop adds 1024 rows, 100 to 1123, to reach the limit of 1026. Row
  // 5000 is none of them, which makes the limit and not a duplicate the reason for the refusal.
  for (int r = 100; sheet->getHorPageBreakSize() < 1026; ++r) ASSERT_TRUE(sheet->setHorPageBreak(r));
  EXPECT_FALSE(sheet->setHorPageBreak(5000));
  EXPECT_EQ(book.msg, "number of pagebreaks is exceed limit");
  EXPECT_EQ(sheet->getHorPageBreakSize(), 1026);
  EXPECT_EQ(onlyBody(sheetBytes(*sheet), 0x001B).size(), 2u + 6 * 1026);
}

TEST(SheetViewRead, ViewRecordsComeBackByteForByte) {
  SheetTestBook<char> book;
  // Window2 stores the top row before the left column, while Pane stores its column split first.
  // The unequal values 3 and 2 would expose a swap in either.
  const std::string window = Rec().u16(0x06BE).u16(3).u16(2).u16(0x40).u16(0).u16(60).u16(85).u16(0).u16(0);
  const std::string pane = Rec().u16(2).u16(3).u16(3).u16(2).u8(0).u8(0);
  // Two ranges follow the 9 fixed bytes, 6 bytes each: two 16-bit rows and then two 8-bit columns,
  // as in rows 5 to 6 of column 4.
  const std::string selection = Rec().u8(0).u16(5).u16(4).u16(0).u16(2).u16(5).u16(6).u8(4).u8(4).u16(8).u16(9).u8(1).u8(2);
  const std::string scl = Rec().u16(3).u16(4);
  // The two colour fields hold 0x17F and 0x7F, whereas setTabColor writes 0x7F in both. A record
  // rebuilt from the tab colour instead of kept would therefore differ.
  const std::string ext = Rec().u16(0x0862).u16(0).u32(0).u32(0).u32(40).u32(0x17F).u32(0x7F).u32(2).u32(0xFF0000FF).f64(0.0);
  const std::string phonetic = Rec().u16(1).u16(0x0030).u16(1).u16(0).u16(3).u16(0).u16(1);
  SheetImplT<char>* s = readBody(book, raw(0x023E, window) + raw(0x00A0, scl) + raw(0x0041, pane) +
                                            raw(0x001D, selection) + raw(0x001D, Rec().u8(3).u16(0).u16(0).u16(0).u16(1).u16(0).u16(0).u8(0).u8(0)) +
                                            raw(0x00EF, phonetic) + raw(0x0862, ext));
  EXPECT_EQ(s->zoom(), 75);
  int row = -1, col = -1;
  EXPECT_TRUE(s->splitInfo(&row, &col));
  EXPECT_EQ(row, 3);
  EXPECT_EQ(col, 2);
  s->getTopLeftView(&row, &col);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(col, 2);
  EXPECT_TRUE(s->displayGridlines());
  const std::string out = sheetBytes(*s);
  EXPECT_EQ(toHex(onlyBody(out, 0x023E)), toHex(window));
  EXPECT_EQ(toHex(onlyBody(out, 0x00A0)), toHex(scl));
  EXPECT_EQ(toHex(onlyBody(out, 0x0041)), toHex(pane));
  EXPECT_EQ(bodiesOf(out, 0x001D).size(), 2u);
  EXPECT_EQ(toHex(bodiesOf(out, 0x001D)[0]), toHex(selection));
  EXPECT_EQ(toHex(onlyBody(out, 0x00EF)), toHex(phonetic));
  EXPECT_EQ(toHex(onlyBody(out, 0x0862)), toHex(ext));
  std::vector<unsigned> list = ids(out);
  // Selection appears twice because there is one record for each of two panes. Records outside
  // this list are filtered out, so the comparison concerns the relative order alone.
  const std::vector<unsigned> order = {0x023E, 0x00A0, 0x0041, 0x001D, 0x001D, 0x00EF, 0x0862};
  std::vector<unsigned> seen;
  for (unsigned id : list)
    if (std::find(order.begin(), order.end(), id) != order.end()) seen.push_back(id);
  EXPECT_EQ(seen, order);
}

TEST(SheetViewRead, ShortWindowAndScaleFractions) {
  struct Case { const char* what; std::string body; int zoom; };
  // The zoom is the fraction times 100 as a whole number, so 1/3 gives 33. A zero denominator
  // answers 0 instead of dividing, and a sheet without the record answers 100.
  const Case cases[] = {
      {"3/4", raw(0x00A0, Rec().u16(3).u16(4)), 75},
      {"1/3", raw(0x00A0, Rec().u16(1).u16(3)), 33},
      {"a zero denominator", raw(0x00A0, Rec().u16(1).u16(0)), 0},
      {"none", "", 100},
  };
  for (const Case& c : cases) {
    SheetTestBook<char> book;
    EXPECT_EQ(readBody(book, c.body)->zoom(), c.zoom) << c.what;
  }
  // A BIFF8 window of 10 bytes is written with 18, the four added fields 0.
  SheetTestBook<char> book;
  // 10 bytes is an accepted length of its own, while the 12 bytes in the damaged cases are
  // refused. The length check cannot be a simple minimum.
  SheetImplT<char>* s = readBody(book, raw(0x023E, Rec().u16(0x06B6).u16(7).u16(1).u16(0x17).u16(0)));
  EXPECT_EQ(toHex(onlyBody(sheetBytes(*s), 0x023E)),
            toHex(Rec().u16(0x06B6).u16(7).u16(1).u16(0x17).u16(0).u16(0).u16(0).u16(0).u16(0)));
}

TEST_F(SheetPrint, ViewOperations) {
  sheet->setZoom(75);
  EXPECT_EQ(sheet->zoom(), 75);
  // The zoom is written over a fixed 100 and not reduced to 3/4, although a fraction read from a
  // file keeps its own terms.
  EXPECT_EQ(toHex(onlyBody(sheetBytes(*sheet), 0x00A0)), toHex(Rec().u16(75).u16(100)));
  sheet->setZoom(100);
  EXPECT_TRUE(bodiesOf(sheetBytes(*sheet), 0x00A0).empty()) << "no Scl at 100";

  int row = -1, col = -1;
  EXPECT_FALSE(sheet->splitInfo(&row, &col));
  EXPECT_EQ(book.msg, "worksheet is not splitted");
  struct Case { int row, col; unsigned active; };
  // The active pane follows from which splits exist: 2 for rows alone, 1 for columns alone, 0 for
  // both. In the record the column split precedes the row split, but the top row precedes the left
  // column.
  for (const Case& c : {Case{5, 0, 2}, Case{0, 2, 1}, Case{5, 2, 0}}) {
    sheet->split(c.row, c.col);
    EXPECT_EQ(book.msg, "ok");
    EXPECT_EQ(toHex(onlyBody(sheetBytes(*sheet), 0x0041)),
              toHex(Rec().u16(c.col).u16(c.row).u16(c.row).u16(c.col).u8(c.active).u8(0)));
  }
  // split(0, 0) removes the panes: no Pane record, the window no longer frozen.
  sheet->split(0, 0);
  EXPECT_EQ(book.msg, "ok");
  EXPECT_TRUE(bodiesOf(sheetBytes(*sheet), 0x0041).empty());
  // Both bits of the mask have to go. A freeze flag left set without a Pane record would leave the
  // two records contradicting each other.
  EXPECT_EQ(u16At(onlyBody(sheetBytes(*sheet), 0x023E), 0) & 0x0108, 0);
  EXPECT_FALSE(sheet->splitInfo(&row, &col));
  sheet->split(5, 2);
  EXPECT_TRUE(sheet->splitInfo(&row, &col));
  EXPECT_EQ(row, 5);
  EXPECT_EQ(col, 2);
  EXPECT_EQ(u16At(onlyBody(sheetBytes(*sheet), 0x023E), 0) & 0x0008, 0x0008) << "frozen";

  sheet->setDisplayGridlines(false);
  EXPECT_FALSE(sheet->displayGridlines());
  sheet->setRightToLeft(true);
  EXPECT_TRUE(sheet->rightToLeft());
  sheet->setTopLeftView(65535, 255);
  sheet->getTopLeftView(&row, &col);
  EXPECT_EQ(row, 65535);
  EXPECT_EQ(col, 255);
  // Starts from the default 0x00B6, takes out 0x0002 for gridlines, then adds 0x0040 for right to
  // left and 0x0008 for frozen, which gives 0x00FC. The frozen bit is there because split(5, 2)
  // above is still in force.
  EXPECT_EQ(u16At(onlyBody(sheetBytes(*sheet), 0x023E), 0), (0x00B6 & ~0x0002) | 0x0040 | 0x0008);

  sheet->setTabColor(255, 0, 0);
  std::string ext = onlyBody(sheetBytes(*sheet), 0x0862);
  ASSERT_EQ(ext.size(), 40u);
  // The first 12 bytes are the record's own header. After them come the size 40, the colour index
  // twice, the colour type, the red, green, blue and alpha bytes, and a double.
  EXPECT_EQ(toHex(ext.substr(12)), toHex(Rec().u32(40).u32(0x7F).u32(0x7F).u32(2).raw(hexBytes("FF 00 00 FF")).f64(0)));
  sheet->setTabColor(Color(10));
  ext = onlyBody(sheetBytes(*sheet), 0x0862);
  // An indexed colour needs no colour part, so the record shrinks from 40 to 20 bytes and its size
  // field says 20. The RGB value set before must not linger.
  EXPECT_EQ(toHex(ext), toHex(Rec().u16(0x0862).u16(0).u32(0).u32(0).u32(20).u32(10)));
}

TEST(SheetVisibility, HiddenStatesAndTheLastVisibleSheet) {
  SheetTestBook<char> book;
  SheetImplT<char>* a = book.addSheet(L"A");
  EXPECT_FALSE(a->setHidden(SHEETSTATE_HIDDEN));
  EXPECT_EQ(book.msg, "a workbook must contain at least one visible worksheet");
  EXPECT_TRUE(a->setHidden(SHEETSTATE_VISIBLE));
  SheetImplT<char>* b = book.addSheet(L"B");
  // Selecting B first gives the later check of bit 0x0200 something to prove: hiding the sheet has
  // to clear it.
  b->setSelected(true);
  EXPECT_FALSE(b->setHidden(SheetState(3)));
  EXPECT_EQ(book.msg, "hidden is out of range");
  EXPECT_FALSE(b->setHidden(SheetState(-1)));
  EXPECT_EQ(b->hidden(), SHEETSTATE_VISIBLE);
  EXPECT_TRUE(b->setHidden(SHEETSTATE_VERYHIDDEN));
  EXPECT_EQ(book.msg, "ok");
  EXPECT_EQ(b->hidden(), SHEETSTATE_VERYHIDDEN);
  EXPECT_EQ(u16At(onlyBody(sheetBytes(*b), 0x023E), 0) & 0x0200, 0) << "a hidden sheet is not selected";
  // What counts is the number of visible sheets, not of sheets: B still exists but is very hidden.
  // B has to be shown again before A may be hidden.
  EXPECT_FALSE(a->setHidden(SHEETSTATE_HIDDEN)) << "the only visible sheet left";
  EXPECT_TRUE(b->setHidden(SHEETSTATE_VISIBLE));
  EXPECT_TRUE(a->setHidden(SHEETSTATE_HIDDEN));
}

}  // namespace

namespace {

// The records a chart sheet shares with worksheets read one by one through optRead: each reads
// its record when it comes next and leaves any other record alone.
TEST(SheetPrintRead, SharedRecordsReadOptionally) {
  // The stream starts with Setup while the first question is for a Pane. That read must return 0
  // and leave the position alone, or the Setup read after it would fail.
  const std::string stream = raw(0x00A1, setupBody(9, 80, 1, 1, 0)) + raw(0x0014, Rec().u16(2).u8(0).raw("hi")) +
                             raw(0x023E, std::string(18, '\0')) + raw(0x00A0, Rec().u16(1).u16(2)) +
                             raw(0x0041, std::string(10, '\0')) + raw(0x0013, Rec().u16(0x1234));
  StreamOver<char> in(stream);
  Xls& xls = in.xls();
  bool present = false;
  Pane pane;
  EXPECT_EQ(optRead(xls, pane, present), 0);
  EXPECT_FALSE(present);
  SetupBIFF setup;
  EXPECT_EQ(optRead(xls, setup, present), 38);
  EXPECT_TRUE(present);
  EXPECT_EQ(setup.scale(), 80);
  // Header takes its memory from the pool, so the pool is declared first and is destroyed after
  // it.
  MemPool pool;
  Header<char> header(&pool);
  // The result is the number of bytes consumed with the 4-byte record header: 4 + 2 + 1 + 2 = 9
  // for this text.
  EXPECT_EQ(optRead(xls, header, present), 9);
  EXPECT_STREQ(header.text(), L"hi");
  Window2 window;
  EXPECT_EQ(optRead(xls, window, present), 22);
  Scl scl;
  EXPECT_EQ(optRead(xls, scl, present), 8);
  EXPECT_EQ(scl.zoom(), 50u);
  EXPECT_EQ(optRead(xls, pane, present), 14);
  // The body is all zeros, yet the pane counts as present, because the record was there.
  EXPECT_FALSE(pane.absent());
  Password password;
  EXPECT_EQ(optRead(xls, password, present), 6);
  EXPECT_EQ(password.value(), 0x1234);
}

}  // namespace

namespace {

// A file's sheet keeps the records it had: no PhoneticInfo is added, and a page-break record
// without breaks goes back as it was.
TEST(SheetViewRead, ASheetReadKeepsTheRecordsItHad) {
  SheetTestBook<char> book;
  // A new sheet without breaks writes neither record, so having read one has to be remembered
  // separately from the number of breaks.
  SheetImplT<char>* s = readBody(book, raw(0x001B, Rec().u16(0)) + raw(0x001A, Rec().u16(0)));
  const std::string out = sheetBytes(*s);
  EXPECT_TRUE(bodiesOf(out, 0x00EF).empty());
  EXPECT_EQ(toHex(onlyBody(out, 0x001B)), "00 00");
  EXPECT_EQ(toHex(onlyBody(out, 0x001A)), "00 00");
  // The first break fills the empty record that was read instead of adding a second one, which
  // onlyBody would report.
  EXPECT_TRUE(s->setHorPageBreak(4));
  EXPECT_EQ(toHex(onlyBody(sheetBytes(*s), 0x001B)), toHex(Rec().u16(1).u16(4).u16(0).u16(255)));
}

}  // namespace
