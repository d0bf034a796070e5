/*
 * Moves a chart sheet's custom view between the record stream and its members. The parts stand in
 * one ordered list, from the begin record to the end record, and each optional part travels with
 * its own has-flag. The list is a template on the object's type, so it fits both the mutable view
 * being read and the const view being written.
 */
#include "biff/chart/CustomView.h"

namespace korvo {
namespace chart {

template <class C>
template <class Self, class Walk>
void CustomView<C>::grammar(Self& self, Walk& walk) {
  walk.part(self.begin);
  walk.list(self.selections, 0, [] { return Selection(); });
  walk.opt(self.horizontalPageBreaks, self.hasHorizontalPageBreaks);
  // Place numbers rise from 1 to 14 between the fifteen optional parts, so a part inserted midway
  // shifts the later numbers.
  walk.place(1);
  walk.opt(self.verticalPageBreaks, self.hasVerticalPageBreaks);
  walk.place(2);
  walk.opt(self.header, self.hasHeader);
  walk.place(3);
  walk.opt(self.footer, self.hasFooter);
  walk.place(4);
  walk.opt(self.hCenter, self.hasHCenter);
  walk.place(5);
  walk.opt(self.vCenter, self.hasVCenter);
  walk.place(6);
  walk.opt(self.leftMargin, self.hasLeftMargin);
  walk.place(7);
  walk.opt(self.rightMargin, self.hasRightMargin);
  walk.place(8);
  walk.opt(self.topMargin, self.hasTopMargin);
  walk.place(9);
  walk.opt(self.bottomMargin, self.hasBottomMargin);
  walk.place(10);
  walk.opt(self.pls, self.hasPls);
  walk.place(11);
  walk.opt(self.setup, self.hasSetup);
  walk.place(12);
  walk.opt(self.printSize, self.hasPrintSize);
  walk.place(13);
  walk.opt(self.headerFooter, self.hasHeaderFooter);
  walk.place(14);
  walk.opt(self.autoFilter, self.hasAutoFilter);
  walk.tail(UserSViewEnd::kId);
  walk.part(self.end);
}

template <class C>
long CustomView<C>::read(Xls& xls) {
  const long n = readBlock(xls, *this);
  // Page breaks of the 2-byte form and texts run on into Continue records read, but do not fit
  // one record as written.
  checkWrites(*this);
  return n;
}

template <class C>
long CustomView<C>::write(Xls& xls) const {
  return writeBlock(xls, *this);
}

// The member templates are defined in this source, so other sources can link only these two
// character types.
template struct CustomView<char>;
template struct CustomView<wchar_t>;

}  // namespace chart
}  // namespace korvo
