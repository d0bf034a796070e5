/*
 * Stores the data of schema elements in generic form: attribute values and text in one array,
 * children in slots, and content outside the schema in side lists made on demand. The TypeInfo
 * given at construction fixes the layout, and the accessors work by positions in its tables. New
 * children made by accessors pass through place(), which keeps choices and single slots
 * consistent, while adopt() takes them as they come. Kept foreign content is a byte stream that
 * RawBuilder writes and RawContent::next decodes, with names held as indexes into a NameTable that
 * several contents may share.
 */
#include "xml/core/Element.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>

#include "core/kverror.h"
#include "xml/core/ValueText.h"

namespace korvo {
namespace xml {


namespace {

const NamespaceTable noNamespaces = {nullptr, nullptr, 0};

Element* createText() { return new TextElement; }
Element* createRaw() { return new RawElement; }

// Values of these kinds own a heap string; freeing, copying and unsetting all ask here whether
// there is one to handle.
bool isTextKind(Kind kind) { return kind == Kind::String || kind == Kind::Hex; }

}  // namespace

// Without attributes but with text, valueCount() is 1 and the text sits in values_[0].
const TypeInfo textTypeInfo = {"text", &noNamespaces, nullptr, 0, nullptr, 0, nullptr, 0, true, createText};
// The address of this object marks a RawElement: assignment, reset and swap compare info_ with it
// before they cast, so no other class may use it.
const TypeInfo rawTypeInfo = {"any", &noNamespaces, nullptr, 0, nullptr, 0, nullptr, 0, false, createRaw};

namespace {

// Event tags of kept content; a start's flags tell which lists follow its name.
enum : uint8_t { kStart = 1, kText = 2, kEnd = 3, kHasAttrs = 0x10, kHasBindings = 0x20 };

// Writes seven bits per byte, lowest group first, with the high bit set on each byte but the last.
// 300 becomes 0xAC 0x02: 300 & 0x7F is 0x2C, plus the 0x80 flag, then 300 >> 7 is 2. Numbers below
// 128 take one byte.
void putNumber(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out += char((v & 0x7F) | 0x80);
    v >>= 7;
  }
  out += char(v);
}

// Only what putNumber wrote is ever read here: the stream is made by RawBuilder alone.
uint64_t getNumber(const std::string& in, size_t& at) {
  uint64_t v = 0;
  for (unsigned shift = 0;; shift += 7) {
    const unsigned char b = static_cast<unsigned char>(in[at++]);
    // Widened before the shift, since from the fifth group on (shift 28) the bits no longer fit an
    // int.
    v |= uint64_t(b & 0x7F) << shift;
    if (!(b & 0x80)) return v;
  }
}

// The result is a view into the stream, not a copy, and lasts only as long as that string is
// unchanged.
std::string_view getBytes(const std::string& in, size_t& at) {
  const size_t n = static_cast<size_t>(getNumber(in, at));
  std::string_view v(in.data() + at, n);
  at += n;
  return v;
}

}  // namespace

// The index isn't copied, because its keys are views of the other table's strings. The size
// mismatch this leaves makes intern() build a new one.
NameTable::NameTable(const NameTable& other) : texts_(other.texts_) {}

uint32_t NameTable::intern(std::string_view text) {
  // Differing sizes mean that the index was dropped or never copied; it is rebuilt from the texts,
  // whose positions stay the same.
  if (index_.size() != texts_.size()) {
    index_.clear();
    for (size_t i = 0; i < texts_.size(); ++i) index_.emplace(texts_[i], static_cast<uint32_t>(i));
  }
  auto found = index_.find(text);
  if (found != index_.end()) return found->second;
  const uint32_t i = static_cast<uint32_t>(texts_.size());
  texts_.emplace_back(text);
  // The key must view the stored string, as the argument may not outlive the call. Growing a deque
  // at its end leaves the earlier strings, and so the earlier keys, in place.
  index_.emplace(texts_.back(), i);
  return i;
}

// Swapping with an empty map gives back the bucket memory too, which clear() need not do.
void NameTable::dropIndex() { std::unordered_map<std::string_view, uint32_t>().swap(index_); }

// Decodes one event in the order RawBuilder wrote it: tag, three name indexes, then counted
// attributes and counted declarations if flagged. The views in `e` point into this content and its
// name table. A text or end event leaves the fields of an earlier start as they were, so check
// `kind` first.
bool RawContent::next(size_t& at, RawEvent& e) const {
  if (at >= events_.size()) return false;
  const uint8_t tag = static_cast<uint8_t>(events_[at++]);
  const NameTable& names = *names_;
  // The low four bits hold the event type; the flags above them matter only for a start.
  switch (tag & 0x0F) {
    case kStart: {
      e.kind = RawEvent::start;
      e.uri = names.at(static_cast<uint32_t>(getNumber(events_, at)));
      e.prefix = names.at(static_cast<uint32_t>(getNumber(events_, at)));
      e.local = names.at(static_cast<uint32_t>(getNumber(events_, at)));
      // Callers reuse one event for a whole walk, so lists left by the previous start must go even
      // when this one has none.
      e.attrs.clear();
      e.bindings.clear();
      if (tag & kHasAttrs)
        for (uint64_t n = getNumber(events_, at); n-- > 0;) {
          RawAttr a;
          a.uri = names.at(static_cast<uint32_t>(getNumber(events_, at)));
          a.prefix = names.at(static_cast<uint32_t>(getNumber(events_, at)));
          a.local = names.at(static_cast<uint32_t>(getNumber(events_, at)));
          a.value = getBytes(events_, at);
          e.attrs.push_back(a);
        }
      if (tag & kHasBindings)
        for (uint64_t n = getNumber(events_, at); n-- > 0;) {
          std::string_view prefix = names.at(static_cast<uint32_t>(getNumber(events_, at)));
          e.bindings.emplace_back(prefix, names.at(static_cast<uint32_t>(getNumber(events_, at))));
        }
      return true;
    }
    case kText:
      e.kind = RawEvent::text;
      e.value = getBytes(events_, at);
      return true;
    default:
      e.kind = RawEvent::end;
      return true;
  }
}

void RawContent::append(const RawContent& other) {
  if (other.empty()) return;
  // With a shared table an index means the same name in both streams, so the bytes can simply be
  // joined. Empty content has no names of its own and takes over the other's table.
  if (empty() || names_ == other.names_) {
    if (empty()) names_ = other.names_;
    events_ += other.events_;
    return;
  }
  // Content of another table: its events again, their names in a copy of this one's table
  // (this content's indexes stay what they were).
  RawBuilder b(std::make_shared<NameTable>(*names_));
  // The copied table keeps every index, so the existing bytes stay valid as they are. Building in
  // `b` leaves this content unchanged if an allocation fails on the way.
  b.events_ = events_;
  RawEvent e;
  for (size_t at = 0; other.next(at, e);) {
    if (e.kind == RawEvent::start) {
      b.start(e.uri, e.prefix, e.local, e.attrs);
      // Declarations must follow their start directly; the next event closes it and writes them
      // out.
      for (const auto& d : e.bindings) b.addBinding(d.first, d.second);
    } else if (e.kind == RawEvent::text) {
      b.text(e.value);
    } else {
      b.end();
    }
  }
  *this = b.take();
}

RawBuilder::RawBuilder(std::shared_ptr<NameTable> names) : names_(std::move(names)) {}

// Completes the open start, if there is one. Declarations come after the attributes, and their
// flag is added to the tag byte already written: 0x11 (start with attributes) becomes 0x31.
void RawBuilder::closeStart() {
  if (startAt_ == std::string::npos) return;
  if (pendingCount_) {
    events_[startAt_] = char(events_[startAt_] | kHasBindings);
    putNumber(events_, pendingCount_);
    events_ += pendingBindings_;
    pendingBindings_.clear();
    pendingCount_ = 0;
  }
  startAt_ = std::string::npos;
}

void RawBuilder::start(std::string_view uri, std::string_view prefix, std::string_view local,
                       const std::vector<RawAttr>& attrs) {
  closeStart();
  // Remembers where the tag byte stands, so that closeStart() can still set a flag in it.
  startAt_ = events_.size();
  events_ += char(kStart | (attrs.empty() ? 0 : kHasAttrs));
  putNumber(events_, names_->intern(uri));
  putNumber(events_, names_->intern(prefix));
  putNumber(events_, names_->intern(local));
  // No count is written for an empty list; the missing flag tells the reader to skip it.
  if (attrs.empty()) return;
  putNumber(events_, attrs.size());
  for (const RawAttr& a : attrs) {
    putNumber(events_, names_->intern(a.uri));
    putNumber(events_, names_->intern(a.prefix));
    putNumber(events_, names_->intern(a.local));
    putNumber(events_, a.value.size());
    events_.append(a.value.data(), a.value.size());
  }
}

// Collected apart from the stream because their count goes before them and is known only when the
// start is closed.
void RawBuilder::addBinding(std::string_view prefix, std::string_view uri) {
  putNumber(pendingBindings_, names_->intern(prefix));
  putNumber(pendingBindings_, names_->intern(uri));
  ++pendingCount_;
}

void RawBuilder::text(std::string_view text) {
  closeStart();
  events_ += char(kText);
  // The length in front lets the text hold any byte without escaping.
  putNumber(events_, text.size());
  events_.append(text.data(), text.size());
}

void RawBuilder::end() {
  closeStart();
  events_ += char(kEnd);
}

RawContent RawBuilder::take() {
  closeStart();
  RawContent c;
  // Content without events holds no table, so it doesn't keep one alive. The builder keeps its
  // table, and later content goes on using the same indexes.
  if (!events_.empty()) c.names_ = names_;
  c.events_.swap(events_);
  return c;
}

// Lays out one block with the values first and the slots behind them. With 3 attributes, text and
// 2 slots, n is 4, the text is values_[3] and the slots start at values_ + 4. A type with neither
// values nor slots allocates nothing.
Element::Element(const TypeInfo& info) : info_(&info) {
  static_assert(sizeof(Value) % alignof(Slot) == 0 && alignof(Slot) <= alignof(std::max_align_t),
                "slots follow the values in one block");
  size_t n = valueCount();
  if (n + info.slotCount == 0) return;
  block_ = ::operator new(n * sizeof(Value) + info.slotCount * sizeof(Slot));
  values_ = static_cast<Value*>(block_);
  // Zero stands for an unset number and for a null string pointer, which the cleanup relies on.
  for (size_t i = 0; i < n; ++i) values_[i].u = 0;
  slots_ = reinterpret_cast<Slot*>(values_ + n);
  // The block is raw memory, so the vectors are constructed in place here and destroyed one by one
  // in the destructor.
  for (unsigned s = 0; s < info.slotCount; ++s) new (slots_ + s) Slot();
  if (!n) values_ = nullptr;
  if (!info.slotCount) slots_ = nullptr;
}

// The delegated constructor completes the object first, so if copyFrom() throws, the destructor
// still runs and frees what was copied so far.
Element::Element(const Element& other) : Element(*other.info_) { copyFrom(other); }

Element& Element::operator=(const Element& other) {
  if (this != &other) {
    if (info_ != other.info_) throw kverror("can't swap elements of different types");
    // The copy holds the element part only; a raw element's tree lives in the derived object,
    // so it is copied there, never swapped with a sliced copy.
    Element copy(other);
    // The old data ends up in `copy` and dies with it, so a failed copy changes nothing and
    // `other` may even be a descendant of this element. child_ isn't exchanged: the element keeps
    // its place in its parent.
    swapBase(copy);
    if (info_ == &rawTypeInfo)
      static_cast<RawElement&>(*this).content() = static_cast<const RawElement&>(other).content();
  }
  return *this;
}

Element::~Element() {
  // Strings go first, while the values are still readable; destroying the slots then deletes the
  // children, and the block is released last.
  freeValues();
  if (slots_)
    for (unsigned s = 0; s < info_->slotCount; ++s) slots_[s].~Slot();
  ::operator delete(block_);
}

// Derived classes override this so that copying a slot keeps the class of each child.
Element* Element::clone() const { return new Element(*this); }

void Element::freeValues() {
  if (!values_) return;
  for (unsigned a = 0; a < info_->attrCount; ++a)
    if (isTextKind(info_->attrs[a].kind)) {
      delete values_[a].s;
      values_[a].s = nullptr;
    }
  if (info_->hasText) {
    delete values_[info_->attrCount].s;
    values_[info_->attrCount].s = nullptr;
  }
}

// Expects a freshly constructed target of the same type: string pointers are overwritten without
// being freed and children are added to the slots.
void Element::copyFrom(const Element& other) {
  present_ = other.present_;
  // Needed for cloned children, because lookups by child name compare this number.
  child_ = other.child_;
  for (unsigned a = 0; a < info_->attrCount; ++a) {
    if (isTextKind(info_->attrs[a].kind))
      values_[a].s = other.values_[a].s ? new std::wstring(*other.values_[a].s) : nullptr;
    else
      values_[a] = other.values_[a];
  }
  if (info_->hasText) {
    const std::wstring* s = other.values_[info_->attrCount].s;
    values_[info_->attrCount].s = s ? new std::wstring(*s) : nullptr;
  }
  for (unsigned s = 0; s < info_->slotCount; ++s) {
    // With the space reserved, emplace_back can't fail to allocate while a new clone has no owner
    // yet.
    slots_[s].reserve(other.slots_[s].size());
    for (const auto& item : other.slots_[s]) slots_[s].emplace_back(item->clone());
  }
  if (other.extras_) {
    Extras& x = extras();
    x.attrs = other.extras_->attrs;
    x.bindings = other.extras_->bindings;
    for (const auto& f : other.extras_->elements)
      x.elements.push_back(f);
  }
}

// In place, without giving back the storage: the reader resets one worker element per cell.
void Element::reset() {
  // Must come before the zeroing, which would otherwise lose the string pointers. child_ is left
  // alone, so an element in a slot still counts under its name.
  freeValues();
  for (size_t i = 0; i < valueCount(); ++i) values_[i].u = 0;
  for (unsigned s = 0; s < info_->slotCount; ++s) slots_[s].clear();
  extras_.reset();
  present_ = 0;
  if (info_ == &rawTypeInfo) static_cast<RawElement&>(*this).content() = RawContent();
}

void Element::swap(Element& other) {
  if (info_ != other.info_) throw kverror("can't swap elements of different types");
  swapBase(other);
  if (info_ == &rawTypeInfo) static_cast<RawElement&>(*this).swapContent(static_cast<RawElement&>(other));
}

// Leaves out info_, which callers have found equal, and child_, which belongs to the place an
// element holds and not to its content.
void Element::swapBase(Element& other) {
  std::swap(present_, other.present_);
  std::swap(block_, other.block_);
  std::swap(values_, other.values_);
  std::swap(slots_, other.slots_);
  std::swap(extras_, other.extras_);
}

// Made on first use by the functions that add something; the read accessors return a shared empty
// list instead, so looking never allocates.
Element::Extras& Element::extras() {
  if (!extras_) extras_ = std::make_unique<Extras>();
  return *extras_;
}

void Element::checkAttr(unsigned a, Kind kind) const {
  if (a >= info_->attrCount || info_->attrs[a].kind != kind)
    throw kverror(std::string("wrong attribute access in ") + info_->name);
}

// An unknown position is ignored here. The value is cleared along with its bit, so the getters
// don't return the old one.
void Element::unset(unsigned a) {
  if (a >= info_->attrCount) return;
  if (isTextKind(info_->attrs[a].kind)) {
    delete values_[a].s;
    values_[a].s = nullptr;
  } else {
    values_[a].u = 0;
  }
  // The one is widened before the shift because present_ has 64 bits, one for each attribute
  // position from 0 to 63.
  present_ &= ~(uint64_t(1) << a);
}

const std::wstring& Element::textValue(unsigned a) const {
  static const std::wstring empty;
  const std::wstring* s = values_[a].s;
  return s ? *s : empty;
}

void Element::setInt(unsigned a, int64_t v) {
  Kind k = info_->attrs[a].kind;
  // For a kind not accepted here checkAttr() is bound to throw, since the kind isn't Int; it
  // serves to raise the error. setUInt and setTextValue use it the same way.
  if (k != Kind::Int && k != Kind::Long && k != Kind::Bool) checkAttr(a, Kind::Int);
  // Any nonzero number is stored as 1, so 7 reads back as 1.
  if (k == Kind::Bool) v = v ? 1 : 0;
  values_[a].i = v;
  markSet(a);
}

void Element::setUInt(unsigned a, uint64_t v) {
  Kind k = info_->attrs[a].kind;
  if (k != Kind::UInt && k != Kind::ULong) checkAttr(a, Kind::UInt);
  values_[a].u = v;
  markSet(a);
}

void Element::setDouble(unsigned a, double v) {
  checkAttr(a, Kind::Double);
  values_[a].d = v;
  markSet(a);
}

void Element::setTextValue(unsigned a, const std::wstring& v) {
  Kind k = info_->attrs[a].kind;
  if (!isTextKind(k)) checkAttr(a, Kind::String);
  // Checked before anything is stored, so a rejected text leaves the old value in place.
  if (k == Kind::Hex && !isHexBinary(v))
    throw kverror(std::string("value of ") + info_->attrs[a].local + " is not hexadecimal");
  if (values_[a].s) *values_[a].s = v;
  else values_[a].s = new std::wstring(v);
  // An empty text also counts as set; isset() thus tells an empty attribute from an absent one.
  markSet(a);
}

void Element::setEnumText(unsigned a, const std::wstring& v) {
  checkAttr(a, Kind::Enum);
  // Positions count from 1, which leaves 0 free to mean that the text isn't listed.
  int index = enumIndex(*info_->attrs[a].enumeration, v);
  if (!index)
    throw kverror("'" + toUtf8Text(v) + "' is not a value of " + info_->attrs[a].enumeration->name);
  values_[a].i = index;
  markSet(a);
}

void Element::setEnumIndex(unsigned a, int v) {
  checkAttr(a, Kind::Enum);
  if (v < 1 || v > info_->attrs[a].enumeration->count)
    throw kverror(std::string("enumeration value out of range for ") + info_->attrs[a].enumeration->name);
  values_[a].i = v;
  markSet(a);
}

const std::wstring& Element::text() const {
  static const std::wstring empty;
  if (!info_->hasText) return empty;
  // The text takes the value right after the attributes and has no bit in present_.
  const std::wstring* s = values_[info_->attrCount].s;
  return s ? *s : empty;
}

void Element::setText(const std::wstring& v) {
  if (!info_->hasText) throw kverror(std::string(info_->name) + " has no text content");
  Value& slot = values_[info_->attrCount];
  if (slot.s) *slot.s = v;
  else slot.s = new std::wstring(v);
}

size_t Element::slotSize(unsigned slot) const { return slot < info_->slotCount ? slots_[slot].size() : 0; }

Element& Element::slotItem(unsigned slot, size_t i) const {
  // The slot is tested first, so slots_ isn't indexed with a number past its end.
  if (slot >= info_->slotCount || i >= slots_[slot].size()) throw kverror("index is out of range");
  return *slots_[slot][i];
}

void Element::eraseSlotItem(unsigned slot, size_t i) {
  if (slot >= info_->slotCount || i >= slots_[slot].size()) throw kverror("index is out of range");
  slots_[slot].erase(slots_[slot].begin() + static_cast<std::ptrdiff_t>(i));
}

void Element::clearSlot(unsigned slot) {
  if (slot < info_->slotCount) slots_[slot].clear();
}

// Hands out the vector itself. Callers may reorder it but must leave no null entries, since
// searches by child name dereference the items they pass.
std::vector<std::unique_ptr<Element>>& Element::slotItems(unsigned slot) {
  if (slot >= info_->slotCount) throw kverror("index is out of range");
  return slots_[slot];
}

const std::vector<std::unique_ptr<Element>>& Element::slotItems(unsigned slot) const {
  if (slot >= info_->slotCount) throw kverror("index is out of range");
  return slots_[slot];
}

size_t Element::countOf(unsigned child) const {
  const ChildInfo& c = info_->children[child];
  const Slot& items = slots_[c.slot];
  // A Mixed slot holds several child names in document order, so its items must be told apart by
  // child_. Any other slot is taken to hold one name, and its size is the answer.
  if (info_->slots[c.slot].kind != SlotKind::Mixed) return items.size();
  size_t n = 0;
  for (const auto& e : items) n += e->child_ == child;
  return n;
}

Element* Element::firstOf(unsigned child) const {
  const ChildInfo& c = info_->children[child];
  for (const auto& e : slots_[c.slot])
    if (e->child_ == child) return e.get();
  return nullptr;
}

Element& Element::nthOf(unsigned child, size_t k) const {
  const ChildInfo& c = info_->children[child];
  const Slot& items = slots_[c.slot];
  if (info_->slots[c.slot].kind != SlotKind::Mixed) {
    if (k >= items.size()) throw kverror("index is out of range");
    return *items[k];
  }
  // k goes down only on items of the wanted name. With names 2, 3, 2 and k = 1, the first 2 lowers
  // k to 0, the 3 is passed over and the last 2 is returned.
  for (const auto& e : items)
    if (e->child_ == child && k-- == 0) return *e;
  throw kverror("index is out of range");
}

void Element::eraseNthOf(unsigned child, size_t k) {
  const ChildInfo& c = info_->children[child];
  Slot& items = slots_[c.slot];
  if (info_->slots[c.slot].kind != SlotKind::Mixed) {
    if (k >= items.size()) throw kverror("index is out of range");
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(k));
    return;
  }
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i]->child_ == child && k-- == 0) {
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  throw kverror("index is out of range");
}

// Closes the gaps in one pass and keeps the order of the rest. Clearing name 2 from 2, 3, 2 moves
// the 3 to the front and cuts the vector to one item. Until something is dropped, items are moved
// onto themselves, which a unique_ptr survives.
void Element::clearOf(unsigned child) {
  const ChildInfo& c = info_->children[child];
  Slot& items = slots_[c.slot];
  size_t out = 0;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i]->child_ != child) items[out++] = std::move(items[i]);
  items.resize(out);
}

// Puts a new element into its slot and records its child name. `kindPos` counts only elements of
// that name and is used when `atEnd` is false; a Single slot ignores both and replaces what it
// holds.
Element& Element::place(unsigned child, std::unique_ptr<Element> element, size_t kindPos, bool atEnd) {
  const ChildInfo& c = info_->children[child];
  const SlotInfo& slot = info_->slots[c.slot];
  // A negative choice means the slot belongs to none. Slots of the same alternative are kept,
  // since they form one branch together.
  if (slot.choice >= 0) {
    // Building one branch of a choice drops the others.
    for (unsigned s = 0; s < info_->slotCount; ++s)
      if (s != c.slot && info_->slots[s].choice == slot.choice && info_->slots[s].alternative != slot.alternative)
        slots_[s].clear();
  }
  element->child_ = static_cast<uint16_t>(child);
  Slot& items = slots_[c.slot];
  if (slot.kind == SlotKind::Single) {
    items.clear();
    items.push_back(std::move(element));
    return *items.back();
  }
  size_t pos = items.size();
  if (!atEnd) {
    size_t seen = 0;
    // With names 2, 3, 2, placing a 2 at kindPos 1 finds index 2 and inserts before the last item.
    // kindPos 2 equals the number seen and goes to the end of the slot; 3 throws.
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i]->child_ == child && seen++ == kindPos) {
        pos = i;
        break;
      }
    if (pos == items.size() && kindPos > seen) throw kverror("index is out of range");
  }
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(pos), std::move(element));
  return *items[pos];
}

// An element already there is returned as it is, without touching other branches of a choice.
Element& Element::ensure(unsigned child) {
  if (Element* e = firstOf(child)) return *e;
  return place(child, std::unique_ptr<Element>(info_->children[child].type->create()), 0, true);
}

// In a Single slot this replaces the present element.
Element& Element::append(unsigned child) {
  return place(child, std::unique_ptr<Element>(info_->children[child].type->create()), 0, true);
}

Element& Element::insertAt(unsigned child, size_t k) {
  return place(child, std::unique_ptr<Element>(info_->children[child].type->create()), k, false);
}

Element& Element::assignCopy(unsigned child, const Element& source) {
  if (source.info_ != info_->children[child].type) throw kverror("can't assign an element of another type");
  // Copied before anything is removed, because `source` may lie inside the element that is about
  // to be replaced.
  std::unique_ptr<Element> copy(source.clone());
  if (info_->slots[info_->children[child].slot].kind == SlotKind::Single)
    return place(child, std::move(copy), 0, true);
  if (Element* e = firstOf(child)) {
    copy->child_ = static_cast<uint16_t>(child);
    // Only the content is exchanged, so references to the existing element stay valid; the old
    // content goes with `copy`.
    e->swap(*copy);
    return *e;
  }
  return place(child, std::move(copy), 0, true);
}

Element& Element::appendCopy(unsigned child, const Element& source) {
  if (source.info_ != info_->children[child].type) throw kverror("can't assign an element of another type");
  return place(child, std::unique_ptr<Element>(source.clone()), 0, true);
}

const std::wstring& Element::childText(unsigned child, size_t k) const {
  static const std::wstring empty;
  // Tested beforehand because nthOf() throws, while a missing child here just means empty text.
  if (countOf(child) <= k) return empty;
  return nthOf(child, k).text();
}

bool Element::childValue(unsigned child, size_t k, Value& value) const {
  const AttrInfo* type = info_->children[child].value;
  // Returns before touching `value`; once the child is found, `value` is set to zero ahead of
  // parsing.
  if (!type || countOf(child) <= k) return false;
  std::string utf8 = toUtf8Text(nthOf(child, k).text());
  value.u = 0;
  return parseAttrValue(*type, utf8, value);
}

// Unlike place(), neither clears other branches of a choice nor replaces a single element, so what
// was read is kept even where it doesn't fit the schema.
void Element::adopt(unsigned child, std::unique_ptr<Element> element) {
  element->child_ = static_cast<uint16_t>(child);
  slots_[info_->children[child].slot].push_back(std::move(element));
}

const std::vector<ForeignAttr>& Element::foreignAttributes() const {
  static const std::vector<ForeignAttr> none;
  return extras_ ? extras_->attrs : none;
}

void Element::addForeignAttribute(ForeignAttr attr) { extras().attrs.push_back(std::move(attr)); }

void Element::setForeignAttribute(const std::string& uri, const std::string& prefix, const std::string& local,
                                  const std::string& value) {
  // The prefix plays no part in the match, and an attribute found keeps the one it has; `prefix`
  // is used only for a new entry.
  for (ForeignAttr& a : extras().attrs)
    if (a.uri == uri && a.local == local) {
      a.value = value;
      return;
    }
  extras().attrs.push_back({uri, prefix, local, value});
}

const ForeignAttr* Element::findForeignAttribute(const std::string& uri, const std::string& local) const {
  for (const ForeignAttr& a : foreignAttributes())
    if (a.uri == uri && a.local == local) return &a;
  return nullptr;
}

void Element::removeForeignAttribute(const std::string& uri, const std::string& local) {
  if (!extras_) return;
  auto& v = extras_->attrs;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const ForeignAttr& a) { return a.uri == uri && a.local == local; }),
          v.end());
}

void Element::clearForeignAttributes() {
  if (extras_) extras_->attrs.clear();
}

const std::vector<ForeignElement>& Element::foreignElements() const {
  static const std::vector<ForeignElement> none;
  return extras_ ? extras_->elements : none;
}

void Element::addForeignElement(int slot, size_t after, RawContent content) {
  // Writers place entries of one place in the order they were added, so the last entry of the
  // same place takes the content: a run of kept elements costs one entry.
  std::vector<ForeignElement>& elements = extras().elements;
  // Only the last entry is compared, so content for an earlier place gets an entry of its own and
  // the order of adding is preserved.
  if (!elements.empty() && elements.back().slot == slot && elements.back().after == after)
    elements.back().content.append(content);
  else
    elements.push_back({slot, after, std::move(content)});
}

void Element::clearForeignElements() {
  if (extras_) extras_->elements.clear();
}

const std::vector<Binding>& Element::bindings() const {
  static const std::vector<Binding> none;
  return extras_ ? extras_->bindings : none;
}

void Element::setBindings(std::vector<Binding> bindings) {
  // Spares an element without extras the allocation when there is nothing to store.
  if (bindings.empty() && !extras_) return;
  extras().bindings = std::move(bindings);
}

RawElement::RawElement() : Element(rawTypeInfo) {}

RawElement::RawElement(RawContent content) : Element(rawTypeInfo), content_(std::move(content)) {}

RawElement& RawElement::operator=(const RawElement& other) {
  // The base operator already copies the content, as it recognises the type by rawTypeInfo.
  Element::operator=(other);
  return *this;
}

std::wstring enumWide(const EnumInfo& info, int64_t value) {
  // 0 stands for no value and gives empty text, as does a number past the list; value 2 reads
  // values[1].
  if (value < 1 || value > info.count) return std::wstring();
  const char* text = info.values[value - 1];
  return std::wstring(text, text + std::char_traits<char>::length(text));  // enumeration texts are ASCII
}

}  // namespace xml
}  // namespace korvo
