// The part factory of loading: the part object of a package entry, chosen by its content type.
// What the library does not model becomes a BinaryFile and is written back unchanged.
#pragma once

#include <cstddef>
#include <string>

#include "xml/book/XFile.h"

namespace korvo {

template <class C, class Tag>
class XGenerator {
public:
  // A new object owned by the caller, or null for a workbook main part. The constructors'
  // exceptions (parse failures, "data is empty") pass; no object is left behind.
  static XFile* create(const char* data, size_t size, const std::wstring& contentType, bool utf8);
  static XFile* create(const std::wstring& path, const std::wstring& contentType, bool utf8);
};

}  // namespace korvo
