#include "biff/globals/SST.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iostream>

#include "core/TextConv.h"
#include "core/kverror.h"
#include "core/BiffText.h"
#include "core/LittleEndian.h"
#include "biff/stream/RecordIo.h"

namespace korvo {

using namespace recordio;

using namespace strpool;

namespace {

// Decodes a file's string straight into the table's block store: 8-bit characters and 16-bit
// units become the stored form (UTF-8 or wide), a surrogate pair one code point and a lone
// surrogate U+FFFD, as for every text handed out. ASCII, the common case, is copied as it is.
template <class C>
class StoreSink final : public ExtString<C>::CharSink {
public:
  using Unit = typename StrMap<C>::Unit;
  // The widest a unit gets: three UTF-8 bytes (a surrogate pair is four for two units).
  static constexpr size_t kMaxPerUnit = std::is_same_v<Unit, char> ? 3 : 1;

  explicit StoreSink(StrMap<C>& map) : map_(map) {}

  void begin(uint16_t cch) override {
    room_ = size_t(cch) * kMaxPerUnit;
    out_ = map_.open(room_);
    n_ = 0;
    high_ = 0;
  }

  void chars(const unsigned char* b, size_t size, bool wide) override {
    const size_t units = wide ? size / 2 : size;
    // The count in `begin` bounds the units; checked again here so no file can overrun.
    if (units * kMaxPerUnit > room_ - n_) throw kverror("SST: file is corrupt");
    if (!wide) {
      flushHigh();
      for (size_t i = 0; i < size; ++i) {
        if (b[i] < 0x80) out_[n_++] = static_cast<Unit>(b[i]);
        else put(b[i]);
      }
      return;
    }
    size_t i = 0;
    if (!high_) {
      // ASCII (usually the whole piece) is narrowed four units at a time.
      for (; i + 4 <= units; i += 4) {
        const uint64_t w = le::get<uint64_t>(b + 2 * i);
        if (w & 0xFF80FF80FF80FF80ull) break;
        out_[n_] = static_cast<Unit>(w & 0x7F);
        out_[n_ + 1] = static_cast<Unit>((w >> 16) & 0x7F);
        out_[n_ + 2] = static_cast<Unit>((w >> 32) & 0x7F);
        out_[n_ + 3] = static_cast<Unit>((w >> 48) & 0x7F);
        n_ += 4;
      }
    }
    for (; i < units; ++i) {
      const uint32_t u = le::get<uint16_t>(b + 2 * i);
      if (high_) {
        if (u >= 0xDC00 && u <= 0xDFFF) {
          put(0x10000 + ((high_ - 0xD800) << 10) + (u - 0xDC00));
          high_ = 0;
          continue;
        }
        flushHigh();
      }
      if (u < 0x80) out_[n_++] = static_cast<Unit>(u);
      else if (u >= 0xD800 && u <= 0xDBFF) high_ = u;
      else if (u >= 0xDC00 && u <= 0xDFFF) put(0xFFFD);
      else put(u);
    }
  }

  // The length of the decoded text, once the string's characters have all come.
  size_t finish() {
    flushHigh();
    return n_;
  }

private:
  void flushHigh() {
    if (high_) put(0xFFFD);
    high_ = 0;
  }
  void put(uint32_t cp) {
    if constexpr (std::is_same_v<Unit, char>) {
      if (cp < 0x80) {
        out_[n_++] = static_cast<char>(cp);
      } else if (cp < 0x800) {
        out_[n_++] = static_cast<char>(0xC0 | (cp >> 6));
        out_[n_++] = static_cast<char>(0x80 | (cp & 0x3F));
      } else if (cp < 0x10000) {
        out_[n_++] = static_cast<char>(0xE0 | (cp >> 12));
        out_[n_++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out_[n_++] = static_cast<char>(0x80 | (cp & 0x3F));
      } else {
        out_[n_++] = static_cast<char>(0xF0 | (cp >> 18));
        out_[n_++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out_[n_++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out_[n_++] = static_cast<char>(0x80 | (cp & 0x3F));
      }
    } else {
      out_[n_++] = static_cast<wchar_t>(cp);
    }
  }

  StrMap<C>& map_;
  Unit* out_ = nullptr;
  size_t room_ = 0;
  size_t n_ = 0;
  uint32_t high_ = 0;  // a high surrogate waiting for its pair
};

// A stored text's characters as the file takes them: 16-bit little-endian units (a code point
// above U+FFFF as a surrogate pair) when wide16, else the low 8 bits of each code point.
template <class Unit>
void storedToChars(const Unit* text, size_t size, bool wide16, std::string& out) {
  // Text below 0x80 (all of it, usually) maps unit for unit.
  size_t i = 0;
  out.resize(wide16 ? 2 * size : size);
  char* o = &out[0];
  if (wide16) {
    for (; i < size && static_cast<uint32_t>(text[i]) < 0x80; ++i) {
      o[2 * i] = static_cast<char>(text[i]);
      o[2 * i + 1] = 0;
    }
    out.resize(2 * i);
  } else {
    for (; i < size && static_cast<uint32_t>(text[i]) < 0x80; ++i) o[i] = static_cast<char>(text[i]);
    out.resize(i);
  }
  if (i == size) return;
  forEachPoint(text + i, size - i, [&](uint32_t cp) {
    if (!wide16) {
      out.push_back(static_cast<char>(cp & 0xFF));
      return;
    }
    auto put = [&](uint32_t unit) { le::append<uint16_t>(out, static_cast<uint16_t>(unit)); };
    if (cp > 0xFFFF && cp <= 0x10FFFF) {
      cp -= 0x10000;
      put(0xD800 + (cp >> 10));
      put(0xDC00 + (cp & 0x3FF));
    } else {
      put(cp > 0xFFFF ? 0xFFFD : cp);
    }
  });
}

}  // namespace

// ---- SST ----

template <class C>
void SST<C>::reset() {
  cstTotal_ = 0;
  cstUnique_ = 0;
  strings_.reset();
  std::vector<uint32_t>().swap(refs_);
  refTotal_ = 0;
  refsKnown_ = false;
}

template <class C>
auto SST<C>::prepare(const C* text) const -> Prepared {
  // A plain 16-bit string: no runs, no phonetic block.
  Prepared out{typename StrMap<C>::Key{nullptr, 0, ExtString<C>::fHighByte, nullptr, 0}, true};
  static const C empty[1] = {0};
  if (!text) text = empty;
  out.key.text = text;
  if constexpr (std::is_same_v<C, char>) {
    // Pure ASCII is valid UTF-8 as it stands and its bytes are its code points.
    const char* p = text;
    uint64_t h = kHashBasis;
    while (*p && static_cast<unsigned char>(*p) < 0x80) h = hashStep(h, static_cast<unsigned char>(*p++));
    if (*p) {
      out.checked = false;
      return out;
    }
    out.key.size = static_cast<size_t>(p - text);
    out.key.hash = h;
  } else {
    out.key.size = std::char_traits<wchar_t>::length(text);
    out.key.hash = StrMap<C>::hashText(text, out.key.size);
  }
  strings_.prefetch(out.key.hash);
  return out;
}

template <class C>
void SST<C>::check(Prepared& text) const {
  if (text.checked) return;
  if constexpr (std::is_same_v<C, char>) {
    // The one conversion that refuses bad UTF-8 with its own message; its code points give
    // the hash.
    const std::wstring wide = toWide(text.key.text);
    uint64_t h = kHashBasis;
    for (wchar_t c : wide) h = hashStep(h, static_cast<uint32_t>(c));
    text.key.size = std::char_traits<char>::length(text.key.text);
    text.key.hash = h;
  }
  text.checked = true;
}

template <class C>
uint32_t SST<C>::insert(const Prepared& text, bool force) {
  Prepared ready = text;
  check(ready);
  bool added = false;
  const uint32_t at = strings_.insert(ready.key, force, added);
  ++cstTotal_;
  if (added) ++cstUnique_;
  return at;
}

template <class C>
void SST<C>::insert(uint32_t index, const Prepared& text) {
  Prepared ready = text;
  check(ready);
  strings_.replace(index, ready.key);
}

template <class C>
uint32_t SST<C>::insert(const C* text, bool force) {
  return insert(prepare(text), force);
}

template <class C>
uint32_t SST<C>::insert(const C* text, const std::vector<FormatRun>& runs) {
  Prepared ready = prepare(text);
  if (!runs.empty()) {
    check(ready);
    auto* format = new ExtStringFormat();
    book_->pool()->addPointer(format);
    format->runs = runs;
    ready.key.flags |= ExtString<C>::fRichSt;
    ready.key.format = format;
  }
  return insert(ready, false);
}

template <class C>
void SST<C>::insert(uint32_t index, const C* text) {
  insert(index, prepare(text));
}

template <class C>
std::wstring SST<C>::extract(uint32_t index) const {
  const typename StrMap<C>::Entry e = strings_.at(index);
  std::wstring out;
  forEachPoint(strings_.text(e), e.size(), [&](uint32_t cp) { out.push_back(static_cast<wchar_t>(cp)); });
  return out;
}

template <class C>
ExtString<C> SST<C>::entry(uint32_t index) const {
  const typename StrMap<C>::Entry e = strings_.at(index);
  const std::wstring wide = extract(index);
  const wchar_t* text = book_ ? bifftext::copyToPool(wide.c_str(), book_->pool()) : L"";
  return ExtString<C>::of(e.flags(), text, strings_.format(index));
}

template <class C>
void SST<C>::startReferences() {
  refs_.assign(strings_.count(), 0);
  refTotal_ = 0;
  refsKnown_ = true;
}

template <class C>
void SST<C>::addReference(uint32_t index) {
  if (!refsKnown_) return;
  if (index >= refs_.size()) refs_.resize(size_t(index) + 1, 0);
  ++refs_[index];
  ++refTotal_;
}

template <class C>
void SST<C>::dropReference(uint32_t index) {
  if (!refsKnown_) return;
  if (index >= refs_.size() || refs_[index] == 0) {
    refsKnown_ = false;  // a count the table never had: count again at the next use
    return;
  }
  --refs_[index];
  --refTotal_;
}

template <class C>
void SST<C>::read(Xls& xls, uint16_t length, MemPool* pool) {
  constexpr const char* kCorrupt = "SST: file is corrupt";
  if (length < 8) throw kverror("SST size is incorrect");
  cstTotal_ = static_cast<int32_t>(readU32(xls, kCorrupt));
  // The count is unsigned: one past 2^31 is a count the strings there cannot meet, not none.
  const uint32_t unique = readU32(xls, kCorrupt);
  cstUnique_ = static_cast<int32_t>(unique);
  uint32_t remaining = length - 8u;
  // Every string takes at least three bytes of what is left of the stream (which the file must
  // hold): the count reserves no more entries than those bytes can.
  if (unique > 0 && strings_.count() == 0) {
    strings_.reserve(static_cast<size_t>(std::min<u64>(u64(unique), xls.bytesLeft() / 3)));
    strings_.expect(static_cast<size_t>(xls.bytesLeft()));
  }
  StoreSink<C> sink(strings_);
  std::string scratch;
  // Every string takes at least three bytes of the input, so a count larger than the strings
  // really there ends at the first record that does not continue the table.
  for (uint32_t i = 0; i < unique; ++i) {
    if (remaining == 0 && xls.peekInt16() != kContinueId) throw kverror(kCorrupt);
    uint8_t flags = 0;
    ExtStringFormat* format = nullptr;
    ExtString<C>::readParts(xls, remaining, pool, flags, sink, format, scratch);
    strings_.appendOpened(sink.finish(), flags, format);
  }
  strings_.compact();
  // Bytes after the last string counted (and Continue records carrying them) still belong to the
  // table; skip them so the next record header is read where it is.
  ContinueReader rest(xls, kCorrupt);
  rest.skip(remaining);
  rest.skipContinues();
}

template <class C>
void SST<C>::write(Xls& xls) {
  cstUnique_ = static_cast<int32_t>(strings_.count());
  ContinueWriter out(xls, kId, kMaxRecordData);
  out.put32(static_cast<uint32_t>(cstTotal_));
  out.put32(static_cast<uint32_t>(cstUnique_));
  std::string chars;
  for (uint32_t i = 0; i < strings_.count(); ++i) {
    const typename StrMap<C>::Entry e = strings_.at(i);
    storedToChars(strings_.text(e), e.size(), e.flags() & ExtString<C>::fHighByte, chars);
    ExtString<C>::writeParts(out, e.flags(), strings_.format(i), chars.data(), chars.size());
  }
  out.close();
}

template <class C>
void SST<C>::dump() const {
  std::wcout << L"[SST cstTotal=" << cstTotal_ << L" cstUnique=" << cstUnique_;
  for (uint32_t i = 0; i < strings_.count(); ++i) {
    std::wcout << L" rgb[" << i << L"]=\"" << extract(i) << L"\"";
  }
  std::wcout << L"]" << std::endl;
}

// ---- ExtSST ----

long ISSTInf::read(Xls& xls, uint16_t& remaining) {
  long n = xls.readInt32(&ib, remaining);
  n += xls.readInt16(&cbOffset, remaining);
  n += xls.readInt16(&reserved, remaining);
  return n;
}

long ISSTInf::write(Xls& xls) const {
  return xls.writeInt32(ib) + xls.writeInt16(cbOffset) + xls.writeInt16(reserved);
}

void ExtSST::read(Xls& xls, uint16_t length) {
  uint16_t remaining = length;
  xls.readInt16(&dsst_, remaining);
  if (length < 3) return;
  // Entries run to the end of the record; the last one may be cut after ib or cbOffset.
  while (remaining > 0 && !xls.eof()) {
    entries_.emplace_back();
    ISSTInf& e = entries_.back();
    xls.readInt32(&e.ib, remaining);
    if (remaining == 0) break;
    xls.readInt16(&e.cbOffset, remaining);
    if (remaining == 0) break;
    xls.readInt16(&e.reserved, remaining);
  }
}

long ExtSST::write(Xls& xls) const {
  long n = xls.write(kId, static_cast<uint16_t>(8 * entries_.size() + 2));
  n += xls.writeInt16(dsst_);
  for (const auto& e : entries_) n += e.write(xls);
  return n;
}

void ExtSST::dump() const {
  std::wcout << L"[ExtSST dsst=" << dsst_;
  for (const auto& e : entries_) {
    std::wcout << L" (ib=" << e.ib << L" cbOffset=" << e.cbOffset << L" reserved=" << e.reserved << L")";
  }
  std::wcout << L"]" << std::endl;
}

template class SST<char>;
template class SST<wchar_t>;

}  // namespace korvo
