// The bytes some writers put after the fields of a sheet's Row and ColInfo records: they come
// back after a load and a save, follow a row wherever a structure edit moves it, stay while the
// row's fields change through the interface, and go with the row's record. A ColInfo record
// that an edit cuts in pieces keeps them on one piece only.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "SheetTestBook.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// The bytes after the fields of row r's record in the stream below: not zero, and naming the row,
// so that a tail found at another row shows where it came from.
std::string rowTail(unsigned r) { return Rec().u8(0x08).u8(0x80 | r); }

// Rows 0-4, each with a Row record (with its tail) and a number in column 0; one ColInfo record
// over columns 2-9 with bytes after its 12.
std::string tailedSheet(const std::string& colTail) {
  std::string s = worksheetBof();
  s += Rec().record(0x007D, Rec().u16(2).u16(9).u16(3000).u16(15).u16(0).u16(0).raw(colTail));
  for (unsigned r = 0; r < 5; ++r)
    s += Rec().record(0x0208, Rec().u16(r).u16(0).u16(1).u16(255).u16(0).u16(0).u16(0x0100).u16(15).raw(rowTail(r)));
  for (unsigned r = 0; r < 5; ++r) s += Rec().record(0x0203, Rec().u16(r).u16(0).u16(15).f64(r + 0.5));
  return s + eofRecord();
}

// Row number -> the bytes after the 16 of the layout, for every Row record a sheet writes.
std::map<unsigned, std::string> writtenRowTails(SheetImplT<char>& sheet) {
  std::map<unsigned, std::string> out;
  for (const auto& r : records(sheetBytes(sheet)))
    if (r.first == 0x0208) out[u8(r.second[0]) | (u8(r.second[1]) << 8)] = r.second.substr(16);
  return out;
}

// (first, last, bytes after the 12 of the layout) for every ColInfo record a sheet writes.
std::vector<std::tuple<unsigned, unsigned, std::string>> writtenColTails(SheetImplT<char>& sheet) {
  std::vector<std::tuple<unsigned, unsigned, std::string>> out;
  for (const auto& r : records(sheetBytes(sheet)))
    if (r.first == 0x007D)
      out.emplace_back(u8(r.second[0]) | (u8(r.second[1]) << 8), u8(r.second[2]) | (u8(r.second[3]) << 8),
                       r.second.substr(12));
  return out;
}

TEST(RowTails, FollowTheRowThroughEditsAndGoWithItsRecord) {
  using Edit = std::function<bool(SheetImplT<char>*&, SheetTestBook<char>&)>;
  const std::string t0 = rowTail(0), t1 = rowTail(1), t2 = rowTail(2), t3 = rowTail(3), t4 = rowTail(4);
  const std::map<unsigned, std::string> asRead = {{0, t0}, {1, t1}, {2, t2}, {3, t3}, {4, t4}};
  struct Case {
    const char* name;
    Edit edit;
    std::map<unsigned, std::string> tails;
  };
  const Case cases[] = {
      {"load and save", [](auto*&, auto&) { return true; }, asRead},
      {"setRow changes height, format and hidden state",
       [](auto*& s, auto& b) { return s->setRow(1, 30, b.formats[16], true); }, asRead},
      {"setRowHidden", [](auto*& s, auto&) { return s->setRowHidden(2, true); }, asRead},
      {"groupRows", [](auto*& s, auto&) { return s->groupRows(1, 3, true); }, asRead},
      {"a value written into the row", [](auto*& s, auto&) { return s->writeNum(3, 7, 2.0); }, asRead},
      {"the sheet copied",
       [](auto*& s, auto& b) {
         b.sheets.push_back(new SheetImplT<char>(*s));
         s = b.sheets.back();
         return true;
       },
       asRead},
      {"two rows inserted above row 1", [](auto*& s, auto&) { return s->insertRow(1, 2); },
       {{0, t0}, {3, t1}, {4, t2}, {5, t3}, {6, t4}}},
      {"inserted, then removed again",
       [](auto*& s, auto&) { return s->insertRow(1, 2) && s->removeRow(1, 2); }, asRead},
      {"row 2 removed", [](auto*& s, auto&) { return s->removeRow(2, 2); },
       {{0, t0}, {1, t1}, {2, t3}, {3, t4}}},
      // The row that takes the removed one's place later gets a record of its own.
      {"row 2 removed, a row inserted there and given a value",
       [](auto*& s, auto&) { return s->removeRow(2, 2) && s->insertRow(2, 2) && s->writeNum(2, 0, 1.0); },
       {{0, t0}, {1, t1}, {2, ""}, {3, t3}, {4, t4}}},
      // An insertion that would push them further is refused (the contract tables show it).
      {"rows pushed to the last row", [](auto*& s, auto&) { return s->insertRow(0, 65530); },
       {{65531, t0}, {65532, t1}, {65533, t2}, {65534, t3}, {65535, t4}}},
      // A record left with nothing to say goes, and its tail with it.
      {"row 3 cleared", [](auto*& s, auto&) { return s->clear(3, 3, 0, 255); },
       {{0, t0}, {1, t1}, {2, t2}, {4, t4}}},
      {"row 3 cleared, then given a value",
       [](auto*& s, auto&) { return s->clear(3, 3, 0, 255) && s->writeNum(3, 1, 1.0); },
       {{0, t0}, {1, t1}, {2, t2}, {3, ""}, {4, t4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SheetTestBook<char> book;
    SheetImplT<char>* s = nullptr;
    ASSERT_EQ(readSheet(book, tailedSheet(""), -1, -1, &s), "");
    ASSERT_TRUE(c.edit(s, book)) << book.msg;
    EXPECT_EQ(writtenRowTails(*s), c.tails);
    // What is written reads back with the same tails.
    SheetImplT<char>* again = reloadedSheet(book, *s);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(writtenRowTails(*again), c.tails);
  }
}

// A sheet read with a row range keeps the tails of the rows it keeps only.
TEST(RowTails, RowRangeKeepsTheTailsOfItsRows) {
  SheetTestBook<char> book;
  SheetImplT<char>* s = nullptr;
  ASSERT_EQ(readSheet(book, tailedSheet(""), 1, 3, &s), "");
  EXPECT_EQ(writtenRowTails(*s), (std::map<unsigned, std::string>{{1, rowTail(1)}, {2, rowTail(2)}}));
}

// A damaged sheet with two records for one row: the first keeps its bytes, the second is written
// without any, never with the first's.
TEST(RowTails, ASecondRecordOfARowNeverTakesTheFirstsBytes) {
  const auto row = [](unsigned r, const std::string& tail) {
    return Rec().record(0x0208, Rec().u16(r).u16(0).u16(1).u16(255).u16(0).u16(0).u16(0x0100).u16(15).raw(tail));
  };
  const std::string a = Rec().u8(0x0A).u8(0x0B), b = Rec().u8(0x0C);
  const std::string sheets[] = {
      worksheetBof() + row(1, a) + row(1, "") + eofRecord(),
      worksheetBof() + row(1, a) + row(1, b) + eofRecord(),
  };
  for (const std::string& sheet : sheets) {
    SheetTestBook<char> book;
    SheetImplT<char>* s = nullptr;
    ASSERT_EQ(readSheet(book, sheet, -1, -1, &s), "");
    std::vector<std::string> tails;
    for (const auto& r : records(sheetBytes(*s)))
      if (r.first == 0x0208) tails.push_back(r.second.substr(16));
    EXPECT_EQ(tails, (std::vector<std::string>{a, ""}));
  }
}

// The ColInfo record over columns 2-9 cut by an edit: its tail stays on the piece outside the
// edited columns, which keeps the fields as read; of a record cut twice, on the first piece.
TEST(ColInfoTails, StayOnOnePieceOfARecordCutInPieces) {
  const std::string x = Rec().u8(0x7D).u8(0x7E).u8(0x7F);
  using Cols = std::vector<std::tuple<unsigned, unsigned, std::string>>;
  struct Case {
    const char* name;
    std::function<bool(SheetImplT<char>*)> edit;
    Cols cols;
  };
  const Case cases[] = {
      {"load and save", [](auto*) { return true; }, {{2, 9, x}}},
      {"setCol over the whole record", [](auto* s) { return s->setCol(2, 9, 20); }, {{2, 9, x}}},
      {"setCol inside", [](auto* s) { return s->setCol(4, 6, 20); }, {{2, 3, x}, {4, 6, ""}, {7, 9, ""}}},
      {"setCol over the left part", [](auto* s) { return s->setCol(0, 4, 20); },
       {{0, 1, ""}, {2, 4, ""}, {5, 9, x}}},
      {"setCol over the right part", [](auto* s) { return s->setCol(6, 12, 20); },
       {{2, 5, x}, {6, 9, ""}, {10, 12, ""}}},
      {"setColHidden on the last column", [](auto* s) { return s->setColHidden(9, true); },
       {{2, 8, x}, {9, 9, ""}}},
      {"groupCols inside", [](auto* s) { return s->groupCols(3, 4, false); },
       {{2, 2, x}, {3, 4, ""}, {5, 9, ""}}},
      {"a column inserted inside", [](auto* s) { return s->insertCol(5, 5); }, {{2, 4, x}, {6, 10, ""}}},
      {"columns removed inside", [](auto* s) { return s->removeCol(3, 4); }, {{2, 7, x}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SheetTestBook<char> book;
    SheetImplT<char>* s = nullptr;
    ASSERT_EQ(readSheet(book, tailedSheet(x), -1, -1, &s), "");
    ASSERT_TRUE(c.edit(s)) << book.msg;
    EXPECT_EQ(writtenColTails(*s), c.cols);
  }
}

}  // namespace
