// Reading a sheet substream: the record dispatcher, which files each record the sheet models
// and keeps the others as bytes in their place among the written records.
#include <algorithm>

#include "core/ExcelUtil.h"
#include "core/TextConv.h"
#include "core/BiffText.h"
#include "biff/stream/ContinueFrt.h"
#include "biff/stream/RecordIo.h"
#include "biff/sheet/AutoFilter.h"
#include "biff/sheet/BkHim.h"
#include "biff/sheet/MulCellRecords.h"
#include "biff/sheet/SheetRecordIds.h"
#include "biff/sheet/SheetImplT.h"

namespace korvo {

namespace {

// The place among the written records of a record the sheet keeps as bytes, by identifier;
// `previous` is the place of the record before it, which Continue records and the pieces of
// drawings follow.
template <class C>
u8 placeOf(u16 id, u8 previous) {
  using S = SheetImplT<C>;
  switch (id) {
    case kContinueId:
    case ContinueFrt::kId:
    case ContinueFrt11::kId:
    case ContinueFrt12::kId:
      return previous;
    case VerticalPageBreaks::kId: case HorizontalPageBreaks::kId:
      return S::PlacePageBreaks;
    case Header<C>::kId: case Footer<C>::kId: case HCenter::kId: case VCenter::kId: case SetupBIFF::kId:
    case Pls::kId: case LeftMargin::kId: case RightMargin::kId: case TopMargin::kId: case BottomMargin::kId:
      return S::PlacePageSetup;
    case Protect::kId: case Password::kId: case ObjProtect::kId: case ScenarioProtect::kId: case BkHim::kId:
      return S::PlaceProtection;
    case sheetid::kFilterMode: case AutoFilter::kId:  // with AutoFilterInfo
      return 12;
    case sheetid::kMsoDrawing: case Obj::kId: case TextObject::kId: case sheetid::kMsoDrawingSelection:
    case sheetid::kImData:
      return S::PlaceDrawing;
    case NoteSh::kId:
      return S::PlaceNotes;
    case Window2::kId:
      return S::PlaceWindow2;
    case Scl::kId:
      return S::PlaceScl;
    case Pane::kId:
      return S::PlacePane;
    case Selection::kId:
      return S::PlaceSelection;
    case MergeCells::kId:
      return S::PlaceMerge;
    case PhoneticInfo::kId:
      return S::PlacePhonetic;
    case HLink::kId: case HLink::kTooltipId:
      return S::PlaceHLink;
    case SheetExt::kId:
      return S::PlaceSheetExt;
    case FeatHdr::kId: case Feat::kId:
      return S::PlaceFeat;
    case Feat11::kId: case sheetid::kFeature11: case sheetid::kList12: case sheetid::kFeature12:
    case sheetid::kAutoFilter12: case sheetid::kSortData:
      return S::PlaceFeat11;
    default:
      return S::PlaceOther;
  }
}


}  // namespace

// ---- reading ----

template <class C>
void SheetImplT<C>::resetForRead() {
  // The records read name string indexes the table has not counted. A table still being
  // decoded is not touched: the book forgets its counts once it is complete.
  if (book_ && !readContext_.pendingSst) book_->sst().forgetReferences();
  labelSsts_.clear();
  rows_.clear();
  rowTails_.clear();
  blanks_.clear();
  labels_.clear();
  richRuns_.clear();
  rks_.clear();
  numbers_.clear();
  cellTails_.clear();
  dbCells_.clear();
  raw_.clear();
  objects_ = Objects();
  drawingChanged();
  drawingAt_ = SIZE_MAX;
  notes_.clear();
  loadWarning_.clear();
  boolErrs_.clear();
  formulas_.clear();
  colInfos_.clear();
  merges_.clear();
  index_.clear();
  std::fill(std::begin(colXf_), std::end(colXf_), kNoXf);
  dxGCol_.reset();
  for (OptionalRaw& o : optional_) o.present = false;
  uncalcedPresent_ = false;
  resetSettings(true);
}

template <class C>
typename SheetImplT<C>::OptionalRaw* SheetImplT<C>::optionalRaw(u16 id) {
  for (OptionalRaw& o : optional_)
    if (o.record.id() == id) return &o;
  return nullptr;
}

template <class C>
void SheetImplT<C>::holdSubstream(u16 docType, const std::vector<std::pair<u16, std::string>>& records) {
  bof_.setDocType(docType);
  raw_.clear();
  for (const auto& r : records) {
    RawRecord kept{PlaceOther, Biff(r.first)};
    kept.record.data().assign(r.second.begin(), r.second.end());
    raw_.push_back(std::move(kept));
  }
}

template <class C>
void SheetImplT<C>::readRaw(Xls& xls, u16 id, u16 size, u8 place) {
  RawRecord r{place, Biff(id)};
  r.record.read(xls, size);
  raw_.push_back(std::move(r));
}

template <class C>
template <class Records>
void SheetImplT<C>::fileCell(Records& records, const typename Records::value_type& record,
                             CellKind kind, int firstRow, int endRow, RecordTail* tail) {
  if (!isRowInRange(record.row(), firstRow, endRow)) return;
  const u32 slot = SheetIndex::makeSlot(kind, u32(records.size()));
  index_(record.row(), record.col()) = slot;
  records.push_back(record);
  if (tail && !tail->empty()) cellTails_[slot] = std::move(*tail);
}

template <class C>
void SheetImplT<C>::readRString(Xls& xls, u16 size, int firstRow, int endRow) {
  // The record with the Continue records after it, as bytes first: one that does not parse is
  // kept so, as records the sheet does not model are (with what the stream held of it, when the
  // stream ends inside it).
  ContinueReader in(xls, "RString");
  in.keepWhatIsHeld();
  in.take(size);
  in.takeContinues();
  const std::string& body = in.body();
  Label<C> cell(false, pool());
  std::string runs;
  bool parsed = false;
  bool joined = false;  // kept as one record of all the bytes
  if (!in.cut() && readContext_.biff5) {
    // BIFF5 Continue records carry more of the text with no option byte: the bytes join.
    std::u16string units;
    // A NUL would end the cell's text early: such a record stays bytes, taken to BIFF8 whole.
    parsed = biff5RichString(std::vector<char>(body.begin(), body.end()), xls.codePage(), units, runs) &&
             units.find(u'\0') == std::u16string::npos;
    if (parsed) {
      cell.setRowCol(le::get<u16>(body.data()), le::get<u16>(body.data() + 2));
      cell.setFormat(le::get<u16>(body.data() + 4));
      cell.setUnits(units);
    }
    // Unparsed, it is kept as one record of the joined bytes: its BIFF8 form is made from all of
    // them, and no Continue record in the BIFF5 layout is left to follow it.
    joined = true;
  } else if (!in.cut()) {
    // The body read again as the stream held it after the record's header; an EOF header ends
    // the parse where the group ends.
    Xls records;
    records.readFrom(body.substr(0, in.firstLength()) + in.continueRecords() + std::string("\x0A\0\0\0", 4),
                     xls.fileSize());
    try {
      cell.readRich(records, size, runs);
      // Every Continue record of the group was the cell's, and no NUL cut its text short (one
      // that would is kept as bytes, whole).
      parsed = records.peekInt16() == Eof::kId && bifftext::units16(cell.text()) == le::get<u16>(body.data() + 6);
    } catch (const kverror&) {
      parsed = false;
    }
  }
  if (!parsed || cell.col() >= SheetIndex::kCols) {
    RawRecord first{PlaceOther, Biff(sheetid::kRString)};
    const size_t length = joined ? body.size() : in.firstLength();
    first.record.data().assign(body.begin(), body.begin() + std::ptrdiff_t(length));
    raw_.push_back(std::move(first));
    if (joined) return;
    std::vector<Biff> continues;
    appendContinues(in, continues);
    for (Biff& r : continues) raw_.push_back(RawRecord{PlaceOther, std::move(r)});
    return;
  }
  if (!isRowInRange(cell.row(), firstRow, endRow)) return;
  richRuns_[SheetIndex::makeSlot(CellKind::Label, u32(labels_.size()))] = std::move(runs);
  fileCell(labels_, cell, CellKind::Label, firstRow, endRow);
}

template <class C>
void SheetImplT<C>::setColumnDefaults() {
  std::fill(std::begin(colXf_), std::end(colXf_), kNoXf);
  for (const ColInfo& ci : colInfos_)
    for (unsigned c = ci.colFirst(); c <= ci.colLast() && c <= 256; ++c) colXf_[c] = ci.xf();
}

// A cell record's column must have a slot: a record naming a column past 255 is damage.
template <class R>
static void checkCellColumn(const R& record, const char* name) {
  if (record.col() >= SheetIndex::kCols) throw kverror(recordError(name));
}

template <class C>
bool SheetImplT<C>::readWorksheetRecord(Xls& xls, u16 id, u16 size, int firstRow, int endRow) {
  const bool b5 = readContext_.biff5;
  // The fixed-layout cell records: read with what follows their layout, the column checked,
  // filed under their kind.
  auto fileFixedCell = [&](auto cell, auto& store, CellKind kind) {
    RecordTail tail;
    cell.read(xls, size, tail);
    checkCellColumn(cell, decltype(cell)::kName);
    fileCell(store, cell, kind, firstRow, endRow, &tail);
    return true;
  };
  switch (id) {
    case Formula<C>::kId: {
      FormulaBlock<C> block;
      block.read(xls, size, pool(), b5);
      const Formula<C>& f = block.formula();
      if (f.col() >= SheetIndex::kCols) throw kverror(recordError("Formula"));
      if (!isRowInRange(f.row(), firstRow, endRow)) return true;
      // A formula record has no Continue record: one longer than a record's data could never
      // be saved, so the book is refused here rather than at every save.
      if (size > kMaxRecordData)
        throw kverror("read error: the formula of cell " +
                      toUtf8(ExcelUtil::rowColToAddr(int(f.row()), int(f.col()), true, true)) +
                      " is longer than one record holds");
      index_(f.row(), f.col()) = SheetIndex::makeSlot(CellKind::Formula, u32(formulas_.size()));
      formulas_.push_back(std::move(block));
      return true;
    }
    case CalcCount::kId: calcCount_.read(xls, size); return true;
    case CalcMode::kId: calcMode_.read(xls, size); return true;
    case CalcRefMode::kId: calcRefMode_.read(xls, size); return true;
    case CalcDelta::kId: calcDelta_.read(xls, size); return true;
    case CalcIter::kId: calcIter_.read(xls, size); return true;
    case PrintRowCol::kId: printRowCol_.read(xls, size); return true;
    case PrintGrid::kId: printGrid_.read(xls, size); return true;
    case DefColWidth::kId: defColWidth_.read(xls, size); return true;
    case CalcSaveRecalc::kId: calcSaveRecalc_.read(xls, size); return true;
    case Guts::kId: guts_.read(xls, size); return true;
    case WsBool::kId: wsBool_.read(xls, size); return true;
    case GridSet::kId: gridSet_.read(xls, size); return true;
    case sheetid::kDxGCol: dxGCol_.read(xls, size); return true;
    case DefaultRowHeight::kId: defaultRowHeight_.read(xls, size); return true;
    case Dimensions::kId: {
      dims_.read(xls, size, b5);
      // Room for a Row record per row of the used range, no more than the 20-byte records the
      // rest of the stream could hold, so that the rows are not copied as they arrive.
      if (rows_.empty() && dims_.lastRow() > dims_.firstRow()) {
        const u64 end = std::min<u64>(xls.size(), xls.fileSize());
        const u64 left = end > xls.readPos() ? end - xls.readPos() : 0;
        rows_.reserve(static_cast<size_t>(std::min<u64>(dims_.lastRow() - dims_.firstRow(), left / 20)));
        // The cells of the range, no more than the 10-byte records the stream could hold: a
        // large sheet's records and directory go to large pages from the start.
        const u64 cols = dims_.lastCol() > dims_.firstCol() ? dims_.lastCol() - dims_.firstCol() : 0;
        const u64 cells = std::min<u64>(u64(dims_.lastRow() - dims_.firstRow()) * cols, left / 10);
        cellArena_.expect(static_cast<size_t>(cells * 16));
        index_.expect(static_cast<size_t>(cells));
      }
      return true;
    }
    case Index::kId: indexRecord_.read(xls, size, b5); return true;
    case ColInfo::kId: {
      ColInfo ci;
      ci.read(xls, size);
      colInfos_.push_back(ci);
      for (unsigned c = ci.colFirst(); c <= ci.colLast() && c <= 256; ++c) colXf_[c] = ci.xf();
      return true;
    }
    case MulRk::kId: {
      MulRk run;
      run.read(xls, size);
      if (!isRowInRange(run.row(), firstRow, endRow)) return true;
      for (size_t i = 0; i < run.entries().size(); ++i) {
        if (run.colFirst() + i >= SheetIndex::kCols) throw kverror(recordError("MulRk"));
        fileCell(rks_, run.cell(i), CellKind::RK, firstRow, endRow);
      }
      return true;
    }
    case MulBlank::kId: {
      MulBlank run;
      run.read(xls, size);
      if (!isRowInRange(run.row(), firstRow, endRow)) return true;
      for (size_t i = 0; i < run.entries().size(); ++i) {
        if (run.colFirst() + i >= SheetIndex::kCols) throw kverror(recordError("MulBlank"));
        fileCell(blanks_, run.cell(i), CellKind::Blank, firstRow, endRow);
      }
      return true;
    }
    case MergeCells::kId: {
      MergeCells merge;
      merge.read(xls, size);
      merges_.push_back(std::move(merge));
      return true;
    }
    case DBCell::kId: {
      DBCell db;
      db.read(xls, size);
      dbCells_.push_back(db);
      return true;
    }
    case LabelSst::kId: {
      LabelSst cell;
      RecordTail tail;
      cell.read(xls, size, tail);
      checkCellColumn(cell, "LabelSst");
      // The table was read with the globals: an index past it is damage, found here rather
      // than at every later read of the cell.
      if (cell.isst() >= readContext_.sstCount) {
        PendingSstIndexes* pending = readContext_.pendingSst;
        if (!pending) throw kverror(recordError("LabelSst"));
        pending->seen = std::max<u64>(pending->seen, u64(cell.isst()) + 1);
      }
      fileCell(labelSsts_, cell, CellKind::LabelSst, firstRow, endRow, &tail);
      return true;
    }
    case Blank::kId:
      return fileFixedCell(Blank(), blanks_, CellKind::Blank);
    case Number::kId:
      return fileFixedCell(Number(), numbers_, CellKind::Number);
    case Label<C>::kId: {
      Label<C> cell(b5, pool());
      cell.read(xls, size, b5);
      checkCellColumn(cell, "Label");
      fileCell(labels_, cell, CellKind::Label, firstRow, endRow);
      return true;
    }
    case sheetid::kRString:
      readRString(xls, size, firstRow, endRow);
      return true;
    case BoolErr::kId:
      return fileFixedCell(BoolErr(), boolErrs_, CellKind::BoolErr);
    case RK::kId:
      return fileFixedCell(RK(), rks_, CellKind::RK);
    case Row::kId: {
      Row row;
      RecordTail tail;
      row.read(xls, size, tail);
      if (isRowInRange(row.row(), firstRow, endRow)) {
        rows_.push_back(row);
        // A damaged file may hold two records of one row: the first keeps its bytes.
        if (!tail.empty()) rowTails_.emplace(row.row(), std::move(tail));
        // The row's cells usually follow: their slots are made at the row's width.
        index_.reserveRow(row.row(), row.colMac());
      }
      return true;
    }
    default:
      break;
  }
  if (readSettingsRecord(xls, id, size)) return true;
  if (OptionalRaw* o = optionalRaw(id)) {
    o->record.read(xls, size);
    o->present = true;
    return true;
  }
  return false;
}

template <class C>
void SheetImplT<C>::checkSstIndexes(const PendingSstIndexes& pending, u32 count) {
  if (pending.seen > count) throw kverror(recordError("LabelSst"));
}

template <class C>
void SheetImplT<C>::read(Xls& xls, int firstRow, int endRow) {
  read(xls, firstRow, endRow, nullptr);
}

template <class C>
void SheetImplT<C>::read(Xls& xls, int firstRow, int endRow, PendingSstIndexes* pending) {
  readContext_.pendingSst = pending;
  resetForRead();
  formulas_.reserve(1100);
  raw_.reserve(600);
  const bool b5 = biff5();
  readContext_.biff5 = b5;
  // The table must not be looked at while it is being decoded.
  readContext_.sstCount = pending ? 0 : book_->sst().count();
  dims_ = Dimensions(b5);
  bof_ = Bof();
  bof_.setDocType(DocTypeWorksheet);

  std::vector<Biff5Note> biff5Notes;
  int depth = 0;    // BOFs met minus EOFs met: 1 inside the sheet's own substream
  int nested = 0;   // open substreams embedded in a worksheet (charts of its drawing)
  u8 place = PlaceOther;  // place of the last record kept as bytes
  bool lastWasRaw = false;
  bool endedAtEof = false;
  while (!xls.eof()) {
    u16 id = 0, size = 0;
    if (xls.readInt16(&id) < 2) break;
    if (xls.readInt16(&size) < 2) {
      if (id == 0) throw kverror(recordio::kEndOfData);
      break;
    }
    if (recordio::endOfData(xls, id, size)) throw kverror(recordio::kEndOfData);

    const bool worksheet = bof_.docType() == DocTypeWorksheet;
    if (worksheet && nested > 0) {
      // An embedded chart travels whole with the drawing records before it.
      if (id == Bof::kId) ++nested;
      if (id == Eof::kId) --nested;
      readRaw(xls, id, size, place);
      continue;
    }
    if (id == Eof::kId) {
      if (--depth <= 0) {
        if (size != 0) skipBytes(xls, size);
        endedAtEof = true;
        break;
      }
      if (!worksheet) {
        readRaw(xls, id, size, PlaceOther);
        continue;
      }
    }
    if (id == Bof::kId) {
      if (depth == 0) {
        ++depth;
        xls.setCheckPoint(size);
        bof_.read(xls, size);
        if (bof_.docType() != DocTypeWorksheet) {
          xls.restoreCheckPoint();
          readRaw(xls, id, size, PlaceOther);
        }
        continue;
      }
      ++depth;
      if (worksheet) {
        --depth;  // counted by `nested` instead
        ++nested;
        readRaw(xls, id, size, lastWasRaw ? place : u8(PlaceDrawing));
        place = raw_.back().place;
        lastWasRaw = true;
      } else {
        readRaw(xls, id, size, PlaceOther);
      }
      continue;
    }
    if (!worksheet) {
      readRaw(xls, id, size, PlaceOther);
      continue;
    }
    if (id == Uncalced::kId) {
      uncalced_.read(xls, size);
      uncalcedPresent_ = true;
      lastWasRaw = false;
      continue;
    }
    if (readWorksheetRecord(xls, id, size, firstRow, endRow)) {
      lastWasRaw = false;
      continue;
    }
    // The output is BIFF8, and a BIFF5 sheet has no drawing layer of this form.
    if (!b5 && id == sheetid::kMsoDrawing) {
      if (objects_.absent) {
        drawingAt_ = size_t(std::count_if(raw_.begin(), raw_.end(),
                                          [](const RawRecord& r) { return r.place == PlaceDrawing; }));
      }
      drawingChanged();
      objects_.read(xls, size);
      lastWasRaw = false;
      continue;
    }
    if (id == NoteSh::kId) {
      if (b5) readBiff5Note(xls, size, biff5Notes);
      else readNote(xls, size);
      lastWasRaw = false;
      continue;
    }
    // Country belongs to the book's globals; one inside a sheet (some BIFF5 writers put one
    // there) makes other readers stop when it disagrees with the book's, so it is not kept.
    if (id == sheetid::kCountry) {
      skipBytes(xls, size);
      lastWasRaw = false;
      continue;
    }
    place = placeOf<C>(id, lastWasRaw ? place : u8(PlaceOther));
    readRaw(xls, id, size, place);
    lastWasRaw = true;
  }

  // The output is BIFF8: formulas read from a BIFF5 file take the BIFF8 tokens now, so that
  // every formula the sheet holds has one form, whether read or written through the interface.
  if (b5 && bof_.docType() == DocTypeWorksheet) {
    for (FormulaBlock<C>& block : formulas_) block.toBiff8(book_->formulaBook(this));
    rewriteBiff5Records(xls.codePage());
    biff5NotesToComments(biff5Notes, xls.codePage());
  }
  // A substream that the stream's end cut short (a record's length may have run past its EOF,
  // taking it in) is closed where it ends, and so are the substreams open inside it: otherwise
  // what is saved after it would read as its records.
  if (bof_.docType() != DocTypeWorksheet) {
    const int open = endedAtEof ? 1 : std::max(depth, 1);
    for (int i = 0; i < open; ++i) raw_.push_back(RawRecord{PlaceOther, Biff(Eof::kId)});
  } else {
    for (int i = 0; i < nested; ++i) raw_.push_back(RawRecord{place, Biff(Eof::kId)});
  }
  formulas_.shrink_to_fit();
  raw_.shrink_to_fit();
  rows_.shrink_to_fit();
  // Rows whose Row record reserved slots but that got no cell hold no block, as before.
  index_.optimize();
  index_.releaseSpare();
  cellArena_.settle();
  cellArena_.releaseSpare();
  labelSsts_.shrink_to_fit();
  numbers_.shrink_to_fit();
  labels_.shrink_to_fit();
  boolErrs_.shrink_to_fit();
  rks_.shrink_to_fit();
  blanks_.shrink_to_fit();
  dimsStale_ = true;
}

template class SheetImplT<char>;
template class SheetImplT<wchar_t>;

}  // namespace korvo
