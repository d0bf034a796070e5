// Damaged and hostile compound files: each ends in its message, without a crash, a hang or an
// allocation larger than the file justifies.
#include <gtest/gtest.h>

#include "ReplacedNew.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

#include "CompoundFileBuilder.h"
#include "core/kverror.h"
#include "XlsTestSupport.h"

// The largest single allocation of the program is recorded, so that a test can see whether a
// count taken from a damaged file reached an allocation. (Only this test file of the program
// replaces the global allocation functions.)
namespace {
// Runs a table of damages against two small compound files built in memory and checks the exact
// message each one ends in. A case builds a fresh image, alters bytes or cuts it, then hands it to
// the reader, which opens it, reads the workbook stream and then the sections; the first kverror
// stops that sequence. Meanwhile a hook shared by the whole program records the largest single
// allocation, which must stay in proportion to the damaged image. The hook is installed as a side
// effect of initializing this constant, through the comma operator.
const bool hooked = (korvo_test::allocationHook = korvo_test::recordLargestAllocation, true);
}  // namespace

namespace korvo_test {
namespace {

using korvo::ENDOFCHAIN;
using korvo::FREESECT;

// Messages are compared as whole strings, so a change of wording in the library has to be repeated
// here and in the table.
const char* const kBrokenChain = "compound file is corrupt: the workbook stream's sector chain is broken";
const char* const kBrokenOther = "compound file is corrupt: the sector chain of another stream is broken";
const char* const kBadHeader = "compound file header is corrupt: unknown sector size";

// Base A: a 3000-byte workbook in the mini stream and a 5000-byte stream "Big". Sectors: FAT 0,
// directory 1, miniFAT 2, mini stream 3-8, "Big" 9-18.
BuiltFile baseSmall() {
  // 3000 bytes take 47 mini sectors (0-46), or 3008 bytes of mini stream; 5000 bytes take 10
  // sectors. With the header the image has 20 * 512 = 10240 bytes. Directory entry 1 is the
  // workbook and entry 2 is "Big"; the damages below rely on these numbers.
  return buildCompoundFile({{L"Workbook", patternBytes(3000, 1)}, {L"Big", patternBytes(5000, 2)}});
}
// Base B: a 6000-byte workbook in regular sectors and a small stream. Sectors: FAT 0, directory
// 1, miniFAT 2, mini stream 3, workbook 4-15.
BuiltFile baseBig() {
  // At 6000 bytes the workbook passes the 4096-byte limit of the mini stream, so its chain is in
  // the FAT, where setFat can break it; in baseSmall the workbook's chain is in the miniFAT.
  return buildCompoundFile({{L"Workbook", patternBytes(6000, 3)}, {L"Small", patternBytes(200, 4)}});
}

// One damage and its outcome. The base is a function, so that a case alters its own copy; the
// message is "no error" where the reader is expected to put up with the damage.
struct Case {
  const char* name;
  BuiltFile (*base)();
  std::function<void(BuiltFile&)> damage;
  const char* message;
};

// Makes v the successor of sector s in the chain. In both bases the FAT is sector 0, so entry 15
// is at 512 + 4 * 15 = 572.
void setFat(BuiltFile& f, u32 s, u32 v) { putU32(f.image, f.fatEntry(s), v); }

// Built on the first call and shared afterwards: the instantiation takes the number of cases and
// their names from it, and a test finds its case by index.
const std::vector<Case>& cases() {
  // Plain offsets are header fields: 30 and 32 the sector shifts, 44 the FAT sector count, 48 the
  // directory start, 60 and 64 the miniFAT start and count, 68 and 72 those of the DIFAT, 76 its
  // first entry. In a directory entry, 116 is the starting sector and 120 the size.
  static const std::vector<Case> all = {
      {"file shorter than a header", baseSmall, [](BuiltFile& f) { f.image.resize(511); },
       "readHeader: file is corrupt (size < 512 bytes)"},
      {"other signature", baseSmall, [](BuiltFile& f) { f.image[0] = 'P'; }, "invalid file format"},
      {"sector shift 16", baseSmall, [](BuiltFile& f) { putU16(f.image, 30, 16); }, kBadHeader},
      {"sector shift 0", baseSmall, [](BuiltFile& f) { putU16(f.image, 30, 0); }, kBadHeader},
      {"sector shift 40", baseSmall, [](BuiltFile& f) { putU16(f.image, 30, 40); }, kBadHeader},
      {"mini sector shift 12", baseSmall, [](BuiltFile& f) { putU16(f.image, 32, 12); }, kBadHeader},
      {"FAT count differs from the DIFAT", baseSmall, [](BuiltFile& f) { putU32(f.image, 44, 2); },
       "Xls::loadFat(): extract fat sectors (1) not equal _header.numFatSectors (2)"},
      {"FAT sectors beyond the file", baseSmall,
       [](BuiltFile& f) {
         // Fills the header's 109 DIFAT entries with sector 7, which exists; what cannot be true
         // is a FAT of 109 sectors in a file that has 19.
         for (u32 i = 0; i < 109; ++i) putU32(f.image, 76 + 4 * i, 7);
         // Keeps the count in step with the entries, so that the case does not end in the count
         // mismatch tested above.
         putU32(f.image, 44, 109);
       },
       "loadFat: file is corrupt"},
      {"FAT sector past the end", baseSmall, [](BuiltFile& f) { putU32(f.image, 76, 1000); }, "loadFat: file is corrupt"},
      {"file cut inside the FAT", baseSmall, [](BuiltFile& f) { f.image.resize(612); }, "loadFat: file is corrupt"},
      {"absurd DIFAT count", baseSmall, [](BuiltFile& f) { putU32(f.image, 72, 0xFFFFFFFF); },
       "loadDifat: file is corrupt [1]"},
      {"DIFAT chain shorter than its count", baseSmall, [](BuiltFile& f) { putU32(f.image, 72, 1); },
       "Xls::loadDifat(): difat chain sectors (0) not equal _header.numDifatSectors (1)"},
      {"DIFAT chain longer than its count", baseSmall, [](BuiltFile& f) { putU32(f.image, 68, 2); },
       "Xls::loadDifat(): difat chain contains more sectors than _header.numDifatSectors (0)"},
      {"DIFAT chain loops", baseSmall,
       [](BuiltFile& f) {
         // Sector 9 as a DIFAT sector of free entries whose next DIFAT sector is itself.
         f.image.replace(f.sectorOffset(9), 508, std::string(508, '\xFF'));
         // The last four bytes of a DIFAT sector name the next one, here sector 9 again. The free
         // entries before them add no FAT sectors.
         putU32(f.image, f.sectorOffset(9) + 508, 9);
         putU32(f.image, 68, 9);
         // With a count of 3, the loop has to be noticed when the chain goes on to a fourth
         // sector.
         putU32(f.image, 72, 3);
       },
       "Xls::loadDifat(): difat chain contains more sectors than _header.numDifatSectors (3)"},
      {"DIFAT sector past the end", baseSmall,
       [](BuiltFile& f) {
         putU32(f.image, 68, 500);
         // The count agrees with a chain of one sector, which leaves the location, 500 in a file
         // of 19 sectors, as the damage.
         putU32(f.image, 72, 1);
       },
       "loadDifat: file is corrupt [1]"},
      {"directory sector beyond the FAT", baseSmall, [](BuiltFile& f) { putU32(f.image, 48, 5000); },
       "Xls::loadDir(): sector #5000 is not found in _fat"},
      {"directory chain into a free sector", baseSmall, [](BuiltFile& f) { setFat(f, 1, FREESECT); },
       "Xls::loadDir(): sector #4294967295 is not found in _fat"},
      {"directory sector points to itself", baseSmall, [](BuiltFile& f) { setFat(f, 1, 1); },
       "loadDir: error in fat [1]"},
      {"directory chain loops", baseSmall,
       [](BuiltFile& f) {
         setFat(f, 1, 3);
         // The chain runs 1, 3, 1, and neither sector names itself, so this is a different failure
         // from the self-pointing sector above, with a different message.
         setFat(f, 3, 1);
       },
       "loadDir: file is corrupt [1]"},
      {"directory sector past the end", baseSmall,
       [](BuiltFile& f) {
         setFat(f, 1, 100);
         // Entry 100 lies within the 128 entries of the FAT but has no sector in the file. Ending
         // the chain there keeps it from running into a free entry, which is another case.
         setFat(f, 100, ENDOFCHAIN);
       },
       "loadDir: file is corrupt [2]"},
      {"absurd miniFAT count", baseSmall, [](BuiltFile& f) { putU32(f.image, 64, 0x10000000); },
       "loadMiniFat: file is corrupt"},
      {"miniFAT sector past the end", baseSmall, [](BuiltFile& f) { putU32(f.image, 60, 5000); },
       "loadMiniFat: file is corrupt"},
      {"miniFAT sector points to itself", baseSmall, [](BuiltFile& f) { setFat(f, 2, 2); },
       "loadMiniFat: error in fat"},
      {"miniFAT chain longer than its count", baseSmall, [](BuiltFile& f) { setFat(f, 2, 9); },
       "error in loading minifat"},
      {"miniFAT chain into a free sector", baseSmall, [](BuiltFile& f) { setFat(f, 2, FREESECT); },
       "loadMiniFat: error in fat"},
      {"no workbook stream", baseSmall, [](BuiltFile& f) { f.image[f.dirEntry(1)] = 'X'; },
       "Xls::read(): workbook section is not found"},
      {"name without a terminating zero", baseSmall,
       [](BuiltFile& f) {
         // "Workbook" fills units 0-7 of the 32-unit name field; writing from 8 to 31 replaces its
         // terminator and leaves no zero in the field.
         for (u32 i = 8; i < 32; ++i) putU16(f.image, f.dirEntry(1) + 2 * i, 'x');
       },
       "Xls::read(): workbook section is not found"},
      {"workbook of absurd size", baseSmall, [](BuiltFile& f) { putU32(f.image, f.dirEntry(1) + 120, 0xFFFFFFFF); },
       "no error"},
      {"empty workbook stream", baseSmall, [](BuiltFile& f) { putU32(f.image, f.dirEntry(1) + 116, ENDOFCHAIN); },
       "Xls::read(): workbook stream is empty"},
      {"workbook mini chain loops", baseSmall, [](BuiltFile& f) { putU32(f.image, f.miniFatEntry(46), 0); },
       kBrokenChain},
      {"workbook mini chain beyond the miniFAT", baseSmall,
       [](BuiltFile& f) { putU32(f.image, f.miniFatEntry(10), 70000); }, kBrokenChain},
      {"workbook mini sector beyond the miniFAT", baseSmall,
       [](BuiltFile& f) { putU32(f.image, f.dirEntry(1) + 116, 500); }, kBrokenChain},
      {"mini stream past the end", baseSmall, [](BuiltFile& f) { putU32(f.image, f.dirEntry(0) + 116, 1000); },
       kBrokenChain},
      {"workbook chain loops", baseBig, [](BuiltFile& f) { setFat(f, 15, 4); }, kBrokenChain},
      {"workbook chain past the end", baseBig, [](BuiltFile& f) { setFat(f, 10, 100); },
       kBrokenChain},
      {"workbook chain into a free sector", baseBig, [](BuiltFile& f) { setFat(f, 10, FREESECT); },
       kBrokenChain},
      {"workbook start beyond the FAT", baseBig, [](BuiltFile& f) { putU32(f.image, f.dirEntry(1) + 116, 200); },
       kBrokenChain},
      {"file cut inside the workbook", baseBig, [](BuiltFile& f) { f.image.resize(f.image.size() - 700); },
       "no error"},
      {"kept stream of absurd size", baseSmall, [](BuiltFile& f) { putU32(f.image, f.dirEntry(2) + 120, 0xFFFFFFF0); },
       kBrokenOther},
      {"kept stream longer than its chain", baseSmall, [](BuiltFile& f) { putU32(f.image, f.dirEntry(2) + 120, 9000); },
       kBrokenOther},
      {"kept stream chain loops", baseSmall,
       [](BuiltFile& f) {
         // 9000 bytes need 18 sectors, but the chain has only 10, so reading must follow it past
         // sector 18.
         putU32(f.image, f.dirEntry(2) + 120, 9000);
         setFat(f, 18, 9);
       },
       kBrokenOther},
      {"kept stream past the end", baseSmall, [](BuiltFile& f) { putU32(f.image, f.dirEntry(2) + 116, 3000); },
       kBrokenOther},
      {"kept streams sharing sectors", baseSmall,
       [](BuiltFile& f) {
         putU32(f.image, f.dirEntry(2) + 116, 4);
         // 4096 is the smallest size kept in regular sectors, so the start 4 means a sector inside
         // the mini stream's chain, not a mini sector.
         putU32(f.image, f.dirEntry(2) + 120, 4096);
       },
       kBrokenOther},
      {"mini stream of absurd size", baseSmall,
       [](BuiltFile& f) { putU32(f.image, f.dirEntry(0) + 120, 0x7FFFFFFF); }, kBrokenOther},
  };
  return all;
}

// The parameter is an index into cases(), not the case itself.
class HostileCompoundFile : public ::testing::TestWithParam<size_t> {};

TEST_P(HostileCompoundFile, FailsWithItsMessage) {
  const Case& c = cases()[GetParam()];
  SCOPED_TRACE(c.name);
  BuiltFile f = c.base();
  c.damage(f);
  // Measured after the damage, because some cases shorten the image and the allowance must follow
  // what the reader really gets.
  const size_t inputSize = f.image.size();

  largestAllocation = 0;
  std::string message = "no error";
  {
    XlsReader reader(f.image);
    largestAllocation = 0;  // the copy of the input itself is not the reader's doing
    // Only kverror counts as a proper refusal; another exception, such as std::bad_alloc, leaves
    // the test body and fails it.
    try {
      reader.open();
      readWorkbook(reader.xls);
      // Reached only if the two calls before it succeed, so a case meant for this step must leave
      // what they read usable.
      reader.xls.readSections();
    } catch (const korvo::kverror& e) {
      message = e.what();
    }
  }
  EXPECT_EQ(message, c.message);
  // For an undamaged small base the limit is 2 * 10240 + 65536 = 86016 bytes; the constant part
  // leaves room for buffers that do not depend on the input.
  EXPECT_LE(largestAllocation.load(), 2 * inputSize + 65536) << "allocation out of proportion to the input";
}

// The range excludes its end, so the indexes match the table and a case added there becomes a test
// by itself.
INSTANTIATE_TEST_SUITE_P(Cases, HostileCompoundFile, ::testing::Range<size_t>(0, cases().size()),
                         [](const auto& info) {
                           std::string name = cases()[info.param].name;
                           // GoogleTest accepts only letters, digits and underscores here and
                           // needs unique names: "sector shift 16" becomes "sector_shift_16", and
                           // two cases that differ only in punctuation would clash.
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
}  // namespace korvo_test
