// Loading an .xls book: the four load operations share one reader that walks the workbook
// globals up to their EOF, keeps every record it does not model as bytes, and then lets one
// sheet per sheet entry read its substream in file order.
#include <algorithm>
#include <exception>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include "core/Guard.h"
#include "core/LoadSelection.h"
#include "core/TextConv.h"
#include "biff/book/BookImplT.h"
#include "biff/globals/GlobalRecordIds.h"
#include "biff/chart/HFPicture.h"
#include "formula/Biff5Formula.h"
#include "formula/PtgIds.h"
#include "biff/sheet/SheetImplT.h"

namespace korvo {

namespace {

constexpr int kMaxXlsRow = 65535;

// Reads a raw record body of `length` bytes; a body cut short by the end of the stream fails.
void readRaw(Xls& xls, Biff& record, u16 length) {
  if (record.read(xls, length) != length) throw kverror("read error: unexpected end of file");
}

void readOptional(Xls& xls, OptionalBiff& slot, u16 length) {
  readRaw(xls, slot.record, length);
  slot.absent = false;
}

// The rows a sheet keeps: start and end (exclusive) as the sheet reader takes them.
struct RowRange {
  int start;
  int end;
};

RowRange rangeFor(int sheet, int sheetIndex, int firstRow, int endRow) {
  if (sheetIndex == -1 || sheetIndex == sheet) return {firstRow, endRow};
  return {0, 0};
}

}  // namespace

template <class C>
bool BookImplT<C>::load(const C* filename, const C* /*tempFile*/) {
  return loadFile(filename, -1, -1, -1);
}

template <class C>
bool BookImplT<C>::loadSheet(const C* filename, int sheetIndex, const C* /*tempFile*/) {
  return loadFile(filename, sheetIndex, -1, -1);
}

template <class C>
bool BookImplT<C>::loadPartially(const C* filename, int sheetIndex, int firstRow, int lastRow,
                                 const C* /*tempFile*/) {
  return loadFile(filename, sheetIndex, firstRow, lastRow);
}

template <class C>
bool BookImplT<C>::loadFrom(const std::function<std::unique_ptr<std::iostream>()>& open,
                            int sheetIndex, int firstRow, int lastRow) {
  std::unique_ptr<std::iostream> stream;
  bool ok = guarded(message_, false, [&] {
    free1();
    reset();
    const LoadRows rows = checkLoadSelection(sheetIndex, firstRow, lastRow, kMaxXlsRow);
    stream = open();
    xls_.setStreamPtr(stream.get());
    readStream(sheetIndex, rows.first, rows.last);
    return true;
  });
  xls_.setStreamPtr(nullptr);
  if (ok && !loadWarning_.empty()) message_ = loadWarning_;
  if (!ok) {
    // A failed load leaves a new book; the message stays the failure's.
    const std::string failure = message_;
    clear();
    message_ = failure;
  }
  return ok;
}

template <class C>
bool BookImplT<C>::loadFile(const C* filename, int sheetIndex, int firstRow, int lastRow) {
  return loadFrom([&]() -> std::unique_ptr<std::iostream> {
    if (!filename) throw kverror("can't open file for reading");
    auto file = std::make_unique<std::fstream>();
    streamopen(*file, filename, std::ios::in | std::ios::binary, &pool_, true);
    if (!file->is_open()) throw kverror("can't open file for reading");
    return file;
  }, sheetIndex, firstRow, lastRow);
}

template <class C>
bool BookImplT<C>::loadRaw(const char* data, unsigned size, int sheetIndex, int firstRow,
                           int lastRow) {
  return loadFrom([&]() -> std::unique_ptr<std::iostream> {
    if (!data && size) throw kverror("invalid memory block");
    return std::make_unique<std::stringstream>(std::string(data ? data : "", size),
                                               std::ios::in | std::ios::out | std::ios::binary);
  }, sheetIndex, firstRow, lastRow);
}

template <class C>
void BookImplT<C>::readStream(int sheetIndex, int firstRow, int lastRow) {
  const int endRow = lastRow >= 0 ? lastRow + 1 : lastRow;
  loadWarning_.clear();
  xls_.calcFileSize();
  u32 counter = 0;
  xls_.readHeader(counter);
  this->namesChanged();
  typename SheetImplT<C>::PendingSstIndexes pending;
  std::exception_ptr failure;
  try {
    readGlobals();

    checkLoadedSheetIndex(sheetIndex, _boundSheets.size());

    for (size_t i = 0; i < _boundSheets.size(); ++i) {
      const wchar_t* name = _boundSheets[i].stName;
      std::unique_ptr<SheetImplT<C>> sheet(new SheetImplT<C>(tc(name ? name : L""), this));
      const RowRange range = rangeFor(int(i), sheetIndex, firstRow, endRow);
      sheet->read(xls_, range.start, range.end, sstDecoding_.valid() ? &pending : nullptr);
      if (loadWarning_.empty()) loadWarning_ = sheet->loadWarning();
      _sheets.push_back(sheet.release());
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // The table lies before everything read after it: its own failure, then a LabelSst index past
  // it, are what reading it in place would have met first, before any later failure.
  finishSst();
  SheetImplT<C>::checkSstIndexes(pending, sst_.count());
  if (failure) std::rethrow_exception(failure);
  // The sheet loaded with its cells is shown, hidden or not in the file.
  if (sheetIndex >= 0) setSheetState(_sheets[size_t(sheetIndex)], 0);
  sst_.forgetReferences();
  xls_.readSections();
  if (isBiff5()) toBiff8();
  this->namesChanged();
  calcMaxDigWidth();
  autoFit_.calcMaxWidth(utf8Mode_, this);
}

template <class C>
void BookImplT<C>::readGlobals() {
  xls_.setCodePage(0);
  unmodelled_.reserve(100000);
  bool sawEof = false;
  u16 anchor = Bof::kId;
  while (!sawEof) {
    u16 id = 0, length = 0;
    if (xls_.readInt16(&id) != 2 || xls_.eof() || xls_.readInt16(&length) != 2)
      throw kverror("read error: workbook globals end before their EOF record");
    const bool biff5 = bof_.vers <= BofVersionBiff5;
    switch (id) {
      case 0:  // no record has this identifier
        throw kverror("read error: record id can't be 0");
      case Eof::kId:
        if (length) {
          Biff rest(id);
          readRaw(xls_, rest, length);
        }
        sawEof = true;
        break;
      case Bof::kId:
        bof_.read(xls_, length);
        if (bof_.vers != BofVersionBiff5 && bof_.vers != BofVersionBiff8) throw kverror("This file format isn't supported");
        break;
      case GlobalRecordId::kFilePass:
        throw kverror("workbook is encrypted");
      case InterfaceHdr::kId: interfaceHdr_.read(xls_, length); break;
      case Mms::kId: mms_.read(xls_, length); break;
      case CodePage::kId:
        codePage_.read(xls_, length);
        // BIFF8 texts are Unicode whatever the record says; BIFF5 texts are in this code page.
        if (biff5) xls_.setCodePage(codePage_.value());
        break;
      case DSF::kId: dsf_.read(xls_, length); break;
      case RRTabId::kId: rrTabId_.read(xls_, length); break;
      case BuiltInFnGroupCount::kId: fnGroupCount_.read(xls_, length); break;
      case WinProtect::kId: winProtect_.read(xls_, length); break;
      case Prot4Rev::kId: prot4Rev_.read(xls_, length); break;
      case Prot4RevPass::kId: prot4RevPass_.read(xls_, length); break;
      case Window1::kId: window1_.read(xls_, length); break;
      case Backup::kId: backup_.read(xls_, length); break;
      case HideObj::kId: hideObj_.read(xls_, length); break;
      case Date1904::kId: date1904_.read(xls_, length); break;
      case CalcPrecision::kId: calcPrecision_.read(xls_, length); break;
      case RefreshAll::kId: refreshAll_.read(xls_, length); break;
      case BookBool::kId: bookBool_.read(xls_, length); break;
      case UsesELFs::kId: usesELFs_.read(xls_, length); break;
      case Country::kId: country_.read(xls_, length); break;
      case RecalcId::kId: recalcId_.read(xls_, length); break;
      case BookExt::kId:
        bookExt_.read(xls_, length);
        bookExtPresent_ = true;
        break;
      case Protect::kId: protect_.read(xls_, length); break;
      case Password::kId: password_.read(xls_, length); break;
      case GlobalRecordId::kWriteAccess: {
        // The block keeps 112 bytes; a longer record's surplus is read and dropped.
        Biff record(id);
        readRaw(xls_, record, length);
        const std::vector<char>& d = record.data();
        if (biff5 && !d.empty()) {
          // An 8-bit count and 8-bit characters: kept as the BIFF8 string, blank-padded.
          const size_t count = std::min<size_t>({static_cast<unsigned char>(d[0]), d.size() - 1, 109});
          writeAccess_.assign(112, ' ');
          writeAccess_[0] = static_cast<char>(count);
          writeAccess_[1] = 0;
          writeAccess_[2] = 0;
          writeAccess_.replace(3, count, d.data() + 1, count);
        } else {
          writeAccess_.replace(0, std::min<size_t>(d.size(), 112), d.data(), std::min<size_t>(d.size(), 112));
        }
        break;
      }
      case GlobalRecordId::kInterfaceEnd: {
        // Kept raw, so whatever a writer put in it goes back as it came.
        Biff record(id);
        readRaw(xls_, record, length);
        break;
      }
      case GlobalRecordId::kTemplate: {
        template_ = true;
        Biff record(id);
        readRaw(xls_, record, length);
        break;
      }
      case GlobalRecordId::kExcel9File:
        // A marker without data; bytes a writer put in it are dropped.
        skipBytes(xls_, length);
        excel9File_.absent = false;
        break;
      case FontImplT<C>::kId: {
        fonts_.push_back(nullptr);
        fonts_.back() = new FontImplT<C>(this);
        fonts_.back()->read(xls_, length);
        break;
      }
      case Format<C>::kId: {
        Format<C> record;
        record.readOrKeep(xls_, length, biff5, &pool_);
        numFormats_.push_back(record);
        break;
      }
      case XF<C>::kId: {
        formats_.push_back(nullptr);
        formats_.back() = new FormatImplT<C>(this);
        formats_.back()->read(xls_, length);
        break;
      }
      case Style<C>::kId: {
        StyleBlock<C> block;
        block.read(xls_, length, biff5, &pool_);
        styles_.push_back(block);
        break;
      }
      case Palette::kId:
        paletteInUse_ = true;
        palette_.read(xls_, length);
        break;
      case BoundSheet8<C>::kId: {
        BoundSheet8<C> entry(this);
        entry.read(xls_, length);
        _boundSheets.push_back(entry);
        break;
      }
      case SupBookBlock::kId: {
        SupBookBlock block;
        block.read(xls_, length);
        supBooks_.push_back(std::move(block));
        break;
      }
      case Lbl<C>::kId: {
        Lbl<C> name;
        name.read(xls_, length, &pool_, biff5);
        lbls_.push_back(std::move(name));
        break;
      }
      case SST<C>::kId: startSst(length); break;
      case ExtSST::kId: extSst_.read(xls_, length); break;
      case MsoDrawingGroup::kId:
        // A second MsoDrawingGroup carries the first one's data on: its bytes are kept with it.
        if (msoDrawingGroup_.absent)
          msoDrawingGroup_.readBody(xls_, length);
        else
          msoDrawingGroup_.container.readMore(xls_, length);
        break;
      case chart::HFPicture::kId: {
        Biff record(id);
        readRaw(xls_, record, length);
        hfPictures_.push_back(std::move(record));
        break;
      }
      case GlobalRecordId::kXFExt: {
        Biff record(id);
        readRaw(xls_, record, length);
        xfExts_.push_back(std::move(record));
        break;
      }
      case GlobalRecordId::kWriteProtect: readOptional(xls_, writeProtect_, length); break;
      case GlobalRecordId::kFileSharing: readOptional(xls_, fileSharing_, length); break;
      case GlobalRecordId::kObProj: readOptional(xls_, obProj_, length); break;
      case GlobalRecordId::kObNoMacros: readOptional(xls_, obNoMacros_, length); break;
      case GlobalRecordId::kCodeName: readOptional(xls_, codeName_, length); break;
      case GlobalRecordId::kXFCRC: readOptional(xls_, xfCrc_, length); break;
      case GlobalRecordId::kTableStyles: readOptional(xls_, tableStyles_, length); break;
      case GlobalRecordId::kClrtClient: readOptional(xls_, clrtClient_, length); break;
      case GlobalRecordId::kMTRSettings: readOptional(xls_, mtrSettings_, length); break;
      case GlobalRecordId::kForceFullCalculation: readOptional(xls_, forceFullCalculation_, length); break;
      case GlobalRecordId::kTheme: readOptional(xls_, theme_, length); break;
      case GlobalRecordId::kCompressPictures: readOptional(xls_, compressPictures_, length); break;
      case GlobalRecordId::kCompat12: readOptional(xls_, compat12_, length); break;
      default: {
        Biff record(id);
        readRaw(xls_, record, length);
        unmodelled_.push_back(std::move(record));
        unmodelledAnchors_.push_back(anchor);
        continue;
      }
    }
    anchor = id;
  }
  unmodelled_.shrink_to_fit();
  unmodelledAnchors_.shrink_to_fit();
}

template <class C>
void BookImplT<C>::startSst(u16 length) {
  // A second table goes on from the first, as when both are decoded in place.
  finishSst();
  sstInput_ = std::make_unique<SstInput>();
  xls_.handOff(length, sstInput_->xls);
  auto decode = [this, length] { sst_.read(sstInput_->xls, length, &sstPool_); };
  if (sstInput_->xls.bytesLeft() >= sstThreadBytes_) {
    try {
      sstDecoding_ = std::async(std::launch::async, decode);
      return;
    } catch (const std::system_error&) {
      // No thread to be had: the table is decoded here.
    }
  }
  decode();
  sstInput_.reset();
}

template <class C>
void BookImplT<C>::finishSst() {
  std::future<void> decoding = std::move(sstDecoding_);
  struct DropInput {
    std::unique_ptr<SstInput>& input;
    ~DropInput() { input.reset(); }
  } drop{sstInput_};
  if (decoding.valid()) decoding.get();
}

// A book read from a BIFF5 file is written as BIFF8: its texts take the BIFF8 string forms,
// its defined names the BIFF8 tokens, and the BIFF5 external-reference records give way to the
// XTI entries those tokens now use.
template <class C>
void BookImplT<C>::toBiff8() {
  for (Format<C>& f : numFormats_) f.toBiff8();
  for (StyleBlock<C>& s : styles_) s.style.user.toBiff8();
  for (BoundSheet8<C>& b : _boundSheets) b.stName.toBiff8();
  for (Lbl<C>& l : lbls_) {
    l.name.toBiff8();
    BookFormulaT<C> resolver(*this, int(l.itab) - 1);
    try {
      l.formula.setBytes(biff5ToBiff8(l.formula.bytes().rgce, l.formula.bytes().rgcb, resolver));
    } catch (const kverror&) {
      // A reference the BIFF8 form cannot carry (another workbook, an external name): the
      // name keeps its place and reads #REF!, and the load says so.
      ParsedBytes refError;
      refError.rgce = {ptg::kErr, ERRORTYPE_REF};
      l.formula.setBytes(refError);
      loadWarning_ = "warning: a BIFF5 defined name refers to another workbook and now reads #REF!";
    }
    l.cce = static_cast<uint16_t>(l.formula.rgceSize());
    // The menu, description, help and status texts after a BIFF5 formula are not carried.
    l.reserved4 = l.reserved5 = l.reserved6 = l.reserved7 = 0;
  }
  std::vector<Biff> kept;
  std::vector<u16> keptAnchors;
  for (size_t i = 0; i < unmodelled_.size(); ++i) {
    const u16 id = unmodelled_[i].id();
    if (id == GlobalRecordId::kExternCount || id == ExternSheet::kId || id == GlobalRecordId::kExternName) continue;
    kept.push_back(std::move(unmodelled_[i]));
    keptAnchors.push_back(unmodelledAnchors_[i]);
  }
  unmodelled_.swap(kept);
  unmodelledAnchors_.swap(keptAnchors);
  for (FontImplT<C>* font : fonts_) {
    const std::wstring name = font->wideName();
    font->setName(tc(name.c_str()));
  }
}

template class BookImplT<char>;
template class BookImplT<wchar_t>;

}  // namespace korvo
