// Cell and row records: field-by-field reads of known bytes, exact bytes written back, RK
// numbers at their edges, and the sizes each record refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "RecordTestUtil.h"
#include "biff/sheet/CellRecords.h"
#include "biff/sheet/ColInfo.h"
#include "biff/sheet/DBCell.h"
#include "biff/sheet/Dimensions.h"
#include "biff/sheet/Index.h"
#include "biff/sheet/MulCellRecords.h"
#include "biff/sheet/PageSetup.h"
#include "biff/sheet/Row.h"
#include "biff/sheet/SheetView.h"
#include "biff/globals/GlobalRecords.h"

using namespace korvo;
using namespace korvo_test;

TEST(CellRecords, SingleCellsReadFieldByFieldAndWriteBack) {
  auto blank = roundTrip<Blank>("01 02 06 00  09 00 08 00 12 00");
  EXPECT_EQ(blank.row(), 9);
  EXPECT_EQ(blank.col(), 8);
  EXPECT_EQ(blank.xf(), 18);

  auto number = roundTrip<Number>("03 02 0e 00  07 00 02 00 15 00  6e 86 1b f0 f9 21 09 40");
  EXPECT_EQ(number.row(), 7);
  EXPECT_EQ(number.col(), 2);
  EXPECT_EQ(number.xf(), 21);
  EXPECT_DOUBLE_EQ(number.value(), 3.14159);

  auto boolean = roundTrip<BoolErr>("05 02 08 00  04 00 01 00 0f 00  01 00");
  EXPECT_TRUE(boolean.value());
  EXPECT_FALSE(boolean.isError());
  auto error = roundTrip<BoolErr>("05 02 08 00  04 00 02 00 0f 00  07 01");
  EXPECT_TRUE(error.isError());
  EXPECT_EQ(error.errCode(), 7);
  EXPECT_FALSE(error.value());

  auto rk = roundTrip<RK>("7e 02 0a 00  01 00 03 00 0f 00  00 00 f0 3f");
  EXPECT_EQ(rk.row(), 1);
  EXPECT_EQ(rk.col(), 3);
  EXPECT_EQ(rk.rk(), 0x3FF00000u);
  EXPECT_EQ(rk.value(), 1.0);

  auto sst = roundTrip<LabelSst>("fd 00 0a 00  03 00 04 00 10 00  70 11 01 00");
  EXPECT_EQ(sst.row(), 3);
  EXPECT_EQ(sst.col(), 4);
  EXPECT_EQ(sst.xf(), 16);
  EXPECT_EQ(sst.isst(), 70000u);
}

TEST(CellRecords, LongerFormsAreReadAndWrittenBackShort) {
  // Number of 16 and 18 bytes and BoolErr of 9: a cell record on its own drops the tail (the
  // sheet keeps it beside the record: see the lenient-load tests).
  auto n16 = roundTrip<Number>("03 02 10 00  01 00 02 00 03 00  00 00 00 00 00 00 f0 3f  aa bb",
                                     "03 02 0e 00  01 00 02 00 03 00  00 00 00 00 00 00 f0 3f");
  EXPECT_EQ(n16.value(), 1.0);
  auto n18 = roundTrip<Number>(
      "03 02 12 00  01 00 02 00 03 00  00 00 00 00 00 00 f0 3f  aa bb cc dd",
      "03 02 0e 00  01 00 02 00 03 00  00 00 00 00 00 00 f0 3f");
  EXPECT_EQ(n18.xf(), 3);
  auto b9 = roundTrip<BoolErr>("05 02 09 00  04 00 01 00 0f 00  01 00 ee",
                                     "05 02 08 00  04 00 01 00 0f 00  01 00");
  EXPECT_TRUE(b9.value());
}

TEST(CellRecords, SettersGiveTheBytesOfTheirFields) {
  BoolErr b;
  b.setRowCol(2, 3);
  b.setFormat(15);
  b.setErrCode(42);  // #N/A
  EXPECT_EQ(toHex(writeRecord(b)), toHex(hexBytes("05 02 08 00 02 00 03 00 0f 00 2a 01")));
  b.setValue(true);
  EXPECT_EQ(toHex(writeRecord(b)), toHex(hexBytes("05 02 08 00 02 00 03 00 0f 00 01 00")));

  Number n;
  n.setRowCol(65535, 255);
  n.setFormat(4095);
  n.setValue(-0.0);
  EXPECT_EQ(toHex(writeRecord<wchar_t>(n)),
            toHex(hexBytes("03 02 0e 00 ff ff ff 00 ff 0f 00 00 00 00 00 00 00 80")));
}

// The RK number: integer and double forms, each optionally divided by 100.
TEST(RkNumber, DecodesEveryFormAtItsEdges) {
  struct Case {
    u32 rk;
    double value;
  } cases[] = {
      {0x3FF00000u, 1.0},
      {0x3FF00001u, 0.01},
      {102, 25.0},
      {103, 0.25},
      {0xFFFFFFFEu, -1.0},
      {0xFFFFFFFFu, -0.01},
      {0x00000002u, 0.0},
      {0x00000000u, 0.0},
      {0x7FFFFFFEu, 536870911.0},    // largest 30-bit integer
      {0x80000002u, -536870912.0},   // smallest 30-bit integer
      {0x80000003u, -5368709.12},
      {0x7FFFFFFFu, 5368709.11},
      {0xC0000000u, -2.0},           // a double form with the sign bit
      {0x7FF00000u, std::numeric_limits<double>::infinity()},
  };
  for (const Case& c : cases) {
    RK rk;
    rk.setRk(c.rk);
    EXPECT_EQ(rk.value(), c.value) << std::hex << c.rk;
  }
}

TEST(RkNumber, EncodesTheHighWordOfTheDouble) {
  struct Case {
    double value;
    u32 rk;
  } cases[] = {{1.0, 0x3FF00000u}, {-2.0, 0xC0000000u}, {0.5, 0x3FE00000u}, {0.0, 0}, {-0.0, 0x80000000u}};
  for (const Case& c : cases) {
    RK rk;
    rk.setValue(c.value);
    EXPECT_EQ(rk.rk(), c.rk) << c.value;
    EXPECT_EQ(rk.value(), c.value);
  }
}

TEST(RowRecord, NewRowAndFlagAccessors) {
  Row row;
  EXPECT_EQ(toHex(writeRecord(row)),
            toHex(hexBytes("08 02 10 00 00 00 00 00 01 00 ff 00 00 00 00 00 00 01 0f 00")));
  EXPECT_EQ(row.xfe(), 15);
  EXPECT_FALSE(row.isFormatted());

  row.setOutlevel(9);  // only three bits
  EXPECT_EQ(row.outlevel(), 1);
  row.setOutlevel(7);
  row.setCollapsed(true);
  row.setHidden(true);
  EXPECT_EQ(row.flags(), 0x0137);
  row.setHidden(false);
  row.setCollapsed(false);
  row.setOutlevel(0);
  EXPECT_EQ(row.flags(), 0x0100);

  auto read = roundTrip<Row>("08 02 10 00  05 00 01 00 04 00 2c 01 00 00 00 00 a0 01 11 f0");
  EXPECT_EQ(read.row(), 5);
  EXPECT_EQ(read.colMic(), 1);
  EXPECT_EQ(read.colMac(), 4);
  EXPECT_EQ(read.height(), 300);
  EXPECT_TRUE(read.hidden());
  EXPECT_TRUE(read.isFormatted());
  EXPECT_EQ(read.xfe(), 0x011);  // the thick-border and phonetic bits are not the XF index
  EXPECT_EQ(read.xfWord(), 0xF011);
}

TEST(ColInfoRecord, SizesAndFields) {
  auto c = roundTrip<ColInfo>("7d 00 0c 00  02 00 05 00 a0 0f 16 00 07 15 34 12");
  EXPECT_EQ(c.colFirst(), 2);
  EXPECT_EQ(c.colLast(), 5);
  EXPECT_EQ(c.width(), 4000);
  EXPECT_EQ(c.xf(), 22);
  EXPECT_TRUE(c.hidden());
  EXPECT_EQ(c.outlevel(), 5);
  EXPECT_TRUE(c.collapsed());
  EXPECT_EQ(c.reserved(), 0x1234);

  // 11 bytes: the last byte is the low byte of the reserved field.
  auto c11 = roundTrip<ColInfo>("7d 00 0b 00  00 00 00 00 00 01 0f 00 00 00 ab",
                                      "7d 00 0c 00  00 00 00 00 00 01 0f 00 00 00 ab 00");
  EXPECT_EQ(c11.reserved(), 0xAB);
  // 10 bytes: no reserved field; longer records keep the bytes after it.
  roundTrip<ColInfo>("7d 00 0a 00  01 00 01 00 00 02 0f 00 00 00",
                           "7d 00 0c 00  01 00 01 00 00 02 0f 00 00 00 00 00");
  roundTrip<ColInfo>("7d 00 0e 00  01 00 01 00 00 02 0f 00 00 00 01 00 ff ff");

  ColInfo a, b;
  a.setCols(0, 3);
  b.setCols(7, 9);
  b.setOutlevel(3);
  EXPECT_FALSE(a.isEqual(b));
  b.setOutlevel(0);
  EXPECT_TRUE(a.isEqual(b));  // the range does not count
  EXPECT_TRUE(a < b);
  b.setHidden(true);
  EXPECT_EQ(b.flags(), 0x0001);
  b.setOutlevel(7);
  b.setCollapsed(true);
  EXPECT_EQ(b.flags(), 0x1701);
}

TEST(DimensionsRecord, Biff8AndBiff5Forms) {
  auto d = roundTrip<Dimensions>("00 02 0e 00  02 00 00 00 0a 00 00 00 01 00 05 00 77 00");
  EXPECT_EQ(d.firstRow(), 2u);
  EXPECT_EQ(d.lastRow(), 10u);
  EXPECT_EQ(d.firstCol(), 1);
  EXPECT_EQ(d.lastCol(), 5);
  // 12 bytes (no reserved word) and 16 bytes (one more word, kept after the reserved one).
  roundTrip<Dimensions>("00 02 0c 00  00 00 01 00 00 00 02 00 00 00 01 00",
                              "00 02 0e 00  00 00 01 00 00 00 02 00 00 00 01 00 00 00");
  roundTrip<Dimensions>("00 02 10 00  00 00 00 00 01 00 00 00 00 00 01 00 00 00 cc cc");

  // A BIFF5 record reads 16-bit rows and is written back in the BIFF8 form.
  Dimensions b5(true);
  std::string in = hexBytes("00 02 0a 00  03 00 09 00 02 00 06 00 00 00");
  EXPECT_EQ(readRecord(in, 0x0200, [&](Xls& xls, u16 size) { return b5.read(xls, size, true); }), "");
  EXPECT_EQ(b5.firstRow(), 3u);
  EXPECT_EQ(b5.lastRow(), 9u);
  EXPECT_EQ(toHex(writeRecord(b5)),
            toHex(hexBytes("00 02 0e 00  03 00 00 00 09 00 00 00 02 00 06 00 00 00")));
}

TEST(DimensionsRecord, UpdateWidensAndResetEmpties) {
  Dimensions d;
  d.update(5, 3);
  EXPECT_EQ(d.firstRow(), 5u);
  EXPECT_EQ(d.lastRow(), 6u);
  EXPECT_EQ(d.firstCol(), 3);
  EXPECT_EQ(d.lastCol(), 4);
  d.update(2, 7);
  EXPECT_EQ(d.firstRow(), 2u);
  EXPECT_EQ(d.lastRow(), 6u);
  EXPECT_EQ(d.firstCol(), 3);
  EXPECT_EQ(d.lastCol(), 8);
  d.updateRow(65535);
  EXPECT_EQ(d.lastRow(), 65536u);  // 32-bit rows hold one past the last row of the sheet
  d.reset();
  EXPECT_EQ(d.firstRow(), d.lastRow());
  EXPECT_EQ(d.firstCol(), d.lastCol());
  d.updateCol(0);
  EXPECT_EQ(d.firstCol(), 0);
  EXPECT_EQ(d.lastCol(), 1);
}

TEST(MulCellRecords, RunsOfCells) {
  auto mulrk = roundTrip<MulRk>(
      "bd 00 18 00  06 00 00 00  0f 00 06 00 00 00  14 00 e6 ff ff ff  15 00 cb 00 00 00  02 00");
  EXPECT_EQ(mulrk.row(), 6);
  EXPECT_EQ(mulrk.colFirst(), 0);
  EXPECT_EQ(mulrk.colLast(), 2);
  ASSERT_EQ(mulrk.entries().size(), 3u);
  EXPECT_EQ(mulrk.entries()[1].ixfe, 20);
  EXPECT_EQ(RkNumber::decode(mulrk.entries()[0].rk), 1.0);
  EXPECT_EQ(RkNumber::decode(mulrk.entries()[1].rk), -7.0);
  EXPECT_EQ(RkNumber::decode(mulrk.entries()[2].rk), 0.5);

  RK third = mulrk.cell(2);
  EXPECT_EQ(third.row(), 6);
  EXPECT_EQ(third.col(), 2);
  EXPECT_EQ(third.xf(), 21);
  EXPECT_EQ(third.value(), 0.5);
  EXPECT_THROW(mulrk.cell(3), std::out_of_range);

  auto mulblank = roundTrip<MulBlank>("be 00 0c 00  00 00 03 00  13 00 14 00 15 00  05 00");
  EXPECT_EQ(mulblank.row(), 0);
  EXPECT_EQ(mulblank.colFirst(), 3);
  EXPECT_EQ(mulblank.entries(), (std::vector<u16>{19, 20, 21}));
  Blank last = mulblank.cell(2);
  EXPECT_EQ(last.col(), 5);
  EXPECT_EQ(last.xf(), 21);

  // Size 6 holds no cell; a tail shorter than an entry is dropped.
  auto empty = roundTrip<MulRk>("bd 00 06 00  01 00 02 00 02 00");
  EXPECT_TRUE(empty.entries().empty());
  auto ragged = roundTrip<MulRk>("bd 00 0f 00  01 00 02 00  0f 00 02 00 00 00  02 00 ee ee ee",
                                       "bd 00 0c 00  01 00 02 00  0f 00 02 00 00 00  02 00");
  EXPECT_EQ(ragged.entries().size(), 1u);
  auto raggedBlank = roundTrip<MulBlank>("be 00 09 00  01 00 02 00  0f 00 02 00 ee",
                                               "be 00 08 00  01 00 02 00  0f 00 02 00");
  EXPECT_EQ(raggedBlank.entries().size(), 1u);
}

TEST(MulCellRecords, AHandBuiltRunTooLongForARecordIsNotWritten) {
  MulBlank run;
  run.entries().assign(4110, 15);  // 6 + 2 * 4110 = 8226 bytes
  try {
    writeRecord(run);
    FAIL() << "written";
  } catch (const kverror& e) {
    EXPECT_STREQ(e.what(), "MulBlank size is incorrect");
  }
  run.entries().resize(4109);  // 8224 bytes fit
  EXPECT_EQ(writeRecord(run).size(), 4u + 8224u);
}

TEST(DBCellAndIndex, OffsetsAndPositions) {
  auto db = roundTrip<DBCell>("d7 00 0a 00  34 12 00 00  0e 00 1c 00 2a 00");
  EXPECT_EQ(db.rowOffset(), 0x1234u);
  EXPECT_EQ(db.cellOffsets(), (std::vector<u16>{14, 28, 42}));

  auto index = roundTrip<Index>(
      "0b 02 18 00  00 00 00 00  01 00 00 00 21 00 00 00  00 02 00 00  10 03 00 00 20 04 00 00");
  EXPECT_EQ(index.firstRow(), 1u);
  EXPECT_EQ(index.lastRow(), 33u);
  EXPECT_EQ(index.defColWidthPos(), 0x200u);
  EXPECT_EQ(index.dbCellPositions(), (std::vector<u32>{0x310, 0x420}));

  // BIFF5: 16-bit rows, not kept; written back in the BIFF8 form with the held rows.
  Index b5;
  b5.setRows(0, 3);
  std::string in = hexBytes("0b 02 10 00  00 00 00 00  05 00 09 00  40 00 00 00  50 00 00 00");
  EXPECT_EQ(readRecord(in, 0x020B, [&](Xls& xls, u16 size) { return b5.read(xls, size, true); }), "");
  EXPECT_EQ(b5.firstRow(), 0u);
  EXPECT_EQ(b5.lastRow(), 3u);
  EXPECT_EQ(toHex(writeRecord(b5)),
            toHex(hexBytes("0b 02 14 00  00 00 00 00  00 00 00 00 03 00 00 00  40 00 00 00  50 00 00 00")));
}

// Reads a record of id `id` whose header announces `size` (the data being `size` bytes of
// 0x11, so no count inside can mislead the reader) and returns the failure text, "" for none.
static std::string readAnySize(u16 id, u16 size, bool biff5) {
  std::string record = hexBytes("00 00 00 00");
  record[0] = char(id & 0xFF);
  record[1] = char(id >> 8);
  record[2] = char(size & 0xFF);
  record[3] = char(size >> 8);
  record += std::string(size, '\x11');
  return readRecord(record, id, [&](Xls& xls, u16 n) -> long {
    switch (id) {
      case 0x0208: { Row r; return r.read(xls, n); }
      case 0x007D: { ColInfo r; return r.read(xls, n); }
      case 0x0200: { Dimensions r; return r.read(xls, n, biff5); }
      case 0x0201: { Blank r; return r.read(xls, n); }
      case 0x0203: { Number r; return r.read(xls, n); }
      case 0x0205: { BoolErr r; return r.read(xls, n); }
      case 0x027E: { RK r; return r.read(xls, n); }
      case 0x00FD: { LabelSst r; return r.read(xls, n); }
      case 0x00BD: { MulRk r; return r.read(xls, n); }
      case 0x00BE: { MulBlank r; return r.read(xls, n); }
      case 0x00D7: { DBCell r; return r.read(xls, n); }
      case 0x020B: { Index r; return r.read(xls, n, biff5); }
    }
    ADD_FAILURE() << "no reader for " << id;
    return 0;
  });
}

TEST(CellRecords, SizesShorterThanTheLayoutAreRefused) {
  struct Case {
    u16 id;
    u16 size;
    bool biff5;
    const char* message;  // "" when the size is accepted
  } cases[] = {
      {0x0208, 16, false, ""},
      {0x0208, 15, false, "Row size is incorrect"},
      {0x0208, 17, false, ""},  // longer than the layout: the rest is dropped
      {0x0208, 0, false, "Row size is incorrect"},
      {0x007D, 9, false, "ColInfo size is incorrect"},
      {0x007D, 0, false, "ColInfo size is incorrect"},
      {0x007D, 10, false, ""},
      {0x007D, 100, false, ""},
      {0x0200, 12, false, ""},
      {0x0200, 16, false, ""},
      {0x0200, 10, false, "Dimensions size is incorrect"},
      {0x0200, 13, false, ""},
      {0x0200, 18, false, ""},
      {0x0200, 8, true, ""},
      {0x0200, 12, true, ""},
      {0x0200, 6, true, "Dimensions size is incorrect"},
      {0x0200, 14, true, ""},
      {0x0201, 6, false, ""},
      {0x0201, 5, false, "Blank size is incorrect"},
      {0x0201, 8, false, ""},
      {0x0203, 13, false, "Number size is incorrect"},
      {0x0203, 15, false, ""},
      {0x0203, 17, false, ""},
      {0x0203, 20, false, ""},
      {0x0205, 7, false, "BoolErr size is incorrect"},
      {0x0205, 10, false, ""},
      {0x027E, 9, false, "RK size is incorrect"},
      {0x027E, 11, false, ""},
      {0x00FD, 9, false, "LabelSst size is incorrect"},
      {0x00FD, 12, false, ""},
      {0x00BD, 4, false, "MulRk size is incorrect"},
      {0x00BD, 0, false, "MulRk size is incorrect"},
      {0x00BD, 6, false, ""},
      {0x00BE, 5, false, "MulBlank size is incorrect"},
      {0x00BE, 7, false, ""},
      {0x00D7, 3, false, "DBCell size is incorrect"},
      {0x00D7, 5, false, "DBCell size is incorrect"},
      {0x00D7, 9, false, "DBCell size is incorrect"},
      {0x00D7, 4, false, ""},
      {0x020B, 15, false, "Index size is incorrect"},
      {0x020B, 0, false, "Index size is incorrect"},
      {0x020B, 11, true, "Index size is incorrect"},
      {0x020B, 12, true, ""},
      {0x020B, 23, false, ""},  // a tail shorter than a position is dropped
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readAnySize(c.id, c.size, c.biff5), c.message)
        << "id " << std::hex << c.id << std::dec << " size " << c.size << (c.biff5 ? " BIFF5" : "");
  }
}

TEST(CellRecords, EverySizeIsReadInStepOrRefusedByName) {
  // Whatever size a header announces, a record either consumes exactly its bytes (readRecord
  // checks that the next record follows) or fails with its own size message.
  struct Kind {
    u16 id;
    const char* name;
  } kinds[] = {{0x0208, "Row"},     {0x007D, "ColInfo"},  {0x0200, "Dimensions"}, {0x0201, "Blank"},
               {0x0203, "Number"},  {0x0205, "BoolErr"},  {0x027E, "RK"},         {0x00FD, "LabelSst"},
               {0x00BD, "MulRk"},   {0x00BE, "MulBlank"}, {0x00D7, "DBCell"},     {0x020B, "Index"}};
  for (const Kind& k : kinds) {
    for (bool biff5 : {false, true}) {
      for (u16 size = 0; size <= 48; ++size) {
        std::string message = readAnySize(k.id, size, biff5);
        if (!message.empty()) {
          EXPECT_EQ(message, std::string(k.name) + " size is incorrect");
        }
      }
    }
  }
}

TEST(CellRecords, HugeDeclaredSizesStayBounded) {
  // Sizes far beyond the record limit, over a stream that ends long before: the entry counts
  // follow the size (at most 65535 bytes' worth), never a count field, and nothing crashes.
  for (u16 id : {u16(0x00BD), u16(0x00BE), u16(0x00D7), u16(0x020B), u16(0x007D), u16(0x0200)}) {
    std::string record = hexBytes("00 00 ff ff  01 00 02 00");
    record[0] = char(id & 0xFF);
    record[1] = char(id >> 8);
    StreamOver<char> in(record);
    Xls& xls = in.xls();
    u16 rid = 0, size = 0;
    xls.readInt16(&rid);
    xls.readInt16(&size);
    try {
      switch (id) {
        case 0x00BD: { MulRk r; r.read(xls, size); EXPECT_EQ(r.entries().size(), (65535u - 6) / 6); break; }
        case 0x00BE: { MulBlank r; r.read(xls, size); EXPECT_EQ(r.entries().size(), (65535u - 6) / 2); break; }
        case 0x00D7: { DBCell r; r.read(xls, size); break; }
        case 0x020B: { Index r; r.read(xls, size, false); EXPECT_EQ(r.dbCellPositions().size(), (65535u - 16) / 4); break; }
        case 0x007D: { ColInfo r; r.read(xls, size); break; }
        case 0x0200: { Dimensions r; r.read(xls, size, false); break; }
      }
    } catch (const kverror&) {
      // refusing is as good as reading, as long as it is the library's own error
    }
  }
}

TEST(CellRecords, DumpPrintsTheFieldsUnderTheirNames) {
  std::wostringstream captured;
  std::wstreambuf* old = std::wcout.rdbuf(captured.rdbuf());
  BoolErr b;
  b.setRowCol(1, 2);
  b.setFormat(15);
  b.setErrCode(7);
  b.dump();
  Dimensions().dump();
  std::wcout.rdbuf(old);
  EXPECT_EQ(captured.str(),
            L"[BoolErr rw=1 col=2 ixfe=15 bBoolErr=7 fError=1]\n"
            L"[Dimensions rwMic=0 rwMac=0 colMic=0 colMac=0 reserved=0]\n");
}

TEST(CellRecords, ReadWithHeaderChecksTheId) {
  // The chart model reads these with their header: another record is refused by name.
  const std::string numberRecord = hexBytes("03 02 0e 00 00 00 00 00 0f 00 00 00 00 00 00 00 f0 3f");
  const std::string blankRecord = hexBytes("01 02 06 00 00 00 00 00 0f 00");
  auto readWhole = [](const std::string& bytes, auto record) -> std::string {
    StreamOver<char> in(bytes);
    try {
      EXPECT_EQ(record.read(in.xls()), long(bytes.size()));
    } catch (const kverror& e) {
      return e.what();
    }
    return "";
  };
  EXPECT_EQ(readWhole(numberRecord, Blank()), "Blank: unexpected record");
  EXPECT_EQ(readWhole(blankRecord, Number()), "Number: unexpected record");
  EXPECT_EQ(readWhole(blankRecord, BoolErr()), "BoolErr: unexpected record");
  EXPECT_EQ(readWhole(blankRecord, Dimensions()), "Dimensions: unexpected record");
  EXPECT_EQ(readWhole(blankRecord, Blank()), "");
  EXPECT_EQ(readWhole(numberRecord, Number()), "");
}

namespace {

// Reads `record` through `read` and writes it back: the bytes written.
template <class R, class Read>
std::string readAndWrite(R record, const std::string& in, Read&& read) {
  EXPECT_EQ(readRecord(in, R::kId, [&](Xls& xls, u16 size) { return read(record, xls, size); }), "");
  return writeRecord(record);
}

}  // namespace

// Records read by hand keep the bytes after what they model too, and write them back after it.
TEST(RecordTails, HandReadRecordsWriteBackTheBytesAfterTheirFields) {
  MemPool pool;
  struct Case {
    const char* name;
    std::string in;
    std::string written;
  };
  const Case cases[] = {
      {"Window2 of 22 bytes", "3e 02 16 00  b6 06 00 00 00 00 40 00 00 00 00 00 00 00 00 00 00 00  aa bb cc dd",
       readAndWrite(Window2(), hexBytes("3e 02 16 00  b6 06 00 00 00 00 40 00 00 00 00 00 00 00 00 00 00 00  aa bb cc dd"),
                             [](Window2& r, Xls& xls, u16 size) { return r.read(xls, size, false); })},
      {"Selection with 2 more bytes", "1d 00 11 00  03 00 00 00 00 00 00 01 00 00 00 00 00 00 00  ee ff",
       readAndWrite(Selection(), hexBytes("1d 00 11 00  03 00 00 00 00 00 00 01 00 00 00 00 00 00 00  ee ff"),
                               [](Selection& r, Xls& xls, u16 size) { return r.read(xls, size); })},
      {"Header with a byte after its text", "14 00 07 00  03 00 00 61 62 63  77",
       readAndWrite(Header<char>(&pool), hexBytes("14 00 07 00  03 00 00 61 62 63  77"),
                                  [](Header<char>& r, Xls& xls, u16 size) { return r.read(xls, size, false); })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toHex(c.written), toHex(hexBytes(c.in)));
  }
}

// A header claiming more than one record holds (8224 bytes) keeps only what fits in one record
// with the fields, so that the record can always be written; the rest is read and dropped.
TEST(RecordTails, NoTailMakesARecordLongerThanOneRecord) {
  std::string body(8300, '\x11');
  std::string in = hexBytes("3e 02") + std::string{char(8300 & 0xFF), char(8300 >> 8)} + body;
  Window2 window;
  EXPECT_EQ(readRecord(in, Window2::kId, [&](Xls& xls, u16 size) { return window.read(xls, size, false); }), "");
  EXPECT_EQ(window.size(), 8224);
  const std::string out = writeRecord(window);
  ASSERT_EQ(out.size(), 4u + 8224u);
  EXPECT_EQ(out.substr(4), body.substr(0, 8224));
}
