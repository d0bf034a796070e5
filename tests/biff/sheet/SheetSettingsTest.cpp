// Sheet setting records and the RefU and Rfx cell ranges.
#include <gtest/gtest.h>

#include "RecordTestUtil.h"
#include "biff/sheet/RefU.h"
#include "biff/sheet/Rfx.h"
#include "biff/sheet/SheetSettings.h"

using namespace korvo;
using namespace korvo_test;

// Default-constructed records are written one after another into a single stream, which pins the
// new-sheet values and the layout of each record at once.
TEST(SheetSettings, ANewSheetsValuesAsWritten) {
  std::string bytes = writtenBytes<char>([](Xls& xls) {
    CalcMode().write(xls);
    CalcCount().write(xls);
    CalcRefMode().write(xls);
    CalcIter().write(xls);
    CalcDelta().write(xls);
    CalcSaveRecalc().write(xls);
    PrintRowCol().write(xls);
    PrintGrid().write(xls);
    GridSet().write(xls);
    Guts().write(xls);
    DefaultRowHeight().write(xls);
    WsBool().write(xls);
    DefColWidth().write(xls);
  });
  // Each row is one record: id, data size, then data, all little-endian. "0c 00 02 00 64 00" is id
  // 0x000C with two bytes holding 0x0064, or 100. The eight bytes of CalcDelta are the double
  // 0.001. Both sides pass through toHex, so the spacing of the literal does not count and a
  // mismatch prints readably.
  EXPECT_EQ(toHex(bytes), toHex(hexBytes("0d 00 02 00 01 00"
                                         "0c 00 02 00 64 00"
                                         "0f 00 02 00 01 00"
                                         "11 00 02 00 00 00"
                                         "10 00 08 00 fc a9 f1 d2 4d 62 50 3f"
                                         "5f 00 02 00 01 00"
                                         "2a 00 02 00 00 00"
                                         "2b 00 02 00 00 00"
                                         "82 00 02 00 01 00"
                                         "80 00 08 00 00 00 00 00 00 00 00 00"
                                         "25 02 04 00 00 00 ff 00"
                                         "81 00 02 00 c1 04"
                                         "55 00 02 00 08 00")));
}

// The values differ from the new-sheet defaults wherever possible, so a read that left the default
// in place would fail. For example, "e8 03" is 0x03E8, or 1000, where a new CalcCount holds 100.
TEST(SheetSettings, ReadFieldByFieldAndWriteBack) {
  EXPECT_EQ(roundTrip<CalcMode>("0d 00 02 00 ff ff").value(), 0xFFFF);  // -1: automatic except tables
  EXPECT_EQ(roundTrip<CalcCount>("0c 00 02 00 e8 03").value(), 1000);
  EXPECT_EQ(roundTrip<CalcRefMode>("0f 00 02 00 00 00").value(), 0);
  EXPECT_EQ(roundTrip<CalcIter>("11 00 02 00 01 00").value(), 1);
  EXPECT_EQ(roundTrip<CalcDelta>("10 00 08 00 00 00 00 00 00 00 e0 3f").value(), 0.5);
  EXPECT_EQ(roundTrip<CalcSaveRecalc>("5f 00 02 00 00 00").value(), 0);
  EXPECT_EQ(roundTrip<PrintRowCol>("2a 00 02 00 01 00").value(), 1);
  EXPECT_EQ(roundTrip<PrintGrid>("2b 00 02 00 01 00").value(), 1);
  EXPECT_EQ(roundTrip<GridSet>("82 00 02 00 00 00").value(), 0);
  EXPECT_EQ(roundTrip<WsBool>("81 00 02 00 c1 05").value(), 0x05C1);
  EXPECT_EQ(roundTrip<Uncalced>("5e 00 02 00 34 12").value(), 0x1234);
  // The extra parentheses are needed: the comma between the template arguments would otherwise
  // split the macro's arguments. This line also runs the wide-character variant.
  EXPECT_EQ((roundTrip<DefColWidth, wchar_t>("55 00 02 00 0a 00").value()), 10);

  // Four different numbers, so two swapped fields cannot go unnoticed: 0x1D is 29, 0x11 is 17,
  // then 3 and 2 levels.
  auto guts = roundTrip<Guts>("80 00 08 00 1d 00 11 00 03 00 02 00");
  EXPECT_EQ(guts.rowGutter(), 29);
  EXPECT_EQ(guts.colGutter(), 17);
  EXPECT_EQ(guts.rowLevels(), 3);
  EXPECT_EQ(guts.colLevels(), 2);
  // The flags come before the height: "01 00" is 1 and "2c 01" is 0x012C, or 300.
  auto height = roundTrip<DefaultRowHeight>("25 02 04 00 01 00 2c 01");
  EXPECT_EQ(height.flags(), 1);
  EXPECT_EQ(height.height(), 300);

  // Longer forms are read and written back with the bytes after the value as read, even an odd
  // byte, which leaves the stream at the next record.
  EXPECT_EQ(roundTrip<DefColWidth>("55 00 04 00 09 00 ff ff").value(), 9);
  // The value comes from the first two bytes, 0, and not from the 1 that follows them.
  EXPECT_EQ(roundTrip<CalcMode>("0d 00 04 00 00 00 01 00").value(), 0);
  EXPECT_EQ(roundTrip<CalcMode>("0d 00 03 00 01 00 07").value(), 1);
}

TEST(SheetSettings, SizesShorterThanTheLayoutAreRefused) {
  // The rows probe both sides of each limit. Two-byte records fail with one byte or none and pass
  // with three or more; CalcDelta fails at 4 bytes and passes at 16; Guts fails at 6 and
  // DefaultRowHeight at 2. The message names the record type, so it also shows which reader
  // refused.
  struct Case {
    const char* record;  // header and data
    const char* message;  // "" when the record is read
  } cases[] = {
      {"0d 00 01 00 01", "CalcMode size is incorrect"},
      {"0d 00 00 00", "CalcMode size is incorrect"},
      {"0c 00 03 00 64 00 00", ""},  // longer than the layout: the rest is dropped
      {"0f 00 01 00 01", "CalcRefMode size is incorrect"},
      {"11 00 04 00 00 00 00 00", ""},
      {"10 00 04 00 00 00 00 00", "CalcDelta size is incorrect"},
      {"10 00 10 00 fc a9 f1 d2 4d 62 50 3f 00 00 00 00 00 00 00 00", ""},
      {"5f 00 00 00", "CalcSaveRecalc size is incorrect"},
      {"2a 00 03 00 00 00 00", ""},
      {"2b 00 01 00 00", "PrintGrid size is incorrect"},
      {"82 00 04 00 01 00 00 00", ""},
      {"80 00 06 00 00 00 00 00 00 00", "Guts size is incorrect"},
      {"25 02 02 00 00 00", "DefaultRowHeight size is incorrect"},
      {"81 00 03 00 c1 04 00", ""},
      {"55 00 03 00 08 00 00", ""},
      {"55 00 06 00 08 00 00 00 00 00", ""},
      {"5e 00 04 00 00 00 00 00", ""},
  };
  for (const auto& c : cases) {
    std::string bytes = hexBytes(c.record);
    // The id is taken from the record's own header, low byte first. The casts to u8 matter where
    // char is signed: 0x82 would otherwise widen to a negative number and spoil the high byte of
    // the id.
    u16 id = u16(u8(bytes[0]) | (u8(bytes[1]) << 8));
    std::string message = readRecord(bytes, id, [&](Xls& xls, u16 size) -> long {
      // The id selects the type to read with, so a row for another record type also needs a branch
      // here.
      switch (id) {
        case 0x000D: { CalcMode r; return r.read(xls, size); }
        case 0x000C: { CalcCount r; return r.read(xls, size); }
        case 0x000F: { CalcRefMode r; return r.read(xls, size); }
        case 0x0011: { CalcIter r; return r.read(xls, size); }
        case 0x0010: { CalcDelta r; return r.read(xls, size); }
        case 0x005F: { CalcSaveRecalc r; return r.read(xls, size); }
        case 0x002A: { PrintRowCol r; return r.read(xls, size); }
        case 0x002B: { PrintGrid r; return r.read(xls, size); }
        case 0x0082: { GridSet r; return r.read(xls, size); }
        case 0x0080: { Guts r; return r.read(xls, size); }
        case 0x0225: { DefaultRowHeight r; return r.read(xls, size); }
        case 0x0081: { WsBool r; return r.read(xls, size); }
        case 0x0055: { DefColWidth r; return r.read(xls, size); }
        case 0x005E: { Uncalced r; return r.read(xls, size); }
      }
      // Reached only by a row whose id has no branch above, which is then reported instead of
      // being judged by its message alone.
      ADD_FAILURE() << "no reader";
      return 0;
    });
    EXPECT_EQ(message, c.message) << c.record;
  }
}

// Both records are first moved off their defaults, so that reset has something to undo. The
// expected numbers are those of the new-sheet bytes: "c1 04" is 0x04C1 and "ff 00" is 255.
TEST(SheetSettings, ResetRestoresTheNewSheetValue) {
  WsBool flags;
  flags.setValue(0);
  flags.reset();
  EXPECT_EQ(flags.value(), 0x04C1);
  DefaultRowHeight height;
  height.setHeight(1);
  height.reset();
  EXPECT_EQ(height.height(), 255);
}

TEST(CellRanges, RefUAndRfxReadAndWriteTheirFields) {
  // Both ranges lie back to back in one stream, so the second reads correctly only if the first
  // consumed exactly its own bytes.
  StreamOver<char> in(hexBytes("01 00 03 00 00 ff  02 00 00 00 05 00 00 00 00 01 00 00 ff 3f 00 00"));
  RefU refu;
  // Six bytes: two 16-bit rows and two 8-bit columns, which is why a column here ends at 255.
  EXPECT_EQ(refu.read(in.xls()), 6);
  EXPECT_EQ(refu.rowFirst(), 1);
  EXPECT_EQ(refu.rowLast(), 3);
  EXPECT_EQ(refu.colFirst(), 0);
  EXPECT_EQ(refu.colLast(), 255);
  Rfx rfx;
  // Sixteen bytes: four 32-bit numbers, rows before columns. The columns 256 and 16383 do not fit
  // the single byte that RefU has for one.
  EXPECT_EQ(rfx.read(in.xls()), 16);
  EXPECT_EQ(rfx.rowFirst(), 2u);
  EXPECT_EQ(rfx.rowLast(), 5u);
  EXPECT_EQ(rfx.colFirst(), 256u);
  EXPECT_EQ(rfx.colLast(), 16383u);

  std::string out = writtenBytes<char>([&](Xls& xls) {
    EXPECT_EQ(refu.write(xls), 6);
    EXPECT_EQ(rfx.write(xls), 16);
  });
  EXPECT_EQ(toHex(out), "01 00 03 00 00 ff 02 00 00 00 05 00 00 00 00 01 00 00 ff 3f 00 00");
  // The constructor takes both rows and then both columns, the order in which they are written.
  EXPECT_EQ(toHex(writtenBytes<wchar_t>([](Xls& xls) { RefU(7, 8, 9, 10).write(xls); })),
            "07 00 08 00 09 0a");
}

TEST(SheetSettings, OptionalRecordsThroughOptRead) {
  // Uncalced is optional: optRead takes it when it comes next and leaves anything else alone.
  StreamOver<char> in(hexBytes("5e 00 02 00 07 00  55 00 02 00 08 00"));
  Uncalced uncalced;
  bool present = false;
  // The count includes the header: four bytes of id and size plus two of data.
  EXPECT_EQ(optRead(in.xls(), uncalced, present), 6);
  EXPECT_TRUE(present);
  EXPECT_EQ(uncalced.value(), 7);
  // The next record is a DefColWidth, so nothing is consumed and the flag goes back to false. The
  // successful read of that record below proves that the stream did not move.
  EXPECT_EQ(optRead(in.xls(), uncalced, present), 0);
  EXPECT_FALSE(present);
  DefColWidth width;
  EXPECT_EQ(optRead(in.xls(), width, present), 6);
  EXPECT_TRUE(present);
  EXPECT_EQ(width.value(), 8);
}
