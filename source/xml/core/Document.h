// Whole documents: what a generated root class (c_worksheet, c_styleSheet, ...) does to parse
// itself from bytes or a file and to serialise itself into a string or a file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "xml/core/Element.h"
#include "xml/core/Reader.h"
#include "xml/core/Schema.h"
#include "xml/core/Status.h"

namespace korvo {
namespace xml {

// Parses `size` bytes into `root`. On success the root holds the document; on failure it is left
// as it was. Exceptions of hooks (and bad_alloc) pass through.
Status parseDocument(Element& root, const RootInfo& info, const char* data, size_t size,
                     const Hooks* hooks = nullptr);
// The same for a document given as consecutive pieces.
Status parseDocument(Element& root, const RootInfo& info, const std::vector<std::string_view>& pieces,
                     const Hooks* hooks = nullptr);
// The same for the file named by `path` (UTF-8, used as given).
Status parseDocumentFile(Element& root, const RootInfo& info, const std::string& path,
                         const Hooks* hooks = nullptr);
// Serialises `root` into `out` (replacing its content). A text that XML cannot carry fails.
Status writeDocument(const Element& root, const RootInfo& info, std::string& out, const Hooks* hooks = nullptr);
// The same into the file named by `path`, created or truncated.
Status writeDocumentFile(const Element& root, const RootInfo& info, const std::string& path,
                         const Hooks* hooks = nullptr);

}  // namespace xml
}  // namespace korvo
