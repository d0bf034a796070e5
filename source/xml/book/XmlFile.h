// A package part held as a parsed tree of schema-bound elements: the root element class T of the
// part's schema (workbook, worksheet, styleSheet, sst, Types, Relationships, wsDr, table, comments).
#pragma once

#include <cstddef>
#include <string>

#include "core/TextConv.h"
#include "core/kverror.h"
#include "xml/book/XFile.h"
#include "xml/core/Status.h"

namespace korvo {

template <class T>
class XmlFile : public XFile {
public:
  // An empty tree; derived classes that build a new part start here.
  XmlFile() = default;
  // The part parsed from bytes or from a file (see load); nothing is left behind on failure.
  XmlFile(const char* data, size_t size) { load(data, size); }
  explicit XmlFile(const std::wstring& path) { load(path); }

  // Parses `size` bytes into the tree. Throws kverror "data is empty" for 0 bytes and kverror
  // with the XML layer's description for a part it refuses; the tree is then unchanged.
  void load(const char* data, size_t size) {
    if (size == 0) throw kverror("data is empty");
    xml::check(root.unmarshal(data, size));
  }
  // Parses the file at `path` (handed to the file system as UTF-8); throws as above.
  void load(const std::wstring& path) { xml::check(root.unmarshalFile(toUtf8(path))); }

  // Serialises the tree into `target` when it is empty, else into the file it names (narrow
  // UTF-8). Throws kverror with the XML layer's description on failure.
  void save(std::string& target) override {
    xml::check(target.empty() ? root.marshal(target) : root.marshalFile(target));
  }

  // The part's tree, edited in place by the classes built on the part.
  T root;
};

}  // namespace korvo
