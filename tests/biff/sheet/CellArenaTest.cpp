// The arena of a sheet's cell record blocks: containers in it hold what they are given across
// many chunks, reuse the blocks they give back, and stay sound when copied or swapped with
// containers outside it (a copy takes its blocks from the heap).
#include <deque>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "biff/sheet/CellArena.h"

using namespace korvo;

namespace {

struct Cell {
  uint32_t row;
  uint32_t col;
  double value;
};
using Cells = std::deque<Cell, CellAllocator<Cell>>;

void fill(Cells& cells, uint32_t count, uint32_t salt) {
  for (uint32_t i = 0; i < count; ++i) cells.push_back(Cell{i, salt, i * 0.5 + salt});
}

bool holds(const Cells& cells, uint32_t count, uint32_t salt) {
  if (cells.size() != count) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const Cell& c = cells[i];
    if (c.row != i || c.col != salt || c.value != i * 0.5 + salt) return false;
  }
  return true;
}

TEST(CellArenaTest, ContainersKeepTheirRecordsAcrossChunksCopiesAndSwaps) {
  // Enough records for chunks of every size up to the large ones.
  const uint32_t many = 400000;
  auto arena = std::make_unique<CellArena>();
  Cells a{CellAllocator<Cell>(arena.get())};
  Cells b{CellAllocator<Cell>(arena.get())};
  for (uint32_t step = 0; step < 4; ++step) {  // interleaved growth, as a sheet's kinds grow
    fill(a, many / 4, 1);
    fill(b, many / 4, 2);
  }
  a.clear();
  b.clear();
  fill(a, many, 1);
  fill(b, 1000, 2);
  EXPECT_TRUE(holds(a, many, 1));
  EXPECT_TRUE(holds(b, 1000, 2));

  // A copy lives on its own: it outlives the arena.
  Cells copy(a);
  EXPECT_EQ(copy.get_allocator().arena, nullptr);

  // A container from the heap swapped with one in the arena: each keeps its blocks' origin.
  Cells heap;
  fill(heap, 5000, 3);
  heap.swap(b);
  EXPECT_TRUE(holds(heap, 1000, 2));
  EXPECT_TRUE(holds(b, 5000, 3));
  EXPECT_EQ(heap.get_allocator().arena, arena.get());
  heap.clear();
  heap.shrink_to_fit();

  arena->releaseSpare();
  fill(a, 20000, 4);  // grows into the pages given back
  a.erase(a.begin(), a.begin() + many);
  EXPECT_TRUE(holds(a, 20000, 4));

  a = Cells();
  Cells().swap(heap);
  arena.reset();
  EXPECT_TRUE(holds(copy, many, 1));
  EXPECT_TRUE(holds(b, 5000, 3));
}

// A large sheet's arena makes its chunks ahead and has them filled with pages while the
// records arrive: the records are the same, chunks no record reached go, and an arena that goes
// while its pages are being filled waits for that.
TEST(CellArenaTest, ChunksMadeAheadHoldTheRecords) {
  const uint32_t many = 300000;
  for (size_t expected : {size_t(0), size_t(4) << 20, size_t(64) << 20}) {
    SCOPED_TRACE(expected);
    CellArena arena;
    arena.expect(expected);
    Cells a{CellAllocator<Cell>(&arena)};
    Cells b{CellAllocator<Cell>(&arena)};
    fill(a, many, 1);
    fill(b, many / 3, 2);
    arena.settle();
    arena.releaseSpare();
    fill(b, 1, 3);  // grows past the chunks made ahead
    EXPECT_TRUE(holds(a, many, 1));
    b.pop_back();
    EXPECT_TRUE(holds(b, many / 3, 2));
  }
  CellArena leaving;
  leaving.expect(size_t(32) << 20);
}

}  // namespace
