#include "biff/globals/XLUnicodeString.h"

#include <cstring>
#include <cwchar>

#include "core/TextConv.h"
#include "core/kverror.h"
#include "core/BiffText.h"
#include "biff/stream/ContinuedChars.h"
#include "biff/stream/RecordIo.h"

namespace korvo {

using namespace recordio;

namespace {

constexpr const char* kNotContinued = "error in XLUnicodeString record #1";
constexpr const char* kOddPiece = "error in XLUnicodeString record #2";
constexpr const char* kShortCorrupt = "ShortXLUnicodeString: file is corrupt";

// The caller's text as wide text in the pool; `limit` applies to the input's bytes (char) or
// characters (wchar_t), as the structures measure it.
template <class C>
const wchar_t* callerText(const C* text, MemPool* pool, size_t limit, const char* tooLong) {
  if constexpr (std::is_same_v<C, char>) {
    if (std::strlen(text) >= limit) throw kverror(tooLong);
    return wc<char>(text, pool);
  } else {
    if (std::wcslen(text) >= limit) throw kverror(tooLong);
    return bifftext::copyToPool(text, pool);
  }
}

// Reads `count` units in pieces (`continued::readChars`), the first from the current record
// at width `wide`, or after an option byte of its own when `firstHasOption`. Every byte comes
// from the input before it is kept, so a count from the file sizes nothing. The no-option-byte
// (BIFF5) form counts bytes of the book's code page; they are decoded once all are read, so that
// a double-byte character split by a Continue record stays one character. `firstWide` receives
// the first piece's width.
long readUnits(Xls& xls, size_t count, bool noOptionByte, bool firstHasOption, bool wide,
               uint16_t& remaining, std::u16string& units, bool* firstWide = nullptr) {
  std::string scratch;
  continued::StreamRecords records(xls, scratch, kNotContinued);
  u32 left = remaining;
  if (count > 0 && !noOptionByte && firstHasOption) wide = continued::firstPiece(records, left);
  if (firstWide) *firstWide = wide;
  std::string codePageBytes;
  continued::readChars(records, left, count, wide, !noOptionByte, kOddPiece,
                       [&](const unsigned char* bytes, size_t n, bool pieceWide) {
                         if (noOptionByte)
                           codePageBytes.append(reinterpret_cast<const char*>(bytes), n);
                         else
                           bifftext::appendUnits(reinterpret_cast<const char*>(bytes), n, pieceWide, units);
                       });
  remaining = static_cast<uint16_t>(left);
  bifftext::appendCodePage(codePageBytes.data(), codePageBytes.size(), xls.codePage(), units);
  return records.consumed();
}

// The option byte a string read in pieces keeps: the width may change at a Continue record, so
// the first piece may be 8-bit while a later one holds a character above U+00FF. The string is
// written back in one width, which must then be 16-bit, or that character would lose its high
// byte.
uint8_t keptOption(uint8_t option, const std::u16string& units) {
  if (option & 1) return option;
  for (char16_t u : units)
    if (u > 0xFF) return static_cast<uint8_t>(option | 1);
  return option;
}

// The count a BIFF8 string read keeps: the units its text holds. The text ends at a zero unit
// that a damaged file may carry inside the string, and a count beyond it would make the record
// announce bytes the writer never writes. BIFF5 counts are bytes of the code page, which the
// conversion to BIFF8 recounts.
uint32_t keptCount(uint32_t count, bool biff5, const wchar_t* text) {
  return biff5 ? count : static_cast<uint32_t>(bifftext::units16(text));
}

}  // namespace

// ---- XLUnicodeString ----

template <class C>
long XLUnicodeString<C>::read(Xls& xls, bool noOptionByte, bool shortCount, MemPool* pool,
                              uint16_t& remaining) {
  // The fields change only once the whole string is read.
  long consumed = 0;
  uint16_t count = 0;
  if (shortCount) {
    char b = 0;
    consumed += xls.readWithContinueRecords(&b, 1, remaining);
    count = static_cast<uint8_t>(b);
  } else {
    consumed += xls.readInt16(&count, remaining);
  }
  if (xls.eof()) throw kverror(kNotContinued);
  uint8_t option = 0;
  std::u16string units;
  if (count != 0 || remaining != 0) {  // an empty string at its record's end has no option byte
    if (!noOptionByte) {
      char b = 0;
      consumed += xls.readWithContinueRecords(&b, 1, remaining);
      if (xls.eof()) throw kverror(kNotContinued);
      option = static_cast<uint8_t>(b);
    }
    consumed += readUnits(xls, count, noOptionByte, false, !noOptionByte && (option & 1), remaining, units);
  }
  text_ = bifftext::toPool(units, pool);
  count_ = static_cast<uint16_t>(keptCount(count, noOptionByte, text_));
  // The reserved bits are written as the format wants them, zero.
  option_ = noOptionByte ? option : keptOption(static_cast<uint8_t>(option & 1), units);
  noOptionByte_ = noOptionByte;
  shortCount_ = shortCount;
  return consumed;
}

template <class C>
long XLUnicodeString<C>::write(Xls& xls) const {
  std::string text;
  bifftext::encode(text_, wide16(), text);
  // A BIFF5 count is of code-page bytes, which the text decoded from them need not match one
  // for one (a double-byte character, a NUL, a byte the code page maps to more): the count
  // written is of the bytes that follow, as size() says.
  const size_t count = noOptionByte_ ? text.size() : count_;
  std::string out;
  if (shortCount_) {
    if (count > 255) throw kverror("string is too long");
    put8(out, static_cast<uint8_t>(count));
  } else {
    if (count > 0xFFFF) throw kverror("string is too long");
    put16(out, static_cast<uint16_t>(count));
  }
  if (!noOptionByte_) put8(out, option_);
  out += text;
  return writeBytes(xls, out);
}

template <class C>
long XLUnicodeString<C>::size() const {
  const long units = noOptionByte_ ? long(text_ ? std::wcslen(text_) : 0) : long(count_) * (wide16() ? 2 : 1);
  return (shortCount_ ? 1 : 2) + (noOptionByte_ ? 0 : 1) + units;
}

template <class C>
void XLUnicodeString<C>::setString(const C* text, MemPool* pool, bool) {
  if (!text) return;
  const wchar_t* wide = callerText(text, pool, 65536, "string is too long");
  size_t units = bifftext::units16(wide);
  if (units >= 65536) throw kverror("string is too long");
  text_ = wide;
  count_ = static_cast<uint16_t>(units);
  option_ = 1;
}

template <class C>
void XLUnicodeString<C>::setUnits(const std::u16string& units, MemPool* pool) {
  text_ = bifftext::toPool(units, pool);
  count_ = static_cast<uint16_t>(bifftext::units16(text_));
  option_ = 1;
  noOptionByte_ = false;
  shortCount_ = false;
}

template <class C>
void XLUnicodeString<C>::toBiff8() {
  // A text decoded from a double-byte code page has fewer characters than the bytes counted.
  count_ = static_cast<uint16_t>(bifftext::units16(text_));
  noOptionByte_ = false;
  shortCount_ = false;
  option_ = bifftext::needsWide(text_) ? 1 : 0;
}

// ---- XLUnicodeStringNoCch ----

template <class C>
long XLUnicodeStringNoCch<C>::read(Xls& xls, uint32_t count, MemPool* pool, bool noOptionByte,
                                   uint16_t& remaining) {
  std::u16string units;
  bool wide = false;
  long consumed = readUnits(xls, count, noOptionByte, true, false, remaining, units, &wide);
  const uint8_t option = wide ? 1 : 0;
  text_ = bifftext::toPool(units, pool);
  count_ = keptCount(count, noOptionByte, text_);
  // Kept so that the name is written back in the form it was read (16-bit characters stay so);
  // reserved bits are written zero.
  option_ = noOptionByte ? option : keptOption(static_cast<uint8_t>(option & 1), units);
  noOptionByte_ = noOptionByte;
  return consumed;
}

template <class C>
void XLUnicodeStringNoCch<C>::write(ContinueWriter& out) const {
  const uint8_t option = noOptionByte_ ? 0 : option_;
  if (!noOptionByte_) out.put8(option);
  std::string bytes;
  bifftext::encode(text_, wide16(), bytes);
  out.putSplit(bytes.data(), bytes.size(), wide16() ? 2 : 1, kContinuedStringRoom,
               noOptionByte_ ? nullptr : &option);
}

template <class C>
long XLUnicodeStringNoCch<C>::size() const {
  if (noOptionByte_) return static_cast<long>(count_);
  return 1 + static_cast<long>(count_) * (wide16() ? 2 : 1);
}

template <class C>
void XLUnicodeStringNoCch<C>::setString(const C* text, BookContextT<C>* book) {
  if (!text) return;
  const wchar_t* wide = callerText(text, book->pool(), static_cast<size_t>(-1), "");
  text_ = wide;
  count_ = static_cast<uint32_t>(bifftext::units16(wide));
  option_ = 1;
  noOptionByte_ = false;
}

template <class C>
void XLUnicodeStringNoCch<C>::toBiff8() {
  count_ = static_cast<uint32_t>(bifftext::units16(text_));
  noOptionByte_ = false;
  option_ = bifftext::needsWide(text_) ? 1 : 0;
}

// ---- ShortXLUnicodeString ----

template <class C>
ShortXLUnicodeString<C>::ShortXLUnicodeString(const wchar_t* text, MemPool* pool) {
  if (!text) throw kverror("ShortXLUnicodeString: incorrect string");
  setWide(text, pool, false, "ShortXLUnicodeString: string is too long");
}

template <class C>
void ShortXLUnicodeString<C>::setWide(const wchar_t* text, MemPool* pool, bool owned,
                                      const char* tooLong) {
  if (std::wcslen(text) >= 256) throw kverror(tooLong);
  size_t units = bifftext::units16(text);
  if (units >= 256) throw kverror(tooLong);
  text_ = owned ? text : bifftext::copyToPool(text, pool);
  count_ = static_cast<uint8_t>(units);
  option_ = 1;
  noOptionByte_ = false;
}

template <class C>
void ShortXLUnicodeString<C>::toBiff8() {
  count_ = static_cast<uint8_t>(bifftext::units16(text_));
  noOptionByte_ = false;
  option_ = bifftext::needsWide(text_) ? 1 : 0;
}

template <class C>
void ShortXLUnicodeString<C>::assign(const std::string& bytes, uint8_t count, uint8_t option,
                                     bool noOptionByte, uint16_t codePage, MemPool* pool) {
  std::u16string units;
  if (noOptionByte)
    bifftext::appendCodePage(bytes.data(), bytes.size(), codePage, units);
  else
    bifftext::appendUnits(bytes.data(), bytes.size(), option & 1, units);
  text_ = bifftext::toPool(units, pool);
  count_ = static_cast<uint8_t>(keptCount(count, noOptionByte, text_));
  option_ = option;
  noOptionByte_ = noOptionByte;
}

template <class C>
long ShortXLUnicodeString<C>::read(Xls& xls, bool noOptionByte, MemPool* pool) {
  const uint8_t count = readU8(xls, kShortCorrupt);
  const uint8_t option = noOptionByte ? 0 : readU8(xls, kShortCorrupt);
  const bool wide = !noOptionByte && (option & 1);
  std::string bytes;
  readPiece(xls, size_t(count) * (wide ? 2 : 1), bytes, kShortCorrupt);
  assign(bytes, count, option, noOptionByte, xls.codePage(), pool);
  return static_cast<long>((noOptionByte ? 1 : 2) + bytes.size());
}

template <class C>
long ShortXLUnicodeString<C>::read(std::deque<unsigned char>& queue, bool noOptionByte,
                                   MemPool* pool) {
  const size_t header = noOptionByte ? 1 : 2;
  if (queue.size() < header) throw kverror(kShortCorrupt);
  const uint8_t count = queue[0];
  const uint8_t option = noOptionByte ? 0 : queue[1];
  const bool wide = !noOptionByte && (option & 1);
  const size_t n = size_t(count) * (wide ? 2 : 1);
  if (queue.size() < header + n) throw kverror(kShortCorrupt);  // the queue is left as it was
  std::string bytes(queue.begin() + header, queue.begin() + header + n);
  queue.erase(queue.begin(), queue.begin() + header + n);
  assign(bytes, count, option, noOptionByte, 0, pool);
  return static_cast<long>(header + n);
}

template <class C>
std::string ShortXLUnicodeString<C>::encoded() const {
  std::string out;
  put8(out, count_);
  if (!noOptionByte_) put8(out, option_);
  bifftext::encode(text_, wide16(), out);
  return out;
}

template <class C>
long ShortXLUnicodeString<C>::write(Xls& xls) const {
  return writeBytes(xls, encoded());
}

template <class C>
long ShortXLUnicodeString<C>::write(std::deque<unsigned char>& queue) const {
  std::string out = encoded();
  queue.insert(queue.end(), out.begin(), out.end());
  return static_cast<long>(out.size());
}

template <class C>
long ShortXLUnicodeString<C>::size() const {
  if (noOptionByte_) return 1 + count_;
  return 2 + long(count_) * (wide16() ? 2 : 1);
}

template <class C>
void ShortXLUnicodeString<C>::setString(const C* text, BookContextT<C>* book) {
  if (!text) return;
  const wchar_t* wide = callerText(text, book->pool(), 256, "string is too long");
  setWide(wide, book->pool(), true, "string is too long");
}

template class XLUnicodeString<char>;
template class XLUnicodeString<wchar_t>;
template class XLUnicodeStringNoCch<char>;
template class XLUnicodeStringNoCch<wchar_t>;
template class ShortXLUnicodeString<char>;
template class ShortXLUnicodeString<wchar_t>;

}  // namespace korvo
