#include "biff/globals/Format.h"
#include "biff/globals/Style.h"

#include <algorithm>
#include <iostream>

#include "core/kverror.h"
#include "biff/stream/FixedRecord.h"
#include "biff/stream/RecordIo.h"

namespace korvo {

using namespace recordio;

// ---- Format ----

template <class C>
long Format<C>::read(Xls& xls, uint16_t length, bool biff5, MemPool* pool) {
  if (length <= 2) throw kverror("Format size is incorrect");
  uint16_t remaining = length;
  long n = xls.readInt16(&ifmt, remaining);
  n += stFormat.read(xls, biff5, biff5, pool, remaining);
  tail.clear();
  if (remaining > 0) {
    readPiece(xls, remaining, tail, "Format size is incorrect");
    n += remaining;
  }
  return n;
}

template <class C>
void Format<C>::readOrKeep(Xls& xls, uint16_t length, bool biff5, MemPool* pool) {
  if (length <= 2) throw kverror("Format size is incorrect");
  // The record and its Continue records as bytes first, parsed apart: what does not parse is
  // kept as it came.
  ContinueReader gathered(xls, "read error: unexpected end of file");
  gathered.take(length);
  gathered.takeContinues();
  std::string bytes = gathered.records(kId);
  Xls in;
  // An EOF header after them keeps the parse inside them.
  in.readFrom(bytes.substr(4) + std::string("\x0A\0\0\0", 4), xls.fileSize());
  Format parsed;
  try {
    parsed.read(in, length, biff5, pool);
    // The text and what follows it fit the one record it is written back in.
    if (2 + parsed.stFormat.size() + long(parsed.tail.size()) > kMaxRecordData)
      throw kverror("Format size is incorrect");
    // Continue records the text did not run into (the parse ends where a record ends) follow
    // the record as they came.
    parsed.after = bytes.substr(4 + std::min<size_t>(size_t(in.readPos()), bytes.size() - 4));
    *this = parsed;
  } catch (const kverror&) {
    ifmt = le::get<uint16_t>(bytes.data() + 4);
    stFormat = XLUnicodeString<C>();
    stFormat.setUnits(u"General", pool);
    tail.clear();
    kept = std::move(bytes);
  }
}

template <class C>
long Format<C>::write(Xls& xls) const {
  if (!kept.empty()) return writeBytes(xls, kept);
  const bool hasText = static_cast<const wchar_t*>(stFormat) != nullptr;
  const long length = 2 + (hasText ? stFormat.size() : 0) + long(tail.size());
  long n = xls.write(kId, static_cast<uint16_t>(length));
  n += xls.writeInt16(ifmt);
  if (hasText) n += stFormat.write(xls);
  n += writeBytes(xls, tail);
  return n + writeBytes(xls, after);
}

template <class C>
void Format<C>::toBiff8() {
  stFormat.toBiff8();
  // Bytes after a BIFF5 text would follow the BIFF8 form, where they never stood; a BIFF5
  // record kept as read has no BIFF8 form but "General".
  tail.clear();
  kept.clear();
  after.clear();
}

template <class C>
void Format<C>::dump() const {
  const wchar_t* text = stFormat;
  std::wcout << L"[Format ifmt=" << ifmt << L" stFormat=" << (text ? text : L"") << L"]" << std::endl;
}

// ---- Style ----

template <class C>
long Style<C>::read(Xls& xls, uint16_t length, bool biff5, MemPool* pool) {
  constexpr const char* kSize = "Style size is incorrect";
  if (length < 2) throw kverror(kSize);
  uint16_t remaining = length;
  long n = xls.readInt16(&word, remaining);
  if (builtIn()) {
    if (remaining < 2) throw kverror(kSize);
    char b[2] = {0, 0};
    n += xls.read(b, 2);
    remaining = static_cast<uint16_t>(remaining - 2);
    istyBuiltIn = static_cast<uint8_t>(b[0]);
    iLevel = static_cast<uint8_t>(b[1]);
  } else {
    n += user.read(xls, biff5, biff5, pool, remaining);
  }
  // Bytes after the style (one spare byte is common) come back after it. After a BIFF5 body
  // they would follow the BIFF8 form it is written in, where they never stood: dropped.
  if (biff5) n += skipBytes(xls, remaining);
  else n += tail.read(xls, remaining, bodySize());
  if (n != length) throw kverror(kSize);
  return n;
}

template <class C>
long Style<C>::write(Xls& xls) const {
  long n = writeHeader(xls, kId, bodySize() + long(tail.size()), "Style");
  n += xls.writeInt16(word);
  if (builtIn()) {
    const char b[2] = {static_cast<char>(istyBuiltIn), static_cast<char>(iLevel)};
    n += xls.write(b, 2);
  } else {
    n += user.write(xls);
  }
  return n + tail.write(xls);
}

template <class C>
void Style<C>::dump() const {
  const wchar_t* text = user;
  std::wcout << L"[Style ixfe=" << ixfe() << L" fBuiltIn=" << builtIn() << L" istyBuiltIn=" << unsigned(istyBuiltIn)
             << L" iLevel=" << unsigned(iLevel) << L" user=" << (text ? text : L"") << L"]" << std::endl;
}

// ---- StyleExt ----

long StyleExt::read(Xls& xls) {
  constexpr const char* kUnexpected = "StyleExt: unexpected record";
  uint16_t id = readU16(xls, kUnexpected);
  if (id != kId) throw kverror(kUnexpected);
  uint16_t length = readU16(xls, "StyleExt size is incorrect");
  std::string bytes;
  readPiece(xls, length, bytes, "StyleExt size is incorrect");
  data.assign(bytes.begin(), bytes.end());
  return 4 + length;
}

long StyleExt::write(Xls& xls) const {
  return xls.write(kId, data.data(), static_cast<long>(data.size()));
}

// ---- StyleBlock ----

template <class C>
long StyleBlock<C>::read(Xls& xls, uint16_t length, bool biff5, MemPool* pool) {
  long n = style.read(xls, length, biff5, pool);
  return n + optRead(xls, styleExt, hasStyleExt);
}

template <class C>
long StyleBlock<C>::write(Xls& xls) const {
  long n = style.write(xls);
  if (hasStyleExt) n += styleExt.write(xls);
  return n;
}

template class Format<char>;
template class Format<wchar_t>;
template class Style<char>;
template class Style<wchar_t>;
template class StyleBlock<char>;
template class StyleBlock<wchar_t>;

}  // namespace korvo
