// The shared strings part: the texts that string cells refer to by index, with an index from
// (escaped) text to item so that writing a text reuses an equal item.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <string>

#include "xml/book/XmlFile.h"
#include "xml/generated/Flavours.h"

namespace korvo {

template <class Tag>
class SharedStrings : public XmlFile<typename Sml<Tag>::c_sst> {
public:
  // An empty sst without attributes.
  SharedStrings() = default;
  // The part parsed from bytes or a file (XmlFile's failures), indexed.
  SharedStrings(const char* data, size_t size);
  explicit SharedStrings(const std::wstring& path);

  // The item's text: its `t`, else its runs joined; escapes (_xHHHH_) are left in place.
  // kverror "index is out of range or no value" past the end.
  std::wstring stringByIndex(size_t i) const;
  // Escapes `text` (StrUtil::xmlEsc), counts the use in `count` and returns the position of an
  // equal item, appending one when there is none.
  size_t addString(std::wstring text);
  size_t size() const;

private:
  // Builds the index at the first addString: a book that is only read never pays for it.
  void fillIndex();
  std::unordered_map<std::wstring, size_t> index_;
  bool indexed_ = false;
};

}  // namespace korvo
