// The lookup from text to position that lets equal texts share one entry of a book's string
// table (the .xls shared string table, the .xlsx shared strings part). The index holds no text:
// each slot is a 32-bit position with the low 32 bits of its text's hash, so growing needs no
// text, and the owner keeps its texts in its own form and says, through a callable, whether the
// text at a position equals the one looked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/kverror.h"

namespace korvo {

// Open addressing with triangular probing over a power-of-two table: the first probes of a
// sequence share a cache line, so a table grows only at three quarters full and is rehashed to
// at most half full. `Alloc` gives the slot storage (a large table can ask for large pages).
template <template <class> class Alloc = std::allocator>
class StringIndex {
public:
  static constexpr uint32_t npos = UINT32_MAX;

  // Where a text belongs: the slot holding an equal text (found), else the first free or
  // erased slot of its probe sequence. Valid until the next change of the index.
  struct Spot {
    size_t slot;
    bool found;
  };

  // The position of a text equal to the one of `hash` (`equal(pos)` tells), or npos.
  template <class Equal>
  uint32_t find(uint32_t hash, Equal&& equal) const {
    if (slots_.empty()) return npos;
    const Spot s = probe(hash, equal);
    return s.found ? slots_[s.slot].pos - 1 : npos;
  }

  // Makes room for one more text, then finds where the text of `hash` belongs. Texts may be
  // added to the owner's store between `seek` and `put`: the spot stays valid.
  template <class Equal>
  Spot seek(uint32_t hash, Equal&& equal) {
    reserveSlot();
    return probe(hash, equal);
  }

  // The position an equal text found by `seek` has.
  uint32_t position(const Spot& s) const { return slots_[s.slot].pos - 1; }

  // Names `pos` at the spot `seek` gave: an equal text's slot is pointed at the new position,
  // a free one taken.
  void put(const Spot& s, uint32_t hash, uint32_t pos) {
    // The two top values mark free and erased slots.
    if (pos >= kErased - 1) throw kverror("too many strings");
    Slot& slot = slots_[s.slot];
    if (slot.pos == 0) ++used_;
    slot = Slot{pos + 1, hash};
  }

  // Removes the slot that names `pos`, whose text has `hash`, if one does.
  void erase(uint32_t hash, uint32_t pos) {
    if (slots_.empty()) return;
    const size_t mask = slots_.size() - 1;
    for (size_t i = home(hash), step = 1;; i = (i + step++) & mask) {
      Slot& s = slots_[i];
      if (s.pos == 0) return;
      if (s.pos == pos + 1) {
        s.pos = kErased;
        return;
      }
    }
  }

  // Starts loading the table memory a lookup of this hash reads first.
  void prefetch(uint32_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[home(hash)]);
  }

  // Empties the index and gives its memory back.
  void clear() {
    Slots().swap(slots_);
    used_ = 0;
    shift_ = 64;
  }

private:
  struct Slot {
    uint32_t pos;   // position + 1; 0 free, kErased an erased slot
    uint32_t hash;  // low bits of the text's hash
  };
  using Slots = std::vector<Slot, Alloc<Slot>>;
  static constexpr uint32_t kErased = 0xFFFFFFFFu;

  // The first slot of the probe sequence of a hash: multiplied, so that hashes differing only
  // in their high bits still spread.
  size_t home(uint32_t hash) const { return static_cast<size_t>((uint64_t(hash) * 0x9E3779B97F4A7C15ull) >> shift_); }

  template <class Equal>
  Spot probe(uint32_t hash, Equal& equal) const {
    const size_t mask = slots_.size() - 1;
    size_t free = SIZE_MAX;
    for (size_t i = home(hash), step = 1;; i = (i + step++) & mask) {
      const Slot& s = slots_[i];
      if (s.pos == 0) return Spot{free == SIZE_MAX ? i : free, false};
      if (s.pos == kErased) {
        if (free == SIZE_MAX) free = i;
      } else if (s.hash == hash && equal(s.pos - 1)) {
        return Spot{i, true};
      }
    }
  }

  // Room for one more slot in use (erased ones count): else the table is rehashed from the
  // hashes it keeps, erased slots dropped, to twice the live ones or more.
  void reserveSlot() {
    if (!slots_.empty() && 4 * (used_ + 1) <= 3 * slots_.size()) return;
    size_t live = 0;
    for (const Slot& s : slots_) live += (s.pos != 0 && s.pos != kErased);
    size_t capacity = 16;
    while (capacity < 2 * (live + 1)) capacity *= 2;
    Slots old(capacity, Slot{0, 0});
    old.swap(slots_);
    shift_ = 64;
    for (size_t c = capacity; c > 1; c >>= 1) --shift_;
    used_ = 0;
    const size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.pos == 0 || s.pos == kErased) continue;
      size_t i = home(s.hash);
      for (size_t step = 1; slots_[i].pos != 0; i = (i + step++) & mask) {
      }
      slots_[i] = s;
      ++used_;
    }
  }

  Slots slots_;
  size_t used_ = 0;  // slots naming a position or erased
  unsigned shift_ = 64;
};

}  // namespace korvo
