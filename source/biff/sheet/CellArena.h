// The memory of a sheet's most numerous cell records. Their containers grow in blocks of about
// 512 bytes; a large sheet has tens of thousands of them, so the blocks are cut from chunks of
// the arena's own, which double up to 2 MiB and are then offered to the kernel for large pages:
// loading a large sheet takes a few page faults instead of one per 4 KiB, and no heap call per
// block. A block given back is kept for the next one (containers that shrink and grow again
// reuse it); the chunks go with the arena.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "biff/stream/LargePageAllocator.h"
#include "biff/stream/PageFiller.h"

namespace korvo {

class CellArena {
public:
  // Requests of more than kBlock / 2 and up to kBlock bytes are the containers' blocks; others
  // go to the heap.
  static constexpr size_t kBlock = 512;

  CellArena() = default;
  // A copy starts empty: the copied sheet's containers take their blocks from the heap.
  CellArena(const CellArena&) {}
  CellArena& operator=(const CellArena&) = delete;
  ~CellArena() {
    settle();
    for (const Chunk& c : chunks_) LargePageAllocator<char>().deallocate(c.bytes, c.size);
  }

  static bool isBlock(size_t bytes) { return bytes > kBlock / 2 && bytes <= kBlock; }

  // Told that the containers will take at most about `bytes` (a sheet's used range, read
  // before its cells): a large sheet's chunks are large pages from the first on, made at once
  // and given their pages by a `PageFiller` while the records are read.
  void expect(size_t bytes) {
    constexpr size_t kLarge = LargePageAllocator<char>::kLargePage;
    if (bytes < kLarge) return;
    large_ = true;
    if (!ready_.empty() || !chunks_.empty()) return;
    std::vector<std::pair<char*, size_t>> ranges;
    try {
      for (size_t made = 0; made < bytes; made += kLarge) {
        ready_.reserve(ready_.size() + 1);
        ready_.push_back(Chunk{LargePageAllocator<char>().allocate(kLarge), kLarge});
        ranges.emplace_back(ready_.back().bytes, kLarge);
      }
    } catch (const std::bad_alloc&) {
      // Fewer chunks made ahead: the others are made as the records need them.
    }
    filler_.start(std::move(ranges));
  }
  // Waits for the page filling and frees the chunks made ahead that no record reached (a
  // loaded sheet's records stop growing).
  void settle() noexcept {
    filler_.wait();
    for (size_t i = nextReady_; i < ready_.size(); ++i)
      LargePageAllocator<char>().deallocate(ready_[i].bytes, ready_[i].size);
    ready_.clear();
    nextReady_ = 0;
  }

  void* allocate() {
    if (free_) {
      FreeBlock* block = free_;
      free_ = block->next;
      return block;
    }
    if (spare_ == 0) grow();
    // Blocks are cut upwards: a container read in order then runs forwards through memory,
    // which the processor's prefetching follows best.
    const Chunk& chunk = chunks_.back();
    void* block = chunk.bytes + (chunk.size - spare_);
    spare_ -= kBlock;
    return block;
  }
  // Gives back the pages of the last chunk not cut yet (a loaded sheet's records stop growing).
  void releaseSpare() noexcept {
    if (!chunks_.empty() && spare_ >= LargePageAllocator<char>::kLargePage / 8)
      LargePageAllocator<char>::releaseUnused(chunks_.back().bytes + (chunks_.back().size - spare_), spare_);
  }
  void deallocate(void* p) noexcept {
    FreeBlock* block = static_cast<FreeBlock*>(p);
    block->next = free_;
    free_ = block;
  }

private:
  struct FreeBlock {
    FreeBlock* next;
  };
  struct Chunk {
    char* bytes;
    size_t size;
  };
  // Chunks double from 16 KiB: a small sheet takes little, a large one a few large pages.
  void grow() {
    constexpr size_t kLarge = LargePageAllocator<char>::kLargePage;
    chunks_.reserve(chunks_.size() + 1);
    if (nextReady_ < ready_.size()) {
      chunks_.push_back(ready_[nextReady_++]);
    } else {
      const size_t size = large_ ? kLarge : chunks_.empty() ? size_t(16) << 10 : std::min(chunks_.back().size * 2, kLarge);
      chunks_.push_back(Chunk{LargePageAllocator<char>().allocate(size), size});
    }
    spare_ = chunks_.back().size;
  }

  std::vector<Chunk> chunks_;
  size_t spare_ = 0;  // bytes not cut yet at the end of the last chunk
  FreeBlock* free_ = nullptr;
  bool large_ = false;
  // Chunks made ahead by `expect`, taken in order from nextReady_ on.
  std::vector<Chunk> ready_;
  size_t nextReady_ = 0;
  PageFiller filler_;
};

// The allocator of containers whose blocks come from a sheet's arena; without an arena (a
// copied sheet's containers) everything comes from the heap.
template <class T>
struct CellAllocator {
  using value_type = T;
  // Containers that trade contents trade arenas with them, so blocks go back where they came
  // from; a copy of a container allocates from the heap.
  using propagate_on_container_swap = std::true_type;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_copy_assignment = std::false_type;
  using is_always_equal = std::false_type;

  CellAllocator() = default;
  explicit CellAllocator(CellArena* a) noexcept : arena(a) {}
  template <class U>
  CellAllocator(const CellAllocator<U>& other) noexcept : arena(other.arena) {}

  CellAllocator select_on_container_copy_construction() const { return CellAllocator(); }

  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    if (arena && CellArena::isBlock(n * sizeof(T))) return static_cast<T*>(arena->allocate());
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) noexcept {
    if (arena && CellArena::isBlock(n * sizeof(T)))
      arena->deallocate(p);
    else
      std::allocator<T>().deallocate(p, n);
  }

  template <class U>
  bool operator==(const CellAllocator<U>& other) const noexcept { return arena == other.arena; }
  template <class U>
  bool operator!=(const CellAllocator<U>& other) const noexcept { return arena != other.arena; }

  CellArena* arena = nullptr;
};

}  // namespace korvo
