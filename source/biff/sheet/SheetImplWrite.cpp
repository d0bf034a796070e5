// Writing a sheet substream: its records in the order readers expect, the cells row by row.
#include <algorithm>

#include "core/ExcelUtil.h"
#include "core/TextConv.h"
#include "core/BiffText.h"
#include "biff/sheet/Plv.h"
#include "biff/sheet/SheetRecordIds.h"
#include "biff/sheet/SheetImplT.h"

namespace korvo {

// ---- writing ----

template <class C>
void SheetImplT<C>::writeRaw(Xls& xls, u8 place) const {
  writeSettings(xls, place);
  for (const RawRecord& r : raw_)
    if (r.place == place) r.record.write(xls);
}

template <class C>
void SheetImplT<C>::writeDrawing(Xls& xls) {
  writeSettings(xls, PlaceDrawing);
  size_t at = 0;
  for (const RawRecord& r : raw_) {
    if (r.place != PlaceDrawing) continue;
    if (at++ == drawingAt_) objects_.write(xls);
    r.record.write(xls);
  }
  if (at <= drawingAt_) objects_.write(xls);
  writeSettings(xls, PlaceNotes);
  for (const NoteSh& note : notes_) note.write(xls);
  for (const RawRecord& r : raw_)
    if (r.place == PlaceNotes) r.record.write(xls);
}

template <class C>
bool SheetImplT<C>::fitsOneRecord(const Label<C>& label, const std::string* runs) {
  // A BIFF5 label goes out as 16-bit characters.
  if (label.biff5()) return 6 + 3 + 2 * bifftext::units16(label.text()) <= kMaxRecordData;
  return size_t(label.size()) + (runs ? runs->size() : 0) <= kMaxRecordData;
}

template <class C>
void SheetImplT<C>::shareOversizedLabels() {
  if (labels_.empty()) return;
  SST<C>& sst = book_->sst();
  for (size_t pos = 0; pos < labels_.size(); ++pos) {
    const Label<C>& label = labels_[pos];
    const u32 slot = SheetIndex::makeSlot(CellKind::Label, u32(pos));
    // A record no slot names any longer (its cell was rewritten or removed) is not written.
    if (index_(label.row(), label.col()) != slot) continue;
    const std::string* runs = richRunsOf(slot);
    if (fitsOneRecord(label, runs)) continue;
    std::vector<FormatRun> formatRuns;
    if (runs) {
      const size_t count = std::min<size_t>(le::get<u16>(runs->data()), (runs->size() - 2) / 4);
      for (size_t i = 0; i < count; ++i)
        formatRuns.push_back(FormatRun{le::get<u16>(runs->data() + 2 + 4 * i), le::get<u16>(runs->data() + 4 + 4 * i)});
    }
    LabelSst record;
    record.setRowCol(label.row(), label.col());
    record.setFormat(label.xf());
    record.setIsst(sst.insert(keep(label.text()), formatRuns));
    richRuns_.erase(slot);
    appendCell(labelSsts_, record, CellKind::LabelSst);
    sst.addReference(record.isst());
  }
}

// A Label read from a BIFF5 file holds a byte string; the output is BIFF8, so the text goes
// out as 16-bit characters. The book has moved every text too long for one record into the
// string table before the sheet is written (shareOversizedLabels); one that still gets here
// runs on into Continue records, each beginning with its option byte, with whole characters in
// every record.
template <class C>
void SheetImplT<C>::writeLabel(Xls& xls, const Label<C>& label, const std::string* runs) const {
  if (runs) {
    label.writeRich(xls, *runs);
    return;
  }
  if (!label.biff5() && label.size() <= long(kMaxRecordData)) {
    label.write(xls);
    return;
  }
  std::string units;
  bifftext::encode(label.text(), true, units);
  const uint8_t option = 1;
  ContinueWriter out(xls, Label<C>::kId, kMaxRecordData);
  out.put16(label.row());
  out.put16(label.col());
  out.put16(label.xf());
  out.put16(u16(units.size() / 2));
  out.put8(option);
  out.putSplit(units.data(), units.size(), 2, kMaxRecordData, &option);
  out.close();
}

template <class C>
void SheetImplT<C>::writeCell(Xls& xls, u32 slot) {
  const u32 pos = SheetIndex::positionOf(slot);
  switch (SheetIndex::kindOf(slot)) {
    case CellKind::RK: rks_.at(pos).write(xls, cellTail(slot)); break;
    case CellKind::Number: numbers_.at(pos).write(xls, cellTail(slot)); break;
    case CellKind::LabelSst: labelSsts_.at(pos).write(xls, cellTail(slot)); break;
    case CellKind::Blank: blanks_.at(pos).write(xls, cellTail(slot)); break;
    case CellKind::BoolErr: boolErrs_.at(pos).write(xls, cellTail(slot)); break;
    case CellKind::Formula: formulas_.at(pos).write(xls); break;
    case CellKind::Label: writeLabel(xls, labels_.at(pos), richRunsOf(slot)); break;
    default: break;
  }
}

template <class C>
void SheetImplT<C>::write(Xls& xls) {
  if (bof_.docType() != DocTypeWorksheet) {
    for (const RawRecord& r : raw_) r.record.write(xls);
    return;
  }
  recalcDimensions();

  // The output is BIFF8 whatever was read.
  Bof bof = bof_;
  if (bof.vers < BofVersionBiff8) {
    Bof fresh;
    bof.vers = BofVersionBiff8;
    bof.fields1 = fresh.fields1;
    bof.fields2 = fresh.fields2;
  }
  bof.write(xls);
  if (uncalcedPresent_) uncalced_.write(xls);
  // The writer lays out no row blocks: the Index names the rows and no DBCell positions, so it
  // never points into the wrong records.
  Index index;
  index.setRows(dims_.firstRow(), dims_.lastRow());
  index.write(xls);
  calcMode_.write(xls);
  calcCount_.write(xls);
  calcRefMode_.write(xls);
  calcIter_.write(xls);
  calcDelta_.write(xls);
  calcSaveRecalc_.write(xls);
  printRowCol_.write(xls);
  printGrid_.write(xls);
  gridSet_.write(xls);
  guts_.write(xls);
  defaultRowHeight_.write(xls);
  wsBool_.write(xls);
  writeRaw(xls, PlacePageBreaks);
  writeRaw(xls, PlacePageSetup);
  if (optionalRaw(sheetid::kHeaderFooter)->present) optionalRaw(sheetid::kHeaderFooter)->record.write(xls);
  writeRaw(xls, PlaceProtection);
  defColWidth_.write(xls);

  std::stable_sort(colInfos_.begin(), colInfos_.end());
  for (const ColInfo& ci : colInfos_) ci.write(xls);
  setColumnDefaults();

  for (u16 id : {sheetid::kSort, sheetid::kDropDownObjIds, sheetid::kAutoFilterInfo})
    if (optionalRaw(id)->present) optionalRaw(id)->record.write(xls);
  writeRaw(xls, 12);
  dims_.write(xls);

  std::vector<bool> rowsHeld(SheetIndex::kRows, false);
  for (const Row& r : rows_) rowsHeld[r.row()] = true;
  for (unsigned r = 0; r < SheetIndex::kRows; ++r) {
    // A row whose cells were all removed (removeCol keeps its block) gets no record: it would
    // read back as a used row that the sheet never had.
    if (!index_(r) || rowsHeld[r] || index_.lastCol(r) == 0) continue;
    rows_.push_back(freshRow(u16(r)));
  }
  for (Row& r : rows_) {
    // The row's column range is a hint for readers: one read from a file stays as it was
    // while it still covers the row's cells (writers differ in how tight they make it).
    const unsigned first = index_.firstCol(r.row()), end = index_.lastCol(r.row());
    if (end > first && (first < r.colMic() || end > r.colMac())) r.setCols(u16(first), u16(end));
    else if (end == first && r.colMac() > SheetIndex::kCols) r.setCols(0, 0);
    // Only the first record of a row takes the row's kept bytes (a second one never had them).
    r.write(xls, rowsHeld[r.row()] ? rowTail(r.row()) : NoTail::tail());
    rowsHeld[r.row()] = false;
  }
  for (unsigned r = 0; r < SheetIndex::kRows; ++r) {
    unsigned width = 0;
    const u32* slots = index_.rowSlots(r, width);
    for (unsigned c = 0; c < width; ++c)
      if (SheetIndex::isCell(slots[c])) {
        try {
          writeCell(xls, slots[c]);
        } catch (const kverror& e) {
          // A cell the save refuses is named, so that the book can be mended.
          throw kverror(std::string(e.what()) + " (cell " + toUtf8(ExcelUtil::rowColToAddr(int(r), int(c), true, true)) +
                        ")");
        }
      }
  }

  if (optionalRaw(sheetid::kEntExU2)->present) optionalRaw(sheetid::kEntExU2)->record.write(xls);
  writeDrawing(xls);
  if (optionalRaw(sheetid::kDCon)->present) optionalRaw(sheetid::kDCon)->record.write(xls);
  writeRaw(xls, PlaceWindow2);
  if (optionalRaw(Plv::kId)->present) optionalRaw(Plv::kId)->record.write(xls);
  writeRaw(xls, PlaceScl);
  writeRaw(xls, PlacePane);
  writeRaw(xls, PlaceSelection);
  dxGCol_.write(xls);
  writeRaw(xls, PlaceMerge);
  for (const MergeCells& merge : merges_) merge.write(xls);
  writeRaw(xls, PlacePhonetic);
  writeRaw(xls, PlaceHLink);
  if (optionalRaw(sheetid::kCodeName)->present) optionalRaw(sheetid::kCodeName)->record.write(xls);
  writeRaw(xls, PlaceSheetExt);
  writeRaw(xls, PlaceOther);
  writeRaw(xls, PlaceFeat);
  writeRaw(xls, PlaceFeat11);
  xls.write(Eof::kId, u16(0));
}

template class SheetImplT<char>;
template class SheetImplT<wchar_t>;

}  // namespace korvo
