// A sheet's drawing part (xdr:wsDr): anchors of pictures, shapes and charts.
#pragma once

#include <string>

#include "xml/book/XmlFile.h"
#include "xml/generated/Flavours.h"

namespace korvo {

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

  // The pictures: two-cell and one-cell anchors whose object is a pic.
  int pictureSize() const;

  // Saving is XmlFile's: anchors that the drawing schema does not name (alternate-content
  // blocks holding charts, shapes and pictures for newer readers) are written back in place.
};

}  // namespace korvo
