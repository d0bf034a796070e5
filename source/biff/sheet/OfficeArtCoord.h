// OfficeArtCoord: the cell anchor of a drawing shape on a worksheet, eight u16 in file order.
// dxL and dxR count 1/1024 of their column's pixel width, dyT and dyB 1/256 of their row's pixel
// height.
#pragma once

#include "biff/book/FixedRecord.h"

namespace korvo {

struct OfficeArtCoord {
  u16 colL = 0;
  u16 dxL = 0;
  u16 rwT = 0;
  u16 dyT = 0;
  u16 colR = 0;
  u16 dxR = 0;
  u16 rwB = 0;
  u16 dyB = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("colL", self.colL);
    visit("dxL", self.dxL);
    visit("rwT", self.rwT);
    visit("dyT", self.dyT);
    visit("colR", self.colR);
    visit("dxR", self.dxR);
    visit("rwB", self.rwB);
    visit("dyB", self.dyB);
  }
  bool operator==(const OfficeArtCoord& o) const {
    return colL == o.colL && dxL == o.dxL && rwT == o.rwT && dyT == o.dyT && colR == o.colR &&
           dxR == o.dxR && rwB == o.rwB && dyB == o.dyB;
  }
};

}  // namespace korvo
