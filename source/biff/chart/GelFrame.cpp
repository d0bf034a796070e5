/*
 * Parses a fill record into two property tables and keeps its bytes, then writes from one or the
 * other depending on where the fill came from.
 */
#include "biff/chart/GelFrame.h"

#include "biff/chart/ChartOfficeArt.h"

namespace korvo {
namespace chart {

long GelFrame::read(Xls& xls) {
  const long n = 4 + body.read(xls, readHeader(xls, kId, "GelFrame"));
  // Fresh tables keep a reused object from retaining the previous record's properties.
  primary = OfficeArtFOPT();
  tertiary = OfficeArtTertiaryFOPT();
  const u64 parsed = readOfficeArt(body.data, [this](Xls& data, u16& remaining) {
    const u64 first = primary.read(data, remaining);
    return first + tertiary.read(data, remaining);
  });
  if (parsed != body.data.size()) throw sizeError("GelFrame");
  fromFile = true;
  return n;
}

long GelFrame::write(Xls& xls) const {
  // While fromFile is set, changes made to the tables after a read do not reach the output.
  if (fromFile) return body.write(xls, kId);
  // The drawing layer's writers change the tables they write (lengths recomputed): copies.
  OfficeArtFOPT first = primary;
  OfficeArtTertiaryFOPT third = tertiary;
  return writeOfficeArt(
      xls, kId, std::string(), first.size() + third.size(),
      [&](Xls& out, u16& remaining) { return first.write(out, remaining) + third.write(out, remaining); }, "GelFrame");
}

}  // namespace chart
}  // namespace korvo
