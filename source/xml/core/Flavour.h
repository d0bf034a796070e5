// The two conformance classes of ECMA-376 SpreadsheetML. Every OOXML class template takes one of
// these tags; the tag selects the schema-bound classes (see xml/generated/Flavours.h).
#pragma once

namespace korvo {

struct excelNormal_tag {};  // transitional
struct excelStrict_tag {};  // strict

}  // namespace korvo
