// The base of every schema-bound element class: attribute values, child slots in schema order,
// simple-content text, and the content the schema does not model (kept as read and written back
// in place). Generated classes add typed accessors only; all data lives here, described by the
// class's TypeInfo, so one reader and one writer serve every class.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "xml/core/Namespaces.h"
#include "xml/core/Schema.h"

namespace korvo {
namespace xml {

// A namespace declaration: prefix (empty for the default namespace) and URI.
struct Binding {
  std::string prefix;
  std::string uri;
};

// An attribute that the element's schema type does not declare, kept with its original prefix.
// Texts are UTF-8, value unescaped.
// The namespaces the reader and writer themselves treat specially (see Namespaces.h).
inline constexpr const char* xmlNamespaceUri = ns::xml;
inline constexpr const char* mcNamespaceUri = ns::markupCompatibility;

struct ForeignAttr {
  std::string uri;
  std::string prefix;
  std::string local;
  std::string value;
};

// An element the schema does not model (or the content of xsd:any), kept as a small tree.
// A node with an empty `local` is a text node holding `text`.
struct RawNode {
  std::string uri;
  std::string prefix;
  std::string local;
  std::string text;
  std::vector<ForeignAttr> attrs;
  // Declarations written on this node: those it made itself, and on the top node of a kept
  // subtree also those of the elements around it that markup-compatibility attributes inside
  // the subtree name by prefix (mc:Ignorable="x14ac", Requires="x14"). Prefixes of element and
  // attribute names need nothing kept: the writer declares what names use.
  std::vector<Binding> bindings;
  std::vector<std::unique_ptr<RawNode>> children;

  RawNode() = default;
  RawNode(const RawNode& other);
  RawNode(RawNode&&) = default;
  RawNode& operator=(RawNode&&) = default;
  RawNode& operator=(const RawNode&) = delete;
};

// A kept foreign element and where it stood: after item `after` (1-based) of slot `slot`, or
// before every modelled child when `slot` is -1.
struct ForeignElement {
  int slot;
  size_t after;
  std::unique_ptr<RawNode> node;
};

// Value of one attribute (or of the text), interpreted by the attribute's Kind.
union Value {
  int64_t i;         // Bool (0/1), Int, Long, Enum (position + 1)
  uint64_t u;        // UInt, ULong
  double d;          // Double
  std::wstring* s;   // String, Hex (null when empty)
};

class Element {
public:
  explicit Element(const TypeInfo& info);
  Element(const Element& other);
  Element& operator=(const Element& other);
  virtual ~Element();

  // A new heap copy of the same class.
  virtual Element* clone() const;

  const TypeInfo& typeInfo() const { return *info_; }

  // Back to the freshly constructed state: no attribute, child, text or foreign content.
  void reset();
  // Exchanges the content of two elements of the same class (throws kverror otherwise).
  void swap(Element& other);

  // Attributes, by their position in TypeInfo::attrs.
  bool isset(unsigned a) const { return (present_ >> a) & 1u; }
  void unset(unsigned a);
  int64_t intValue(unsigned a) const { return values_[a].i; }
  uint64_t uintValue(unsigned a) const { return values_[a].u; }
  double doubleValue(unsigned a) const { return values_[a].d; }
  const std::wstring& textValue(unsigned a) const;
  void setInt(unsigned a, int64_t v);
  void setUInt(unsigned a, uint64_t v);
  void setDouble(unsigned a, double v);
  void setTextValue(unsigned a, const std::wstring& v);  // String and Hex (checked)
  void setEnumText(unsigned a, const std::wstring& v);   // throws kverror for a text not listed
  void setEnumIndex(unsigned a, int v);                   // 1..count; throws otherwise

  // Simple content (TypeInfo::hasText).
  const std::wstring& text() const;
  void setText(const std::wstring& v);

  // Children. `child` is a position in TypeInfo::children, `slot` one in TypeInfo::slots.
  size_t slotSize(unsigned slot) const;
  Element& slotItem(unsigned slot, size_t i) const;  // checked: kverror when out of range
  void eraseSlotItem(unsigned slot, size_t i);
  void clearSlot(unsigned slot);
  // Moves an item within its slot (for sorting rows and the like).
  std::vector<std::unique_ptr<Element>>& slotItems(unsigned slot);
  const std::vector<std::unique_ptr<Element>>& slotItems(unsigned slot) const;

  // Elements of one child name, in document order, whatever slot kind holds them.
  size_t countOf(unsigned child) const;
  Element* firstOf(unsigned child) const;
  Element& nthOf(unsigned child, size_t k) const;  // checked
  void eraseNthOf(unsigned child, size_t k);
  void clearOf(unsigned child);
  // The single element of a name, made empty when absent; making a branch of a choice removes
  // the elements of the other branches, so what the library builds always fits the schema.
  Element& ensure(unsigned child);
  // A new element of that name after the others of its slot (or at position k of the name).
  Element& append(unsigned child);
  Element& insertAt(unsigned child, size_t k);
  // Puts a copy of `source` (same class as the child) in place of the single element / as a new
  // element at the end.
  Element& assignCopy(unsigned child, const Element& source);
  Element& appendCopy(unsigned child, const Element& source);
  // Text of a simple-typed child.
  const std::wstring& childText(unsigned child, size_t k = 0) const;
  // Value of the k-th simple-typed child of a name, read as its schema type; false when there is
  // no such child or its text is not a value of the type.
  bool childValue(unsigned child, size_t k, Value& value) const;

  // Which child name of its parent this element was read or made as.
  uint16_t childIndex() const { return child_; }

  // Content outside the schema, kept as read.
  const std::vector<ForeignAttr>& foreignAttributes() const;
  void addForeignAttribute(ForeignAttr attr);
  // Sets (or adds) the foreign attribute of that namespace and local name, e.g. xml:space on `t`.
  void setForeignAttribute(const std::string& uri, const std::string& prefix, const std::string& local,
                           const std::string& value);
  // The foreign attribute of that namespace and local name, null when there is none.
  const ForeignAttr* findForeignAttribute(const std::string& uri, const std::string& local) const;
  void removeForeignAttribute(const std::string& uri, const std::string& local);
  void clearForeignAttributes();
  const std::vector<ForeignElement>& foreignElements() const;
  void addForeignElement(int slot, size_t after, std::unique_ptr<RawNode> node);
  void clearForeignElements();
  // Namespace declarations written on this element: for a root those it had as read; for other
  // elements those that its markup-compatibility attributes name by prefix.
  const std::vector<Binding>& bindings() const;
  void setBindings(std::vector<Binding> bindings);

  // Internal to the reader: puts an element made by the reader into its slot.
  void adopt(unsigned child, std::unique_ptr<Element> element);
  // Internal to the reader and writer.
  Value& rawValue(unsigned a) { return values_[a]; }
  const Value& rawValue(unsigned a) const { return values_[a]; }
  void markSet(unsigned a) { present_ |= uint64_t(1) << a; }

private:
  struct Extras {
    std::vector<ForeignAttr> attrs;
    std::vector<ForeignElement> elements;
    std::vector<Binding> bindings;
  };
  using Slot = std::vector<std::unique_ptr<Element>>;

  void freeValues();
  void copyFrom(const Element& other);
  void swapBase(Element& other);
  void checkAttr(unsigned a, Kind kind) const;
  Element& place(unsigned child, std::unique_ptr<Element> element, size_t kindPos, bool atEnd);
  size_t valueCount() const { return info_->attrCount + (info_->hasText ? 1u : 0u); }
  Extras& extras();

  const TypeInfo* info_;
  uint64_t present_ = 0;
  // Values and slots share one allocation: most elements are small and many.
  void* block_ = nullptr;
  Value* values_ = nullptr;
  Slot* slots_ = nullptr;
  std::unique_ptr<Extras> extras_;
  uint16_t child_ = 0;
};

// A simple-typed element such as `v` or `t`: text plus foreign attributes (xml:space).
class TextElement : public Element {
public:
  TextElement() : Element(textTypeInfo) {}
  TextElement* clone() const override { return new TextElement(*this); }
};

// An element of xsd:any content, held as a raw tree.
class RawElement : public Element {
public:
  RawElement();
  explicit RawElement(std::unique_ptr<RawNode> node);
  RawElement(const RawElement& other);
  RawElement& operator=(const RawElement& other);
  RawElement* clone() const override { return new RawElement(*this); }
  const RawNode& node() const { return *node_; }
  RawNode& node() { return *node_; }
  void swapNode(RawElement& other) { node_.swap(other.node_); }
  // Replaces the tree with a copy of other's.
  void copyNode(const RawElement& other);

private:
  std::unique_ptr<RawNode> node_;
};

extern const TypeInfo rawTypeInfo;

// An empty element of class T, returned by const accessors for an absent single child.
template <class T>
const T& emptyOf() {
  static const T empty;
  return empty;
}

// Wide text of an enumeration value (position + 1; 0 gives the empty text).
std::wstring enumWide(const EnumInfo& info, int64_t value);

}  // namespace xml
}  // namespace korvo
