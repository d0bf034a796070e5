// The cell directory of an .xls sheet: for each of the 65,536 rows, made on demand, a block of
// slots naming the record of each cell by kind and position in that kind's vector. Finding a cell
// is two array lookups; a row costs nothing until one of its slots is written, and then only as
// many slots as its columns reach (a full 256-slot block per row would cost a sheet of ten
// columns about a hundred bytes per cell).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "biff/stream/LargePageAllocator.h"

namespace korvo {

// The kinds of cell record a slot can name, in the slot's bits 1 to 3.
enum class CellKind : uint32_t {
  None = 0,
  RK = 1,
  Number = 2,
  LabelSst = 3,
  Blank = 4,
  BoolErr = 5,
  Formula = 6,
  Label = 7,
};

class SheetIndex {
public:
  static constexpr unsigned kRows = 65536;
  static constexpr unsigned kCols = 256;
  // Positions take the 28 bits above the kind.
  static constexpr uint32_t kMaxPosition = (1u << 28) - 1;

  SheetIndex();
  SheetIndex(const SheetIndex& other);
  SheetIndex& operator=(const SheetIndex& other);
  ~SheetIndex() = default;
  void swap(SheetIndex& other) noexcept;

  // True when the row has a block of slots. Rows outside the sheet have none.
  bool operator()(unsigned row) const { return row < kRows && rows_ && rows_[row] != 0; }

  // The slot value; 0 for a row without a block and for positions outside the sheet.
  uint32_t operator()(unsigned row, unsigned col) const {
    if (row >= kRows || !rows_ || !rows_[row]) return 0;
    return col <= lastSlot_[row] ? block(rows_[row])[col] : 0;
  }

  // A slot of a mutable directory. Reading it is the const lookup and makes nothing (the sheet
  // reads slots from non-const members too, and each read would otherwise make or widen a
  // block); assigning to it makes or widens the row's block (new slots are 0). Assigning to a
  // position outside the sheet throws "row must be in range 0-65535" / "col must be in range
  // 0-255".
  class Slot {
  public:
    Slot(SheetIndex& index, unsigned row, unsigned col) : index_(index), row_(row), col_(col) {}
    operator uint32_t() const { return static_cast<const SheetIndex&>(index_)(row_, col_); }
    Slot& operator=(uint32_t value) {
      index_.slot(row_, col_) = value;
      return *this;
    }
    Slot& operator=(const Slot& other) { return *this = uint32_t(other); }

  private:
    SheetIndex& index_;
    unsigned row_, col_;
  };
  Slot operator()(unsigned row, unsigned col) { return Slot(*this, row, col); }

  // The slots of a row's block (columns 0 to count - 1); null with a count of 0 for a row
  // without a block. Columns past the count have no slot.
  const uint32_t* rowSlots(unsigned row, unsigned& count) const {
    if (row >= kRows || !rows_ || !rows_[row]) {
      count = 0;
      return nullptr;
    }
    count = lastSlot_[row] + 1u;
    return block(rows_[row]);
  }

  // First column whose slot is not 0, and one past the last; both 0 for an empty row.
  unsigned firstCol(unsigned row) const;
  unsigned lastCol(unsigned row) const;

  // Gives a row without a block one of exactly `width` empty slots (at most 256), for a reader
  // that knows a row's extent before its cells: the block then needs no widening and has no
  // unused tail. A row that has a block keeps it.
  void reserveRow(unsigned row, unsigned width);

  // Gives row `to` the block of row `from`, which is left without one; a block `to` had is
  // dropped. Constant time: structure edits move whole rows this way.
  void moveRow(unsigned from, unsigned to) {
    if (from >= kRows || to >= kRows || from == to || !rows_) return;
    rows_[to] = rows_[from];
    lastSlot_[to] = lastSlot_[from];
    rows_[from] = 0;
  }
  // Leaves the row without a block (its cells are gone).
  void dropRow(unsigned row) {
    if (row < kRows && rows_) rows_[row] = 0;
  }

  // Drops the block of every row whose slots are all 0 (the directory is then copied afresh,
  // so that their memory goes).
  void optimize();
  // Told that the blocks will take about `slots` slots (a sheet's used range, read before its
  // cells): a large sheet's chunks are large pages from the first on.
  void expect(size_t slots) {
    if (slots * sizeof(uint32_t) >= LargePageAllocator<uint32_t>::kLargePage) large_ = true;
  }
  // Frees every block.
  void clear();
  // Gives back the pages of the chunk store not cut yet (a loaded sheet stops growing).
  void releaseSpare() noexcept {
    if (spareWords_ >= LargePageAllocator<uint32_t>::kLargePage / 32)
      LargePageAllocator<uint32_t>::releaseUnused(spare_, spareWords_ * sizeof(uint32_t));
  }

  // Slot encoding: (position << 4) | (kind << 1) | 1. A position beyond 28 bits throws
  // "too many cell records" rather than aliasing another record.
  static uint32_t makeSlot(CellKind kind, uint32_t position);
  static bool isCell(uint32_t slot) { return (slot & 1) != 0 && kindOf(slot) != CellKind::None; }
  static CellKind kindOf(uint32_t slot) { return CellKind((slot >> 1) & 7); }
  static uint32_t positionOf(uint32_t slot) { return slot >> 4; }

private:
  // The slot itself, for writing; the reference lasts until the row's block is next widened.
  // A slot its row's block already has (the usual case: rows are sized ahead) is found inline.
  uint32_t& slot(unsigned row, unsigned col) {
    if (row < kRows && rows_ && rows_[row] && col <= lastSlot_[row]) return block(rows_[row])[col];
    return widen(row, col);
  }
  // The slot of a row whose block is missing or too narrow: the block is made or widened;
  // a row or column outside the sheet throws.
  uint32_t& widen(unsigned row, unsigned col);
  // A block of `width` slots, all 0, cut from the chunk store; returns its reference.
  uint32_t makeBlock(unsigned width);
  // Makes the row tables (at the first slot).
  void makeTables();

  // A row's block is `width` slots (columns 0 to width - 1), named by a 32-bit reference: its
  // chunk << kChunkBits | its offset there, plus 1 (0 is no block). The blocks are cut from
  // chunks of the directory's own, which grow with the sheet, rather than allocated one by
  // one: a sheet of many rows is made and released without a heap call per row. A block
  // replaced by a wider one stays in its chunk until the directory goes; widening at least
  // doubles, so that is less than the live blocks take.
  static constexpr unsigned kChunkBits = 19;  // a chunk holds at most 2 MiB: 2^19 slots
  static constexpr uint32_t kMaxChunks = uint32_t(1) << (32 - kChunkBits);
  uint32_t* block(uint32_t ref) const {
    --ref;
    return chunks_[ref >> kChunkBits].get() + (ref & ((uint32_t(1) << kChunkBits) - 1));
  }
  // The tables of row blocks are made with the first slot: a sheet without cells (a file may
  // hold thousands of them) costs no 320 KiB of tables. A row takes 5 bytes in them (its
  // reference and its width - 1), so that its block holds nothing but slots.
  std::unique_ptr<uint32_t[]> rows_;
  std::unique_ptr<uint8_t[]> lastSlot_;
  struct ChunkDeleter {
    size_t words;
    void operator()(uint32_t* p) const noexcept { LargePageAllocator<uint32_t>().deallocate(p, words); }
  };
  std::vector<std::unique_ptr<uint32_t[], ChunkDeleter>> chunks_;
  uint32_t* spare_ = nullptr;  // the unused tail of the last chunk
  size_t spareWords_ = 0;
  size_t chunkWords_ = 0;  // the size of the last chunk
  bool large_ = false;     // chunks are large pages from the first on
};

}  // namespace korvo
