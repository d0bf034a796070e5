// The hyperlink operations of the .xls sheet over its HLink records, and the moving of links
// with their cells.
#include "core/Guard.h"
#include "core/SheetSettingLimits.h"
#include "core/TextConv.h"
#include "biff/sheet/SheetImplT.h"
#include "core/OutParams.h"

namespace korvo {

template <class C>
int SheetImplT<C>::hyperlinkSize() const {
  return guarded(message(), 0, [&] { return int(hlinks_.size()); });
}

template <class C>
const C* SheetImplT<C>::hyperlink(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
  return guarded<const C*>(message(), nullptr, [&] {
    if (index < 0 || size_t(index) >= hlinks_.size()) throw kverror("index is out of range");
    const HLink& link = hlinks_[size_t(index)];
    textBuffer_.assign(link.url().c_str());
    const C* kept = textBuffer_.template c_str<C>();
    giveRange(rowFirst, rowLast, colFirst, colLast, link.rowFirst(), link.rowLast(), link.colFirst(), link.colLast());
    return kept;
  });
}

template <class C>
bool SheetImplT<C>::delHyperlink(int index) {
  return guarded(message(), false, [&] {
    if (index < 0 || size_t(index) >= hlinks_.size()) throw kverror("index is out of range");
    hlinks_.erase(hlinks_.begin() + index);
    return true;
  });
}

// A range off the sheet would be written as another range (or one no reader accepts), and a
// link longer than one record holds is not written at all: both are refused. A link over the
// range of another replaces it in its place, as a sheet has one link per range.
template <class C>
void SheetImplT<C>::addHyperlink(const C* hyperlink, int rowFirst, int rowLast, int colFirst, int colLast) {
  guardedVoid(message(), [&] {
    checkRanges(rowFirst, colFirst);
    checkRanges(rowLast, colLast);
    checkRowsInOrder(rowFirst, rowLast);
    checkColsInOrder(colFirst, colLast);
    checkHyperlinkGiven(hyperlink);
    std::wstring text;
    if constexpr (std::is_same_v<C, char>) text = toWide(std::string(hyperlink));
    else text = hyperlink;
    checkHyperlinkLength(text);
    HLink link;
    link.setRowFirst(u16(rowFirst));
    link.setRowLast(u16(rowLast));
    link.setColFirst(u16(colFirst));
    link.setColLast(u16(colLast));
    link.setUrl(text);
    if (link.size() > kMaxRecordData) throw kverror("string is too long");
    for (HLink& old : hlinks_) {
      if (old.rowFirst() == link.rowFirst() && old.rowLast() == link.rowLast() &&
          old.colFirst() == link.colFirst() && old.colLast() == link.colLast()) {
        old = std::move(link);
        return;
      }
    }
    hlinks_.push_back(std::move(link));
  });
}

template class SheetImplT<char>;
template class SheetImplT<wchar_t>;

}  // namespace korvo
