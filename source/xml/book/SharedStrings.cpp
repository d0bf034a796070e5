#include "xml/book/SharedStrings.h"

#include "api/StrUtil.h"

namespace korvo {

namespace {
const char* const kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
}

template <class Tag>
SharedStrings<Tag>::SharedStrings(const char* data, size_t size)
    : XmlFile<typename Sml<Tag>::c_sst>(data, size) {}

template <class Tag>
SharedStrings<Tag>::SharedStrings(const std::wstring& path)
    : XmlFile<typename Sml<Tag>::c_sst>(path) {}

template <class Tag>
void SharedStrings<Tag>::fillIndex() {
  if (indexed_) return;
  index_.clear();
  index_.reserve(this->root.size_si());
  // Of equal items the last is the one reused.
  for (size_t i = 0; i < this->root.size_si(); ++i) index_[stringByIndex(i)] = i;
  indexed_ = true;
}

template <class Tag>
size_t SharedStrings<Tag>::size() const {
  return this->root.size_si();
}

template <class Tag>
std::wstring SharedStrings<Tag>::stringByIndex(size_t i) const {
  if (i >= this->root.size_si()) throw kverror("index is out of range or no value");
  const auto& si = this->root.get_si(i);
  if (si.isset_t()) return si.get_t();
  std::wstring text;
  for (size_t r = 0; r < si.size_r(); ++r) text += si.get_r(r).get_t();
  return text;
}

template <class Tag>
size_t SharedStrings<Tag>::addString(std::wstring text) {
  StrUtil::xmlEsc(text);
  auto& sst = this->root;
  const uint32_t count = sst.isset_count() ? sst.get_count() : 0;
  // count is a 32-bit attribute: it stops at its top instead of wrapping to 0.
  sst.set_count(count == 0xFFFFFFFFu ? count : count + 1);
  fillIndex();
  auto it = index_.find(text);
  if (it != index_.end()) return it->second;
  auto& si = sst.append_si();
  si.set_t(text);
  // Readers strip blanks at either end of a text without xml:space="preserve"; the strict
  // part needs it as much as the transitional one.
  if (!text.empty() && (text.front() == L' ' || text.back() == L' '))
    si.getelem_t().setForeignAttribute(kXmlNamespace, "xml", "space", "preserve");
  const size_t pos = sst.size_si() - 1;
  sst.set_uniqueCount(uint32_t(sst.size_si()));
  index_[text] = pos;
  return pos;
}

template class SharedStrings<excelNormal_tag>;
template class SharedStrings<excelStrict_tag>;

}  // namespace korvo
