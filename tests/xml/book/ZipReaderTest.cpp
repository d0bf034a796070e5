// The ZIP reader on archives built byte by byte: names as the package sees them, the
// size checks, and hostile archives that must end in a kverror, never in a crash, a hang or
// memory out of proportion to the archive.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "TestUtil.h"
#include "ZipFixture.h"
#include "core/kverror.h"
#include "xml/book/ZipReader.h"

using korvo::ZipReader;
using namespace korvo_test;

namespace {

ZipReader* openBlock(const std::string& archive) {
  return new ZipReader(archive.data(), static_cast<unsigned>(archive.size()));
}

// The message of the kverror that `work` throws; "" when it throws nothing.
template <class Work>
std::string failure(Work&& work) {
  try {
    work();
  } catch (const korvo::kverror& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(ZipReader, NamesBecomePackagePaths) {
  std::string archive = buildZip({storedEntry("xl\\worksheets\\sheet1.xml", "<worksheet/>"),
                                  storedEntry("/xl/workbook.xml", "<workbook/>"),
                                  storedEntry("[Content_Types].xml", "<Types/>"),
                                  storedEntry("xl/media/", "")});
  ZipReader zip(archive.data(), static_cast<unsigned>(archive.size()));
  ASSERT_EQ(zip.size(), 4u);
  EXPECT_EQ(zip.name(0), L"/xl/worksheets/sheet1.xml");
  EXPECT_EQ(zip.name(1), L"/xl/workbook.xml");
  EXPECT_EQ(zip.name(2), L"/[Content_Types].xml");
  EXPECT_EQ(zip.name(3), L"/xl/media/");
  EXPECT_THROW(zip.name(4), korvo::kverror);
}

TEST(ZipReader, UtfEightAndCodePage437Names) {
  RawEntry flagged = storedEntry("xl/media/\xc3\xa9t\xc3\xa9.png", "x");
  flagged.flags = 0x0800;
  // Without the UTF-8 flag a name that is not valid UTF-8 is code page 437: 0x82 is e-acute.
  RawEntry legacy = storedEntry("xl/caf\x82.bin", "y");
  std::string archive = buildZip({flagged, legacy});
  ZipReader zip(archive.data(), static_cast<unsigned>(archive.size()));
  EXPECT_EQ(zip.name(0), L"/xl/media/\u00e9t\u00e9.png");
  EXPECT_EQ(zip.name(1), L"/xl/caf\u00e9.bin");
}

TEST(ZipReader, MissingAndEmptyEntriesGiveNullBlocks) {
  std::string archive = buildZip({storedEntry("empty.xml", ""), deflatedEntry("empty2.xml", ""),
                                  storedEntry("full.xml", "data")});
  ZipReader zip(archive.data(), static_cast<unsigned>(archive.size()));
  for (size_t i : {size_t(0), size_t(1), size_t(3), size_t(1000)}) {
    const char* data = reinterpret_cast<const char*>(1);
    size_t size = 5;
    zip.data(i, &data, &size);
    EXPECT_EQ(data, nullptr) << i;
    EXPECT_EQ(size, 0u) << i;
  }
  EXPECT_EQ(entryBytes(zip, 2), "data");

  // The file form leaves the target alone for an index without an entry, and makes an empty
  // file for an empty entry.
  auto dir = scratchDir("zip_missing_entry");
  writeFile(dir / "target", "old");
  zip.data(3, (dir / "target").wstring());
  EXPECT_EQ(readFile(dir / "target"), "old");
  zip.data(0, (dir / "target").wstring());
  EXPECT_TRUE(std::filesystem::exists(dir / "target"));
  EXPECT_EQ(readFile(dir / "target"), "");
}

TEST(ZipReader, LocalHeaderSizesThatDisagreeWithTheDirectoryStillRead) {
  RawEntry e = deflatedEntry("xl/workbook.xml", std::string(5000, 'w'));
  e.localSize = 0;  // as writers that stream their entries leave them
  std::string archive = buildZip({e});
  ZipReader zip(archive.data(), static_cast<unsigned>(archive.size()));
  EXPECT_EQ(entryBytes(zip, 0), std::string(5000, 'w'));
}

TEST(ZipReader, PackagesStoredInsideThePackageStillOpen) {
  std::string inner = buildZip({storedEntry("inner.xml", "<inner/>")});
  std::string middle = buildZip({storedEntry("embedded.xlsx", inner)});
  std::string archive = buildZip({storedEntry("xl/workbook.xml", "<workbook/>"),
                                  storedEntry("xl/embeddings/package.xlsx", middle)});
  ZipReader zip(archive.data(), static_cast<unsigned>(archive.size()));
  ASSERT_EQ(zip.size(), 2u);
  EXPECT_EQ(entryBytes(zip, 1), middle);
}

TEST(ZipReader, ReadsZip64EndRecords) {
  std::string archive = buildZip({storedEntry("a.xml", "zip64")}, -1, 1);
  ZipReader zip(archive.data(), static_cast<unsigned>(archive.size()));
  ASSERT_EQ(zip.size(), 1u);
  EXPECT_EQ(entryBytes(zip, 0), "zip64");
}

TEST(ZipReader, EmptyBlockIsAnArchiveWithoutEntries) {
  ZipReader zip("", 0);
  EXPECT_EQ(zip.size(), 0u);
}

// Archives that cannot be opened at all: the constructor throws and leaves nothing open.
TEST(ZipReader, RefusesArchivesThatCannotBeOpened) {
  std::string good = buildZip({deflatedEntry("a.xml", std::string(1000, 'a')),
                               storedEntry("b.xml", "bbbb")});
  // libzip takes most control bytes for code page 437 symbols, but keeps tab, CR and LF.
  RawEntry control = storedEntry("xl/a\nb.xml", "x");
  // Copies of the end record after the real one: libzip would weigh each against the others.
  std::string manyEnds = good;
  for (int k = 0; k < 2000; ++k) manyEnds += good.substr(good.size() - 22);
  RawEntry marker = deflatedEntry("marker.xml", "some text");
  marker.size = 0xFFFFFFFFu;
  RawEntry badUtf8 = storedEntry("xl/\xff\xfe.xml", "x");
  badUtf8.flags = 0x0800;
  struct Case {
    const char* what;
    std::string archive;
    const char* message;  // expected start of the message, "" for libzip's own text
  } cases[] = {
      {"not a zip", std::string(300, 'x'), ""},
      {"end record cut off", good.substr(0, good.size() - 10), ""},
      {"cut in the directory", good.substr(0, good.size() - 40), ""},
      {"cut to the first bytes", good.substr(0, 30), ""},
      {"more entries claimed than held", buildZip({storedEntry("a", "a")}, 65535), ""},
      {"ZIP64 record claiming 2^40 entries", buildZip({storedEntry("a", "a")}, -1, 1ull << 40), ""},
      {"ZIP64 record claiming 2^64-1 entries", buildZip({storedEntry("a", "a")}, -1, ~0ull), ""},
      {"many end records", manyEnds, "archive has too many end records"},
      {"duplicate name", buildZip({storedEntry("xl/a.xml", "1"), storedEntry("xl/a.xml", "2")}),
       "duplicate entry name in archive: /xl/a.xml"},
      {"duplicate by case", buildZip({storedEntry("xl/A.xml", "1"), storedEntry("XL/a.XML", "2")}),
       "duplicate entry name in archive"},
      {"duplicate by separator", buildZip({storedEntry("xl/a.xml", "1"), storedEntry("xl\\a.xml", "2")}),
       "duplicate entry name in archive"},
      {"duplicate by leading slash", buildZip({storedEntry("/a.xml", "1"), storedEntry("a.xml", "2")}),
       "duplicate entry name in archive"},
      {"parent segment", buildZip({storedEntry("../evil.xml", "1")}), "invalid entry name in archive"},
      {"inner parent segment", buildZip({storedEntry("xl/../../evil.xml", "1")}),
       "invalid entry name in archive"},
      {"backslash parent", buildZip({storedEntry("..\\..\\evil.xml", "1")}), "invalid entry name in archive"},
      {"dot segment", buildZip({storedEntry("./a.xml", "1")}), "invalid entry name in archive"},
      {"empty segment", buildZip({storedEntry("xl//a.xml", "1")}), "invalid entry name in archive"},
      {"empty name", buildZip({storedEntry("", "1")}), "invalid entry name in archive"},
      {"root only", buildZip({storedEntry("/", "")}), "invalid entry name in archive"},
      {"control character", buildZip({control}), "invalid entry name in archive"},
      {"flagged UTF-8 that is not", buildZip({badUtf8}), ""},
      // The directory's size field holds the ZIP64 marker but no ZIP64 field follows.
      {"size marker without ZIP64 field", buildZip({marker}), "incorrect file size in archive"},
  };
  auto dir = scratchDir("zip_refused");
  for (const Case& c : cases) {
    std::string message = failure([&] { delete openBlock(c.archive); });
    EXPECT_NE(message, "") << c.what;
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.what << ": " << message;
    writeFile(dir / "case.zip", c.archive);
    EXPECT_NE(failure([&] { ZipReader zip((dir / "case.zip").wstring(), true); }), "") << c.what;
  }
  EXPECT_NE(failure([&] { ZipReader zip((dir / "missing.zip").wstring(), true); }), "");
  EXPECT_NE(failure([&] { ZipReader zip(dir.wstring(), true); }), "");
}

TEST(ZipReader, UnwritableTargetFileIsAnError) {
  std::string archive = buildZip({storedEntry("a.xml", "abc")});
  ZipReader zip(archive.data(), static_cast<unsigned>(archive.size()));
  EXPECT_EQ(failure([&] { zip.data(0, std::wstring(L"/nonexistent/korvo/a.xml")); }).rfind("can't create file", 0), 0u);
}

// Entries whose data or recorded sizes cannot be trusted: the memory form hands out nothing,
// the file form leaves no file behind, and the other entries stay readable.
TEST(ZipReader, RefusesEntriesThatDoNotMatchTheirRecords) {
  std::string text(20000, 't');
  for (size_t i = 0; i < text.size(); i += 7) text[i] = static_cast<char>('a' + i % 26);

  RawEntry badCrc = storedEntry("bad-crc.xml", text);
  badCrc.crc ^= 1;
  RawEntry badDeflateCrc = deflatedEntry("bad-deflate-crc.xml", text);
  badDeflateCrc.crc ^= 0x80000000u;
  RawEntry shorter = deflatedEntry("shorter.xml", text);
  shorter.size = 100;
  RawEntry longer = deflatedEntry("longer.xml", text);
  longer.size = static_cast<uint32_t>(text.size() + 1);
  RawEntry huge = deflatedEntry("huge.xml", text);
  huge.size = 0xFFFFFFF0u;  // must not reserve 4 GiB on the archive's word
  RawEntry marker = deflatedEntry("marker.xml", text);
  marker.zip64Size = 0xFFFFFFFFu;
  RawEntry beyond32 = deflatedEntry("beyond32.xml", text);
  beyond32.zip64Size = 5ll << 30;
  RawEntry storedShort = storedEntry("stored-short.xml", text);
  storedShort.size = 10;
  RawEntry zeroRecorded = storedEntry("zero.xml", "abc");
  zeroRecorded.size = 0;
  RawEntry garbage = storedEntry("garbage.xml", std::string(3000, '\xff'));
  garbage.method = 8;
  RawEntry unknownMethod = storedEntry("method.xml", "abc");
  unknownMethod.method = 97;
  RawEntry encrypted = storedEntry("encrypted.xml", "abcdefghijklmnop");
  encrypted.flags = 0x0001;

  struct Case {
    RawEntry entry;
    const char* message;  // "" for libzip's own text
  } cases[] = {
      {badCrc, ""},
      {badDeflateCrc, ""},
      {shorter, "incorrect file size in archive"},
      {longer, "incorrect file size in archive"},
      {huge, "incorrect file size in archive"},
      {marker, "incorrect file size in archive"},
      {beyond32, "incorrect file size in archive"},
      {storedShort, "incorrect file size in archive"},
      {zeroRecorded, "incorrect file size in archive"},
      {garbage, ""},
      {unknownMethod, ""},
      {encrypted, ""},
  };
  auto dir = scratchDir("zip_bad_entries");
  for (const Case& c : cases) {
    std::string archive = buildZip({c.entry, storedEntry("good.xml", "fine")});
    std::unique_ptr<ZipReader> zip(openBlock(archive));
    const char* data = nullptr;
    size_t size = 0;
    std::string message = failure([&] { zip->data(0, &data, &size); });
    EXPECT_NE(message, "") << c.entry.name;
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.entry.name << ": " << message;
    EXPECT_EQ(data, nullptr) << c.entry.name;

    std::filesystem::path target = dir / "entry.tmp";
    std::filesystem::remove(target);
    EXPECT_NE(failure([&] { zip->data(0, target.wstring()); }), "") << c.entry.name;
    EXPECT_FALSE(std::filesystem::exists(target)) << c.entry.name;

    EXPECT_EQ(entryBytes(*zip, 1), "fine") << c.entry.name;
    // The size declared for planning never throws, whatever the records say.
    EXPECT_EQ(failure([&] { (void)zip->declaredSize(0); }), "") << c.entry.name;
    EXPECT_EQ(zip->declaredSize(1), 4u) << c.entry.name;
    EXPECT_EQ(zip->declaredSize(2), 0u) << c.entry.name;
  }
}

TEST(ZipReader, RecordedSizeMarkerLeavesAnExistingFileAlone) {
  RawEntry marker = deflatedEntry("marker.xml", "some text to compress");
  marker.zip64Size = 0xFFFFFFFFu;
  std::string archive = buildZip({marker});
  std::unique_ptr<ZipReader> zip(openBlock(archive));
  auto dir = scratchDir("zip_marker_file");
  writeFile(dir / "target", "old");
  EXPECT_EQ(failure([&] { zip->data(0, (dir / "target").wstring()); }), "incorrect file size in archive");
  EXPECT_EQ(readFile(dir / "target"), "old");
}

TEST(ZipReader, DataCutShortIsAnError) {
  std::string text(50000, 'q');
  RawEntry e = deflatedEntry("a.xml", text);
  std::string archive = buildZip({e});
  // Keep the directory but claim more compressed bytes than the file holds before it.
  size_t directory = archive.find("PK\x01\x02");
  std::string cut = archive.substr(0, 30 + 5) + archive.substr(directory);
  uint32_t shift = static_cast<uint32_t>(directory - 35);
  // The end record's directory offset moves with the cut.
  size_t end = cut.size() - 22;
  uint32_t offset = static_cast<uint8_t>(cut[end + 16]) | static_cast<uint8_t>(cut[end + 17]) << 8 |
                    static_cast<uint8_t>(cut[end + 18]) << 16 |
                    static_cast<uint32_t>(static_cast<uint8_t>(cut[end + 19])) << 24;
  offset -= shift;
  for (int k = 0; k < 4; ++k) cut[end + 16 + k] = static_cast<char>(offset >> (8 * k));
  std::string message = failure([&] {
    std::unique_ptr<ZipReader> zip(openBlock(cut));
    entryBytes(*zip, 0);
  });
  EXPECT_NE(message, "");
}

// A "non-recursive" bomb: every directory entry names the same small compressed stream, so
// the archive would inflate to many times what its bytes can hold. Reading stops once the
// archive has produced more than its size allows.
TEST(ZipReader, OverlappingEntriesStopAtTheInflationLimit) {
  std::vector<RawEntry> entries{deflatedEntry("kernel.bin", std::string(1 << 20, '\0'))};
  for (int i = 1; i < 200; ++i) {
    RawEntry alias;
    alias.name = "copy" + std::to_string(i) + ".bin";
    alias.sharesDataOf = 0;
    entries.push_back(alias);
  }
  std::string archive = buildZip(entries);
  ASSERT_LT(archive.size(), 20000u);
  std::unique_ptr<ZipReader> zip(openBlock(archive));
  ASSERT_EQ(zip->size(), 200u);
  std::string message;
  size_t read = 0;
  for (size_t i = 0; i < zip->size() && message.empty(); ++i) {
    message = failure([&] { read += entryBytes(*zip, i).size(); });
  }
  EXPECT_EQ(message, "archive inflates beyond its plausible size");
  EXPECT_LT(read, 200u << 20);
}

// Every truncation and a few thousand single-byte changes of a small package: each must open
// and read or end in a kverror (run under the sanitizers, also without touching bad memory).
TEST(ZipReader, DamagedCopiesOfAPackageFailCleanly) {
  std::string rows;
  for (int i = 0; i < 300; ++i) rows += "<row r=\"" + std::to_string(i) + "\"/>";
  std::string archive = buildZip({storedEntry("[Content_Types].xml", "<Types/>"),
                                  deflatedEntry("xl/worksheets/sheet1.xml", rows),
                                  deflatedEntry("xl/workbook.xml", "<workbook><sheets/></workbook>"),
                                  storedEntry("xl/media/image1.png", "\x89PNG....")});
  auto readAll = [](const std::string& bytes) {
    try {
      ZipReader zip(bytes.data(), static_cast<unsigned>(bytes.size()));
      for (size_t i = 0; i < zip.size(); ++i) {
        zip.name(i);
        try {
          entryBytes(zip, i);
        } catch (const korvo::kverror&) {
        }
      }
    } catch (const korvo::kverror&) {
    }
  };
  for (size_t n = 0; n < archive.size(); ++n) readAll(archive.substr(0, n));
  std::mt19937 random(7);
  for (int k = 0; k < 4000; ++k) {
    std::string damaged = archive;
    size_t at = random() % damaged.size();
    damaged[at] = static_cast<char>(k % 3 == 0 ? 0xFF : k % 3 == 1 ? 0 : random());
    readAll(damaged);
  }
}
