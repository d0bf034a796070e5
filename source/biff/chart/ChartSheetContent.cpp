#include "biff/chart/ChartSheetContent.h"

#include <algorithm>

namespace korvo {
namespace chart {

namespace {

constexpr u16 kPageSetupIds[] = {0x0014, 0x0015, 0x0083, 0x0084, 0x0026, 0x0027,
                                 0x0028, 0x0029, 0x004D, 0x00A1, 0x003C};
constexpr u16 kHFPicture = 0x0866, kSheetExt = 0x0862, kWindow2 = 0x023E;
constexpr u16 kMsoDrawingGroup = 0x00EB, kMsoDrawing = 0x00EC, kUserSViewBegin = 0x01AA,
              kUserSViewEnd = 0x01AB;

bool isPageSetup(u16 id) {
  // Continue records belong to the run only after a page-setup record (Pls runs on in them).
  return std::find(std::begin(kPageSetupIds), std::end(kPageSetupIds), id) != std::end(kPageSetupIds);
}

RawRecord record(u16 id, const std::string& body) {
  RawRecord r;
  r.id = id;
  r.body = body;
  return r;
}

// The page setup of a new chart sheet: empty header and footer, not centred, Setup with no
// printer data, scale 100 %, header and footer margins of half an inch.
RawRun defaultPageSetup() {
  RawRun run;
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
// header colour 64, reserved).
RawRun defaultWindow() {
  RawRun run;
  BodyOut window2;
  for (u16 v : {u16(0), u16(0), u16(0), u16(64), u16(0)}) window2.put16(v);
  run.records.push_back(record(kWindow2, window2.body()));
  return run;
}

}  // namespace

// ---- RawRun ----

long RawRun::readWhile(Xls& xls, u16 first, const std::vector<u16>& ids) {
  records.clear();
  long n = 0;
  while (!streamEnded(xls)) {
    const u16 id = xls.peekInt16();
    const bool opens = records.empty() && first != 0;
    if (opens ? id != first : std::find(ids.begin(), ids.end(), id) == ids.end()) break;
    RawRecord r;
    n += r.read(xls);
    records.push_back(std::move(r));
  }
  return n;
}

long RawRun::readThrough(Xls& xls, u16 last, const char* name) {
  records.clear();
  long n = 0;
  for (;;) {
    if (streamEnded(xls)) throw unexpectedRecord(name);
    RawRecord r;
    n += r.read(xls);
    const bool done = r.id == last;
    records.push_back(std::move(r));
    if (done) return n;
  }
}

long RawRun::write(Xls& xls) const {
  long n = 0;
  for (const RawRecord& r : records) n += r.write(xls);
  return n;
}

// ---- Protection ----

long Protection::read(Xls& xls) {
  long n = optRead(xls, winProtect, hasWinProtect);
  n += protect.read(xls);
  n += optRead(xls, password, hasPassword);
  n += optRead(xls, prot4Rev, hasProt4Rev);
  return n + optRead(xls, prot4RevPass, hasProt4RevPass);
}

long Protection::write(Xls& xls) const {
  long n = optWrite(xls, winProtect, hasWinProtect);
  n += protect.write(xls);
  n += optWrite(xls, password, hasPassword);
  n += optWrite(xls, prot4Rev, hasProt4Rev);
  return n + optWrite(xls, prot4RevPass, hasProt4RevPass);
}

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
  hasWriteProtect = hasSheetExt = hasWebPub = hasHeaderFooter = hasBackground = hasClrtClient =
      hasProtection = hasPalette = hasSxViewLink = hasPivotChartBits = hasSBaseRef =
          hasMsoDrawingGroup = hasCodeName = hasObjects = false;
  sheetExt = RawRecord();
  webPub = WebPub();
  hfPictures.clear();
  pageSetup = RawRun();
  printSize = PrintSize();
  headerFooter = HeaderFooter(biff5_);
  background = Background();
  fbis.clear();
  fbi2s.clear();
  clrtClient = ClrtClient();
  protection = Protection();
  palette = Palette();
  sxViewLink = SxViewLink();
  pivotChartBits = PivotChartBits();
  sBaseRef = SBaseRef();
  msoDrawingGroup = RawRun();
  objects = RawRun();
  units = Units();
  chartFormats = ChartFormats<C>(book_);
  seriesData = SeriesData<C>(biff5_, book_->pool());
  windows.clear();
  customViews.clear();
  codeName = CodeName(biff5_);
  raw_.clear();
}

template <class C>
long ChartSheetContent<C>::read(Xls& xls) {
  clear();
  long n = raw_.take(xls, slot(0));
  if (WriteProtect::checkBegin(xls.peekInt16())) {
    n += WriteProtect().read(xls);
    hasWriteProtect = true;
  }
  n += raw_.take(xls, slot(1));
  if ((hasSheetExt = xls.peekInt16() == kSheetExt)) n += sheetExt.read(xls);
  n += raw_.take(xls, slot(2));
  n += optRead(xls, webPub, hasWebPub);
  n += raw_.take(xls, slot(3, 0));
  while (xls.peekInt16() == kHFPicture) {
    RawRecord picture;
    n += picture.read(xls);
    hfPictures.push_back(std::move(picture));
    n += raw_.take(xls, slot(3, hfPictures.size()));
  }
  if (!isPageSetup(xls.peekInt16()) || xls.peekInt16() == kContinueId) throw kverror("error in PageSetup");
  n += pageSetup.readWhile(xls, 0, std::vector<u16>(std::begin(kPageSetupIds), std::end(kPageSetupIds)));
  n += raw_.take(xls, slot(4));
  n += printSize.read(xls);
  n += raw_.take(xls, slot(5));
  n += optRead(xls, headerFooter, hasHeaderFooter);
  n += raw_.take(xls, slot(6));
  n += optRead(xls, background, hasBackground);
  n += readList(xls, fbis, raw_, 7, [] { return Fbi(); });
  n += readList(xls, fbi2s, raw_, 8, [] { return Fbi2(); });
  n += optRead(xls, clrtClient, hasClrtClient);
  n += raw_.take(xls, slot(9));
  n += optRead(xls, protection, hasProtection);
  n += raw_.take(xls, slot(10));
  n += optRead(xls, palette, hasPalette);
  n += raw_.take(xls, slot(11));
  n += optRead(xls, sxViewLink, hasSxViewLink);
  n += raw_.take(xls, slot(12));
  n += optRead(xls, pivotChartBits, hasPivotChartBits);
  n += raw_.take(xls, slot(13));
  n += optRead(xls, sBaseRef, hasSBaseRef);
  n += raw_.take(xls, slot(14));
  if (xls.peekInt16() == kMsoDrawingGroup) {
    n += msoDrawingGroup.readWhile(xls, kMsoDrawingGroup, {kContinueId});
    hasMsoDrawingGroup = true;
  }
  n += raw_.take(xls, slot(15));
  if (xls.peekInt16() == kMsoDrawing) {
    n += objects.readWhile(xls, kMsoDrawing, {kMsoDrawing, 0x005D, 0x01B6, kContinueId, 0x00ED});
    hasObjects = true;
  }
  n += raw_.take(xls, slot(16));
  n += units.read(xls);
  n += raw_.take(xls, slot(17));
  n += chartFormats.read(xls);
  n += raw_.take(xls, slot(18));
  n += seriesData.read(xls);
  n += raw_.take(xls, slot(19, 0));
  while (xls.peekInt16() == kWindow2) {
    RawRun window;
    n += window.readWhile(xls, kWindow2, {0x088B, 0x00A0, 0x0041, 0x001D});
    windows.push_back(std::move(window));
    n += raw_.take(xls, slot(19, windows.size()));
  }
  while (xls.peekInt16() == kUserSViewBegin) {
    RawRun view;
    n += view.readThrough(xls, kUserSViewEnd, "UserSViewEnd");
    customViews.push_back(std::move(view));
    n += raw_.take(xls, slot(20, customViews.size()));
  }
  n += optRead(xls, codeName, hasCodeName);
  n += raw_.takeUntil(xls, slot(21), Eof::kId);
  return n + Eof().read(xls);
}

template <class C>
long ChartSheetContent<C>::write(Xls& xls) const {
  long n = raw_.put(xls, slot(0));
  if (hasWriteProtect) n += WriteProtect().write(xls);
  n += raw_.put(xls, slot(1));
  n += optWrite(xls, sheetExt, hasSheetExt);
  n += raw_.put(xls, slot(2));
  n += optWrite(xls, webPub, hasWebPub);
  n += raw_.put(xls, slot(3, 0));
  for (size_t i = 0; i < hfPictures.size(); ++i) n += hfPictures[i].write(xls) + raw_.put(xls, slot(3, i + 1));
  n += pageSetup.write(xls);
  n += raw_.put(xls, slot(4));
  n += printSize.write(xls);
  n += raw_.put(xls, slot(5));
  n += optWrite(xls, headerFooter, hasHeaderFooter);
  n += raw_.put(xls, slot(6));
  n += optWrite(xls, background, hasBackground);
  n += writeList(xls, fbis, raw_, 7);
  n += writeList(xls, fbi2s, raw_, 8);
  n += optWrite(xls, clrtClient, hasClrtClient);
  n += raw_.put(xls, slot(9));
  n += optWrite(xls, protection, hasProtection);
  n += raw_.put(xls, slot(10));
  n += optWrite(xls, palette, hasPalette);
  n += raw_.put(xls, slot(11));
  n += optWrite(xls, sxViewLink, hasSxViewLink);
  n += raw_.put(xls, slot(12));
  n += optWrite(xls, pivotChartBits, hasPivotChartBits);
  n += raw_.put(xls, slot(13));
  n += optWrite(xls, sBaseRef, hasSBaseRef);
  n += raw_.put(xls, slot(14));
  n += optWrite(xls, msoDrawingGroup, hasMsoDrawingGroup);
  n += raw_.put(xls, slot(15));
  n += optWrite(xls, objects, hasObjects);
  n += raw_.put(xls, slot(16));
  n += units.write(xls);
  n += raw_.put(xls, slot(17));
  n += chartFormats.write(xls);
  n += raw_.put(xls, slot(18));
  n += seriesData.write(xls);
  n += raw_.put(xls, slot(19, 0));
  for (size_t i = 0; i < windows.size(); ++i) n += windows[i].write(xls) + raw_.put(xls, slot(19, i + 1));
  for (size_t i = 0; i < customViews.size(); ++i) n += customViews[i].write(xls) + raw_.put(xls, slot(20, i + 1));
  n += optWrite(xls, codeName, hasCodeName);
  n += raw_.put(xls, slot(21));
  return n + Eof().write(xls);
}

template class ChartSheetContent<char>;
template class ChartSheetContent<wchar_t>;

}  // namespace chart
}  // namespace korvo
