// The getters of the public interfaces hand their answers out through optional pointers: a
// pointer the caller gave gets its value, a null one is passed over. One place does this for
// every getter of both books, ranges included.
#pragma once

namespace korvo {

template <class T, class V>
inline void give(T* out, V value) {
  if (out) *out = static_cast<T>(value);
}

// The bounds of a range, into the four pointers given.
inline void giveRange(int* rowFirst, int* rowLast, int* colFirst, int* colLast, int rf, int rl, int cf, int cl) {
  give(rowFirst, rf);
  give(rowLast, rl);
  give(colFirst, cf);
  give(colLast, cl);
}

}  // namespace korvo
