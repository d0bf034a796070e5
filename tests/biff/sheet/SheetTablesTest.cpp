// Tables of .xls sheets: the table-feature groups read from a substream, the tables the sheet
// reports, the groups written back as read, and damaged groups.
#include <gtest/gtest.h>

#include <array>

#include "SheetTestBook.h"

using namespace korvo;
using namespace korvo_test;

namespace {

std::string raw(unsigned id, const std::string& body) { return Rec().record(id, body); }

// A body of 29 bytes whose type field is 5, the value that marks tables here. The damaged-group
// test cuts such a record to 20 bytes.
std::string featHdr11() {
  return raw(0x0871, Rec().u16(0x0871).raw(std::string(10, '\0')).u16(5).u8(0).u32(0).u32(0).u32(7).u16(0));
}

// A Feature11 body: header, isf, ranges, and for a table its definition and name.
std::string feature(unsigned isf, std::vector<std::array<unsigned, 4>> refs, unsigned header, unsigned totals,
                    const std::string& name, const std::string& rest = "fields") {
  Rec r;
  // The fixed part is 27 bytes long, with the type at offset 12 and the range count at offset 19.
  // The damaged cases below cut at these offsets, so a changed field here shifts them too.
  r.u16(0x0872).u16(0).u16(0).u16(0).u16(0).u16(0).u16(isf).raw(std::string(5, '\0')).u16(unsigned(refs.size())).u32(0).u16(0);
  // Each range takes 8 bytes: first row, last row, first column, last column.
  for (auto& ref : refs) r.u16(ref[0]).u16(ref[1]).u16(ref[2]).u16(ref[3]);
  // Only type 5 carries a table definition; for other types the remaining bytes follow the ranges
  // directly.
  if (isf != 5) return r.raw(rest);
  // The definition fills 64 bytes up to the name: 48 in these fields and 16 of filler in the next
  // line. The header and totals values are its third and fourth numbers.
  r.u32(0).u32(1).u32(header).u32(totals).u32(2).u32(0).u16(0).u16(0).u16(0).u16(0).u32(0).u32(0).u32(0).u32(0);
  r.raw(std::string(16, '\x5A')).u16(unsigned(name.size())).u8(0).raw(name);
  return r.raw(rest);
}

std::string list12() { return raw(0x0877, Rec().u16(0x0877).raw(std::string(10, '\0')).u16(0).u32(1).raw("listdata")); }

TEST(SheetTables, TablesOfTheGroupsInOrder) {
  // Two groups, each opened by its own FeatHdr11, with five features in all. They cover a table
  // followed by several dependent records, a feature that is no table, a table without ranges, one
  // under record id 0x0878, and one with two ranges.
  const std::string groups =
      featHdr11() + raw(0x0872, feature(5, {{0, 9, 0, 2}}, 1, 1, "First")) + list12() +
      raw(0x087E, Rec().u16(0x087E).raw(std::string(58, '\x01')).raw("criteria")) + raw(0x087F, Rec().u16(0x087F).raw(std::string(10, '\0')).raw("c12")) +
      raw(0x0895, Rec().u16(0x0895).raw(std::string(36, '\x02'))) +
      raw(0x0872, feature(4, {{1, 1, 1, 1}}, 0, 0, "")) +
      raw(0x0872, feature(5, {}, 1, 0, "NoRange")) +
      featHdr11() + raw(0x0878, feature(5, {{3, 4, 5, 6}}, 0, 0, "Third")) + raw(0x0875, Rec().u16(0x0875).raw(std::string(10, '\0')).raw("more")) +
      raw(0x0872, feature(5, {{10, 20, 1, 3}, {0, 0, 0, 0}}, 1, 0, "Fourth"));
  SheetTestBook<char> book;
  SheetImplT<char>* s = nullptr;
  ASSERT_EQ(readSheet(book, worksheetBof() + groups + raw(0x0055, Rec().u16(8)) + eofRecord(), -1, -1, &s), "");
  EXPECT_EQ(s->tableSize(), 4) << "the Feature of type 4 is no table";
  EXPECT_EQ(book.msg, "ok");
  struct Expect { const char* name; int r1, r2, c1, c2, header, totals; };
  // A table without ranges reports zeros, and one with several reports the first: "Fourth" gives
  // rows 10 to 20 and columns 1 to 3, not its second range.
  const Expect expected[] = {{"First", 0, 9, 0, 2, 1, 1}, {"NoRange", 0, 0, 0, 0, 1, 0}, {"Third", 3, 4, 5, 6, 0, 0}, {"Fourth", 10, 20, 1, 3, 1, 0}};
  for (int i = 0; i < 4; ++i) {
    // Filled with -1, which no expected value uses, so an output that was left unset shows.
    int v[6] = {-1, -1, -1, -1, -1, -1};
    EXPECT_STREQ(s->table(i, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), expected[i].name);
    const Expect& e = expected[i];
    EXPECT_EQ(std::vector<int>(v, v + 6), (std::vector<int>{e.r1, e.r2, e.c1, e.c2, e.header, e.totals})) << i;
  }
  // The numbers just outside the valid indexes 0 to 3.
  for (int bad : {-1, 4}) {
    EXPECT_EQ(s->table(bad, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(book.msg, "index is out of range");
  }
  // Written back as read, after the other records, and read again the same.
  const std::string out = sheetBytes(*s);
  // Searching for the whole run of bytes demands that both groups come back unchanged, in order
  // and with nothing between them.
  const size_t at = out.find(groups);
  ASSERT_NE(at, std::string::npos);
  // Only the EOF follows the groups, although the column width record stood behind them in the
  // input. That record must therefore have been written ahead of them.
  EXPECT_EQ(out.substr(at + groups.size()), eofRecord());
  EXPECT_NE(out.find(std::string(raw(0x0055, Rec().u16(8)))), std::string::npos);
}

TEST(SheetTables, NoTablesAndDamagedGroups) {
  SheetTestBook<char> book;
  SheetImplT<char>* s = book.addSheet(L"A");
  EXPECT_EQ(s->tableSize(), 0);
  EXPECT_EQ(s->table(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(book.msg, "index is out of range");

  struct Case { const char* what; std::string body; const char* message; };
  const std::string table = feature(5, {{0, 1, 0, 1}}, 1, 0, "T");
  // Each row breaks one record. 900 ranges would need 7200 bytes that are not there; the cut at 27
  // + 8 + 40 leaves 40 of the 64 definition bytes; the name claims 300 characters but has two.
  // AutoFilter12 and SortData are one byte shorter than the 60 and 38 bytes before any extra data
  // in the test above.
  const Case cases[] = {
      {"FeatHdr11 of 20 bytes", raw(0x0871, std::string(20, '\0')), "FeatHdr11 size is incorrect"},
      {"Feature counting ranges beyond it", featHdr11() + raw(0x0872, table.substr(0, 19) + std::string(Rec().u16(900).u32(0).u16(0))), "Feature size is incorrect"},
      {"Feature of 10 bytes", featHdr11() + raw(0x0872, std::string(10, '\0')), "Feature size is incorrect"},
      {"table definition cut short", featHdr11() + raw(0x0872, table.substr(0, 27 + 8 + 40)), "error reading TableFeatureType structure"},
      {"table name longer than the record", featHdr11() + raw(0x0872, table.substr(0, 27 + 8 + 64) + std::string(Rec().u16(300).u8(0).raw("ab"))), "error reading TableFeatureType structure"},
      {"List12 of 10 bytes", featHdr11() + raw(0x0872, table) + raw(0x0877, std::string(10, '\0')), "List12 size is incorrect"},
      {"AutoFilter12 of 59 bytes", featHdr11() + raw(0x0872, table) + raw(0x087E, std::string(59, '\0')), "AutoFilter12 size is incorrect"},
      {"SortData of 37 bytes", featHdr11() + raw(0x0872, table) + raw(0x0895, std::string(37, '\0')), "SortData size is incorrect"},
  };
  for (const Case& c : cases) {
    // A new book for each case, so that a sheet left half read by one cannot affect the next.
    SheetTestBook<char> b;
    EXPECT_EQ(readSheet(b, worksheetBof() + c.body + eofRecord()), c.message) << c.what;
  }
}

}  // namespace
