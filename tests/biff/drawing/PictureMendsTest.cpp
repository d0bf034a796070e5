// What the picture store gives back for pictures other programs stored: compressed metafiles
// inflated, bitmap sizes from every header form, JPEG records that hold no JPEG, the one picture
// number of a store whose entries lack pictures, and drawing groups split by a second
// MsoDrawingGroup record anywhere a Continue record could split them, saved in the same records.
#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>

#include "DrawingTestUtil.h"
#include "biff/drawing/MsoDrawingGroup.h"
#include "biff/drawing/OfficeArtBlip.h"

using namespace korvo;
using namespace korvo_test;

namespace {

std::string deflated(const std::string& plain) {
  uLongf n = compressBound(uLong(plain.size()));
  std::string out(n, '\0');
  compress(reinterpret_cast<Bytef*>(&out[0]), &n, reinterpret_cast<const Bytef*>(plain.data()), uLong(plain.size()));
  out.resize(n);
  return out;
}

// A metafile picture record as another program stores it: cbSize the inflated size, the data
// `stored` bytes, compression 0x00 (DEFLATE) or 0xFE (none).
std::string metafileRecord(u16 type, u16 inst, u32 cbSize, const std::string& stored, u8 compression) {
  std::string r = oaHeader(0, inst, type, u32(50 + stored.size())) + std::string(16, 'u');
  add32(r, cbSize);
  for (u32 v : {0u, 0u, 100u, 50u, 1000u, 500u}) add32(r, v);
  add32(r, u32(stored.size()));
  r.push_back(char(compression));
  r.push_back('\xFE');
  return r + stored;
}

// An entry (store entry) for a picture record of n bytes, or for none when n is 0.
std::string entry(u8 kind, u32 n) {
  std::string e = oaHeader(2, kind, 0xF007, 36 + n) + std::string(1, char(kind)) + std::string(1, char(kind)) +
                  std::string(16, 'u');
  add16(e, 0xFF);
  add32(e, n);
  add32(e, n ? 1 : 0);
  add32(e, 0);
  add32(e, 0);
  return e;
}

std::string pngRecord(const std::string& png) {
  return oaHeader(0, 0x6E0, 0xF01E, u32(17 + png.size())) + std::string(16, 'u') + "\xFF" + png;
}

// A drawing-group block with one cluster.
std::string oneClusterBlock() {
  std::string block = oaHeader(0, 0, 0xF006, 24);
  for (u32 v : {1026u, 2u, 2u, 1u, 1u, 2u}) add32(block, v);
  return block;
}

// A picture store of two PNG pictures, each after its entry.
std::string storeOf(const std::string& first, const std::string& second) {
  const std::string pictures = entry(6, u32(pngRecord(first).size())) + pngRecord(first) +
                               entry(6, u32(pngRecord(second).size())) + pngRecord(second);
  return oaHeader(15, 2, 0xF001, u32(pictures.size())) + pictures;
}

}  // namespace

// A compressed metafile comes back inflated, never beyond its cbSize; the record itself is saved
// as it was read; bytes that do not inflate end in a message.
TEST(PictureMendsTest, CompressedMetafilesComeBackInflated) {
  std::string emf = "\x01\x00\x00\x00" + std::string(36, 'h') + " EMF";
  for (int i = 0; i < 3000; ++i) emf += char('a' + i % 7);
  const std::string z = deflated(emf);
  struct Case {
    const char* what;
    std::string record;
    int type;
    std::string expected;  // empty: a failure
  };
  const Case cases[] = {
      {"EMF", metafileRecord(0xF01A, 0x3D4, u32(emf.size()), z, 0x00), 5, emf},
      {"WMF", metafileRecord(0xF01B, 0x216, u32(emf.size()), z, 0x00), 3, emf},
      {"cbSize smaller than the inflated bytes", metafileRecord(0xF01A, 0x3D4, 100, z, 0x00), 5, emf.substr(0, 100)},
      {"cbSize of four billion", metafileRecord(0xF01A, 0x3D4, 0xFFFFFFF0u, z, 0x00), 5, emf},
      {"not compressed", metafileRecord(0xF01A, 0x3D4, 5, "plain", 0xFE), 5, "plain"},
      {"not a deflate stream", metafileRecord(0xF01A, 0x3D4, 100, "\x78\xDA garbage", 0x00), 5, ""},
      {"deflate stream cut short", metafileRecord(0xF01A, 0x3D4, u32(emf.size()), z.substr(0, z.size() / 2), 0x00), 5, ""},
  };
  for (const Case& c : cases) {
    const std::string store = oaHeader(15, 1, 0xF001, u32(44 + c.record.size())) + entry(c.type == 5 ? 2 : 3, u32(c.record.size())) + c.record;
    StreamReader r(biff(0x00EB, store) + biff(0x000A, ""));
    u16 remaining = r.begin();
    OfficeArtBStoreContainer s;
    s.read(r.xls(), remaining);
    const char* bytes = nullptr;
    unsigned n = 0;
    if (c.expected.empty()) {
      EXPECT_EQ(messageOf([&] { s.getPicture(0, &bytes, &n); }), "error in record OfficeArtBlip") << c.what;
    } else {
      EXPECT_EQ(s.getPicture(0, &bytes, &n), c.type) << c.what;
      EXPECT_EQ(std::string(bytes, n), c.expected) << c.what;
    }
    StreamWriter w;
    w.writeRecord(s, 0x00EB);
    EXPECT_EQ(w.bytes(), biff(0x00EB, store)) << c.what;
  }
}

// Width and height of every bitmap header form: a core header's 16-bit fields, a top-down
// bitmap's height without its sign.
TEST(PictureMendsTest, BitmapSizesFromEveryHeaderForm) {
  auto info = [](u32 size, u32 width, u32 height) {
    std::string s;
    add32(s, size);
    add32(s, width);
    add32(s, height);
    return s + std::string(size - 12, '\0');
  };
  std::string core;
  add32(core, 12);
  add16(core, 300);
  add16(core, 200);
  add16(core, 1);
  add16(core, 24);
  struct Case {
    const char* what;
    std::string bytes;
    u32 width, height;
  };
  const Case cases[] = {
      {"bottom-up", info(40, 7, 5), 7, 5},
      {"top-down", info(40, 7, u32(-5)), 7, 5},
      {"top-down V5", info(124, 9, u32(-2147483647)), 9, 2147483647u},
      {"core header", core, 300, 200},
      {"core header in a BMP file", "BM" + std::string(12, '\0') + core, 300, 200},
  };
  for (const Case& c : cases) {
    OfficeArtBStoreContainer s;
    s.reset();
    EXPECT_EQ(s.addPicture2(c.bytes.data(), unsigned(c.bytes.size())), 0) << c.what;
    const OfficeArtRecordBase* blip = s.records[size_t(s.picIdx(1))];
    EXPECT_EQ(blip->width(), c.width) << c.what;
    EXPECT_EQ(blip->height(), c.height) << c.what;
  }
}

// A JPEG record whose bytes hold no JPEG, or no frame header, loads with size 0 x 0 and is saved
// as it was read.
TEST(PictureMendsTest, JpegRecordsWithoutAJpegLoadAndSaveUnchanged) {
  const std::string cases[] = {std::string("not a jpeg", 10), std::string("\xFF\xD8\xFF\xD9", 4), std::string("\xFF", 1), ""};
  for (const std::string& data : cases) {
    const std::string record = oaHeader(0, 0x46A, 0xF01D, u32(17 + data.size())) + std::string(16, 'u') + "\xFF" + data;
    StreamReader r(biff(0x00EB, record) + biff(0x000A, ""));
    u16 remaining = r.begin();
    OfficeArtBlipJPEG j;
    EXPECT_EQ(j.read(r.xls(), remaining), record.size()) << hex(data);
    EXPECT_EQ(j.width(), 0u);
    EXPECT_EQ(j.height(), 0u);
    StreamWriter w;
    w.writeRecord(j, 0x00EB);
    EXPECT_EQ(w.bytes(), biff(0x00EB, record)) << hex(data);
  }
  // Made from image bytes, a JPEG still has to begin FF D8.
  EXPECT_EQ(messageOf([] { OfficeArtBlipJPEG("not a jpeg", 10); }), "invalid jpg file");
}

// In a store read from a file whose entries lack pictures, the number addPicture2 returns is the
// one getPicture takes, and it maps back to the picture's own entry.
TEST(PictureMendsTest, OnePictureNumberInAStoreWithEmptyEntries) {
  const std::string png = fakePng(2, 2, 0);
  const std::string body = entry(6, 0) + entry(6, 0) + entry(6, u32(pngRecord(png).size())) + pngRecord(png);
  const std::string data = oaHeader(15, 3, 0xF001, u32(body.size())) + body;
  StreamReader r(biff(0x00EB, data) + biff(0x000A, ""));
  u16 remaining = r.begin();
  OfficeArtBStoreContainer store;
  store.read(r.xls(), remaining);
  EXPECT_EQ(store.pictureSize(), 1);
  EXPECT_EQ(store.indexToPib(0), 3);

  const std::string added = fakePng(5, 4, 10);
  const int index = store.addPicture2(added.data(), unsigned(added.size()));
  EXPECT_EQ(index, 1);
  const char* bytes = nullptr;
  unsigned n = 0;
  EXPECT_EQ(store.getPicture(index, &bytes, &n), 0);
  EXPECT_EQ(std::string(bytes, n), added);
  const int pib = store.indexToPib(index);
  EXPECT_EQ(pib, 4);
  EXPECT_EQ(store.pibToIndex(pib), index);
  store.addPicRef(pib);
  EXPECT_EQ(dynamic_cast<OfficeArtFBSE*>(store.records[size_t(store.picIdx(pib)) - 1])->cRef, 1u);
  EXPECT_EQ(messageOf([&] { store.indexToPib(2); }), "index is out of range");
  EXPECT_EQ(messageOf([&] { store.indexToPib(-1); }), "index is out of range");
}

// A second MsoDrawingGroup record may split the drawing group wherever a Continue record
// could: between records, inside a store entry, inside a 32-bit field, inside the picture.
TEST(PictureMendsTest, ASecondDrawingGroupRecordSplitsTheGroupAnywhere) {
  const std::string block = oneClusterBlock();
  const std::string first = fakePng(3, 2, 50), second = fakePng(4, 4, 70);
  const std::string store = storeOf(first, second);
  std::string split = oaHeader(0, 4, 0xF11E, 16);
  for (u32 v : {1u, 2u, 3u, 4u}) add32(split, v);
  const std::string members = block + store + split;
  const std::string data = oaHeader(15, 0, 0xF000, u32(members.size())) + members;
  const size_t storeAt = 8 + block.size();
  const size_t secondEntry = storeAt + 8 + 44 + pngRecord(first).size();
  const size_t cuts[] = {storeAt, storeAt + 8 + 3, storeAt + 8 + 22, secondEntry + 10, secondEntry + 44 + 30,
                         data.size() - split.size() + 9};
  for (size_t cut : cuts) {
    StreamReader r(biff(0x00EB, data.substr(0, cut)) + biff(0x00EB, data.substr(cut)) + biff(0x000A, ""));
    MsoDrawingGroup group;
    EXPECT_EQ(group.read(r.xls()), data.size()) << cut;
    EXPECT_EQ(r.begin(0x000A), 0) << cut;
    ASSERT_EQ(group.container.store.pictureSize(), 2) << cut;
    const char* bytes = nullptr;
    unsigned n = 0;
    group.container.store.getPicture(1, &bytes, &n);
    EXPECT_EQ(std::string(bytes, n), second) << cut;
    EXPECT_EQ(group.container.splitColors.colors[3], 4u) << cut;
    EXPECT_TRUE(group.container.rawTail.empty()) << cut;
    // Written back in the records it was read from.
    StreamWriter w;
    group.write(w.xls);
    EXPECT_EQ(w.bytes(), biff(0x00EB, data.substr(0, cut)) + biff(0x00EB, data.substr(cut))) << cut;
  }
  // Outside the drawing group a second record is no Continue record.
  StreamReader r(biff(0x00EB, data.substr(0, storeAt + 11)) + biff(0x00EB, data.substr(storeAt + 11)) + biff(0x000A, ""));
  u16 remaining = r.begin();
  OfficeArtDggContainer container;
  EXPECT_NE(messageOf([&] { container.read(r.xls(), remaining); }), "");
}

// A drawing group carried on by MsoDrawingGroup and Continue records of any length is saved in
// the same records while it is unchanged; once a picture is added it is written in full records
// continued by Continue records.
TEST(PictureMendsTest, AGroupSplitByDrawingGroupRecordsIsSavedInThem) {
  const std::string first = fakePng(30, 20, 20000), second = fakePng(4, 4, 9000);
  const std::string members = oneClusterBlock() + storeOf(first, second);
  const std::string data = oaHeader(15, 0, 0xF000, u32(members.size())) + members;
  struct Piece {
    u16 id;
    size_t length;
  };
  const std::vector<Piece> pieces = {{0x00EB, 8224}, {0x003C, 8224}, {0x00EB, 100}, {0x003C, 5000}, {0x00EB, 8224}};
  std::string records;
  size_t at = 0;
  for (size_t i = 0; at < data.size(); ++i) {
    const Piece p = i < pieces.size() ? pieces[i] : Piece{0x003C, 8224};
    records += biff(p.id, data.substr(at, p.length));
    at += p.length;
  }
  StreamReader r(records + biff(0x000A, ""));
  MsoDrawingGroup group;
  ASSERT_EQ(group.read(r.xls()), data.size());
  EXPECT_EQ(r.begin(0x000A), 0);
  StreamWriter w;
  group.write(w.xls);
  EXPECT_EQ(w.bytes(), records);

  group.container.store.addPicture2(second.data(), unsigned(second.size()));
  group.container.recomputeLength = true;
  StreamWriter changed;
  group.write(changed.xls);
  const auto written = splitRecords(changed.bytes());
  ASSERT_GT(written.size(), 2u);
  EXPECT_EQ(written[0].first, 0x00EBu);
  for (size_t i = 1; i < written.size(); ++i) EXPECT_EQ(written[i].first, 0x003Cu) << i;
}

namespace {

// 300 MB of zeros deflated, made a piece at a time so the test never holds the plain bytes.
std::vector<char> deflatedZeros(size_t total) {
  z_stream z{};
  deflateInit(&z, 9);
  std::vector<char> out;
  std::vector<char> zeros(1 << 20, 0), chunk(1 << 16);
  for (size_t fed = 0; fed <= total; fed += zeros.size()) {
    const bool last = fed + zeros.size() > total;
    z.next_in = reinterpret_cast<Bytef*>(zeros.data());
    z.avail_in = last ? 0 : uInt(zeros.size());
    do {
      z.next_out = reinterpret_cast<Bytef*>(chunk.data());
      z.avail_out = uInt(chunk.size());
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      out.insert(out.end(), chunk.data(), reinterpret_cast<char*>(z.next_out));
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

}  // namespace

// Well under a megabyte that claims and inflate to 300 MB end in the record's message instead
// of growing the picture without bound.
TEST(PictureMendsTest, AMetafileInflatingPastAnyRealOneIsRefused) {
  OfficeArtBlipEMF blip;
  blip.data = deflatedZeros(size_t(300) << 20);
  ASSERT_LT(blip.data.size(), size_t(2) << 20);
  blip.metafileHeader.cbSize = 0xFFFFFFF0u;
  blip.metafileHeader.compression = 0x00;
  EXPECT_EQ(messageOf([&] { blip.picture(); }), "error in record OfficeArtBlip");
}

// A drawing group read without its block of shape clusters gets one when a drawing begins; the
// pictures it holds stay, and its length is written anew.
TEST(PictureMendsTest, AGroupWithoutItsBlockKeepsItsPicturesWhenTheBlockIsMade) {
  const std::string first = fakePng(3, 2, 10), second = fakePng(4, 4, 20);
  const std::string members = storeOf(first, second);
  const std::string data = oaHeader(15, 0, 0xF000, u32(members.size())) + members;
  StreamReader r(biff(0x00EB, data) + biff(0x000A, ""));
  MsoDrawingGroup group;
  ASSERT_EQ(group.read(r.xls()), data.size());
  ASSERT_TRUE(group.container.block.absent);
  group.container.init();
  EXPECT_FALSE(group.container.block.absent);

  StreamWriter w;
  group.write(w.xls);
  StreamReader again(w.bytes() + biff(0x000A, ""));
  MsoDrawingGroup read;
  read.read(again.xls());
  const char* bytes = nullptr;
  unsigned n = 0;
  ASSERT_GE(read.container.store.getPicture(1, &bytes, &n), 0);
  EXPECT_EQ(std::string(bytes, n), second);
  EXPECT_FALSE(read.container.block.absent);
}
