// Loading a book whose shared string table is decoded on a thread of its own while the sheets
// are read: the same cells and, for damaged files, the same failure as decoding the table in
// place, whichever of the table, a sheet's string index past it or a later record fails first.
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BookTestUtil.h"

namespace korvo {

// Sets the table size from which a load decodes the table on a thread of its own.
class BookTestAccess {
public:
  static void setSstThreadBytes(u64 bytes) {
    BookImplT<char>::sstThreadBytes_ = bytes;
    BookImplT<wchar_t>::sstThreadBytes_ = bytes;
  }
};

}  // namespace korvo

using namespace korvo;
using namespace korvo_test;

namespace {

constexpr u64 kAlwaysThread = 0;
constexpr u64 kNeverThread = std::numeric_limits<u64>::max();

// Restores the library's threshold whatever a test does.
struct ThresholdGuard {
  ~ThresholdGuard() { BookTestAccess::setSstThreadBytes(u64(1) << 16); }
};

// Two sheets of distinct strings (more than one SST record holds) and numbers.
std::string twoSheetImage() {
  auto book = newBook();
  for (const char* name : {"A", "B"}) {
    ISheetT<char>* sheet = book->addSheet(name);
    for (int row = 0; row < 400; ++row)
      for (int col = 0; col < 4; ++col) {
        if (col % 2) {
          const std::string text = std::string(name) + " text " + std::to_string(row) + "/" + std::to_string(col);
          sheet->writeStr(row, col, text.c_str());
        } else {
          sheet->writeNum(row, col, row * 4 + col + 0.123456789);
        }
      }
  }
  const char* data = nullptr;
  unsigned size = 0;
  EXPECT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
  return std::string(data, size);
}

// A record of the workbook stream, which a file the library wrote keeps in one run of sectors
// from the first sector on (image offset 512).
struct Place {
  uint16_t id;
  size_t offset;  // image offset of the record header
  uint16_t length;
};

std::vector<Place> places(const std::string& image) {
  std::vector<Place> out;
  for (size_t at = 512; at + 4 <= image.size();) {
    const Place p{u16At(image, at), at, u16At(image, at + 2)};
    if (p.id == 0 && p.length == 0) break;
    out.push_back(p);
    at += 4 + p.length;
  }
  return out;
}

// The n-th record with `id` after the `substream`-th BOF (0: the globals).
Place find(const std::string& image, uint16_t id, int substream, int n = 0) {
  int bofs = -1;
  for (const Place& p : places(image)) {
    if (p.id == 0x0809) ++bofs;
    if (bofs == substream && p.id == id && n-- == 0) return p;
  }
  ADD_FAILURE() << "record " << id << " not found";
  return Place{0, 0, 0};
}

void putU16(std::string& s, size_t at, uint16_t v) {
  s[at] = char(v & 0xFF);
  s[at + 1] = char(v >> 8);
}
void putU32(std::string& s, size_t at, uint32_t v) {
  putU16(s, at, uint16_t(v & 0xFFFF));
  putU16(s, at + 2, uint16_t(v >> 16));
}

// Sets the FAT entry of the sector holding image offset `at`.
void setFatEntry(std::string& image, size_t at, uint32_t value) {
  const uint32_t fatSector = u32At(image, 76);
  const uint32_t sector = uint32_t(at / 512 - 1);
  putU32(image, 512 * (size_t(fatSector) + 1) + 4 * sector, value);
}

void badIndex(std::string& image, int sheet, int n) {
  putU32(image, find(image, 0x00FD, sheet, n).offset + 4 + 6, 0x00FFFFFF);
}
void zeroId(std::string& image, uint16_t id, int sheet, int n) {
  putU16(image, find(image, id, sheet, n).offset, 0);
}
// An image offset inside the shared string table's records (its first Continue record, which
// runs over several sectors).
size_t insideTable(const std::string& image) { return find(image, 0x003C, 0).offset; }

struct Outcome {
  bool ok;
  std::string message;
  std::vector<std::string> cells;  // every cell of every sheet, as text
};

Outcome load(const std::string& image, u64 threshold) {
  BookTestAccess::setSstThreadBytes(threshold);
  auto book = newBook();
  Outcome out;
  out.ok = book->loadRaw(image.data(), unsigned(image.size()));
  out.message = book->errorMessage();
  for (int s = 0; out.ok && s < book->sheetCount(); ++s) {
    ISheetT<char>* sheet = book->getSheet(s);
    for (int row = sheet->firstRow(); row < sheet->lastRow(); ++row)
      for (int col = sheet->firstCol(); col < sheet->lastCol(); ++col) {
        if (sheet->cellType(row, col) == CELLTYPE_STRING)
          out.cells.push_back(sheet->readStr(row, col));
        else
          out.cells.push_back(std::to_string(sheet->readNum(row, col)));
      }
  }
  // A failed load leaves a book that works.
  if (!out.ok) {
    ISheetT<char>* sheet = book->addSheet("New");
    EXPECT_TRUE(sheet && sheet->writeStr(0, 0, "x")) << book->errorMessage();
    EXPECT_STREQ(sheet ? sheet->readStr(0, 0) : "", "x");
  }
  return out;
}

TEST(BookSstThreadTest, DamagedBooksFailAsWhenTheTableIsDecodedInPlace) {
  ThresholdGuard guard;
  const std::string intact = twoSheetImage();
  ASSERT_GT(find(intact, 0x003C, 0).offset, 0u) << "the table must take Continue records";
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    const char* message;  // null: whatever decoding in place says, as long as it fails
  };
  const std::vector<Case> cases = {
      {"intact", [](std::string&) {}, "ok"},
      {"index past the table in the second sheet", [](std::string& s) { badIndex(s, 2, 300); },
       "error in record LabelSst"},
      {"index past the table, then a bad record", [](std::string& s) {
         badIndex(s, 1, 500);
         zeroId(s, 0x0203, 2, 10);
       }, "error in record LabelSst"},
      {"a bad record, then an index past the table", [](std::string& s) {
         // A Number past column 255 (a record of identifier 0 in a sheet is kept, not bad).
         putU16(s, find(s, 0x0203, 1, 10).offset + 6, 300);
         badIndex(s, 2, 0);
       }, "error in record Number"},
      {"a table short of the strings it claims, then a bad record and a bad index",
       [](std::string& s) {
         const Place sst = find(s, 0x00FC, 0);
         putU32(s, sst.offset + 4 + 4, u32At(s, sst.offset + 4 + 4) + 1000);
         zeroId(s, 0x0203, 1, 10);
         badIndex(s, 1, 0);
       }, "SST: file is corrupt"},
      {"a table whose Continue record is damaged, then a bad global record", [](std::string& s) {
         // The table ends before its first Continue record, whose identifier is gone: its
         // strings run short, and the globals then meet a record id 0.
         zeroId(s, 0x003C, 0, 0);
       }, nullptr},
      {"a stream ending inside the table", [](std::string& s) { setFatEntry(s, insideTable(s), 0xFFFFFFFE); },
       nullptr},
      {"a chain breaking inside the table", [](std::string& s) { setFatEntry(s, insideTable(s), 0xFFFFFFFD); },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string image = intact;
    c.damage(image);
    const Outcome inPlace = load(image, kNeverThread);
    const Outcome threaded = load(image, kAlwaysThread);
    if (c.message) {
      EXPECT_EQ(inPlace.message, c.message);
    }
    EXPECT_EQ(inPlace.ok, std::strcmp(c.message ? c.message : "", "ok") == 0);
    EXPECT_EQ(threaded.ok, inPlace.ok);
    EXPECT_EQ(threaded.message, inPlace.message);
    EXPECT_EQ(threaded.cells, inPlace.cells);
    if (inPlace.ok) {
      EXPECT_EQ(inPlace.cells.size(), 2u * 400 * 4);
    }
  }
}

TEST(BookSstThreadTest, AThreadedLoadReadsEverySheetAndSavesTheSameBytes) {
  ThresholdGuard guard;
  const std::string image = twoSheetImage();
  std::string saved[2];
  const u64 thresholds[2] = {kNeverThread, kAlwaysThread};
  for (int i = 0; i < 2; ++i) {
    BookTestAccess::setSstThreadBytes(thresholds[i]);
    auto book = newBook();
    ASSERT_TRUE(book->loadRaw(image.data(), unsigned(image.size()))) << book->errorMessage();
    ASSERT_EQ(book->sheetCount(), 2);
    EXPECT_STREQ(book->getSheet(1)->readStr(399, 3), "B text 399/3");
    // Writing a string after the load finds the loaded table complete.
    EXPECT_TRUE(book->getSheet(0)->writeStr(0, 1, "B text 0/1"));
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
    saved[i].assign(data, size);
  }
  EXPECT_TRUE(saved[0] == saved[1]);
}

}  // namespace
