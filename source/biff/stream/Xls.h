// The record stream of an .xls file: little-endian reads and writes of BIFF8 record data on the
// workbook stream, with the Continue-aware forms that let a value or a string cross into a
// Continue record (0x003C), a one-slot checkpoint for looking ahead, and zero-terminated
// strings. It owns the compound file (`CompoundFile`) that holds the workbook stream.
//
// Records are parsed from and built in memory buffers: reading takes the workbook stream's chain
// in blocks of sectors from the compound file into a window that keeps everything from the
// checkpoint on, and saving collects the stream in a buffer written out in blocks; lengths and
// offsets known only later are patched in the buffer, or in the output when their bytes are
// already out. A field read or written is then a copy of a few bytes, not a call on the
// underlying stream.
#pragma once

#include <cstdint>
#include <cstring>
#include <istream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "biff/stream/CompoundFile.h"
#include "core/LittleEndian.h"

namespace korvo {

// BIFF record framing.
inline constexpr u16 kMaxRecordData = 8224;  // data bytes one record (or Continue record) holds
inline constexpr u16 kContinueId = 0x003C;
// Data bytes of a Continue record that carries on a string's characters, its option byte
// included (one short of the full size, as other writers leave it).
inline constexpr u16 kContinuedStringRoom = kMaxRecordData - 1;

// The growing byte buffer of the workbook stream being saved. It grows with realloc, which
// moves large blocks by remapping their pages rather than copying them.
class XlsOutBuffer {
public:
  XlsOutBuffer() = default;
  XlsOutBuffer(const XlsOutBuffer&) = delete;
  XlsOutBuffer& operator=(const XlsOutBuffer&) = delete;
  ~XlsOutBuffer() { clear(); }

  // Appends n bytes; the caller has made room (`room`, `grow`).
  void put(const char* bytes, size_t n) {
    std::memcpy(data_ + size_, bytes, n);
    size_ += n;
  }
  void putZeros(size_t n) {
    std::memset(data_ + size_, 0, n);
    size_ += n;
  }
  size_t room() const { return capacity_ - size_; }
  size_t capacity() const { return capacity_; }
  char& operator[](size_t i) { return data_[i]; }
  const char* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Forgets the bytes, keeping the block.
  void rewind() { size_ = 0; }
  // Frees the block.
  void clear();
  // Makes room for n more bytes.
  void grow(size_t n);

private:
  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

class Xls {
public:
  Xls() = default;
  Xls(const Xls&) = delete;
  Xls& operator=(const Xls&) = delete;

  // ---- the file and the stream's life ----

  // Starts over. With `newFile` the directory becomes "Root Entry" + "Workbook" and nothing is
  // kept; without it (saving a loaded book again) the directory, kept streams and miniFAT stay.
  void reset(bool newFile);
  // The byte stream worked on; not owned. The workbook stream read from the previous stream is
  // dropped with it.
  void setStreamPtr(std::iostream* stream);
  std::iostream* stream() const { return file_.stream(); }
  // The compound file around the workbook stream.
  CompoundFile& file() { return file_; }
  const CompoundFile& file() const { return file_; }
  // Measures the input: seeks to its end, notes the position as the file size, seeks to 0.
  void calcFileSize() { file_.calcFileSize(); }
  u32 fileSize() const { return file_.fileSize(); }
  // Stream size of the workbook entry.
  u32 size() const { return file_.workbookSize(); }
  // Opens the compound file (header, tables, directory, workbook entry) and puts the read
  // cursor on the workbook stream's first byte. `counter` adds up the table bytes read. A chain
  // that breaks is read up to the break; the failure is thrown by the read that reaches it, as
  // if the chain were followed while reading.
  void readHeader(u32& counter);
  // Keeps the file's other streams for writing back (`CompoundFile::readSections`).
  void readSections() { file_.readSections(); }
  // Names a BIFF5 "Book" stream "Workbook" (`CompoundFile::nameWorkbookStream`).
  void nameWorkbookStream() { file_.nameWorkbookStream(); }
  // Moves the next `length` bytes (a record body) and every Continue record right after them
  // out of this stream into `into`, which then reads them, and the header of the record after
  // them, as its stream: a record's decoding can run apart from the rest of the stream. `into`
  // ends as reading the bytes here would have ended: a stream that runs out or breaks inside
  // them leaves `into` running out or breaking with the same message at the same byte (no
  // failure is thrown here; this stream throws it at its next read). Records of the identifier
  // `setAlsoContinues` names count as Continue records too; `continues`, when given, receives
  // the identifier and length of each record taken after the first.
  void handOff(u16 length, Xls& into, std::vector<std::pair<u16, u16>>* continues = nullptr);
  // Reads `bytes` as its whole stream from now on (records collected from another stream, to be
  // decoded apart from it); `fileSize` bounds what one structure in them may claim.
  void readFrom(const std::string& bytes, u32 fileSize);
  // Bytes of the stream not read yet: exact once the chain has been read to its end (a stream
  // handed off), else bounded by the stream's declared size and the file's.
  u64 bytesLeft() const;
  // Writes the placeholder of the compound file's header at the start of the output and starts
  // an empty workbook stream.
  void writeHeader();
  // Pads the workbook stream written to the mini stream's limit, writes it out and lets the
  // compound file lay the file out around it.
  void close();
  void flush();
  // The workbook stream written since `writeHeader`, before `close` lays the file out.
  std::string written() const;
  // Offset of the read cursor inside the workbook stream.
  u64 readPos() const { return inBase_ + inPos_; }
  // True once a read ran into the end of the stream's chain.
  bool eof() const { return eof_; }

  // ---- reading ----

  // Reads up to n bytes of the workbook stream through the cursor; returns the count delivered.
  // Stops at the end of the stream's chain and sets `eof`.
  KORVO_XLS_INLINE long read(char* buf, long n) {
    if (n > 0 && static_cast<size_t>(n) <= inEnd_ - inPos_) {
      std::memcpy(buf, in_.data() + inPos_, static_cast<size_t>(n));
      inPos_ += static_cast<size_t>(n);
      return n;
    }
    return readTail(buf, n);
  }
  // Appends n bytes to the workbook stream being saved; returns n.
  KORVO_XLS_INLINE long write(const char* buf, long n) {
    checkOutput();
    if (n <= 0) return 0;
    output(buf, static_cast<size_t>(n));
    return n;
  }
  // Overwrites 2 / 4 bytes of the workbook stream being saved at offset `pos` (a length or an
  // offset learnt after its record was written); "stream error, perhaps it's too small writing
  // buffer" when they lie beyond what was written.
  void patch16(u32 pos, u16 value);
  void patch32(u32 pos, u32 value);

  // Plain little-endian reads; return the bytes read. Bytes not delivered leave the value's
  // corresponding bytes as they were.
  KORVO_XLS_INLINE long readInt16(u16* value) {
    if (inEnd_ - inPos_ >= 2) {
      *value = le::get<u16>(in_.data() + inPos_);
      inPos_ += 2;
      return 2;
    }
    return readValueTail(value);
  }
  KORVO_XLS_INLINE long readInt32(u32* value) {
    if (inEnd_ - inPos_ >= 4) {
      *value = le::get<u32>(in_.data() + inPos_);
      inPos_ += 4;
      return 4;
    }
    return readValueTail(value);
  }
  KORVO_XLS_INLINE long readDouble(double* value) {
    if (inEnd_ - inPos_ >= 8) {
      *value = le::get<double>(in_.data() + inPos_);
      inPos_ += 8;
      return 8;
    }
    return readValueTail(value);
  }
  // The next n bytes when the window holds them all (the cursor moves past them), else null
  // and nothing moves: one check covers every field of a fixed-layout record.
  KORVO_XLS_INLINE const unsigned char* take(size_t n) {
    if (n > inEnd_ - inPos_) return nullptr;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in_.data()) + inPos_;
    inPos_ += n;
    return p;
  }
  // Continue-aware reads: before each byte, a `remaining` of 0 is refilled from the header of
  // the next record, which must be a Continue record. Return 2 and 4.
  // A record is read across Continue records in one of three ways: its body gathered whole with
  // them (`ContinueReader`); a string's characters by the option-byte rule
  // (`continued::readChars`, ContinuedChars.h); or field by field as the stream goes, through
  // these reads, for structures not gathered first: the drawing group's records, whose pictures
  // may take megabytes, and lists whose fields a writer may split anywhere.
  long readInt16(u16* value, u16& remaining);
  long readInt32(u32* value, u16& remaining);
  // Continue-aware read of n bytes; returns n (0 when n < 1), fewer only when the stream ended.
  long readWithContinueRecords(char* buf, long n, u16& remaining);
  // Enters a following Continue record when `remaining` is 0 and the next record is one.
  void checkContinue(u16& remaining);
  // Whether a record of this identifier carries the data of the record before it on: Continue,
  // and the identifier set by `setAlsoContinues` (some writers split the drawing group over
  // several MsoDrawingGroup records rather than Continue records). The Continue-aware reads
  // enter such records as they enter Continue records.
  // The code page of the BIFF5 8-bit texts read from here (the book's CodePage record), 0 while
  // none is known; the BIFF5 string readers decode through it.
  void setCodePage(u16 codePage) { codePage_ = codePage; }
  u16 codePage() const { return codePage_; }
  bool isContinue(u16 id) const { return id == kContinueId || (alsoContinues_ != 0 && id == alsoContinues_); }
  // Sets that further identifier (0 for none) and returns the previous one.
  u16 setAlsoContinues(u16 id) {
    const u16 before = alsoContinues_;
    alsoContinues_ = id;
    return before;
  }
  // The next two bytes, not consumed (0 when the stream has ended). Replaces the checkpoint.
  KORVO_XLS_INLINE u16 peekInt16() {
    if (inEnd_ - inPos_ >= 2) {
      checkPoint_ = CheckPoint{inBase_ + inPos_, 0, true};
      return le::get<u16>(in_.data() + inPos_);
    }
    return peekTail();
  }
  // True when the next `limit` bytes of the stream are all zero, or all that is left of it is:
  // no record can start there. Nothing moves, the checkpoint included; a chain that breaks
  // inside them answers false (the read that reaches the break fails as it would have).
  bool zerosAhead(size_t limit);
  // One checkpoint slot: saves the read cursor with `value`; `restoreCheckPoint` returns to it
  // and hands `value` back. The readers look ahead a record or two; the window keeps the bytes
  // from the checkpoint on for `kLookBack` bytes of reading, and a restore from farther away
  // fails with "read error: can't return to a record already read" rather than land elsewhere.
  static constexpr size_t kLookBack = size_t(1) << 16;
  void setCheckPoint(u16 value) { checkPoint_ = CheckPoint{inBase_ + inPos_, value, true}; }
  u16 restoreCheckPoint() {
    if (checkPoint_.set) {
      if (checkPoint_.pos < inBase_) failCheckPoint();
      inPos_ = static_cast<size_t>(checkPoint_.pos - inBase_);
    }
    return checkPoint_.value;
  }

  // Record header; returns 4.
  KORVO_XLS_INLINE long write(u16 id, u16 length) {
    checkOutput();
    char b[4];
    le::put<u16>(b, id);
    le::put<u16>(b + 2, length);
    output(b, 4);
    return 4;
  }
  // Record header with `length`, then the data when length >= 1.
  long write(u16 id, const char* data, long length);
  // Plain little-endian writes; return 2, 4 and 8.
  KORVO_XLS_INLINE long writeInt16(u16 value) { return writeValue(value); }
  KORVO_XLS_INLINE long writeInt32(u32 value) { return writeValue(value); }
  KORVO_XLS_INLINE long writeDouble(double value) { return writeValue(value); }
  // Continue-aware writes: before each byte, a `remaining` of 0 closes the record (declared
  // with 8224 bytes) and opens a Continue record through `writeContinue`. Return 2 and 4.
  long writeInt16(u16 value, u16& remaining);
  long writeInt32(u32 value, u16& remaining);
  // Offset of the output inside the workbook stream; "can't get the current write position"
  // without an output stream or beyond 4 GiB.
  u32 writePos() const;

  // Zero-terminated strings read through the Continue-aware read: at most max + 1 units are
  // consumed and at most max stored. Return the bytes consumed.
  size_t readString(std::string* s, size_t max, u16& remaining);
  size_t readString(std::wstring* s, size_t max, u16& remaining);
  // At most `count` 16-bit units, ending early after a zero unit (not stored).
  size_t readStringWithoutNull(std::wstring* s, size_t count, u16& remaining);
  // Plain writes of a string with / without its zero terminator; return the bytes written.
  long writeString(const std::string& s);
  long writeString(const std::wstring& s);
  long writeStringWithoutNull(const std::wstring& s);

  // Number of Continue records opened by `writeContinue` since the last reset; lets a
  // `ContinueWriter` see Continue records opened by the Continue-aware writes.
  u32 continuesOpened() const { return continuesOpened_; }
  void noteContinueOpened() { ++continuesOpened_; }

private:
  // Forgets the input window and the state of the stream being read.
  void clearInput();
  // Every write refuses an output stream that has failed, as a direct write to it would.
  void checkOutput() const {
    const std::iostream* out = file_.stream();
    if (!out || !out->good()) failOutput();
  }
  KORVO_XLS_INLINE void output(const char* bytes, size_t n) {
    if (n > out_.room()) makeRoom(n);
    out_.put(bytes, n);
  }
  template <class T>
  KORVO_XLS_INLINE long writeValue(T value) {
    checkOutput();
    char b[sizeof(T)];
    le::put<T>(b, value);
    output(b, sizeof(T));
    return sizeof(T);
  }
  // Writes the buffered bytes out once the buffer has reached its working size, else grows it.
  void makeRoom(size_t n);
  // Writes the buffered bytes to the stream behind those already out.
  void flushOutput();
  // Overwrites k bytes at stream offset pos, in the buffer or in the output.
  void patch(u32 pos, const char* bytes, size_t k);
  [[noreturn]] static void failOutput();
  [[noreturn]] static void failCheckPoint();
  // Starts reading the workbook stream's chain with an empty window.
  void startChain();
  // Appends at least `want` bytes of the chain (whole sectors) to the window unless the chain
  // ends first, noting where and why it breaks, if it does.
  void fill(size_t want);
  // The slow paths of the inline reads: a read that reaches the end of the buffer delivers what
  // is left, then throws the chain's failure when there is one, else sets `eof`.
  long readTail(char* buf, long n);
  template <class T>
  long readValueTail(T* value) {
    char b[sizeof(T)];
    std::memcpy(b, value, sizeof(T));
    const long got = readTail(b, sizeof(T));
    std::memcpy(value, b, sizeof(T));
    return got;
  }
  u16 peekTail();

  CompoundFile file_;

  // Read cursor over a window of the workbook stream: bytes [inBase_, inBase_ + inEnd_) of the
  // stream are in_[0, inEnd_).
  using Window = CompoundFile::Window;
  Window in_;
  size_t inEnd_ = 0;
  size_t inPos_ = 0;
  u64 inBase_ = 0;
  bool eof_ = false;
  bool chainOpen_ = false;  // the window can still be filled from the file's chain
  bool broken_ = false;     // the chain broke at the end of the window, for the reason below
  std::string brokenMessage_;

  // The workbook stream being saved: flushed_ bytes are in the output, the rest in out_.
  XlsOutBuffer out_;
  u64 flushed_ = 0;
  u32 continuesOpened_ = 0;
  u16 alsoContinues_ = 0;
  u16 codePage_ = 0;

  // Stream offset of a non-zero byte `zerosAhead` met (0: none): a scan that starts before it
  // ends there, so a long run of zeros is scanned once, not once per record in it.
  u64 nonZeroAt_ = 0;

  struct CheckPoint {
    u64 pos = 0;  // stream offset
    u16 value = 0;
    bool set = false;
  } checkPoint_;
};

// Closes the record being written, which was declared with 8224 data bytes of which
// 8224 - remaining were written, at its real length, and opens a Continue record declared with
// 8224 bytes; `remaining` becomes 8224.
void writeContinue(Xls& xls, u16& remaining);
// Closes the record being written at its real length and opens nothing; `remaining` becomes the
// record's data byte count.
void finishContinue(Xls& xls, u16& remaining);

// The one way to write a record that may run on into Continue records. It either opens the
// record itself (`ContinueWriter(xls, id, room)`) and sets the length of every record it
// closes from the bytes really written, or follows a record the caller declared with 8224
// bytes and wrote through the Continue-aware writes with its own `remaining` count (the
// drawing records), closing the last record at its real length (`finish`).
class ContinueWriter {
public:
  explicit ContinueWriter(Xls& xls) : xls_(xls), start_(xls.continuesOpened()) {}
  // Opens record `id`; `room` data bytes fit in it before a Continue record must follow.
  ContinueWriter(Xls& xls, u16 id, u16 room);

  // Data bytes the current record still takes.
  u16 room() const { return room_; }
  // Writes n bytes into the current record, which must have room for them (else "error in
  // record Continue").
  void put(const void* bytes, size_t n);
  void put8(uint8_t value) { put(&value, 1); }
  void put16(u16 value);
  void put32(u32 value);
  // Closes the current record at the bytes it holds and opens a Continue record of `room` data
  // bytes, the first of which is `*first` when given (the option flags that start every
  // continued piece of a string's characters).
  void next(u16 room = kMaxRecordData, const uint8_t* first = nullptr);
  // Writes n bytes: all in the current record when they fit, else in pieces of whole `unit`s
  // (a 16-bit character is never split), each later piece in a Continue record opened as
  // `next(continueRoom, first)` does.
  void putSplit(const char* bytes, size_t n, size_t unit, u16 continueRoom, const uint8_t* first);
  // Closes the last record at the bytes it holds (bytes the caller wrote to the stream
  // directly, after the last Continue record, count too); returns the bytes written since the
  // record opened, headers included.
  long close();

  // For a record the caller opened: closes it and opens a Continue record (`writeContinue`).
  void writeContinue(u16& remaining);
  // True when a Continue record was opened since construction.
  bool opened() const { return opened_ || xls_.continuesOpened() != start_; }
  // Sets the length of the last record written when a Continue record was opened; else nothing.
  void finish(u16& remaining);

private:
  // Starts a record of `room` data bytes whose length is set when it closes.
  void open(u16 id, u16 room);
  // Sets the current record's length from the output position, when it differs from the
  // declared one.
  void closeRecord();

  Xls& xls_;
  bool opened_ = false;
  u32 start_ = 0;
  u32 begin_ = 0;      // where the record opened
  u32 lengthAt_ = 0;   // the current record's length field
  u16 declared_ = 0;   // its declared length
  u16 room_ = 0;
};

// The reading side of ContinueWriter: a record's body gathered with the Continue records after
// it. Made after the record's header (and any fields read one by one); `take` reads the rest of
// the record, `takeContinue` the next Continue record when one follows. The body grows only by
// bytes really read, in bounded chunks, so a length from the file never sizes a buffer before
// its bytes are there; a stream ending inside a record throws `failure`.
class ContinueReader {
public:
  // `continueId` names the records that carry the body on: by default those of the stream
  // (`Xls::isContinue`: Continue, and the identifier `setAlsoContinues` names inside the drawing
  // group), or the continuation record of a family that has its own (ContinueFrt12 in a chart).
  ContinueReader(Xls& xls, const char* failure, u16 continueId = 0)
      : xls_(xls), failure_(failure), continueId_(continueId) {}

  // Refuses, with `failure`, a Continue record that takes the bytes read past `bytes` (headers
  // included): a chain longer than the file is damage, not data.
  void limit(u64 bytes) { limit_ = bytes; }
  // Makes a stream that ends inside the records end the gathering instead of failing: the body
  // keeps the bytes the stream held, the last record's length counts only those, and `cut` says
  // so (for records kept as bytes, which keep what the file held).
  void keepWhatIsHeld() { keep_ = true; }
  bool cut() const { return cut_; }
  // Appends the next n data bytes of the current record to the body.
  void take(size_t n);
  // Reads the next n data bytes of the current record and drops them.
  void skip(size_t n);
  // Appends the data of the next record when it is a Continue record; false, reading nothing,
  // when another record (or the stream's end) follows.
  bool takeContinue();
  // Appends the data of every Continue record that follows.
  void takeContinues() {
    while (takeContinue()) {
    }
  }
  // Reads every Continue record that follows and drops its data.
  void skipContinues();

  std::string& body() { return body_; }
  const std::string& body() const { return body_; }
  // Bytes read from the stream, the Continue records' headers included.
  long bytesRead() const { return read_; }
  // The data length of the last Continue record taken (0 before any).
  u16 lastContinueLength() const { return lastLength_; }
  // The Continue records taken, in order: the body's last bytes, split by their lengths, are the
  // records it was gathered from.
  struct Piece {
    u16 id;
    u16 length;
  };
  const std::vector<Piece>& continues() const { return pieces_; }
  // The body's bytes that came from the first record, before any Continue record.
  size_t firstLength() const;
  // The gathered records as the stream held them, each with its header: the first with
  // identifier `id` and the body's bytes before the Continue records, then the Continue records.
  std::string records(u16 id) const;
  // The Continue records alone as the stream held them, headers included.
  std::string continueRecords() const;

private:
  // Reads the header of the Continue record that follows; false, reading nothing, for another.
  bool enterContinue(u16& id, u16& length);

  Xls& xls_;
  const char* failure_;
  u16 continueId_;
  std::string body_;
  std::vector<Piece> pieces_;
  long read_ = 0;
  u64 limit_ = ~u64(0);
  u16 lastLength_ = 0;
  bool keep_ = false;
  bool cut_ = false;
};

// Reads an optional record: when the next identifier is the record's own, reads it with its
// header and sets `present`; otherwise reads nothing, clears `present` and returns 0.
template <class R>
long optRead(Xls& xls, R& record, bool& present) {
  if (record.checkBegin(xls.peekInt16())) {
    present = true;
    return record.read(xls);
  }
  present = false;
  return 0;
}

}  // namespace korvo
