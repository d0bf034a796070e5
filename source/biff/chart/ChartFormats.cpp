/*
 * Builds the default chart and defines the record order of the chart formats block and its font
 * lists. One `grammar` template per block serves both directions: `read` and `write` hand the
 * block to readBlock or writeBlock, and the walk visits the parts in the order of the statements.
 * The BIFF5 flag, taken from the book once at construction, is passed down to the nested blocks
 * that depend on it.
 */
#include "biff/chart/ChartFormats.h"

#include "core/TextConv.h"
#include "biff/stream/Bof.h"
#include "biff/sheet/SheetView.h"

namespace korvo {
namespace chart {

long readRawAs(Xls& xls, RawRecord& record, u16 id, const char* name) {
  // The identifier is only peeked at, so on a match the header is still in the stream for the raw
  // record to read itself.
  if (xls.peekInt16() != id) {
    readHeader(xls, id, name);  // throws "<Name>: unexpected record"
  }
  return record.read(xls);
}

template <class C>
template <class Self, class Walk>
void FontFbi<C>::grammar(Self& self, Walk& walk) {
  walk.part(self.font);
  walk.opt(self.fbi, self.hasFbi);
}

template <class C>
template <class Self, class Walk>
void FontList<C>::grammar(Self& self, Walk& walk) {
  walk.part(self.frtFontList);
  walk.place(0, 0, false);
  walk.part(self.startObject);
  walk.list(self.fonts, 1, [&] { return FontFbi<C>(self.book); });
  walk.part(self.endObject);
}

// `book` must not be null, since its BOF version is read here. The initial `hasFrame(true)`
// overrides the false given in the class, so a new chart has a frame.
template <class C>
ChartFormats<C>::ChartFormats(BookContextT<C>* book)
    : hasFrame(true), book_(book), biff5_(book->bofVersion() < BofVersionBiff8) {
  chart.dx.setValue(0x8000, 382);
  chart.dy.setValue(0, 270);
  scl.id = Scl::kId;
  // The explicit length keeps the zero bytes; without it the string would end after the first
  // byte.
  scl.body = std::string("\x64\x00\x64\x00", 4);  // 100/100
  plotGrowth.dxPlotGrowth.setValue(0, 1);
  plotGrowth.dyPlotGrowth.setValue(0, 1);
  // Replaces the member built with the default flag, so that its nested label follows the book's
  // version; `hasDataTable` stays false.
  dataTable = DatBlock(biff5_);
  series.emplace_back(biff5_);
  formats.emplace_back(biff5_);
  for (u16 id : {u16(2), u16(3)}) {
    DFTText text(biff5_);
    text.setDefaultTextId(id);
    // Default text 2 gets font index 5 and default text 3 gets index 6.
    text.setFontIndex(id == 2 ? 5 : 6);
    texts.push_back(text);
  }
  axisGroups.emplace_back(biff5_);
  AttachedLabel label(biff5_);
  Text& t = label.textRef();
  t.setX(1824);
  t.setY(80);
  t.setWidth(352);
  t.setHeight(263);
  t.setAutoColor(true);
  t.setAutoText(true);
  t.setGenerated(true);
  t.setAutoMode(true);
  t.setIcvText(77);
  t.setDlp(0);
  t.setReadingOrder(Text::Context);
  labels.push_back(label);
}

template <class C>
void ChartFormats<C>::setTitle(const C* text, bool utf8) {
  if (!text || series.empty()) return;
  series.front().setTitle(wc<C>(text, book_->pool(), utf8));
}

template <class C>
template <class Self, class Walk>
void ChartFormats<C>::grammar(Self& self, Walk& walk) {
  // Element constructors default to BIFF8, so each factory below that takes this flag has to pass
  // it on.
  const bool biff5 = self.biff5_;
  walk.part(self.chart);
  walk.begin();
  walk.list(self.fontLists, 0, [&] { return FontList<C>(self.book_); });
  // Reading checks the identifier first and changes `scl`, which a const block being written would
  // not allow, hence the compile-time branch. Writing relies on the identifier set in the
  // constructor or kept from reading.
  if constexpr (Walk::kReading) {
    walk.add(readRawAs(walk.xls(), self.scl, Scl::kId, "Scl"));
  } else {
    walk.part(self.scl);
  }
  // Place numbers run from 0 to 9 in record order, shared between `place` and `list`; a new part
  // needs a number no other place in this block uses.
  walk.place(1);
  walk.part(self.plotGrowth);
  walk.place(2);
  walk.fresh(self.frame, [] { return FrameBlock(); });
  walk.opt(self.frame, self.hasFrame);
  walk.list(self.series, 3, [&] { return SeriesFormat(biff5); });
  walk.list(self.formats, 4, [&] { return SSBlock(biff5); });
  walk.part(self.shtProps);
  walk.list(self.texts, 5, [&] { return DFTText(biff5); });
  walk.part(self.axesUsed);
  walk.list(self.axisGroups, 6, [&] { return AxisParentBlock(biff5); });
  walk.opt(self.layout, self.hasLayout);
  walk.place(7);
  walk.fresh(self.dataTable, [&] { return DatBlock(biff5); });
  walk.opt(self.dataTable, self.hasDataTable);
  walk.list(self.labels, 8, [&] { return AttachedLabel(biff5); });
  walk.list(self.dataLabels, 9, [&] { return DataLabExtBlock(biff5); });
  walk.opt(self.textProps, self.hasTextProps);
  walk.end();
}

template <class C>
long FontFbi<C>::read(Xls& xls) { return readBlock(xls, *this); }
template <class C>
long FontFbi<C>::write(Xls& xls) const { return writeBlock(xls, *this); }
template <class C>
long FontList<C>::read(Xls& xls) { return readBlock(xls, *this); }
template <class C>
long FontList<C>::write(Xls& xls) const { return writeBlock(xls, *this); }
template <class C>
long ChartFormats<C>::read(Xls& xls) { return readBlock(xls, *this); }
template <class C>
long ChartFormats<C>::write(Xls& xls) const { return writeBlock(xls, *this); }

// The template members are defined in this source file, so other files can link only to the
// character types instantiated here.
template struct FontFbi<char>;
template struct FontFbi<wchar_t>;
template struct FontList<char>;
template struct FontList<wchar_t>;
template class ChartFormats<char>;
template class ChartFormats<wchar_t>;

}  // namespace chart
}  // namespace korvo
