/*
 * Serialises an element tree to UTF-8 XML, appending to one output string. document writes the
 * root; from there element and content call each other down the tree, and raw replays kept foreign
 * content through the same startElement, attribute, text and endElement calls. A start tag stays
 * open until content or an end tag follows, so attributes must come directly after startElement.
 * The stacks of names, namespace bindings and scope marks grow and shrink together, which requires
 * every startElement to be matched by an endElement. Characters that XML cannot carry raise Error.
 */
#include "xml/core/Writer.h"

#include <algorithm>
#include <cstdio>

#include "core/TextConv.h"
#include "xml/core/ValueText.h"

namespace korvo {
namespace xml {

namespace {

// Surrogates, U+FFFE, U+FFFF and the control characters below 0x20 other than tab, line feed and
// carriage return fail.
bool isXmlChar(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

std::string codePoint(uint32_t c) {
  char buf[16];
  // Short codes are padded to four digits: 0xB gives "U+000B", while 0x1F600 gives "U+1F600".
  std::snprintf(buf, sizeof buf, "U+%04X", c);
  return buf;
}

}  // namespace

Writer::Writer(std::string& out, const Hooks* hooks) : out_(out), hooks_(hooks) {}

void Writer::closeTag() {
  if (tagOpen_) {
    out_ += '>';
    tagOpen_ = false;
  }
}

const std::string* Writer::lookup(std::string_view prefix) const {
  // The static string gives the built-in binding an address to return. Other results point into
  // scope_ and hold only until it next changes.
  static const std::string xmlUri = xmlNamespaceUri;
  if (prefix == "xml") return &xmlUri;
  for (size_t i = scope_.size(); i-- > 0;)
    if (scope_[i].prefix == prefix) return &scope_[i].uri;
  return nullptr;
}

void Writer::declare(const std::string& prefix, std::string_view uri) {
  // The binding lasts until the element being started ends. The text goes to the current end of
  // out_, so callers have to arrange that this is the right place in the tag.
  scope_.push_back({prefix, std::string(uri)});
  out_ += prefix.empty() ? " xmlns=\"" : " xmlns:" + prefix + "=\"";
  appendEscaped(uri, true);
  out_ += '"';
}

// The prefix under which `uri` is written here, declared on the current start tag when no
// binding in scope serves. Attributes need a real prefix (the default namespace does not apply
// to them) that is not already bound to something else.
std::string Writer::prefixFor(std::string_view uri, std::string_view preferred, bool forAttribute) {
  if (uri == xmlNamespaceUri) return "xml";
  // An unprefixed attribute has no namespace, so an empty preferred prefix is skipped here for
  // attributes even if the default namespace matches.
  if (!(forAttribute && preferred.empty())) {
    const std::string* bound = lookup(preferred);
    if (bound && *bound == uri) return std::string(preferred);
  }
  for (size_t i = scope_.size(); i-- > 0;) {
    const Binding& b = scope_[i];
    if (b.uri != uri || (forAttribute && b.prefix.empty())) continue;
    // Comparing addresses proves that this binding is still visible. If an outer "a" means X and
    // an inner "a" means Y, the outer entry matches X but lookup returns the inner one, so "a" is
    // not used for X.
    if (lookup(b.prefix) == &b.uri) return b.prefix;
  }
  std::string prefix(preferred);
  // An attribute with no usable prefix gets "ns1", "ns2" and so on, skipping names already in
  // scope. An element with an empty preferred prefix instead redeclares the default namespace.
  if (forAttribute) {
    if (prefix.empty() || lookup(prefix)) {
      do prefix = "ns" + std::to_string(++generated_);
      while (lookup(prefix));
    }
  } else if (!prefix.empty() && lookup(prefix)) {
    // The element's own start tag may rebind an outer prefix, but keep the output readable.
    do prefix = "ns" + std::to_string(++generated_);
    while (lookup(prefix));
  }
  declare(prefix, uri);
  return prefix;
}

void Writer::startElement(std::string_view uri, std::string_view local, std::string_view preferredPrefix,
                          const std::vector<Binding>* declareFirst) {
  // The usual case, an element of a namespace already bound to its preferred prefix, needs no
  // declaration: written straight (a sheet has millions of such elements).
  if (!declareFirst && !uri.empty() && uri != xmlNamespaceUri) {
    const std::string* bound = lookup(preferredPrefix);
    if (bound && *bound == uri) {
      closeTag();
      // The mark is pushed even though nothing is declared, because endElement pops one for each
      // element.
      marks_.push_back(scope_.size());
      std::string name;
      if (!preferredPrefix.empty()) name.append(preferredPrefix).append(":");
      name.append(local);
      out_ += '<';
      out_ += name;
      names_.push_back(std::move(name));
      tagOpen_ = true;
      declsEnd_ = out_.size();
      return;
    }
  }
  // The parent's start tag must be finished before the position of the new one is taken.
  closeTag();
  marks_.push_back(scope_.size());
  size_t nameAt = out_.size();
  out_ += '<';
  // Declarations go after the name, which is known only once they are in scope: write them
  // into a side buffer first.
  std::string decls;
  if (declareFirst) {
    // declare appends to out_, so the real output is swapped aside and the declarations collect in
    // an empty string.
    std::string saved;
    saved.swap(out_);
    for (const Binding& b : *declareFirst) {
      if (b.prefix == "xml" || b.prefix == "xmlns") continue;
      const std::string* bound = lookup(b.prefix);
      // A binding already in force is not repeated, and an empty URI for an unbound prefix needs
      // no declaration either.
      if (bound ? *bound == b.uri : b.uri.empty()) continue;
      declare(b.prefix, b.uri);
    }
    decls.swap(out_);
    out_.swap(saved);
  }
  std::string prefix;
  if (uri.empty()) {
    // An element without a namespace would fall into an inherited default one, so that default is
    // cancelled with xmlns="". If none is in force, nothing is written.
    const std::string* def = lookup("");
    if (def && !def->empty()) {
      std::string saved;
      saved.swap(out_);
      declare("", "");
      decls += out_;
      out_.swap(saved);
    }
  } else {
    std::string saved;
    saved.swap(out_);
    // Besides returning the prefix, this may write a declaration, which is picked up from the
    // swapped buffer.
    prefix = prefixFor(uri, preferredPrefix, false);
    decls += out_;
    out_.swap(saved);
  }
  std::string name = prefix.empty() ? std::string(local) : prefix + ":" + std::string(local);
  out_.resize(nameAt + 1);
  out_ += name;
  out_ += decls;
  names_.push_back(std::move(name));
  tagOpen_ = true;
  declsEnd_ = out_.size();
}

void Writer::attribute(std::string_view uri, std::string_view local, std::string_view value,
                       std::string_view preferredPrefix) {
  if (uri.empty()) {
    out_ += ' ';
  } else {
    // Finding the prefix may declare its namespace on the tag: the declaration joins the
    // tag's others, ahead of every attribute.
    const size_t before = out_.size();
    std::string prefix = prefixFor(uri, preferredPrefix, true);
    // With attributes already written, the new declaration stands behind them and is moved
    // forward: <a x="1" xmlns:r="u" becomes <a xmlns:r="u" x="1". This has to happen before the
    // attribute's own name is appended.
    if (out_.size() != before && tagOpen_ && before > declsEnd_) {
      std::string decl = out_.substr(before);
      out_.resize(before);
      out_.insert(declsEnd_, decl);
    }
    // The mark moves past the new declaration so that the next one lands behind it; with none
    // added, the growth is zero.
    if (tagOpen_) declsEnd_ += out_.size() - before;
    out_ += ' ';
    out_ += prefix;
    out_ += ':';
  }
  out_ += local;
  out_ += "=\"";
  appendEscaped(value, true);
  out_ += '"';
}

void Writer::text(std::string_view utf8) {
  // Even an empty text closes the start tag, so the element ends as <t></t> and not as <t/>.
  closeTag();
  appendEscaped(utf8, false);
}

void Writer::text(const std::wstring& wide) {
  closeTag();
  appendEscaped(wide, false);
}

void Writer::endElement() {
  if (tagOpen_) {
    out_ += "/>";
    tagOpen_ = false;
  } else {
    out_ += "</";
    out_ += names_.back();
    out_ += '>';
  }
  names_.pop_back();
  // Cutting the stack back to its size at the start tag ends the scope of all the element's
  // declarations at once.
  scope_.resize(marks_.back());
  marks_.pop_back();
}

void Writer::appendEscaped(std::string_view s, bool inAttribute) {
  for (char c : s) {
    switch (c) {
      case '&': out_ += "&amp;"; break;
      case '<': out_ += "&lt;"; break;
      case '>': out_ += "&gt;"; break;
      case '"':
        if (inAttribute) out_ += "&quot;";
        else out_ += c;
        break;
      // A parser turns a literal carriage return into a line feed, and tabs and line feeds in
      // attributes into spaces. Character references bring them back unchanged.
      case '\r': out_ += "&#13;"; break;
      case '\n':
        if (inAttribute) out_ += "&#10;";
        else out_ += c;
        break;
      case '\t':
        if (inAttribute) out_ += "&#9;";
        else out_ += c;
        break;
      default:
        // Without the cast, bytes of multi-byte UTF-8 sequences would be negative where char is
        // signed and would be taken for control characters.
        if (static_cast<unsigned char>(c) < 0x20) throw Error(Errc::badCharacter, errorDescription(Errc::badCharacter) + std::string(": ") + codePoint(static_cast<unsigned char>(c)));
        out_ += c;
    }
  }
}

void Writer::appendEscaped(const std::wstring& s, bool inAttribute) {
  // The whole text is checked and converted before any of it is appended, so a bad character
  // leaves no partial value in the output.
  std::string utf8;
  utf8.reserve(s.size());
  for (wchar_t w : s) {
    uint32_t c = static_cast<uint32_t>(w);
    if (!isXmlChar(c))
      throw Error(Errc::badCharacter, errorDescription(Errc::badCharacter) + std::string(": ") + codePoint(c));
    appendUtf8(utf8, &w, 1);
  }
  appendEscaped(utf8, inAttribute);
}

void Writer::attributes(const Element& e) {
  const TypeInfo& info = e.typeInfo();
  std::string value;
  for (unsigned a = 0; a < info.attrCount; ++a) {
    if (!e.isset(a)) continue;
    const AttrInfo& attr = info.attrs[a];
    std::string_view uri = attr.ns ? info.namespaces->uris[attr.ns] : "";
    std::string_view prefix = attr.ns ? info.namespaces->prefixes[attr.ns] : "";
    std::string name;
    // The name is completed before the space is written, because prefixFor may append a namespace
    // declaration to out_ itself.
    if (!uri.empty()) name = prefixFor(uri, prefix, true) + ":";
    name += attr.local;
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    // Strings go straight from wide text to the escaper, which checks each character; other kinds
    // are formatted into the reused buffer first.
    if (attr.kind == Kind::String) {
      appendEscaped(e.textValue(a), true);
    } else {
      value.clear();
      formatAttrValue(attr, e.rawValue(a), value);
      appendEscaped(value, true);
    }
    out_ += '"';
  }
  for (const ForeignAttr& f : e.foreignAttributes()) attribute(f.uri, f.local, f.value, f.prefix);
}

void Writer::content(const Element& e) {
  const TypeInfo& info = e.typeInfo();
  if (info.hasText) text(e.text());
  // Kept foreign elements, in the order of their places, merged with the slots in one pass.
  std::vector<const ForeignElement*> foreign;
  for (const ForeignElement& f : e.foreignElements()) foreign.push_back(&f);
  // Sorting by slot and then by the number of items in front lets one index walk the list. The
  // stable sort keeps elements that share a place in their original order.
  std::stable_sort(foreign.begin(), foreign.end(), [](const ForeignElement* a, const ForeignElement* b) {
    return a->slot != b->slot ? a->slot < b->slot : a->after < b->after;
  });
  size_t next = 0;
  while (next < foreign.size() && foreign[next]->slot < 0) raw(foreign[next++]->content);
  for (unsigned s = 0; s < info.slotCount; ++s) {
    size_t n = e.slotSize(s);
    for (size_t i = 0; i < n; ++i) {
      const Element& item = e.slotItem(s, i);
      // An item of the raw type is replayed from its kept content. The address of its type
      // description shows that the cast is valid.
      if (info.slots[s].kind == SlotKind::Any) {
        if (&item.typeInfo() == &rawTypeInfo) raw(static_cast<const RawElement&>(item).content());
      } else {
        // The name comes from the item's own entry in the parent's child table, since a mixed slot
        // holds elements of several names.
        const ChildInfo& child = info.children[item.childIndex()];
        const NamespaceTable& ns = *info.namespaces;
        element(item, child.ns ? ns.uris[child.ns] : "", child.local, child.ns ? ns.prefixes[child.ns] : "");
      }
      // After item i, i + 1 items have been written: an element with after = 1 goes between the
      // first and second. One with after = 5 in a slot of three items waits for the loop behind
      // the slot.
      while (next < foreign.size() && foreign[next]->slot == static_cast<int>(s) && foreign[next]->after <= i + 1)
        raw(foreign[next++]->content);
    }
    // Those whose neighbours have been removed since stay at the end of their slot.
    while (next < foreign.size() && foreign[next]->slot <= static_cast<int>(s)) raw(foreign[next++]->content);
  }
  while (next < foreign.size()) raw(foreign[next++]->content);
}

void Writer::element(const Element& e, std::string_view uri, std::string_view local,
                     std::string_view preferredPrefix) {
  // Passing null when the element has no bindings of its own keeps startElement's short path
  // available.
  startElement(uri, local, preferredPrefix, e.bindings().empty() ? nullptr : &e.bindings());
  attributes(e);
  // A hook, found by the type's address, replaces only the content. Tags and attributes are
  // written here, so it must close each element it opens.
  const WriteHook* hook = hooks_ ? hooks_->writeHook(&e.typeInfo()) : nullptr;
  if (hook) (*hook)(*this, e);
  else content(e);
  endElement();
}

void Writer::raw(const RawContent& content) {
  RawEvent e;
  std::vector<Binding> bindings;
  for (size_t at = 0; content.next(at, e);) {
    if (e.kind == RawEvent::text) {
      text(e.value);
    } else if (e.kind == RawEvent::end) {
      endElement();
    } else {
      bindings.clear();
      for (const auto& b : e.bindings) bindings.push_back({std::string(b.first), std::string(b.second)});
      // The list is passed even when empty; prefixes not bound by it are resolved against the
      // scope at this place in the output.
      startElement(e.uri, e.local, e.prefix, &bindings);
      for (const RawAttr& a : e.attrs) attribute(a.uri, a.local, a.value, a.prefix);
    }
  }
}

void Writer::document(const Element& root, const RootInfo& info) {
  out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  const NamespaceTable& ns = *info.type->namespaces;
  // Bindings held by the root win as a whole; the declarations listed for the root type are used
  // only when it has none.
  std::vector<Binding> decls = root.bindings();
  if (decls.empty()) {
    for (unsigned i = 0; i < info.declareCount; ++i) {
      uint8_t n = info.declare[i];
      decls.push_back({ns.prefixes[n], ns.uris[n]});
    }
  }
  std::string_view uri = info.ns ? ns.uris[info.ns] : "";
  // The root's name comes from RootInfo because no parent's child table supplies one. The
  // remaining steps are those of element.
  startElement(uri, info.local, info.ns ? ns.prefixes[info.ns] : "", &decls);
  attributes(root);
  const WriteHook* hook = hooks_ ? hooks_->writeHook(&root.typeInfo()) : nullptr;
  if (hook) (*hook)(*this, root);
  else content(root);
  endElement();
}

}  // namespace xml
}  // namespace korvo
