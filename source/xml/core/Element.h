// The base of every schema-bound element class: attribute values, child slots in schema order,
// simple-content text, and the content the schema does not model (kept as read and written back
// in place). Generated classes add typed accessors only; all data lives here, described by the
// class's TypeInfo, so one reader and one writer serve every class.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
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

// Namespace URIs, prefixes and local names of kept content, each text once. A read shares one
// table among all the content it keeps, so a name thousands of kept elements use costs its
// bytes once; a table only grows, and content never refers past its end.
class NameTable {
public:
  NameTable() = default;
  NameTable(const NameTable& other);
  NameTable& operator=(const NameTable&) = delete;
  uint32_t intern(std::string_view text);
  std::string_view at(uint32_t i) const { return texts_[i]; }
  size_t size() const { return texts_.size(); }
  // Frees the lookup that interning needs (made again when something more is interned).
  void dropIndex();

private:
  std::deque<std::string> texts_;  // a deque: the index keeps views of its texts
  std::unordered_map<std::string_view, uint32_t> index_;
};

// A kept attribute or one read from kept content: views of texts that live elsewhere.
struct RawAttr {
  std::string_view uri;
  std::string_view prefix;
  std::string_view local;
  std::string_view value;
};

// One step of walking kept content: an element's start (name, attributes, the declarations written
// on it), a text, or an element's end.
struct RawEvent {
  enum Kind : uint8_t { start, text, end };
  Kind kind = end;
  std::string_view uri, prefix, local;
  std::string_view value;  // the text
  std::vector<RawAttr> attrs;
  std::vector<std::pair<std::string_view, std::string_view>> bindings;  // prefix, URI
};

// Elements the schema does not model (or the content of xsd:any), kept as read: a run of sibling
// elements with everything inside them, as a compact stream of start, text and end events whose
// names are indexes into a shared NameTable (a kept element costs a few bytes more than its XML,
// not a heap object per element). Declarations on a node are those it made itself, and on the top
// node of a kept element also those of the elements around it that markup-compatibility attributes
// inside it name by prefix (mc:Ignorable="x14ac", Requires="x14"). Prefixes of element and
// attribute names need nothing kept: the writer declares what names use.
class RawContent {
public:
  bool empty() const { return events_.empty(); }
  // Reads the event at `at` into `event` and moves `at` past it; false at the end.
  bool next(size_t& at, RawEvent& event) const;
  // Puts other's nodes after this one's.
  void append(const RawContent& other);

private:
  friend class RawBuilder;
  std::shared_ptr<const NameTable> names_;
  std::string events_;
};

// Makes kept content, event by event. Builders given one table share it.
class RawBuilder {
public:
  explicit RawBuilder(std::shared_ptr<NameTable> names = std::make_shared<NameTable>());
  // An element's start; `bindings` are written on it. A start may be completed by more
  // declarations (addBinding) until the next event.
  void start(std::string_view uri, std::string_view prefix, std::string_view local,
             const std::vector<RawAttr>& attrs = {});
  void addBinding(std::string_view prefix, std::string_view uri);
  void text(std::string_view text);
  void end();
  // The content made since the last take (every element ended); the builder starts again.
  RawContent take();
  const std::shared_ptr<NameTable>& names() const { return names_; }

private:
  friend class RawContent;
  void closeStart();

  std::shared_ptr<NameTable> names_;
  std::string events_;
  std::string pendingBindings_;  // encoded declarations of the open start
  size_t startAt_ = std::string::npos;
  uint32_t pendingCount_ = 0;
};

// A kept foreign element and where it stood: after item `after` (1-based) of slot `slot`, or
// before every modelled child when `slot` is -1. Elements read one after the other at one place
// share one entry.
struct ForeignElement {
  int slot;
  size_t after;
  RawContent content;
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
  // Kept content at a place; appended to the last entry when that stands at the same place.
  void addForeignElement(int slot, size_t after, RawContent content);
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

// Elements of xsd:any content, held as kept content (a run read one after the other is one item).
class RawElement : public Element {
public:
  RawElement();
  explicit RawElement(RawContent content);
  RawElement(const RawElement& other) = default;
  RawElement& operator=(const RawElement& other);
  RawElement* clone() const override { return new RawElement(*this); }
  const RawContent& content() const { return content_; }
  RawContent& content() { return content_; }
  void swapContent(RawElement& other) { std::swap(content_, other.content_); }

private:
  RawContent content_;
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
