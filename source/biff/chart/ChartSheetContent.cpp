#include "biff/chart/ChartSheetContent.h"

#include <algorithm>

#include "core/LittleEndian.h"
#include "biff/stream/Bof.h"
#include "biff/stream/RecordIo.h"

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
  const std::pair<u16, std::string> kRecords[] = {{Header<C>::kId, ""},
                                                   {Footer<C>::kId, ""},
                                                   {HCenter::kId, std::string(2, '\0')},
                                                   {VCenter::kId, std::string(2, '\0')},
                                                   {SetupBIFF::kId, setup}};
  for (const auto& r : kRecords) {
    le::append(records, r.first);
    le::append(records, u16(r.second.size()));
    records += r.second;
  }
  // Read as a file's records would be, an EOF after them keeping the reads from going further.
  le::append(records, Eof::kId);
  le::append(records, u16(0));
  Xls in;
  in.readFrom(records, u32(records.size()));
  PageSetup<C> pageSetup(pool);
  pageSetup.read(in, false);
  return pageSetup;
}

// Records of a run, a Pls with the Continue records after it as one: identifier and bytes.
std::vector<std::pair<u16, std::string>> splitRun(const std::string& bytes) {
  std::vector<std::pair<u16, std::string>> records;
  for (size_t at = 0; at + 4 <= bytes.size();) {
    const u16 id = le::get<u16>(bytes.data() + at);
    const size_t size = 4 + size_t(le::get<u16>(bytes.data() + at + 2));
    if (id == kContinueId && !records.empty()) records.back().second += bytes.substr(at, size);
    else records.emplace_back(id, bytes.substr(at, size));
    at += size;
  }
  return records;
}

bool biff5Text(bool biff5, u16 id) { return biff5 && (id == Header<char>::kId || id == Footer<char>::kId); }

const char* pageRecordName(u16 id) {
  switch (id) {
    case Header<char>::kId: return Header<char>::kName;
    case Footer<char>::kId: return Footer<char>::kName;
    case HCenter::kId: return HCenter::kName;
    case VCenter::kId: return VCenter::kName;
    case Pls::kId: return Pls::kName;
    case SetupBIFF::kId: return SetupBIFF::kName;
    default: return "Margin";
  }
}

// The page setup's records in its own order; each record once.
template <class C>
std::vector<std::pair<u16, std::string>> pageRecords(const PageSetup<C>& setup) {
  ScratchOutput scratch;
  setup.write(scratch.xls());
  return splitRun(scratch.bytes());
}

template <class C>
long writePageSetup(Xls& xls, const PageSetup<C>& setup, const PageSetupRun& run, bool biff5) {
  const auto records = pageRecords(setup);
  auto put = [&](const std::string& bytes) { return xls.write(bytes.data(), long(bytes.size())); };
  long n = 0;
  size_t text = 0;
  for (u16 id : run.order) {
    if (biff5Text(biff5, id)) {
      n += run.biff5Texts[text++].write(xls);
      continue;
    }
    for (const auto& r : records)
      if (r.first == id) n += put(r.second);
  }
  for (const auto& r : records) {
    if (std::find(run.order.begin(), run.order.end(), r.first) != run.order.end()) continue;
    // A record the file's run lacked is written once it differs from what the run meant.
    if (run.read && std::find(run.unread.begin(), run.unread.end(), r) != run.unread.end()) continue;
    n += put(r.second);
  }
  return n;
}

// Reads the run of page-setup records into `setup`, keeping how it stood in `run`. A record
// that comes twice: "error in PageSetup"; one the page setup would write back otherwise (bytes
// after its layout or its text): "<Name> size is incorrect".
template <class C>
long readPageSetup(Xls& xls, PageSetup<C>& setup, PageSetupRun& run, bool biff5) {
  run = PageSetupRun();
  run.read = true;
  std::string asRead, fed;
  long n = 0;
  while (PageSetup<C>::checkBegin(xls.peekInt16())) {
    RawRecord r;
    n += r.read(xls);
    if (std::find(run.order.begin(), run.order.end(), r.id) != run.order.end()) throw kverror("error in PageSetup");
    run.order.push_back(r.id);
    ScratchOutput scratch;
    r.write(scratch.xls());
    // A Pls goes on in Continue records, and so may a text too long for its record. They are
    // kept as they came; one too long to be written back as one record is refused when met.
    ContinueReader more(xls, "read error: record is cut short");
    while (more.takeContinue())
      if (more.lastContinueLength() > kMaxRecordData) throw sizeError("chart record");
    n += more.bytesRead();
    recordio::writeBytes(scratch.xls(), more.continueRecords());
    asRead += scratch.bytes();
    if (!biff5Text(biff5, r.id)) {
      fed += scratch.bytes();
    } else {
      // A BIFF5 text of at most 255 characters fits its record.
      if (scratch.bytes().size() != size_t(r.size())) throw sizeError(pageRecordName(r.id));
      run.biff5Texts.push_back(r);
    }
  }
  if (run.order.empty()) throw kverror("error in PageSetup");
  if (!fed.empty()) {
    // An EOF after the records keeps the page setup from reading further.
    fed += std::string("\x0A\0\0\0", 4);
    Xls in;
    in.readFrom(fed, u32(fed.size()));
    setup.read(in, false);
  }
  const auto records = pageRecords(setup);
  for (const auto& r : records)
    if (std::find(run.order.begin(), run.order.end(), r.first) == run.order.end()) run.unread.push_back(r);
  ScratchOutput scratch;
  writePageSetup(scratch.xls(), setup, run, biff5);
  const auto written = splitRun(scratch.bytes()), read = splitRun(asRead);
  for (size_t i = 0; i < read.size() && i < written.size(); ++i)
    if (read[i] != written[i]) throw sizeError(pageRecordName(read[i].first));
  if (read.size() != written.size()) throw kverror("error in PageSetup");
  return n;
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

namespace {

// The bytes `part` writes.
template <class Part>
long writtenSize(const Part& part) {
  ScratchOutput scratch;
  return part.write(scratch.xls());
}

// An optional record of the window, refused when read with bytes its class would not write.
template <class Walk, class T, class Present>
void exactOpt(Walk& walk, T& record, Present& present) {
  const long before = walk.count();
  walk.opt(record, present);
  if constexpr (Walk::kReading) {
    if (present && writtenSize(record) != walk.count() - before) throw sizeError(T::kName);
  }
}

}  // namespace

template <class Self, class Walk>
void Window::grammar(Self& self, Walk& walk) {
  walk.part(self.window2);
  exactOpt(walk, self.plv, self.hasPlv);
  if (!self.sclAfterPane) exactOpt(walk, self.scl, self.hasScl);
  exactOpt(walk, self.pane, self.hasPane);
  if constexpr (Walk::kReading) self.sclAfterPane = !self.hasScl && self.hasPane && walk.peek() == Scl::kId;
  if (self.sclAfterPane) exactOpt(walk, self.scl, self.hasScl);
  walk.list(self.selections, 0, [] { return Selection(); });
}

long Window::read(Xls& xls) {
  *this = Window();
  const long n = readBlock(xls, *this);
  // Every other part is written at the length read: what differs is a selection's bytes after
  // its ranges.
  if (writtenSize(*this) != n) throw sizeError(Selection::kName);
  return n;
}
long Window::write(Xls& xls) const { return writeBlock(xls, *this); }

// ---- drawing ----

long ChartDrawingGroup::read(Xls& xls) {
  const u64 start = xls.readPos();
  group.read(xls);
  checkWrites(*this);
  return long(xls.readPos() - start);
}

long ChartDrawingGroup::write(Xls& xls) const {
  // The drawing layer's writer settles lengths as it goes: it writes a copy.
  MsoDrawingGroup copy(group);
  const u32 start = xls.writePos();
  copy.write(xls);
  return long(xls.writePos() - start);
}

long ChartObjects::read(Xls& xls) {
  const u16 size = readHeader(xls, MsoDrawing::kId, "MsoDrawing");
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
      headerFooter(book->bofVersion() < BofVersionBiff8),
      chartFormats(book),
      seriesData(book->bofVersion() < BofVersionBiff8, book->pool()),
      codeName(book->bofVersion() < BofVersionBiff8),
      book_(book),
      biff5_(book->bofVersion() < BofVersionBiff8) {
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
  walk.list(self.hfPictures, 3, [] { return HFPicture(); });
  if constexpr (Walk::kReading) walk.add(readPageSetup(walk.xls(), self.pageSetup, self.pageSetupRun, self.biff5_));
  else walk.add(writePageSetup(walk.xls(), self.pageSetup, self.pageSetupRun, self.biff5_));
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
