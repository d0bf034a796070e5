// The XML writer: elements in schema order (the order of the slots in TypeInfo, whatever the order
// in which they were made), foreign content back in its place, and every namespace declared
// where it is needed. Texts are checked: a character that XML 1.0 cannot carry ends the write.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/kverror.h"
#include "xml/core/Element.h"
#include "xml/core/Reader.h"
#include "xml/core/Schema.h"
#include "xml/core/Status.h"

namespace korvo {
namespace xml {

class Writer {
public:
  explicit Writer(std::string& out, const Hooks* hooks = nullptr);

  // Writes a whole document: the XML declaration and `root` as the element of `info`. The root's
  // namespace declarations as read are written again; a new root declares the usual ones.
  void document(const Element& root, const RootInfo& info);

  // The generic form of one element: start tag, attributes, content, end tag.
  void element(const Element& element, std::string_view uri, std::string_view local,
               std::string_view preferredPrefix = {});
  // Kept content, as read.
  void raw(const RawContent& content);

  // Low-level calls for write hooks. Names are UTF-8; values and texts unescaped UTF-8.
  void startElement(std::string_view uri, std::string_view local, std::string_view preferredPrefix = {},
                    const std::vector<Binding>* declare = nullptr);
  void attribute(std::string_view uri, std::string_view local, std::string_view value,
                 std::string_view preferredPrefix = {});
  void text(std::string_view utf8);
  void text(const std::wstring& wide);
  void endElement();
  // Writes the children of a modelled element, as the generic form does.
  void content(const Element& element);

private:
  void closeTag();
  const std::string* lookup(std::string_view prefix) const;
  std::string prefixFor(std::string_view uri, std::string_view preferred, bool forAttribute);
  void declare(const std::string& prefix, std::string_view uri);
  void attributes(const Element& element);
  void appendEscaped(std::string_view utf8, bool inAttribute);
  void appendEscaped(const std::wstring& wide, bool inAttribute);

  std::string& out_;
  const Hooks* hooks_;
  std::vector<Binding> scope_;
  std::vector<size_t> marks_;
  std::vector<std::string> names_;
  bool tagOpen_ = false;
  // Where the open start tag's namespace declarations end: a declaration an attribute needs is
  // put there, so that a tag always lists its declarations before its attributes, as a read
  // of the output keeps them.
  size_t declsEnd_ = 0;
  unsigned generated_ = 0;
};

}  // namespace xml
}  // namespace korvo
