// The picture store and the drawing group: adding and finding pictures, the default drawing
// group, Continue splitting of a large group, reading what other programs write, and damaged
// drawing groups that must end in a message.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "DrawingTestUtil.h"
#include "biff/drawing/MsoDrawingGroup.h"
#include "biff/drawing/OfficeArtBlip.h"

using namespace korvo;
using namespace korvo_test;

namespace {

std::string bytesOf(const std::vector<char>& v) { return std::string(v.begin(), v.end()); }

// The 18-byte header of a plain metafile of type 1 (memory) or 2 (disk).
std::string wmfHeader(unsigned type) {
  std::string s;
  add16(s, type);
  add16(s, 9);
  add16(s, 0x0300);
  s += std::string(12, '\0');
  return s;
}

// The start of an EMF header record: type 1, size 88, bounds, frame and " EMF" at 40.
std::string emfHeader(u32 right, u32 bottom) {
  std::string s;
  add32(s, 1);
  add32(s, 88);
  for (u32 v : {0u, 0u, right, bottom}) add32(s, v);
  s += std::string(16, '\0');
  s += " EMF";
  return s + std::string(44, '\0');
}

// One picture of each kind the store adds, with what getPicture gives back.
struct Kind {
  const char* what;
  std::string input;
  int type;
  std::string stored;
  u8 btWin32;
};

std::vector<Kind> kinds() {
  const std::string png = fakePng(7, 5, 40);
  const std::string jpeg("\xFF\xD8\xFF\xC0\x00\x0B\x08\x00\x05\x00\x07\x01", 12);
  std::string info;
  add32(info, 40);
  add32(info, 7);
  add32(info, 5);
  info += std::string(28, '\0');
  const std::string wmfBody = wmfHeader(1) + "metafile";
  std::string wmf = std::string("\xD7\xCD\xC6\x9A", 4) + std::string(18, '\0') + wmfBody;
  const std::string emf = emfHeader(6, 4);  // inclusive bounds: 7 x 5
  return {
      {"PNG", png, 0, png, 6},
      {"JPEG", jpeg, 1, jpeg, 5},
      {"placeable WMF", wmf, 3, wmfBody, 3},
      {"plain WMF in memory", wmfHeader(1) + "body", 3, wmfHeader(1) + "body", 3},
      {"plain WMF on disk", wmfHeader(2) + "body", 3, wmfHeader(2) + "body", 3},
      {"BMP file", "BM" + std::string(12, '\0') + info, 4, info, 7},
      {"bare bitmap header", info, 4, info, 7},
      {"EMF", emf, 5, emf, 2},
  };
}

}  // namespace

TEST(PictureStoreTest, PicturesOfEveryKindComeBackWithTheirKind) {
  OfficeArtBStoreContainer store;
  store.reset();
  const std::vector<Kind> all = kinds();
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(store.addPicture2(all[i].input.data(), unsigned(all[i].input.size())), int(i)) << all[i].what;
  }
  EXPECT_EQ(store.pictureSize(), int(all.size()));
  EXPECT_EQ(store.calcId(), int(all.size()) - 1);
  for (size_t i = 0; i < all.size(); ++i) {
    const char* data = nullptr;
    unsigned n = 0;
    EXPECT_EQ(store.getPicture(int(i), &data, &n), all[i].type) << all[i].what;
    EXPECT_EQ(std::string(data, n), all[i].stored) << all[i].what;
    auto entry = dynamic_cast<OfficeArtFBSE*>(store.records[2 * i]);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->btWin32, all[i].btWin32) << all[i].what;
    EXPECT_EQ(entry->btMacOS, all[i].btWin32) << all[i].what;
    EXPECT_EQ(entry->header.instance(), all[i].btWin32) << all[i].what;
    EXPECT_EQ(entry->blipSize, store.records[2 * i + 1]->size()) << all[i].what;
    EXPECT_EQ(store.picIdx(int(i) + 1), int(2 * i + 1));
    EXPECT_EQ(store.pibToIndex(int(i) + 1), int(i));
  }
  // Pixel sizes through the store, as a sheet asks for them.
  EXPECT_EQ(store.records[size_t(store.picIdx(1))]->width(), 7u);
  EXPECT_EQ(store.records[size_t(store.picIdx(2))]->height(), 5u);
  EXPECT_EQ(store.records[size_t(store.picIdx(6))]->width(), 7u);
  EXPECT_EQ(store.records[size_t(store.picIdx(8))]->height(), 5u);
}

TEST(PictureStoreTest, UnknownBytesAndBadIndexesAreRefused) {
  OfficeArtBStoreContainer store;
  store.reset();
  EXPECT_EQ(store.pictureSize(), 0);
  EXPECT_EQ(store.calcId(), -1);
  EXPECT_EQ(messageOf([&] { store.getPicture(0, nullptr, nullptr); }), "index is out of range");
  EXPECT_EQ(messageOf([&] { store.picIdx(1); }), "pictureId is out of range");
  std::string shortInfo;  // a 40-byte bitmap header of which 20 bytes are there
  add32(shortInfo, 40);
  shortInfo += std::string(16, '\0');
  const std::string refused[] = {
      std::string("\x89PNG", 4), "GIF89a....", std::string("\x89\x50\x4E\x00\x01\x02", 6),
      std::string("\xFF\xD8\x00\x01\x02", 5), std::string("\x00\x01\x02\x03\x04", 5),
      // Leading bytes alone no longer decide: each kind's header is checked.
      std::string("\x89PNG\r\n\x1a\n", 8) + std::string(16, '\0'),  // no IHDR
      std::string("\x01\x00emf-data", 10),                              // neither EMF nor WMF
      std::string("\x01\x00\x00\x00", 4) + std::string(60, 'e'),       // no " EMF" at 40
      "(anything at all", shortInfo, "BM" + std::string(12, '\0') + shortInfo,
      std::string("\xD7\xCD\xC6\x9A", 4) + std::string(40, '\0'),      // placeable, no metafile
      std::string("\x03\x00\x09\x00", 4) + std::string(20, '\0'),      // metafile type 3
  };
  for (const std::string& bytes : refused) {
    EXPECT_EQ(messageOf([&] { store.addPicture2(bytes.data(), unsigned(bytes.size())); }), "unknown picture format");
  }
  EXPECT_TRUE(store.records.empty());
  EXPECT_EQ(store.header.len(), 0u);
}

TEST(PictureStoreTest, AddingCountsTheStoreAndItsReferences) {
  OfficeArtBStoreContainer store;
  store.reset();
  const std::string png = fakePng(1, 1, 3);
  EXPECT_EQ(store.addPicture2(png.data(), unsigned(png.size())), 0);
  EXPECT_EQ(store.header.len(), 44u + 25u + png.size());
  EXPECT_EQ(store.header.instance(), 2);
  EXPECT_EQ(store.addPicture2(png.data(), unsigned(png.size())), 1);
  auto first = dynamic_cast<OfficeArtFBSE*>(store.records[0]);
  auto second = dynamic_cast<OfficeArtFBSE*>(store.records[2]);
  EXPECT_EQ(0, std::memcmp(first->rgbUid, second->rgbUid, 16));
  EXPECT_EQ(store.header.instance(), 2);
  store.addPicRef(1);
  store.addPicRef(1);
  EXPECT_EQ(first->cRef, 2u);
  EXPECT_EQ(messageOf([&] { store.addPicRef(3); }), "pictureId is out of range");

  // Copies own their records; the copy's references are its own.
  OfficeArtBStoreContainer copy(store);
  copy.addPicRef(1);
  EXPECT_EQ(first->cRef, 2u);
  EXPECT_EQ(dynamic_cast<OfficeArtFBSE*>(copy.records[0])->cRef, 3u);

  StreamWriter w;
  w.writeRecord(store, 0x00EB);
  const std::string data = w.bytes().substr(4);
  EXPECT_EQ(data.size(), store.size());
  EXPECT_EQ(getU32(data, 8 + 8 + 24), 2u);  // cRef of the first entry
}

// A store whose first entry has no picture record of its own.
TEST(PictureStoreTest, LookupsCountEntriesAndPicturesApart) {
  auto entry = [](u8 kind) {
    std::string e = oaHeader(2, kind, 0xF007, 36) + std::string(1, char(kind)) + std::string(1, char(kind)) +
                    std::string(16, 'u');
    add16(e, 0xFF);
    e += std::string(16, '\0');
    return e;
  };
  const std::string png = fakePng(2, 2, 0);
  std::string body = entry(6) + entry(6) + oaHeader(0, 0x6E0, 0xF01E, u32(17 + png.size())) +
                     std::string(16, 'u') + "\xFF" + png;
  const std::string data = oaHeader(15, 3, 0xF001, u32(body.size())) + body;
  StreamReader r(biff(0x00EB, data) + biff(0x000A, ""));
  u16 remaining = r.begin();
  OfficeArtBStoreContainer store;
  EXPECT_EQ(store.read(r.xls(), remaining), data.size());
  EXPECT_EQ(store.pictureSize(), 1);
  EXPECT_EQ(store.calcId(), 1);
  EXPECT_EQ(store.pibToIndex(1), -1);
  EXPECT_EQ(store.pibToIndex(2), 0);
  EXPECT_EQ(store.picIdx(1), 1);
  const char* bytes = nullptr;
  unsigned n = 0;
  EXPECT_EQ(store.getPicture(0, &bytes, &n), 0);
  EXPECT_EQ(std::string(bytes, n), png);
  StreamWriter w;
  w.writeRecord(store, 0x00EB);
  EXPECT_EQ(w.bytes(), biff(0x00EB, data));
}

// The default drawing group of a book's first comment, byte for byte.
TEST(DrawingGroupTest, TheDefaultGroupHasItsLayout) {
  MsoDrawingGroup group;
  group.reset();
  group.container.init();
  group.absent = false;
  StreamWriter w;
  group.write(w.xls);
  std::string expected = oaHeader(15, 0, 0xF000, 32 + 26 + 24);
  expected += oaHeader(0, 0, 0xF006, 24);
  for (u32 v : {1027u, 2u, 3u, 1u, 1u, 3u}) add32(expected, v);
  expected += oaHeader(3, 3, 0xF00B, 18);
  for (auto [opid, op] : {std::pair<unsigned, u32>{0x00BF, 0x08000041}, {0x0181, 0x08000041}, {0x01C0, 0x08000040}}) {
    add16(expected, opid);
    add32(expected, op);
  }
  expected += oaHeader(0, 4, 0xF11E, 16);
  for (u32 v : {0x0800000Du, 0x0800000Cu, 0x08000017u, 0x100000F7u}) add32(expected, v);
  EXPECT_EQ(w.bytes(), biff(0x00EB, expected));

  // A second init changes nothing; a reset makes the group absent and empty again.
  group.container.init();
  EXPECT_EQ(group.container.size(), expected.size());
  group.reset();
  EXPECT_TRUE(group.absent);
  StreamWriter none;
  EXPECT_EQ(group.write(none.xls), 0u);
  EXPECT_TRUE(none.bytes().empty());
}

// A group of exactly 8224 bytes is one record; one byte more opens a Continue record closed at
// the one byte it holds.
TEST(DrawingGroupTest, GroupsLongerThanARecordGoOnInContinueRecords) {
  for (size_t extra : {size_t(0), size_t(1), size_t(30000)}) {
    MsoDrawingGroup group;
    group.reset();
    group.container.init();
    group.absent = false;
    group.container.rawTail.assign(8224 - group.container.size() + extra, 'r');
    StreamWriter w;
    EXPECT_EQ(group.write(w.xls), 8224 + extra);
    auto records = splitRecords(w.bytes());
    ASSERT_EQ(records.size(), 1 + (extra + 8223) / 8224) << extra;
    EXPECT_EQ(records[0].second.size(), 8224u);
    for (size_t i = 1; i < records.size(); ++i) EXPECT_EQ(records[i].first, 0x003Cu);
    if (extra) {
      EXPECT_EQ(records.back().second.size(), (extra - 1) % 8224 + 1) << extra;
    }

    // Read back, the group is the same.
    StreamReader r(w.bytes() + biff(0x000A, ""));
    MsoDrawingGroup back;
    EXPECT_EQ(back.read(r.xls()), 8224 + extra);
    EXPECT_FALSE(back.absent);
    EXPECT_EQ(back.container.rawTail, group.container.rawTail);
    StreamWriter again;
    back.write(again.xls);
    EXPECT_EQ(again.bytes(), w.bytes());
  }
}

// A big picture spans records; an entry's fixed items moved to a new record cut the record
// before them short, and the store reads back whole.
TEST(DrawingGroupTest, PicturesSpanContinueRecordsAndComeBack) {
  MsoDrawingGroup group;
  group.reset();
  group.absent = false;
  group.container.block.init();
  group.container.splitColors.absent = false;
  // Container 8 + block 32 + store header 8 + entry 44 + picture 25 + n, then the second entry's
  // header and two kind bytes: its identifier finds 3 bytes left when n is 8094.
  const std::string first = fakePng(9, 9, 8094 - 29), second = fakePng(3, 3, 20000);
  group.container.store.addPicture2(first.data(), unsigned(first.size()));
  group.container.store.addPicture2(second.data(), unsigned(second.size()));
  StreamWriter w;
  EXPECT_EQ(group.write(w.xls), group.container.size());
  auto records = splitRecords(w.bytes());
  ASSERT_GE(records.size(), 3u);
  EXPECT_EQ(records[0].second.size(), 8221u);

  StreamReader r(w.bytes() + biff(0x000A, ""));
  MsoDrawingGroup back;
  back.read(r.xls());
  ASSERT_EQ(back.container.store.pictureSize(), 2);
  const char* data = nullptr;
  unsigned n = 0;
  back.container.store.getPicture(1, &data, &n);
  EXPECT_EQ(std::string(data, n), second);
  EXPECT_FALSE(back.container.splitColors.absent);
  StreamWriter again;
  back.write(again.xls);
  EXPECT_EQ(again.bytes(), w.bytes());
}

// Another program's layouts: a record that ends right after the block with the rest in a
// Continue record, bytes after the members, a recent-colour list, and a group continued in a
// second MsoDrawingGroup record.
TEST(DrawingGroupTest, ForeignLayoutsAreKeptAsRead) {
  std::string block = oaHeader(0, 0, 0xF006, 32);
  for (u32 v : {2050u, 3u, 5u, 2u, 1u, 4u, 2u, 2u}) add32(block, v);
  std::string mru = oaHeader(0, 2, 0xF11A, 8);
  add32(mru, 0x00FF0000);
  add32(mru, 0x0000FF00);
  std::string split = oaHeader(0, 4, 0xF11E, 16);
  for (u32 v : {1u, 2u, 3u, 4u}) add32(split, v);
  const std::string tail = "unknown trailing bytes";
  const std::string members = mru + split + tail;
  const std::string data = oaHeader(15, 0, 0xF000, u32(block.size() + members.size())) + block + members;

  struct Case {
    const char* what;
    std::string stream;
    bool savedAsRead;  // else saved as one record
  };
  const size_t afterBlock = 8 + block.size();
  const Case cases[] = {
      {"one record", biff(0x00EB, data), true},
      {"ends after the block", biff(0x00EB, data.substr(0, afterBlock)) + biff(0x003C, data.substr(afterBlock)), false},
      {"tail in a Continue record",
       biff(0x00EB, data.substr(0, data.size() - 5)) + biff(0x003C, data.substr(data.size() - 5)), false},
      {"second MsoDrawingGroup",
       biff(0x00EB, data.substr(0, data.size() - 5)) + biff(0x00EB, data.substr(data.size() - 5)), true},
  };
  for (const Case& c : cases) {
    StreamReader r(c.stream + biff(0x000A, ""));
    MsoDrawingGroup group;
    group.read(r.xls());
    // A second MsoDrawingGroup record is taken as a Continue record would be.
    EXPECT_EQ(r.begin(0x000A), 0) << c.what;  // the EOF record follows
    EXPECT_EQ(group.container.block.clusters.size(), 2u) << c.what;
    EXPECT_EQ(group.container.block.fdgg.spidMax, 2050u) << c.what;
    EXPECT_TRUE(group.container.store.absent) << c.what;
    EXPECT_EQ(group.container.colorMru.colors.size(), 2u) << c.what;
    EXPECT_EQ(group.container.splitColors.colors[2], 3u) << c.what;
    EXPECT_EQ(bytesOf(group.container.rawTail), tail) << c.what;
    StreamWriter w;
    group.write(w.xls);
    EXPECT_EQ(w.bytes(), c.savedAsRead ? c.stream : biff(0x00EB, data)) << c.what;
  }
}

TEST(DrawingGroupTest, DamagedGroupsEndInAMessage) {
  auto group = [](const std::string& members, u32 len = 0) {
    return oaHeader(15, 0, 0xF000, len ? len : u32(members.size())) + members;
  };
  std::string block = oaHeader(0, 0, 0xF006, 24);
  for (u32 v : {1027u, 2u, 3u, 1u, 1u, 3u}) add32(block, v);
  std::string manyClusters = oaHeader(0, 0, 0xF006, 24);
  for (u32 v : {1027u, 0xFFFFFFFFu, 3u, 1u, 1u, 3u}) add32(manyClusters, v);
  std::string noClusters = oaHeader(0, 0, 0xF006, 16);
  for (u32 v : {1027u, 0u, 3u, 1u}) add32(noClusters, v);
  const std::string store = oaHeader(15, 2, 0xF001, 0);
  std::string entry = oaHeader(2, 6, 0xF007, 36) + "\x06\x06" + std::string(16, 'u');
  add16(entry, 0xFF);
  const std::string blipHeader = oaHeader(0, 0x6E0, 0xF01E, 0x7FFFFFF0) + std::string(16, 'u') + "\xFF";
  struct Case {
    const char* what;
    std::string stream;
    const char* message;
  };
  const Case cases[] = {
      {"no container", biff(0x00EB, oaHeader(15, 0, 0xF002, 0)), "error in record OfficeArtDggContainer"},
      {"empty record", biff(0x00EB, ""), "error in record OfficeArtDggContainer"},
      {"FDGG cut", biff(0x00EB, group(block.substr(0, 20))), "error in record OfficeArtFDGGBlock"},
      {"four billion clusters", biff(0x00EB, group(manyClusters)), "error in record OfficeArtFDGGBlock"},
      {"cluster count 0", biff(0x00EB, group(noClusters)), "error in record OfficeArtFDGGBlock"},
      {"entry cut before the next record", biff(0x00EB, group(block + store + entry)),
       "readInt32: CONTINUE record not found"},
      {"picture longer than the file", biff(0x00EB, group(block + store + blipHeader)), "error in record OfficeArtBlip"},
      {"picture cut by the end of the stream", biff(0x00EB, group(block + store + oaHeader(0, 0x6E0, 0xF01E, 900) +
                                                                    std::string(17, 'u'))) +
                                                   biff(0x003C, std::string(100, 'd')),
       "error in record OfficeArtBlip"},
      {"wrong identifier", biff(0x00EC, group(block)), "MsoDrawingGroup: unexpected record"},
  };
  for (const Case& c : cases) {
    const bool cutStream = std::string(c.what) == "picture cut by the end of the stream";
    StreamReader r(cutStream ? c.stream : c.stream + biff(0x000A, "") + std::string(1200, '\0'));
    MsoDrawingGroup g;
    EXPECT_EQ(messageOf([&] { g.read(r.xls()); }), c.message) << c.what;
  }
}
