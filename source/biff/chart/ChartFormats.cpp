#include "biff/chart/ChartFormats.h"

#include "api/TextConv.h"

namespace korvo {
namespace chart {

long readRawAs(Xls& xls, RawRecord& record, u16 id, const char* name) {
  if (xls.peekInt16() != id) {
    readHeader(xls, id, name);  // throws "<Name>: unexpected record"
  }
  return record.read(xls);
}

template <class C>
long FontFbi<C>::read(Xls& xls) {
  long n = font->read(xls);
  return n + optRead(xls, fbi, hasFbi);
}

template <class C>
long FontFbi<C>::write(Xls& xls) const {
  return font->write(xls) + optWrite(xls, fbi, hasFbi);
}

template <class C>
long FontList<C>::read(Xls& xls) {
  raw.clear();
  long n = frtFontList.read(xls);
  n += raw.take(xls, slot(0), false);
  n += startObject.read(xls);
  fonts.clear();
  n += raw.take(xls, slot(1, 0), false);
  while (xls.peekInt16() == 0x0031) {
    FontFbi<C> element(book);
    n += element.read(xls);
    fonts.push_back(element);
    n += raw.take(xls, slot(1, fonts.size()), false);
  }
  return n + endObject.read(xls);
}

template <class C>
long FontList<C>::write(Xls& xls) const {
  long n = frtFontList.write(xls);
  n += raw.put(xls, slot(0));
  n += startObject.write(xls);
  n += raw.put(xls, slot(1, 0));
  for (size_t i = 0; i < fonts.size(); ++i) n += fonts[i].write(xls) + raw.put(xls, slot(1, i + 1));
  return n + endObject.write(xls);
}

template <class C>
ChartFormats<C>::ChartFormats(BookContextT<C>* book)
    : hasFrame(true), book_(book), biff5_(book->bofVersion() < 0x0600) {
  chart.dx.setValue(0x8000, 382);
  chart.dy.setValue(0, 270);
  scl.id = 0x00A0;
  scl.body = std::string("\x64\x00\x64\x00", 4);  // 100/100
  plotGrowth.dxPlotGrowth.setValue(0, 1);
  plotGrowth.dyPlotGrowth.setValue(0, 1);
  dataTable = DatBlock(biff5_);
  series.emplace_back(biff5_);
  formats.emplace_back(biff5_);
  for (u16 id : {u16(2), u16(3)}) {
    DFTText text(biff5_);
    text.setDefaultTextId(id);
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
long ChartFormats<C>::read(Xls& xls) {
  raw_.clear();
  long n = chart.read(xls) + Begin::read(xls);
  n += readList(xls, fontLists, raw_, 0, [this] { return FontList<C>(book_); });
  n += readRawAs(xls, scl, 0x00A0, "Scl");
  n += raw_.take(xls, slot(1));
  n += plotGrowth.read(xls);
  n += raw_.take(xls, slot(2));
  frame = FrameBlock();
  n += optRead(xls, frame, hasFrame);
  n += readList(xls, series, raw_, 3, [this] { return SeriesFormat(biff5_); });
  n += readList(xls, formats, raw_, 4, [this] { return SSBlock(biff5_); });
  n += shtProps.read(xls);
  n += readList(xls, texts, raw_, 5, [this] { return DFTText(biff5_); });
  n += axesUsed.read(xls);
  n += readList(xls, axisGroups, raw_, 6, [this] { return AxisParentBlock(biff5_); });
  n += optRead(xls, layout, hasLayout);
  n += raw_.take(xls, slot(7));
  dataTable = DatBlock(biff5_);
  n += optRead(xls, dataTable, hasDataTable);
  n += readList(xls, labels, raw_, 8, [this] { return AttachedLabel(biff5_); });
  n += readList(xls, dataLabels, raw_, 9, [this] { return DataLabExtBlock(biff5_); });
  n += optRead(xls, textProps, hasTextProps);
  n += raw_.takeUntil(xls, slot(10), End::kId);
  return n + End::read(xls);
}

template <class C>
long ChartFormats<C>::write(Xls& xls) const {
  long n = chart.write(xls) + Begin::write(xls);
  n += writeList(xls, fontLists, raw_, 0);
  n += scl.write(xls);
  n += raw_.put(xls, slot(1));
  n += plotGrowth.write(xls);
  n += raw_.put(xls, slot(2));
  n += optWrite(xls, frame, hasFrame);
  n += writeList(xls, series, raw_, 3);
  n += writeList(xls, formats, raw_, 4);
  n += shtProps.write(xls);
  n += writeList(xls, texts, raw_, 5);
  n += axesUsed.write(xls);
  n += writeList(xls, axisGroups, raw_, 6);
  n += optWrite(xls, layout, hasLayout);
  n += raw_.put(xls, slot(7));
  n += optWrite(xls, dataTable, hasDataTable);
  n += writeList(xls, labels, raw_, 8);
  n += writeList(xls, dataLabels, raw_, 9);
  n += optWrite(xls, textProps, hasTextProps);
  n += raw_.put(xls, slot(10));
  return n + End::write(xls);
}

template struct FontFbi<char>;
template struct FontFbi<wchar_t>;
template struct FontList<char>;
template struct FontList<wchar_t>;
template class ChartFormats<char>;
template class ChartFormats<wchar_t>;

}  // namespace chart
}  // namespace korvo
