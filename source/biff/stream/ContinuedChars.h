// The characters of a string that run on into Continue records, read by one rule whatever record
// holds the string: every Continue record that carries the characters on begins with an option
// byte whose bit 0 says 16-bit characters (the width may change from one record to the next; the
// other bits are reserved), and an empty Continue record carries neither and is passed over. In
// the BIFF5 form there are no option bytes: the pieces are code-page bytes.
//
// `Records` is where the records come from:
//   u32 enter()                          enters the next record, which must carry the string on
//                                        (else it throws), and returns its data length;
//   const unsigned char* take(size_t n)  the next n data bytes of the current record.
// `remaining` counts the current record's data bytes not read yet.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "biff/stream/RecordIo.h"
#include "core/kverror.h"

namespace korvo {
namespace continued {

// Enters the next record that holds bytes and returns its data length: an empty Continue
// record carries nothing and is passed over.
template <class Records>
u32 enterBytes(Records& records) {
  u32 length = 0;
  do {
    length = records.enter();
  } while (length == 0);
  return length;
}

// Enters the next record that holds bytes and returns the width its option byte gives; in the
// BIFF5 form (no option bytes) the width stays `wide`.
template <class Records>
bool enterPiece(Records& records, u32& remaining, bool wide, bool optionBytes) {
  remaining = enterBytes(records);
  if (!optionBytes) return wide;
  --remaining;
  return (records.take(1)[0] & 1) != 0;
}

// The width of a string's first piece, whose option byte comes right after the string's header:
// in the current record, or at the start of the next record that holds bytes when the header
// used this one up.
template <class Records>
bool firstPiece(Records& records, u32& remaining) {
  if (remaining == 0) return enterPiece(records, remaining, false, true);
  --remaining;
  return (records.take(1)[0] & 1) != 0;
}

// Reads `count` characters (bytes in the BIFF5 form): the first piece from the current record at
// width `wide`, each later one from the next record that holds bytes. `sink(bytes, n, wide)`
// receives each piece. A 16-bit piece of an odd byte count (a character split between two
// records) throws `oddPiece`; when that is null the piece goes to the sink as it is, whose last
// byte it drops.
template <class Records, class Sink>
void readChars(Records& records, u32& remaining, size_t count, bool wide, bool optionBytes,
               const char* oddPiece, Sink&& sink) {
  for (size_t got = 0; got < count;) {
    if (remaining == 0) wide = enterPiece(records, remaining, wide, optionBytes);
    const u32 piece = static_cast<u32>(std::min<u64>(remaining, u64(count - got) * (wide ? 2 : 1)));
    if (wide && (piece & 1) && oddPiece) throw kverror(oddPiece);
    sink(records.take(piece), size_t(piece), wide);
    got += wide ? piece / 2 : piece;
    remaining -= piece;
  }
}

// Records read from the stream as the characters go: a Continue record's header, then its bytes,
// handed over in place when the stream's window holds them, else gathered into `scratch` first.
// Counts the bytes it reads, headers included.
class StreamRecords {
public:
  // `failure`: the stream ends first; `notContinue`: another record follows (by default
  // `failure` too).
  StreamRecords(Xls& xls, std::string& scratch, const char* failure, const char* notContinue = nullptr)
      : xls_(xls), scratch_(scratch), failure_(failure), notContinue_(notContinue) {}

  u32 enter() {
    consumed_ += 4;
    return recordio::readContinueHeader(xls_, failure_, notContinue_);
  }
  const unsigned char* take(size_t n) {
    consumed_ += long(n);
    if (const unsigned char* p = xls_.eof() ? nullptr : xls_.take(n)) return p;
    scratch_.clear();
    recordio::readPiece(xls_, n, scratch_, failure_);
    return reinterpret_cast<const unsigned char*>(scratch_.data());
  }
  long consumed() const { return consumed_; }

private:
  Xls& xls_;
  std::string& scratch_;
  const char* failure_;
  const char* notContinue_;
  long consumed_ = 0;
};

}  // namespace continued
}  // namespace korvo
