// The auto-filter of a sheet (.xlsx sheets only): its range and its sort setting, with one
// IFilterColumnT per filtered column. Reached through ISheetT::autoFilter, which makes it on
// first use; the sheet owns the object and callers never delete it, so the interface declares
// no destructor. Only .xlsx sheets hand one out (see ISheetT::autoFilter). Rows and columns are zero-based as in ISheetT; out-pointers may be null and are
// then skipped. Failures leave their reason as the book's message (IBookT::errorMessage).
#pragma once

#include "korvo/IFilterColumnT.h"

namespace korvo {

template <class C>
class IAutoFilterT {
public:
  // The filter's range; false when it has none or it is not a range of two cells.
  virtual bool getRef(int* rowFirst, int* rowLast, int* colFirst, int* colLast) = 0;
  virtual void setRef(int rowFirst, int rowLast, int colFirst, int colLast) = 0;
  // The filter of column `colId` of the range (0 is the range's first column), made on first
  // request; null for a colId beyond the range.
  virtual IFilterColumnT<C>* column(int colId) = 0;
  // Filter-column objects made so far through column() (those of a loaded file count once
  // column() was called for them); -1 on failure.
  virtual int columnSize() const = 0;
  // Filter-column object `index` (0 to columnSize()-1) in the order of colId; null otherwise.
  virtual IFilterColumnT<C>* columnByIndex(int index) = 0;
  // The range of the sort setting; false when there is none.
  virtual bool getSortRange(int* rowFirst, int* rowLast, int* colFirst, int* colLast) = 0;
  // The sort column, counted from the first column of the sort range, and whether it sorts
  // descending; false when no sort is set.
  virtual bool getSort(int* columnIndex, bool* descending) = 0;
  // Sorts the filter's range by its column `columnIndex` (0-based within the range). False when
  // the filter has no range or the column lies outside it.
  virtual bool setSort(int columnIndex, bool descending = false) = 0;
};

}  // namespace korvo
