// Ordering of the column records of an .xlsx worksheet, which are rewritten in ascending order
// of their first column.
#pragma once

namespace korvo {

// True when a's first column (its `min` attribute, 1-based, 0 when absent) is below b's,
// compared unsigned. Col is the column record class of either conformance class; it needs
// only `get_min()`.
template <class Col>
bool ctColMinLesser(const Col* a, const Col* b) {
  return static_cast<unsigned>(a->get_min()) < static_cast<unsigned>(b->get_min());
}

}  // namespace korvo
