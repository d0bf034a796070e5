// The filter of one column of an auto-filter range (.xlsx sheets only): a list of values, a
// top-N condition or one or two comparisons. Reached through IAutoFilterT::column; the sheet
// owns the object and callers never delete it, so the interface declares no destructor.
// Returned texts belong to the filter column and stay valid until its next text-returning
// call. Failures leave their reason as the book's message (IBookT::errorMessage).
#pragma once

#include "korvo/enum.h"

namespace korvo {

template <class C>
class IFilterColumnT {
public:
  virtual int index() const = 0;  // the column's colId; -1 on failure
  // The kind of filter the column holds; FILTERTYPE_NOTSET when it holds none.
  virtual FilterType filterType() const = 0;
  // The number of values of a value-list filter; 0 for a column of another kind.
  virtual int filterSize() const = 0;
  // Value `index` (0 to filterSize()-1) of the list; null on failure.
  virtual const C* filter(int index) const = 0;
  // Adds a value to the list, making the column a value-list filter.
  virtual void addFilter(const C* value) = 0;
  // The top-N condition: its number, whether it keeps the top (true) or the bottom, and whether
  // the number is a percentage; false for a column of another kind. Null pointers are skipped.
  virtual bool getTop10(double* value, bool* top, bool* percent) = 0;
  // Makes the column a top-N filter. `value` must lie in 1 to 500; otherwise nothing changes
  // and the message says so.
  virtual void setTop10(double value, bool top = true, bool percent = false) = 0;
  // The one or two comparisons of a custom filter and whether both must hold (`andOp`) or
  // either; false for a column of another kind. `value1` and `value2` receive returned texts.
  virtual bool getCustomFilter(Operator* op1, const C** value1, Operator* op2, const C** value2,
                               bool* andOp) const = 0;
  // Makes the column a custom filter: a comparison for each value that is not null, e.g.
  //   column->setCustomFilter(OPERATOR_GREATERTHAN, "10", OPERATOR_LESSTHAN, "20", true);
  // Comparisons already there stay. A column holds one or two comparisons: a call that would
  // give it a third, or none at all, and an operator outside the enumeration are refused with
  // a message and change nothing.
  virtual void setCustomFilter(Operator op1, const C* value1, Operator op2 = OPERATOR_EQUAL,
                               const C* value2 = 0, bool andOp = false) = 0;
  // Removes the column's filter.
  virtual void clear() = 0;
};

}  // namespace korvo
