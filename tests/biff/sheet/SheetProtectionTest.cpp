// Protection and shared features of .xls sheets: the records setProtect and addIgnoredError
// write, blocks read from files coming back unchanged, and damaged records.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "SheetTestBook.h"
#include "core/ExcelUtil.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// The same helper exists in another test source. The unnamed namespace gives each source its own
// copy, so the two do not clash when linked together.
std::string raw(unsigned id, const std::string& body) { return Rec().record(id, body); }

// The records of the given ids in a written stream, in order, as id and body.
std::vector<std::pair<unsigned, std::string>> only(const std::string& stream, std::vector<unsigned> wanted) {
  // The result follows the order of the stream and not that of wanted, so comparing it with a list
  // also checks the order in which the records were written.
  std::vector<std::pair<unsigned, std::string>> out;
  for (auto& r : records(stream))
    if (std::find(wanted.begin(), wanted.end(), r.first) != wanted.end()) out.push_back(r);
  return out;
}

const std::vector<unsigned> kProtection = {0x0012, 0x00DD, 0x0063, 0x0013};
const std::vector<unsigned> kFeatures = {0x0867, 0x0868, 0x0812};

// 19 bytes come before the data, which is why a body of 18 is refused further down. cb is passed
// separately because it need not be the data's length: the protection block writes 0xFFFFFFFF with
// 4 bytes of data.
std::string featHdr(unsigned isf, const std::string& data, unsigned cb) {
  return Rec().u16(0x0867).raw(std::string(10, '\0')).u16(isf).u8(1).u32(cb).raw(data);
}
// 27 fixed bytes, then 8 for each range, then the data. A range is given as first row, last row,
// first column, last column, which is not the argument order of addIgnoredError.
std::string feat(unsigned isf, std::vector<std::array<unsigned, 4>> refs, const std::string& data) {
  Rec r;
  r.u16(0x0868).raw(std::string(10, '\0')).u16(isf).u8(0).u32(0).u16(unsigned(refs.size())).u32(unsigned(data.size())).u16(0);
  for (auto& ref : refs) r.u16(ref[0]).u16(ref[1]).u16(ref[2]).u16(ref[3]);
  return r.raw(data);
}

using Records = std::vector<std::pair<unsigned, std::string>>;

TEST(SheetProtect, RecordsOfEachCall) {
  SheetTestBook<char> book;
  SheetImplT<char>* s = book.addSheet(L"A");
  EXPECT_FALSE(s->protect());
  EXPECT_TRUE(only(sheetBytes(*s), kProtection).empty());

  s->setProtect(true, "secret", ENHANCEDPROTECTION_DEFAULT);
  EXPECT_EQ(book.msg, "ok");
  EXPECT_TRUE(s->protect());
  // The expected hash comes from the library's own function, so this test covers where the hash is
  // stored and when it is kept, not how it is computed.
  const unsigned hash = ExcelUtil::passwordCode<char>("secret");
  EXPECT_EQ(only(sheetBytes(*s), kProtection),
            (Records{{0x0012, Rec().u16(1)}, {0x00DD, Rec().u16(1)}, {0x0063, Rec().u16(1)}, {0x0013, Rec().u16(hash)}}));
  EXPECT_TRUE(only(sheetBytes(*s), kFeatures).empty());

  // Objects (0x0001) and cells' formats (0x0004) allowed: no object protection, no password
  // given so the one there is stays, and one block of allowed actions.
  s->setProtect(true, nullptr, EnhancedProtection(0x0001 | 0x0004));
  EXPECT_EQ(only(sheetBytes(*s), kProtection),
            (Records{{0x0012, Rec().u16(1)}, {0x00DD, Rec().u16(1)}, {0x0063, Rec().u16(0)}, {0x0013, Rec().u16(hash)}}));
  EXPECT_EQ(only(sheetBytes(*s), kFeatures), (Records{{0x0867, featHdr(2, hexBytes("05 00 00 00"), 0xFFFFFFFF)}}));

  // 0x7FFF includes the object bit 0x0001 again. The new mask replaces the stored one, so a sheet
  // never gathers one block for each call.
  s->setProtect(true, nullptr, EnhancedProtection(0x7FFF));
  EXPECT_EQ(only(sheetBytes(*s), kFeatures), (Records{{0x0867, featHdr(2, hexBytes("FF 7F 00 00"), 0xFFFFFFFF)}}))
      << "one block of allowed actions, the later one";

  // Unprotecting writes the three switches as 0 instead of dropping their records, and the
  // password hash stays because the null argument leaves it alone.
  s->setProtect(false, nullptr, ENHANCEDPROTECTION_DEFAULT);
  EXPECT_FALSE(s->protect());
  EXPECT_EQ(only(sheetBytes(*s), kProtection),
            (Records{{0x0012, Rec().u16(0)}, {0x00DD, Rec().u16(0)}, {0x0063, Rec().u16(0)}, {0x0013, Rec().u16(hash)}}));
  EXPECT_TRUE(only(sheetBytes(*s), kFeatures).empty()) << "unprotecting drops the allowed actions";

  s->setProtect(true, "", ENHANCEDPROTECTION_DEFAULT);
  EXPECT_EQ(only(sheetBytes(*s), {0x0013}), (Records{{0x0013, Rec().u16(0xCE4B)}}));
}

TEST(SheetProtect, RecordsFromFilesInAnyOrder) {
  SheetTestBook<char> book;
  SheetImplT<char>* s = nullptr;
  // ObjProtect occurs twice, first 0 and then 1: the later value wins and a single record is
  // written. The run is saved in the fixed order, and ScenarioProtect, which the file did not
  // have, is not added.
  const std::string body = raw(0x0013, Rec().u16(0x1234)) + raw(0x0063, Rec().u16(0)) + raw(0x0012, Rec().u16(1)) +
                           raw(0x0063, Rec().u16(1)) + raw(0x0055, Rec().u16(8));
  ASSERT_EQ(readSheet(book, worksheetBof() + body + eofRecord(), -1, -1, &s), "");
  EXPECT_TRUE(s->protect());
  EXPECT_EQ(only(sheetBytes(*s), kProtection),
            (Records{{0x0012, Rec().u16(1)}, {0x0063, Rec().u16(1)}, {0x0013, Rec().u16(0x1234)}}));
  EXPECT_EQ(only(sheetBytes(*s), {0x0055}), (Records{{0x0055, Rec().u16(8)}})) << "the record after the run is read";

  struct Case { const char* what; std::string body; const char* message; };
  // The Feat cases begin with a valid FeatHdr so that the failure comes from the Feat itself. One
  // keeps the first 19 bytes of a good Feat and then claims 900 ranges with none following.
  const Case cases[] = {
      {"ObjProtect of 1 byte", raw(0x0063, "x"), "ObjProtect size is incorrect"},
      {"ScenarioProtect of 1 byte", raw(0x00DD, "a"), "ScenarioProtect size is incorrect"},
      {"Protect of 1 byte", raw(0x0012, "a"), "Protect size is incorrect"},
      {"Password after Protect, of 0 bytes", raw(0x0012, Rec().u16(1)) + raw(0x0013, ""), "Password size is incorrect"},
      {"FeatHdr of 18 bytes", raw(0x0867, std::string(18, '\0')), "FeatHdr size is incorrect"},
      {"Feat counting ranges beyond it", raw(0x0867, featHdr(3, "", 0)) + raw(0x0868, feat(3, {}, "").substr(0, 19) + Rec().u16(900).u32(4).u16(0)), "Feat size is incorrect"},
      {"Feat of 20 bytes", raw(0x0867, featHdr(3, "", 0)) + raw(0x0868, std::string(20, '\0')), "Feat size is incorrect"},
  };
  for (const Case& c : cases) {
    SheetTestBook<char> b;
    EXPECT_EQ(readSheet(b, worksheetBof() + c.body + eofRecord()), c.message) << c.what;
  }
}

TEST(SheetIgnoredErrors, FeatsOfIgnoredErrors) {
  SheetTestBook<char> book;
  SheetImplT<char>* s = book.addSheet(L"A");
  // The arguments run row, column, row, column, so 0, 0, 9, 2 is stored as the range {0, 9, 0, 2}.
  EXPECT_TRUE(s->addIgnoredError(0, 0, 9, 2, IgnoredError(4)));
  EXPECT_EQ(book.msg, "ok");
  EXPECT_EQ(only(sheetBytes(*s), kFeatures),
            (Records{{0x0867, featHdr(3, "", 0)}, {0x0868, feat(3, {{0, 9, 0, 2}}, hexBytes("04 00 00 00"))}}));
  EXPECT_EQ(only(sheetBytes(*s), kFeatures)[1].second.size(), 39u);

  // Rows 2 to 5 and columns 1 to 2 lie wholly inside the first range with the same value, so
  // nothing would be gained. Rows 5 to 12 overlap it only in part and are accepted as a second
  // range of the same Feat. A different value, 8, gets a Feat of its own, even for an identical
  // range.
  EXPECT_FALSE(s->addIgnoredError(2, 1, 5, 2, IgnoredError(4)));
  EXPECT_EQ(book.msg, "ignored error already exists");
  EXPECT_TRUE(s->addIgnoredError(5, 0, 12, 2, IgnoredError(4)));
  EXPECT_TRUE(s->addIgnoredError(0, 0, 9, 2, IgnoredError(8)));
  EXPECT_EQ(only(sheetBytes(*s), kFeatures),
            (Records{{0x0867, featHdr(3, "", 0)},
                     {0x0868, feat(3, {{0, 9, 0, 2}, {5, 12, 0, 2}}, hexBytes("04 00 00 00"))},
                     {0x0868, feat(3, {{0, 9, 0, 2}}, hexBytes("08 00 00 00"))}}));

  // Both corners are checked, as the bad row is in the second and the bad column in the first. The
  // message is compared as well, so a case cannot pass by being refused for another reason.
  struct Case { const char* what; int r1, c1, r2, c2, value; const char* message; };
  const Case refused[] = {
      {"value 0", 0, 0, 1, 1, 0, "ignored error must be in range 1-255"},
      {"value 256", 0, 0, 1, 1, 256, "ignored error must be in range 1-255"},
      {"row 65536", 0, 0, 65536, 1, 1, "row must be in range 0-65535"},
      {"column 256", 0, 256, 1, 1, 1, "col must be in range 0-255"},
  };
  const std::string before = sheetBytes(*s);
  for (const Case& c : refused) {
    EXPECT_FALSE(s->addIgnoredError(c.r1, c.c1, c.r2, c.c2, IgnoredError(c.value))) << c.what;
    EXPECT_EQ(book.msg, c.message) << c.what;
  }
  EXPECT_EQ(toHex(sheetBytes(*s)), toHex(before));
}

TEST(SheetIgnoredErrors, AFullFeatIsFollowedByANewOne) {
  SheetTestBook<char> book;
  SheetImplT<char>* s = book.addSheet(L"A");
  // Single cells in different rows never cover one another, so each call adds a range. 1024 of
  // them make 27 + 8192 + 4 = 8223 bytes, and one more would pass the 8224 a BIFF8 record can
  // hold.
  for (int i = 0; i < 1025; ++i) ASSERT_TRUE(s->addIgnoredError(i, 0, i, 0, IgnoredError(1)));
  Records feats = only(sheetBytes(*s), {0x0868});
  ASSERT_EQ(feats.size(), 2u);
  EXPECT_EQ(feats[0].second.size(), 27u + 8 * 1024 + 4);
  EXPECT_EQ(feats[1].second.size(), 27u + 8 + 4);
  EXPECT_FALSE(s->addIgnoredError(1024, 0, 1024, 0, IgnoredError(1))) << "found in the second Feat";
}

// A loaded Feat whose trailing data leaves no room for one more range is followed by a new one:
// growing it would make a record the sheet can no longer save.
TEST(SheetIgnoredErrors, ALoadedFeatWithoutRoomIsFollowedByANewOne) {
  SheetTestBook<char> book;
  SheetImplT<char>* s = nullptr;
  // The padding brings the body to exactly 8220 bytes with its one range. Another 8 would make
  // 8228, over the limit of 8224, although the number of ranges is far from 1024.
  const std::string data = hexBytes("10 00 00 00") + std::string(8220 - 27 - 8 - 4, 'x');
  const std::string block = raw(0x0867, featHdr(3, "", 0)) + raw(0x0868, feat(3, {{1, 1, 1, 1}}, data));
  ASSERT_EQ(readSheet(book, worksheetBof() + block + eofRecord(), -1, -1, &s), "");
  // The value matches the loaded Feat, so this range would have joined it if there had been room.
  EXPECT_TRUE(s->addIgnoredError(7, 7, 7, 7, IgnoredError(0x10)));
  Records feats = only(sheetBytes(*s), {0x0868});
  ASSERT_EQ(feats.size(), 2u);
  EXPECT_EQ(toHex(feats[0].second), toHex(feat(3, {{1, 1, 1, 1}}, data)));
  EXPECT_EQ(toHex(feats[1].second), toHex(feat(3, {{7, 7, 7, 7}}, hexBytes("10 00 00 00"))));
}

TEST(SheetIgnoredErrors, BlocksFromFilesKeepTheirOrderAndBytes) {
  SheetTestBook<char> book;
  SheetImplT<char>* s = nullptr;
  // Three blocks of different kinds, one with an extra 0x0812 record after its Feat. They have to
  // be kept in sequence, since a Feat belongs to the FeatHdr before it.
  const std::string blocks = raw(0x0867, featHdr(2, hexBytes("00 44 00 00"), 0xFFFFFFFF)) +
                             raw(0x0867, featHdr(3, "", 0)) + raw(0x0868, feat(3, {{1, 1, 1, 1}}, hexBytes("10 00 00 00"))) +
                             raw(0x0812, Rec().u16(0x0812).u16(0).raw("more")) +
                             raw(0x0867, featHdr(4, "smart", 5)) + raw(0x0868, feat(4, {{2, 3, 4, 5}}, "tagdata"));
  ASSERT_EQ(readSheet(book, worksheetBof() + blocks + eofRecord(), -1, -1, &s), "");
  // Looks for the first 8 bytes of the blocks, a record header and the start of its body, then
  // compares a stretch of the same length. A record slipped in between or a changed byte breaks
  // the match.
  EXPECT_EQ(toHex(sheetBytes(*s).substr(sheetBytes(*s).find(blocks.substr(0, 8)), blocks.size())), toHex(blocks));
  // The new range has to find the Feat of the ignored-error block with value 0x10, not the last
  // Feat in the sheet, which belongs to kind 4. The count of Feats therefore stays at two.
  EXPECT_TRUE(s->addIgnoredError(7, 7, 7, 7, IgnoredError(0x10)));
  Records feats = only(sheetBytes(*s), {0x0868});
  ASSERT_EQ(feats.size(), 2u);
  EXPECT_EQ(toHex(feats[0].second), toHex(feat(3, {{1, 1, 1, 1}, {7, 7, 7, 7}}, hexBytes("10 00 00 00"))));
}

}  // namespace
