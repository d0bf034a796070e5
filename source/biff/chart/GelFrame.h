// GelFrame (0x1066): the gradient, texture or picture fill of a chart element, as OfficeArt
// property tables (the primary table 0xF00B and the tertiary table 0xF122) that the drawing
// layer reads. A long one runs on in Continue records.
#pragma once

#include "biff/chart/ChartBody.h"
#include "biff/drawing/OfficeArtFOPTBase.h"

namespace korvo {
namespace chart {

struct GelFrame {
  static constexpr u16 kId = 0x1066;

  // The tables, each absent when the record has none. Reading fills them; a GelFrame read from
  // a file is written back as the bytes read (`body`), a new one from its tables (both absent:
  // a record of length 0).
  OfficeArtFOPT primary;
  OfficeArtTertiaryFOPT tertiary;
  LongBody body;
  bool fromFile = false;

  static bool checkBegin(u16 id) { return id == kId; }
  // Data that the tables do not account for exactly throw "GelFrame size is incorrect"; a table
  // whose lengths claim more than the data throws the drawing layer's message.
  long read(Xls& xls);
  long write(Xls& xls) const;
};

}  // namespace chart
}  // namespace korvo
