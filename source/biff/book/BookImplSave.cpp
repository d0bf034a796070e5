// Saving an .xls book: the workbook globals in their fixed order, each sheet's substream, the
// sheet offsets patched into the BoundSheet8 records, and the compound file laid out around the
// workbook stream.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/Guard.h"
#include "core/SafeSave.h"
#include "core/TextConv.h"
#include "biff/book/BookImplT.h"
#include "biff/globals/GlobalRecordIds.h"
#include "biff/chart/HFPicture.h"
#include "biff/drawing/DrawingIds.h"
#include "biff/sheet/SheetImplT.h"

namespace korvo {

namespace {

// The file name as the file system takes it: UTF-8, checked.
std::string fileSystemName(const char* name) { return toUtf8(toWide(name)); }
std::string fileSystemName(const wchar_t* name) { return toUtf8(name); }

}  // namespace

template <class C>
bool BookImplT<C>::save(const C* filename, bool /*useTempFile*/) {
  bool ok = guarded(message_, false, [&] {
    if (!filename) throw kverror("can't open file for writing");
    const std::string target = saveTarget(fileSystemName(filename));
    xls_.reset(false);
    xls_.nameWorkbookStream();
    SiblingFile temp(target, "can't open file for writing");
    {
      std::fstream file(temp.path(), std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc);
      if (!file.is_open()) throw kverror("can't open file for writing");
      xls_.setStreamPtr(&file);
      writeStream();
      file.flush();
      if (!file) throw kverror("stream error, perhaps it's too small writing buffer");
      xls_.setStreamPtr(nullptr);
    }
    temp.renameOver(target, "can't open file for writing");
    return true;
  });
  xls_.setStreamPtr(nullptr);
  return ok;
}

template <class C>
bool BookImplT<C>::saveRaw(const char** data, unsigned* size) {
  bool ok = guarded(message_, false, [&] {
    if (!data || !size) throw kverror("data and size must not be null");
    xls_.reset(false);
    xls_.nameWorkbookStream();
    std::stringstream memory(std::ios::in | std::ios::out | std::ios::binary);
    xls_.setStreamPtr(&memory);
    writeStream();
    xls_.setStreamPtr(nullptr);
    std::string image = memory.str();
    if (image.size() > 0xFFFFFFFFu) throw kverror("workbook is too large for memory");
    rawSave_.swap(image);
    *data = rawSave_.data();
    *size = static_cast<unsigned>(rawSave_.size());
    return true;
  });
  xls_.setStreamPtr(nullptr);
  return ok;
}

template <class C>
void BookImplT<C>::settleDrawingIds() {
  if (msoDrawingGroup_.absent) return;
  std::vector<Objects*> drawings;
  bool changed = drawingCopied_;
  // Header and footer pictures and the drawings of chart sheets are kept as bytes: their ids
  // are not seen here and must stay theirs.
  bool hidden = !hfPictures_.empty();
  for (SheetImplT<C>* sheet : _sheets) {
    if (sheet->docType() != DocTypeWorksheet) {
      hidden = true;
      continue;
    }
    Objects& drawing = sheet->drawing();
    // A drawing that can only be written as read keeps its ids, as the hidden ones do.
    if (!drawing.editable()) {
      hidden = true;
      continue;
    }
    drawings.push_back(&drawing);
    for (const MsoDrawingWithObjects& f : drawing.fragments) changed = changed || f.drawing.changed;
  }
  if (changed) renumberDrawings(msoDrawingGroup_.container, drawings, hidden);
}

template <class C>
void BookImplT<C>::writeStream() {
  if (_boundSheets.size() != _sheets.size())
    throw kverror("integrity error: _boundSheets.size() != _sheets.size()");
  settleDrawingIds();
  // Texts too long for a cell record of their own go into the string table, written first.
  for (SheetImplT<C>* sheet : _sheets) sheet->shareOversizedLabels();
  xls_.writeHeader();
  std::vector<u32> boundSheetPos;
  writeGlobals(boundSheetPos);

  std::vector<u32> sheetPos;
  for (SheetImplT<C>* sheet : _sheets) {
    sheetPos.push_back(xls_.writePos());
    sheet->write(xls_);
  }

  // Each BoundSheet8's lbPlyPos, 4 bytes after the start of its record, learns where its
  // substream begins. Positions are inside the workbook stream.
  for (size_t i = 0; i < boundSheetPos.size(); ++i) xls_.patch32(boundSheetPos[i] + 4, sheetPos[i]);
  xls_.close();
}

template <class C>
void BookImplT<C>::writeGlobals(std::vector<u32>& boundSheetPos) {
  Xls& x = xls_;
  // Unmodelled records follow the modelled record they followed in the file; those whose
  // record is not written go before the EOF.
  std::vector<bool> written(unmodelled_.size(), false);
  auto after = [&](u16 anchor) {
    for (size_t i = 0; i < unmodelled_.size(); ++i) {
      if (written[i] || unmodelledAnchors_[i] != anchor) continue;
      unmodelled_[i].write(x);
      written[i] = true;
    }
  };
  auto optional = [&](const OptionalBiff& slot) {
    if (slot.absent) return;
    slot.record.write(x);
    after(slot.record.id());
  };

  // Whatever version was read, the book is written as BIFF8.
  Bof bof = bof_;
  if (bof.vers != BofVersionBiff8) bof = Bof();
  bof.write(x);
  after(Bof::kId);
  // WriteProtect stands before everything but the BOF.
  optional(writeProtect_);
  if (template_) {
    x.write(GlobalRecordId::kTemplate, u16(0));
    after(GlobalRecordId::kTemplate);
  }
  interfaceHdr_.write(x);
  after(InterfaceHdr::kId);
  mms_.write(x);
  after(Mms::kId);
  x.write(GlobalRecordId::kInterfaceEnd, u16(0));
  after(GlobalRecordId::kInterfaceEnd);
  x.write(GlobalRecordId::kWriteAccess, writeAccess_.data(), long(writeAccess_.size()));
  after(GlobalRecordId::kWriteAccess);
  optional(fileSharing_);
  codePage_.write(x);
  after(CodePage::kId);
  dsf_.write(x);
  after(DSF::kId);
  optional(excel9File_);
  rrTabId_.write(x);
  after(RRTabId::kId);
  optional(obProj_);
  optional(obNoMacros_);
  optional(codeName_);
  if (bookExtPresent_) {
    bookExt_.write(x);
    after(BookExt::kId);
  }
  fnGroupCount_.write(x);
  after(BuiltInFnGroupCount::kId);
  winProtect_.write(x);
  after(WinProtect::kId);
  protect_.write(x);
  after(Protect::kId);
  password_.write(x);
  after(Password::kId);
  prot4Rev_.write(x);
  after(Prot4Rev::kId);
  prot4RevPass_.write(x);
  after(Prot4RevPass::kId);
  window1_.write(x);
  after(Window1::kId);
  backup_.write(x);
  after(Backup::kId);
  hideObj_.write(x);
  after(HideObj::kId);
  date1904_.write(x);
  after(Date1904::kId);
  calcPrecision_.write(x);
  after(CalcPrecision::kId);
  refreshAll_.write(x);
  after(RefreshAll::kId);
  bookBool_.write(x);
  after(BookBool::kId);
  for (const FontImplT<C>* font : fonts_) font->write(x);
  after(FontImplT<C>::kId);
  for (const Format<C>& f : numFormats_) f.write(x);
  after(Format<C>::kId);
  for (const FormatImplT<C>* xf : formats_) xf->write(x);
  after(XF<C>::kId);
  optional(xfCrc_);
  for (const Biff& r : xfExts_) r.write(x);
  after(GlobalRecordId::kXFExt);
  for (const StyleBlock<C>& st : styles_) st.write(x);
  after(Style<C>::kId);
  optional(tableStyles_);
  if (paletteInUse_) {
    palette_.write(x);
    after(Palette::kId);
  }
  optional(clrtClient_);
  usesELFs_.write(x);
  after(UsesELFs::kId);
  for (size_t i = 0; i < _boundSheets.size(); ++i) {
    _boundSheets[i].stName = ShortXLUnicodeString<C>(sheetName(i).c_str(), &pool_);
    boundSheetPos.push_back(x.writePos());
    _boundSheets[i].write(x);
  }
  after(BoundSheet8<C>::kId);
  optional(mtrSettings_);
  optional(forceFullCalculation_);
  country_.write(x);
  after(Country::kId);
  for (const SupBookBlock& block : supBooks_) block.write(x);
  after(SupBookBlock::kId);
  for (const Lbl<C>& name : lbls_) name.write(x);
  after(Lbl<C>::kId);
  recalcId_.write(x);
  after(RecalcId::kId);
  for (const Biff& r : hfPictures_) r.write(x);
  after(chart::HFPicture::kId);
  msoDrawingGroup_.write(x);
  after(MsoDrawingGroup::kId);
  sst_.write(x);
  after(SST<C>::kId);
  extSst_.write(x);
  after(ExtSST::kId);
  optional(theme_);
  optional(compressPictures_);
  optional(compat12_);
  for (size_t i = 0; i < unmodelled_.size(); ++i)
    if (!written[i]) unmodelled_[i].write(x);
  x.write(Eof::kId, u16(0));
}

template class BookImplT<char>;
template class BookImplT<wchar_t>;

}  // namespace korvo
