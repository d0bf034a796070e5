#include "biff/book/SST.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iostream>

#include "api/TextConv.h"
#include "api/kverror.h"
#include "biff/book/BiffText.h"
#include "biff/book/RecordIo.h"

namespace korvo {

using namespace recordio;

template <class C>
size_t ExtStringHash<C>::operator()(const ExtString<C>& s) const {
  const wchar_t* text = s;
  if (!text) return 0;
  uint64_t h = 0x811C9DC5u;
  for (; *text; ++text) {
    int64_t p = static_cast<int32_t>(*text);
    h = (h * 16777619u) ^ static_cast<uint64_t>(p);
  }
  return static_cast<size_t>(h);
}

template <class C>
bool ExtStringEqual<C>::operator()(const ExtString<C>& a, const ExtString<C>& b) const {
  const wchar_t* ta = a;
  const wchar_t* tb = b;
  if (!ta || !tb) return !ta && !tb;  // only the erased-slot marker has no text
  if (std::wcscmp(ta, tb) != 0) return false;
  const uint8_t kinds = ExtString<C>::fExtSt | ExtString<C>::fRichSt;
  if ((a.flags() & kinds) != (b.flags() & kinds)) return false;
  if (a.flags() & ExtString<C>::fExtSt) return false;
  if (!(a.flags() & ExtString<C>::fRichSt)) return true;
  static const std::vector<FormatRun> none;
  const auto& ra = a.format() ? a.format()->runs : none;
  const auto& rb = b.format() ? b.format()->runs : none;
  if (ra.size() != rb.size()) return false;
  for (size_t i = 0; i < ra.size(); ++i) {
    if (ra[i].ich != rb[i].ich || ra[i].ifnt != rb[i].ifnt) return false;
  }
  return true;
}

// ---- StrMap ----

namespace {

constexpr uint64_t kHashBasis = 0x811C9DC5u;

inline uint64_t hashStep(uint64_t h, uint32_t codePoint) {
  const int64_t p = static_cast<int32_t>(codePoint);
  return (h * 16777619u) ^ static_cast<uint64_t>(p);
}

// The next code point of UTF-8 the table stored itself (so known to be well formed).
inline uint32_t nextCodePoint(const char*& p) {
  const unsigned char c = static_cast<unsigned char>(*p++);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
  uint32_t cp = c & (0x3F >> extra);
  while (extra-- > 0) cp = (cp << 6) | (static_cast<unsigned char>(*p++) & 0x3F);
  return cp;
}

// Calls f with each code point of a stored text.
template <class F>
void forEachPoint(const char* text, size_t size, F&& f) {
  const char* end = text + size;
  while (text < end) f(nextCodePoint(text));
}
template <class F>
void forEachPoint(const wchar_t* text, size_t size, F&& f) {
  for (size_t i = 0; i < size; ++i) f(static_cast<uint32_t>(text[i]));
}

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
        uint64_t w;
        std::memcpy(&w, b + 2 * i, 8);
        if (w & 0xFF80FF80FF80FF80ull) break;
        out_[n_] = static_cast<Unit>(w & 0x7F);
        out_[n_ + 1] = static_cast<Unit>((w >> 16) & 0x7F);
        out_[n_ + 2] = static_cast<Unit>((w >> 32) & 0x7F);
        out_[n_ + 3] = static_cast<Unit>((w >> 48) & 0x7F);
        n_ += 4;
      }
    }
    for (; i < units; ++i) {
      const uint32_t u = b[2 * i] | (uint32_t(b[2 * i + 1]) << 8);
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
    auto put = [&](uint32_t unit) {
      out.push_back(static_cast<char>(unit & 0xFF));
      out.push_back(static_cast<char>((unit >> 8) & 0xFF));
    };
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

template <class C>
uint64_t StrMap<C>::hashText(const Unit* text, size_t size) {
  uint64_t h = kHashBasis;
  if constexpr (std::is_same_v<C, char>) {
    // ASCII, the common case, needs no decoding.
    const char* p = text;
    const char* end = text + size;
    while (p < end) {
      if (static_cast<unsigned char>(*p) < 0x80) {
        h = hashStep(h, static_cast<unsigned char>(*p++));
      } else {
        h = hashStep(h, nextCodePoint(p));
      }
    }
  } else {
    for (size_t i = 0; i < size; ++i) h = hashStep(h, static_cast<uint32_t>(text[i]));
  }
  return h;
}

template <class C>
ExtStringFormat* StrMap<C>::format(uint32_t index) const {
  if (!(at(index).flags() & (ExtString<C>::fRichSt | ExtString<C>::fExtSt))) return nullptr;
  auto it = std::lower_bound(formats_.begin(), formats_.end(), index,
                             [](const std::pair<uint32_t, ExtStringFormat*>& f, uint32_t i) { return f.first < i; });
  return it != formats_.end() && it->first == index ? it->second : nullptr;
}

template <class C>
bool StrMap<C>::equal(const Key& key, uint32_t index) const {
  const Entry e = decode(entries_[index]);
  if (e.size() != key.size || std::char_traits<Unit>::compare(text(e), key.text, key.size) != 0) return false;
  const uint8_t kinds = ExtString<C>::fExtSt | ExtString<C>::fRichSt;
  if ((key.flags & kinds) != (e.flags() & kinds)) return false;
  if (key.flags & ExtString<C>::fExtSt) return false;
  if (!(key.flags & ExtString<C>::fRichSt)) return true;
  static const std::vector<FormatRun> none;
  const ExtStringFormat* stored = format(index);
  const auto& ra = key.format ? key.format->runs : none;
  const auto& rb = stored ? stored->runs : none;
  if (ra.size() != rb.size()) return false;
  for (size_t i = 0; i < ra.size(); ++i) {
    if (ra[i].ich != rb[i].ich || ra[i].ifnt != rb[i].ifnt) return false;
  }
  return true;
}

template <class C>
void StrMap<C>::writeHeader(Unit* at, size_t size, uint8_t flags) {
  if constexpr (std::is_same_v<Unit, char>) {
    if (size < 64 && flags <= 1) {
      *at = static_cast<char>(size << 1 | flags);
      return;
    }
    *at++ = static_cast<char>(0x80);
  }
  const uint32_t word = static_cast<uint32_t>(size) << 8 | flags;
  std::memcpy(at, &word, sizeof word);
}

template <class C>
uint32_t StrMap<C>::store(const Unit* text, size_t n, uint8_t flags) {
  constexpr size_t kBlock = 65536;
  if (n >= (size_t(1) << 24)) throw kverror("string is too long");
  const size_t header = headerUnits(n, flags);
  const size_t need = header + n + 1;
  Unit* out = nullptr;
  uint32_t pos = 0;
  if (need > kBlock / 4) {
    // A long text gets a block of its own, so that little of a shared block is left unused.
    if (blocks_.size() >= 0x10000) throw kverror("too many strings");
    blocks_.emplace_back(new Unit[need], BlockDeleter{true});
    out = blocks_.back().get();
    pos = static_cast<uint32_t>(blocks_.size() - 1) << 16;
  } else {
    if (current_ == SIZE_MAX || kBlock - blockUsed_ < need) newBlock();
    out = blocks_[current_].get() + blockUsed_;
    pos = static_cast<uint32_t>(current_ << 16 | blockUsed_);
    blockUsed_ += need;
  }
  writeHeader(out, n, flags);
  out += header;
  if (n) std::char_traits<Unit>::copy(out, text, n);
  out[n] = 0;
  return pos;
}

template <class C>
void StrMap<C>::newBlock() {
  constexpr size_t kBlock = 65536;
  constexpr size_t kChunk = LargePageAllocator<Unit>::kLargePage / sizeof(Unit);
  // Tables of up to this many blocks take them from the heap one by one.
  constexpr size_t kHeapBlocks = 8;
  if (blocks_.size() >= 0x10000) throw kverror("too many strings");
  blocks_.reserve(blocks_.size() + 1);
  if (blocks_.size() < kHeapBlocks && !large_) {
    blocks_.emplace_back(new Unit[kBlock], BlockDeleter{true});
  } else {
    if (chunks_.empty() || kChunk - chunkUsed_ < kBlock) {
      chunks_.reserve(chunks_.size() + 1);
      chunks_.emplace_back(LargePageAllocator<Unit>().allocate(kChunk), ChunkDeleter{kChunk});
      chunkUsed_ = 0;
    }
    blocks_.emplace_back(chunks_.back().get() + chunkUsed_, BlockDeleter{false});
    chunkUsed_ += kBlock;
  }
  current_ = blocks_.size() - 1;
  blockUsed_ = 0;
}

template <class C>
auto StrMap<C>::open(size_t n) -> Unit* {
  constexpr size_t kBlock = 65536;
  // Room for the longest header, so that the text can move if its header is longer than the
  // one guessed here: the short one when the text can only be short (the flags, known later,
  // are nearly always plain).
  const size_t need = kLongHeader + n + 1;
  openRoom_ = need;
  openHeader_ = headerUnits(n, 0);
  if (need > kBlock / 4) {
    // As in `store`: a long text gets a block of its own (cut to its size when appended).
    if (blocks_.size() >= 0x10000) throw kverror("too many strings");
    blocks_.emplace_back(new Unit[need], BlockDeleter{true});
    openOwn_ = true;
    openPos_ = static_cast<uint32_t>(blocks_.size() - 1) << 16;
    return blocks_.back().get() + openHeader_;
  }
  if (current_ == SIZE_MAX || kBlock - blockUsed_ < need) newBlock();
  openOwn_ = false;
  openPos_ = static_cast<uint32_t>(current_ << 16 | blockUsed_);
  return blocks_[current_].get() + blockUsed_ + openHeader_;
}

template <class C>
uint32_t StrMap<C>::appendOpened(size_t size, uint8_t flags, ExtStringFormat* format) {
  const uint32_t at = count();
  if (at == UINT32_MAX) throw kverror("too many strings");
  if (size + kLongHeader >= openRoom_ || size >= (size_t(1) << 24)) throw kverror("string is too long");
  Unit* room = blocks_[openPos_ >> 16].get() + (openPos_ & 0xFFFF);
  const size_t header = headerUnits(size, flags);
  if (header != openHeader_) std::char_traits<Unit>::move(room + header, room + openHeader_, size);
  writeHeader(room, size, flags);
  room[header + size] = 0;
  const size_t used = header + size + 1;
  if (openOwn_) {
    // The room was sized for the widest encoding: keep only what the text takes.
    if (used < openRoom_) {
      std::unique_ptr<Unit[], BlockDeleter> exact(new Unit[used], BlockDeleter{true});
      std::char_traits<Unit>::copy(exact.get(), room, used);
      blocks_[openPos_ >> 16] = std::move(exact);
    }
  } else {
    blockUsed_ += used;
  }
  openRoom_ = 0;
  entries_.push_back(openPos_);
  if (format && (flags & (ExtString<C>::fRichSt | ExtString<C>::fExtSt))) formats_.emplace_back(at, format);
  if (indexed_) {
    const Entry e = decode(openPos_);
    point(Key{e.chars, size, flags, format, hashText(e.chars, size)}, at);
  }
  return at;
}

template <class C>
void StrMap<C>::reserveSlot() {
  // At most three quarters of the slots in use (erased ones included): the first probes of a
  // sequence share a cache line, so a fuller table costs few extra misses, while a smaller one
  // is fewer new pages to fill and fewer cache and TLB misses for every probe.
  if (!slots_.empty() && 4 * (used_ + 1) <= 3 * slots_.size()) return;
  size_t live = 0;
  for (const Slot& s : slots_) live += (s.index != 0 && s.index != kErased);
  // Rehashed to at most half full: growing again takes a good many insertions.
  size_t capacity = 16;
  while (capacity < 2 * (live + 1)) capacity *= 2;
  std::vector<Slot, LargePageAllocator<Slot>> old(capacity, Slot{0, 0});
  old.swap(slots_);
  shift_ = 64;
  for (size_t c = capacity; c > 1; c >>= 1) --shift_;
  used_ = 0;
  const size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.index == 0 || s.index == kErased) continue;
    size_t i = home(s.hash);
    for (size_t step = 1; slots_[i].index != 0; i = (i + step++) & mask) {
    }
    slots_[i] = s;
    ++used_;
  }
}

template <class C>
size_t StrMap<C>::probe(const Key& key, bool& found) const {
  const size_t mask = slots_.size() - 1;
  const uint32_t h32 = static_cast<uint32_t>(key.hash);
  size_t free = SIZE_MAX;
  for (size_t i = home(h32), step = 1;; i = (i + step++) & mask) {
    const Slot& s = slots_[i];
    if (s.index == 0) {
      found = false;
      return free == SIZE_MAX ? i : free;
    }
    if (s.index == kErased) {
      if (free == SIZE_MAX) free = i;
    } else if (s.hash == h32 && equal(key, s.index - 1)) {
      found = true;
      return i;
    }
  }
}

template <class C>
void StrMap<C>::take(size_t slot, uint32_t hash, uint32_t index) {
  if (slots_[slot].index == 0) ++used_;
  slots_[slot] = Slot{index + 1, hash};
}

template <class C>
void StrMap<C>::point(const Key& key, uint32_t index) {
  reserveSlot();
  bool found = false;
  const size_t slot = probe(key, found);
  if (found) slots_[slot].index = index + 1;
  else take(slot, static_cast<uint32_t>(key.hash), index);
}

template <class C>
void StrMap<C>::unpoint(uint32_t index) {
  const Entry e = decode(entries_[index]);
  const uint32_t h32 = static_cast<uint32_t>(hashText(text(e), e.size()));
  const size_t mask = slots_.size() - 1;
  for (size_t i = home(h32), step = 1;; i = (i + step++) & mask) {
    Slot& s = slots_[i];
    if (s.index == 0) return;
    if (s.index == index + 1) {
      s.index = kErased;
      return;
    }
  }
}

template <class C>
void StrMap<C>::buildIndex() {
  if (indexed_) return;
  decltype(slots_)().swap(slots_);
  used_ = 0;
  indexed_ = true;
  for (uint32_t i = 0; i < count(); ++i) {
    const Entry e = decode(entries_[i]);
    point(Key{text(e), e.size(), e.flags(), format(i), hashText(text(e), e.size())}, i);
  }
}

template <class C>
bool StrMap<C>::find(const Key& key, uint32_t& index) {
  buildIndex();
  if (slots_.empty()) return false;
  bool found = false;
  const size_t slot = probe(key, found);
  if (found) index = slots_[slot].index - 1;
  return found;
}

template <class C>
uint32_t StrMap<C>::insert(const Key& key, bool force, bool& added) {
  const uint32_t at = count();
  if (at == UINT32_MAX) throw kverror("too many strings");
  size_t slot = SIZE_MAX;
  bool found = false;
  if (!force) {
    buildIndex();
    reserveSlot();
    slot = probe(key, found);
    if (found) {
      added = false;
      return slots_[slot].index - 1;
    }
  }
  entries_.push_back(store(key.text, key.size, key.flags));
  if (key.format && (key.flags & (ExtString<C>::fRichSt | ExtString<C>::fExtSt)))
    formats_.emplace_back(at, key.format);
  if (slot != SIZE_MAX)
    take(slot, static_cast<uint32_t>(key.hash), at);
  else if (indexed_)
    point(key, at);
  added = true;
  return at;
}

template <class C>
void StrMap<C>::replace(uint32_t index, const Key& key) {
  if (index >= entries_.size()) throw kverror("SST index is out of range");
  if (indexed_) unpoint(index);
  entries_[index] = store(key.text, key.size, key.flags);
  // The new string is a plain one: the entry's old runs and phonetic block go.
  auto it = std::lower_bound(formats_.begin(), formats_.end(), index,
                             [](const std::pair<uint32_t, ExtStringFormat*>& f, uint32_t i) { return f.first < i; });
  if (it != formats_.end() && it->first == index) {
    if (key.format) it->second = key.format;
    else formats_.erase(it);
  } else if (key.format && (key.flags & (ExtString<C>::fRichSt | ExtString<C>::fExtSt))) {
    formats_.insert(it, std::make_pair(index, key.format));
  }
  if (indexed_) point(key, index);
}

template <class C>
void StrMap<C>::compact() {
  entries_.shrink_to_fit();
  formats_.shrink_to_fit();
  LargePageAllocator<uint32_t>::releaseTail(entries_.data(), entries_.size(), entries_.capacity());
  // The pages of the last chunk that no text reached go back (a loaded table stops growing).
  if (!chunks_.empty() && current_ != SIZE_MAX && !blocks_[current_].get_deleter().owned) {
    Unit* end = chunks_.back().get() + LargePageAllocator<Unit>::kLargePage / sizeof(Unit);
    Unit* free = blocks_[current_].get() + blockUsed_;
    if (free >= chunks_.back().get() && free < end)
      LargePageAllocator<Unit>::releaseUnused(free, size_t(end - free) * sizeof(Unit));
  }
}

template <class C>
void StrMap<C>::reset() {
  decltype(entries_)().swap(entries_);
  formats_.clear();
  blocks_.clear();
  chunks_.clear();
  chunkUsed_ = 0;
  large_ = false;
  current_ = SIZE_MAX;
  blockUsed_ = 0;
  decltype(slots_)().swap(slots_);
  used_ = 0;
  shift_ = 64;
  indexed_ = false;
}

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
  for (;;) {
    std::string skipped;
    while (remaining > 0) {
      uint32_t piece = std::min<uint32_t>(remaining, 4096);
      skipped.clear();
      readPiece(xls, piece, skipped, kCorrupt);
      remaining -= piece;
    }
    if (xls.peekInt16() != kContinueId) break;
    remaining = readContinueHeader(xls, kCorrupt);
  }
}

template <class C>
void SST<C>::write(Xls& xls) {
  cstUnique_ = static_cast<int32_t>(strings_.count());
  ContinueWriter out(xls, 0x00FC, kMaxRecordData);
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
  long n = xls.write(static_cast<uint16_t>(0x00FF), static_cast<uint16_t>(8 * entries_.size() + 2));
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

template struct ExtStringHash<char>;
template struct ExtStringHash<wchar_t>;
template struct ExtStringEqual<char>;
template struct ExtStringEqual<wchar_t>;
template class StrMap<char>;
template class StrMap<wchar_t>;
template class SST<char>;
template class SST<wchar_t>;

}  // namespace korvo
