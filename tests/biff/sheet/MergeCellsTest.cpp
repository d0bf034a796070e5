// Merged ranges: the MergeCells record's bytes (one record per 1026 ranges), its reading across
// Continue records and its refusals, and the sheet's merge operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SheetTestBook.h"

using namespace korvo;
using namespace korvo_test;

namespace {

std::string mergeRecord(std::vector<std::vector<unsigned>> ranges, unsigned count) {
  Rec body;
  body.u16(count);
  for (auto& r : ranges) body.u16(r[0]).u16(r[1]).u16(r[2]).u16(r[3]);
  return Rec().record(0x00E5, body);
}

std::vector<std::vector<int>> mergesOf(SheetImplT<char>* s) {
  std::vector<std::vector<int>> out;
  for (int i = 0; i < s->mergeSize(); ++i) {
    int r0 = -1, r1 = -1, c0 = -1, c1 = -1;
    EXPECT_TRUE(s->merge(i, &r0, &r1, &c0, &c1));
    out.push_back({r0, r1, c0, c1});
  }
  return out;
}

class XlsMerges : public ::testing::Test {
protected:
  SheetTestBook<char> book;
  SheetImplT<char>* sheet = book.addSheet(L"Sheet1");
};

TEST_F(XlsMerges, RecordBytesAndSplitAt1026Ranges) {
  for (int i = 0; i < 1027; ++i) ASSERT_TRUE(sheet->setMerge(2 * i, 2 * i, 0, 1)) << i;
  EXPECT_EQ(sheet->mergeSize(), 1027);
  int r0 = 0;
  ASSERT_TRUE(sheet->merge(1026, &r0, nullptr, nullptr, nullptr));
  EXPECT_EQ(r0, 2052);
  std::vector<size_t> sizes;
  for (auto& rec : records(sheetBytes(*sheet)))
    if (rec.first == 0x00E5) sizes.push_back(rec.second.size());
  EXPECT_EQ(sizes, (std::vector<size_t>{8210, 10}));
  EXPECT_EQ(sheet->mergeCellsRecords().size(), 2u);

  // One range, byte for byte.
  SheetImplT<char>* small = book.addSheet(L"Small");
  ASSERT_TRUE(small->setMerge(1, 3, 2, 4));
  for (auto& rec : records(sheetBytes(*small))) {
    if (rec.first != 0x00E5) continue;
    EXPECT_EQ(toHex(rec.second), "01 00 01 00 03 00 02 00 04 00");
  }
}

TEST_F(XlsMerges, ReadingKeepsRecordsAndFollowsContinues) {
  // A record of 2 bytes with no range, then one whose ranges run on into a Continue record.
  std::string second = mergeRecord({{1, 2, 3, 4}}, 2);
  std::string stream = worksheetBof() + mergeRecord({}, 0) + second +
                       Rec().record(0x003C, Rec().u16(7).u16(8).u16(0).u16(1)) + eofRecord();
  SheetImplT<char>* s = nullptr;
  ASSERT_EQ(readSheet(book, stream, -1, -1, &s), "");
  EXPECT_EQ(mergesOf(s), (std::vector<std::vector<int>>{{1, 2, 3, 4}, {7, 8, 0, 1}}));
  EXPECT_EQ(s->mergeCellsRecords().size(), 2u);
  // Written back: the empty record stays with a count of 0; the other is whole again.
  std::vector<std::string> written;
  for (auto& rec : records(sheetBytes(*s)))
    if (rec.first == 0x00E5) written.push_back(toHex(rec.second));
  EXPECT_EQ(written, (std::vector<std::string>{"00 00", "02 00 01 00 02 00 03 00 04 00 07 00 08 00 00 00 01 00"}));
  EXPECT_EQ(s->firstRow(), 1);
  EXPECT_EQ(s->lastRow(), 9);
}

TEST_F(XlsMerges, HostileCountsReadOnlyWhatTheRecordHolds) {
  EXPECT_EQ(readSheet(book, worksheetBof() + Rec().record(0x00E5, Rec().u8(1)) + eofRecord()),
            "MergeCells size is incorrect");
  struct Case {
    std::string records;
    std::vector<std::vector<int>> ranges;
  };
  for (const Case& c : std::vector<Case>{
           // A count far beyond the record, with no Continue after it.
           {mergeRecord({{1, 2, 3, 4}}, 65535), {{1, 2, 3, 4}}},
           {mergeRecord({}, 3), {}},
           // Half a range left in the record.
           {Rec().record(0x00E5, Rec().u16(2).u16(1).u16(2).u16(3).u16(4).u16(9)), {{1, 2, 3, 4}}},
       }) {
    SheetImplT<char>* s = nullptr;
    ASSERT_EQ(readSheet(book, worksheetBof() + c.records + eofRecord(), -1, -1, &s), "") << toHex(c.records);
    EXPECT_EQ(mergesOf(s), c.ranges) << toHex(c.records);
    // Written with the count of what it holds.
    for (auto& rec : records(sheetBytes(*s))) {
      if (rec.first != 0x00E5) continue;
      EXPECT_EQ(rec.second.size(), 2 + 8 * c.ranges.size());
    }
  }
}

// Bytes after the ranges the count names (a writer's padding, or ranges the count leaves out)
// come back after the ranges of the record; the first record written leaves them room.
TEST_F(XlsMerges, BytesAfterTheCountedRangesComeBack) {
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::vector<int>> ranges;
  };
  const Case cases[] = {
      {"three spare bytes", Rec().u16(1).u16(1).u16(2).u16(3).u16(4).u8(0xE5).u8(0xE6).u8(0xE7), {{1, 2, 3, 4}}},
      {"a range the count leaves out", Rec().u16(1).u16(1).u16(2).u16(3).u16(4).u16(7).u16(8).u16(0).u16(1),
       {{1, 2, 3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SheetImplT<char>* s = nullptr;
    ASSERT_EQ(readSheet(book, worksheetBof() + Rec().record(0x00E5, c.body) + eofRecord(), -1, -1, &s), "");
    EXPECT_EQ(mergesOf(s), c.ranges);
    std::vector<std::string> written;
    for (auto& rec : records(sheetBytes(*s)))
      if (rec.first == 0x00E5) written.push_back(toHex(rec.second));
    EXPECT_EQ(written, std::vector<std::string>{toHex(c.body)});
  }

  // A record whose tail leaves room for one more range: of ten ranges added, nine go on in a
  // second record.
  const std::string tail(8200, '\x5A');
  SheetImplT<char>* s = nullptr;
  ASSERT_EQ(readSheet(book, worksheetBof() + Rec().record(0x00E5, Rec().u16(1).u16(0).u16(0).u16(0).u16(1).raw(tail)) +
                                eofRecord(), -1, -1, &s), "");
  for (int i = 1; i <= 10; ++i) ASSERT_TRUE(s->setMerge(2 * i, 2 * i, 0, 1)) << i;
  std::vector<std::string> bodies;
  for (auto& rec : records(sheetBytes(*s)))
    if (rec.first == 0x00E5) bodies.push_back(rec.second);
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[0].size(), 2 + 2 * 8 + tail.size());
  EXPECT_EQ(bodies[0].substr(0, 2), std::string(Rec().u16(2)));
  EXPECT_EQ(bodies[0].substr(18), tail);
  EXPECT_EQ(bodies[1].size(), 2 + 9 * 8u);
  EXPECT_EQ(bodies[1].substr(0, 2), std::string(Rec().u16(9)));
  SheetImplT<char>* again = reloadedSheet(book, *s);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(mergesOf(again), mergesOf(s));
  EXPECT_EQ(again->mergeSize(), 11);
}

TEST_F(XlsMerges, SetMergeFillsTheEmptyCells) {
  ASSERT_TRUE(sheet->writeNum(0, 0, 5.0, book.formats[20]));
  ASSERT_TRUE(sheet->setMerge(0, 1, 0, 1));
  EXPECT_EQ(sheet->readNum(0, 0), 5.0);
  IFormatT<char>* f = nullptr;
  for (auto rc : std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {1, 1}}) {
    EXPECT_EQ(sheet->cellType(rc.first, rc.second), CELLTYPE_BLANK);
    sheet->readBlank(rc.first, rc.second, &f);
    EXPECT_EQ(f, book.formats[20]);
  }
  ASSERT_TRUE(sheet->setMerge(5, 6, 5, 6));
  sheet->readBlank(5, 5, &f);
  EXPECT_EQ(f, book.formats[15]);
  EXPECT_EQ(sheet->lastRow(), 7);
  EXPECT_EQ(sheet->lastCol(), 7);
}

TEST_F(XlsMerges, RefusalsAndLookups) {
  ASSERT_TRUE(sheet->setMerge(0, 1, 0, 1));
  struct Case {
    int r0, r1, c0, c1;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{{1, 2, 1, 2, "specified area overlaps with existing area"},
                                         {0, 0, 0, 256, "col must be in range 0-255"},
                                         {-1, 0, 0, 0, "row must be in range 0-65535"},
                                         {3, 2, 0, 0, "rowLast must be greater than or equal to rowFirst"},
                                         {3, 3, 2, 1, "colLast must be greater than or equal to colFirst"}}) {
    EXPECT_FALSE(sheet->setMerge(c.r0, c.r1, c.c0, c.c1));
    EXPECT_EQ(book.msg, c.message);
  }
  EXPECT_TRUE(sheet->setMerge(2, 3, 0, 1));  // touching is no overlap
  int r0, r1, c0, c1;
  ASSERT_TRUE(sheet->getMerge(1, 1, &r0, &r1, &c0, &c1));
  EXPECT_EQ(std::vector<int>({r0, r1, c0, c1}), std::vector<int>({0, 1, 0, 1}));
  EXPECT_FALSE(sheet->getMerge(5, 5, &r0, &r1, &c0, &c1));
  EXPECT_EQ(book.msg, "this cell isn't in merging block");
  EXPECT_FALSE(sheet->merge(2, &r0, &r1, &c0, &c1));
  EXPECT_EQ(book.msg, "index is out of range");
  EXPECT_FALSE(sheet->merge(-1, &r0, &r1, &c0, &c1));

  book.msg = "before";
  EXPECT_FALSE(sheet->delMerge(5, 5));
  EXPECT_EQ(book.msg, "this cell isn't in merging block");
  EXPECT_TRUE(sheet->delMerge(3, 1));
  EXPECT_EQ(book.msg, "ok");
  EXPECT_EQ(sheet->mergeSize(), 1);
  EXPECT_FALSE(sheet->delMergeByIndex(1));
  EXPECT_TRUE(sheet->delMergeByIndex(0));
  EXPECT_EQ(sheet->mergeSize(), 0);
  // The emptied record stays and is written with a count of 0.
  std::vector<std::string> written;
  for (auto& rec : records(sheetBytes(*sheet)))
    if (rec.first == 0x00E5) written.push_back(toHex(rec.second));
  EXPECT_EQ(written, std::vector<std::string>{"00 00"});
}

}  // namespace
