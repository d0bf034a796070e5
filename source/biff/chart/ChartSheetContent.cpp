#include "biff/chart/ChartSheetContent.h"

#include "biff/book/LittleEndian.h"

namespace korvo {
namespace chart {

namespace {

// The page setup of a new chart sheet: empty header and footer, not centred, Setup with no
// printer data, scale 100 %, header and footer margins of half an inch.
template <class C>
PageSetup<C> defaultPageSetup(MemPool* pool) {
  std::string setup;
  for (u16 v : {u16(0), u16(100), u16(1), u16(1), u16(1), u16(0x0044), u16(600), u16(600)}) le::append(setup, v);
  le::append(setup, 0.5);
  le::append(setup, 0.5);
  le::append(setup, u16(1));
  std::string records;
  const std::pair<u16, std::string> kRecords[] = {{0x0014, ""},
                                                   {0x0015, ""},
                                                   {0x0083, std::string(2, '\0')},
                                                   {0x0084, std::string(2, '\0')},
                                                   {0x00A1, setup}};
  for (const auto& r : kRecords) {
    le::append(records, r.first);
    le::append(records, u16(r.second.size()));
    records += r.second;
  }
  // Read as a file's records would be, an EOF after them keeping the reads from going further.
  le::append(records, u16(0x000A));
  le::append(records, u16(0));
  Xls in;
  in.readFrom(records, u32(records.size()));
  PageSetup<C> pageSetup(pool);
  pageSetup.read(in, false);
  return pageSetup;
}

}  // namespace

// ---- Window ----

long ChartWindow2::read(Xls& xls) {
  const u16 size = readHeader(xls, Window2::kId, Window2::kName);
  // The 10-byte form read as BIFF8 words (flags, first cell, header colour, reserved) keeps
  // every byte, also in a BIFF5 book's chart.
  const long n = window2.read(xls, size, false);
  full = size == 18;
  return 4 + n;
}

long ChartWindow2::write(Xls& xls) const {
  if (full) return window2.write(xls);
  long n = writeHeader(xls, Window2::kId, 10, Window2::kName);
  int field = 0;
  Window2::fields(window2, [&](const char*, const auto& value) {
    if (field++ < 5) n += recfield::write(xls, value);
  });
  return n;
}

template <class Self, class Walk>
void Window::grammar(Self& self, Walk& walk) {
  walk.part(self.window2);
  walk.opt(self.plv, self.hasPlv);
  walk.opt(self.scl, self.hasScl);
  walk.opt(self.pane, self.hasPane);
  walk.list(self.selections, 0, [] { return Selection(); });
}

long Window::read(Xls& xls) { return readBlock(xls, *this); }
long Window::write(Xls& xls) const { return writeBlock(xls, *this); }

// ---- drawing ----

template <class C>
long ChartDrawingGroup<C>::read(Xls& xls) {
  const u64 start = xls.readPos();
  group.read(xls);
  checkWrites(*this);
  return long(xls.readPos() - start);
}

template <class C>
long ChartDrawingGroup<C>::write(Xls& xls) const {
  // The drawing layer's writer settles lengths as it goes: it writes a copy.
  MsoDrawingGroup<C> copy(group);
  const u32 start = xls.writePos();
  copy.write(xls);
  return long(xls.writePos() - start);
}

template struct ChartDrawingGroup<char>;
template struct ChartDrawingGroup<wchar_t>;

long ChartObjects::read(Xls& xls) {
  const u16 size = readHeader(xls, 0x00EC, "MsoDrawing");
  objects = Objects();
  return 4 + long(objects.read(xls, size));
}

long ChartObjects::write(Xls& xls) const {
  Objects copy(objects);
  const u32 start = xls.writePos();
  copy.write(xls);
  return long(xls.writePos() - start);
}

// ---- Protection ----

template <class Self, class Walk>
void Protection::grammar(Self& self, Walk& walk) {
  walk.opt(self.winProtect, self.hasWinProtect);
  walk.part(self.protect);
  walk.opt(self.password, self.hasPassword);
  walk.opt(self.prot4Rev, self.hasProt4Rev);
  walk.opt(self.prot4RevPass, self.hasProt4RevPass);
}

long Protection::read(Xls& xls) { return readBlock(xls, *this); }
long Protection::write(Xls& xls) const { return writeBlock(xls, *this); }

// ---- ChartSheetContent ----

template <class C>
ChartSheetContent<C>::ChartSheetContent(BookContextT<C>* book)
    : pageSetup(defaultPageSetup<C>(book->pool())),
      headerFooter(book->bofVersion() < 0x0600),
      chartFormats(book),
      seriesData(book->bofVersion() < 0x0600, book->pool()),
      codeName(book->bofVersion() < 0x0600),
      book_(book),
      biff5_(book->bofVersion() < 0x0600) {
  hasProtection = true;
  for (bool scale : {false, true}) {
    Fbi fbi;
    fbi.setFontWidth(7500);
    fbi.setFontHeight(5250);
    fbi.setDefaultFontHeight(200);
    fbi.setScale(scale);
    fbi.setFontIndex(scale ? 6 : 5);
    fbis.push_back(fbi);
  }
  windows.push_back(Window());
}

template <class C>
void ChartSheetContent<C>::clear() {
  ChartSheetContent<C> empty(book_);
  empty.pageSetup = PageSetup<C>(book_->pool());
  empty.hasProtection = false;
  empty.fbis.clear();
  empty.windows.clear();
  *this = std::move(empty);
}

template <class C>
template <class Self, class Walk>
void ChartSheetContent<C>::grammar(Self& self, Walk& walk) {
  walk.place(0);
  walk.opt(self.writeProtect, self.hasWriteProtect);
  walk.place(1);
  walk.opt(self.sheetExt, self.hasSheetExt);
  walk.place(2);
  walk.opt(self.webPub, self.hasWebPub);
  walk.list(self.hfPictures, 3, [] { return HFPicture<C>(); });
  if constexpr (Walk::kReading) {
    // The texts are read in the BIFF8 form, also in a BIFF5 book: the page setup turns a BIFF5
    // text into the BIFF8 form, which would not write back what was read.
    walk.add(self.pageSetup.read(walk.xls(), false));
    checkWrites(self.pageSetup);
  } else {
    walk.part(self.pageSetup);
  }
  walk.place(4);
  walk.part(self.printSize);
  walk.place(5);
  walk.opt(self.headerFooter, self.hasHeaderFooter);
  walk.place(6);
  walk.opt(self.background, self.hasBackground);
  walk.list(self.fbis, 7, [] { return Fbi(); });
  walk.list(self.fbi2s, 8, [] { return Fbi2(); });
  walk.opt(self.clrtClient, self.hasClrtClient);
  walk.place(9);
  walk.opt(self.protection, self.hasProtection);
  walk.place(10);
  walk.opt(self.palette, self.hasPalette);
  walk.place(11);
  walk.opt(self.sxViewLink, self.hasSxViewLink);
  walk.place(12);
  walk.opt(self.pivotChartBits, self.hasPivotChartBits);
  walk.place(13);
  walk.opt(self.sBaseRef, self.hasSBaseRef);
  walk.place(14);
  walk.opt(self.msoDrawingGroup, self.hasMsoDrawingGroup);
  walk.place(15);
  walk.opt(self.objects, self.hasObjects);
  walk.place(16);
  walk.part(self.units);
  walk.place(17);
  walk.part(self.chartFormats);
  walk.place(18);
  walk.part(self.seriesData);
  walk.list(self.windows, 19, [] { return Window(); });
  walk.list(self.customViews, 20, [&] { return CustomView<C>(self.biff5_, self.book_->pool()); });
  walk.opt(self.codeName, self.hasCodeName);
  walk.eof();
}

template <class C>
long ChartSheetContent<C>::read(Xls& xls) {
  clear();
  return readBlock(xls, *this);
}

template <class C>
long ChartSheetContent<C>::write(Xls& xls) const {
  return writeBlock(xls, *this);
}

template class ChartSheetContent<char>;
template class ChartSheetContent<wchar_t>;

}  // namespace chart
}  // namespace korvo
