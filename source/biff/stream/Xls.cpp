/*
 * Carries BIFF records between an iostream and memory, in both directions. Input goes through a
 * sliding window: in_ from inPos_ to inEnd_ is unread, inBase_ is the stream position of in_[0],
 * and readTail refills it from file_ while chainOpen_ holds. Output gathers in out_ while flushed_
 * counts the bytes already sent, so the write position is flushed_ + out_.size(); writeHeader
 * comes first and close last. Above this, the record functions pass a `remaining` count from
 * record to record, and ContinueWriter and ContinueReader handle one record together with its
 * Continue records.
 */
#include "biff/stream/Xls.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <iostream>
#include <string>

#include "core/kverror.h"
#include "biff/stream/RecordIo.h"

namespace korvo {

namespace {

const char* const kWriteError = "stream error, perhaps it's too small writing buffer";

// Each character as its low 16 bits, little-endian.
void appendUnits(std::string& out, const std::wstring& text) {
  for (wchar_t c : text) le::append<u16>(out, static_cast<u16>(static_cast<u32>(c) & 0xFFFF));
}

}  // namespace

// ---------------------------------------------------------------- XlsOutBuffer

void XlsOutBuffer::clear() {
  // The block comes from realloc, so free must release it. With the pointer and both sizes at
  // zero, the buffer can be cleared again or grown anew.
  std::free(data_);
  data_ = nullptr;
  size_ = capacity_ = 0;
}

// Makes room for n more bytes by doubling, starting from at least 64 KiB. With 65,000 bytes held
// in 65,536 and n = 100,000, the capacity goes to 131,072, which leaves too little, and then to
// 262,144.
void XlsOutBuffer::grow(size_t n) {
  // Keeps size_ + n within half the range of size_t, so the doubling reaches it before it could
  // wrap round.
  if (n > SIZE_MAX / 2 - size_) throw std::bad_alloc();
  size_t capacity = std::max<size_t>(capacity_ * 2, 65536);
  while (capacity - size_ < n) capacity *= 2;
  // The result goes to a local first: when realloc fails the old block is still alive, and data_
  // must keep owning it.
  char* data = static_cast<char*>(std::realloc(data_, capacity));
  if (!data) throw std::bad_alloc();
  data_ = data;
  capacity_ = capacity;
}

// ---------------------------------------------------------------- Xls: the stream's life

void Xls::clearInput() {
  // The swap hands the window's storage to a temporary that ends with this statement, whereas
  // startChain only empties the window for the next chain.
  Window().swap(in_);
  nonZeroAt_ = 0;
  inEnd_ = inPos_ = 0;
  inBase_ = 0;
  chainOpen_ = false;
  broken_ = false;
  brokenMessage_.clear();
}

void Xls::setStreamPtr(std::iostream* stream) {
  // Setting the same stream again keeps the window and the read position; only a different stream
  // makes the bytes read ahead worthless.
  if (stream != file_.stream()) {
    // Must be asked before clearInput, which leaves no capacity to tell a finished load by.
    const bool loaded = in_.capacity() > 0;
    clearInput();
#ifdef __GLIBC__
    // A load leaves the heap full of holes (the stream's copy, the records' growing vectors):
    // hand their pages back, so that the loaded book costs what it holds.
    if (loaded) malloc_trim(0);
#else
    (void)loaded;
#endif
  }
  file_.setStream(stream);
}

void Xls::reset(bool newFile) {
  // Output not yet flushed is dropped here, not sent.
  out_.clear();
  continuesOpened_ = 0;
  file_.reset(newFile);
  flushed_ = 0;
  clearInput();
  eof_ = false;
  checkPoint_ = CheckPoint();
}

void Xls::readHeader(u32& counter) {
  eof_ = false;
  // If open throws, startChain has not run and the old window is still in place.
  file_.open(counter);
  startChain();
}

// Empties the window and marks the chain open without reading anything: the first readTail finds
// too few bytes and calls fill.
void Xls::startChain() {
  in_.clear();
  nonZeroAt_ = 0;
  inEnd_ = inPos_ = 0;
  inBase_ = 0;
  eof_ = false;
  broken_ = false;
  brokenMessage_.clear();
  checkPoint_ = CheckPoint();
  chainOpen_ = true;
}

void Xls::fill(size_t want) {
  try {
    file_.readChain(in_, inEnd_, want);
  } catch (const kverror& e) {
    // The failure is stored, not thrown, so that bytes already in the window can still be
    // delivered. readTail throws the message once a read asks for more than there is.
    broken_ = true;
    brokenMessage_ = e.what();
  }
  chainOpen_ = !file_.chainDone();
}

// Delivers up to n bytes, refilling the window when it holds fewer. A short count sets eof_,
// unless the chain broke, which throws instead.
long Xls::readTail(char* buf, long n) {
  if (n <= 0) return 0;
  if (inEnd_ - inPos_ < static_cast<size_t>(n) && chainOpen_) {
    // Slides the window: bytes before the cursor are no longer needed, except those from a
    // checkpoint within look-back reach.
    size_t keep = inPos_;
    // A checkpoint holds back the slide only as far as kLookBack bytes behind the cursor; an older
    // one is given up, so it cannot make the window grow without end.
    if (checkPoint_.set && checkPoint_.pos >= inBase_ && checkPoint_.pos - inBase_ < keep)
      keep = std::max(static_cast<size_t>(checkPoint_.pos - inBase_), inPos_ > kLookBack ? inPos_ - kLookBack : 0);
    // The counters change together, so the position inBase_ + inPos_ stays the same: with keep =
    // 200, base 1000 and cursor 300 become 1200 and 100.
    if (keep > 0) {
      std::memmove(&in_[0], in_.data() + keep, inEnd_ - keep);
      inEnd_ -= keep;
      inPos_ -= keep;
      inBase_ += keep;
    }
    fill(static_cast<size_t>(n) - (inEnd_ - inPos_));
  }
  const size_t left = inEnd_ - inPos_;
  const size_t got = std::min(left, static_cast<size_t>(n));
  if (got) std::memcpy(buf, in_.data() + inPos_, got);
  inPos_ += got;
  if (got < static_cast<size_t>(n)) {
    // The cursor has already passed the bytes copied to buf; handOff counts on that to learn how
    // many came before the failure.
    if (broken_) throw kverror(brokenMessage_);
    eof_ = true;
  }
  return static_cast<long>(got);
}

// Copies the current record's `length` data bytes, and the Continue records after it with their
// headers, into the window of `into`, which can then be decoded without this stream. The call
// expects the record's own header to be read already. `continues`, if given, gets the identifier
// and declared length of each Continue record, even of one whose data comes short.
void Xls::handOff(u16 length, Xls& into, std::vector<std::pair<u16, u16>>* continues) {
  const u64 start = readPos();
  Window bytes;
  // Room for the rest of the stream at most: pages the records do not fill are never touched.
  bytes.reserve(static_cast<size_t>(std::min<u64>(bytesLeft(), u64(fileSize()))));
  // Failures are collected and passed on to `into` instead of being thrown here: its decoder first
  // gets the good bytes and then meets the same message where they end.
  bool broken = false;
  std::string failure;
  // Appends the next n bytes, straight from the window; false when fewer came (the stream ran
  // out or broke). A byte read through `read` refills the window, or ends as any read would.
  auto take = [&](size_t n) {
    size_t got = 0;
    try {
      while (got < n) {
        if (inPos_ == inEnd_) {
          char c = 0;
          if (read(&c, 1) != 1) break;
          bytes.push_back(c);
          ++got;
          continue;
        }
        const size_t k = std::min(inEnd_ - inPos_, n - got);
        bytes.append(in_.data() + inPos_, k);
        inPos_ += k;
        got += k;
      }
    } catch (const kverror& e) {
      broken = true;
      failure = e.what();
    }
    return got == n;
  };
  if (take(length)) {
    for (;;) {
      u16 id = 0;
      try {
        id = peekInt16();
      } catch (const kverror& e) {
        broken = true;
        failure = e.what();
        break;
      }
      if (!isContinue(id)) {
        // A decoder meeting the next record reads its header to tell it from a Continue
        // record: `into` holds that header too (as much of it as the stream has, failing where
        // the stream fails), while this stream stays before it.
        const bool ended = eof_;
        // Reading the header moves the cursor and may set eof_, so both are put back afterwards
        // and the caller finds this stream just before the next record.
        setCheckPoint(0);
        char header[4];
        const u64 before = readPos();
        size_t got = 0;
        try {
          got = static_cast<size_t>(read(header, 4));
        } catch (const kverror& e) {
          broken = true;
          failure = e.what();
          // The failed read returned no count, but the cursor moved over each byte it put in
          // `header`, so the distance gives the number of good ones.
          got = static_cast<size_t>(readPos() - before);
        }
        restoreCheckPoint();
        eof_ = ended;
        bytes.append(header, got);
        break;
      }
      if (!take(4)) break;
      // The 4 header bytes were just appended, so the length is the last two bytes of `bytes`.
      const u16 size = le::get<u16>(bytes.data() + bytes.size() - 2);
      if (continues) continues->emplace_back(id, size);
      if (!take(size)) break;
    }
  }
  into.in_ = std::move(bytes);
  into.inEnd_ = into.in_.size();
  into.inPos_ = 0;
  // Keeps positions comparable: a byte has the same readPos in `into` as it had in this stream.
  into.inBase_ = start;
  into.eof_ = false;
  // With the chain closed, readTail never turns to file_; reading past the copied bytes ends or
  // fails right there.
  into.chainOpen_ = false;
  into.broken_ = broken;
  into.brokenMessage_ = failure;
  into.checkPoint_ = CheckPoint();
  into.nonZeroAt_ = 0;
  into.file_.setFileSize(fileSize());
}

// Makes `bytes` the whole input: clearInput left the chain closed, so nothing is fetched after
// them and a longer read sets eof_.
void Xls::readFrom(const std::string& bytes, u32 fileSize) {
  clearInput();
  in_.assign(bytes.data(), bytes.size());
  inEnd_ = in_.size();
  eof_ = false;
  checkPoint_ = CheckPoint();
  file_.setFileSize(fileSize);
}

u64 Xls::bytesLeft() const {
  // With the chain closed the window holds all that is left, so the count is exact. Otherwise it
  // is a limit: the smaller of size() and fileSize() less the position, or 0 when the position is
  // already past that.
  if (!chainOpen_) return inEnd_ - inPos_;
  const u64 end = std::min<u64>(size(), fileSize());
  return end > readPos() ? end - readPos() : 0;
}

// True when the next `limit` bytes, or those up to an earlier end of the stream, are all zero; a
// stream that fails on the way gives false. Cursor, checkpoint and eof_ are put back. `limit` must
// not exceed kLookBack, or the window could slide past the starting point.
bool Xls::zerosAhead(size_t limit) {
  const u64 start = readPos();
  // A non-zero byte found by an earlier scan answers without reading: with nonZeroAt_ = 5000, a
  // start of 4990 and a limit of 8,224 give false at once.
  if (nonZeroAt_ > start && nonZeroAt_ - start <= limit) return false;
  const CheckPoint saved = checkPoint_;
  const bool ended = eof_;
  // The scan's checkpoint keeps its start in the window, and a checkpoint set before it with it.
  const u64 keep = saved.set && saved.pos < start && start - saved.pos < kLookBack ? saved.pos : start;
  checkPoint_ = CheckPoint{keep, 0, true};
  bool zeros = true;
  try {
    char chunk[512];
    for (size_t seen = 0; zeros && seen < limit;) {
      const long want = static_cast<long>(std::min(sizeof chunk, limit - seen));
      const long got = read(chunk, want);
      for (long i = 0; i < got; ++i) {
        if (chunk[i] != 0) {
          nonZeroAt_ = start + seen + static_cast<size_t>(i);
          zeros = false;
          break;
        }
      }
      // A short read is the end of the stream, which counts as zeros all the way.
      if (got < want) break;
      seen += static_cast<size_t>(got);
    }
  } catch (const kverror&) {
    zeros = false;
  }
  // The scan may have slid the window, so the cursor is worked out again from the absolute
  // position; an index saved beforehand could point at other bytes.
  inPos_ = static_cast<size_t>(start - inBase_);
  checkPoint_ = saved;
  eof_ = ended;
  return zeros;
}

// Reads two bytes and steps back. Fewer than two give 0, which callers see as an identifier like
// any other.
u16 Xls::peekTail() {
  setCheckPoint(0);
  char b[2] = {0, 0};
  const long got = readTail(b, 2);
  restoreCheckPoint();
  return got == 2 ? le::get<u16>(b) : 0;
}

// The placeholder goes ahead of the workbook stream, so from here on write positions count from
// file_.workbookOffset() and not from the start of the file.
void Xls::writeHeader() {
  file_.writePlaceholder();
  out_.rewind();
  flushed_ = 0;
}

// Writes bytes to the output and fails with the write error when it is no longer good.
static void checkedWrite(std::iostream& stream, const char* data, size_t n) {
  // The state is tested even when n is 0, so a seek that failed just before is reported too.
  if (n > 0) stream.write(data, static_cast<std::streamsize>(n));
  if (!stream.good()) throw kverror(kWriteError);
}

void Xls::flushOutput() {
  if (out_.empty()) return;
  std::iostream* out = file_.stream();
  if (!out) throw kverror(kWriteError);
  // The position is set for each flush because patch may have left it elsewhere.
  out->seekp(std::streamoff(file_.workbookOffset()) + std::streamoff(flushed_));
  checkedWrite(*out, out_.data(), out_.size());
  // Counted only after the write succeeded; had it thrown, the buffer and flushed_ would still
  // agree.
  flushed_ += out_.size();
  out_.rewind();
}

// Ends the output: pads a short stream with zeros up to kMiniStreamLimit, flushes, and has file_
// lay out the rest. With nothing written it skips all but the layout, which then gets a length of
// 0.
void Xls::close() {
  std::iostream* out = file_.stream();
  if (!out) throw kverror(kWriteError);
  u32 bytes = 0;
  const u64 total = flushed_ + out_.size();
  if (total > 0) {
    // The workbook stream is never small enough for the mini stream.
    if (total < kMiniStreamLimit) {
      const size_t pad = static_cast<size_t>(kMiniStreamLimit - total);
      if (pad > out_.room()) out_.grow(pad);
      out_.putZeros(pad);
    }
    flushOutput();
    // Patches may have moved the output: the file goes on after the stream's last byte.
    out->seekp(std::streamoff(file_.workbookOffset()) + std::streamoff(flushed_));
    // The end of the stream, with its offset in the file, must fit in 32 bits, since the length
    // goes on as a u32.
    if (flushed_ > 0xFFFFFFFFull - file_.workbookOffset()) throw kverror(kWriteError);
    bytes = static_cast<u32>(flushed_);
    out_.clear();
    flushed_ = 0;
  }
  file_.layOut(bytes);
}

void Xls::makeRoom(size_t n) {
  // A working size of 1 MiB: the same pages serve the whole save.
  constexpr size_t kWorkingSize = size_t(1) << 20;
  // Below 1 MiB the buffer just grows; from then on it is flushed and used again. With 100 bytes
  // of room and n = 200, the flush empties it and no growth is needed; only a piece larger than
  // the whole buffer makes it grow further.
  if (out_.capacity() >= kWorkingSize) flushOutput();
  if (n > out_.room()) out_.grow(n);
}

// Overwrites k bytes at a position counted as writePos counts; all of them must have been written
// before. The range may lie across the flush boundary: with flushed_ = 1000, pos = 999 and k = 2,
// the first byte goes to the file and the second to out_[0].
void Xls::patch(u32 pos, const char* bytes, size_t k) {
  if (u64(pos) + k > flushed_ + out_.size()) throw kverror(kWriteError);
  for (size_t i = 0; i < k; ++i) {
    const u64 at = u64(pos) + i;
    if (at >= flushed_) {
      out_[static_cast<size_t>(at - flushed_)] = bytes[i];
    } else {
      // Already out: written in place; the next flush seeks back to the end itself.
      std::iostream& out = *file_.stream();
      out.seekp(std::streamoff(file_.workbookOffset()) + std::streamoff(at));
      checkedWrite(out, bytes + i, 1);
    }
  }
}

// Returns the whole workbook stream so far by reading the flushed part back from the file and
// adding the buffer, so the iostream must be readable as well.
std::string Xls::written() const {
  std::string bytes;
  std::iostream* out = file_.stream();
  if (flushed_ > 0 && out) {
    bytes.resize(static_cast<size_t>(flushed_));
    out->flush();
    out->seekg(std::streamoff(file_.workbookOffset()));
    out->read(&bytes[0], static_cast<std::streamsize>(flushed_));
    // A read that comes short leaves fail bits, with which the next checkedWrite would throw.
    out->clear();
  }
  // A cleared buffer has a null data pointer, and append must not be given one.
  bytes.append(out_.data() ? out_.data() : "", out_.size());
  return bytes;
}

void Xls::failOutput() {
  throw kverror(kWriteError);
}

void Xls::failCheckPoint() {
  throw kverror("read error: can't return to a record already read");
}

void Xls::patch16(u32 pos, u16 value) {
  char b[2];
  le::put<u16>(b, value);
  patch(pos, b, 2);
}

void Xls::patch32(u32 pos, u32 value) {
  char b[4];
  le::put<u32>(b, value);
  patch(pos, b, 4);
}

void Xls::flush() {
  if (std::iostream* out = file_.stream()) out->flush();
}

// ---------------------------------------------------------------- Xls: record layer

// Enters the next Continue record while the current one is used up (a Continue record of
// length 0 is passed over), then reads data bytes. Returns the bytes delivered.

static long continueRead(Xls& xls, char* buf, long n, u16& remaining, const char* message) {
  // A value may lie across records: 4 bytes wanted with remaining = 3 and a Continue record of 10
  // bytes next take 3 bytes, enter that record, take 1 and leave remaining = 9.
  long done = 0;
  while (done < n) {
    while (remaining == 0) {
      u16 id = 0, length = 0;
      xls.readInt16(&id);
      xls.readInt16(&length);
      // A used-up record with no Continue record after it throws, while a stream ending inside a
      // record only gives a short count.
      if (!xls.isContinue(id)) throw kverror(message);
      remaining = length;
    }
    long chunk = std::min<long>(n - done, remaining);
    long got = xls.read(buf + done, chunk);
    done += got;
    remaining = static_cast<u16>(remaining - got);
    if (got < chunk) break;  // the stream has ended
  }
  return done;
}

long Xls::readInt16(u16* value, u16& remaining) {
  // Starts from the old value, so bytes that never arrive keep their old content: 0x1234 with only
  // the byte AB read becomes 0x12AB. The result is 2 even then, so a caller must look at eof() to
  // notice.
  char b[2] = {static_cast<char>(*value & 0xFF), static_cast<char>(*value >> 8)};
  continueRead(*this, b, 2, remaining, "readInt16: CONTINUE record not found");
  *value = le::get<u16>(b);
  return 2;
}

long Xls::readInt32(u32* value, u16& remaining) {
  char b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>(*value >> (8 * i));
  continueRead(*this, b, 4, remaining, "readInt32: CONTINUE record not found");
  *value = le::get<u32>(b);
  return 4;
}

long Xls::readWithContinueRecords(char* buf, long n, u16& remaining) {
  if (n < 1) return 0;
  return continueRead(*this, buf, n, remaining, "readWithContinueRecords: CONTINUE record not found");
}

// Steps into a following Continue record only when the current one is used up, and leaves any
// other record alone instead of throwing. It enters just one, so after an empty Continue record
// `remaining` is still 0.
void Xls::checkContinue(u16& remaining) {
  if (remaining != 0 || !isContinue(peekInt16())) return;
  u16 id = 0, length = 0;
  readInt16(&id);
  readInt16(&length);
  remaining = length;
}

// The header takes the low 16 bits of `length`, so callers must keep it within a u16. The result
// includes the header: 10 data bytes give 14.
long Xls::write(u16 id, const char* data, long length) {
  write(id, static_cast<u16>(length));
  if (length >= 1) write(data, length);
  return 4 + std::max(0L, length);
}

// Writes the low `bytes` bytes of value, little-endian, one at a time so that a Continue record
// can open between any two of them; returns bytes.

static long writeLittleAcross(Xls& xls, u32 value, int bytes, u16& remaining) {
  for (int i = 0; i < bytes; ++i) {
    // The test comes before the byte, not after it, so a value that exactly fills a record leaves
    // no empty Continue record behind.
    if (remaining == 0) writeContinue(xls, remaining);
    char b = static_cast<char>(value >> (8 * i));
    xls.write(&b, 1);
    --remaining;
  }
  return bytes;
}

long Xls::writeInt16(u16 value, u16& remaining) {
  return writeLittleAcross(*this, value, 2, remaining);
}

long Xls::writeInt32(u32 value, u16& remaining) {
  return writeLittleAcross(*this, value, 4, remaining);
}

// Throws when the position no longer fits in 32 bits, as a shortened one would make a later patch
// hit the wrong bytes.
u32 Xls::writePos() const {
  const u64 pos = flushed_ + out_.size();
  const std::iostream* out = file_.stream();
  if (!out || out->fail() || pos > 0xFFFFFFFFull) throw kverror("can't get the current write position");
  return static_cast<u32>(pos);
}

// Reads up to and including a zero byte, or one character beyond `max`, which is consumed but not
// stored. With max = 3, "abcde" gives "abc", returns 4 and leaves "e" and the terminator unread.
size_t Xls::readString(std::string* s, size_t max, u16& remaining) {
  s->clear();
  size_t consumed = 0;
  for (size_t i = 0;; ++i) {
    char c = 0;
    if (readWithContinueRecords(&c, 1, remaining) < 1) break;
    ++consumed;
    if (c == 0) break;
    if (i < max) s->push_back(c);
    if (i >= max) break;
  }
  return consumed;
}

// Works like the byte version in 16-bit units, but the result counts bytes: "ab" and its
// terminator give 6. A lone last byte is read yet not counted.
size_t Xls::readString(std::wstring* s, size_t max, u16& remaining) {
  s->clear();
  size_t consumed = 0;
  for (size_t i = 0;; ++i) {
    char b[2] = {0, 0};
    if (readWithContinueRecords(b, 2, remaining) < 2) break;
    consumed += 2;
    u16 unit = le::get<u16>(b);
    if (unit == 0) break;
    if (i < max) s->push_back(static_cast<wchar_t>(unit));
    if (i >= max) break;
  }
  return consumed;
}

// Takes at most `count` units and needs no terminator, but a zero unit still ends it. With count =
// 5 and the units a, b, 0 it returns 6 and leaves the other two units unread, so the caller has to
// skip them.
size_t Xls::readStringWithoutNull(std::wstring* s, size_t count, u16& remaining) {
  s->clear();
  size_t consumed = 0;
  for (size_t i = 0; i < count; ++i) {
    char b[2] = {0, 0};
    if (readWithContinueRecords(b, 2, remaining) < 2) break;
    consumed += 2;
    u16 unit = le::get<u16>(b);
    if (unit == 0) break;
    s->push_back(static_cast<wchar_t>(unit));
  }
  return consumed;
}

long Xls::writeString(const std::string& s) {
  std::string out = s;
  out.push_back('\0');
  return write(out.data(), static_cast<long>(out.size()));
}

long Xls::writeString(const std::wstring& s) {
  std::string out;
  appendUnits(out, s);
  out.append(2, '\0');
  return write(out.data(), static_cast<long>(out.size()));
}

long Xls::writeStringWithoutNull(const std::wstring& s) {
  std::string out;
  appendUnits(out, s);
  return write(out.data(), static_cast<long>(out.size()));
}

// ---------------------------------------------------------------- Continue records on output

void finishContinue(Xls& xls, u16& remaining) {
  // Only a record declared with 8224 bytes can be closed this way; a count above that means
  // the record received more bytes than it declared.
  if (remaining > kMaxRecordData) throw kverror("error in record Continue");
  if (!xls.stream()) throw kverror(kWriteError);
  const u64 p = xls.writePos();
  // The length field lies 8226 - remaining bytes back; it must be that of a record of the
  // workbook stream.
  if (p + remaining < u64(kMaxRecordData) + 2 + 2) throw kverror("error in record Continue");
  // What is left of the declared 8,224 bytes gives the true length: remaining = 8,000 means 224
  // bytes of data.
  const u16 length = static_cast<u16>(kMaxRecordData - remaining);
  // Example: a record whose header starts at 1000 has its length at 1002 and its data from 1004.
  // After 224 bytes p is 1228, and 1228 + 8000 - 8226 is 1002.
  xls.patch16(static_cast<u32>(p + remaining - (kMaxRecordData + 2)), length);
  // On return `remaining` holds the length of the closed record, no longer the free room.
  remaining = length;
}

// Closes the current record and opens the next declared as full, which is what finishContinue
// needs to find the length field again. After the last one the caller must run finishContinue, or
// the header goes on claiming 8,224 bytes.
void writeContinue(Xls& xls, u16& remaining) {
  finishContinue(xls, remaining);
  xls.write(kContinueId, kMaxRecordData);
  xls.noteContinueOpened();
  remaining = kMaxRecordData;
}

ContinueWriter::ContinueWriter(Xls& xls, u16 id, u16 room) : xls_(xls), start_(xls.continuesOpened()) {
  // Taken before the first header is written, so that the total from close counts the headers too.
  begin_ = xls_.writePos();
  open(id, room);
}

// `room` is both the length declared for now and the limit for put; closeRecord corrects the
// declaration if less is written. The length field is the second half of the 4-byte header, hence
// the 2 bytes back.
void ContinueWriter::open(u16 id, u16 room) {
  xls_.write(id, room);
  lengthAt_ = xls_.writePos() - 2;
  declared_ = room;
  room_ = room;
}

void ContinueWriter::closeRecord() {
  // Measured from the write position and not from room_, so bytes written straight to the stream
  // are counted as well.
  const u32 length = xls_.writePos() - (lengthAt_ + 2);
  if (length > kMaxRecordData) throw kverror("error in record Continue");
  if (length != declared_) xls_.patch16(lengthAt_, static_cast<u16>(length));
}

// Never divides a piece: one that does not fit throws, which keeps the numbers of put16 and put32
// whole within a record. The caller has to open the next record first, or use putSplit.
void ContinueWriter::put(const void* bytes, size_t n) {
  if (n > room_) throw kverror("error in record Continue");
  xls_.write(static_cast<const char*>(bytes), static_cast<long>(n));
  room_ = static_cast<u16>(room_ - n);
}

void ContinueWriter::put16(u16 value) {
  char b[2];
  le::put<u16>(b, value);
  put(b, 2);
}

void ContinueWriter::put32(u32 value) {
  char b[4];
  le::put<u32>(b, value);
  put(b, 4);
}

// `first`, when not null, points to one byte put at the start of the new record; it uses up one
// byte of `room`.
void ContinueWriter::next(u16 room, const uint8_t* first) {
  closeRecord();
  open(kContinueId, room);
  opened_ = true;
  if (first) put(first, 1);
}

// Spreads n bytes over as many records as needed, cutting only at multiples of `unit`, which must
// not be 0. With 10 bytes, unit = 2 and room for 7, 6 go into this record, and the odd byte of
// room stays unused; the other 4 go into a Continue record.
void ContinueWriter::putSplit(const char* bytes, size_t n, size_t unit, u16 continueRoom,
                              const uint8_t* first) {
  bool fresh = false;  // a Continue record just opened, which must take a piece
  while (n > 0) {
    const size_t piece = n <= room_ ? n : room_ - room_ % unit;
    if (piece == 0) {
      // A new record that cannot hold even one unit would be followed by another just like it,
      // without end.
      if (fresh) throw kverror("error in record Continue");
      next(continueRoom, first);
      fresh = true;
      continue;
    }
    fresh = false;
    put(bytes, piece);
    bytes += piece;
    n -= piece;
  }
}

long ContinueWriter::close() {
  closeRecord();
  return static_cast<long>(xls_.writePos() - begin_);
}

void ContinueWriter::writeContinue(u16& remaining) {
  korvo::writeContinue(xls_, remaining);
  opened_ = true;
}

void ContinueWriter::finish(u16& remaining) {
  // If no Continue record was opened, the first record keeps the length it was declared with.
  if (opened()) finishContinue(xls_, remaining);
}

// ---- ContinueReader ----

void ContinueReader::take(size_t n) {
  // Without keep_, data that ends early throws failure_. With it, the bytes that came are kept and
  // cut_ is set, which also stops enterContinue from looking for more records.
  if (!keep_) {
    recordio::readPiece(xls_, n, body_, failure_);
    read_ += long(n);
    return;
  }
  char chunk[4096];
  while (n > 0 && !cut_) {
    const long k = long(std::min(n, sizeof chunk));
    const long got = std::max(0L, xls_.read(chunk, k));
    body_.append(chunk, size_t(got));
    read_ += got;
    cut_ = got != k;
    n -= size_t(k);
  }
}

// Reads through one small scratch string, so a large length costs no memory. body_ stays as it is,
// but read_ still advances; data ending early throws here even with keep_.
void ContinueReader::skip(size_t n) {
  std::string dropped;
  while (n > 0) {
    const size_t k = std::min<size_t>(n, 4096);
    dropped.clear();
    recordio::readPiece(xls_, k, dropped, failure_);
    n -= k;
    read_ += long(k);
  }
}

bool ContinueReader::enterContinue(u16& id, u16& length) {
  if (cut_) return false;
  id = xls_.peekInt16();
  // A non-zero continueId_ admits that one identifier only; 0 leaves the choice to isContinue. The
  // identifier was only peeked, so after a refusal the next record's header is still unread.
  if (continueId_ ? id != continueId_ : !xls_.isContinue(id)) return false;
  if (keep_) {
    char header[4];
    if (xls_.read(header, 4) != 4) {
      cut_ = true;
      return false;
    }
    length = le::get<u16>(header + 2);
  } else {
    recordio::readU16(xls_, failure_);  // the identifier peeked
    length = recordio::readU16(xls_, failure_);
  }
  read_ += 4;
  return true;
}

bool ContinueReader::takeContinue() {
  u16 id = 0, length = 0;
  if (!enterContinue(id, length)) return false;
  const size_t before = body_.size();
  take(length);
  // read_ counts the 4 header bytes of each Continue record as well as the data, so many empty
  // records reach the limit too.
  if (u64(read_) > limit_) throw kverror(failure_);
  // Stores the bytes that arrived, not the length declared: a record of 100 bytes cut after 40
  // counts as 40. firstLength and continueRecords need the pieces to add up to what body_ holds.
  lastLength_ = u16(body_.size() - before);
  pieces_.push_back(Piece{id, lastLength_});
  return true;
}

void ContinueReader::skipContinues() {
  u16 id = 0, length = 0;
  while (enterContinue(id, length)) skip(length);
}

// body_ holds the first record's data followed by all the pieces, so what the pieces do not cover
// is the first: 300 bytes with pieces of 100 and 50 leave 150.
size_t ContinueReader::firstLength() const {
  size_t first = body_.size();
  for (const Piece& piece : pieces_) first -= piece.length;
  return first;
}

// Rebuilds the Continue records from body_, each with a new header carrying the length that
// arrived, so a cut record comes out shorter but consistent.
std::string ContinueReader::continueRecords() const {
  size_t at = firstLength();
  std::string out;
  out.reserve(body_.size() - at + 4 * pieces_.size());
  for (const Piece& piece : pieces_) {
    le::append(out, piece.id);
    le::append(out, piece.length);
    out.append(body_, at, piece.length);
    at += piece.length;
  }
  return out;
}

std::string ContinueReader::records(u16 id) const {
  const size_t first = firstLength();
  std::string out;
  le::append(out, id);
  // The length goes out as 16 bits, so the data taken before the first Continue record must fit in
  // one record.
  le::append(out, u16(first));
  out.append(body_, 0, first);
  return out + continueRecords();
}

}  // namespace korvo
