#include "xml/sheet/PixelAxis.h"

#include <algorithm>

namespace korvo {

PixelAxis::PixelAxis(int lastLine, int64_t defaultSize, std::vector<std::pair<int, int64_t>> sizes)
    : last_(lastLine), default_(std::max<int64_t>(0, defaultSize)), sizes_(std::move(sizes)) {
  sizes_.erase(std::remove_if(sizes_.begin(), sizes_.end(),
                              [&](const std::pair<int, int64_t>& s) { return s.first < 0 || s.first > last_; }),
               sizes_.end());
  // Sheets hand their lines over in order nearly always (a column width over every column gives
  // 16,384 of them, gathered again for each picture read), so the order is checked first.
  const auto byLine = [](const std::pair<int, int64_t>& a, const std::pair<int, int64_t>& b) { return a.first < b.first; };
  if (!std::is_sorted(sizes_.begin(), sizes_.end(), byLine)) std::stable_sort(sizes_.begin(), sizes_.end(), byLine);
  sizes_.erase(std::unique(sizes_.begin(), sizes_.end(),
                           [](const std::pair<int, int64_t>& a, const std::pair<int, int64_t>& b) {
                             return a.first == b.first;
                           }),
               sizes_.end());
  for (auto& s : sizes_) s.second = std::max<int64_t>(0, s.second);
}

namespace {

using Entry = std::pair<int, int64_t>;

std::vector<Entry>::const_iterator firstAtOrAfter(const std::vector<Entry>& sizes, int line) {
  return std::lower_bound(sizes.begin(), sizes.end(), line, [](const Entry& e, int l) { return e.first < l; });
}

}  // namespace

int64_t PixelAxis::size(int line) const {
  if (line < 0 || line > last_) return 0;
  const auto it = firstAtOrAfter(sizes_, line);
  return it != sizes_.end() && it->first == line ? it->second : default_;
}

int64_t PixelAxis::span(int first, int last) const {
  first = std::max(first, 0);
  last = std::min(last, last_ + 1);
  if (last <= first) return 0;
  int64_t total = int64_t(last - first) * default_;
  for (auto it = firstAtOrAfter(sizes_, first); it != sizes_.end() && it->first < last; ++it)
    total += it->second - default_;
  return total;
}

void PixelAxis::settle(int& line, int64_t& offset) const {
  auto next = firstAtOrAfter(sizes_, line);
  while (line < last_) {
    if (next != sizes_.end() && next->first == line) {
      if (offset < next->second) return;
      offset -= next->second;
      ++line;
      ++next;
      continue;
    }
    // Lines line up to the next one of its own size (or the last line) have the default size:
    // cross as many at once as the offset covers.
    const int64_t run = int64_t(next != sizes_.end() ? std::min(next->first, last_) : last_) - line;
    const int64_t steps = default_ == 0 ? run : std::min(run, offset / default_);
    if (steps == 0) return;
    offset -= steps * default_;
    line += int(steps);
  }
  offset = std::min(offset, size(line));
}

}  // namespace korvo
