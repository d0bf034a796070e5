// Static descriptions of schema types, read by the one generic reader and writer of the XML
// layer. The generator (xml/generated/gen_schema.py) emits one TypeInfo per complex type of the
// ECMA-376 schemas it models; hand-written code never builds these tables.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korvo {
namespace xml {

class Element;

// How an attribute value (or the text of a simple element) is held and checked.
enum class Kind : uint8_t {
  String,  // any text, kept as wide text
  Hex,     // xsd:hexBinary: pairs of hexadecimal digits, written upper case
  Bool,    // "true"/"false"/"1"/"0" read, "true"/"false" written
  Int,     // 32-bit signed
  UInt,    // 32-bit unsigned
  Long,    // 64-bit signed
  ULong,   // 64-bit unsigned
  Double,  // xsd:double / float / decimal
  Enum     // one of a fixed list of texts, held as its position + 1 (0 = none)
};

struct EnumInfo {
  const char* name;            // schema name, e.g. "ST_CellType"
  const char* const* values;   // the texts in schema order
  uint16_t count;
};

// The namespaces of one schema family (one conformance class). Index 0 is "no namespace".
struct NamespaceTable {
  const char* const* uris;
  const char* const* prefixes;  // prefix used when the writer has to declare the namespace
  uint8_t count;
};

struct AttrInfo {
  const char* local;
  uint8_t ns;               // index into the family's NamespaceTable; 0 for unqualified
  Kind kind;
  const EnumInfo* enumeration;  // Kind::Enum only
  // Inclusive range of numeric values; checked when reading.
  bool hasMin, hasMax;
  double minValue, maxValue;
};

enum class SlotKind : uint8_t {
  Single,  // at most one element
  List,    // any number of elements of one name, in document order
  Mixed,   // elements of several names in one list, in document order (repeated choice)
  Any      // foreign elements held as kept content (xsd:any)
};

struct SlotInfo {
  SlotKind kind;
  int16_t choice;       // choice group id, -1 when the slot is not an alternative of a choice
  int16_t alternative;  // which branch of that choice the slot belongs to
};

struct TypeInfo;

struct ChildInfo {
  const char* local;
  uint8_t ns;
  uint16_t slot;
  const TypeInfo* type;   // the element's class; textTypeInfo for simple-typed elements
  const AttrInfo* value;  // simple-typed elements: the type of their text, checked when read
};

struct TypeInfo {
  const char* name;  // schema name, e.g. "CT_Row"
  const NamespaceTable* namespaces;
  const AttrInfo* attrs;
  uint16_t attrCount;
  const ChildInfo* children;
  uint16_t childCount;
  const SlotInfo* slots;
  uint16_t slotCount;
  bool hasText;  // simple content: the element carries text besides its attributes
  Element* (*create)();
};

// The element that a root class stands for, and the namespaces a new document declares.
struct RootInfo {
  const char* local;
  uint8_t ns;
  const TypeInfo* type;
  const uint8_t* declare;  // namespace indexes declared on a new root; the first is the default
  uint8_t declareCount;
};

// Elements of a simple type (`v`, `t`, ...) all share this type: text and foreign attributes.
extern const TypeInfo textTypeInfo;

}  // namespace xml
}  // namespace korvo
