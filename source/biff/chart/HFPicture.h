// HFPicture (0x0866): the pictures of a chart sheet's headers and footers: a future-record
// header, flags and OfficeArt drawing data, which the drawing layer reads as a drawing
// (OfficeArtDgContainer) or as a drawing group (OfficeArtDggContainer). Data longer than one
// record run on in further HFPicture records, each announced by the flag fContinue of the one
// before; one HFPicture holds the whole chain.
#pragma once

#include <string>
#include <vector>

#include "biff/chart/ChartBody.h"
#include "biff/chart/ChartOfficeArt.h"
#include "biff/chart/ChartRecord.h"

namespace korvo {

class OfficeArtDgContainer;
class OfficeArtDggContainer;

namespace chart {

struct HFPicture {
  static constexpr u16 kId = 0x0866;
  static constexpr u16 kIsDrawing = 0x0001;  // the data are a drawing, else a drawing group
  static constexpr u16 kContinue = 0x0004;   // the next HFPicture record carries the data on

  FrtHeader frtHeader;
  u16 flags = 0;
  // The drawing data of the whole chain as read, and per record its leading 14 bytes (header
  // and flags) and how many data bytes it carried, so that a picture read is written back
  // record for record.
  struct Piece {
    std::string head;
    size_t size = 0;
  };
  std::string data;
  std::vector<Piece> pieces;

  bool isDrawing() const { return (flags & kIsDrawing) != 0; }
  // The container read or set; null when the picture holds the other kind, or none.
  OfficeArtDgContainer* drawing() const;
  OfficeArtDggContainer* drawingGroup() const;
  // Makes the picture a new one holding a copy of the container (and sets or clears kIsDrawing):
  // it is then written from the container.
  void setDrawing(const OfficeArtDgContainer& container);
  void setDrawingGroup(const OfficeArtDggContainer& container);

  static bool checkBegin(u16 id) { return id == kId; }
  // A record shorter than 14 bytes, or data the container does not account for exactly, throw
  // "HFPicture size is incorrect"; a damaged container the drawing layer's message.
  long read(Xls& xls);
  // A picture read is written back as read; a new one writes its container in one record, which
  // must fit ("HFPicture size is incorrect" otherwise).
  long write(Xls& xls) const;

private:
  OfficeArtHolder container_;
};

}  // namespace chart
}  // namespace korvo
