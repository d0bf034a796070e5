// Protect, Password and the Ref8 ranges as the workbook level uses them.
#include <gtest/gtest.h>

#include "../book/GlobalsTestUtil.h"
#include "biff/sheet/Protect.h"
#include "biff/stream/Ref8.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Takes one record type through default, read, write, reset, a body too short and one too long.
// The 6 that write returns is the 4-byte header, id and length, plus the 2-byte value.
template <class R>
void checkProtection(const char* name, unsigned id) {
  SCOPED_TRACE(name);
  R record;
  EXPECT_EQ(record.value(), 0);
  RecordInput<> input(Bytes().u16(0xABCD));
  record.read(input.xls, 2);
  RecordOutput<> out;
  EXPECT_EQ(record.write(out.xls), 6);
  EXPECT_EQ(hex(out.bytes()), hex(Bytes().u16(id).u16(2).u16(0xABCD)));
  record.reset();
  EXPECT_EQ(record.value(), 0);
  RecordOutput<> fresh;
  record.write(fresh.xls);  // always written, also with 0
  EXPECT_EQ(hex(fresh.bytes()), hex(Bytes().u16(id).u16(2).u16(0)));
  RecordInput<> bad(Bytes().u8(1));
  EXPECT_EQ(errorOf([&] { record.read(bad.xls, 1); }), std::string(name) + " size is incorrect");
  // Longer than the layout: the value is read and the rest dropped.
  RecordInput<> longer(Bytes().u16(1).u16(2));
  record.read(longer.xls, 4);
  EXPECT_EQ(record.value(), 1);
}

TEST(ProtectTest, ProtectAndPassword) {
  checkProtection<Protect>("Protect", 0x0012);
  checkProtection<Password>("Password", 0x0013);
}

TEST(ProtectTest, Ref8ReadsAcrossContinueAndWritesPlain) {
  // The first record ends inside colFirst: 5 of the 8 bytes are there, and its high byte and
  // colLast come from the 0x3C record. So read returns 8 while remaining falls from 5 to 0.
  RecordInput<> input(Bytes().u16(1).u16(2).u8(3).record(0x3C, Bytes().u8(0).u16(4)));
  Ref8 ref;
  uint16_t remaining = 5;
  EXPECT_EQ(ref.read(input.xls, remaining), 8);
  EXPECT_EQ(ref.rwFirst, 1);
  EXPECT_EQ(ref.rwLast, 2);
  EXPECT_EQ(ref.colFirst, 3);
  EXPECT_EQ(ref.colLast, 4);
  EXPECT_EQ(remaining, 0);
  Ref8U u;
  u.colLast = 255;
  RecordOutput<> out;
  EXPECT_EQ(u.write(out.xls), 8);
  // Eight bare bytes with no record header, low byte first: colLast 255 becomes ff00.
  EXPECT_EQ(hex(out.bytes()), "000000000000ff00");
}

}  // namespace
