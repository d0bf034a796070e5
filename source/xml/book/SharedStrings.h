// The shared strings part: the texts that string cells refer to by index, with an index from
// (escaped) text to item so that writing a text reuses an equal item.
//
// A book of a million string cells holds hundreds of thousands of items, so an item that is only
// a plain text (`<si><t>text</t></si>`, the form nearly every writer uses) is kept as UTF-8 in one
// pool, with a flag for xml:space="preserve"; only items with runs, phonetic parts or foreign
// markup keep their element (rich items). The sst element itself (its attributes, extLst and
// foreign content) stays in the tree; hooks stream the items in and out of the store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/StringIndex.h"
#include "xml/book/XmlFile.h"
#include "xml/core/Reader.h"
#include "xml/core/Writer.h"
#include "xml/generated/Flavours.h"

namespace korvo {

// The text of a string item, shared or inline: its `t`, else its runs joined (phonetic runs
// are no part of it); escapes (_xHHHH_) are left in place.
template <class Rst>
std::wstring rstText(const Rst& si) {
  if (si.isset_t()) return si.get_t();
  std::wstring text;
  for (size_t r = 0; r < si.size_r(); ++r) text += si.get_r(r).get_t();
  return text;
}

template <class Tag>
class SharedStrings : public XmlFile<typename Sml<Tag>::c_sst> {
public:
  using Rst = typename Sml<Tag>::c_CT_Rst;

  // An empty sst without attributes.
  SharedStrings();
  // The part parsed from bytes or a file (XmlFile's failures).
  SharedStrings(const char* data, size_t size);
  explicit SharedStrings(const std::wstring& path);
  SharedStrings(const SharedStrings&) = delete;
  SharedStrings& operator=(const SharedStrings&) = delete;

  // The item's text: its `t`, else its runs joined; escapes (_xHHHH_) are left in place.
  // kverror "index is out of range or no value" past the end.
  std::wstring stringByIndex(size_t i) const;
  // The UTF-8 text of a plain item, escapes left in place, terminated by a NUL: readers of a
  // char book take it without a round through wide text. Valid until the next addString; null
  // for a rich item; the same failure as stringByIndex past the end.
  const char* plainText(size_t i) const;
  // Escapes `text` (StrUtil::xmlEsc), counts the use in `count` and returns the position of an
  // equal item, appending one when there is none.
  size_t addString(std::wstring text);
  size_t size() const { return items_.size(); }

  void save(std::string& target) override;

private:
  // A plain item: `size` bytes of the pool from `start`, followed by a NUL. A rich one: size == kRich and start
  // the position in rich_.
  struct Item {
    uint32_t start;
    uint32_t size : 31;
    uint32_t preserve : 1;
  };
  static constexpr uint32_t kRich = 0x7FFFFFFFu;

  class ReadSink;
  // Parses the part from `size` bytes of `data`, or from the file at `path` when it is given.
  void parse(const char* data, size_t size, const std::wstring* path = nullptr);
  // Reads a large part in pieces on several threads; false (and nothing changed) when it is not
  // cut or any piece fails.
  bool parseInPieces(const char* data, size_t size);
  // Hooks that stream the items of a part of `size` bytes through `sink` into this store.
  xml::Hooks readHooks(ReadSink& sink, size_t size);
  // Takes one item read into `rst`: into the pool when it is plain, else as a rich item.
  void take(Rst& rst);
  void appendPlain(std::string_view utf8, bool preserve);
  void appendRich(std::unique_ptr<Rst> rst);
  // The text by which items are compared: UTF-8 of the item's text.
  std::string_view keyOf(uint32_t i) const;
  void fillIndex();
  xml::Hooks writeHooks() const;

  std::vector<Item> items_;
  std::string pool_;
  std::vector<std::unique_ptr<Rst>> rich_;
  std::vector<std::string> richKeys_;  // filled with the index

  // The index of item positions by their key, built at the first addString: a book that is
  // only read never pays for it.
  static uint32_t hashOf(std::string_view key) { return uint32_t(std::hash<std::string_view>()(key)); }
  StringIndex<> index_;
  bool indexed_ = false;
};

}  // namespace korvo
