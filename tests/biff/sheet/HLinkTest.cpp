// Hyperlinks of .xls sheets: the links built from texts (bytes, flags, the text handed back),
// links read from files coming back byte for byte whatever their moniker, damaged records
// failing with their message, and links moving with their cells.
#include <gtest/gtest.h>

#include "SheetTestBook.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Builds the expected bytes of each hyperlink record by hand and compares them with what a sheet
// writes, so a change to the layout shows as a difference in hex. Small helpers assemble strings,
// monikers and the leading cell range. A link enters a sheet through addHyperlink or as raw
// records given to readSheet. It is then checked twice: as text through hyperlink(), and as record
// bodies that hlinkBodies picks out of the output of sheetBytes. Most cases start with a new book,
// so the link under test has index 0.
const char kStdHlink[] = "D0 C9 EA 79 F9 BA CE 11 8C 82 00 AA 00 4B A9 0B";
const char kUrlClass[] = "E0 C9 EA 79 F9 BA CE 11 8C 82 00 AA 00 4B A9 0B";
const char kFileClass[] = "03 03 00 00 00 00 00 00 C0 00 00 00 00 00 00 46";
const char kSerial[] = "79 58 81 F4 3B 1D 7F 48 AF 2C 82 5D C4 85 27 63";

// A HyperlinkString: count with the terminator, the units, the terminator.
Rec& hstring(Rec& r, const std::u16string& text) {
  // The count is in units and includes the terminator: "frag" counts 5, and an empty text still
  // takes six bytes, a count of 1 and one zero unit.
  r.u32(unsigned(text.size() + 1));
  for (char16_t u : text) r.u16(u);
  return r.u16(0);
}
std::string hs(const std::u16string& text) {
  Rec r;
  return hstring(r, text);
}
std::string units(const std::u16string& text) {
  Rec r;
  for (char16_t u : text) r.u16(u);
  return r;
}
// An extended URL moniker with its class.
std::string urlMoniker(const std::u16string& url) {
  return Rec().raw(hexBytes(kUrlClass)).u32(unsigned(2 * (url.size() + 1) + 24)).raw(units(url)).u16(0)
      .raw(hexBytes(kSerial)).u32(0).u32(0xABA5);
}

std::vector<std::string> hlinkBodies(const std::string& stream) {
  std::vector<std::string> out;
  // A Continue record is an entry of its own in the list, so for a link longer than one record
  // only its first part is returned.
  for (auto& r : records(stream))
    if (r.first == 0x01B8) out.push_back(r.second);
  return out;
}

// Both rows come before both columns, the same order as in addHyperlink. The range takes 8 bytes
// and the class 16, so the object always starts at offset 24.
std::string head(unsigned r1, unsigned r2, unsigned c1, unsigned c2) {
  return Rec().u16(r1).u16(r2).u16(c1).u16(c2).raw(hexBytes(kStdHlink));
}

TEST(HLinkBuild, TextsGiveTheirMonikerLocationAndFlags) {
  struct Case {
    const char* text;
    unsigned flags;
    std::string parts;     // what follows version, flags and the empty display name
    const char* returned;  // hyperlink() afterwards
  };
  // The flags tell which parts follow: 0x01 a moniker, 0x08 a location, 0x10 a display name. A "#"
  // separates moniker from location, so a text with both has 0x1F. A plain cell reference is a
  // location even without "#", and a leading "#" is not handed back. A drive path goes into a URL
  // moniker, not a file moniker. The empty text has neither part, which leaves 0x14.
  const Case cases[] = {
      {"http://example.com/a", 0x17, urlMoniker(u"http://example.com/a"), "http://example.com/a"},
      {"http://example.com/a#frag", 0x1F, urlMoniker(u"http://example.com/a") + hs(u"frag"), "http://example.com/a#frag"},
      {"book.xls#Sheet2!B3", 0x1F, urlMoniker(u"book.xls") + hs(u"Sheet2!B3"), "book.xls#Sheet2!B3"},
      {"Sheet2!B3", 0x1C, hs(u"Sheet2!B3"), "Sheet2!B3"},
      {"#Sheet2!B3", 0x1C, hs(u"Sheet2!B3"), "Sheet2!B3"},
      {"mailto:someone@example.com", 0x17, urlMoniker(u"mailto:someone@example.com"), "mailto:someone@example.com"},
      {"C:\\docs\\report.xls", 0x17, urlMoniker(u"C:\\docs\\report.xls"), "C:\\docs\\report.xls"},
      {"", 0x14, "", ""},
  };
  for (const Case& c : cases) {
    SheetTestBook<char> book;
    SheetImplT<char>* s = book.addSheet(L"A");
    s->addHyperlink(c.text, 1, 2, 3, 4);
    ASSERT_EQ(book.msg, "ok") << c.text;
    int r1 = -1, r2 = -1, c1 = -1, c2 = -1;
    EXPECT_STREQ(s->hyperlink(0, &r1, &r2, &c1, &c2), c.returned) << c.text;
    // Packs the four bounds into one number, so two bounds that changed places would show: rows 1
    // and 2, columns 3 and 4 make 1234.
    EXPECT_EQ(r1 * 1000 + r2 * 100 + c1 * 10 + c2, 1234) << c.text;
    const std::vector<std::string> bodies = hlinkBodies(sheetBytes(*s));
    ASSERT_EQ(bodies.size(), 1u) << c.text;
    EXPECT_EQ(toHex(bodies[0]), toHex(head(1, 2, 3, 4) + Rec().u32(2).u32(c.flags).raw(hs(u"")).raw(c.parts))) << c.text;
  }
  SheetTestBook<char> book;
  SheetImplT<char>* s = book.addSheet(L"A");
  // A null text is no link at all.
  s->addHyperlink(nullptr, 0, 0, 0, 0);
  EXPECT_EQ(book.msg, "hyperlink is null");
  EXPECT_EQ(s->hyperlinkSize(), 0);
}

TEST(HLinkBuild, IndexesRangesAndLimits) {
  SheetTestBook<char> book;
  SheetImplT<char>* s = book.addSheet(L"A");
  int row = 0;
  for (const char* t : {"http://a/", "http://b/", "http://c/"}) {
    s->addHyperlink(t, row, row, 0, 0);
    ++row;
  }
  EXPECT_EQ(s->hyperlinkSize(), 3);
  // Later links move down one index after a deletion, so index 0 is now the second link added and
  // index 2 is past the end.
  EXPECT_TRUE(s->delHyperlink(0));
  EXPECT_EQ(s->hyperlinkSize(), 2);
  EXPECT_STREQ(s->hyperlink(0, nullptr, nullptr, nullptr, nullptr), "http://b/");
  EXPECT_EQ(s->hyperlink(2, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(book.msg, "index is out of range");
  EXPECT_FALSE(s->delHyperlink(-1));
  EXPECT_EQ(book.msg, "index is out of range");

  s->addHyperlink("http://x/", 0, 65536, 0, 0);
  EXPECT_EQ(book.msg, "row must be in range 0-65535");
  s->addHyperlink("http://x/", 0, 0, -1, 0);
  EXPECT_EQ(book.msg, "col must be in range 0-255");
  s->addHyperlink(("http://x/" + std::string(4100, 'a')).c_str(), 0, 0, 0, 0);
  EXPECT_EQ(book.msg, "string is too long");
  s->addHyperlink("\xFF\xFE", 0, 0, 0, 0);
  EXPECT_NE(book.msg, "ok") << "text that is not UTF-8";
  // None of the four refused links above may have left an entry behind.
  EXPECT_EQ(s->hyperlinkSize(), 2);
  // The longest link programs keep, 2,079 UTF-16 units, fits one record.
  s->addHyperlink(("http://x/" + std::string(2071, 'a')).c_str(), 0, 0, 0, 0);
  EXPECT_EQ(book.msg, "string is too long");
  // The prefix has 9 characters: 9 + 2071 = 2080 is refused just above, 9 + 2070 = 2079 is
  // accepted. The resulting body has 4,242 bytes, far below the 8,224 of a full record.
  s->addHyperlink(("http://x/" + std::string(2070, 'a')).c_str(), 0, 0, 0, 0);
  EXPECT_EQ(book.msg, "ok");
  EXPECT_LE(hlinkBodies(sheetBytes(*s)).back().size(), 8224u);
}

TEST(HLinkBuild, CharactersBeyondTheBasicPlaneGoAsSurrogatePairs) {
  SheetTestBook<wchar_t> book;
  SheetImplT<wchar_t>* s = book.addSheet(L"A");
  s->addHyperlink(L"http://x/\U0001F600", 0, 0, 0, 0);
  EXPECT_STREQ(s->hyperlink(0, nullptr, nullptr, nullptr, nullptr), L"http://x/\U0001F600");
  const std::string body = hlinkBodies(sheetBytes(*s)).at(0);
  // The character takes two units, D83D and DE00, whatever the width of wchar_t. Searching for the
  // units themselves catches a truncated character that a round trip alone might hide.
  EXPECT_NE(body.find(units(u"http://x/\U0001F600")), std::string::npos);
  SheetImplT<wchar_t>* again = nullptr;
  ASSERT_EQ(readSheet(book, sheetBytes(*s), -1, -1, &again), "");
  EXPECT_STREQ(again->hyperlink(0, nullptr, nullptr, nullptr, nullptr), L"http://x/\U0001F600");
}

// Links as other programs write them: each comes back with its bytes.
TEST(HLinkRead, LinksFromFilesComeBackByteForByte) {
  // The 8-bit path counts 9 with its NUL. The later size of 22 covers a 4-byte length, a 2-byte
  // value and 16 bytes of UTF-16 path, which has no terminator.
  const std::string fileMoniker = Rec().raw(hexBytes(kFileClass)).u16(1).u32(9).raw("data.xls").u8(0)
                                      .u16(0xFFFF).u16(0xDEAD).raw(std::string(20, '\0'))
                                      .u32(6 + 2 * 8).u32(2 * 8).u16(3).raw(units(u"data.xls"));
  // The closing zero size says that no UTF-16 path follows, so the text has to come from the 8-bit
  // path.
  const std::string ansiOnly = Rec().raw(hexBytes(kFileClass)).u16(0).u32(6).raw("a.txt").u8(0)
                                   .u16(0xFFFF).u16(0xDEAD).raw(std::string(20, '\0')).u32(0);
  // The basic form has no 24 trailing bytes: its length of 20 is just the 9 characters and the
  // terminator.
  const std::string basicUrl = Rec().raw(hexBytes(kUrlClass)).u32(2 * 10).raw(units(u"http://q/")).u16(0);
  // The class is neither the URL nor the file one, so where the moniker ends can't be known. The
  // parts its flags 0x6B announce after it can't be located either, and everything has to be kept
  // as bytes.
  const std::string unknown = Rec().raw(std::string(16, '\x11')).raw("whatever follows");
  struct Case { const char* what; std::string object; const char* text; };
  // The parts stand in a fixed order: display name, frame name, moniker, location, GUID, time.
  // Only moniker and location make up the text handed back, joined by "#". In the last case the
  // text stops at the first zero unit, yet all five counted units must be saved.
  const Case cases[] = {
      {"file moniker with a Unicode path and a location", Rec().u32(2).u32(0x1D).raw(hs(u"shown")).raw(fileMoniker).raw(hs(u"S!A1")), "data.xls#S!A1"},
      {"file moniker with an 8-bit path only", Rec().u32(2).u32(0x15).raw(hs(u"")).raw(ansiOnly), "a.txt"},
      {"URL moniker in the basic form", Rec().u32(2).u32(0x03).raw(basicUrl), "http://q/"},
      {"frame name, object GUID and creation time", Rec().u32(2).u32(0xFF).raw(hs(u"d")).raw(hs(u"_blank")).raw(basicUrl).raw(hs(u"loc")).raw(std::string(16, '\x42')).u32(7).u32(8), "http://q/#loc"},
      {"moniker saved as a string", Rec().u32(2).u32(0x117).raw(hs(u"")).raw(hs(u"http://s/")), "http://s/"},
      {"a moniker of another class, flags announcing more", Rec().u32(2).u32(0x6B).raw(unknown), ""},
      {"string with units after its terminator", Rec().u32(2).u32(0x08).u32(5).u16('a').u16(0).u16('z').u16('z').u16(0), "a"},
  };
  for (const Case& c : cases) {
    SheetTestBook<char> book;
    const std::string body = head(3, 4, 1, 2) + c.object;
    SheetImplT<char>* s = nullptr;
    ASSERT_EQ(readSheet(book, worksheetBof() + std::string(Rec().record(0x01B8, body)) + eofRecord(), -1, -1, &s), "") << c.what;
    EXPECT_STREQ(s->hyperlink(0, nullptr, nullptr, nullptr, nullptr), c.text) << c.what;
    const std::vector<std::string> bodies = hlinkBodies(sheetBytes(*s));
    ASSERT_EQ(bodies.size(), 1u) << c.what;
    // Covers what hyperlink() does not hand back, such as the display name, frame name, GUID and
    // time.
    EXPECT_EQ(toHex(bodies[0]), toHex(body)) << c.what;
  }
}

TEST(HLinkRead, ALinkContinuedInItsFileSavesContinuedWithItsTooltip) {
  // A URL of 6,000 characters is 12 KB: a record and a Continue, as its writer split it.
  const std::u16string url = u"http://q/" + std::u16string(6000, u'a');
  // The body has 12,096 bytes, split into 8,224 and 3,872. Its text is far beyond the 2,079 units
  // addHyperlink accepts, so that limit must not apply to links being read.
  const std::string body = head(3, 4, 1, 2) + Rec().u32(2).u32(0x03).raw(urlMoniker(url));
  // The tooltip repeats its record id first, so its range starts at offset 2, while the link's
  // starts at 0.
  const std::string tip = Rec().u16(0x0800).u16(3).u16(4).u16(1).u16(2).u16('t').u16(0);
  const std::string file = Rec().record(0x01B8, body.substr(0, 8224)) + std::string(Rec().record(0x003C, body.substr(8224))) +
                           std::string(Rec().record(0x0800, tip));
  SheetTestBook<char> book;
  SheetImplT<char>* s = nullptr;
  ASSERT_EQ(readSheet(book, worksheetBof() + file + eofRecord(), -1, -1, &s), "");
  const std::string saved = sheetBytes(*s);
  EXPECT_NE(saved.find(file), std::string::npos) << "link, its Continue and its tooltip, as read";
  // Both arguments are row numbers, the last one included: rows 0 and 1 are inserted, and the
  // range 3 to 4 becomes 5 to 6.
  ASSERT_TRUE(s->insertRow(0, 1));
  std::vector<std::pair<unsigned, std::string>> moved;
  for (auto& r : records(sheetBytes(*s)))
    if (r.first == 0x01B8 || r.first == 0x003C || r.first == 0x0800) moved.push_back({r.first, r.second});
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_EQ(moved[0].second.substr(0, 2), std::string("\x05\x00", 2)) << "the link moved down two rows";
  EXPECT_EQ(moved[1].second, body.substr(8224));
  EXPECT_EQ(moved[2].second.substr(2, 4), std::string("\x05\x00\x06\x00", 4)) << "its tooltip with it";
}

TEST(HLinkRead, DamagedLinksFailWithTheirMessage) {
  struct Case { const char* what; std::string body; const char* message; };
  const std::string h = head(0, 0, 0, 0);
  // Each body breaks off or miscounts at a later part than the range, and the message names the
  // part being read. A URL length of 6 fits neither form: the text "a" with its terminator needs 4
  // bytes, or 28 with the trailing data.
  const Case cases[] = {
      {"shorter than its range and class", Rec().u16(0).u16(0).u16(0), "error reading HLink"},
      {"no object", h, "error in reading HyperlinkObj"},
      {"display name counting beyond the record", h + Rec().u32(2).u32(0x10).u32(0x7FFFFFFF).u16(0), "error reading HyperlinkString"},
      {"moniker class cut short", h + Rec().u32(2).u32(0x01).u32(0), "error in reading HyperlinkMoniker"},
      {"URL length beyond the record", h + Rec().u32(2).u32(0x01).raw(hexBytes(kUrlClass)).u32(5000).u16('a').u16(0), "error reading URLMoniker"},
      {"URL length of neither form", h + Rec().u32(2).u32(0x01).raw(hexBytes(kUrlClass)).u32(6).u16('a').u16(0).u16(0), "error reading URLMoniker"},
      {"URL without its terminator", h + Rec().u32(2).u32(0x01).raw(hexBytes(kUrlClass)).u32(4).u16('a').u16('b'), "error reading URLMoniker"},
      {"file path counting beyond the record", h + Rec().u32(2).u32(0x01).raw(hexBytes(kFileClass)).u16(0).u32(900).raw("ab"), "error reading FileMoniker"},
      {"object GUID cut short", h + Rec().u32(2).u32(0x20).raw("short"), "error in reading HyperlinkObj"},
  };
  for (const Case& c : cases) {
    SheetTestBook<char> book;
    EXPECT_EQ(readSheet(book, worksheetBof() + std::string(Rec().record(0x01B8, c.body)) + eofRecord()), c.message) << c.what;
  }
}

TEST(HLinkShift, LinksMoveWithTheirCells) {
  struct Case { const char* what; bool rows; int at, count; int first, last; int newFirst, newLast; };
  // A positive count inserts at that position and a negative one removes from it; -1 means the
  // link is gone. Inserting 2 rows at 6 leaves the start at 5 and moves the end from 6 to 8.
  // Inserting 10 rows above the end moves 65525 to 65535, which still fits, while 65530 would
  // become 65540.
  const Case cases[] = {
      {"insert above", true, 2, 3, 5, 6, 8, 9},
      {"insert below", true, 10, 3, 5, 6, 5, 6},
      {"insert inside grows it", true, 6, 2, 5, 6, 5, 8},
      // -2: the insertion is refused, as it would push the link off the sheet or cut it.
      {"insert would push it off the sheet", true, 0, 10, 65530, 65535, -2, -2},
      {"insert would cut it at the last row", true, 10, 10, 5, 65530, -2, -2},
      {"insert moves it to the last row", true, 10, 10, 5, 65525, 5, 65535},
      {"remove above", true, 0, -2, 5, 6, 3, 4},
      {"remove it wholly", true, 4, -4, 5, 6, -1, -1},
      {"remove its top", true, 4, -2, 3, 8, 3, 6},
      {"remove from its start on", true, 5, -2, 5, 8, 5, 6},
      {"remove its tail", true, 7, -5, 5, 8, 5, 6},
      {"columns: insert would cut it at the last column", false, 0, 1, 254, 255, -2, -2},
      {"columns: insert to the left", false, 0, 1, 253, 254, 254, 255},
      {"columns: remove to the left", false, 0, -3, 10, 20, 7, 17},
  };
  for (const Case& c : cases) {
    SheetTestBook<char> book;
    SheetImplT<char>* s = book.addSheet(L"A");
    if (c.rows) s->addHyperlink("http://a/", c.first, c.last, 1, 2);
    else s->addHyperlink("http://a/", 1, 2, c.first, c.last);
    // The structure edits are the only way links move.
    const int a = c.at, b = c.count > 0 ? c.at + c.count - 1 : c.at - c.count - 1;
    if (c.newFirst == -2) {
      EXPECT_FALSE(c.rows ? s->insertRow(a, b) : s->insertCol(a, b)) << c.what;
      EXPECT_EQ(book.msg, c.rows ? "row must be in range 0-65535" : "col must be in range 0-255") << c.what;
      int r1, r2, c1, c2;
      // A refused insertion must leave the link exactly where it was, not partly moved.
      ASSERT_NE(s->hyperlink(0, &r1, &r2, &c1, &c2), nullptr) << c.what;
      EXPECT_EQ(c.rows ? r1 : c1, c.first) << c.what;
      EXPECT_EQ(c.rows ? r2 : c2, c.last) << c.what;
      continue;
    }
    ASSERT_TRUE(c.rows ? (c.count > 0 ? s->insertRow(a, b) : s->removeRow(a, b))
                       : (c.count > 0 ? s->insertCol(a, b) : s->removeCol(a, b)))
        << c.what;
    if (c.newFirst < 0) {
      EXPECT_EQ(s->hyperlinkSize(), 0) << c.what;
      continue;
    }
    ASSERT_EQ(s->hyperlinkSize(), 1) << c.what;
    int r1, r2, c1, c2;
    s->hyperlink(0, &r1, &r2, &c1, &c2);
    EXPECT_EQ(c.rows ? r1 : c1, c.newFirst) << c.what;
    EXPECT_EQ(c.rows ? r2 : c2, c.newLast) << c.what;
    // The range on the other axis was set to 1 and 2 and must not change when rows or columns of
    // the tested axis do.
    EXPECT_EQ(c.rows ? c1 * 10 + c2 : r1 * 10 + r2, 12) << c.what;
  }
}

}  // namespace
