// The OfficeArt record framework, property tables, picture records and store entries: exact
// bytes written from known input, reads across Continue records, and the try-read of optional
// records.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "BiffRecords.h"
#include "DrawingTestUtil.h"
#include "biff/drawing/OfficeArtBlip.h"
#include "biff/drawing/OfficeArtFBSE.h"
#include "biff/drawing/OfficeArtFOPTBase.h"
#include "biff/drawing/OfficeArtSplitMenuColorContainer.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// A tree of padding bytes followed by one record: places the record at a chosen offset of a
// BIFF record, so that its items meet the record boundary where a test wants them.
struct Padded {
  std::string pad;
  OfficeArtRecordBase* record;
  u64 size() const { return pad.size() + record->size(); }
  u64 write(Xls& xls, u16& remaining) {
    writePieces(xls, remaining, pad.data(), pad.size());
    return pad.size() + record->write(xls, remaining);
  }
};

}  // namespace

TEST(OfficeArtRecordHeaderTest, VersionAndInstanceShareOneWord) {
  OfficeArtRecordHeader h(0xF, 0xABC, 0xF000, 7);
  EXPECT_EQ(h.ver(), 0xF);
  EXPECT_EQ(h.instance(), 0xABC);
  h.setVer(0x2);
  EXPECT_EQ(h.instance(), 0xABC);
  h.setInstance(0x123);
  EXPECT_EQ(h.ver(), 0x2);
  EXPECT_EQ(h.instance(), 0x123);
  OfficeArtRecordHeader other;
  h.swap(other);
  EXPECT_EQ(other.type(), 0xF000);
  EXPECT_EQ(other.len(), 7u);
  EXPECT_EQ(h.type(), 0);
}

// An optional record whose header does not match leaves the position and the count as they
// were, also when reading the header had stepped into a Continue record; one that would begin
// after the last record of a drawing is absent without reading anything.
TEST(OfficeArtRecordBaseTest, TryReadRestoresTheStream) {
  const std::string split = oaHeader(0, 4, 0xF11E, 16);
  std::string body;
  for (u32 c : {1u, 2u, 3u, 4u}) add32(body, c);
  // Record 1 ends after three bytes of the split-menu header; the rest is in a Continue record.
  const std::string stream = biff(0x00EB, split.substr(0, 3)) + biff(0x003C, split.substr(3) + body) +
                             biff(0x000A, "");
  StreamReader r(stream);
  u16 remaining = r.begin(0x00EB);
  OfficeArtFOPT fopt;
  EXPECT_EQ(fopt.read(r.xls(), remaining), 0u);
  EXPECT_TRUE(fopt.absent);
  EXPECT_EQ(fopt.header.type(), 0xF00B);  // the header tried keeps the table's identity
  EXPECT_EQ(remaining, 3);
  OfficeArtSplitMenuColorContainer colors;
  EXPECT_EQ(colors.read(r.xls(), remaining), 24u);
  EXPECT_FALSE(colors.absent);
  EXPECT_FALSE(colors.recomputeLength);
  EXPECT_EQ(colors.colors[3], 4u);
  EXPECT_EQ(remaining, 0);
  // The drawing ends here: the next record is no Continue record.
  OfficeArtSplitMenuColorContainer more;
  EXPECT_EQ(more.read(r.xls(), remaining), 0u);
  EXPECT_TRUE(more.absent);
  EXPECT_EQ(r.begin(), 0);  // the EOF record is still next
}

TEST(OfficeArtFOPTTest, PropertyListsHaveTheirByteLayout) {
  // The picture frame of picture 5.
  OfficeArtFOPT frame;
  frame.list = OfficeArtRGFOPTE(5);
  frame.absent = false;
  frame.header.setInstance(2);
  StreamWriter w;
  w.writeRecord(frame);
  EXPECT_EQ(hex(w.bytes()), "ec001800" "2300" "0bf0" "10000000" "0441" "05000000" "05c1" "04000000" "33000000");

  // Three properties added to an empty table: instance 3, 8 + 18 bytes.
  OfficeArtFOPT fopt;
  for (u16 opid : {0x00BF, 0x0181, 0x01C0}) fopt.addProperty(OfficeArtFOPTE(OfficeArtFOPTEOPID(opid, false, false), 1), {});
  EXPECT_FALSE(fopt.absent);
  EXPECT_EQ(fopt.header.instance(), 3);
  EXPECT_EQ(fopt.size(), 26u);
  EXPECT_EQ(messageOf([] { OfficeArtFOPTEOPID(0x4000, false, false); }), "error in OfficeArtFOPTEOPID");
}

TEST(OfficeArtFOPTTest, TablesComeBackEntryForEntry) {
  // An empty table, then one whose len leaves 3 bytes of complex data after its one entry, then
  // a property whose value is split by the record boundary.
  std::string data = oaHeader(3, 0, 0xF00B, 0);
  data += oaHeader(3, 1, 0xF00B, 9);
  add16(data, 0x8005);
  add32(data, 3);
  data += "xyz";
  data += oaHeader(3, 1, 0xF122, 6);
  add16(data, 0x0010);
  add32(data, 0x11223344);
  const size_t cut = data.size() - 2;  // two bytes of the last value go into the Continue record
  const std::string stream = biff(0x00EB, data.substr(0, cut)) + biff(0x003C, data.substr(cut)) + biff(0x000A, "");
  StreamReader r(stream);
  u16 remaining = r.begin(0x00EB);
  OfficeArtFOPT empty, surplus;
  OfficeArtTertiaryFOPT split;
  EXPECT_EQ(empty.read(r.xls(), remaining), 8u);
  EXPECT_FALSE(empty.absent);
  EXPECT_TRUE(empty.list.entries.empty());
  EXPECT_EQ(surplus.read(r.xls(), remaining), 17u);
  EXPECT_EQ(std::string(surplus.list.complex.begin(), surplus.list.complex.end()), "xyz");
  EXPECT_EQ(split.read(r.xls(), remaining), 14u);
  ASSERT_EQ(split.list.entries.size(), 1u);
  EXPECT_EQ(split.list.entries[0].op(), 0x11223344);
  EXPECT_EQ(remaining, 0);

  struct Three {
    OfficeArtFOPT& a;
    OfficeArtFOPT& b;
    OfficeArtTertiaryFOPT& c;
    u64 size() const { return a.size() + b.size() + c.size(); }
    u64 write(Xls& x, u16& rem) { return a.write(x, rem) + b.write(x, rem) + c.write(x, rem); }
  } three{empty, surplus, split};
  StreamWriter w;
  w.writeRecord(three, 0x00EB);
  EXPECT_EQ(w.bytes(), biff(0x00EB, data));
}

TEST(OfficeArtFOPTTest, DamagedTablesFail) {
  struct Case {
    const char* what;
    std::string data;
    const char* message;
  };
  std::string shortLen = oaHeader(3, 2, 0xF00B, 11);
  shortLen += std::string(11, '\0');
  std::string hugeLen = oaHeader(3, 1, 0xF00B, 0x7FFFFFF0);
  hugeLen += std::string(6, '\0');
  std::string cut = oaHeader(3, 0, 0xF00B, 5000);
  cut += std::string(100, '\0');
  const Case cases[] = {
      {"len below 6 per entry", shortLen, "error in record OfficeArtRGFOPTE"},
      {"len beyond the file", hugeLen, "error in record OfficeArtFOPT"},
      {"complex data cut by the next record", cut, "error in record OfficeArtRGFOPTE"},
  };
  for (const Case& c : cases) {
    StreamReader r(biff(0x00EB, c.data) + biff(0x000A, "") + std::string(6000, '\0'));
    u16 remaining = r.begin(0x00EB);
    OfficeArtFOPT fopt;
    EXPECT_EQ(messageOf([&] { fopt.read(r.xls(), remaining); }), c.message) << c.what;
  }
}

// Complex data longer than a record fills it, then whole Continue records, and the rest goes
// into a last Continue record closed at its length.
TEST(OfficeArtFOPTTest, LongComplexDataRunsOnInContinueRecords) {
  OfficeArtFOPT fopt;
  std::vector<u8> complex(20000);
  for (size_t i = 0; i < complex.size(); ++i) complex[i] = u8(i * 7);
  fopt.addProperty(OfficeArtFOPTE(OfficeArtFOPTEOPID(0x0105, false, true), 20000), complex);
  fopt.recomputeLength = true;
  StreamWriter w;
  EXPECT_EQ(w.writeRecord(fopt), 20014u);
  auto records = korvo_test::splitRecords(w.bytes());
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].second.size(), 8224u);
  EXPECT_EQ(records[1].first, 0x003Cu);
  EXPECT_EQ(records[1].second.size(), 8224u);
  EXPECT_EQ(records[2].second.size(), 20014u - 2 * 8224);

  StreamReader r(w.bytes() + biff(0x000A, ""));
  u16 remaining = r.begin(0x00EC);
  OfficeArtFOPT back;
  EXPECT_EQ(back.read(r.xls(), remaining), 20014u);
  EXPECT_EQ(back.header.len(), 20006u);
  EXPECT_TRUE(std::equal(complex.begin(), complex.end(), back.list.complex.begin(),
                         [](u8 a, char b) { return a == u8(b); }));
}

TEST(OfficeArtBlipTest, ImageBytesLoseTheirFileHeaders) {
  // The identifier is the MD4 digest (RFC 1320 test vector for "abc").
  OfficeArtBlipDIB abc("abc", 3);
  EXPECT_EQ(hex(std::string(reinterpret_cast<const char*>(abc.rgbUid1), 16)), "a448017aaf21d8525fc10ae87aa6729d");

  // A placeable WMF: its 22-byte header goes; the metafile header counts what is kept.
  std::string wmf("\xD7\xCD\xC6\x9A", 4);
  wmf += std::string(6, '\0');
  add16(wmf, 100);  // a placeable bounds field the record does not take over
  wmf += std::string(10, '\0');
  wmf += "metafile body";
  OfficeArtBlipWMF w(wmf.data(), unsigned(wmf.size()));
  EXPECT_EQ(std::string(w.data.begin(), w.data.end()), "metafile body");
  EXPECT_EQ(w.metafileHeader.cbSize, 13u);
  EXPECT_EQ(w.metafileHeader.cbSave, 13u);
  EXPECT_EQ(w.metafileHeader.rcBounds.right, 960);
  EXPECT_EQ(w.metafileHeader.rcBounds.bottom, 720);
  EXPECT_EQ(w.width(), 200u);
  EXPECT_EQ(w.height(), 200u);
  {
    OfficeArtBlipWMF bare("metafile body", 13);
    EXPECT_EQ(0, std::memcmp(bare.rgbUid1, w.rgbUid1, 16));
  }

  // A BMP file loses its 14-byte file header; the bitmap header's width and height remain.
  std::string info;
  add32(info, 40);
  add32(info, 33);
  add32(info, 0xFFFFFFF0u);  // a top-down bitmap: its height is the field without its sign
  info += std::string(28, '\0');
  const std::string bmp = "BM" + std::string(12, '\0') + info;
  OfficeArtBlipDIB d(bmp.data(), unsigned(bmp.size()));
  EXPECT_EQ(std::string(d.data.begin(), d.data.end()), info);
  EXPECT_EQ(d.width(), 33u);
  EXPECT_EQ(d.height(), 16u);
  OfficeArtBlipDIB bare(info.data(), unsigned(info.size()));
  EXPECT_EQ(bare.data.size(), info.size());

  // Exactly the header's size: nothing is taken away.
  const std::string wmf22 = wmf.substr(0, 22), bm14 = bmp.substr(0, 14);
  EXPECT_EQ(OfficeArtBlipWMF(wmf22.data(), 22).data.size(), 22u);
  EXPECT_EQ(OfficeArtBlipDIB(bm14.data(), 14).data.size(), 14u);

  // Sizes from too few bytes are 0.
  EXPECT_EQ(OfficeArtBlipPNG("\x89PNG\r", 5).width(), 0u);
  EXPECT_EQ(OfficeArtBlipEMF("\x01\x00\x00\x00\x00", 5).height(), 0u);
}

TEST(OfficeArtBlipTest, JpegSizeComesFromTheFirstFrameHeader) {
  auto segment = [](u8 marker, const std::string& body) {
    std::string s("\xFF", 1);
    s.push_back(char(marker));
    s.push_back(char((body.size() + 2) >> 8));
    s.push_back(char((body.size() + 2) & 0xFF));
    return s + body;
  };
  // Frame header body: precision, height, width (big-endian).
  const std::string frame("\x08\x01\x2C\x00\xC8\x03", 6);
  const std::string soi("\xFF\xD8", 2);
  struct Case {
    const char* what;
    std::string data;
    u32 width, height;
  };
  const Case cases[] = {
      {"baseline after an APP0", soi + segment(0xE0, "JFIF\0") + segment(0xC0, frame), 200, 300},
      {"progressive", soi + segment(0xC2, frame), 200, 300},
      {"only SOF5 (differential)", soi + segment(0xC5, frame), 200, 300},
      {"fill bytes before the marker", soi + std::string("\xFF\xFF", 2) + segment(0xC0, frame), 200, 300},
      {"only a table (C4) with a frame's body", soi + segment(0xC4, frame), 0, 0},
      {"frame cut short", soi + segment(0xC0, frame).substr(0, 7), 0, 0},
      {"segment length past the end", soi + std::string("\xFF\xE0\x7F\xFF", 4), 0, 0},
  };
  for (const Case& c : cases) {
    OfficeArtBlipJPEG j(c.data.data(), unsigned(c.data.size()));
    EXPECT_EQ(j.width(), c.width) << c.what;
    EXPECT_EQ(j.height(), c.height) << c.what;
  }
  EXPECT_EQ(messageOf([] { OfficeArtBlipJPEG("\xFF\x00\x01", 3); }), "invalid jpg file");
  EXPECT_EQ(messageOf([] { OfficeArtBlipJPEG("\xFF", 1); }), "invalid jpg file");
}

TEST(OfficeArtBlipTest, RecordsMadeFromBytesCountTheirLength) {
  const std::string png = fakePng(4, 3, 10);
  OfficeArtBlipPNG p(png.data(), unsigned(png.size()));
  EXPECT_EQ(p.size(), 25u + png.size());
  EXPECT_EQ(p.width(), 4u);
  EXPECT_EQ(p.height(), 3u);
  StreamWriter w;
  w.writeRecord(p);
  std::string expected = oaHeader(0, 0x6E0, 0xF01E, u32(17 + png.size()));
  expected += std::string(reinterpret_cast<const char*>(p.rgbUid1), 16) + "\xFF" + png;
  EXPECT_EQ(w.bytes(), biff(0x00EC, expected));

  const std::string emf = std::string("\x01\x00\x00\x00", 4) + std::string(12, '\0') + std::string("\x20\0\0\0\x10\0\0\0", 8);
  OfficeArtBlipEMF e(emf.data(), unsigned(emf.size()));
  // The bounds 0,0 - 32,16 hold both edges.
  EXPECT_EQ(e.width(), 33u);
  EXPECT_EQ(e.height(), 17u);
  StreamWriter we;
  we.writeRecord(e);
  const std::string bytes = we.bytes();
  EXPECT_EQ(getU32(bytes, 8), 50u + emf.size());
  // cbSize, rcBounds, ptSize, cbSave, compression and filter.
  EXPECT_EQ(hex(bytes.substr(4 + 8 + 16, 34)),
            "18000000" "00000000" "00000000" "c0030000" "d0020000" "00000000" "00000000" "18000000" "fefe");

  // An instance that names neither form of the kind fails.
  p.header.setInstance(0x123);
  EXPECT_EQ(messageOf([&] { p.size(); }), "error in record OfficeArtBlipPNG");
}

// Records read from a file come back byte for byte: two identifiers, a CMYK JPEG, a TIFF.
TEST(OfficeArtBlipTest, RecordsReadComeBackUnchanged) {
  const std::string uid1(16, 'a'), uid2(16, 'b');
  const std::string jpeg("\xFF\xD8\xFF\xC0\x00\x0B\x08\x00\x10\x00\x20\x01", 12);
  struct Case {
    const char* what;
    std::string record;
    std::function<OfficeArtRecordBase*()> make;
  };
  const Case cases[] = {
      {"JPEG with two identifiers", oaHeader(0, 0x46B, 0xF01D, 33 + 12) + uid1 + uid2 + "\x7F" + jpeg,
       [] { return new OfficeArtBlipJPEG(); }},
      {"CMYK JPEG", oaHeader(0, 0x6E2, 0xF02A, 17 + 12) + uid1 + "\xFF" + jpeg, [] { return new OfficeArtBlipJPEG(); }},
      {"TIFF", oaHeader(0, 0x6E4, 0xF029, 17 + 5) + uid1 + "\xFF" + std::string("II*\0x", 5), [] { return new OfficeArtBlipTIFF(); }},
      {"PICT with a compressed body", oaHeader(0, 0x542, 0xF01C, 50 + 3) + uid1 + std::string(32, '\x01') + std::string("\x00\xFE", 2) + "zzz",
       [] { return new OfficeArtBlipPICT(); }},
  };
  for (const Case& c : cases) {
    StreamReader r(biff(0x00EB, c.record) + biff(0x000A, ""));
    u16 remaining = r.begin(0x00EB);
    std::unique_ptr<OfficeArtRecordBase> blip(c.make());
    EXPECT_EQ(blip->read(r.xls(), remaining), c.record.size()) << c.what;
    EXPECT_EQ(remaining, 0) << c.what;
    std::unique_ptr<OfficeArtRecordBase> copy(blip->clone());
    StreamWriter w;
    w.writeRecord(*copy, 0x00EB);
    EXPECT_EQ(w.bytes(), biff(0x00EB, c.record)) << c.what;
  }
  OfficeArtBlipJPEG j;
  StreamReader r(biff(0x00EB, cases[0].record) + biff(0x000A, ""));
  u16 remaining = r.begin();
  j.read(r.xls(), remaining);
  EXPECT_EQ(j.width(), 32u);
  EXPECT_EQ(j.height(), 16u);
}

// Items that must stay whole move to a new Continue record: the metafile header finding 33
// bytes left, a tag byte finding none, an identifier finding 15.
TEST(OfficeArtBlipTest, FixedItemsAreNeverSplit) {
  OfficeArtBlipEMF emf("\x01\x00emf-data", 10);
  OfficeArtBlipPNG png("\x89PNGpng-data", 12);
  struct Case {
    const char* what;
    OfficeArtRecordBase* record;
    size_t pad;
    size_t firstLength;
  };
  const Case cases[] = {
      {"metafile header with 33 left", &emf, 8224 - 24 - 33, 8224 - 33},
      {"tag with none left", &png, 8224 - 24, 8224},
      {"identifier with 15 left", &png, 8224 - 8 - 15, 8224 - 15},
      {"data ending with the record", &png, 8224 - 25 - 12, 8224},
  };
  for (const Case& c : cases) {
    Padded tree{std::string(c.pad, 'p'), c.record};
    StreamWriter w;
    EXPECT_EQ(w.writeRecord(tree), tree.size()) << c.what;
    auto records = splitRecords(w.bytes());
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].second.size(), c.firstLength) << c.what;
    const size_t total = c.pad + c.record->size();
    ASSERT_EQ(records.size(), total > c.firstLength ? 2u : 1u) << c.what;
    if (records.size() == 2) {
      EXPECT_EQ(records[1].first, 0x003Cu);
      EXPECT_EQ(records[1].second.size(), total - c.firstLength) << c.what;
    }
    // Read back whole.
    StreamReader r(w.bytes() + biff(0x000A, ""));
    u16 remaining = r.begin();
    std::vector<char> pad;
    readPieces(r.xls(), remaining, c.pad, pad, "pad");
    std::unique_ptr<OfficeArtRecordBase> back(c.record->clone());
    EXPECT_EQ(back->read(r.xls(), remaining), c.record->size()) << c.what;
    EXPECT_EQ(remaining, 0) << c.what;
  }
}

// Picture bytes may go on in a further MsoDrawingGroup record instead of a Continue record.
TEST(OfficeArtBlipTest, PictureBytesGoOnInAnotherDrawingGroupRecord) {
  const std::string body(300, 'q');
  const std::string record = oaHeader(0, 0x6E0, 0xF01E, 17 + 300) + std::string(16, 'u') + "\xFF" + body;
  StreamReader r(biff(0x00EB, record.substr(0, 100)) + biff(0x00EB, record.substr(100)) + biff(0x000A, ""));
  u16 remaining = r.begin(0x00EB);
  OfficeArtBlipPNG png;
  EXPECT_EQ(png.read(r.xls(), remaining), record.size());
  EXPECT_EQ(std::string(png.data.begin(), png.data.end()), body);
}

TEST(OfficeArtBlipTest, DamagedRecordsFail) {
  const std::string uid(16, 'u');
  struct Case {
    const char* what;
    std::string stream;
    const char* message;
  };
  const Case cases[] = {
      {"version 1", biff(0x00EB, oaHeader(1, 0x6E0, 0xF01E, 17) + uid + "\xFF"), "error in record OfficeArtBlip"},
      {"len below the fixed part", biff(0x00EB, oaHeader(0, 0x6E0, 0xF01E, 10) + uid + "\xFF"), "error in record OfficeArtBlip"},
      {"len beyond the file", biff(0x00EB, oaHeader(0, 0x6E0, 0xF01E, 0x7FFFFFF0) + uid + "\xFF"),
       "error in record OfficeArtBlip"},
      {"data cut by another record", biff(0x00EB, oaHeader(0, 0x6E0, 0xF01E, 17 + 50) + uid + "\xFF" + "abc") +
                                         biff(0x0031, std::string(60, 'x')),
       "error in record OfficeArtBlip"},
      {"identifier cut by another record", biff(0x00EB, oaHeader(0, 0x6E0, 0xF01E, 17) + uid.substr(0, 5)) +
                                               biff(0x0031, std::string(60, 'x')),
       "readWithContinueRecords: CONTINUE record not found"},
      {"unknown instance", biff(0x00EB, oaHeader(0, 0x111, 0xF01E, 17) + uid + "\xFF"), "error in record OfficeArtBlipPNG"},
  };
  for (const Case& c : cases) {
    StreamReader r(c.stream + biff(0x000A, ""));
    u16 remaining = r.begin(0x00EB);
    OfficeArtBlipPNG png;
    EXPECT_EQ(messageOf([&] { png.read(r.xls(), remaining); }), c.message) << c.what;
  }
}

TEST(OfficeArtFBSETest, EntriesHaveTheirByteLayoutAndKeepTheirName) {
  Uid uid;
  for (int i = 0; i < 16; ++i) uid.bytes[i] = u8(i + 1);
  OfficeArtFBSE entry(uid, 100);
  entry.cRef = 2;
  StreamWriter w;
  w.writeRecord(entry);
  EXPECT_EQ(hex(w.bytes()), "ec002c00" "6200" "07f0" "88000000" "0606" "0102030405060708090a0b0c0d0e0f10" "ff00"
                            "64000000" "02000000" "00000000" "00000000");

  // A 10-byte name holds 4 characters and is written back with the same bytes.
  std::string named = oaHeader(2, 5, 0xF007, 46) + "\x05\x05" + std::string(16, 'u');
  add16(named, 0xFF);
  add32(named, 0);
  add32(named, 1);
  add32(named, 0);
  named += std::string("\x00\x0A\x00\x00", 4);
  for (char c : std::string("pic1")) add16(named, u8(c));
  add16(named, 0);
  StreamReader r(biff(0x00EB, named) + biff(0x000A, ""));
  u16 remaining = r.begin();
  OfficeArtFBSE back;
  EXPECT_EQ(back.read(r.xls(), remaining), 54u);
  EXPECT_EQ(back.name, L"pic1");
  EXPECT_EQ(back.btWin32, 5);
  StreamWriter again;
  again.writeRecord(back, 0x00EB);
  EXPECT_EQ(again.bytes(), biff(0x00EB, named));

  StreamReader bad(biff(0x00EB, oaHeader(1, 5, 0xF007, 36) + std::string(36, '\0')) + biff(0x000A, ""));
  remaining = bad.begin();
  EXPECT_EQ(messageOf([&] { OfficeArtFBSE().read(bad.xls(), remaining); }), "error in record OfficeArtFBSE #1");
}
