// The string pool of the shared string table: the texts of an .xls book's strings, kept
// compactly in the book's form, and the lookup from text to index that lets equal texts share
// one entry.
#pragma once

#include <cstdint>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/StringIndex.h"
#include "core/kverror.h"
#include "biff/globals/ExtString.h"
#include "biff/stream/LargePageAllocator.h"

namespace korvo {

// The strings of the table and the lookup from text to index. Texts are kept compactly in the
// book's form: UTF-8 for a char book (so a cell's text is handed out without a conversion),
// wide characters for a wchar_t book, each zero-terminated in blocks that never move and led by
// a header with its length and option flags. An entry is only the position of its header (4
// bytes); the rare runs and phonetic blocks are kept beside the entries. The lookup is a
// `StringIndex` of entry indexes, made at the first lookup (a loaded table is only read until a
// text is written).
template <class C>
class StrMap {
public:
  // The stored form of the texts.
  using Unit = std::conditional_t<std::is_same_v<C, char>, char, wchar_t>;

  // A stored string as `at` decodes it from its header: its zero-terminated text, its length in
  // units (below 2^24) and its option flags.
  struct Entry {
    const Unit* chars;
    uint32_t units;
    uint8_t options;
    uint32_t size() const { return units; }
    uint8_t flags() const { return options; }
  };

  // A string to add or look up: a text in the stored form, its flags and its runs and phonetic
  // block (null when it has none), with its hash (`hashText`).
  struct Key {
    const Unit* text;
    size_t size;
    uint8_t flags;
    ExtStringFormat* format;
    uint64_t hash;
  };

  StrMap() = default;
  StrMap(const StrMap&) = delete;
  StrMap& operator=(const StrMap&) = delete;

  // The hash of a text in the stored form: FNV-1 over its code points (32-bit basis and prime
  // carried in 64 bits), the same for a char and a wchar_t book.
  static uint64_t hashText(const Unit* text, size_t size);

  // Returns the stored index of an equal string unless force; otherwise appends the string
  // (its text copied), points the map at the new index and sets added.
  uint32_t insert(const Key& key, bool force, bool& added);
  // The index of an equal string, or false.
  bool find(const Key& key, uint32_t& index);
  // Starts loading the table memory a lookup of this hash will read first.
  void prefetch(uint64_t hash) const { index_.prefetch(static_cast<uint32_t>(hash)); }
  // Room for a text of up to n units (and its terminator) in the block store, to be written in
  // place and then made the next entry by `appendOpened`; nothing is stored until then.
  Unit* open(size_t n);
  // Appends the text of `size` units written at the room `open` gave as a new entry (forced, as
  // `insert` with force) and returns its index.
  uint32_t appendOpened(size_t size, uint8_t flags, ExtStringFormat* format);
  // Replaces the entry at index and re-points the map; "SST index is out of range" beyond the
  // table.
  void replace(uint32_t index, const Key& key);
  // The entry at index; an index a file or caller got wrong throws "SST index is out of range"
  // rather than reading past the table.
  Entry at(uint32_t index) const {
    if (index >= entries_.size()) throw kverror("SST index is out of range");
    return decode(entries_[index]);
  }
  // The zero-terminated text of an entry.
  const Unit* text(const Entry& e) const { return e.chars; }
  // The runs and phonetic block of the entry at index, null when it has none.
  ExtStringFormat* format(uint32_t index) const;
  uint32_t count() const { return static_cast<uint32_t>(entries_.size()); }
  // True once the lookup table exists (keys added then need their hash).
  bool indexed() const { return indexed_; }
  // Room for n entries, so that a table read from a file grows without copies.
  void reserve(size_t n) { entries_.reserve(n); }
  // Told that about `units` units of text are coming (a table read from a file): a large
  // table's blocks come from the chunks from the first on.
  void expect(size_t units) {
    if (units * sizeof(Unit) >= LargePageAllocator<Unit>::kLargePage) large_ = true;
  }
  // Gives back the spare capacity of a table that is complete (a loaded one).
  void compact();
  void reset();

private:
  // A text's header, before its first unit. In a char book one byte, size << 1 | flags, for a
  // text of fewer than 64 bytes whose flags are 0 or fHighByte (nearly every one); otherwise,
  // and always in a wchar_t book, size << 8 | flags as 4 bytes (after a byte 0x80 in a char
  // book).
  static constexpr size_t kWordUnits = (sizeof(uint32_t) + sizeof(Unit) - 1) / sizeof(Unit);
  static constexpr size_t kLongHeader = std::is_same_v<Unit, char> ? 1 + kWordUnits : kWordUnits;
  static size_t headerUnits(size_t size, uint8_t flags) {
    if constexpr (std::is_same_v<Unit, char>) return size < 64 && flags <= 1 ? 1 : kLongHeader;
    else return kLongHeader;
  }
  // Writes the header of headerUnits(size, flags) units at `at`.
  static void writeHeader(Unit* at, size_t size, uint8_t flags);
  // The entry whose header lies at position `pos` (block number << 16 | offset).
  Entry decode(uint32_t pos) const {
    const Unit* at = blocks_[pos >> 16].get() + (pos & 0xFFFF);
    if constexpr (std::is_same_v<Unit, char>) {
      const unsigned char head = static_cast<unsigned char>(*at);
      if (head < 0x80) return Entry{at + 1, uint32_t(head >> 1), uint8_t(head & 1)};
      ++at;
    }
    uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return Entry{at + kWordUnits, word >> 8, static_cast<uint8_t>(word & 0xFF)};
  }
  // Whether a key and a stored entry are one string: text, the fExtSt and fRichSt bits and the
  // runs agree; a string with a phonetic block equals nothing, not even itself, so it is never
  // shared.
  bool equal(const Key& key, uint32_t index) const;
  // Copies the header, n units and a terminator into the block store; returns the position.
  uint32_t store(const Unit* text, size_t n, uint8_t flags);
  // Makes the lookup table from the entries, the later of equal strings winning as when they
  // were inserted one by one.
  void buildIndex();
  // Points the index at entry `index` for `key`: the slot of an equal string takes the index,
  // else a free slot does.
  void point(const Key& key, uint32_t index);
  // Removes the slot that names entry `index`, if one does.
  void unpoint(uint32_t index);

  std::vector<uint32_t, LargePageAllocator<uint32_t>> entries_;  // header positions
  std::vector<std::pair<uint32_t, ExtStringFormat*>> formats_;  // by entry index, ascending
  // Blocks of 64 Ki units, filled in turn; a long text has a block of its own. Once a table
  // is large, its blocks are cut from chunks of 2 MiB offered for large pages (a loaded table
  // of megabytes then costs a few page faults, not one per 4 KiB); such a block is not owned.
  struct BlockDeleter {
    bool owned = true;
    void operator()(Unit* p) const noexcept {
      if (owned) delete[] p;
    }
  };
  struct ChunkDeleter {
    size_t units = 0;
    void operator()(Unit* p) const noexcept { LargePageAllocator<Unit>().deallocate(p, units); }
  };
  // A block for texts, from the heap while the table is small, else from the chunks.
  void newBlock();
  std::vector<std::unique_ptr<Unit[], BlockDeleter>> blocks_;
  std::vector<std::unique_ptr<Unit[], ChunkDeleter>> chunks_;
  size_t chunkUsed_ = 0;  // units of the last chunk cut into blocks
  bool large_ = false;
  size_t current_ = SIZE_MAX;  // the block being filled
  size_t blockUsed_ = 0;
  // The room `open` gave: its entry position, its capacity in units (header included), the
  // header room left before the text, in a block of its own?
  uint32_t openPos_ = 0;
  size_t openHeader_ = 0;
  size_t openRoom_ = 0;
  bool openOwn_ = false;
  // Keyed by the low 32 bits of the hash; in large pages, as it is probed at random.
  StringIndex<LargePageAllocator> index_;
  bool indexed_ = false;  // index_ covers entries_
};

// The code-point walk and the hash step the pool and the table that reads into it share.
namespace strpool {

inline constexpr uint64_t kHashBasis = 0x811C9DC5u;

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
inline void forEachPoint(const char* text, size_t size, F&& f) {
  const char* end = text + size;
  while (text < end) f(nextCodePoint(text));
}
template <class F>
inline void forEachPoint(const wchar_t* text, size_t size, F&& f) {
  for (size_t i = 0; i < size; ++i) f(static_cast<uint32_t>(text[i]));
}

}  // namespace strpool

}  // namespace korvo
