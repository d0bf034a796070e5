// The cell directory of an .xls sheet: for each of the 65,536 rows, made on demand, 256 slots
// naming the record of each cell by kind and position in that kind's vector. Finding a cell is
// two array lookups; a row costs nothing until one of its slots is written.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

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

  // True when the row has a block of slots. Rows outside the sheet have none.
  bool operator()(unsigned row) const { return row < kRows && rows_ && rows_[row] != nullptr; }

  // The slot value; 0 for a row without a block and for positions outside the sheet.
  uint32_t operator()(unsigned row, unsigned col) const {
    return row < kRows && col < kCols && rows_ && rows_[row] ? (*rows_[row])[col] : 0;
  }

  // The slot itself, making the row's block of zero slots when it has none. A position outside
  // the sheet has no slot: "row must be in range 0-65535" / "col must be in range 0-255".
  uint32_t& operator()(unsigned row, unsigned col);

  // First column whose slot is not 0, and one past the last; both 0 for an empty row.
  unsigned firstCol(unsigned row) const;
  unsigned lastCol(unsigned row) const;

  // Frees the block of every row whose slots are all 0.
  void optimize();
  // Frees every block.
  void clear();

  // Slot encoding: (position << 4) | (kind << 1) | 1. A position beyond 28 bits throws
  // "too many cell records" rather than aliasing another record.
  static uint32_t makeSlot(CellKind kind, uint32_t position);
  static bool isCell(uint32_t slot) { return (slot & 1) != 0 && kindOf(slot) != CellKind::None; }
  static CellKind kindOf(uint32_t slot) { return CellKind((slot >> 1) & 7); }
  static uint32_t positionOf(uint32_t slot) { return slot >> 4; }

private:
  using Block = std::array<uint32_t, kCols>;
  // The table of row blocks is made with the first slot: a sheet without cells (a file may
  // hold thousands of them) costs no 512 KiB table.
  std::unique_ptr<std::unique_ptr<Block>[]> rows_;
};

}  // namespace korvo
