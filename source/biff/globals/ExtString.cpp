#include "biff/globals/ExtString.h"

#include <cstring>

#include "core/TextConv.h"
#include "core/kverror.h"
#include "core/BiffText.h"
#include "biff/stream/ContinuedChars.h"
#include "biff/stream/RecordIo.h"

namespace korvo {

using namespace recordio;

namespace {
constexpr const char* kCorrupt = "XLUnicodeRichExtendedString: file is corrupt";
constexpr const char* kUnexpected = "XLUnicodeRichExtendedString: unexpected record";

// Takes n header bytes from the current record, which must hold them.
void take(uint32_t& remaining, uint32_t n) {
  if (remaining < n) throw kverror(kCorrupt);
  remaining -= n;
}
}  // namespace

template <class C>
ExtString<C>::ExtString(const C* text, BookContextT<C>* book) : flags_(fHighByte) {
  if (!text) return;
  if constexpr (std::is_same_v<C, char>) {
    text_ = wc<char>(text, book->pool());
  } else {
    text_ = bifftext::copyToPool(text, book->pool());
  }
}

template <class C>
long ExtString<C>::read(Xls& xls, uint32_t& remaining, MemPool* pool) {
  flags_ = 0;
  format_ = nullptr;
  text_ = L"";
  uint8_t flags = 0;
  std::u16string units;
  ExtStringFormat* format = nullptr;
  std::string scratch;
  const long consumed = readParts(xls, remaining, pool, flags, units, format, scratch);
  flags_ = flags;
  format_ = format;
  text_ = bifftext::toPool(units, pool);
  return consumed;
}

template <class C>
long ExtString<C>::readParts(Xls& xls, uint32_t& remaining, MemPool* pool, uint8_t& flagsOut,
                             std::u16string& units, ExtStringFormat*& formatOut,
                             std::string& scratch) {
  // The units as the file holds them (the host is little-endian too).
  struct UnitSink final : CharSink {
    std::u16string& units;
    explicit UnitSink(std::u16string& u) : units(u) {}
    void begin(uint16_t) override { units.clear(); }
    void chars(const unsigned char* bytes, size_t n, bool wide) override {
      bifftext::appendUnits(reinterpret_cast<const char*>(bytes), n, wide, units);
    }
  } sink(units);
  units.clear();
  return readParts(xls, remaining, pool, flagsOut, sink, formatOut, scratch);
}

template <class C>
long ExtString<C>::readParts(Xls& xls, uint32_t& remaining, MemPool* pool, uint8_t& flagsOut,
                             CharSink& sink, ExtStringFormat*& formatOut, std::string& scratch) {
  continued::StreamRecords records(xls, scratch, kCorrupt, kUnexpected);
  long consumed = 0;
  if (remaining == 0) remaining = continued::enterBytes(records);

  take(remaining, 3);
  uint16_t cch = readU16(xls, kCorrupt);
  uint8_t flags = readU8(xls, kCorrupt);
  consumed += 3;
  sink.begin(cch);
  bool wide = flags & fHighByte;
  // A header that ends its record: the characters begin the next one with their own option
  // byte. Only when there are characters, so that an empty string at a record's end does not
  // swallow the first byte of the next string.
  if (remaining == 0 && cch > 0 && xls.peekInt16() == kContinueId)
    wide = continued::enterPiece(records, remaining, wide, true);

  uint16_t cRun = 0;
  int32_t cbExtRst = 0;
  ExtStringFormat* format = nullptr;
  auto makeFormat = [&] {
    if (!format) {
      format = new ExtStringFormat();
      pool->addPointer(format);
    }
  };
  if (flags & fRichSt) {
    take(remaining, 2);
    cRun = readU16(xls, kCorrupt);
    consumed += 2;
    makeFormat();
  }
  ExtStringPhonetic* phonetic = nullptr;
  if (flags & fExtSt) {
    makeFormat();
    phonetic = new ExtStringPhonetic();
    pool->addPointer(phonetic);
    format->phonetic = phonetic;
    take(remaining, 4);
    cbExtRst = static_cast<int32_t>(readU32(xls, kCorrupt));
    phonetic->cb = cbExtRst;
    consumed += 4;
  }

  // A 16-bit piece of an odd byte count loses its last byte.
  continued::readChars(records, remaining, cch, wide, true, nullptr,
                       [&](const unsigned char* bytes, size_t piece, bool pieceWide) {
                         sink.chars(bytes, piece, pieceWide);
                         // The width may change at a Continue record: a string whose header says
                         // 8-bit characters can go on in 16-bit ones. It is written back in one
                         // width, which must then be 16-bit, or each character above U+00FF would
                         // keep only its low byte.
                         if (pieceWide && !(flags & fHighByte) && bifftext::needsWide16(bytes, piece))
                           flags |= fHighByte;
                       });

  // The runs are kept as they arrive, so a run count from the file reserves nothing.
  for (uint16_t i = 0; i < cRun; ++i) {
    if (remaining == 0) remaining = continued::enterBytes(records);
    take(remaining, 4);
    FormatRun run;
    run.ich = readU16(xls, kCorrupt);
    run.ifnt = readU16(xls, kCorrupt);
    format->runs.push_back(run);
    consumed += 4;
  }

  if (cbExtRst >= 1) {
    std::string block;
    size_t left = static_cast<size_t>(cbExtRst);
    while (left > 0) {
      if (remaining == 0) remaining = continued::enterBytes(records);
      size_t piece = std::min<size_t>(left, remaining);
      readPiece(xls, piece, block, kCorrupt);
      remaining -= static_cast<uint32_t>(piece);
      left -= piece;
      consumed += static_cast<long>(piece);
    }
    char* data = pool->allocA(static_cast<unsigned>(block.size()));
    std::memcpy(data, block.data(), block.size());
    phonetic->data = data;
  }

  flagsOut = flags;
  formatOut = format;
  return consumed + records.consumed();
}

template <class C>
void ExtString<C>::write(ContinueWriter& out) const {
  std::string chars;
  bifftext::encode(text_, flags_ & fHighByte, chars);
  writeParts(out, flags_, format_, chars.data(), chars.size());
}

template <class C>
void ExtString<C>::writeParts(ContinueWriter& out, uint8_t flags, const ExtStringFormat* format,
                              const char* chars, size_t size) {
  const bool rich = flags & fRichSt;
  const bool ext = flags & fExtSt;
  const bool wide = flags & fHighByte;
  const uint16_t cRun = (rich && format) ? static_cast<uint16_t>(format->runs.size()) : 0;
  const ExtStringPhonetic* phonetic = (ext && format) ? format->phonetic : nullptr;
  const int32_t cbExtRst = phonetic ? phonetic->cb : 0;

  size_t cch = wide ? size / 2 : size;
  if (cch > 0xFFFF) throw kverror("string is too long");

  // The header (at most 9 bytes) never starts in the last 9 bytes of a record.
  if (out.room() <= 9) out.next();
  out.put16(static_cast<uint16_t>(cch));
  out.put8(flags);
  if (rich) out.put16(cRun);
  if (ext) out.put32(static_cast<uint32_t>(cbExtRst));

  // Characters; a continued piece starts its record with the option byte. A piece is split at
  // an even byte even in 8-bit characters, as other writers do.
  const uint8_t option = flags & fHighByte;
  out.putSplit(chars, size, 2, kContinuedStringRoom, &option);

  // Runs, each whole in one record.
  for (uint16_t i = 0; i < cRun; ++i) {
    if (out.room() < 4) out.next();
    out.put16(format->runs[i].ich);
    out.put16(format->runs[i].ifnt);
  }

  // The phonetic block (ExtRst) is made of 16-bit fields only: it is cut at even offsets, so
  // that no field straddles two records (readers that take a field at a time from one record
  // refuse a word cut in two); a record with an odd byte of room left ends one byte early. Its
  // continued pieces have no option byte.
  if (phonetic && cbExtRst >= 1 && phonetic->data)
    out.putSplit(phonetic->data, static_cast<size_t>(cbExtRst), 2, kMaxRecordData, nullptr);
}

template class ExtString<char>;
template class ExtString<wchar_t>;

}  // namespace korvo
