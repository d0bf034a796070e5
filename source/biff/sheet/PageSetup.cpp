/*
 * Reads, edits and writes the page-setup records of a sheet. PageSetup::read passes the first
 * record to readOne, then readRecordRun hands it each following one that checkBegin accepts.
 * readOne gives the body to the matching member and, for margins and printer data, raises a flag
 * that write later tests. Edits change these same members, and those of paper, scale and
 * orientation also clear the Setup bit that hides such values.
 */
#include "biff/sheet/PageSetup.h"

#include <algorithm>

#include "core/TextConv.h"
#include "core/BiffText.h"
#include "biff/stream/RecordIo.h"
#include "biff/sheet/RecordRun.h"

namespace korvo {

// ---- Header, Footer ----

template <class C, u16 Id>
long PageText<C, Id>::read(Xls& xls, u16 size, bool biff5) {
  tail_.clear();
  if (size == 0) return 0;
  u16 remaining = size;
  long n = str_.read(xls, biff5, biff5, pool_, remaining);
  if (biff5) {
    str_.toBiff8();
    return n + skipBytes(xls, remaining);
  }
  // The string read lowers remaining, so the difference is the number of body bytes it used.
  return n + tail_.read(xls, remaining, u16(size - remaining));
}

template <class C, u16 Id>
long PageText<C, Id>::read(Xls& xls) {
  return 4 + read(xls, readHeader(xls, kId, kName), false);
}

template <class C, u16 Id>
u16 PageText<C, Id>::size() const {
  // This goes into the record header, so it must equal the bytes write puts after it; without a
  // text the tail is left out of both.
  return str_ ? u16(str_.size() + tail_.size()) : u16(0);
}

template <class C, u16 Id>
long PageText<C, Id>::write(Xls& xls) const {
  if (!str_) return writeHeader(xls, kId, 0, kName);
  return writeHeader(xls, kId, size(), kName) + str_.write(xls) + tail_.write(xls);
}

template <class C, u16 Id>
const C* PageText<C, Id>::value(bool utf8) const {
  const wchar_t* text = str_;
  if (!text) return nullptr;
  return tc<C>(text, pool_, utf8);
}

template <class C, u16 Id>
void PageText<C, Id>::setValue(const C* text, bool utf8) {
  if (!text) return;
  XLUnicodeString<C> next;
  // The new text is built and measured apart from str_, so the throw below comes before the stored
  // text is touched.
  next.setString(text, pool_, utf8);
  if (bifftext::units16(next) > kMaxUnits) throw kverror("string is too long");
  str_ = next;
}

// ---- Pls ----

long Pls::read(Xls& xls, u16 size) {
  if (size < 2) throw sizeError(kName);
  const char* failure = "Pls size is incorrect";
  reserved_ = recordio::readU16(xls, failure);
  ContinueReader in(xls, failure);
  in.take(size - 2u);
  in.takeContinues();
  data_.swap(in.body());
  return 2 + in.bytesRead();
}

long Pls::read(Xls& xls) { return 4 + read(xls, readHeader(xls, kId, kName)); }

long Pls::write(Xls& xls) const {
  ContinueWriter out(xls, kId, kMaxRecordData);
  out.put16(reserved_);
  // The reserved word takes 2 bytes of the first record: 10000 data bytes split into 8222 there
  // and 1778 in one Continue record.
  out.putSplit(data_.data(), data_.size(), 1, kMaxRecordData, nullptr);
  return out.close();
}

// ---- PageSetup ----

template <class C>
bool PageSetup<C>::checkBegin(u16 id) {
  switch (id) {
    case Header<C>::kId: case Footer<C>::kId: case HCenter::kId: case VCenter::kId:
    case LeftMargin::kId: case RightMargin::kId: case TopMargin::kId: case BottomMargin::kId:
    case Pls::kId: case SetupBIFF::kId:
      return true;
    default:
      return false;
  }
}

template <class C>
long PageSetup<C>::readOne(Xls& xls, u16 id, u16 size, bool biff5, bool& known) {
  known = true;
  switch (id) {
    case Header<C>::kId: return header_.read(xls, size, biff5);
    case Footer<C>::kId: return footer_.read(xls, size, biff5);
    case HCenter::kId: return hCenter_.read(xls, size);
    case VCenter::kId: return vCenter_.read(xls, size);
    case LeftMargin::kId: hasLeft_ = true; return left_.read(xls, size);
    case RightMargin::kId: hasRight_ = true; return right_.read(xls, size);
    case TopMargin::kId: hasTop_ = true; return top_.read(xls, size);
    case BottomMargin::kId: hasBottom_ = true; return bottom_.read(xls, size);
    case Pls::kId: hasPls_ = true; return pls_.read(xls, size);
    case SetupBIFF::kId: return setup_.read(xls, size);
    default: known = false; return 0;
  }
}

template <class C>
long PageSetup<C>::read(Xls& xls, u16 id, u16 size, bool biff5) {
  bool known = false;
  const long n = readOne(xls, id, size, biff5, known);
  // An unknown identifier consumes no body bytes in readOne, so it can be refused after the call.
  if (!known) throw kverror("error in PageSetup");
  // The identifiers in checkBegin and readOne must stay the same. One accepted only by checkBegin
  // would leave its body unread, and the run would take those bytes for the next header.
  return n + readRecordRun(xls, checkBegin, [&](u16 next, u16 length) { return readOne(xls, next, length, biff5, known); });
}

template <class C>
long PageSetup<C>::read(Xls& xls, bool biff5) {
  u16 id = 0, size = 0;
  xls.readInt16(&id);
  xls.readInt16(&size);
  return 4 + read(xls, id, size, biff5);
}

template <class C>
long PageSetup<C>::write(Xls& xls) const {
  long n = header_.write(xls) + footer_.write(xls) + hCenter_.write(xls) + vCenter_.write(xls);
  // Margins and printer data are written only if read or, for margins, set; the other members are
  // written every time.
  if (hasLeft_) n += left_.write(xls);
  if (hasRight_) n += right_.write(xls);
  if (hasTop_) n += top_.write(xls);
  if (hasBottom_) n += bottom_.write(xls);
  if (hasPls_) n += pls_.write(xls);
  return n + setup_.write(xls);
}

template <class C>
void PageSetup<C>::setPaper(Paper paper) {
  setup_.setPaperSize(paper);
  // While this bit is set, paper(), scale() and landscape() return defaults, so the new value
  // would not show. Clearing it reveals all three: with a stored scale of 50, setting the paper
  // changes scale() from 100 to 50.
  setup_.setNoPls(false);
}

template <class C>
void PageSetup<C>::setScale(u16 scale) {
  setup_.setScale(scale);
  setup_.setNoPls(false);
}

template <class C>
void PageSetup<C>::setLandscape(bool landscape) {
  setup_.setPortrait(!landscape);
  setup_.setNoPls(false);
}

template <class C>
void PageSetup<C>::setHeader(const C* text, double margin, bool utf8) {
  // The text goes first because it can be refused by a throw, which leaves the margin alone; a
  // null text still lets the margin change.
  header_.setValue(text, utf8);
  setup_.setHeaderMargin(margin);
}

template <class C>
void PageSetup<C>::setFooter(const C* text, double margin, bool utf8) {
  footer_.setValue(text, utf8);
  setup_.setFooterMargin(margin);
}

// The template bodies are in this source file, so other sources can link only against the
// character types instantiated here.
template class PageText<char, sheetid::kHeader>;
template class PageText<char, sheetid::kFooter>;
template class PageText<wchar_t, sheetid::kHeader>;
template class PageText<wchar_t, sheetid::kFooter>;
template class PageSetup<char>;
template class PageSetup<wchar_t>;

}  // namespace korvo
