// Text utilities shared by both file formats.
#pragma once

#include <string>

namespace korvo {

// Matches text t against mask m, where '*' stands for any run of characters (also an empty
// one) and every other character matches only itself, with case. The whole text must match.
template <class C>
bool isMaskEqual(std::basic_string<C> t, std::basic_string<C> m) {
  size_t ti = 0, mi = 0;
  const size_t tn = t.size(), mn = m.size();
  while (ti < tn && mi < mn && m[mi] != C('*')) {
    if (m[mi] != t[ti]) return false;
    ++ti;
    ++mi;
  }
  if (ti < tn && mi >= mn) return false;
  size_t restart = 0, retry = 0;
  while (ti < tn) {
    if (mi < mn && m[mi] == C('*')) {
      if (++mi >= mn) return true;
      restart = mi;
      retry = ti + 1;
    } else if (mi < mn && m[mi] == t[ti]) {
      ++mi;
      ++ti;
    } else {
      mi = restart;
      ti = retry++;
    }
  }
  while (mi < mn && m[mi] == C('*')) ++mi;
  return mi >= mn;
}

}  // namespace korvo
