// The pixel sizes of a sheet's columns or rows: spans over them and the walk that finds the cell
// where a picture ends, over lines of size 0 and up to the grid's edge.
#include <gtest/gtest.h>

#include <cstdint>

#include "xml/sheet/PixelAxis.h"

using namespace korvo;

namespace {

// Lines 0-9 of 10 px, except 2, 3 and 7 (0 px) and 5 (25 px). Later entries for a line, lines
// outside the axis and negative sizes do not count.
PixelAxis sample() { return PixelAxis(9, 10, {{5, 25}, {2, 0}, {3, 0}, {5, 99}, {12, 7}, {-1, 3}, {7, -4}}); }

TEST(PixelAxis, SizesAndSpans) {
  const PixelAxis axis = sample();
  const int64_t sizes[] = {10, 10, 0, 0, 10, 25, 10, 0, 10, 10};
  for (int line = 0; line < 10; ++line) EXPECT_EQ(axis.size(line), sizes[line]) << line;
  EXPECT_EQ(axis.size(-1), 0);
  EXPECT_EQ(axis.size(10), 0);
  const struct {
    int first, last;
    int64_t span;
  } spans[] = {{0, 10, 85}, {4, 6, 35}, {6, 4, 0}, {5, 5, 0}, {-5, 2, 20}, {8, 100, 20}, {2, 4, 0}};
  for (const auto& s : spans) EXPECT_EQ(axis.span(s.first, s.last), s.span) << s.first << ".." << s.last;
}

TEST(PixelAxis, SettlesOverZeroSizesAndStopsAtTheLastLine) {
  const PixelAxis axis = sample();
  const struct {
    int line;
    int64_t offset;
    int endLine;
    int64_t endOffset;
  } cases[] = {
      {0, 0, 0, 0},
      {0, 9, 0, 9},
      {0, 10, 1, 0},       // an offset equal to the line's size starts the next line
      {0, 20, 4, 0},       // lines 2 and 3 have no size: the end moves past them
      {0, 45, 5, 15},
      {0, 70, 8, 5},       // past line 7, which has no size
      {0, 85, 9, 10},      // beyond the last line: cut to its size
      {0, INT64_MAX / 2, 9, 10},
      {9, 3, 9, 3},
      {6, 10, 8, 0},
  };
  for (const auto& c : cases) {
    int line = c.line;
    int64_t offset = c.offset;
    axis.settle(line, offset);
    EXPECT_EQ(line, c.endLine) << c.line << "+" << c.offset;
    EXPECT_EQ(offset, c.endOffset) << c.line << "+" << c.offset;
  }
}

TEST(PixelAxis, WalksTheWholeGridAtOnce) {
  // A sheet's rows: a million lines cross in one step per run of default height.
  const PixelAxis rows(1048575, 20, {{500000, 0}, {1000, 200}});
  int line = 0;
  int64_t offset = int64_t(20) * 1048574 + 180 + 5;
  rows.settle(line, offset);
  EXPECT_EQ(line, 1048575);
  EXPECT_EQ(offset, 5);
  line = 3;
  offset = INT64_MAX / 4;
  rows.settle(line, offset);
  EXPECT_EQ(line, 1048575);
  EXPECT_EQ(offset, 20);
  EXPECT_EQ(rows.span(0, 1048576), int64_t(20) * 1048574 + 200);

  // Columns without width but one: the walk crosses the empty ones to it, then to the edge.
  const PixelAxis cols(16383, 0, {{100, 64}});
  line = 0;
  offset = 10;
  cols.settle(line, offset);
  EXPECT_EQ(line, 100);
  EXPECT_EQ(offset, 10);
  line = 0;
  offset = 64;
  cols.settle(line, offset);
  EXPECT_EQ(line, 16383);
  EXPECT_EQ(offset, 0);
}

}  // namespace
