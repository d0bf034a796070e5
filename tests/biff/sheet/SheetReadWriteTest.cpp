// Reading and writing whole sheet substreams: the row-range filter, multi-cell records, records
// the sheet keeps as bytes and where they go back, non-worksheet substreams, and damaged input.
#include <gtest/gtest.h>

#include "SheetTestBook.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Packs row, column, format index and an eight-byte double, so with the 4-byte header the whole
// record is 18 bytes. HostileSubstreams relies on that size when it cuts one short.
std::string number(unsigned row, unsigned col, double v, unsigned xf = 15) {
  return Rec().record(0x0203, Rec().u16(row).u16(col).u16(xf).f64(v));
}
// Same cell header as number(), but the value goes through RkNumber::encode into four bytes. The
// column is not checked here, so a test can pass 256 on purpose.
std::string rk(unsigned row, unsigned col, double v) {
  Rec body;
  body.u16(row).u16(col).u16(15).u32(RkNumber::encode(v));
  return Rec().record(0x027E, body);
}
// Writes one (format, RK) pair per value and then the last column, derived from the count:
// colFirst 4 with three values closes with 6. The values must not be empty, or the last column
// would come out below the first.
std::string mulRk(unsigned row, unsigned colFirst, std::vector<double> values) {
  Rec body;
  body.u16(row).u16(colFirst);
  for (double v : values) body.u16(15).u32(RkNumber::encode(v));
  body.u16(unsigned(colFirst + values.size() - 1));
  return Rec().record(0x00BD, body);
}
// Claims columns 0 to 1 (the end is one past the last) and a height of 300 twips, which is 15
// points. The column range is a placeholder that the writer is expected to replace from the cells.
std::string rowRecord(unsigned row) {
  return Rec().record(0x0208, Rec().u16(row).u16(0).u16(1).u16(300).u16(0).u16(0).u16(0x0140).u16(15));
}
std::string raw(unsigned id, const std::string& body = "ab") { return Rec().record(id, body); }

// The position of the first record with this id in a written stream, -1 when absent.
int where(const std::vector<unsigned>& list, unsigned id) {
  // Returns the first match only, so for an id that occurs twice, such as the BOF of an embedded
  // chart, the outer record is the one found.
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == id) return int(i);
  // Check for -1 before using the result as an index: converted to size_t it lies far outside the
  // vector.
  return -1;
}

TEST(SheetRead, RowRangeKeepsCellsAndRowsOfTheRangeOnly) {
  std::string stream = worksheetBof();
  // All Row records come before the cells, so the filter has to drop rows on their own account and
  // not only along with their cells.
  for (unsigned r = 0; r < 7; ++r) stream += rowRecord(r);
  // The fraction ties each value to its row: row 6 holds 6.25, which the unfiltered read at the
  // end looks for.
  for (unsigned r = 0; r < 7; ++r) stream += number(r, 5, r + 0.25);
  // The two MulRk records sit on either side of the range's end: row 4 is the last one kept and
  // row 5 the first one dropped, whole.
  stream += mulRk(4, 0, {1, 2, 3});
  stream += mulRk(5, 0, {4, 5, 6});
  stream += raw(0x00E5, Rec().u16(1).u16(2).u16(4).u16(1).u16(3));  // MergeCells, kept as bytes
  stream += eofRecord();

  SheetTestBook<char> book;
  SheetImplT<char>* s = nullptr;
  ASSERT_EQ(readSheet(book, stream, 2, 5, &s), "");
  for (int r = 0; r < 7; ++r) {
    // The range is half-open: reading with 2 and 5 keeps rows 2, 3 and 4.
    const bool kept = r >= 2 && r < 5;
    EXPECT_EQ(s->cellType(r, 5), kept ? CELLTYPE_NUMBER : CELLTYPE_EMPTY) << r;
    EXPECT_EQ(s->findRow(r) != nullptr, kept) << r;
  }
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(s->readNum(4, c), c + 1.0);
    EXPECT_EQ(s->cellType(5, c), CELLTYPE_EMPTY);
  }
  // firstRow is inclusive and lastRow is one past the end, so kept rows 2 to 4 read as 2 and 5.
  EXPECT_EQ(s->firstRow(), 2);
  EXPECT_EQ(s->lastRow(), 5);

  // 0, 0 is an empty range that drops every row, unlike -1, -1 further down, which turns the
  // filter off.
  SheetImplT<char>* none = nullptr;
  ASSERT_EQ(readSheet(book, stream, 0, 0, &none), "");
  EXPECT_EQ(none->lastRow(), 5) << "only the merged range is left in the used range";
  std::vector<unsigned> written = ids(sheetBytes(*none));
  EXPECT_EQ(where(written, 0x0208), -1);
  EXPECT_EQ(where(written, 0x0203), -1);
  EXPECT_NE(where(written, 0x00E5), -1) << "records other than cells and rows stay";

  EXPECT_EQ(std::count(written.begin(), written.end(), 0x023Eu), 1) << "a window, though the file had none";

  SheetImplT<char>* all = nullptr;
  ASSERT_EQ(readSheet(book, stream, -1, -1, &all), "");
  EXPECT_EQ(all->readNum(6, 5), 6.25);
  EXPECT_EQ(all->readNum(5, 2), 6.0);
}

TEST(SheetRead, MultiCellRecordsAndRepeatedCells) {
  // Cell (0, 0) comes twice, and the MulBlank covers columns 3 to 5 of row 0 with formats 16, 17
  // and 18, one for each column.
  std::string stream = worksheetBof() + number(0, 0, 1.5) + number(0, 0, 2.5) +
                       std::string(Rec().record(0x00BE, Rec().u16(0).u16(3).u16(16).u16(17).u16(18).u16(5))) +
                       mulRk(1, 1, {7, 8}) + eofRecord();
  SheetTestBook<char> book;
  SheetImplT<char>* s = nullptr;
  ASSERT_EQ(readSheet(book, stream, -1, -1, &s), "");
  EXPECT_EQ(s->readNum(0, 0), 2.5) << "the later record is the cell's";
  for (int c = 3; c <= 5; ++c) {
    IFormatT<char>* f = nullptr;
    EXPECT_TRUE(s->readBlank(0, c, &f));
    // Column 3 maps to format 16 and column 5 to format 18, so a reader that gave the whole run
    // its first format would fail here.
    EXPECT_EQ(f, book.formats[size_t(16 + c - 3)]);
  }
  // Multi-cell records are split on reading and not joined again: the MulRk becomes two RK records
  // and the MulBlank three Blank records. The single Number shows that the repeated cell replaced
  // the earlier one and was not added beside it.
  std::vector<unsigned> written = ids(sheetBytes(*s));
  EXPECT_EQ(where(written, 0x00BD), -1);
  EXPECT_EQ(where(written, 0x00BE), -1);
  EXPECT_EQ(std::count(written.begin(), written.end(), 0x027Eu), 2);
  EXPECT_EQ(std::count(written.begin(), written.end(), 0x0201u), 3);
  EXPECT_EQ(std::count(written.begin(), written.end(), 0x0203u), 1);
}

TEST(SheetRead, UsedRangeCountsCellsRowsAndMergedRanges) {
  // The first values are inclusive and the last ones are one past the end, so an empty sheet is 0,
  // 0, 0, 0 and a lone cell at (7, 7) would be 7, 8, 7, 8.
  struct Case { const char* what; std::string body; int firstRow, lastRow, firstCol, lastCol; };
  // One range over rows 2 to 4 and columns 1 to 3, which counts as 2, 5, 1, 4 in the used range.
  const std::string merge = Rec().record(0x00E5, Rec().u16(1).u16(2).u16(4).u16(1).u16(3));
  // A Row record can only raise the last row: with a cell in row 3, Row 9 gives 3 to 10, while Row
  // 1 leaves 3 to 4. Merged ranges widen both ends, so the cell at (7, 7) with the merge gives
  // rows 2 to 8 and columns 1 to 8. The record that claims 500 ranges must count just the one it
  // holds.
  const Case cases[] = {
      {"empty", "", 0, 0, 0, 0},
      {"merged range only", merge, 2, 5, 1, 4},
      {"cells of row 3, Row record 9", number(3, 2, 1) + rowRecord(9), 3, 10, 2, 3},
      {"a Row record above does not lower the first row", number(3, 2, 1) + rowRecord(1), 3, 4, 2, 3},
      {"cells and a merge", number(7, 7, 1) + merge, 2, 8, 1, 8},
      {"a merge record claiming more ranges than it holds", Rec().record(0x00E5, Rec().u16(500).u16(2).u16(4).u16(1).u16(3)), 2, 5, 1, 4},
  };
  for (const Case& c : cases) {
    // A fresh book for each case keeps sheets and messages of one case out of the next.
    SheetTestBook<char> book;
    SheetImplT<char>* s = nullptr;
    ASSERT_EQ(readSheet(book, worksheetBof() + c.body + eofRecord(), -1, -1, &s), "") << c.what;
    EXPECT_EQ(s->firstRow(), c.firstRow) << c.what;
    EXPECT_EQ(s->lastRow(), c.lastRow) << c.what;
    EXPECT_EQ(s->firstCol(), c.firstCol) << c.what;
    EXPECT_EQ(s->lastCol(), c.lastCol) << c.what;
  }
}

TEST(SheetWrite, RowsKeepTheirOrderAndTakeTheirColumnRange) {
  // The Row record claims columns 0 to 1 although the only cell is in column 4, so the range that
  // is written must come from the cells.
  std::string stream = worksheetBof() + rowRecord(20) + number(20, 4, 1.5) + eofRecord();
  SheetTestBook<char> book;
  SheetImplT<char>* s = nullptr;
  ASSERT_EQ(readSheet(book, stream, -1, -1, &s), "");
  // Row 3 has no Row record yet. The write makes one, and it goes behind row 20 because rows keep
  // the order they were added in, not numeric order.
  ASSERT_TRUE(s->writeNum(3, 2, 1.0));
  ASSERT_TRUE(s->writeNum(3, 7, 1.0));
  auto recs = records(sheetBytes(*s));
  std::vector<std::string> rows;
  for (auto& r : recs)
    if (r.first == 0x0208) rows.push_back(r.second);
  ASSERT_EQ(rows.size(), 2u);
  // The first eight bytes are row, first column, one past the last column, and height. Row 20
  // keeps its 300 twips from the file, while its columns become 4 to 5.
  EXPECT_EQ(toHex(rows[0].substr(0, 8)), toHex(Rec().u16(20).u16(4).u16(5).u16(300)));
  // Cells in columns 2 and 7 give 2 to 8, and 255 twips is the default height of a new row.
  EXPECT_EQ(toHex(rows[1].substr(0, 8)), toHex(Rec().u16(3).u16(2).u16(8).u16(255)));
}

TEST(SheetWrite, RecordsKeptAsBytesGoBackToTheirPlace) {
  // A worksheet in an unusual order: view, merge, conditional format and a drawing with an
  // embedded chart before the cells.
  const std::string chart = std::string(Rec().record(0x0809, Rec().u16(0x0600).u16(0x0020).u16(0).u16(0).u32(0).u32(0))) +
                            raw(0x1002, "chartbytes") + raw(0x003C, "more") + eofRecord();
  // The chart brings its own BOF and EOF, and the Continue after it still belongs to the drawing.
  // The reader must not take the chart's EOF for the end of the sheet, or the cell and all that
  // follows would be lost.
  std::string stream = worksheetBof() + raw(0x01B0, "condfmt") + raw(0x023E, std::string(18, '\x01')) +
                       raw(0x001D, Rec().u8(3).u16(0).u16(0).u16(0).u16(1).u16(0).u16(0).u8(0).u8(0)) + raw(0x00E5, "merge") + raw(0x00EC, "drawings") +
                       raw(0x005D, Rec().u16(0x15).u16(0x12).u16(8).u16(1).u16(0x6011).raw(std::string(16, '\0'))) + chart + raw(0x003C, "cont") + raw(0x0867, Rec().u16(0x0867).raw(std::string(10, '\0')).u16(3).u8(1).u32(0)) +
                       raw(0x0862, Rec().u16(0x0862).raw(std::string(10, '\0')).u32(20).u32(12)) +
                       raw(0x00A1, std::string(34, '\x02')) + raw(0x004D, "pls") +
                       raw(0x003C, "plscont") + raw(0x0012, Rec().u16(1)) + number(0, 0, 1.5) +
                       raw(0x01BA, "codename") + raw(0x089C, "hf") +
                       std::string(Rec().record(0x005E, Rec().u16(0x1234))) + eofRecord();
  SheetTestBook<char> book;
  SheetImplT<char>* s = nullptr;
  ASSERT_EQ(readSheet(book, stream, -1, -1, &s), "");
  std::string out = sheetBytes(*s);
  // The order is the writer's fixed one, not the input's. Records the input lacks, such as Row,
  // Dimensions and DefColWidth, are there too, since the writer makes them itself.
  const std::vector<unsigned> expected = {
      0x0809, 0x005E, 0x020B, 0x000D, 0x000C, 0x000F, 0x0011, 0x0010, 0x005F, 0x002A,
      0x002B, 0x0082, 0x0080, 0x0225, 0x0081,
      0x0014, 0x0015, 0x0083, 0x0084,  // page setup: the texts and centring a sheet always has,
      0x004D, 0x00A1,                  // its Pls, the Continue taken in, and Setup
      0x089C,                          // HeaderFooter
      0x0012,                          // protection
      0x0055, 0x0200, 0x0208, 0x0203,  // DefColWidth, Dimensions, Row, the cell
      0x00EC, 0x005D, 0x0809, 0x1002, 0x003C, 0x000A, 0x003C,  // drawing with its chart
      0x023E, 0x001D, 0x00E5, 0x01BA, 0x0862, 0x01B0, 0x0867, 0x000A};
  EXPECT_EQ(ids(out), expected);
  // Bytes come back unchanged.
  auto recs = records(out);
  // ids() and records() list the same stream in the same order, so a position found in one is
  // valid in the other.
  EXPECT_EQ(recs[where(ids(out), 0x01B0)].second, "condfmt");
  EXPECT_EQ(recs[where(ids(out), 0x1002)].second, "chartbytes");
  // The record that stood last in the input, just before EOF, must now come directly after the
  // BOF.
  EXPECT_EQ(toHex(recs[1].second), toHex(Rec().u16(0x1234)));

  // Written and read again, the substream is stable.
  SheetImplT<char>* again = nullptr;
  // The input is now already in written order, so a second pass that moved, doubled or dropped a
  // record would show as a difference.
  ASSERT_EQ(readSheet(book, out, -1, -1, &again), "");
  EXPECT_EQ(toHex(sheetBytes(*again)), toHex(out));
}

TEST(SheetWrite, SelectedFlagLivesInTheWindow) {
  SheetTestBook<char> book;
  SheetImplT<char>* s = book.addSheet(L"A");
  s->setSelected(true);
  auto recs = records(sheetBytes(*s));
  // The sheet is serialised a second time for the index, which fits because nothing changed in
  // between. The reference points into recs, so it must not be used after recs is assigned again
  // below.
  const std::string& window = recs[where(ids(sheetBytes(*s)), 0x023E)].second;
  ASSERT_EQ(window.size(), 18u);
  // The flags are a little-endian 16-bit word at the start of the record, so mask 0x02 in byte 1
  // is bit 0x0200 of the word. The cast avoids masking a possibly negative char.
  EXPECT_EQ(static_cast<unsigned char>(window[1]) & 0x02, 0x02);
  s->setSelected(false);
  recs = records(sheetBytes(*s));
  EXPECT_EQ(static_cast<unsigned char>(recs[where(ids(sheetBytes(*s)), 0x023E)].second[1]) & 0x02, 0);
}

// A BIFF5 sheet's records kept as bytes go out in their BIFF8 forms; its object and note
// records, which have none without the drawing layer, are not written.
TEST(SheetRead, Biff5RecordsKeptAsBytesTakeTheirBiff8Form) {
  SheetTestBook<char> book;
  // Must be set before the read, since the older record layouts are to be converted while the
  // sheet is loaded.
  book.version = 0x0500;
  const std::string stream =
      std::string(Rec().record(0x0809, Rec().u16(0x0500).u16(0x0010).u16(0).u16(0))) +
      raw(0x0014, Rec().u8(3).raw("abc")) + raw(0x001B, Rec().u16(2).u16(5).u16(9)) +
      raw(0x005D, "object") + raw(0x003C, "more") + raw(0x001C, "note") +
      raw(0x023E, Rec().u16(0x06B6).u16(1).u16(2).u32(0x00FFFFFF)) + raw(0x01B0, "kept") +
      eofRecord();
  SheetImplT<char>* s = nullptr;
  ASSERT_EQ(readSheet(book, stream, -1, -1, &s), "");
  const std::string out = sheetBytes(*s);
  const std::vector<unsigned> list = ids(out);
  const auto recs = records(out);
  EXPECT_EQ(where(list, 0x005D), -1);
  EXPECT_EQ(where(list, 0x001C), -1);
  // This Continue followed the object record, so it has to go with it; left alone it would attach
  // to whatever record came before it.
  EXPECT_EQ(where(list, 0x003C), -1);
  EXPECT_EQ(recs[where(list, 0x01B0)].second, "kept");
  // The one-byte length becomes a 16-bit length plus a flag byte of 0 for 8-bit characters: 03
  // "abc" turns into 03 00 00 "abc".
  EXPECT_EQ(toHex(recs[where(list, 0x0014)].second), toHex(Rec().u16(3).u8(0).raw("abc")));
  // The older form lists bare rows. Each break now also carries a column span of 0 to 0xFF, so 5
  // becomes 5, 0, 0xFF.
  EXPECT_EQ(toHex(recs[where(list, 0x001B)].second), toHex(Rec().u16(2).u16(5).u16(0).u16(0xFF).u16(9).u16(0).u16(0xFF)));
  // The 10-byte window grows to 18 bytes: the four-byte RGB grid colour gives way to the colour
  // index 0x40, and the added fields are zero.
  EXPECT_EQ(toHex(recs[where(list, 0x023E)].second),
            toHex(Rec().u16(0x06B6).u16(1).u16(2).u16(0x40).u16(0).u16(0).u16(0).u16(0).u16(0)));
  EXPECT_EQ(toHex(recs[0].second.substr(0, 4)), toHex(Rec().u16(0x0600).u16(0x0010))) << "a BIFF8 BOF";
}

TEST(SheetRead, ChartSheetComesBackByteForByte) {
  // A nested BOF and EOF pair comes before a record with the Row id. Stopping at the first EOF
  // would lose the tail, and parsing that Row would change its bytes.
  std::string stream = std::string(Rec().record(0x0809, Rec().u16(0x0600).u16(0x0020).u16(1).u16(2).u32(3).u32(4))) +
                       raw(0x004D, "pls") + raw(0x1033) + raw(0x0809, std::string(16, '\0')) + raw(0x1034) +
                       eofRecord() + raw(0x0208, std::string(16, '\0')) + eofRecord();
  SheetTestBook<char> book;
  SheetImplT<char>* s = nullptr;
  ASSERT_EQ(readSheet(book, stream, -1, -1, &s), "");
  EXPECT_EQ(s->docType(), 0x0020);
  EXPECT_EQ(toHex(sheetBytes(*s)), toHex(stream));
}

TEST(SheetRead, SheetStateRefAndNameServices) {
  SheetTestBook<char> book;
  SheetImplT<char>* a = book.addSheet(L"A");
  SheetImplT<char>* b = book.addSheet(L"B");
  EXPECT_EQ(b->getTab(), 1);
  EXPECT_EQ(a->getTab(), 0);
  EXPECT_TRUE(a->refA1());
  a->setRefA1(false);
  EXPECT_FALSE(a->refA1());
  a->setName("Renamed");
  EXPECT_STREQ(a->name(), "Renamed");
  // A null name is refused with a message, and the name set before stays.
  a->setName(nullptr);
  EXPECT_EQ(book.msg, "incorrect sheet name");
  EXPECT_STREQ(a->name(), "Renamed");
  EXPECT_EQ(a->hidden(), SHEETSTATE_VISIBLE);
  // This sheet points at the book but is not in its list, so the lookup of its state fails: it
  // answers visible and leaves the reason in the message.
  SheetImplT<char> stray("x", &book);
  EXPECT_EQ(stray.hidden(), SHEETSTATE_VISIBLE);
  EXPECT_EQ(book.msg, "book not found");

  // A copy owns its records and still belongs to the book; once the book lists it, the
  // string it shares with its source is no longer replaced in place.
  ASSERT_TRUE(a->writeStr(2, 2, "copied"));
  SheetImplT<char>* copy = new SheetImplT<char>(*a);
  // sheets and sheetNames run in parallel, so both need an entry for the copy at the same
  // position.
  book.sheets.push_back(copy);
  book.sheetNames.push_back(L"C");
  ASSERT_TRUE(a->writeStr(2, 2, "changed"));
  EXPECT_STREQ(copy->readStr(2, 2), "copied");
  EXPECT_STREQ(a->readStr(2, 2), "changed");
  EXPECT_EQ(copy->book(), &book);
}

TEST(SheetRead, OperationsWithoutRecordsYetFailCleanly) {
  SheetTestBook<char> book;
  SheetImplT<char>* s = book.addSheet(L"A");
  EXPECT_TRUE(s->setMerge(0, 1, 0, 1));  // merged ranges are modelled now
  EXPECT_EQ(book.msg, "ok");
  EXPECT_EQ(s->pictureSize(), 0);  // pictures are modelled now
  EXPECT_EQ(book.msg, "ok");
  EXPECT_EQ(s->readComment(0, 0), nullptr);
  // A marker value, so that the "ok" checked next can only come from writeComment itself.
  book.msg = "x";
  s->writeComment(0, 0, "note", "me", 100, 50);  // comments are modelled now
  EXPECT_EQ(book.msg, "ok");
  EXPECT_STREQ(s->readComment(0, 0), "note");
  // Unlike the calls above, autoFilter is expected to leave the message alone when it returns
  // null.
  book.msg = "previous";
  EXPECT_EQ(s->autoFilter(), nullptr);
  EXPECT_EQ(book.msg, "previous");
  s->setPrintGridlines(true);
  EXPECT_TRUE(s->printGridlines());
  // The two summary sides are separate flags: clearing the one for rows must leave the one for
  // columns set.
  s->setGroupSummaryBelow(false);
  EXPECT_FALSE(s->groupSummaryBelow());
  EXPECT_TRUE(s->groupSummaryRight());
}

// Damaged substreams end in the record's message, never in a crash or a cell outside the sheet.
TEST(SheetRead, HostileSubstreams) {
  struct Case { const char* what; std::string body; const char* message; };
  // Column 255 is the last one allowed. The MulRk starts inside at 254 but its third value lands
  // in 256, and the MulBlank starts at 0xFFFF with a last column of 0, where a 16-bit count would
  // wrap round and look consistent. The size messages cover records too short for their fixed part
  // or for the length they claim.
  const Case cases[] = {
      {"RK past column 255", rk(0, 256, 1.0), "error in record RK"},
      {"Number past column 255", number(3, 300, 1.0), "error in record Number"},
      {"Blank past column 255", Rec().record(0x0201, Rec().u16(0).u16(0xFFFF).u16(15)), "error in record Blank"},
      {"BoolErr past column 255", Rec().record(0x0205, Rec().u16(0).u16(256).u16(15).u8(1).u8(0)), "error in record BoolErr"},
      {"MulRk running past column 255", mulRk(0, 254, {1, 2, 3}), "error in record MulRk"},
      {"MulBlank running past column 255", Rec().record(0x00BE, Rec().u16(0).u16(0xFFFF).u16(15).u16(15).u16(0)), "error in record MulBlank"},
      {"LabelSst past the table", Rec().record(0x00FD, Rec().u16(0).u16(0).u16(15).u32(5)), "error in record LabelSst"},
      {"LabelSst past column 255", Rec().record(0x00FD, Rec().u16(0).u16(400).u16(15).u32(0)), "error in record LabelSst"},
      {"short Formula", Rec().record(0x0006, std::string(10, '\0')), "Formula size is incorrect"},
      {"Formula past column 255", Rec().record(0x0006, Rec().u16(0).u16(256).u16(15).f64(0).u16(0).u32(0).u16(0)), "error in record Formula"},
      {"Formula whose cce runs past it", Rec().record(0x0006, Rec().u16(0).u16(0).u16(15).f64(0).u16(0).u32(0).u16(900)), "CellParsedFormula size is incorrect"},
      {"2-byte formula lead without Formula", Rec().record(0x0006, Rec().u16(0)) + number(0, 0, 1), "error in record FormulaBlock"},
      {"short Number", Rec().record(0x0203, "abcde"), "Number size is incorrect"},
      {"short MulRk", Rec().record(0x00BD, "abc"), "MulRk size is incorrect"},
      {"short ShrFmla", Rec().record(0x0006, Rec().u16(0).u16(0).u16(15).f64(0).u16(0).u32(0).u16(3).u8(1).u16(0).u16(0)) + std::string(Rec().record(0x04BC, "abc")), "ShrFmla size is incorrect"},
  };
  for (const Case& c : cases) {
    SheetTestBook<char> book;
    // Gives the string table an entry, so index 0 is valid and the LabelSst in column 400 can fail
    // on its column alone, while index 5 is still past the end.
    book.sst().insert("only", false);
    // BOF and EOF are well formed, so the message can only come from the body under test.
    std::string stream = worksheetBof() + c.body + eofRecord();
    EXPECT_EQ(readSheet(book, stream), c.message) << c.what;
  }

  // A record of identifier 0 is a record like another (kept), unless it is zeros where a record
  // should start: the end of the data.
  {
    SheetTestBook<char> book;
    SheetImplT<char>* s = nullptr;
    // The second of these is four zero bytes, id 0 and length 0, with more records behind it. The
    // Number that follows must still be read.
    EXPECT_EQ(readSheet(book, worksheetBof() + raw(0x0000, "xx") + raw(0x0000, "") + number(1, 1, 4.0) + eofRecord(),
                        -1, -1, &s), "");
    EXPECT_EQ(s->readNum(1, 1), 4.0);
  }

  // A substream cut inside a record runs into the stream's zero padding.
  SheetTestBook<char> book;
  SheetImplT<char>* s = nullptr;
  std::string cut = worksheetBof() + number(1, 1, 4.0) + number(2, 2, 5.0);
  // A Number record is 18 bytes, so 12 stay: the header, row, column, format and two bytes of the
  // double. Zero padding supplies the other six, and the next record header is then read as id 0.
  cut.resize(cut.size() - 6);
  EXPECT_EQ(readSheet(book, cut, -1, -1, &s), "read error: record id can't be 0");
  // The sheet is handed back even though the read failed, and cells read before the damage stay in
  // it.
  EXPECT_EQ(s->readNum(1, 1), 4.0);
}

}  // namespace
