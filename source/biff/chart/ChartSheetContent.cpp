#include "biff/chart/ChartSheetContent.h"

namespace korvo {
namespace chart {

namespace {

RawRecord record(u16 id, const std::string& body) {
  RawRecord r;
  r.id = id;
  r.body = body;
  return r;
}

// The page setup of a new chart sheet: empty header and footer, not centred, Setup with no
// printer data, scale 100 %, header and footer margins of half an inch.
PageSetupRun defaultPageSetup() {
  PageSetupRun run;
  run.records.push_back(record(0x0014, ""));
  run.records.push_back(record(0x0015, ""));
  run.records.push_back(record(0x0083, std::string(2, '\0')));
  run.records.push_back(record(0x0084, std::string(2, '\0')));
  BodyOut setup;
  for (u16 v : {u16(0), u16(100), u16(1), u16(1), u16(1), u16(0x0044), u16(600), u16(600)}) setup.put16(v);
  setup.putDouble(0.5);
  setup.putDouble(0.5);
  setup.put16(1);
  run.records.push_back(record(0x00A1, setup.body()));
  return run;
}

// One window block with the 10-byte Window2 of a chart sheet (flags, top row, left column,
// header colour 64, reserved): readers refuse a chart sheet without one.
Window defaultWindow() {
  Window window;
  BodyOut window2;
  for (u16 v : {u16(0), u16(0), u16(0), u16(64), u16(0)}) window2.put16(v);
  window.window2 = record(0x023E, window2.body());
  return window;
}

}  // namespace

// ---- kept runs ----

bool PageSetupRule::opens(u16 id) {
  switch (id) {
    case 0x0014: case 0x0015: case 0x0083: case 0x0084: case 0x0026: case 0x0027:
    case 0x0028: case 0x0029: case 0x004D: case 0x00A1:
      return true;
    default:
      return false;
  }
}

template <class Rule>
long KeptRun<Rule>::read(Xls& xls) {
  if (!Rule::opens(xls.peekInt16())) throw kverror(Rule::kMissing);
  records.clear();
  long n = 0;
  do {
    RawRecord r;
    n += r.read(xls);
    records.push_back(std::move(r));
    if (Rule::kLast != 0 && records.back().id == Rule::kLast) return n;
  } while (!streamEnded(xls) && Rule::continues(xls.peekInt16()));
  if constexpr (Rule::kLast != 0) throw unexpectedRecord(Rule::kLastName);
  return n;
}

template <class Rule>
long KeptRun<Rule>::write(Xls& xls) const {
  long n = 0;
  for (const RawRecord& r : records) n += r.write(xls);
  return n;
}

template struct KeptRun<PageSetupRule>;
template struct KeptRun<DrawingGroupRule>;
template struct KeptRun<ObjectsRule>;
template struct KeptRun<CustomViewRule>;

// ---- Window ----

template <class Self, class Walk>
void Window::grammar(Self& self, Walk& walk) {
  if constexpr (Walk::kReading) {
    walk.add(readRawAs(walk.xls(), self.window2, 0x023E, "Window2"));
  } else {
    walk.part(self.window2);
  }
  walk.opt(self.plv, self.hasPlv);
  walk.opt(self.scl, self.hasScl);
  walk.opt(self.pane, self.hasPane);
  walk.list(self.selections, 0, [] { return KeptRecord<0x001D>(); });
}

long Window::read(Xls& xls) { return readBlock(xls, *this); }
long Window::write(Xls& xls) const { return writeBlock(xls, *this); }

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
    : headerFooter(book->bofVersion() < 0x0600),
      chartFormats(book),
      seriesData(book->bofVersion() < 0x0600, book->pool()),
      codeName(book->bofVersion() < 0x0600),
      book_(book),
      biff5_(book->bofVersion() < 0x0600) {
  pageSetup = defaultPageSetup();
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
  windows.push_back(defaultWindow());
}

template <class C>
void ChartSheetContent<C>::clear() {
  ChartSheetContent<C> empty(book_);
  empty.pageSetup = PageSetupRun();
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
  walk.part(self.pageSetup);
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
  walk.list(self.customViews, 20, [] { return CustomView(); });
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
