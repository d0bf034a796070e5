// A sheet's drawing part (xdr:wsDr): anchors of pictures, shapes and charts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "korvo/enum.h"
#include "xml/book/XmlFile.h"
#include "xml/generated/Flavours.h"

namespace korvo {

// Pixels at the interface, EMU in the part.
inline constexpr int64_t kEmuPerPixel = 9525;

// The pixel sizes of the columns and rows of the sheet that shows a drawing, against which the
// drawing measures its anchors.
class PixelGrid {
public:
  // The total width of columns first to last - 1 / the total height of rows first to last - 1;
  // 0 when last is not above first.
  virtual int64_t colSpan(int first, int last) const = 0;
  virtual int64_t rowSpan(int first, int last) const = 0;

protected:
  ~PixelGrid() = default;
};

// One end of a picture's two-cell anchor: a cell and the offset inside it, in pixels.
struct CellPoint {
  int row = 0;
  int col = 0;
  int64_t rowOffset = 0;
  int64_t colOffset = 0;
};

// An offset as both drawing schemas type it (ST_Coordinate): EMU as a 64-bit integer, or a
// number with a unit ("0.5in", "12.7mm"; mm, cm, in, pt, pc, pi), converted to EMU. A text
// that starts with no number is 0; without a unit, what follows the leading integer is ignored;
// values beyond the 64-bit range are cut to it.
int64_t coordinateEmu(const std::wstring& text);

template <class Tag>
class Drawing : public XmlFile<typename Dml<Tag>::c_wsDr> {
public:
  // A new drawing part with an empty wsDr.
  Drawing() = default;
  // The part parsed from bytes or a file (XmlFile's failures).
  Drawing(const char* data, size_t size) : XmlFile<typename Dml<Tag>::c_wsDr>(data, size) {}
  explicit Drawing(const std::wstring& path) : XmlFile<typename Dml<Tag>::c_wsDr>(path) {}
  // A deep copy of the tree, registered nowhere.
  Drawing(const Drawing& other) = default;
  Drawing& operator=(const Drawing&) = delete;

  // The pictures: two-cell and one-cell anchors whose object is a pic, in document order.
  // Absolute anchors, pictures inside group shapes and foreign content do not count.
  int pictureSize() const;

  // Picture `index` (0 to pictureSize() - 1): the relationship id of its image (r:embed of its
  // blip; "" when it has none), and through the pointers that are not null its cells, its size
  // measured on `grid` and its offsets in the first cell, all in pixels (values beyond the int
  // range are cut to it). A one-cell anchor has one cell and the size of its extent. kverror
  // "picture index is out of range" for any other index, before any pointer is written.
  std::wstring getPicture(const PixelGrid& grid, int index, int* rowTop, int* colLeft, int* rowBottom,
                          int* colRight, int* width, int* height, int* offsetX, int* offsetY) const;

  // Appends a two-cell picture anchor from `from` to `to` showing the image of relationship
  // `rId`, `width` x `height` pixels large (the shape's extent), anchored as `position` says
  // (editAs: none for POSITION_TWOCELL, "oneCell", "absolute"). Its cNvPr id is one more than the
  // highest id of the drawing, 2 in a drawing without ids (the lowest unused one when the
  // highest is the largest id there can be);
  // its name is "Picture " with the digits of `rId`. Offsets and sizes are cut to what the
  // schema allows. Nothing is appended when it fails.
  void addAnchor(const CellPoint& from, const CellPoint& to, int64_t width, int64_t height, const std::wstring& rId,
                 Position position);

  // Saving is XmlFile's: anchors that the drawing schema does not name (alternate-content
  // blocks holding charts, shapes and pictures for newer readers) are written back in place.

private:
  uint32_t newShapeId() const;
  // The positions among the anchors of those that hold a picture, in order: found in one pass
  // and kept while the anchors stay (addAnchor forgets them), so that reading every picture
  // costs their number rather than its square. Positions, not pointers, so a copy of the part
  // may keep them.
  const std::vector<size_t>& pictureAnchors() const;

  mutable std::vector<size_t> pictures_;
  mutable size_t anchorsSeen_ = 0;
  mutable bool picturesKnown_ = false;
  // newShapeId's answer, valid while the drawing holds idAnchors_ anchors: addAnchor is the
  // one edit of the tree, and it steps both on, so adding many pictures does not gather every
  // id of the drawing once per picture. 0 when not known.
  mutable uint32_t nextId_ = 0;
  mutable size_t idAnchors_ = 0;
};

}  // namespace korvo
