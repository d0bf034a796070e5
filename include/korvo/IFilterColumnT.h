// The filter of one column of an auto-filter range (.xlsx sheets only). The sheet owns the
// object; callers never delete it, so the interface declares no destructor.
#pragma once

#include "korvo/enum.h"

namespace korvo {

template <class C>
class IFilterColumnT {
public:
  virtual int index() const = 0;  // the column's colId; -1 on failure
  // FILTERTYPE_NOTSET when the column holds no filter.
  virtual FilterType filterType() const = 0;
  virtual int filterSize() const = 0;             // values of a value-list filter
  virtual const C* filter(int index) const = 0;   // value `index` of the list; null on failure
  virtual void addFilter(const C* value) = 0;     // makes the column a value-list filter
  virtual bool getTop10(double* value, bool* top, bool* percent) = 0;
  // `value` must lie in 1 to 500.
  virtual void setTop10(double value, bool top = true, bool percent = false) = 0;
  virtual bool getCustomFilter(Operator* op1, const C** value1, Operator* op2, const C** value2,
                               bool* andOp) const = 0;
  // Adds a comparison for each value that is not null; comparisons already there stay.
  virtual void setCustomFilter(Operator op1, const C* value1, Operator op2 = OPERATOR_EQUAL,
                               const C* value2 = 0, bool andOp = false) = 0;
  virtual void clear() = 0;
};

}  // namespace korvo
