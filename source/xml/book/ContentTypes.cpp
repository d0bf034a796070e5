#include "xml/book/ContentTypes.h"

#include "core/FileUtil.h"

namespace korvo {

using contentypes::c_CT_Default;
using contentypes::c_CT_Override;
using contentypes::c_CT_Types;

ContentTypes::ContentTypes(const char* data, size_t size)
    : XmlFile<contentypes::c_Types>(data, size) {
  fillMaps();
}

ContentTypes::ContentTypes(const std::wstring& path) : XmlFile<contentypes::c_Types>(path) {
  fillMaps();
}

void ContentTypes::fillMaps() {
  defaults_.clear();
  overrides_.clear();
  for (auto& item : root.items()) {
    if (item->childIndex() == c_CT_Types::k_Default) {
      auto* d = static_cast<c_CT_Default*>(item.get());
      defaults_[d->get_Extension()] = d;
    } else {
      auto* o = static_cast<c_CT_Override*>(item.get());
      overrides_[o->get_PartName()] = o;
    }
  }
}

std::wstring ContentTypes::contentType(std::wstring path) const {
  FileUtil::normalize(path);
  auto o = overrides_.find(path);
  if (o != overrides_.end()) return o->second->get_ContentType();
  auto d = defaults_.find(FileUtil::getExtension(path));
  if (d != defaults_.end()) return d->second->get_ContentType();
  return std::wstring();
}

namespace {

// Gives the entry `index` holds under `key` the content type, or appends a new entry (made by
// `append`, which names it) with that type; overrides and defaults differ only in their key.
template <class Entry, class Append>
void setContentType(std::map<std::wstring, Entry*, CaseInsensitiveLess>& index,
                    const std::wstring& key, const std::wstring& contentType, Append append) {
  auto it = index.find(key);
  if (it != index.end()) {
    it->second->set_ContentType(contentType);
    return;
  }
  Entry& entry = append();
  entry.set_ContentType(contentType);
  index[key] = &entry;
}

}  // namespace

void ContentTypes::addOverride(const std::wstring& partName, const std::wstring& contentType) {
  setContentType(overrides_, partName, contentType, [&]() -> c_CT_Override& {
    c_CT_Override& o = root.append_Override();
    o.set_PartName(partName);
    return o;
  });
}

void ContentTypes::addDefault(const std::wstring& extension, const std::wstring& contentType) {
  setContentType(defaults_, extension, contentType, [&]() -> c_CT_Default& {
    c_CT_Default& d = root.append_Default();
    d.set_Extension(extension);
    return d;
  });
}

void ContentTypes::delOverride(const std::wstring& partName) {
  bool removed = false;
  for (size_t i = root.size_Override(); i-- > 0;) {
    if (root.get_Override(i).get_PartName() == partName) {
      root.delete_Override(i);
      removed = true;
    }
  }
  // The index may point at a removed element, or at a survivor whose name differs in case
  // only: rebuilding keeps it equal to the tree either way.
  if (removed) fillMaps();
}

}  // namespace korvo
