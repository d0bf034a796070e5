#include "biff/sheet/SheetIndex.h"

#include <algorithm>
#include <new>

#include "core/kverror.h"

namespace korvo {

SheetIndex::SheetIndex() = default;

SheetIndex::SheetIndex(const SheetIndex& other) : SheetIndex() { *this = other; }

uint32_t SheetIndex::makeBlock(unsigned width) {
  const size_t need = width;
  if (spareWords_ < need) {
    // Chunks double from 1 KiB to 2 MiB, so a small sheet takes little and a large one a few
    // large pages.
    const size_t last = chunks_.empty() ? 0 : chunkWords_;
    constexpr size_t kLarge = LargePageAllocator<uint32_t>::kLargePage / 4;
    static_assert(kLarge <= (size_t(1) << kChunkBits), "a chunk's offsets fit a reference");
    size_t words = large_ ? kLarge : std::min<size_t>(std::max<size_t>(2 * last, 256), kLarge);
    words = std::max(words, need);
    // Beyond 16 GiB of blocks; a sheet's directory never comes near.
    if (chunks_.size() + 1 >= kMaxChunks) throw std::bad_alloc();
    chunks_.reserve(chunks_.size() + 1);
    chunks_.emplace_back(LargePageAllocator<uint32_t>().allocate(words), ChunkDeleter{words});
    chunkWords_ = words;
    spare_ = chunks_.back().get();
    spareWords_ = words;
  }
  const uint32_t offset = static_cast<uint32_t>(spare_ - chunks_.back().get());
  std::fill(spare_, spare_ + need, 0u);
  spare_ += need;
  spareWords_ -= need;
  return (static_cast<uint32_t>(chunks_.size() - 1) << kChunkBits | offset) + 1;
}

void SheetIndex::makeTables() {
  std::unique_ptr<uint8_t[]> widths(new uint8_t[kRows]());
  rows_.reset(new uint32_t[kRows]());
  lastSlot_ = std::move(widths);
}

SheetIndex& SheetIndex::operator=(const SheetIndex& other) {
  if (this == &other) return *this;
  // Copy into a fresh directory first, so that a failed allocation leaves this one as it was.
  SheetIndex copy;
  if (other.rows_) {
    copy.makeTables();
    for (unsigned row = 0; row < kRows; ++row) {
      if (!other.rows_[row]) continue;
      const unsigned width = other.lastSlot_[row] + 1u;
      const uint32_t mine = copy.makeBlock(width);
      const uint32_t* from = other.block(other.rows_[row]);
      std::copy(from, from + width, copy.block(mine));
      copy.rows_[row] = mine;
      copy.lastSlot_[row] = other.lastSlot_[row];
    }
  }
  swap(copy);
  return *this;
}

void SheetIndex::swap(SheetIndex& other) noexcept {
  rows_.swap(other.rows_);
  lastSlot_.swap(other.lastSlot_);
  chunks_.swap(other.chunks_);
  std::swap(spare_, other.spare_);
  std::swap(spareWords_, other.spareWords_);
  std::swap(chunkWords_, other.chunkWords_);
  std::swap(large_, other.large_);
}

uint32_t& SheetIndex::widen(unsigned row, unsigned col) {
  if (row >= kRows) throw kverror("row must be in range 0-65535");
  if (col >= kCols) throw kverror("col must be in range 0-255");
  if (!rows_) makeTables();
  const unsigned width = rows_[row] ? lastSlot_[row] + 1u : 0;
  if (col >= width) {
    // Widen to whole groups of 8 slots, at least doubling, so that a row written column by
    // column is copied only a few times.
    const unsigned wanted = std::max((col + 8) & ~7u, std::min(2 * width, kCols));
    const uint32_t wider = makeBlock(wanted);
    if (width) std::copy(block(rows_[row]), block(rows_[row]) + width, block(wider));
    rows_[row] = wider;
    lastSlot_[row] = static_cast<uint8_t>(wanted - 1);
  }
  return block(rows_[row])[col];
}

void SheetIndex::reserveRow(unsigned row, unsigned width) {
  if (row >= kRows || width == 0) return;
  if (!rows_) makeTables();
  if (rows_[row]) return;
  width = std::min(width, kCols);
  rows_[row] = makeBlock(width);
  lastSlot_[row] = static_cast<uint8_t>(width - 1);
}

unsigned SheetIndex::firstCol(unsigned row) const {
  unsigned count = 0;
  const uint32_t* slots = rowSlots(row, count);
  for (unsigned col = 0; col < count; ++col)
    if (slots[col] != 0) return col;
  return 0;
}

unsigned SheetIndex::lastCol(unsigned row) const {
  unsigned count = 0;
  const uint32_t* slots = rowSlots(row, count);
  for (unsigned col = count; col > 0; --col)
    if (slots[col - 1] != 0) return col;
  return 0;
}

void SheetIndex::optimize() {
  if (!rows_) return;
  bool dropped = false;
  for (unsigned row = 0; row < kRows; ++row) {
    unsigned count = 0;
    const uint32_t* slots = rowSlots(row, count);
    if (slots && std::all_of(slots, slots + count, [](uint32_t s) { return s == 0; })) {
      rows_[row] = 0;
      dropped = true;
    }
  }
  // A copy holds only the blocks still named, and the chunks of the dropped ones go.
  if (dropped) {
    SheetIndex fresh(*this);
    swap(fresh);
  }
}

void SheetIndex::clear() {
  rows_.reset();
  lastSlot_.reset();
  chunks_.clear();
  spare_ = nullptr;
  spareWords_ = 0;
  chunkWords_ = 0;
}

uint32_t SheetIndex::makeSlot(CellKind kind, uint32_t position) {
  if (position > kMaxPosition) throw kverror("too many cell records");
  return (position << 4) | (uint32_t(kind) << 1) | 1u;
}

}  // namespace korvo
