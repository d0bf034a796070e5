#include "biff/sheet/SheetIndex.h"

#include <algorithm>

#include "api/kverror.h"

namespace korvo {

SheetIndex::SheetIndex() = default;

SheetIndex::SheetIndex(const SheetIndex& other) : SheetIndex() { *this = other; }

SheetIndex::Block SheetIndex::copyBlock(const uint32_t* block) {
  Block copy(new uint32_t[block[0] + 1]);
  std::copy(block, block + block[0] + 1, copy.get());
  return copy;
}

SheetIndex& SheetIndex::operator=(const SheetIndex& other) {
  if (this == &other) return *this;
  if (!other.rows_) {
    rows_.reset();
    return *this;
  }
  // Copy into a fresh table first, so that a failed allocation leaves this directory as it was.
  std::unique_ptr<Block[]> copy(new Block[kRows]);
  for (unsigned row = 0; row < kRows; ++row)
    if (other.rows_[row]) copy[row] = copyBlock(other.rows_[row].get());
  rows_ = std::move(copy);
  return *this;
}

uint32_t& SheetIndex::widen(unsigned row, unsigned col) {
  if (row >= kRows) throw kverror("row must be in range 0-65535");
  if (col >= kCols) throw kverror("col must be in range 0-255");
  if (!rows_) rows_.reset(new Block[kRows]);
  Block& block = rows_[row];
  const unsigned width = block ? block[0] : 0;
  if (col >= width) {
    // Widen to whole groups of 8 slots, at least doubling, so that a row written column by
    // column is copied only a few times.
    const unsigned wanted = std::max((col + 8) & ~7u, std::min(2 * width, kCols));
    Block wider(new uint32_t[wanted + 1]);
    wider[0] = wanted;
    if (width) std::copy(block.get() + 1, block.get() + 1 + width, wider.get() + 1);
    std::fill(wider.get() + 1 + width, wider.get() + 1 + wanted, 0u);
    block = std::move(wider);
  }
  return block[col + 1];
}

void SheetIndex::reserveRow(unsigned row, unsigned width) {
  if (row >= kRows || width == 0) return;
  if (!rows_) rows_.reset(new Block[kRows]);
  Block& block = rows_[row];
  if (block) return;
  width = std::min(width, kCols);
  block.reset(new uint32_t[width + 1]);
  block[0] = width;
  std::fill(block.get() + 1, block.get() + 1 + width, 0u);
}

unsigned SheetIndex::firstCol(unsigned row) const {
  if (!(*this)(row)) return 0;
  const uint32_t* block = rows_[row].get();
  for (unsigned col = 0; col < block[0]; ++col)
    if (block[col + 1] != 0) return col;
  return 0;
}

unsigned SheetIndex::lastCol(unsigned row) const {
  if (!(*this)(row)) return 0;
  const uint32_t* block = rows_[row].get();
  for (unsigned col = block[0]; col > 0; --col)
    if (block[col] != 0) return col;
  return 0;
}

void SheetIndex::optimize() {
  if (!rows_) return;
  for (unsigned row = 0; row < kRows; ++row) {
    Block& block = rows_[row];
    if (!block) continue;
    if (std::all_of(block.get() + 1, block.get() + 1 + block[0], [](uint32_t s) { return s == 0; }))
      block.reset();
  }
}

void SheetIndex::clear() {
  rows_.reset();
}

uint32_t SheetIndex::makeSlot(CellKind kind, uint32_t position) {
  if (position > kMaxPosition) throw kverror("too many cell records");
  return (position << 4) | (uint32_t(kind) << 1) | 1u;
}

}  // namespace korvo
