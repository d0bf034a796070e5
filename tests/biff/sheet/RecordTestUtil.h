// Reading one record from known bytes and writing it back, for the record tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "XlsBytes.h"
#include "core/kverror.h"
#include "biff/stream/Xls.h"

namespace korvo_test {

// The EOF record placed behind the record under test: reading it next proves that the record
// consumed exactly its own bytes.
inline const std::string kSentinel = hexBytes("0a 00 00 00");

// Reads the header of `record` (id and size) and hands the data to `readBody(xls, size)`;
// checks the id, that the body read returned `size` and that the stream then stands at the
// sentinel. Returns the message of a kverror, or "" when the read succeeded.
template <class C = char, class ReadBody>
std::string readRecord(const std::string& record, korvo::u16 expectedId, ReadBody&& readBody) {
  StreamOver<C> in(record + kSentinel);
  korvo::Xls& xls = in.xls();
  korvo::u16 id = 0, size = 0;
  xls.readInt16(&id);
  xls.readInt16(&size);
  EXPECT_EQ(id, expectedId);
  try {
    long n = readBody(xls, size);
    EXPECT_EQ(n, long(size)) << "bytes read";
  } catch (const korvo::kverror& e) {
    return e.what();
  }
  korvo::u16 next = 0xFFFF;
  xls.readInt16(&next);
  EXPECT_EQ(next, 0x000A) << "the record left bytes unread or read past its end";
  return "";
}

// The bytes `record.write` produces.
template <class C = char, class R>
std::string writeRecord(const R& record) {
  return writtenBytes<C>([&](korvo::Xls& xls) { record.write(xls); });
}

// Reads R from the whole record `hex` (header included), then writes it and expects `hexOut`
// (the same bytes when empty). Returns the record read, for field checks.
template <class R, class C = char>
R roundTrip(const std::string& hex, const std::string& hexOut = "") {
  R record;
  std::string in = hexBytes(hex);
  std::string message = readRecord<C>(in, R::kId, [&](korvo::Xls& xls, korvo::u16 size) {
    return record.read(xls, size);
  });
  EXPECT_EQ(message, "");
  EXPECT_EQ(toHex(writeRecord<C>(record)), toHex(hexOut.empty() ? in : hexBytes(hexOut)));
  return record;
}

}  // namespace korvo_test
