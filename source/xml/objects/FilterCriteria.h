// What applying an auto-filter decides, apart from the sheet that holds the cells: which cells of
// a column pass one filter column, and the order in which rows sort by a key column. The sheet
// reads the cells into FilterCell values and carries the decisions out (hides rows, moves cells).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "korvo/enum.h"

namespace korvo {

// One cell as filters and sorting see it: its kind (a formula cell counts as its cached result),
// the number of a number cell, the text of a string cell or the text of an error ("#N/A"), and
// the value of a boolean cell.
struct FilterCell {
  CellType kind = CELLTYPE_EMPTY;
  double number = 0;
  std::wstring text;
  bool boolean = false;
};

// Whether each cell passes the filter column `fc` (a c_CT_FilterColumn of either flavour):
// - a value list keeps empty and blank cells only with `filters@blank`; numbers equal to a value
//   that reads whole as a number; texts matching a value with '*', '?' and '~'; booleans equal to
//   a value "true"/"false"; errors whose text is listed. A list with date groups keeps everything.
// - a top or bottom N keeps the numbers at or beyond the N-th (ties stay), with N percent of the
//   counted cells (numbers, texts, booleans) at least 1; it drops texts, booleans, empty and
//   blank cells and keeps errors.
// - one or two custom conditions (and / or) on numbers, texts (wildcards as above; notEqual is
//   the negated match) and booleans; a value of another kind than the cell holds only for
//   notEqual. Empty, blank and error cells fail. Without a first value everything passes.
// - other kinds, and a column without a filter, keep everything.
// Each cell costs a lookup in the value list however long it is; wildcard values are tried once
// per distinct text. Throws kverror "filter is too complex to apply" when text patterns would
// take more than about a billion character comparisons.
template <class FilterColumn>
std::vector<bool> filterColumnPasses(const FilterColumn& fc, const std::vector<FilterCell>& cells);

// The stable order of `keys`: position i of the result is the index of the key that goes to
// place i. Ascending: numbers, texts, booleans (false first), errors; descending mirrors that.
// Texts compare without regard to case unless `caseSensitive`. Empty and blank keys go last in
// their original order either way.
std::vector<size_t> sortOrder(const std::vector<FilterCell>& keys, bool descending, bool caseSensitive);

}  // namespace korvo
