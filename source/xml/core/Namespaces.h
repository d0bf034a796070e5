// The namespace URIs that hand-written XML code names, in one table: the transitional and the
// strict URI of each vocabulary side by side, picked by the flavour tag. The generated schema
// classes carry the same texts in their own tables.
#pragma once

#include <string_view>

#include "xml/core/Flavour.h"

// Literal forms of the URIs that other texts are put together from when the program is compiled:
// relationship types (the relationships URI, "/" and a name) and names as the reader expands them.
#define KORVO_NS_XML "http://www.w3.org/XML/1998/namespace"
#define KORVO_NS_RELATIONSHIPS_TRANSITIONAL "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
#define KORVO_NS_RELATIONSHIPS_STRICT "http://purl.oclc.org/ooxml/officeDocument/relationships"

namespace korvo {
namespace xml {
namespace ns {

// A vocabulary whose URI differs between the two flavours.
struct Flavoured {
  const char* transitional;
  const char* strict;
};

// SpreadsheetML: workbook, worksheets, styles, shared strings.
inline constexpr Flavoured spreadsheetml = {"http://schemas.openxmlformats.org/spreadsheetml/2006/main",
                                            "http://purl.oclc.org/ooxml/spreadsheetml/main"};
// Relationship ids in part markup (r:id) and the prefix of relationship types.
inline constexpr Flavoured relationships = {KORVO_NS_RELATIONSHIPS_TRANSITIONAL,
                                            KORVO_NS_RELATIONSHIPS_STRICT};

// The same in both flavours: xml:space and xml:lang (always bound to the prefix "xml"), and
// markup compatibility, whose attributes name namespaces by their prefixes.
inline constexpr const char* xml = KORVO_NS_XML;
inline constexpr const char* markupCompatibility = "http://schemas.openxmlformats.org/markup-compatibility/2006";

// The URI of `uris` in the flavour `Tag`.
template <class Tag>
constexpr const char* of(const Flavoured& uris);
template <>
constexpr const char* of<excelNormal_tag>(const Flavoured& uris) {
  return uris.transitional;
}
template <>
constexpr const char* of<excelStrict_tag>(const Flavoured& uris) {
  return uris.strict;
}

}  // namespace ns
}  // namespace xml
}  // namespace korvo
