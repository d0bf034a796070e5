#include "biff/sheet/SheetIndex.h"

#include "api/kverror.h"

namespace korvo {

SheetIndex::SheetIndex() = default;

SheetIndex::SheetIndex(const SheetIndex& other) : SheetIndex() { *this = other; }

SheetIndex& SheetIndex::operator=(const SheetIndex& other) {
  if (this == &other) return *this;
  if (!other.rows_) {
    rows_.reset();
    return *this;
  }
  // Copy into a fresh table first, so that a failed allocation leaves this directory as it was.
  std::unique_ptr<std::unique_ptr<Block>[]> copy(new std::unique_ptr<Block>[kRows]);
  for (unsigned row = 0; row < kRows; ++row)
    if (other.rows_[row]) copy[row].reset(new Block(*other.rows_[row]));
  rows_ = std::move(copy);
  return *this;
}

uint32_t& SheetIndex::operator()(unsigned row, unsigned col) {
  if (row >= kRows) throw kverror("row must be in range 0-65535");
  if (col >= kCols) throw kverror("col must be in range 0-255");
  if (!rows_) rows_.reset(new std::unique_ptr<Block>[kRows]);
  std::unique_ptr<Block>& block = rows_[row];
  if (!block) {
    block.reset(new Block);
    block->fill(0);
  }
  return (*block)[col];
}

unsigned SheetIndex::firstCol(unsigned row) const {
  if (!(*this)(row)) return 0;
  const Block& block = *rows_[row];
  for (unsigned col = 0; col < kCols; ++col)
    if (block[col] != 0) return col;
  return 0;
}

unsigned SheetIndex::lastCol(unsigned row) const {
  if (!(*this)(row)) return 0;
  const Block& block = *rows_[row];
  for (unsigned col = kCols; col > 0; --col)
    if (block[col - 1] != 0) return col;
  return 0;
}

void SheetIndex::optimize() {
  if (!rows_) return;
  for (unsigned row = 0; row < kRows; ++row) {
    std::unique_ptr<Block>& block = rows_[row];
    if (!block) continue;
    bool empty = true;
    for (uint32_t slot : *block)
      if (slot != 0) { empty = false; break; }
    if (empty) block.reset();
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
