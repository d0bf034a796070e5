// The auto-filter of a sheet (.xlsx sheets only): its range and its sort setting. The sheet
// owns the object; callers never delete it, so the interface declares no destructor.
#pragma once

#include "korvo/IFilterColumnT.h"

namespace korvo {

template <class C>
class IAutoFilterT {
public:
  virtual bool getRef(int* rowFirst, int* rowLast, int* colFirst, int* colLast) = 0;
  virtual void setRef(int rowFirst, int rowLast, int colFirst, int colLast) = 0;
  // The filter of column `colId` of the range, made on first request.
  virtual IFilterColumnT<C>* column(int colId) = 0;
  virtual int columnSize() const = 0;  // filter-column objects made so far; -1 on failure
  virtual IFilterColumnT<C>* columnByIndex(int index) = 0;  // in the order of colId
  virtual bool getSortRange(int* rowFirst, int* rowLast, int* colFirst, int* colLast) = 0;
  virtual bool getSort(int* columnIndex, bool* descending) = 0;
  virtual bool setSort(int columnIndex, bool descending = false) = 0;
};

}  // namespace korvo
