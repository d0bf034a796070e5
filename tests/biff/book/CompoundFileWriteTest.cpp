// Laying out compound files: new files, files saved again after a load, the mini stream, and
// workbook streams large enough to need DIFAT sectors; python3-olefile reads every result.
#include <gtest/gtest.h>

#include "CompoundFileBuilder.h"
#include "XlsTestSupport.h"
#include "core/kverror.h"
#include "CompoundFileImage.h"

#include <fstream>

namespace korvo_test {
namespace {

using korvo::DirEntry;
using korvo::ENDOFCHAIN;
using korvo::FATSECT;
using korvo::FREESECT;
using korvo::kverror;

// Writes compound files with the library, reads them back and compares header, FAT, directory and
// stream bytes with a layout worked out by hand. New files come from newFile; others are built by
// buildCompoundFile, opened by an XlsReader and saved by saveWith around the workbook bytes it is
// given. Some tests drive korvo::Xls directly, where reset and setStreamPtr come before
// writeHeader, the writes and close. Where olefile is used, it gives a second reading after the
// library's own checks, so those have already run when it is missing.
TEST(CompoundFileWrite, NewFileLayout) {
  const std::string workbook = patternBytes(100, 1);
  const std::string image = newFile(workbook);
  // Workbook padded to 4096 bytes: sectors 0-7; three FAT sectors 8-10; the directory at 11.
  ASSERT_EQ(image.size(), 512u * 13);
  XlsReader reader(image);
  reader.open();
  const auto& h = reader.xls.file().header();
  // Twelve sectors would fit one FAT sector of 128 entries, yet three are expected, and the
  // directory's place at 11 follows from that.
  EXPECT_EQ(h.numFatSectors, 3u);
  EXPECT_EQ(h.difat[0], 8u);
  EXPECT_EQ(h.difat[1], 9u);
  EXPECT_EQ(h.difat[2], 10u);
  EXPECT_EQ(h.difat[3], FREESECT);
  EXPECT_EQ(h.firstDirSectorLocation, 11u);
  EXPECT_EQ(h.firstDifatSectorLocation, ENDOFCHAIN);
  EXPECT_EQ(h.numDifatSectors, 0u);
  EXPECT_EQ(h.miniFatSectorLocation, ENDOFCHAIN);
  EXPECT_EQ(h.numMiniFatSectors, 0u);
  EXPECT_EQ(h.miniStreamCutoff, 4096u);
  EXPECT_EQ(h.majorVersion, 3);
  const auto& fat = reader.xls.file().fat();
  for (u32 i = 0; i < 7; ++i) EXPECT_EQ(fat[i], i + 1);
  EXPECT_EQ(fat[7], ENDOFCHAIN);
  EXPECT_EQ(fat[8], FATSECT);
  EXPECT_EQ(fat[10], FATSECT);
  EXPECT_EQ(fat[11], ENDOFCHAIN);
  // The first entry behind the last sector in use: the FAT covers 3 * 128 = 384 sectors, the file
  // has 12.
  EXPECT_EQ(fat[12], FREESECT);
  // A 512-byte sector holds four entries of 128 bytes; only the root and the workbook are in use.
  ASSERT_EQ(reader.xls.file().directory().size(), 4u);
  const DirEntry& root = reader.xls.file().directory()[0];
  EXPECT_EQ(root.nameText(), L"Root Entry");
  EXPECT_EQ(root.type, 5);
  EXPECT_EQ(root.childID, 1u);
  // With no small streams there is no mini stream, so the root owns no sectors and has size 0.
  EXPECT_EQ(root.startingSectorLocation, ENDOFCHAIN);
  EXPECT_EQ(root.streamSize, 0u);
  const DirEntry& wb = reader.xls.file().directory()[1];
  EXPECT_EQ(wb.nameText(), L"Workbook");
  // The length counts bytes and includes the terminator: (8 + 1) * 2 = 18.
  EXPECT_EQ(wb.length, 18);
  EXPECT_EQ(wb.startingSectorLocation, 0u);
  // The entry records the padded size, not the 100 bytes written, which is why the comparisons
  // below pad the workbook first.
  EXPECT_EQ(wb.streamSize, 4096u);
  // The unused half of the directory sector is zero.
  EXPECT_EQ(image.substr(image.size() - 256), std::string(256, '\0'));
  std::string padded = workbook;
  padded.resize(4096, '\0');
  EXPECT_EQ(readWorkbook(reader.xls), padded);

  if (!haveOlefile()) GTEST_SKIP() << "python3-olefile is not installed";
  auto streams = oleStreams(image, "new-file");
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(streams[1], padded);
}

TEST(CompoundFileWrite, MiniStreamWorkbookSavedIntoRegularSectors) {
  const std::string workbook = patternBytes(3000, 2);
  const std::string summary = patternBytes(200, 3);
  const std::string big = patternBytes(5000, 4);
  // The workbook comes first in the mini stream, with mini sectors 0-46, and the summary follows
  // in 47-50. Saving has to renumber the summary once the workbook has moved out.
  BuiltFile built = buildCompoundFile({{L"Workbook", workbook}, {L"\x05SummaryInformation", summary}, {L"Big", big}});

  XlsReader reader(built.image);
  reader.open();
  auto streams = libraryStreams(reader.xls);
  EXPECT_EQ(streams[1], workbook);
  EXPECT_EQ(streams[2], summary);
  EXPECT_EQ(streams[3], big);
  ASSERT_EQ(reader.xls.file().keptStreams().size(), 2u);  // the summary and "Big"

  const std::string saved = saveWith(reader.xls, false, workbook);
  XlsReader again(saved);
  again.open();
  const auto& dir = again.xls.file().directory();
  EXPECT_EQ(dir[1].startingSectorLocation, 0u);
  EXPECT_EQ(dir[1].streamSize, 4096u);
  // The new mini stream holds the small stream alone: the workbook's old mini sectors are gone.
  EXPECT_EQ(dir[2].startingSectorLocation, 0u);
  // 200 bytes round up to four mini sectors of 64.
  EXPECT_EQ(dir[0].streamSize, 4u * 64);
  auto reread = libraryStreams(again.xls);
  EXPECT_EQ(reread[2], summary);
  EXPECT_EQ(reread[3], big);
  std::string padded = workbook;
  padded.resize(4096, '\0');
  EXPECT_EQ(reread[1], padded);
  // Kept streams follow the workbook in directory order, each one contiguous chain; the
  // miniFAT comes after them.
  const u32 rootStart = dir[0].startingSectorLocation;
  const u32 bigStart = dir[3].startingSectorLocation;
  // The padded workbook takes sectors 0-7, so the mini stream, whose chain starts at the root
  // entry, comes next.
  EXPECT_EQ(rootStart, 8u);
  // The mini stream's 256 bytes fit one sector.
  EXPECT_EQ(bigStart, rootStart + 1);
  // 5000 bytes take ten sectors, 9-18, which puts the miniFAT at 19.
  EXPECT_EQ(again.xls.file().header().miniFatSectorLocation, bigStart + 10);
  const auto& fat = again.xls.file().fat();
  for (u32 s = bigStart; s < bigStart + 9; ++s) EXPECT_EQ(fat[s], s + 1);
  EXPECT_EQ(fat[bigStart + 9], ENDOFCHAIN);

  if (!haveOlefile()) GTEST_SKIP() << "python3-olefile is not installed";
  auto original = oleStreams(built.image, "mini-original");
  EXPECT_EQ(original[1], workbook);
  EXPECT_EQ(original[2], summary);
  EXPECT_EQ(original[3], big);
  auto written = oleStreams(saved, "mini-saved");
  // The reread map already holds the padded workbook, so both readers must agree on all streams,
  // padding included.
  EXPECT_EQ(written, reread);
}

// Workbook streams around the size at which the FAT needs 110 sectors, and with them the first
// DIFAT sector (over 7 MB), and one of 7.5 MiB.
TEST(CompoundFileWrite, LargeWorkbookNeedsDifat) {
  struct Case {
    u32 sectors;
    u32 numFat;
    u32 numDifat;
  };
  // The expected counts fit sectors / 128 + 3 in whole numbers: 13695 gives 106 + 3 = 109, 13696
  // gives 107 + 3 = 110 and 15400 gives 120 + 3 = 123. The header has room for 109 FAT locations,
  // so the 110th brings in a DIFAT sector.
  for (const Case& c : {Case{13695, 109, 0}, Case{13696, 110, 1}, Case{15400, 123, 1}}) {
    SCOPED_TRACE(c.sectors);
    // Stopping 100 bytes short leaves the last sector partly filled while the sector count stays
    // the same.
    const std::string workbook = patternBytes(size_t(c.sectors) * 512 - 100, 5);
    const std::string image = newFile(workbook);
    XlsReader reader(image);
    reader.open();
    const auto& h = reader.xls.file().header();
    EXPECT_EQ(h.numFatSectors, c.numFat);
    EXPECT_EQ(h.numDifatSectors, c.numDifat);
    if (c.numDifat) {
      // The workbook occupies sectors 0 to c.sectors - 1, so the DIFAT sector comes directly
      // behind it and is marked as such in the FAT.
      EXPECT_EQ(h.firstDifatSectorLocation, c.sectors);
      EXPECT_EQ(reader.xls.file().fat()[c.sectors], korvo::DIFSECT);
    }
    EXPECT_EQ(reader.xls.file().fat().size(), size_t(c.numFat) * 128);
    EXPECT_EQ(readWorkbook(reader.xls), workbook);
    // Saved again from the load: the same file.
    EXPECT_EQ(saveWith(reader.xls, false, workbook), image);

    if (!haveOrSkip(haveOlefile(), "python3-olefile is missing")) continue;
    auto streams = oleStreams(image, "large-" + std::to_string(c.sectors));
    ASSERT_EQ(streams.size(), 1u);
    // Compared through EXPECT_TRUE because a failing EXPECT_EQ would print two strings of about
    // seven million bytes.
    EXPECT_TRUE(streams[1] == workbook) << "olefile reads another workbook stream";
  }
}

// Version 4 files (4096-byte sectors) are read, and saved as version 3 files with every stream.
TEST(CompoundFileWrite, FourKilobyteSectors) {
  // 3000 bytes lie in the mini stream, 4096 is the first size in regular sectors and fills exactly
  // one, and 9000 needs a chain of three.
  for (size_t wbSize : {size_t(3000), size_t(4096), size_t(9000)}) {
    SCOPED_TRACE(wbSize);
    const std::string workbook = patternBytes(wbSize, 20);
    const std::string small = patternBytes(100, 21);
    const std::string big = patternBytes(5000, 22);
    BuiltFile built = buildCompoundFile({{L"Workbook", workbook}, {L"Small", small}, {L"Big", big}}, 12);
    XlsReader reader(built.image);
    reader.open();
    // One directory sector of 4096 bytes holds 4096 / 128 = 32 entries; the reader keeps the
    // unused ones too.
    EXPECT_EQ(reader.xls.file().directory().size(), 32u);
    auto streams = libraryStreams(reader.xls);
    EXPECT_TRUE(streams[1] == workbook);
    EXPECT_EQ(streams[2], small);
    EXPECT_TRUE(streams[3] == big);

    const std::string saved = saveWith(reader.xls, false, workbook);
    XlsReader again(saved);
    again.open();
    // A shift of 9 means 512-byte sectors: the sector size of the file read is not carried over.
    EXPECT_EQ(again.xls.file().header().sectorShift, 9);
    auto reread = libraryStreams(again.xls);
    EXPECT_EQ(reread[2], small);
    EXPECT_TRUE(reread[3] == big);
    if (!haveOrSkip(haveOlefile(), "python3-olefile is missing")) continue;
    auto theirs = oleStreams(built.image, "v4-" + std::to_string(wbSize));
    EXPECT_EQ(theirs, streams);
    EXPECT_EQ(oleStreams(saved, "v4-saved-" + std::to_string(wbSize)), reread);
  }
}

// Storages, the streams inside them and empty streams survive a load and a save.
TEST(CompoundFileWrite, StoragesAreKept) {
  // The directory indexes used below follow from this order: the root is 0, Workbook 1, the
  // storage 2, its streams 3 and 4, the summary 5 and Empty 6.
  const std::vector<std::pair<std::wstring, std::string>> streams = {
      {L"Workbook", patternBytes(4500, 40)},
      {L"_VBA_PROJECT_CUR/dir", patternBytes(300, 41)},
      {L"_VBA_PROJECT_CUR/Module1", patternBytes(6000, 42)},
      {L"\x05SummaryInformation", patternBytes(120, 43)},
      {L"Empty", ""},
  };
  BuiltFile built = buildCompoundFile(streams);
  XlsReader reader(built.image);
  reader.open();
  ASSERT_EQ(reader.xls.file().directory()[2].type, 1);  // the storage
  auto before = libraryStreams(reader.xls);
  const std::string saved = saveWith(reader.xls, false, before[1]);
  XlsReader again(saved);
  again.open();
  auto after = libraryStreams(again.xls);
  // Whole maps can be compared because the 4500-byte workbook is above 4096 bytes and so is not
  // padded on saving.
  EXPECT_EQ(after, before);
  EXPECT_EQ(again.xls.file().directory()[2].nameText(), L"_VBA_PROJECT_CUR");
  // The storage still points to its first stream, entry 3, so the tree kept its links as well as
  // its names.
  EXPECT_EQ(again.xls.file().directory()[2].childID, 3u);
  // A stream of size 0 is not kept; its entry comes back as it was.
  EXPECT_EQ(reader.xls.file().keptStreams().count(6), 0u);
  EXPECT_EQ(again.xls.file().directory()[6].nameText(), L"Empty");
  EXPECT_EQ(again.xls.file().directory()[6].startingSectorLocation, korvo::ENDOFCHAIN);
  EXPECT_EQ(again.xls.file().directory()[6].streamSize, 0u);

  if (!haveOlefile()) GTEST_SKIP() << "python3-olefile is not installed";
  const std::string listing = "import olefile,sys\nfor p in olefile.OleFileIO(sys.argv[1]).listdir(True, True): print('/'.join(p))";
  std::filesystem::path dir = scratchDir("storages");
  writeFile(dir / "in.xls", built.image);
  writeFile(dir / "out.xls", saved);
  auto in = runPython(listing, shellQuote((dir / "in.xls").string()));
  auto out = runPython(listing, shellQuote((dir / "out.xls").string()));
  // Two failed listings could also be equal, so one expected path is looked for before the outputs
  // are compared.
  EXPECT_NE(in.output.find("_VBA_PROJECT_CUR/Module1"), std::string::npos) << in.output;
  EXPECT_EQ(in.output, out.output);
  EXPECT_EQ(oleStreams(saved, "storages-saved"), after);
}

TEST(CompoundFileWrite, WorkbookEntryByName) {
  struct Case {
    std::vector<std::wstring> names;
    // The root takes index 0, so the first name has index 1.
    u32 expected;  // directory index
  };
  const std::vector<Case> cases = {
      {{L"Book"}, 1},                // BIFF5
      {{L"Book", L"Workbook"}, 2},   // "Workbook" wins
      {{L"WORKBOOK"}, 1},            // case does not matter
      {{L"Other", L"book"}, 2},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::wstring, std::string>> streams;
    // The seed differs for each stream, so reading the wrong one shows in the bytes and not only
    // in the index.
    for (size_t i = 0; i < c.names.size(); ++i) streams.push_back({c.names[i], patternBytes(300, unsigned(i))});
    XlsReader reader(buildCompoundFile(streams).image);
    reader.open();
    EXPECT_EQ(reader.xls.file().workbookEntry(), c.expected);
    EXPECT_EQ(readWorkbook(reader.xls), streams[c.expected - 1].second);
  }
}

TEST(CompoundFileWrite, MiniFatSectorZeroMeansNone) {
  BuiltFile built = buildCompoundFile({{L"Workbook", patternBytes(5000, 6)}});
  // Sector 0 of this image is the FAT, so taking the 0 as a location would load the FAT as a
  // miniFAT. The 5000-byte workbook lies in regular sectors and needs no miniFAT.
  putU32(built.image, 60, 0);
  putU32(built.image, 64, 0);
  XlsReader reader(built.image);
  reader.open();
  EXPECT_TRUE(reader.xls.file().miniFat().empty());
  EXPECT_EQ(readWorkbook(reader.xls), patternBytes(5000, 6));
}

TEST(CompoundFileWrite, ReadingPastTheChainSetsEof) {
  const std::string image = newFile(patternBytes(5000, 7));
  XlsReader reader(image);
  reader.open();
  std::string buf(6000, '\0');
  // 10 sectors hold 5120 bytes: the bytes behind the stream's end inside its last sector come too.
  EXPECT_EQ(reader.xls.read(&buf[0], 6000), 5120);
  EXPECT_TRUE(reader.xls.eof());
  // Once the chain is used up, a further read delivers nothing instead of starting again or
  // failing.
  EXPECT_EQ(reader.xls.read(&buf[0], 10), 0);
}

TEST(CompoundFileWrite, FailedStreams) {
  korvo::Xls xls;
  xls.reset(true);
  std::stringstream bad;
  // With badbit set, output fails and tellp returns -1, so the calls below meet a failed stream
  // without a real file.
  bad.setstate(std::ios::badbit);
  xls.setStreamPtr(&bad);
  EXPECT_EQ(messageOf([&] { xls.writeHeader(); }), "stream error");
  EXPECT_EQ(messageOf([&] { xls.write("abc", 3); }), "stream error, perhaps it's too small writing buffer");
  EXPECT_EQ(messageOf([&] { xls.writePos(); }), "can't get the current write position");
  EXPECT_EQ(messageOf([&] { xls.close(); }), "stream error, perhaps it's too small writing buffer");
}

TEST(CompoundFileWrite, DirEntryNames) {
  EXPECT_EQ(messageOf([] { DirEntry e(nullptr, 2, 0); }), "DirEntry::DirEntry(): incorrect name");
  // The name field has 32 units including the terminator, so 32 letters are one too many and 31,
  // tried next, just fit.
  EXPECT_EQ(messageOf([] { DirEntry e(std::wstring(32, L'a').c_str(), 2, 0); }),
            "DirEntry::DirEntry(): newName is too big (length must be less 32)");
  DirEntry e(std::wstring(31, L'a').c_str(), 2, 7);
  // (31 + 1) * 2 = 64 bytes, the whole name field.
  EXPECT_EQ(e.length, 64);
  EXPECT_EQ(e.color, 1);
  EXPECT_EQ(e.childID, 7u);
  EXPECT_EQ(e.leftSiblingID, korvo::NOSTREAM);
}

}  // namespace
}  // namespace korvo_test

namespace korvo_test {
namespace {

// The instance for wide-text books behaves as the narrow one.
TEST(CompoundFileWrite, WideInstanceWritesTheSameFile) {
  const std::string workbook = patternBytes(5000, 30);
  korvo::Xls wide;
  wide.reset(true);
  std::stringstream out(std::ios::in | std::ios::out | std::ios::binary);
  wide.setStreamPtr(&out);
  wide.writeHeader();
  wide.write(workbook.data(), long(workbook.size()));
  wide.close();
  EXPECT_EQ(out.str(), newFile(workbook));

  std::stringstream in(out.str(), std::ios::in | std::ios::out | std::ios::binary);
  // The same object now turns from writing to reading; the reset comes before it is given the new
  // stream.
  wide.reset(true);
  wide.setStreamPtr(&in);
  wide.calcFileSize();
  u32 counter = 0;
  wide.readHeader(counter);
  EXPECT_EQ(counter, 512u + 3 * 512 + 512);  // the header, three FAT sectors and the directory
  std::string back(5000, '\0');
  // The chain's ten sectors hold 5120 bytes; asking for exactly 5000 leaves out the fill behind
  // the data.
  EXPECT_EQ(wide.read(&back[0], 5000), 5000);
  EXPECT_TRUE(back == workbook);
}

}  // namespace
}  // namespace korvo_test

namespace korvo_test {
namespace {

// Files on disk go through one std::fstream, whose read and write positions are one: the
// writer's seeks (the header placeholder, Continue length patches) must still land right.
TEST(CompoundFileWrite, FileStreams) {
  std::filesystem::path dir = scratchDir("file-streams");
  const std::string path = (dir / "book.xls").string();
  const std::string data = patternBytes(9000, 50);
  {
    // trunc creates the file or empties an old one, which in | out alone would not do. The
    // enclosing block closes the stream before the file is opened for reading.
    std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc);
    korvo::Xls xls;
    xls.reset(true);
    xls.setStreamPtr(&out);
    xls.writeHeader();
    xls.write(0x00EB, korvo::kMaxRecordData);
    // Counts the room left in the current record; writeInt16 and finish update it.
    u16 remaining = korvo::kMaxRecordData;
    korvo::ContinueWriter cw(xls);
    // The data goes out two bytes at a time. The first record is full after 8224 / 2 = 4112
    // values, and the rest goes into a Continue record.
    for (size_t i = 0; i < data.size(); i += 2) xls.writeInt16(getU16(data, i), remaining);
    cw.finish(remaining);
    // What remains now holds the length of the last record, 776 bytes, not free room.
    EXPECT_EQ(remaining, 9000 - 8224);
    xls.close();
  }
  std::fstream in(path, std::ios::in | std::ios::binary);
  korvo::Xls xls;
  openImage(xls, in);
  u16 id = 0, length = 0;
  xls.readInt16(&id);
  xls.readInt16(&length);
  EXPECT_EQ(id, 0x00EB);
  EXPECT_EQ(length, 8224);
  // Marks the start of the record's body, so that the same data can be read a second time after
  // crossing into the Continue record.
  xls.setCheckPoint(length);
  std::string back(data.size(), '\0');
  EXPECT_EQ(xls.readWithContinueRecords(&back[0], long(back.size()), length), long(back.size()));
  EXPECT_TRUE(back == data);
  // The position alone is not enough: the length of the first record has to come back too, since
  // the read across records has changed it.
  length = xls.restoreCheckPoint();
  EXPECT_EQ(length, 8224);
  EXPECT_EQ(xls.readWithContinueRecords(&back[0], long(back.size()), length), long(back.size()));
  EXPECT_TRUE(back == data);
  if (!haveOlefile()) GTEST_SKIP() << "python3-olefile is missing";
  auto streams = oleStreams(readFile(path), "file-streams");
  EXPECT_EQ(streams[1].size(), 4u + 9000 + 4);  // one record header and one Continue header
}

}  // namespace
}  // namespace korvo_test
