// Defined names removed from an .xls book's list, as the name tokens of formulas see it.
// PtgName (and PtgNameX through an XTI entry of the book itself) refers to a name by its
// 1-based position in the list, so removing a name moves every later one down a place: the
// tokens must follow, or a formula silently changes to another name or points past the list.
// A token of a removed name becomes a token sequence of the same size that evaluates to the
// #NAME? error, so no jump offset or sub-expression size of the formula changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formula/Rgce.h"

namespace korvo {

class NameRemoval {
public:
  // `removed[i]` tells whether the i-th name (0-based) of the old list goes; `ownBookXti[x]`
  // whether XTI entry x names this workbook, whose PtgNameX tokens count in the same list.
  explicit NameRemoval(const std::vector<bool>& removed, std::vector<bool> ownBookXti = {});

  // True when no name goes.
  bool empty() const { return !any_; }
  // The 1-based index a name token holds afterwards: 0 for a removed name. Index 0 and indexes
  // past the old list (tokens already pointing at no name) stay as they are.
  uint32_t newIndex(uint32_t index) const;
  bool ownBook(uint16_t ixti) const { return ixti < ownBookXti_.size() && ownBookXti_[ixti]; }

  // Renumbers the name tokens of parsed-expression bytes in place; true when a byte changed.
  // Tokens after one that the token walker cannot size (damaged bytes) are left as they are.
  bool apply(uint8_t* rgce, size_t size) const;
  bool apply(Bytes& rgce) const { return apply(rgce.data(), rgce.size()); }

private:
  std::vector<uint32_t> newIndex_;  // by old 0-based position: the new 1-based index, 0 if gone
  std::vector<bool> ownBookXti_;
  bool any_ = false;
};

}  // namespace korvo
