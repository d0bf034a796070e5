/*
 * Keeps the strings of the table in large blocks of units, each text behind a small header and
 * before a zero, and finds equal ones through a hash index. An entry is a 32-bit position, block
 * number in the upper 16 bits and offset in the lower. Text comes in either by insert and replace,
 * which copy it through store, or by open, a caller that fills the room, and appendOpened. Runs
 * and phonetic data sit apart in formats_, a list sorted by entry index. The hash index is built
 * at the first lookup and kept up to date from then on.
 */
#include "biff/globals/StringPool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>

namespace korvo {

using namespace strpool;

// Hashes code points, not storage units. The result must equal the hash that SST prepares for a
// caller's text, or equal strings would not meet in the index.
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

// The binary search relies on formats_ being sorted by entry index. The flags are tested first, so
// a plain string costs no search.
template <class C>
ExtStringFormat* StrMap<C>::format(uint32_t index) const {
  if (!(at(index).flags() & (ExtString<C>::fRichSt | ExtString<C>::fExtSt))) return nullptr;
  auto it = std::lower_bound(formats_.begin(), formats_.end(), index,
                             [](const std::pair<uint32_t, ExtStringFormat*>& f, uint32_t i) { return f.first < i; });
  return it != formats_.end() && it->first == index ? it->second : nullptr;
}

// Compares size and text, then the kind of string, then the runs one by one. The high-byte flag
// plays no part.
template <class C>
bool StrMap<C>::equal(const Key& key, uint32_t index) const {
  const Entry e = decode(entries_[index]);
  if (e.size() != key.size || std::char_traits<Unit>::compare(text(e), key.text, key.size) != 0) return false;
  const uint8_t kinds = ExtString<C>::fExtSt | ExtString<C>::fRichSt;
  if ((key.flags & kinds) != (e.flags() & kinds)) return false;
  // Strings with a phonetic block never count as equal, not even to themselves, so each keeps an
  // entry of its own.
  if (key.flags & ExtString<C>::fExtSt) return false;
  if (!(key.flags & ExtString<C>::fRichSt)) return true;
  // A missing format compares as an empty list of runs.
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
    // The short form is one byte of at most 63 * 2 + 1 = 127, which leaves the top bit free to
    // mark the long form. Size 5 with flags 1 gives 11.
    if (size < 64 && flags <= 1) {
      *at = static_cast<char>(size << 1 | flags);
      return;
    }
    *at++ = static_cast<char>(0x80);
  }
  // The size has the upper 24 bits of the word, which is why callers refuse texts of 2^24 units or
  // more.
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
    // Offset 0 of its own block. current_ stays as it was, so later short texts go on filling the
    // shared block.
    pos = static_cast<uint32_t>(blocks_.size() - 1) << 16;
  } else {
    if (current_ == SIZE_MAX || kBlock - blockUsed_ < need) newBlock();
    out = blocks_[current_].get() + blockUsed_;
    // Block 2 at offset 300 gives 2 * 65536 + 300 = 131372.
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
  // Reserved first, so that emplace_back cannot fail to grow while it holds memory nobody owns
  // yet.
  blocks_.reserve(blocks_.size() + 1);
  if (blocks_.size() < kHeapBlocks && !large_) {
    blocks_.emplace_back(new Unit[kBlock], BlockDeleter{true});
  } else {
    if (chunks_.empty() || kChunk - chunkUsed_ < kBlock) {
      chunks_.reserve(chunks_.size() + 1);
      chunks_.emplace_back(LargePageAllocator<Unit>().allocate(kChunk), ChunkDeleter{kChunk});
      chunkUsed_ = 0;
    }
    // The chunk owns this memory, so the block's deleter must not free it.
    blocks_.emplace_back(chunks_.back().get() + chunkUsed_, BlockDeleter{false});
    chunkUsed_ += kBlock;
  }
  current_ = blocks_.size() - 1;
  blockUsed_ = 0;
}

// Hands out room for up to n units but does not advance blockUsed_; appendOpened does that.
// Nothing else may be stored in between, or it would take the same room.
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
  // Refuses a size above the n given to open, and also an append without a preceding open, since
  // openRoom_ is then 0.
  if (size + kLongHeader >= openRoom_ || size >= (size_t(1) << 24)) throw kverror("string is too long");
  Unit* room = blocks_[openPos_ >> 16].get() + (openPos_ & 0xFFFF);
  const size_t header = headerUnits(size, flags);
  // Room for 90 char units starts after a five-unit header; if 30 units come with flags 1, one
  // byte is enough and the text moves down by four. The ranges can overlap, hence move, and the
  // header is written afterwards so it cannot overwrite text.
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
  // The new index is the highest so far, so adding at the end keeps formats_ sorted.
  if (format && (flags & (ExtString<C>::fRichSt | ExtString<C>::fExtSt))) formats_.emplace_back(at, format);
  if (indexed_) {
    const Entry e = decode(openPos_);
    point(Key{e.chars, size, flags, format, hashText(e.chars, size)}, at);
  }
  return at;
}

template <class C>
void StrMap<C>::point(const Key& key, uint32_t index) {
  const uint32_t h32 = static_cast<uint32_t>(key.hash);
  index_.put(index_.seek(h32, [&](uint32_t i) { return equal(key, i); }), h32, index);
}

// Entries store no hash, so it is computed again from the stored text. Call this while entries_
// still holds the old position.
template <class C>
void StrMap<C>::unpoint(uint32_t index) {
  const Entry e = decode(entries_[index]);
  index_.erase(static_cast<uint32_t>(hashText(text(e), e.size())), index);
}

// Built only on demand, so a table that is loaded and read but never searched hashes nothing.
template <class C>
void StrMap<C>::buildIndex() {
  if (indexed_) return;
  index_.clear();
  indexed_ = true;
  for (uint32_t i = 0; i < count(); ++i) {
    const Entry e = decode(entries_[i]);
    point(Key{text(e), e.size(), e.flags(), format(i), hashText(text(e), e.size())}, i);
  }
}

// Leaves index untouched when there is no equal string.
template <class C>
bool StrMap<C>::find(const Key& key, uint32_t& index) {
  buildIndex();
  const uint32_t at = index_.find(static_cast<uint32_t>(key.hash), [&](uint32_t i) { return equal(key, i); });
  if (at == index_.npos) return false;
  index = at;
  return true;
}

template <class C>
uint32_t StrMap<C>::insert(const Key& key, bool force, bool& added) {
  const uint32_t at = count();
  if (at == UINT32_MAX) throw kverror("too many strings");
  const uint32_t h32 = static_cast<uint32_t>(key.hash);
  typename StringIndex<LargePageAllocator>::Spot spot{0, false};
  if (!force) {
    buildIndex();
    // The spot stays usable below because store does not touch the index.
    spot = index_.seek(h32, [&](uint32_t i) { return equal(key, i); });
    if (spot.found) {
      added = false;
      return index_.position(spot);
    }
  }
  entries_.push_back(store(key.text, key.size, key.flags));
  if (key.format && (key.flags & (ExtString<C>::fRichSt | ExtString<C>::fExtSt)))
    formats_.emplace_back(at, key.format);
  // A forced entry in a table without an index needs nothing here: buildIndex will pick it up.
  if (!force)
    index_.put(spot, h32, at);
  else if (indexed_)
    point(key, at);
  added = true;
  return at;
}

// Gives the entry a new position under the same index, so cells that refer to it show the new
// text. The old text stays in its block until reset.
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
    // Inserting at the lower bound keeps the list sorted.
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

// Ends the life of every text pointer handed out. Formats are only forgotten, not deleted, as the
// list holds plain pointers.
template <class C>
void StrMap<C>::reset() {
  decltype(entries_)().swap(entries_);
  formats_.clear();
  blocks_.clear();
  chunks_.clear();
  chunkUsed_ = 0;
  large_ = false;
  // Makes the next store or open start a new block.
  current_ = SIZE_MAX;
  blockUsed_ = 0;
  index_.clear();
  indexed_ = false;
}

template class StrMap<char>;
template class StrMap<wchar_t>;

}  // namespace korvo
