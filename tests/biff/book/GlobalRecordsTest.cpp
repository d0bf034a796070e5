// The small workbook-global records: sizes they accept, the values they read, the bytes they
// write, and the new-book values.
#include <gtest/gtest.h>

#include <functional>

#include "GlobalsTestUtil.h"
#include "biff/globals/GlobalRecords.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Reads a body of the given bytes into a record of type R and writes it back.
template <class R>
struct Roundtrip {
  // An empty error means the read threw nothing; a throw from the read is caught, so the write
  // still happens.
  std::string error, written;
  R record;
  // The stream holds the body with no record header, and size is passed separately, so a test can
  // claim a length that differs from the bytes supplied. After a refused read, written shows what
  // the record still held.
  Roundtrip(const std::string& body, uint16_t size) {
    RecordInput<> input(body);
    error = errorOf([&] { record.read(input.xls, size); });
    RecordOutput<> out;
    record.write(out.xls);
    written = hex(out.bytes());
  }
};

// The name must be spelt as the record spells it in its error messages, since the expected texts
// are built from it. The value fresh is expected both from a new record and after reset().
template <class R>
void checkValue16(const char* name, unsigned id, uint16_t fresh) {
  SCOPED_TRACE(name);
  R fresh16;
  EXPECT_EQ(fresh16.value(), fresh);
  EXPECT_TRUE(fresh16.checkBegin(static_cast<uint16_t>(id)));
  EXPECT_FALSE(fresh16.checkBegin(static_cast<uint16_t>(id + 1)));
  Roundtrip<R> good(Bytes().u16(0x04E4), 2);
  EXPECT_EQ(good.error, "");
  EXPECT_EQ(good.record.value(), 0x04E4);
  EXPECT_EQ(good.written, hex(Bytes().u16(id).u16(2).u16(0x04E4)));
  // The body has four bytes, so a refusal here comes from the claimed size and not from the stream
  // running out. The 7 differs from the new value of the records tested, so a stray read would
  // show.
  for (uint16_t size : {0, 1}) {
    Roundtrip<R> bad(Bytes().u16(7).u16(7), size);
    EXPECT_EQ(bad.error, std::string(name) + " size is incorrect");
    EXPECT_EQ(bad.record.value(), fresh);  // refused before anything was read
  }
  // Longer than the value: the value is read, and the rest kept and written back after it.
  Roundtrip<R> longer(Bytes().u16(0x0123).u16(7), 4);
  EXPECT_EQ(longer.error, "");
  EXPECT_EQ(longer.record.value(), 0x0123);
  EXPECT_EQ(longer.written, hex(Bytes().u16(id).u16(4).u16(0x0123).u16(7)));
  // The whole-record read checks the identifier.
  R whole;
  // This read takes no size because it consumes the four header bytes itself; the identifier is
  // one too high, so it must be refused.
  RecordInput<> other(Bytes().u16(id + 1).u16(2).u16(5));
  EXPECT_EQ(errorOf([&] { whole.read(other.xls); }), std::string(name) + ": unexpected record");
  RecordInput<> own(Bytes().u16(id).u16(2).u16(5));
  // The return value counts the header as well: 4 + 2 = 6 bytes.
  EXPECT_EQ(whole.read(own.xls), 6);
  EXPECT_EQ(whole.value(), 5);
  // The record holds 5 at this point, which is no tested record's new value, so the check fails if
  // reset() does nothing.
  whole.reset();
  EXPECT_EQ(whole.value(), fresh);
}

TEST(GlobalRecordsTest, SingleValueRecords) {
  checkValue16<CodePage>("CodePage", 0x0042, 1200);
  checkValue16<DSF>("DSF", 0x0161, 0);
  checkValue16<BuiltInFnGroupCount>("BuiltInFnGroupCount", 0x009C, 14);
  checkValue16<Backup>("Backup", 0x0040, 0);
  checkValue16<HideObj>("HideObj", 0x008D, 0);
  checkValue16<Date1904>("Date1904", 0x0022, 0);
  checkValue16<CalcPrecision>("CalcPrecision", 0x000E, 1);
  checkValue16<RefreshAll>("RefreshAll", 0x01B7, 0);
  checkValue16<BookBool>("BookBool", 0x00DA, 0);
  checkValue16<UsesELFs>("UsesELFs", 0x0160, 0);
  checkValue16<WinProtect>("WinProtect", 0x0019, 0);
  checkValue16<Prot4Rev>("Prot4Rev", 0x01AF, 0);
  checkValue16<Prot4RevPass>("Prot4RevPass", 0x01BC, 0);
}

TEST(GlobalRecordsTest, OptionalRecordsArePeekedAt) {
  RecordInput<> input(Bytes().record(0x0019, Bytes().u16(1)).record(0x01AF, Bytes().u16(0)));
  WinProtect win;
  Prot4RevPass pass;
  // Starts true so that the false expected below has to be set by optRead.
  bool present = true;
  // The next record is 0x0019, not the one pass reads, so nothing may be consumed: the following
  // call must still find that header.
  EXPECT_EQ(optRead(input.xls, pass, present), 0);
  EXPECT_FALSE(present);
  EXPECT_EQ(optRead(input.xls, win, present), 6);
  EXPECT_TRUE(present);
  EXPECT_EQ(win.value(), 1);
}

TEST(GlobalRecordsTest, EmptyBodiesOfMmsAndInterfaceHdr) {
  // An absent body is written back as two zero bytes, so the record grows from length 0 to 2. The
  // expected text is header then body, low byte first.
  Roundtrip<Mms> mms0("", 0);
  EXPECT_EQ(mms0.error, "");
  EXPECT_EQ(mms0.written, "c1000200" "0000");
  Roundtrip<Mms> mms2(Bytes().u8(1).u8(2), 2);
  EXPECT_EQ(mms2.written, "c1000200" "0102");
  Roundtrip<Mms> mms1("x", 1);
  EXPECT_EQ(mms1.error, "Mms size is incorrect");
  Roundtrip<Mms> mms4(Bytes().u8(1).u8(2).u16(9), 4);
  EXPECT_EQ(mms4.error, "");
  EXPECT_EQ(mms4.written, "c1000400" "0102" "0900");  // bytes after the two kept

  // With no body the record keeps 1200, which is 0x04B0 and is written as b0 04.
  Roundtrip<InterfaceHdr> hdr0("", 0);
  EXPECT_EQ(hdr0.error, "");
  EXPECT_EQ(hdr0.written, "e1000200" "b004");
  Roundtrip<InterfaceHdr> hdr1("x", 1);
  EXPECT_EQ(hdr1.error, "InterfaceHdr size is incorrect");
  Roundtrip<InterfaceHdr> hdr2(Bytes().u16(1252), 2);
  EXPECT_EQ(hdr2.written, "e1000200" "e404");
  // An odd length is accepted once the two-byte value is there; the third byte is kept and written
  // after it.
  Roundtrip<InterfaceHdr> hdr3(Bytes().u16(1252).u8(0), 3);
  EXPECT_EQ(hdr3.error, "");
  EXPECT_EQ(hdr3.written, "e1000300" "e404" "00");
}

TEST(GlobalRecordsTest, FixedFieldRecords) {
  Window1 window;
  RecordOutput<> out;
  window.write(out.xls);
  EXPECT_EQ(hex(out.bytes()),
            hex(Bytes().record(0x3D, Bytes().u16(0).u16(15).u16(16155).u16(10230).u16(0x38).u16(0).u16(0).u16(1).u16(600))));
  // The values count up from 1, so a field's value gives its place: itabCur is the sixth and
  // wTabRatio the ninth.
  Roundtrip<Window1> w(Bytes().u16(1).u16(2).u16(3).u16(4).u16(5).u16(6).u16(7).u16(8).u16(9), 18);
  EXPECT_EQ(w.record.fields[Window1::itabCur], 6);
  EXPECT_EQ(w.record.fields[Window1::wTabRatio], 9);
  EXPECT_EQ(Roundtrip<Window1>("", 16).error, "Window1 size is incorrect");
  // A tenth value follows the known fields and must not shift them.
  Roundtrip<Window1> w20(Bytes().u16(1).u16(2).u16(3).u16(4).u16(5).u16(6).u16(7).u16(8).u16(9).u16(10), 20);
  EXPECT_EQ(w20.error, "");
  EXPECT_EQ(w20.record.fields[Window1::wTabRatio], 9);

  Roundtrip<Country> country(Bytes().u16(7).u16(49), 4);
  EXPECT_EQ(country.written, hex(Bytes().record(0x8C, Bytes().u16(7).u16(49))));
  EXPECT_EQ(Roundtrip<Country>("", 2).error, "Country size is incorrect");

  RecalcId recalc;
  RecordOutput<> out2;
  recalc.write(out2.xls);
  // The body repeats the record's identifier before the zero and the build number, giving 2 + 2 +
  // 4 = 8 bytes.
  EXPECT_EQ(hex(out2.bytes()), hex(Bytes().record(0x1C1, Bytes().u16(0x1C1).u16(0).u32(114210))));
  Roundtrip<RecalcId> r(Bytes().u16(0x1C1).u16(0).u32(0x12345678), 8);
  EXPECT_EQ(r.record.dwBuild, 0x12345678u);
  EXPECT_EQ(Roundtrip<RecalcId>("", 6).error, "RecalcId size is incorrect");
}

TEST(GlobalRecordsTest, RRTabIdReadsAndRenumbers) {
  Roundtrip<RRTabId> three(Bytes().u16(5).u16(9).u16(2), 6);
  EXPECT_EQ(three.record.rgtabid, (std::vector<uint16_t>{5, 9, 2}));
  RRTabId keep;
  RecordInput<> empty("");
  // An empty body is accepted and leaves the list with the single entry 1.
  keep.read(empty.xls, 0);
  EXPECT_EQ(keep.rgtabid, (std::vector<uint16_t>{1}));
  EXPECT_EQ(Roundtrip<RRTabId>("abc", 3).error, "RRTabId size is incorrect");
  // Renumbering counts from 1 up to the given number; 0 empties the list, which is then written as
  // a bare header of length 0.
  keep.update(3);
  EXPECT_EQ(keep.rgtabid, (std::vector<uint16_t>{1, 2, 3}));
  keep.update(0);
  RecordOutput<> out;
  keep.write(out.xls);
  EXPECT_EQ(hex(out.bytes()), "3d010000");
}

TEST(GlobalRecordsTest, BookExtLengths) {
  // These are the 20 bytes a record must have. Up to two more bytes fill optional fields, so 19 is
  // refused, 20 to 22 are accepted, and a 23rd byte is tolerated.
  std::string fixed = Bytes().u16(0x863).u16(0).u32(0).u32(0).u32(22).u32(3);
  struct Case {
    std::string body;
    std::string error;
  };
  std::vector<Case> cases = {{fixed, ""}, {fixed + "\x01", ""}, {fixed + "\x01\x02", ""},
                             {fixed.substr(0, 19), "BookExt size is incorrect"},
                             {fixed + "\x01\x02\x03", ""}};
  for (const auto& c : cases) {
    Roundtrip<BookExt> r(c.body, static_cast<uint16_t>(c.body.size()));
    EXPECT_EQ(r.error, c.error) << c.body.size();
  }
  Roundtrip<BookExt> both(fixed + "\x01\x02", 22);
  EXPECT_EQ(both.record.grbit2, 2);
  EXPECT_EQ(both.written, hex(Bytes().record(0x863, fixed + "\x01\x02")));
  // The fixed part says 22 in its own length field, yet the header must say 20.
  Roundtrip<BookExt> short20(fixed, 20);
  EXPECT_EQ(short20.written, hex(Bytes().record(0x863, fixed)));  // neither grbit byte
  // The length written is the fields read, whatever cb claims: a record of 21 bytes whose cb
  // says 38 (or 5) comes back as its 21 bytes, not as a header that swallows the next record.
  for (uint32_t cb : {38u, 5u}) {
    std::string claims = std::string(Bytes().u16(0x863).u16(0).u32(0).u32(0).u32(cb).u32(3)) + "\x01";
    Roundtrip<BookExt> r(claims, 21);
    EXPECT_EQ(r.written, hex(Bytes().record(0x863, claims))) << cb;
  }
}

TEST(GlobalRecordsTest, BoundSheet8) {
  TestBook<char> book;
  // The 6 counts characters, and the 1 after it marks them as 16-bit: 8 bytes before the name plus
  // 12 of name make 20.
  std::string body = Bytes().u32(0x1234).u8(1).u8(0).u8(6).u8(1).text16(u"Sheet\u4E2D");
  RecordInput<> input(body);
  BoundSheet8<char> sheet(&book);
  sheet.read(input.xls, static_cast<uint16_t>(body.size()));
  EXPECT_EQ(sheet.lbPlyPos, 0x1234u);
  EXPECT_EQ(sheet.hsState, 1);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(sheet.stName)), L"Sheet\u4E2D");
  RecordOutput<> out;
  sheet.write(out.xls);
  EXPECT_EQ(hex(out.bytes()), hex(Bytes().record(0x85, body)));

  // With this book version the name has one byte per character and no flag byte before it, so the
  // fixed part is 7 bytes. The version is set before the record is read.
  book.version = 0x0500;
  std::string biff5 = Bytes().u32(0).u8(0).u8(0).u8(4).text8("Old1");
  RecordInput<> in5(biff5);
  BoundSheet8<char> old(&book);
  old.read(in5.xls, static_cast<uint16_t>(biff5.size()));
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(old.stName)), L"Old1");

  RecordInput<> tiny("1234567");
  EXPECT_EQ(errorOf([&] { old.read(tiny.xls, 7); }), "BoundSheet8 size is incorrect");
  book.version = 0x0600;
  RecordInput<> overrun(body);  // a name longer than the record
  // A size of 10 leaves two bytes for a name that needs 12, although the stream itself holds them
  // all.
  EXPECT_EQ(errorOf([&] { old.read(overrun.xls, 10); }), "BoundSheet8 size is incorrect");
}

TEST(GlobalRecordsTest, DxGColIsWrittenOnlyOnceRead) {
  DxGCol col;
  RecordOutput<> out;
  // Nothing reaches the output here, so the same output later holds just the one record.
  EXPECT_EQ(col.write(out.xls), 0);
  EXPECT_EQ(col.dxgCol(), 0xFFFF);
  RecordInput<> input(Bytes().u16(2560));
  col.read(input.xls, 2);
  EXPECT_EQ(col.write(out.xls), 6);
  EXPECT_EQ(hex(out.bytes()), "99000200000a");
  // reset() stops the record from being written but leaves its value, so dxgCol() alone does not
  // tell whether a record would be written.
  col.reset();
  RecordOutput<> out2;
  EXPECT_EQ(col.write(out2.xls), 0);
  EXPECT_EQ(col.dxgCol(), 2560);
  RecordInput<> tiny("x");
  EXPECT_EQ(errorOf([&] { col.read(tiny.xls, 1); }), "DxGCol size is incorrect");
}

}  // namespace
