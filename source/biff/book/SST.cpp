#include "biff/book/SST.h"

#include <iostream>

#include "api/TextConv.h"
#include "api/kverror.h"
#include "biff/book/RecordIo.h"

namespace korvo {

using namespace recordio;

template <class C>
size_t ExtStringHash<C>::operator()(const ExtString<C>& s) const {
  const wchar_t* text = s;
  if (!text) return 0;
  uint64_t h = 0x811C9DC5u;
  for (; *text; ++text) {
    int64_t p = static_cast<int32_t>(*text);
    h = (h * 16777619u) ^ static_cast<uint64_t>(p);
  }
  return static_cast<size_t>(h);
}

template <class C>
bool ExtStringEqual<C>::operator()(const ExtString<C>& a, const ExtString<C>& b) const {
  const wchar_t* ta = a;
  const wchar_t* tb = b;
  if (!ta || !tb) return !ta && !tb;  // only the erased-slot marker has no text
  if (std::wcscmp(ta, tb) != 0) return false;
  const uint8_t kinds = ExtString<C>::fExtSt | ExtString<C>::fRichSt;
  if ((a.flags() & kinds) != (b.flags() & kinds)) return false;
  if (a.flags() & ExtString<C>::fExtSt) return false;
  if (!(a.flags() & ExtString<C>::fRichSt)) return true;
  static const std::vector<FormatRun> none;
  const auto& ra = a.format() ? a.format()->runs : none;
  const auto& rb = b.format() ? b.format()->runs : none;
  if (ra.size() != rb.size()) return false;
  for (size_t i = 0; i < ra.size(); ++i) {
    if (ra[i].ich != rb[i].ich || ra[i].ifnt != rb[i].ifnt) return false;
  }
  return true;
}

// ---- StrMap ----

template <class C>
StrMap<C>::StrMap() {
  index_.set_deleted_key(ExtString<C>::marker());
}

template <class C>
void StrMap<C>::buildIndex() {
  if (indexed_) return;
  index_.clear();
  for (uint32_t i = 0; i < count(); ++i) index_[entries_[i]] = i;
  indexed_ = true;
}

template <class C>
uint32_t StrMap<C>::insert(const ExtString<C>& s, bool force, bool& added) {
  if (!force) {
    buildIndex();
    auto found = index_.find(s);
    if (found != index_.end()) {
      added = false;
      return found->second;
    }
  }
  uint32_t at = count();
  entries_.push_back(s);
  if (indexed_) index_[s] = at;
  added = true;
  return at;
}

template <class C>
bool StrMap<C>::find(const ExtString<C>& s, uint32_t& index) {
  buildIndex();
  auto found = index_.find(s);
  if (found == index_.end()) return false;
  index = found->second;
  return true;
}

template <class C>
const ExtString<C>& StrMap<C>::extract(uint32_t index) const {
  if (index >= entries_.size()) throw kverror("SST index is out of range");
  return entries_[index];
}

template <class C>
void StrMap<C>::insert(uint32_t index, const ExtString<C>& s) {
  if (index >= entries_.size()) throw kverror("SST index is out of range");
  if (indexed_) {
    // Erasing through the iterator: a string with a phonetic block cannot be found by key.
    for (auto it = index_.begin(); it != index_.end(); ++it) {
      if (it->second == index) index_.erase(it);
    }
    index_[s] = index;
  }
  entries_[index] = s;
}

template <class C>
void StrMap<C>::compact() {
  entries_.shrink_to_fit();
}

template <class C>
void StrMap<C>::reset() {
  entries_.clear();
  index_.clear();
  indexed_ = false;
}

// ---- SST ----

template <class C>
void SST<C>::reset() {
  cstTotal_ = 0;
  cstUnique_ = 0;
  strings_.reset();
}

template <class C>
uint32_t SST<C>::insert(const C* text, bool force) {
  // A text already stored costs a lookup and no copy in the pool, so repeating a text in many
  // cells does not grow the book.
  if (!force) {
    uint32_t at = 0;
    bool found = false;
    if constexpr (std::is_same_v<C, char>) {
      const std::wstring wide = text ? toWide(text) : std::wstring();
      found = strings_.find(ExtString<C>::borrowing(wide.c_str()), at);
    } else {
      found = strings_.find(ExtString<C>::borrowing(text), at);
    }
    if (found) {
      ++cstTotal_;
      return at;
    }
  }
  bool added = false;
  uint32_t at = strings_.insert(ExtString<C>(text, book_), force, added);
  ++cstTotal_;
  if (added) ++cstUnique_;
  return at;
}

template <class C>
void SST<C>::insert(uint32_t index, const C* text) {
  strings_.insert(index, ExtString<C>(text, book_));
}

template <class C>
void SST<C>::read(Xls<C>& xls, uint16_t length, MemPool* pool) {
  constexpr const char* kCorrupt = "SST: file is corrupt";
  if (length < 8) throw kverror("SST size is incorrect");
  cstTotal_ = static_cast<int32_t>(readU32(xls, kCorrupt));
  cstUnique_ = static_cast<int32_t>(readU32(xls, kCorrupt));
  uint32_t remaining = length - 8u;
  // Every string takes at least three bytes of the input, so a count larger than the strings
  // really there ends at the first record that does not continue the table.
  for (int32_t i = 0; i < cstUnique_; ++i) {
    if (remaining == 0 && xls.peekInt16() != kContinueId) throw kverror(kCorrupt);
    ExtString<C> s;
    s.read(xls, remaining, pool);
    bool added = false;
    strings_.insert(s, true, added);
  }
  strings_.compact();
  // Bytes after the last string counted (and Continue records carrying them) still belong to the
  // table; skip them so the next record header is read where it is.
  for (;;) {
    std::string skipped;
    while (remaining > 0) {
      uint32_t piece = std::min<uint32_t>(remaining, 4096);
      skipped.clear();
      readPiece(xls, piece, skipped, kCorrupt);
      remaining -= piece;
    }
    if (xls.peekInt16() != kContinueId) break;
    remaining = readContinueHeader(xls, kCorrupt);
  }
}

template <class C>
void SST<C>::write(Xls<C>& xls) {
  cstUnique_ = static_cast<int32_t>(strings_.count());
  std::vector<std::pair<uint32_t, uint16_t>> records;
  xls.writeInt16(0x00FC);
  records.emplace_back(xls.writePos(), 8);
  xls.writeInt16(8);
  xls.writeInt32(static_cast<uint32_t>(cstTotal_));
  xls.writeInt32(static_cast<uint32_t>(cstUnique_));
  uint32_t remaining = kMaxRecordData - 8;
  for (uint32_t i = 0; i < strings_.count(); ++i) strings_.extract(i).write(xls, remaining, records);

  // The lengths are known only now: patch each record's length field in place.
  for (const auto& record : records) xls.patch16(record.first, record.second);
}

template <class C>
void SST<C>::dump() const {
  std::wcout << L"[SST cstTotal=" << cstTotal_ << L" cstUnique=" << cstUnique_;
  for (uint32_t i = 0; i < strings_.count(); ++i) {
    std::wcout << L" rgb[" << i << L"]=\"" << static_cast<const wchar_t*>(strings_.extract(i)) << L"\"";
  }
  std::wcout << L"]" << std::endl;
}

// ---- ExtSST ----

template <class C>
long ISSTInf<C>::read(Xls<C>& xls, uint16_t& remaining) {
  long n = xls.readInt32(&ib, remaining);
  n += xls.readInt16(&cbOffset, remaining);
  n += xls.readInt16(&reserved, remaining);
  return n;
}

template <class C>
long ISSTInf<C>::write(Xls<C>& xls) const {
  return xls.writeInt32(ib) + xls.writeInt16(cbOffset) + xls.writeInt16(reserved);
}

template <class C>
void ExtSST<C>::read(Xls<C>& xls, uint16_t length) {
  uint16_t remaining = length;
  xls.readInt16(&dsst_, remaining);
  if (length < 3) return;
  // Entries run to the end of the record; the last one may be cut after ib or cbOffset.
  while (remaining > 0 && !xls.eof()) {
    entries_.emplace_back();
    ISSTInf<C>& e = entries_.back();
    xls.readInt32(&e.ib, remaining);
    if (remaining == 0) break;
    xls.readInt16(&e.cbOffset, remaining);
    if (remaining == 0) break;
    xls.readInt16(&e.reserved, remaining);
  }
}

template <class C>
long ExtSST<C>::write(Xls<C>& xls) const {
  long n = xls.write(static_cast<uint16_t>(0x00FF), static_cast<uint16_t>(8 * entries_.size() + 2));
  n += xls.writeInt16(dsst_);
  for (const auto& e : entries_) n += e.write(xls);
  return n;
}

template <class C>
void ExtSST<C>::dump() const {
  std::wcout << L"[ExtSST dsst=" << dsst_;
  for (const auto& e : entries_) {
    std::wcout << L" (ib=" << e.ib << L" cbOffset=" << e.cbOffset << L" reserved=" << e.reserved << L")";
  }
  std::wcout << L"]" << std::endl;
}

template struct ExtStringHash<char>;
template struct ExtStringHash<wchar_t>;
template struct ExtStringEqual<char>;
template struct ExtStringEqual<wchar_t>;
template class StrMap<char>;
template class StrMap<wchar_t>;
template class SST<char>;
template class SST<wchar_t>;
template struct ISSTInf<char>;
template struct ISSTInf<wchar_t>;
template class ExtSST<char>;
template class ExtSST<wchar_t>;

}  // namespace korvo
