#include "xml/book/SharedStrings.h"

#include <algorithm>
#include <cstring>

#include "core/StrUtil.h"
#include "core/TextConv.h"
#include "xml/core/ContentSplit.h"
#include "xml/core/Document.h"
#include "xml/core/Namespaces.h"
#include "xml/core/ValueText.h"

namespace korvo {

namespace {

const char* const kXmlNamespace = xml::ns::xml;
// xml:space as the reader names it.
const char* const kXmlSpace = KORVO_NS_XML "\x01space\x01xml";

template <class Tag>
struct SstNamespace {
  static constexpr const char* uri = xml::ns::of<Tag>(xml::ns::spreadsheetml);
};

// The slot of the sst element's child `local`.
unsigned slotOf(const xml::TypeInfo& info, const char* local) {
  for (unsigned c = 0; c < info.childCount; ++c)
    if (std::string_view(info.children[c].local) == local) return info.children[c].slot;
  throw kverror(std::string("no child ") + local);
}

std::string shown(const xml::QName& name) {
  std::string s;
  if (!name.prefix.empty()) s.append(name.prefix).append(":");
  return s.append(name.local);
}

}  // namespace

// The children of the sst element: each `si` is read by the generic binding into one reused
// element and then taken into the store; extLst and foreign elements go to the tree, as the
// generic reading of the sst element would place them.
template <class Tag>
class SharedStrings<Tag>::ReadSink : public xml::Sink {
public:
  // `itemsOnly` reads a piece of the items alone: anything but an item fails the read.
  explicit ReadSink(SharedStrings& owner, bool itemsOnly = false)
      : owner_(owner),
        itemsOnly_(itemsOnly),
        siSlot_(slotOf(Sml<Tag>::c_CT_Sst::typeInfo, "si")),
        extSlot_(slotOf(Sml<Tag>::c_CT_Sst::typeInfo, "extLst")) {}

  // The sst element being read (the reader fills a fresh root and keeps it only on success).
  void setTarget(xml::Element& sst) { sst_ = static_cast<typename Sml<Tag>::c_CT_Sst*>(&sst); }

  xml::Sink* startChild(xml::Reader& reader, const xml::QName& name, const char** attributes) override {
    auto& root = *sst_;
    if (itemsOnly_ && (name.uri != SstNamespace<Tag>::uri || name.local != "si")) {
      reader.fail(xml::Errc::unexpectedElement, shown(name));
      return nullptr;
    }
    if (name.uri == SstNamespace<Tag>::uri) {
      if (name.local == "si") {
        last_ = int(siSlot_);
        if (!*attributes) {
          item_.begin();
          return &item_;
        }
        scratch_.reset();
        return reader.bind(scratch_, attributes, [this](xml::Element&) { owner_.take(scratch_); });
      }
      if (name.local == "extLst") {
        if (root.isset_extLst()) {
          reader.fail(xml::Errc::duplicateElement, shown(name));
          return nullptr;
        }
        last_ = int(extSlot_);
        return reader.bind(root.get_extLst(), attributes);
      }
    }
    // Anything else is kept in its place, as the element tree keeps it.
    const int anchor = last_;
    const size_t after = anchor < 0 ? 0 : anchor == int(siSlot_) ? owner_.items_.size() : 1;
    return reader.capture(name, attributes, [&root, anchor, after](xml::RawContent content) {
      root.addForeignElement(anchor, after, std::move(content));
    });
  }

private:
  // One `si` without attributes. A lone `t` (with at most xml:space="preserve") goes straight to
  // the pool; at anything else the item becomes an element, filled from there on as the generic
  // binding fills it, and is taken as a whole at its end.
  class ItemSink : public xml::Sink {
  public:
    explicit ItemSink(SharedStrings& owner) : owner_(owner) {}

    void begin() {
      haveT_ = preserve_ = full_ = false;
      text_.clear();
      tForeign_ = xml::RawContent();
      last_ = -1;
    }

    xml::Sink* startChild(xml::Reader& reader, const xml::QName& name, const char** attributes) override {
      const bool sml = name.uri == SstNamespace<Tag>::uri;
      if (!full_ && sml && name.local == "t" && !haveT_ && plainT(attributes)) {
        haveT_ = true;
        preserve_ = *attributes != nullptr;
        last_ = int(slot("t"));
        return &textSink_;
      }
      makeFull();
      if (sml) {
        if (name.local == "t" || name.local == "phoneticPr") {
          const bool t = name.local == "t";
          if (t ? rst_.isset_t() : rst_.isset_phoneticPr()) {
            reader.fail(xml::Errc::duplicateElement, shown(name));
            return nullptr;
          }
          last_ = int(slot(t ? "t" : "phoneticPr"));
          return reader.bind(t ? rst_.getelem_t() : static_cast<xml::Element&>(rst_.get_phoneticPr()), attributes);
        }
        if (name.local == "r") {
          last_ = int(slot("r"));
          return reader.bind(rst_.append_r(), attributes);
        }
        if (name.local == "rPh") {
          last_ = int(slot("rPh"));
          return reader.bind(rst_.append_rPh(), attributes);
        }
      }
      // Anything else, of another namespace or an element of the schema's own that does not
      // belong here, is kept in its place, as the element tree keeps it.
      const int anchor = last_;
      const size_t after = anchor >= 0 ? rst_.slotSize(unsigned(anchor)) : 0;
      Rst* rst = &rst_;
      return reader.capture(name, attributes, [rst, anchor, after](xml::RawContent content) {
        rst->addForeignElement(anchor, after, std::move(content));
      });
    }

    void end(xml::Reader&) override {
      if (!full_ && tForeign_.empty() && haveT_) {
        owner_.appendPlain(text_, preserve_);
        return;
      }
      makeFull();
      owner_.take(rst_);
    }

  private:
    // The text of the item's `t`; elements inside it are kept as its foreign content.
    struct TextSink : xml::Sink {
      explicit TextSink(ItemSink& item) : item(item) {}
      ItemSink& item;
      xml::Sink* startChild(xml::Reader& reader, const xml::QName& name, const char** attributes) override {
        return reader.capture(name, attributes,
                              [this](xml::RawContent content) { item.tForeign_.append(content); });
      }
      void text(xml::Reader&, const char* data, size_t size) override { item.text_.append(data, size); }
    };

    static bool plainT(const char** attributes) {
      return !*attributes || (!attributes[2] && std::strcmp(attributes[0], kXmlSpace) == 0 &&
                              std::strcmp(attributes[1], "preserve") == 0);
    }
    static unsigned slot(const char* local) { return slotOf(Rst::typeInfo, local); }

    // Turns what the item holds so far into the element.
    void makeFull() {
      if (full_) return;
      full_ = true;
      rst_.reset();
      if (!haveT_) return;
      std::wstring wide;
      appendWide(wide, text_.data(), text_.size());
      rst_.set_t(wide);
      xml::Element& t = rst_.getelem_t();
      if (preserve_) t.setForeignAttribute(kXmlNamespace, "xml", "space", "preserve");
      if (!tForeign_.empty()) t.addForeignElement(-1, 0, std::move(tForeign_));
      tForeign_ = xml::RawContent();
    }

    SharedStrings& owner_;
    bool haveT_ = false, preserve_ = false, full_ = false;
    int last_ = -1;
    std::string text_;
    xml::RawContent tForeign_;
    Rst rst_;
    TextSink textSink_{*this};
    friend struct TextSink;
  };

  SharedStrings& owner_;
  const bool itemsOnly_;
  const unsigned siSlot_, extSlot_;
  int last_ = -1;
  ItemSink item_{owner_};
  Rst scratch_;
  typename Sml<Tag>::c_CT_Sst* sst_ = nullptr;
};

template <class Tag>
SharedStrings<Tag>::SharedStrings() = default;

template <class Tag>
SharedStrings<Tag>::SharedStrings(const char* data, size_t size) : SharedStrings() {
  if (size == 0) throw kverror("data is empty");
  parse(data, size);
}

template <class Tag>
SharedStrings<Tag>::SharedStrings(const std::wstring& path) : SharedStrings() {
  parse(nullptr, 0, &path);
}

template <class Tag>
xml::Hooks SharedStrings<Tag>::readHooks(ReadSink& sink, size_t size) {
  xml::Hooks hooks;
  hooks.read.push_back({&Sml<Tag>::c_CT_Sst::typeInfo, [this, &sink, size](xml::Reader&, xml::Element& sst) {
                          sink.setTarget(sst);
                          // Room for what the part can hold at most, so that the store does not
                          // grow by copies: an item takes at least "<si/>", and the texts with
                          // their NULs take fewer bytes than the markup that carries them. The
                          // count the part announces is believed only below that bound.
                          const auto& announced = static_cast<const typename Sml<Tag>::c_CT_Sst&>(sst);
                          if (size > 0 && announced.isset_uniqueCount())
                            items_.reserve(std::min<size_t>(announced.get_uniqueCount(), size / 5));
                          pool_.reserve(size);
                          return &sink;
                        }});
  return hooks;
}

template <class Tag>
void SharedStrings<Tag>::parse(const char* data, size_t size, const std::wstring* path) {
  if (!path && parseInPieces(data, size)) return;
  ReadSink sink(*this);
  const xml::Hooks hooks = readHooks(sink, size);
  xml::check(path ? this->root.unmarshalFile(toUtf8(*path), &hooks) : this->root.unmarshal(data, size, &hooks));
}

// A book of many strings spends most of its load here, so a large part is read in pieces side
// by side, each into a store of its own, and the stores are joined in order. Pieces take items
// only: a part with anything else among them (an extLst, foreign markup) fails a piece and is
// read again as a whole, like any part whose pieces fail, which gives the result and the
// message of record.
template <class Tag>
bool SharedStrings<Tag>::parseInPieces(const char* data, size_t size) {
  std::vector<std::unique_ptr<SharedStrings>> parts(xml::maxPieces);
  typename Sml<Tag>::c_sst rest;
  auto readRest = [&](const std::vector<std::string_view>& document) {
    SharedStrings none;
    ReadSink sink(none, true);
    const xml::Hooks hooks = none.readHooks(sink, 0);
    return xml::parseDocument(rest, Sml<Tag>::c_sst::rootInfo, document, &hooks);
  };
  auto readPiece = [&](size_t i, const std::vector<std::string_view>& document) {
    parts[i].reset(new SharedStrings);
    ReadSink sink(*parts[i], true);
    size_t bytes = 0;
    for (std::string_view piece : document) bytes += piece.size();
    const xml::Hooks hooks = parts[i]->readHooks(sink, bytes);
    return xml::parseDocument(parts[i]->root, Sml<Tag>::c_sst::rootInfo, document, &hooks);
  };
  if (!xml::readInPieces(data, size, SstNamespace<Tag>::uri, "sst", "si>", readRest, readPiece)) return false;
  while (!parts.empty() && !parts.back()) parts.pop_back();
  size_t items = 0, pool = 0, rich = 0;
  for (const auto& part : parts) {
    items += part->items_.size();
    pool += part->pool_.size();
    rich += part->rich_.size();
  }
  // Pool positions are 32 bits: a pool that large is left to the whole read, which keeps the
  // items past the limit as rich ones.
  if (pool >= 0xFFFFFFFFu) return false;
  std::vector<Item> allItems;
  std::string allPool;
  std::vector<std::unique_ptr<Rst>> allRich;
  allItems.reserve(items);
  allPool.reserve(pool);
  allRich.reserve(rich);
  for (auto& part : parts) {
    const uint32_t poolBase = static_cast<uint32_t>(allPool.size());
    const uint32_t richBase = static_cast<uint32_t>(allRich.size());
    for (Item item : part->items_) {
      item.start += item.size == kRich ? richBase : poolBase;
      allItems.push_back(item);
    }
    allPool += part->pool_;
    for (auto& r : part->rich_) allRich.push_back(std::move(r));
    part.reset();
  }
  this->root.swap(rest);
  items_.swap(allItems);
  pool_.swap(allPool);
  rich_.swap(allRich);
  return true;
}

namespace {

// A `t` and nothing else: no runs, no phonetic parts, no foreign markup on the item.
template <class Rst>
bool textOnly(const Rst& rst) {
  return rst.isset_t() && rst.size_r() == 0 && rst.size_rPh() == 0 && !rst.isset_phoneticPr() &&
         rst.foreignAttributes().empty() && rst.foreignElements().empty() && rst.bindings().empty();
}

}  // namespace

template <class Tag>
void SharedStrings<Tag>::take(Rst& rst) {
  // Plain: a `t` and nothing else, no foreign markup but xml:space="preserve" on the `t`.
  bool plain = textOnly(rst);
  bool preserve = false;
  if (plain) {
    const xml::Element& t = rst.getelem_t();
    plain = t.foreignElements().empty() && t.bindings().empty() && t.foreignAttributes().size() <= 1;
    if (plain && t.foreignAttributes().size() == 1) {
      const xml::ForeignAttr& a = t.foreignAttributes()[0];
      preserve = a.uri == kXmlNamespace && a.local == "space" && a.value == "preserve";
      plain = preserve;
    }
  }
  if (plain) {
    std::string utf8;
    const std::wstring& text = rst.get_t();
    appendUtf8(utf8, text.data(), text.size());
    if (pool_.size() + utf8.size() < 0xFFFFFFFFu && utf8.size() < kRich) {
      appendPlain(utf8, preserve);
      rst.reset();
      return;
    }
  }
  std::unique_ptr<Rst> kept(new Rst);
  kept->swap(rst);
  appendRich(std::move(kept));
}

template <class Tag>
void SharedStrings<Tag>::appendPlain(std::string_view utf8, bool preserve) {
  Item item;
  item.start = static_cast<uint32_t>(pool_.size());
  item.size = static_cast<uint32_t>(utf8.size());
  item.preserve = preserve ? 1 : 0;
  pool_.append(utf8.data(), utf8.size());
  pool_.push_back('\0');
  items_.push_back(item);
}

template <class Tag>
void SharedStrings<Tag>::appendRich(std::unique_ptr<Rst> rst) {
  rich_.push_back(std::move(rst));
  Item item;
  item.start = static_cast<uint32_t>(rich_.size() - 1);
  item.size = kRich;
  item.preserve = 0;
  items_.push_back(item);
  if (indexed_) richKeys_.push_back(xml::toUtf8Text(stringByIndex(items_.size() - 1)));
}

template <class Tag>
std::wstring SharedStrings<Tag>::stringByIndex(size_t i) const {
  if (i >= items_.size()) throw kverror("index is out of range or no value");
  const Item& item = items_[i];
  if (item.size != kRich) {
    std::wstring text;
    appendWide(text, pool_.data() + item.start, item.size);
    return text;
  }
  return rstText(*rich_[item.start]);
}

template <class Tag>
const char* SharedStrings<Tag>::plainText(size_t i) const {
  if (i >= items_.size()) throw kverror("index is out of range or no value");
  const Item& item = items_[i];
  return item.size != kRich ? pool_.data() + item.start : nullptr;
}

template <class Tag>
std::string_view SharedStrings<Tag>::keyOf(uint32_t i) const {
  const Item& item = items_[i];
  if (item.size != kRich) return std::string_view(pool_.data() + item.start, item.size);
  return richKeys_[item.start];
}

template <class Tag>
void SharedStrings<Tag>::fillIndex() {
  if (indexed_) return;
  richKeys_.clear();
  richKeys_.reserve(rich_.size());
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].size == kRich) richKeys_.push_back(xml::toUtf8Text(stringByIndex(i)));
  // Of equal items the last is the one reused: the last is inserted first. An item with runs
  // or phonetic parts is never reused: a plain text written into a cell must not show another
  // cell's bold or coloured runs, so writeStr finds or adds a plain item.
  for (size_t i = items_.size(); i-- > 0;) {
    if (items_[i].size == kRich && !textOnly(*rich_[items_[i].start])) continue;
    const std::string_view key = keyOf(uint32_t(i));
    const uint32_t hash = hashOf(key);
    const auto spot = index_.seek(hash, [&](uint32_t pos) { return keyOf(pos) == key; });
    if (!spot.found) index_.put(spot, hash, uint32_t(i));
  }
  indexed_ = true;
}

template <class Tag>
size_t SharedStrings<Tag>::addString(std::wstring text) {
  StrUtil::xmlEsc(text);
  auto& sst = this->root;
  const uint32_t count = sst.isset_count() ? sst.get_count() : 0;
  // count is a 32-bit attribute: it stops at its top instead of wrapping to 0.
  sst.set_count(count == 0xFFFFFFFFu ? count : count + 1);
  fillIndex();
  std::string key;
  appendUtf8(key, text.data(), text.size());
  const uint32_t hash = hashOf(key);
  const auto spot = index_.seek(hash, [&](uint32_t pos) { return keyOf(pos) == key; });
  if (spot.found) return index_.position(spot);
  // Readers strip blanks at either end of a text without xml:space="preserve"; the strict
  // part needs it as much as the transitional one.
  const bool preserve = !text.empty() && (text.front() == L' ' || text.back() == L' ');
  if (pool_.size() + key.size() < 0xFFFFFFFFu && key.size() < kRich) {
    appendPlain(key, preserve);
  } else {
    std::unique_ptr<Rst> si(new Rst);
    si->set_t(text);
    if (preserve) si->getelem_t().setForeignAttribute(kXmlNamespace, "xml", "space", "preserve");
    appendRich(std::move(si));
  }
  const size_t pos = items_.size() - 1;
  sst.set_uniqueCount(uint32_t(items_.size()));
  index_.put(spot, hash, static_cast<uint32_t>(pos));
  return pos;
}

template <class Tag>
xml::Hooks SharedStrings<Tag>::writeHooks() const {
  xml::Hooks hooks;
  hooks.write.push_back({&Sml<Tag>::c_CT_Sst::typeInfo, [this](xml::Writer& w, const xml::Element& e) {
    // The children in schema order, with the foreign elements kept where they were read, as
    // the generic writer places them.
    const xml::TypeInfo& info = Sml<Tag>::c_CT_Sst::typeInfo;
    const unsigned siSlot = slotOf(info, "si"), extSlot = slotOf(info, "extLst");
    const char* uri = SstNamespace<Tag>::uri;
    std::vector<const xml::ForeignElement*> foreign;
    for (const xml::ForeignElement& f : e.foreignElements()) foreign.push_back(&f);
    std::stable_sort(foreign.begin(), foreign.end(), [](const xml::ForeignElement* a, const xml::ForeignElement* b) {
      return a->slot != b->slot ? a->slot < b->slot : a->after < b->after;
    });
    size_t next = 0;
    while (next < foreign.size() && foreign[next]->slot < 0) w.raw(foreign[next++]->content);
    for (unsigned s = 0; s < info.slotCount; ++s) {
      const size_t n = s == siSlot ? items_.size() : s == extSlot ? (this->root.isset_extLst() ? 1 : 0) : 0;
      for (size_t i = 0; i < n; ++i) {
        if (s == extSlot) {
          w.element(this->root.get_extLst(), uri, "extLst");
        } else if (items_[i].size == kRich) {
          w.element(*rich_[items_[i].start], uri, "si");
        } else {
          w.startElement(uri, "si");
          w.startElement(uri, "t");
          if (items_[i].preserve) w.attribute(kXmlNamespace, "space", "preserve", "xml");
          w.text(std::string_view(pool_.data() + items_[i].start, items_[i].size));
          w.endElement();
          w.endElement();
        }
        while (next < foreign.size() && foreign[next]->slot == static_cast<int>(s) && foreign[next]->after <= i + 1)
          w.raw(foreign[next++]->content);
      }
      while (next < foreign.size() && foreign[next]->slot <= static_cast<int>(s)) w.raw(foreign[next++]->content);
    }
    while (next < foreign.size()) w.raw(foreign[next++]->content);
  }});
  return hooks;
}

template <class Tag>
void SharedStrings<Tag>::save(std::string& target) {
  xml::Hooks hooks = writeHooks();
  auto& root = this->root;
  xml::check(target.empty() ? root.marshal(target, &hooks) : root.marshalFile(target, &hooks));
}

template class SharedStrings<excelNormal_tag>;
template class SharedStrings<excelStrict_tag>;

}  // namespace korvo
