// The pixel sizes of the lines of one axis of a sheet (its columns or its rows), gathered once
// for an operation that measures across many of them: a default size and the lines whose size
// differs. Spans and walks cost the lines that differ, not the lines crossed, so a picture as
// tall as the grid is placed as fast as a small one.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace korvo {

class PixelAxis {
public:
  // Lines 0 to lastLine, `defaultSize` pixels each except those of `sizes` (line, pixels),
  // where the first entry of a line decides; entries outside the axis are ignored and negative
  // sizes count as 0.
  PixelAxis(int lastLine, int64_t defaultSize, std::vector<std::pair<int, int64_t>> sizes);

  int lastLine() const { return last_; }
  // The size of a line of the axis (0 outside it).
  int64_t size(int line) const;
  // The total size of lines first to last - 1, taken within the axis; 0 when last <= first.
  int64_t span(int first, int last) const;
  // Moves a position (line, offset from the line's start, offset >= 0) on to the line where
  // it lies: while the offset is at least the line's size it loses that size and the line
  // steps on, over lines of size 0 as well. At the last line it stops, the offset cut to
  // that line's size.
  void settle(int& line, int64_t& offset) const;

private:
  int last_;
  int64_t default_;
  std::vector<std::pair<int, int64_t>> sizes_;  // ascending lines, one entry each
};

}  // namespace korvo
