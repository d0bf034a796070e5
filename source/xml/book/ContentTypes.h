// The part "/[Content_Types].xml": the content type of every part of the package, by default
// for an extension or by override for one part name, with an index of each kind.
#pragma once

#include <map>
#include <string>

#include "core/CaseInsensitiveLess.h"
#include "xml/book/XmlFile.h"
#include "xml/generated/OpcContentTypes.h"

namespace korvo {

class ContentTypes : public XmlFile<contentypes::c_Types> {
public:
  // An empty Types element.
  ContentTypes() = default;
  // The part parsed from bytes or a file (XmlFile's failures), indexed.
  ContentTypes(const char* data, size_t size);
  explicit ContentTypes(const std::wstring& path);

  // Rebuilds both indexes from the tree; a later entry with an equal key (ignoring case) wins.
  void fillMaps();

  // The content type of the part: its Override, else the Default of its extension, else "".
  // "\" is read as "/" and a missing leading "/" is supplied.
  std::wstring contentType(std::wstring path) const;

  // Replaces the content type of the Override of `partName` (ignoring case), or appends a new
  // Override with the name as given.
  void addOverride(const std::wstring& partName, const std::wstring& contentType);
  // The same for the Default of an extension.
  void addDefault(const std::wstring& extension, const std::wstring& contentType);
  // Removes every Override whose PartName equals `partName` exactly (case counts).
  void delOverride(const std::wstring& partName);

private:
  std::map<std::wstring, contentypes::c_CT_Default*, CaseInsensitiveLess> defaults_;
  std::map<std::wstring, contentypes::c_CT_Override*, CaseInsensitiveLess> overrides_;
};

}  // namespace korvo
