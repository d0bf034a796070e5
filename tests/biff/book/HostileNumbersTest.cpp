// Books whose records carry numbers that name far more than the file holds: ranges over the whole
// sheet and past it, counts past the items a record holds, thousands of ranges, long Continue
// chains. Each loads and saves what it read (a range stays one range, a count is what is there)
// or is refused with a message. The books are a small book made by the library, saved, and
// edited record by record.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "BookTestUtil.h"
#include "SavesAgain.h"

using namespace korvo;
using namespace korvo_test;

namespace {

constexpr uint16_t kEof = 0x000A, kMergeCells = 0x00E5, kColInfo = 0x007D, kDimensions = 0x0200, kRow = 0x0208,
                   kHLink = 0x01B8, kCondFmt = 0x01B0, kDVal = 0x01B2, kFormula = 0x0006, kShrFmla = 0x04BC,
                   kArray = 0x0221, kSst = 0x00FC, kContinue = 0x003C, kExternSheet = 0x0017, kPalette = 0x0092;

std::string le16(unsigned v) { return {char(v & 0xFF), char((v >> 8) & 0xFF)}; }
std::string le32(uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }
std::string ref8(unsigned rowFirst, unsigned rowLast, unsigned colFirst, unsigned colLast) {
  return le16(rowFirst) + le16(rowLast) + le16(colFirst) + le16(colLast);
}
std::string times(const std::string& bytes, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += bytes;
  return out;
}

// A sheet with a string, a number, a formula, a merged range, a column width, a hyperlink and a
// print area.
std::vector<Record> baseRecords() {
  auto book = newBook();
  ISheetT<char>* sheet = book->addSheet("S");
  sheet->writeStr(0, 0, "a");
  sheet->writeNum(1, 1, 2);
  sheet->writeFormula(2, 2, "SUM(A1:B2)");
  sheet->setMerge(3, 4, 0, 1);
  sheet->setCol(2, 3, 20);
  sheet->addHyperlink("http://example.com/", 5, 5, 0, 0);
  sheet->setPrintArea(0, 5, 0, 5);
  return savedRecords(book.get());
}

size_t sheetStart(const std::vector<Record>& records) {
  size_t i = 0;
  while (i < records.size() && records[i].id != kEof) ++i;
  return i + 1;
}

// The bodies of the sheet's records with `id`, sorted (the book writes column widths in column
// order, whatever order the file had).
std::vector<std::string> sheetBodies(const std::vector<Record>& records, uint16_t id) {
  std::vector<std::string> out;
  for (size_t i = sheetStart(records); i < records.size(); ++i)
    if (records[i].id == id) out.push_back(records[i].data);
  std::sort(out.begin(), out.end());
  return out;
}

Record& inSheet(std::vector<Record>& records, uint16_t id) {
  for (size_t i = sheetStart(records); i < records.size(); ++i)
    if (records[i].id == id) return records[i];
  throw std::runtime_error("the base book has no record " + std::to_string(id));
}

// Puts `added` just after the first record of the sheet with `id`.
void addAfter(std::vector<Record>& records, uint16_t id, const std::vector<Record>& added) {
  const auto at = records.begin() + long(&inSheet(records, id) - records.data()) + 1;
  records.insert(at, added.begin(), added.end());
}

// The sheet's formula cell C3 as the cell of a shared or array formula (its tExp names C3) and the
// record of that formula after it, over the whole sheet.
void formulaOverTheSheet(std::vector<Record>& records, uint16_t id) {
  std::string& cell = inSheet(records, kFormula).data;
  if (id == kShrFmla) cell[14] = char(cell[14] | 0x08);
  cell.resize(20);
  cell += le16(5) + std::string("\x01", 1) + le16(2) + le16(2);
  const std::string area = le16(0) + le16(0xFFFF) + std::string("\0\xFF", 2);
  const std::string rgce = le16(3) + std::string("\x1E\x01\x00", 3);
  addAfter(records, kFormula, {{id, id == kShrFmla ? area + std::string("\0\0", 2) + rgce : area + le16(0) + le32(0) + rgce}});
}

struct Case {
  const char* what;
  void (*edit)(std::vector<Record>&);
  uint16_t kept;         // the sheet's records of this id come back as the edited book has them
  const char* refusal;   // the message of a book that must be refused; null: it loads
};

const Case kCases[] = {
    {"1,020 merged ranges over the whole sheet",
     [](std::vector<Record>& r) { inSheet(r, kMergeCells).data = le16(1020) + times(ref8(0, 0xFFFF, 0, 0xFF), 1020); },
     kMergeCells, nullptr},
    {"reversed merged ranges and ranges past the last column",
     [](std::vector<Record>& r) {
       inSheet(r, kMergeCells).data = le16(2) + ref8(0xFFFF, 0, 0xFF, 0) + ref8(0, 0xFFFF, 0, 0xFFFF);
     },
     kMergeCells, nullptr},
    {"a column width over 65,536 columns",
     [](std::vector<Record>& r) { inSheet(r, kColInfo).data.replace(0, 4, le16(0) + le16(0xFFFF)); }, kColInfo, nullptr},
    {"5,000 column widths over every column",
     [](std::vector<Record>& r) {
       Record all = inSheet(r, kColInfo);
       all.data.replace(0, 4, le16(0) + le16(0xFF));
       addAfter(r, kColInfo, std::vector<Record>(5000, all));
     },
     kColInfo, nullptr},
    {"a row whose cells span past the sheet",
     [](std::vector<Record>& r) { inSheet(r, kRow).data.replace(2, 4, le16(0) + le16(0xFFFF)); }, kRow, nullptr},
    {"a hyperlink over the whole sheet",
     [](std::vector<Record>& r) { inSheet(r, kHLink).data.replace(0, 8, ref8(0, 0xFFFF, 0, 0xFF)); }, kHLink, nullptr},
    {"a conditional format whose range count runs past its record",
     [](std::vector<Record>& r) {
       addAfter(r, kHLink, {{kCondFmt, le16(0xFFFF) + le16(0) + ref8(0, 0xFFFF, 0, 0xFF) + le16(0xFFFF) + ref8(0, 0xFFFF, 0, 0xFF)}});
     },
     kCondFmt, nullptr},
    {"200 conditional formats of 1,000 ranges over the whole sheet",
     [](std::vector<Record>& r) {
       const std::string body = le16(1) + le16(0) + ref8(0, 0xFFFF, 0, 0xFF) + le16(1000) + times(ref8(0, 0xFFFF, 0, 0xFF), 1000);
       addAfter(r, kHLink, std::vector<Record>(200, Record{kCondFmt, body}));
     },
     kCondFmt, nullptr},
    {"a validation list claiming 4 billion validations",
     [](std::vector<Record>& r) { addAfter(r, kHLink, {{kDVal, le16(0) + le32(0) + le32(0) + le32(0) + le32(0xFFFFFFFF)}}); },
     kDVal, nullptr},
    {"a shared formula over the whole sheet", [](std::vector<Record>& r) { formulaOverTheSheet(r, kShrFmla); }, kShrFmla,
     nullptr},
    {"an array formula over the whole sheet", [](std::vector<Record>& r) { formulaOverTheSheet(r, kArray); }, kArray,
     nullptr},
    {"30,000 empty Continue records after the string table",
     [](std::vector<Record>& r) {
       size_t i = 0;
       while (r[i].id != kSst) ++i;
       r.insert(r.begin() + long(i) + 1, 30000, Record{kContinue, std::string()});
     },
     kMergeCells, nullptr},
    {"a reference table counting 65,535 entries in one",
     [](std::vector<Record>& r) {
       for (Record& x : r)
         if (x.id == kExternSheet) x.data = le16(0xFFFF) + le16(0) + le16(0) + le16(0);
     },
     0, "error in XTI"},
    {"a palette counting 65,535 colours in one",
     [](std::vector<Record>& r) { r.insert(r.begin() + long(sheetStart(r)) - 1, Record{kPalette, le16(0xFFFF) + le32(0)}); },
     0, "Palette size is incorrect"},
    {"a string table claiming 2 billion strings",
     [](std::vector<Record>& r) {
       for (Record& x : r)
         if (x.id == kSst) x.data.replace(4, 4, le32(0x7FFFFFFF));
     },
     0, "SST: file is corrupt"},
    {"a string table claiming 4 billion strings",
     [](std::vector<Record>& r) {
       for (Record& x : r)
         if (x.id == kSst) x.data.replace(4, 4, le32(0xFFFFFFFF));
     },
     0, "SST: file is corrupt"},
};

}  // namespace

TEST(HostileNumbers, BooksLoadAndSaveWhatTheySayOrAreRefused) {
  const std::vector<Record> base = baseRecords();
  ASSERT_FALSE(base.empty());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<Record> records = base;
    c.edit(records);
    const std::string image = imageOfRecords(records);
    auto book = newBook();
    const bool loaded = book->loadRaw(image.data(), unsigned(image.size()));
    if (c.refusal) {
      EXPECT_FALSE(loaded);
      EXPECT_STREQ(book->errorMessage(), c.refusal);
      continue;
    }
    ASSERT_TRUE(loaded) << book->errorMessage();
    ISheetT<char>* sheet = book->getSheet(0);
    ASSERT_NE(sheet, nullptr);
    EXPECT_STREQ(sheet->readStr(0, 0), "a");
    EXPECT_EQ(sheet->readNum(1, 1), 2);
    for (int row : {0, 3, 65535})
      for (int col : {0, 2, 255}) {
        int rf, rl, cf, cl;
        sheet->getMerge(row, col, &rf, &rl, &cf, &cl);
        sheet->colWidth(col);
        sheet->rowHeight(row);
        sheet->readFormula(row, col);
      }
    for (int i = 0; i < sheet->hyperlinkSize(); ++i) {
      int rf, rl, cf, cl;
      sheet->hyperlink(i, &rf, &rl, &cf, &cl);
    }
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
    EXPECT_EQ(korvo_test::loadsAgain(data, size, true), "");
    // Nothing the file names is spelt out: the saved book is no larger than the one read.
    EXPECT_LE(size, image.size() + 4096);
    EXPECT_EQ(sheetBodies(workbookRecords(std::string(data, size)), c.kept), sheetBodies(records, c.kept));
    // The saved used range still holds the cells at A1 and B2, whatever ranges past the grid say.
    const std::vector<std::string> dims = sheetBodies(workbookRecords(std::string(data, size)), kDimensions);
    ASSERT_EQ(dims.size(), 1u);
    ASSERT_GE(dims[0].size(), 12u);
    const auto at = [&](size_t i, size_t n) {
      uint32_t v = 0;
      for (size_t k = 0; k < n; ++k) v |= uint32_t(uint8_t(dims[0][i + k])) << (8 * k);
      return v;
    };
    EXPECT_EQ(at(0, 4), 0u);
    EXPECT_GE(at(4, 4), 2u);
    EXPECT_LE(at(4, 4), 65536u);
    EXPECT_EQ(at(8, 2), 0u);
    EXPECT_GE(at(10, 2), 2u);
    EXPECT_LE(at(10, 2), 256u);
  }
}

// A range count larger than the ranges a MergeCells record holds: the ranges there are read and
// the count written back is theirs.
TEST(HostileNumbers, AMergeCountPastItsRangesSavesTheRangesHeld) {
  std::vector<Record> records = baseRecords();
  inSheet(records, kMergeCells).data = le16(0xFFFF) + ref8(0, 1, 0, 1);
  const std::string image = imageOfRecords(records);
  auto book = newBook();
  ASSERT_TRUE(book->loadRaw(image.data(), unsigned(image.size()))) << book->errorMessage();
  EXPECT_EQ(book->getSheet(0)->mergeSize(), 1);
  const char* data = nullptr;
  unsigned size = 0;
  ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
  EXPECT_EQ(korvo_test::loadsAgain(data, size, true), "");
  EXPECT_EQ(sheetBodies(workbookRecords(std::string(data, size)), kMergeCells),
            std::vector<std::string>{le16(1) + ref8(0, 1, 0, 1)});
}
