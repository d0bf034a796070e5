// A chartsheet part. It is held as bytes like any BinaryFile; only its class tells the book
// that the sheet behind it is a chart sheet.
#pragma once

#include <utility>

#include "xml/book/BinaryFile.h"

namespace korvo {

class XMLChartSheet : public BinaryFile {
public:
  XMLChartSheet(const char* data, size_t size) : BinaryFile(data, size) {}
  XMLChartSheet(std::wstring path, bool utf8) : BinaryFile(std::move(path), utf8) {}
};

}  // namespace korvo
