// The record layer: plain and Continue-aware reads and writes at every record and sector
// boundary, the checkpoint, strings, and the shared records (Biff, Bof, Eof, FRT headers,
// ContinueFrt).
#include <gtest/gtest.h>

#include <functional>

#include "CompoundFileBuilder.h"
#include "XlsTestSupport.h"
#include "core/kverror.h"
#include "biff/stream/Biff.h"
#include "biff/stream/Bof.h"
#include "biff/stream/ContinueFrt.h"
#include "biff/stream/FrtHeader.h"

namespace korvo_test {
namespace {

using namespace korvo;

// Little-endian byte text of a record: header, then data.
std::string record(u16 id, const std::string& data, int declared = -1) {
  std::string r;
  u16 len = declared < 0 ? u16(data.size()) : u16(declared);
  r += char(id & 0xFF);
  r += char(id >> 8);
  r += char(len & 0xFF);
  r += char(len >> 8);
  return r + data;
}
std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += char(v);
  return s;
}

// An Xls reading the given workbook stream (laid into regular sectors), or through the mini
// stream when `mini` is set.
struct StreamReader {
  XlsReader reader;
  Xls& xls;
  StreamReader(const std::string& workbook, bool mini = false)
      : reader(mini ? buildCompoundFile({{L"Workbook", workbook}}).image : newFile(workbook)), xls(reader.xls) {
    reader.open();
  }
  void skip(long n) {
    std::string buf(size_t(n), '\0');
    ASSERT_EQ(xls.read(&buf[0], n), n);
  }
  // Reads a record header with the plain reads, as the substream readers do.
  u16 header(u16* id) {
    u16 len = 0;
    xls.readInt16(id);
    xls.readInt16(&len);
    return len;
  }
};

// An Xls writing a new file; `data()` is the workbook stream written so far.
struct StreamWriter {
  std::stringstream stream{std::ios::in | std::ios::out | std::ios::binary};
  Xls xls;
  StreamWriter() {
    xls.reset(true);
    xls.setStreamPtr(&stream);
    xls.writeHeader();
  }
  std::string data() { return xls.written(); }
};

// ---------------------------------------------------------------- Continue-aware reads

// A record gathered with the records that carry it on gives them back as the stream held them:
// by default the stream's own (Continue, and the identifier the stream names besides), else
// only the family's own continuation record.
TEST(XlsContinueReader, GathersTheRecordsThatCarryTheBodyOn) {
  const std::string first = record(0x00EB, "ab");
  const std::string rest = record(0x3C, "cd") + record(0x3C, "") + record(0x00EB, "ef");
  const struct Case {
    const char* what;
    u16 also;        // what the stream counts as Continue besides
    u16 continueId;  // the reader's continuation record, 0 for the stream's
    std::string body;
    std::string records;
  } cases[] = {
      {"Continue records", 0, 0, "abcd", first + record(0x3C, "cd") + record(0x3C, "")},
      {"and the stream's other continuing record", 0x00EB, 0, "abcdef", first + rest},
      {"the family's own only", 0x00EB, 0x3C, "abcd", first + record(0x3C, "cd") + record(0x3C, "")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StreamReader r(first + rest + record(0x000A, ""));
    r.xls.setAlsoContinues(c.also);
    u16 id = 0;
    const u16 length = r.header(&id);
    ContinueReader in(r.xls, "cut", c.continueId);
    in.take(length);
    in.takeContinues();
    EXPECT_EQ(in.body(), c.body);
    EXPECT_EQ(in.records(id), c.records);
    EXPECT_EQ(in.firstLength(), 2u);
    EXPECT_EQ(in.bytesRead(), long(c.records.size()) - 4);
  }
}

// Cut by the stream's end, a gathering fails with its message, or, keeping what is held, ends
// with the bytes there and says so.
TEST(XlsContinueReader, AStreamEndingInsideTheRecords) {
  // Read from the bytes alone: in a compound file a short stream is padded with zeros.
  const std::string cut = record(0x00D6, "abc") + record(0x3C, "de", 9);
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "keeping what is held" : "failing");
    Xls xls;
    xls.readFrom(cut, 1u << 20);
    u16 id = 0, length = 0;
    xls.readInt16(&id);
    xls.readInt16(&length);
    ContinueReader in(xls, "cut short");
    if (keep) in.keepWhatIsHeld();
    in.take(length);
    if (!keep) {
      EXPECT_EQ(messageOf([&] { in.takeContinues(); }), "cut short");
      continue;
    }
    in.takeContinues();
    EXPECT_TRUE(in.cut());
    EXPECT_EQ(in.body(), "abcde");
    EXPECT_EQ(in.records(id), record(0x00D6, "abc") + record(0x3C, "de"));
  }
}

TEST(XlsContinueRead, NumbersSplitAcrossRecordEnds) {
  // readInt16 with one byte left, readInt32 split 3 + 1, and a Continue record of length 0 in
  // between that is passed over.
  const std::string s = record(0x0001, bytes({0x34})) + record(0x3C, bytes({0x12, 0x01, 0x02, 0x03})) +
                        record(0x3C, "") + record(0x3C, bytes({0x04, 0x77}));
  for (bool mini : {false, true}) {
    SCOPED_TRACE(mini ? "mini stream" : "regular sectors");
    StreamReader r(s, mini);
    u16 id = 0;
    u16 remaining = r.header(&id);
    EXPECT_EQ(id, 1);
    u16 v16 = 0;
    EXPECT_EQ(r.xls.readInt16(&v16, remaining), 2);
    EXPECT_EQ(v16, 0x1234);
    EXPECT_EQ(remaining, 3);  // the Continue record's length minus one
    u32 v32 = 0;
    EXPECT_EQ(r.xls.readInt32(&v32, remaining), 4);
    EXPECT_EQ(v32, 0x04030201u);
    EXPECT_EQ(remaining, 1);
    char c = 0;
    EXPECT_EQ(r.xls.readWithContinueRecords(&c, 1, remaining), 1);
    EXPECT_EQ(c, 0x77);
    EXPECT_EQ(remaining, 0);
  }
}

TEST(XlsContinueRead, MissingContinueRecord) {
  struct Case {
    std::function<void(Xls&, u16&)> read;
    const char* message;
  };
  const std::vector<Case> cases = {
      {[](Xls& x, u16& rem) { u16 v; x.readInt16(&v, rem); }, "readInt16: CONTINUE record not found"},
      {[](Xls& x, u16& rem) { u32 v; x.readInt32(&v, rem); }, "readInt32: CONTINUE record not found"},
      {[](Xls& x, u16& rem) { char b[4]; x.readWithContinueRecords(b, 4, rem); },
       "readWithContinueRecords: CONTINUE record not found"},
      {[](Xls& x, u16& rem) { std::string s; x.readString(&s, 10, rem); },
       "readWithContinueRecords: CONTINUE record not found"},
  };
  for (const Case& c : cases) {
    StreamReader r(record(0x0001, bytes({0x41})) + record(0x0203, bytes({1, 2, 3, 4})));
    u16 id;
    u16 remaining = r.header(&id);
    EXPECT_EQ(messageOf([&] { c.read(r.xls, remaining); }), c.message);
  }
}

TEST(XlsContinueRead, ZeroBytesAndCheckContinue) {
  StreamReader r(record(0x0001, bytes({0x41, 0x42})) + record(0x3C, bytes({0x43})) + record(0x0002, ""));
  u16 id;
  u16 remaining = r.header(&id);
  char buf[2];
  EXPECT_EQ(r.xls.readWithContinueRecords(buf, 0, remaining), 0);
  EXPECT_EQ(remaining, 2);
  r.xls.checkContinue(remaining);  // bytes left: nothing happens
  EXPECT_EQ(remaining, 2);
  EXPECT_EQ(r.xls.readWithContinueRecords(buf, 2, remaining), 2);
  r.xls.checkContinue(remaining);  // used up, Continue next: entered
  EXPECT_EQ(remaining, 1);
  EXPECT_EQ(r.xls.readWithContinueRecords(buf, 1, remaining), 1);
  EXPECT_EQ(buf[0], 0x43);
  r.xls.checkContinue(remaining);  // used up, another record next: nothing happens
  EXPECT_EQ(remaining, 0);
  EXPECT_EQ(r.xls.peekInt16(), 0x0002);
}

// ---------------------------------------------------------------- look-ahead

TEST(XlsCheckPoint, PeekAtSectorAndMiniSectorBoundaries) {
  // The peeked identifier straddles the end of the first (mini) sector.
  for (bool mini : {false, true}) {
    SCOPED_TRACE(mini ? "mini stream" : "regular sectors");
    const long at = mini ? 63 : 511;
    std::string s = patternBytes(size_t(at), 9) + record(0xABCD, bytes({1, 2})) + patternBytes(600, 10);
    StreamReader r(s, mini);
    r.skip(at);
    EXPECT_EQ(r.xls.peekInt16(), 0xABCD);
    EXPECT_EQ(r.xls.peekInt16(), 0xABCD);
    u16 id = 0;
    EXPECT_EQ(r.header(&id), 2);
    EXPECT_EQ(id, 0xABCD);
    u16 data = 0;
    r.xls.readInt16(&data);
    EXPECT_EQ(data, 0x0201);
  }
}

TEST(XlsCheckPoint, LookAheadIntoContinueRecordIsUndone) {
  const std::string s = record(0x0001, bytes({0x11})) + record(0x3C, bytes({0x22, 0x33, 0x44}));
  StreamReader r(s);
  u16 id;
  u16 remaining = r.header(&id);
  r.xls.setCheckPoint(remaining);
  u16 v = 0;
  r.xls.readInt16(&v, remaining);
  EXPECT_EQ(v, 0x2211);
  EXPECT_EQ(remaining, 2);
  remaining = r.xls.restoreCheckPoint();
  EXPECT_EQ(remaining, 1);
  u32 w = 0;
  r.xls.readInt32(&w, remaining);
  EXPECT_EQ(w, 0x44332211u);
  EXPECT_EQ(remaining, 0);
}

TEST(XlsCheckPoint, PeekAtTheEndOfTheChain) {
  StreamReader r(std::string(4096, '\x01'));
  r.skip(4095);
  EXPECT_EQ(r.xls.peekInt16(), 0);
  EXPECT_TRUE(r.xls.eof());
}

// ---------------------------------------------------------------- Continue-aware writes

// A record declared with 8224 bytes whose data is `n` bytes written through the Continue-aware
// writes (16-bit values, then a last byte as an indivisible item), closed with ContinueWriter.
std::string writeLong(StreamWriter& w, size_t n) {
  w.xls.write(0x00EB, u16(std::min<size_t>(n, kMaxRecordData)));
  u16 remaining = u16(std::min<size_t>(n, kMaxRecordData));
  ContinueWriter cw(w.xls);
  std::string data = patternBytes(n, 11);
  size_t i = 0;
  for (; i + 2 <= n; i += 2) w.xls.writeInt16(getU16(data, i), remaining);
  if (i < n) {
    if (remaining < 1) cw.writeContinue(remaining);
    w.xls.write(&data[i], 1);
    remaining -= 1;
  }
  cw.finish(remaining);
  return data;
}

// A stream of several MiB: the writer hands its buffer out in blocks and patches bytes that
// are already out as well as bytes still buffered; the reader takes the chain in windows and a
// checkpoint brings it back over everything read since, however far.
TEST(XlsCheckPoint, LongStreamsPatchedAndReadBack) {
  const size_t n = 3u << 20;
  std::string data = patternBytes(n, 13);
  StreamWriter w;
  for (size_t at = 0; at < n; at += 1000) w.xls.write(&data[at], long(std::min<size_t>(1000, n - at)));
  EXPECT_EQ(w.xls.writePos(), u32(n));
  // 1047998 straddles the first block handed out (1000-byte writes into a 1 MiB buffer).
  const u32 places[] = {0, 1047998, 1u << 20, (1u << 20) - 1, u32(n - 4)};
  for (u32 at : places) {
    w.xls.patch32(at, 0xA1B2C3D4u + at);
    putU32(data, at, 0xA1B2C3D4u + at);
  }
  EXPECT_EQ(messageOf([&] { w.xls.patch16(u32(n - 1), 0); }), "stream error, perhaps it's too small writing buffer");
  EXPECT_EQ(w.data(), data);
  w.xls.close();

  XlsReader reader(w.stream.str());
  reader.open();
  // Reads n bytes in small pieces, so that the window slides on many times.
  auto readPieces = [&](size_t n) {
    std::string out(n, '\0');
    for (size_t at = 0; at < n; at += 1000) {
      const long k = long(std::min<size_t>(1000, n - at));
      EXPECT_EQ(reader.xls.read(&out[at], k), k);
    }
    return out;
  };
  std::string head = readPieces(200000);
  // Within look-back reach: back to the checkpoint whatever the window did meanwhile.
  reader.xls.setCheckPoint(7);
  EXPECT_EQ(readPieces(Xls::kLookBack - 1000), data.substr(200000, Xls::kLookBack - 1000));
  EXPECT_EQ(reader.xls.restoreCheckPoint(), 7);
  EXPECT_EQ(head + readWorkbook(reader.xls), data);

  // Out of reach: refused, never a wrong position.
  XlsReader again(w.stream.str());
  again.open();
  std::string buf(1000, '\0');
  again.xls.setCheckPoint(3);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(again.xls.read(&buf[0], 1000), 1000);
  EXPECT_EQ(messageOf([&] { again.xls.restoreCheckPoint(); }), "read error: can't return to a record already read");
}

TEST(XlsContinueWrite, RecordsAroundTheLimit) {
  struct Case {
    size_t n;
    std::vector<size_t> pieces;  // data bytes of the record and of each Continue record
  };
  for (const Case& c : {Case{8224, {8224}}, Case{8225, {8224, 1}}, Case{8226, {8224, 2}},
                        Case{2 * 8224 + 3, {8224, 8224, 3}}, Case{10, {10}}}) {
    SCOPED_TRACE(c.n);
    StreamWriter w;
    std::string data = writeLong(w, c.n);
    const std::string out = w.data();
    // The exact layout: headers with the right lengths, data split at 8224.
    std::string expected;
    size_t at = 0;
    for (size_t k = 0; k < c.pieces.size(); ++k) {
      expected += record(k == 0 ? 0x00EB : 0x3C, data.substr(at, c.pieces[k]));
      at += c.pieces[k];
    }
    ASSERT_EQ(out.size(), expected.size());
    EXPECT_TRUE(out == expected);

    // Read back through the Continue-aware read.
    StreamReader r(out);
    u16 id;
    u16 remaining = r.header(&id);
    std::string back(c.n, '\0');
    EXPECT_EQ(r.xls.readWithContinueRecords(&back[0], long(c.n), remaining), long(c.n));
    EXPECT_TRUE(back == data);
    EXPECT_EQ(remaining, 0);
  }
}

TEST(XlsContinueWrite, Int16WithOneByteLeft) {
  StreamWriter w;
  w.xls.write(0x00EC, kMaxRecordData);
  std::string filler(8223, 'f');
  w.xls.write(filler.data(), long(filler.size()));
  u16 remaining = 1;
  EXPECT_EQ(w.xls.writeInt16(0xBBAA, remaining), 2);
  EXPECT_EQ(remaining, 8223);
  const std::string out = w.data();
  EXPECT_EQ(out, record(0x00EC, filler + "\xAA", 8224) + record(0x3C, "\xBB", 8224));
  EXPECT_EQ(w.xls.continuesOpened(), 1u);
}

TEST(XlsContinueWrite, Int32SplitAndFinished) {
  StreamWriter w;
  w.xls.write(0x00EC, kMaxRecordData);
  std::string filler(8222, 'f');
  w.xls.write(filler.data(), long(filler.size()));
  u16 remaining = 2;
  ContinueWriter cw(w.xls);
  w.xls.writeInt32(0x44332211, remaining);
  EXPECT_TRUE(cw.opened());
  cw.finish(remaining);
  EXPECT_EQ(remaining, 2);
  EXPECT_EQ(w.data(), record(0x00EC, filler + "\x11\x22") + record(0x3C, "\x33\x44"));
}

TEST(XlsContinueWrite, ItemThatDoesNotFitStartsAContinueRecord) {
  StreamWriter w;
  w.xls.write(0x00EB, kMaxRecordData);
  std::string first(8220, 'a');
  w.xls.write(first.data(), long(first.size()));
  u16 remaining = 4;
  // A 10-byte item that must not be split.
  writeContinue(w.xls, remaining);
  EXPECT_EQ(remaining, kMaxRecordData);
  std::string item(10, 'b');
  w.xls.write(item.data(), 10);
  remaining -= 10;
  finishContinue(w.xls, remaining);
  EXPECT_EQ(remaining, 10);
  EXPECT_EQ(w.data(), record(0x00EB, first) + record(0x3C, item));
}

TEST(XlsContinueWrite, FinishWithoutContinueChangesNothing) {
  StreamWriter w;
  w.xls.write(0x0001, u16(3));
  u16 remaining = 3;
  ContinueWriter cw(w.xls);
  w.xls.writeInt16(0x0201, remaining);
  char c = 3;
  w.xls.write(&c, 1);
  remaining -= 1;
  EXPECT_FALSE(cw.opened());
  cw.finish(remaining);
  EXPECT_EQ(w.data(), record(0x0001, bytes({1, 2, 3})));
}

TEST(XlsContinueWrite, CountThatRanBelowZero) {
  StreamWriter w;
  w.xls.write(0x00EB, kMaxRecordData);
  u16 remaining = u16(-3);
  EXPECT_EQ(messageOf([&] { finishContinue(w.xls, remaining); }), "error in record Continue");
  remaining = 100;  // a record not declared with 8224 bytes: the length field is not there
  EXPECT_EQ(messageOf([&] { writeContinue(w.xls, remaining); }), "error in record Continue");
}

TEST(XlsContinueWrite, WritePosAfterTheFirstWrite) {
  StreamWriter w;
  w.xls.write(0x0809, u16(16));
  EXPECT_EQ(w.xls.writePos(), 4u);
  w.xls.writeDouble(1.5);
  EXPECT_EQ(w.xls.writePos(), 12u);
}

// ---------------------------------------------------------------- strings

TEST(XlsStrings, WrittenBytes) {
  StreamWriter w;
  EXPECT_EQ(w.xls.writeString(std::string("abc")), 4);
  EXPECT_EQ(w.xls.writeString(std::wstring(L"abc")), 8);
  EXPECT_EQ(w.xls.writeStringWithoutNull(std::wstring(L"\x10041z")), 4);
  EXPECT_EQ(w.data(), std::string("abc\0a\0b\0c\0\0\0\x41\0z\0", 16));
}

TEST(XlsStrings, ReadWithLimits) {
  struct Case {
    std::string data;
    size_t max;
    std::string expected;
    size_t consumed;
  };
  const std::vector<Case> cases = {
      {std::string("abc\0x", 5), 3, "abc", 4},
      {std::string("abcd\0", 5), 3, "abc", 4},  // the zero stays unread
      {std::string("\0", 1), 3, "", 1},
      {std::string("ab\0", 3), 10, "ab", 3},
  };
  for (const Case& c : cases) {
    StreamReader r(record(0x0001, c.data));
    u16 id;
    u16 remaining = r.header(&id);
    std::string s;
    EXPECT_EQ(r.xls.readString(&s, c.max, remaining), c.consumed);
    EXPECT_EQ(s, c.expected);
  }
}

TEST(XlsStrings, WideStringsAcrossContinueRecords) {
  // "AB" and a zero, split inside the second unit; then three units without terminator.
  const std::string s =
      record(0x0001, std::string("A\0B", 3)) + record(0x3C, std::string("\0\0\0x\0y\0\0\0q\0", 12));
  StreamReader r(s);
  u16 id;
  u16 remaining = r.header(&id);
  std::wstring w;
  EXPECT_EQ(r.xls.readString(&w, 10, remaining), 6u);
  EXPECT_EQ(w, L"AB");
  EXPECT_EQ(r.xls.readStringWithoutNull(&w, 2, remaining), 4u);
  EXPECT_EQ(w, L"xy");
  EXPECT_EQ(r.xls.readStringWithoutNull(&w, 5, remaining), 2u);  // stops after the zero
  EXPECT_EQ(w, L"");
  u16 q = 0;
  r.xls.readInt16(&q, remaining);
  EXPECT_EQ(q, 'q');
}

// ---------------------------------------------------------------- records

TEST(XlsRecords, BiffKeepsRawRecords) {
  for (size_t n : {size_t(0), size_t(1), size_t(600), size_t(8224)}) {
    SCOPED_TRACE(n);
    const std::string data = patternBytes(n, 12);
    // Placed so that the record crosses the first sector's end.
    const std::string s = patternBytes(500, 1) + record(0x0123, data);
    StreamReader r(s);
    r.skip(500);
    u16 id = 0;
    u16 size = r.header(&id);
    Biff b(id);
    EXPECT_EQ(b.read(r.xls, size), long(n));
    EXPECT_EQ(b.data().size(), n);
    StreamWriter w;
    EXPECT_EQ(b.write(w.xls), long(4 + n));
    EXPECT_EQ(b.size(), long(4 + n));
    EXPECT_TRUE(w.data() == record(0x0123, data));
  }
}

TEST(XlsRecords, BofSizes) {
  const std::string full = bytes({0x00, 0x05, 0x10, 0x00, 0x01, 0x02, 0x03, 0x04, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x08});
  struct Case {
    u16 size;
    const char* message;
  };
  for (const Case& c : {Case{2, "no error"}, Case{4, "no error"}, Case{6, "no error"}, Case{8, "no error"},
                        Case{12, "no error"}, Case{16, "no error"}, Case{0, "Bof size is incorrect"},
                        Case{10, "Bof size is incorrect"}, Case{20, "Bof size is incorrect"}}) {
    SCOPED_TRACE(c.size);
    // Placed across the first sector's end.
    std::string s = patternBytes(506, 2) + record(0x0809, full + std::string(8, '\0'), c.size);
    StreamReader r(s);
    r.skip(506);
    Bof bof;
    bof.fields1 = 0xAAAAAAAA;
    bof.fields2 = 0xBBBBBBBB;
    long got = 0;
    EXPECT_EQ(messageOf([&] { got = bof.read(r.xls); }), c.message);
    if (std::string(c.message) != "no error") continue;
    EXPECT_EQ(got, 4 + c.size);
    EXPECT_EQ(bof.vers, 0x0500);
    if (c.size >= 4) {
      EXPECT_EQ(bof.docType(), 0x0010);
    }
    if (c.size >= 8) {
      EXPECT_EQ(bof.rupYear, 0x0403);
    }
    EXPECT_EQ(bof.fields1, c.size >= 12 ? 0x44332211u : 0xAAAAAAAAu);
    EXPECT_EQ(bof.fields2, c.size >= 16 ? 0x08776655u : 0xBBBBBBBBu);
  }
}

TEST(XlsRecords, BofWriteAndIdentity) {
  StreamWriter w;
  Bof bof;
  EXPECT_EQ(bof.write(w.xls), 20);
  EXPECT_EQ(w.data(), bytes({0x09, 0x08, 0x10, 0x00, 0x00, 0x06, 0x05, 0x00, 0x9A, 0x20, 0xCD, 0x07, 0xC9, 0xC0,
                             0x00, 0x00, 0x06, 0x03, 0x00, 0x00}));
  EXPECT_TRUE(Bof::checkBegin(0x0809));
  EXPECT_FALSE(Bof::checkBegin(0x0009));
  StreamReader r(record(0x000A, ""));
  Bof other;
  EXPECT_EQ(messageOf([&] { other.read(r.xls); }), "Bof: unexpected record");
}

TEST(XlsRecords, EofAndOptionalRecords) {
  StreamReader r(record(0x000A, "") + record(0x000A, "x") + record(0x0809, std::string(16, '\0')));
  Eof eof;
  bool present = true;
  Bof bof;
  EXPECT_EQ(optRead(r.xls, bof, present), 0);
  EXPECT_FALSE(present);
  EXPECT_EQ(optRead(r.xls, eof, present), 4);
  EXPECT_TRUE(present);
  EXPECT_EQ(eof.read(r.xls), 5);  // a byte some writers leave in it is dropped
  EXPECT_EQ(optRead(r.xls, bof, present), 20);
  EXPECT_TRUE(present);
  StreamWriter w;
  EXPECT_EQ(eof.write(w.xls), 4);
  EXPECT_EQ(w.data(), record(0x000A, ""));
}

TEST(XlsRecords, FrtHeadersAcrossContinueRecords) {
  // An FrtHeader whose reserved words are split 2 + 2, then an FrtRefHeader whose range is
  // split inside its third field.
  const std::string frt = bytes({0x67, 0x08, 0x01, 0x00, 1, 2, 3, 4, 5, 6, 7, 8});
  const std::string ref = bytes({0x75, 0x08, 0x02, 0x00, 0x10, 0x00, 0x20, 0x00, 0x03, 0x00, 0x04, 0x00});
  const std::string all = frt + ref;
  const std::string s = record(0x0867, all.substr(0, 6)) + record(0x3C, all.substr(6, 15)) + record(0x3C, all.substr(21));
  StreamReader r(s);
  u16 id;
  u16 remaining = r.header(&id);
  FrtHeader h;
  EXPECT_EQ(h.read(r.xls, remaining), 12);
  EXPECT_EQ(h.rt(), 0x0867);
  EXPECT_EQ(h.grbitFrt, 1);
  EXPECT_EQ(h.reserved1, 0x04030201u);
  EXPECT_EQ(h.reserved2, 0x08070605u);
  FrtRefHeader rh;
  EXPECT_EQ(rh.read(r.xls, remaining), 12);
  EXPECT_EQ(rh.rt, 0x0875);
  EXPECT_EQ(rh.ref8.rwFirst, 0x10);
  EXPECT_EQ(rh.ref8.rwLast, 0x20);
  EXPECT_EQ(rh.ref8.colFirst, 3);
  EXPECT_EQ(rh.ref8.colLast, 4);
  EXPECT_EQ(remaining, 0);

  StreamWriter w;
  EXPECT_EQ(h.write(w.xls), 12);
  EXPECT_EQ(rh.write(w.xls), 12);
  FrtRefHeaderU ru;
  ru.rt = 0x0875;
  ru.grbitFrt = 2;
  ru.ref8.rwFirst = 0x10;
  ru.ref8.rwLast = 0x20;
  ru.ref8.colFirst = 3;
  ru.ref8.colLast = 4;
  EXPECT_EQ(ru.write(w.xls), 12);
  FrtHeaderOld old;
  old.rt = 0x0812;
  old.grbitFrt = 0;
  EXPECT_EQ(old.write(w.xls), 4);
  EXPECT_EQ(w.data(), frt + ref + ref + bytes({0x12, 0x08, 0, 0}));
}

TEST(XlsRecords, ContinueFrtRecords) {
  // A ContinueFrt11 read and written back.
  const std::string head = bytes({0x75, 0x08, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0});
  const std::string data = patternBytes(20, 13);
  const std::string s = record(0x0875, head + data);
  StreamReader r(s);
  ContinueFrt11 c11;
  EXPECT_EQ(c11.read(r.xls), 36);
  EXPECT_EQ(c11.frtHeader.ref8.colLast, 4);
  EXPECT_TRUE(std::string(c11.data.begin(), c11.data.end()) == data);
  StreamWriter w;
  EXPECT_EQ(c11.write(w.xls), 36);
  EXPECT_TRUE(w.data() == record(0x0875, head + data));

  struct Case {
    std::string input;
    std::function<void(Xls&)> read;
    const char* message;
  };
  const std::vector<Case> cases = {
      {record(0x0812, bytes({0x12, 0x08, 0, 0, 9})), [](Xls& x) { ContinueFrt c; c.read(x); }, "no error"},
      {record(0x0813, bytes({0x12, 0x08, 0, 0})), [](Xls& x) { ContinueFrt c; c.read(x); },
       "ContinueFrt: unexpected record"},
      {record(0x0812, bytes({0x12, 0x08})), [](Xls& x) { ContinueFrt c; c.read(x); },
       "ContinueFrt size is incorrect"},
      {record(0x0812, ""), [](Xls& x) { ContinueFrt11 c; c.read(x); }, "ContinueFrt11: unexpected record"},
      {record(0x0875, std::string(11, '\0')), [](Xls& x) { ContinueFrt11 c; c.read(x); },
       "ContinueFrt11 size is incorrect"},
      {record(0x0875, ""), [](Xls& x) { ContinueFrt12 c; c.read(x); }, "ContinueFrt12: unexpected record"},
      {record(0x087F, std::string(4, '\0')), [](Xls& x) { ContinueFrt12 c; c.read(x); },
       "ContinueFrt12 size is incorrect"},
  };
  for (const Case& c : cases) {
    StreamReader cr(c.input);
    EXPECT_EQ(messageOf([&] { c.read(cr.xls); }), c.message);
  }
  ContinueFrt12 big;
  big.data.resize(8224 - 11);
  StreamWriter bw;
  EXPECT_EQ(messageOf([&] { big.write(bw.xls); }), "error in record ContinueFrt12");
}

}  // namespace
}  // namespace korvo_test
