#include "biff/sheet/SheetIndex.h"

#include <algorithm>

#include "api/kverror.h"

namespace korvo {

SheetIndex::SheetIndex() = default;

SheetIndex::SheetIndex(const SheetIndex& other) : SheetIndex() { *this = other; }

uint32_t* SheetIndex::makeBlock(unsigned width) {
  const size_t need = size_t(width) + 1;
  if (spareWords_ < need) {
    // Chunks double from 1 KiB to 2 MiB, so a small sheet takes little and a large one a few
    // large pages.
    const size_t last = chunks_.empty() ? 0 : chunkWords_;
    constexpr size_t kLarge = LargePageAllocator<uint32_t>::kLargePage / 4;
    size_t words = large_ ? kLarge : std::min<size_t>(std::max<size_t>(2 * last, 256), kLarge);
    words = std::max(words, need);
    chunks_.reserve(chunks_.size() + 1);
    chunks_.emplace_back(LargePageAllocator<uint32_t>().allocate(words), ChunkDeleter{words});
    chunkWords_ = words;
    spare_ = chunks_.back().get();
    spareWords_ = words;
  }
  uint32_t* block = spare_;
  spare_ += need;
  spareWords_ -= need;
  block[0] = width;
  std::fill(block + 1, block + need, 0u);
  return block;
}

SheetIndex& SheetIndex::operator=(const SheetIndex& other) {
  if (this == &other) return *this;
  // Copy into a fresh directory first, so that a failed allocation leaves this one as it was.
  SheetIndex copy;
  if (other.rows_) {
    copy.rows_.reset(new uint32_t*[kRows]());
    for (unsigned row = 0; row < kRows; ++row) {
      const uint32_t* block = other.rows_[row];
      if (!block) continue;
      uint32_t* mine = copy.makeBlock(block[0]);
      std::copy(block + 1, block + 1 + block[0], mine + 1);
      copy.rows_[row] = mine;
    }
  }
  swap(copy);
  return *this;
}

void SheetIndex::swap(SheetIndex& other) noexcept {
  rows_.swap(other.rows_);
  chunks_.swap(other.chunks_);
  std::swap(spare_, other.spare_);
  std::swap(spareWords_, other.spareWords_);
  std::swap(chunkWords_, other.chunkWords_);
  std::swap(large_, other.large_);
}

uint32_t& SheetIndex::widen(unsigned row, unsigned col) {
  if (row >= kRows) throw kverror("row must be in range 0-65535");
  if (col >= kCols) throw kverror("col must be in range 0-255");
  if (!rows_) rows_.reset(new uint32_t*[kRows]());
  uint32_t*& block = rows_[row];
  const unsigned width = block ? block[0] : 0;
  if (col >= width) {
    // Widen to whole groups of 8 slots, at least doubling, so that a row written column by
    // column is copied only a few times.
    const unsigned wanted = std::max((col + 8) & ~7u, std::min(2 * width, kCols));
    uint32_t* wider = makeBlock(wanted);
    if (width) std::copy(block + 1, block + 1 + width, wider + 1);
    block = wider;
  }
  return block[col + 1];
}

void SheetIndex::reserveRow(unsigned row, unsigned width) {
  if (row >= kRows || width == 0) return;
  if (!rows_) rows_.reset(new uint32_t*[kRows]());
  uint32_t*& block = rows_[row];
  if (block) return;
  block = makeBlock(std::min(width, kCols));
}

unsigned SheetIndex::firstCol(unsigned row) const {
  if (!(*this)(row)) return 0;
  const uint32_t* block = rows_[row];
  for (unsigned col = 0; col < block[0]; ++col)
    if (block[col + 1] != 0) return col;
  return 0;
}

unsigned SheetIndex::lastCol(unsigned row) const {
  if (!(*this)(row)) return 0;
  const uint32_t* block = rows_[row];
  for (unsigned col = block[0]; col > 0; --col)
    if (block[col] != 0) return col;
  return 0;
}

void SheetIndex::optimize() {
  if (!rows_) return;
  bool dropped = false;
  for (unsigned row = 0; row < kRows; ++row) {
    uint32_t*& block = rows_[row];
    if (!block) continue;
    if (std::all_of(block + 1, block + 1 + block[0], [](uint32_t s) { return s == 0; })) {
      block = nullptr;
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
