// The ZIP writer, checked by reading its archives back with our reader and with Python's
// zipfile module, and the reader checked on archives that zipfile wrote.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "TestUtil.h"
#include "ZipFixture.h"
#include "ZipBytes.h"
#include "core/TextConv.h"
#include "core/kverror.h"
#include "xml/book/ZipReader.h"
#include "xml/book/ZipWriter.h"

using korvo::ZipReader;
using korvo::ZipWriter;
using namespace korvo_test;

namespace {

// Paths start with a slash because the writer drops the first character of a path and the reader
// puts a slash in front of each name. The same Part therefore serves as input and as expected
// result.
struct Part {
  std::wstring path;  // package path given to the writer
  std::string bytes;
};

// The shortest line is 40 bytes, so the 20000 lines used below come to at least 800,000 bytes.
// Line i = 1 holds row 2, cell A2 and the value 7.
std::string text(size_t lines) {
  std::string out;
  for (size_t i = 0; i < lines; ++i)
    out += "<row r=\"" + std::to_string(i + 1) + "\"><c r=\"A" + std::to_string(i + 1) +
           "\"><v>" + std::to_string(i * 7) + "</v></c></row>\n";
  return out;
}

// The fixed seed gives the same bytes on every call, so a failure can be repeated. Each byte is
// the low eight bits of one random number.
std::string noise(size_t n) {
  std::mt19937 random(42);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(random());
  return out;
}

// Parts of the sizes that matter: empty, stored (1 to 4 bytes), the smallest deflated one,
// compressible text larger than the 64 KiB buffer, incompressible bytes, a non-ASCII name.
std::vector<Part> sampleParts() {
  // The order counts: expectParts and the Python listing both compare entries by position.
  return {
      {L"/[Content_Types].xml", "<Types/>"},
      {L"/_rels/.rels", ""},
      {L"/xl/a1.bin", "A"},
      {L"/xl/a4.bin", "ABCD"},
      {L"/xl/a5.bin", "ABCDE"},
      {L"/xl/worksheets/sheet1.xml", text(20000)},
      {L"/xl/media/bild-\u00e4\u4e2d.png", noise(300000)},
  };
}

// The archive bytes are fetched after close(), since the writer has no block to hand out before
// it.
std::string written(const std::vector<Part>& parts) {
  ZipWriter writer;
  for (const Part& p : parts) writer.add(p.path, p.bytes.data(), p.bytes.size());
  writer.close();
  return archiveBytes(writer);
}

// The size check comes first so that the loop cannot index past the shorter list. ASSERT_EQ
// returns from this helper alone, which is why it must be void; the calling test carries on after
// a mismatch.
void expectParts(ZipReader& zip, const std::vector<Part>& parts) {
  ASSERT_EQ(zip.size(), parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(zip.name(i), parts[i].path);
    EXPECT_EQ(entryBytes(zip, i), parts[i].bytes) << i;
  }
}

// Prints "name|method|size|crc" per entry after zipfile has checked every entry's check sum
// against its bytes.
const char* kListScript = R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
for i in z.infolist():
    assert len(z.read(i)) == i.file_size
    line = '%s|%d|%d|%d\n' % (i.filename, i.compress_type, i.file_size, i.CRC)
    sys.stdout.buffer.write(line.encode('utf-8'))
)";

// Must match the line format of kListScript field for field. "/xl/a4.bin" with "ABCD" gives
// "xl/a4.bin|0|4|" and its check sum, while the five bytes of a5.bin give method 8. The path must
// not be empty, or substr(1) throws.
std::string listLine(const Part& p) {
  // Entries of at most 4 bytes are stored, every longer one is deflated.
  int method = p.bytes.size() <= 4 ? 0 : 8;
  return korvo::toUtf8(p.path.substr(1)) + "|" + std::to_string(method) + "|" +
         std::to_string(p.bytes.size()) + "|" + std::to_string(crcOf(p.bytes));
}

}  // namespace

TEST(ZipWriter, MemoryArchiveReadsBackWithOurReader) {
  std::vector<Part> parts = sampleParts();
  std::string archive = written(parts);
  ZipReader zip(archive.data(), static_cast<unsigned>(archive.size()));
  expectParts(zip, parts);
}

TEST(ZipWriter, FileArchiveReadsBackWithOurReaderFromFileAndMemory) {
  std::vector<Part> parts = sampleParts();
  auto dir = scratchDir("zip_file_archive");
  // A non-ASCII file name reaches the file system as UTF-8.
  std::string narrow = (dir / "out \xc3\xbc.xlsx").string();
  std::wstring path = korvo::toWide(narrow);
  // The older content shows that the writer replaces an existing file instead of failing on it or
  // adding to it.
  writeFile(narrow, "an older file that is no archive at all");
  {
    // The inner scope destroys the writer before the file is opened for reading.
    ZipWriter writer(path, true);
    for (const Part& p : parts) writer.add(p.path, p.bytes.data(), p.bytes.size());
    writer.close();
  }
  ZipReader fromFile(path, true);
  expectParts(fromFile, parts);
  std::string archive = readFile(narrow);
  ZipReader fromMemory(archive.data(), static_cast<unsigned>(archive.size()));
  expectParts(fromMemory, parts);
}

TEST(ZipWriter, PythonReadsOurArchiveWithStoredTinyAndDeflatedEntries) {
  if (!pythonHas("zipfile")) GTEST_SKIP() << "Debian's python3 is missing";
  std::vector<Part> parts = sampleParts();
  auto dir = scratchDir("zip_python_reads");
  writeFile(dir / "out.zip", written(parts));
  CommandResult r = runPython(kListScript, shellQuote((dir / "out.zip").string()));
  // A failed assert in the script ends Python with a nonzero status, which stops the test before
  // the listings are compared.
  ASSERT_EQ(r.status, 0) << r.output;
  std::string expected;
  for (const Part& p : parts) expected += listLine(p) + "\n";
  EXPECT_EQ(r.output, expected);
}

TEST(ZipWriter, EntryNameLosesItsFirstCharacterWhateverItIs) {
  ZipWriter writer;
  writer.add(L"/xl/workbook.xml", "<workbook/>", 11);
  writer.add(L"xl/styles.xml", "<styleSheet/>", 13);
  writer.close();
  const std::string archive = archiveBytes(writer);
  // Names lie uncompressed in the ZIP headers, so a plain byte search finds them.
  EXPECT_NE(archive.find("xl/workbook.xml"), std::string::npos);
  EXPECT_NE(archive.find("l/styles.xml"), std::string::npos);
  // Needed beside the search above, because "l/styles.xml" would also be found inside an uncut
  // "xl/styles.xml".
  EXPECT_EQ(archive.find("xl/styles.xml"), std::string::npos);
  ZipReader zip(archive.data(), archive.size());
  EXPECT_EQ(zip.name(1), L"/l/styles.xml");
}

TEST(ZipWriter, AddFromFileEqualsAddFromMemory) {
  auto dir = scratchDir("zip_add_file");
  std::vector<Part> parts = sampleParts();
  ZipWriter writer;
  for (const Part& p : parts) {
    // One temporary file is overwritten for every part, so add() must have taken in the content by
    // the time it returns. If reading waited until close(), all entries would hold the bytes of
    // the last part.
    writeFile(dir / "korvo-temp.xml", p.bytes);
    writer.add(p.path, (dir / "korvo-temp.xml").wstring());
  }
  writer.close();
  const std::string archive = archiveBytes(writer);
  ZipReader zip(archive.data(), archive.size());
  expectParts(zip, parts);
}

TEST(ZipWriter, RawBlockOnlyAfterCloseAndHandedOverOnce) {
  ZipWriter writer;
  writer.add(L"/a.xml", "hello world", 11);
  // Values other than null and 0 prove that getRaw itself clears both outputs when it has nothing
  // to give.
  const char* data = reinterpret_cast<const char*>(1);
  unsigned int size = 7;
  writer.getRaw(&data, &size);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0u);
  writer.close();
  // The early call above must not use up the single handover. From here the block belongs to the
  // caller, who releases it with std::free.
  writer.getRaw(&data, &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(data, 4), std::string("PK\3\4"));
  const char* again;
  unsigned int againSize;
  writer.getRaw(&again, &againSize);
  EXPECT_EQ(again, nullptr);
  EXPECT_EQ(againSize, 0u);
  ZipReader zip(data, size);
  EXPECT_EQ(entryBytes(zip, 0), "hello world");
  std::free(const_cast<char*>(data));
}

// A refused add() must leave the writer usable: after five refusals close() still succeeds and the
// archive holds just the first entry.
TEST(ZipWriter, RefusesWhatWouldMakeABrokenArchive) {
  ZipWriter writer;
  writer.add(L"/a.xml", "x", 1);
  // The same name twice would give an archive with two parts under one path.
  EXPECT_THROW(writer.add(L"/a.xml", "y", 1), korvo::kverror);
  // Dropping the first character of "/" leaves an empty entry name.
  EXPECT_THROW(writer.add(L"/", "y", 1), korvo::kverror);
  EXPECT_THROW(writer.add(L"", "y", 1), korvo::kverror);
  EXPECT_THROW(writer.add(L"/null.xml", nullptr, 10), korvo::kverror);
  // A source file that cannot be read is reported by add() itself and not put off until close().
  EXPECT_THROW(writer.add(L"/b.xml", std::wstring(L"/nonexistent/korvo/file")), korvo::kverror);
  writer.close();
  EXPECT_THROW(writer.add(L"/c.xml", "z", 1), korvo::kverror);
  const char* data;
  unsigned int size;
  writer.getRaw(&data, &size);
  ZipReader zip(data, size);
  ASSERT_EQ(zip.size(), 1u);
  EXPECT_EQ(zip.name(0), L"/a.xml");
  std::free(const_cast<char*>(data));
}

TEST(ZipWriter, ArchiveWithoutEntriesIsStillAnArchive) {
  if (!pythonHas("zipfile")) GTEST_SKIP() << "Debian's python3 is missing";
  auto dir = scratchDir("zip_empty");
  {
    ZipWriter writer((dir / "empty.zip").wstring(), true);
    writer.close();
  }
  ZipWriter memory;
  memory.close();
  const std::string archive = archiveBytes(memory);
  // File and memory output must agree byte for byte, even with no entries.
  EXPECT_EQ(archive, readFile(dir / "empty.zip"));
  ZipReader zip(archive.data(), archive.size());
  EXPECT_EQ(zip.size(), 0u);
  CommandResult r = runPython(kListScript, shellQuote((dir / "empty.zip").string()));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
}

TEST(ZipWriter, UnwritableTargetFailsWithLibzipDescription) {
  // Constructor, add() and close() share one try block, so the test accepts the error from
  // whichever of them reports it. The wording is left open; the message just must not be empty.
  try {
    ZipWriter writer(L"/nonexistent/korvo/folder/out.xlsx", true);
    writer.add(L"/a.xml", "hello", 5);
    writer.close();
    FAIL() << "an archive in a missing folder was reported written";
  } catch (const korvo::kverror& e) {
    EXPECT_NE(std::string(e.what()), "");
  }
}

// zipfile writes stored, deflated and bzip2 entries, with and without a UTF-8 name; our
// reader must give back every byte from the file and from memory, and in file form.
TEST(ZipReader, ReadsPythonArchivesOfEveryMethod) {
  if (!pythonHas("zipfile") || !pythonHas("bz2")) GTEST_SKIP() << "Debian's python3 lacks zipfile/bz2";
  auto dir = scratchDir("zip_python_writes");
  std::string script = R"(
import sys, zipfile
rows = ''.join('<row r="%d"><v>%d</v></row>\n' % (i, i * 3) for i in range(30000)).encode()
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr('[Content_Types].xml', b'<Types/>', zipfile.ZIP_DEFLATED)
    z.writestr('xl/stored.xml', rows, zipfile.ZIP_STORED)
    z.writestr('xl/deflated.xml', rows, zipfile.ZIP_DEFLATED)
    z.writestr('xl/bzip2.xml', rows, zipfile.ZIP_BZIP2)
    z.writestr('xl/empty.bin', b'', zipfile.ZIP_DEFLATED)
    z.writestr('xl/media/\u00e9t\u00e9.bin', bytes(range(256)) * 5, zipfile.ZIP_BZIP2)
open(sys.argv[2], 'wb').write(rows)
)";
  auto archivePath = dir / "python.zip";
  CommandResult r = runPython(script, shellQuote(archivePath.string()) + " " +
                                          shellQuote((dir / "rows.xml").string()));
  ASSERT_EQ(r.status, 0);
  std::string rows = readFile(dir / "rows.xml");
  std::string binary;
  // Mirrors bytes(range(256)) * 5 in the script: 1280 bytes with every byte value, NUL included.
  for (int k = 0; k < 5; ++k)
    for (int b = 0; b < 256; ++b) binary += static_cast<char>(b);
  std::vector<Part> expected = {
      {L"/[Content_Types].xml", "<Types/>"},
      {L"/xl/stored.xml", rows},
      {L"/xl/deflated.xml", rows},
      {L"/xl/bzip2.xml", rows},
      {L"/xl/empty.bin", ""},
      {L"/xl/media/\u00e9t\u00e9.bin", binary},
  };
  std::string archive = readFile(archivePath);
  ZipReader fromMemory(archive.data(), static_cast<unsigned>(archive.size()));
  expectParts(fromMemory, expected);
  ZipReader fromFile(archivePath.wstring(), true);
  expectParts(fromFile, expected);
  for (size_t i = 0; i < expected.size(); ++i) {
    std::wstring target = (dir / "entry.tmp").wstring();
    // The same target is reused, so each call must replace what the last one left. The empty entry
    // follows the bzip2 rows and must cut the file down to zero bytes.
    fromFile.data(i, target);
    EXPECT_EQ(readFile(dir / "entry.tmp"), expected[i].bytes) << i;
  }
}
