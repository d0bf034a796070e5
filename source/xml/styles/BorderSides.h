// The side elements of a `border`. The left and right sides are `left` and `right` in the
// transitional flavour and `start` and `end` in the strict one; the strict flavour never reads or
// writes a `left` or `right` it meets.
#pragma once

#include <type_traits>

#include "xml/generated/Flavours.h"

namespace korvo {

enum class BorderSide { left, right, top, bottom, diagonal };

// The side element of `border`, null when it is absent.
template <class Tag>
const typename Sml<Tag>::c_CT_BorderPr* findBorderSide(const typename Sml<Tag>::c_CT_Border& border,
                                                        BorderSide side) {
  constexpr bool strict = std::is_same_v<Tag, excelStrict_tag>;
  switch (side) {
    case BorderSide::left:
      if constexpr (strict) return border.isset_start() ? &border.get_start() : nullptr;
      else return border.isset_left() ? &border.get_left() : nullptr;
    case BorderSide::right:
      if constexpr (strict) return border.isset_end() ? &border.get_end() : nullptr;
      else return border.isset_right() ? &border.get_right() : nullptr;
    case BorderSide::top: return border.isset_top() ? &border.get_top() : nullptr;
    case BorderSide::bottom: return border.isset_bottom() ? &border.get_bottom() : nullptr;
    case BorderSide::diagonal: return border.isset_diagonal() ? &border.get_diagonal() : nullptr;
  }
  return nullptr;
}

// The side element of `border`, added empty when it is absent.
template <class Tag>
typename Sml<Tag>::c_CT_BorderPr& ensureBorderSide(typename Sml<Tag>::c_CT_Border& border, BorderSide side) {
  constexpr bool strict = std::is_same_v<Tag, excelStrict_tag>;
  switch (side) {
    case BorderSide::left:
      if constexpr (strict) return border.get_start();
      else return border.get_left();
    case BorderSide::right:
      if constexpr (strict) return border.get_end();
      else return border.get_right();
    case BorderSide::top: return border.get_top();
    case BorderSide::bottom: return border.get_bottom();
    case BorderSide::diagonal: break;
  }
  return border.get_diagonal();
}

}  // namespace korvo
