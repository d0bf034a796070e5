// The auto-filter of an .xlsx sheet: handing out the filter object, and applying the filter to the
// sheet's own cells: sorting the rows of the sort range and hiding the data rows that fail a
// filter column. What passes and in which order rows sort is decided in FilterCriteria; this file
// reads the cells for it and carries the decisions out.
#include <cmath>
#include <iterator>
#include <set>

#include "api/Converter.h"
#include "api/Guard.h"
#include "api/kverror.h"
#include "formula/FormulaShift.h"
#include "xml/sheet/XMLSheetImplT.h"

namespace korvo {

namespace {

const wchar_t kFilterDatabase[] = L"_xlnm._FilterDatabase";

bool isIdentity(const std::vector<size_t>& order) {
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i] != i) return false;
  return true;
}

}  // namespace

template <class C, class Tag>
IAutoFilterT<C>* XMLSheetImplT<C, Tag>::autoFilter() {
  return guarded(msg(), static_cast<IAutoFilterT<C>*>(nullptr), [&]() -> IAutoFilterT<C>* {
    Worksheet& ws = this->root;
    if (!autoFilter_) autoFilter_.reset(new XMLAutoFilterT<C, Tag>(ws, msg()));
    if (!ws.isset_sheetPr()) ws.get_sheetPr().set_filterMode(true);
    return autoFilter_.get();
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::removeFilter() {
  guardedVoid(msg(), [&] {
    this->root.unset_autoFilter();
    autoFilter_.reset();
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::applyFilter() {
  guardedVoid(msg(), [&] {
    Worksheet& ws = this->root;
    if (!ws.isset_autoFilter()) return;
    // The filter is read through an object of its own, so applying a loaded filter hands out
    // nothing and leaves columnSize() of the sheet's object as it was.
    XMLAutoFilterT<C, Tag> filter(ws, msg());
    sortFilterRange(filter);
    int rf = 0, rl = 0, cf = 0, cl = 0;
    if (!filter.getRef(&rf, &rl, &cf, &cl)) return;  // with getRef's message
    if (rl < rf) std::swap(rf, rl);
    if (cl < cf) std::swap(cf, cl);
    // The name only tells other programs where the filter is; a sheet that the book does not
    // list cannot carry it, and the filter still applies.
    try {
      writeName(kFilterDatabase, rf, rl, cf, cl, -2, true);
    } catch (const kverror&) {
    }
    hideFilteredRows(rf, rl, cf, cl);
    setOk(msg());
  });
}

template <class C, class Tag>
FilterCell XMLSheetImplT<C, Tag>::filterCellAt(int row, int col) {
  FilterCell out;
  const Cell* c = findCell(row, col);
  out.kind = cellTypeOf(c);
  try {
    switch (out.kind) {
      case CELLTYPE_NUMBER:
        out.number = readNum(row, col);
        if (msg() != kOk || !std::isfinite(out.number)) throw kverror("not a number");
        break;
      case CELLTYPE_STRING:
        if (!stringOf(c, nullptr, out.text)) throw kverror("not a text");
        break;
      case CELLTYPE_BOOLEAN: out.boolean = Converter::stringToInt(c->v.str()) != 0; break;
      case CELLTYPE_ERROR: out.text = c->v.str(); break;
      default: break;
    }
  } catch (const kverror&) {
    // A value that does not read as its type (a damaged file) sorts and filters as an error.
    out.kind = CELLTYPE_ERROR;
    out.text = c ? c->v.str() : std::wstring();
  }
  return out;
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::sortFilterRange(XMLAutoFilterT<C, Tag>& filter) {
  int rf = 0, rl = 0, cf = 0, cl = 0;
  if (!filter.getSortRange(&rf, &rl, &cf, &cl)) return;
  if (rl < rf) std::swap(rf, rl);
  if (cl < cf) std::swap(cf, cl);
  int columnIndex = 0;
  bool descending = false;
  filter.getSort(&columnIndex, &descending);
  const int key = cf + columnIndex;
  // A key outside the columns that move would reorder the rows without their keys.
  if (key < cf || key > cl) return;
  const bool caseSensitive = filter.element().get_sortState().get_caseSensitive();
  std::vector<FilterCell> keys;
  keys.reserve(size_t(rl - rf) + 1);
  for (int r = rf; r <= rl; ++r) keys.push_back(filterCellAt(r, key));
  const std::vector<size_t> order = sortOrder(keys, descending, caseSensitive);
  if (isIdentity(order)) return;
  expandSharedFormulas(rf, rl, cf, cl);
  moveRows(rf, cf, cl, order);
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::expandSharedFormulas(int rowFirst, int rowLast, int colFirst, int colLast) {
  auto shared = [](const Cell& c) {
    const auto* f = c.formula();
    return f && f->isset_t() && f->get_t() == L"shared" && f->isset_si();
  };
  const std::vector<int> rowNo = rowNumbers();
  std::set<uint32_t> groups;
  for (size_t k = 0; k < data_.rows.size(); ++k) {
    if (rowNo[k] < rowFirst || rowNo[k] > rowLast) continue;
    const Row& r = *data_.rows[k];
    const std::vector<int> cols = cellColumns(r);
    for (size_t j = 0; j < r.cells.size(); ++j)
      if (cols[j] >= colFirst && cols[j] <= colLast && shared(r.cells[j])) groups.insert(r.cells[j].formula()->get_si());
  }
  if (groups.empty()) return;
  // Every member of those groups, inside the area or not: a master that moves away would leave
  // its members outside without their formula. All texts first, then the edits, since each
  // dependent's text comes from its master.
  std::vector<std::pair<Cell*, std::wstring>> texts;
  for (size_t k = 0; k < data_.rows.size(); ++k) {
    Row& r = *data_.rows[k];
    const std::vector<int> cols = cellColumns(r);
    for (size_t j = 0; j < r.cells.size(); ++j) {
      Cell& c = r.cells[j];
      if (!shared(c) || !groups.count(c.formula()->get_si())) continue;
      const auto& f = *c.formula();
      std::wstring text = f.get().empty() ? sharedFormula(rowNo[k], cols[j], f.get_si()) : f.get();
      // A member whose master is gone has no formula to expand; it keeps its cached value.
      texts.emplace_back(&c, std::move(text));
    }
  }
  for (auto& entry : texts) {
    Formula& f = *entry.first->formula();
    if (entry.second.empty()) {
      entry.first->unset_f();
      continue;
    }
    f.set(entry.second);
    f.unset_t();
    f.unset_si();
    f.unset_ref();
  }
  dropSharedIndex();
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::moveRows(int rowFirst, int colFirst, int colLast, const std::vector<size_t>& order) {
  const size_t n = order.size();
  dropSharedIndex();
  // Take the cells of the area out of their rows (each row's cells in that column span are one
  // run, once every cell has its address) ...
  std::vector<std::vector<Cell>> taken(n);
  for (size_t i = 0; i < n; ++i) {
    const int rowNo = rowFirst + int(i);
    Row* r = findRow(rowNo);
    if (!r) continue;
    numberCells(*r, rowNo);
    const auto first = r->cells.begin() + std::ptrdiff_t(lowerPos(*r, colFirst - 1));
    const auto last = r->cells.begin() + std::ptrdiff_t(lowerPos(*r, colLast));
    taken[i].assign(std::make_move_iterator(first), std::make_move_iterator(last));
    r->cells.erase(first, last);
  }
  // ... and put each row's run into its new row; missing cells stay missing.
  for (size_t i = 0; i < n; ++i) {
    std::vector<Cell>& cells = taken[order[i]];
    if (cells.empty()) continue;
    const int rowNo = rowFirst + int(i);
    const int64_t delta = int64_t(i) - int64_t(order[i]);
    for (Cell& c : cells) {
      c.place(uint32_t(rowNo), uint32_t(c.col));
      if (!c.formula() || delta == 0) continue;
      Formula& f = *c.formula();
      if (!f.get().empty()) f.set(shiftFormula(f.get(), delta, 0));
      if (f.isset_t() && f.get_t() == L"array" && f.isset_ref()) {
        int rf = 0, cf = 0, rl = 0, cl = 0;
        parseRef(f.get_ref(), &rf, &cf, &rl, &cl);
        f.set_ref(makeRef(int(rf + delta), cf, int(rl + delta), cl));
      }
    }
    Row& r = overwriteRow(rowNo);
    const auto at = r.cells.begin() + std::ptrdiff_t(lowerPos(r, colFirst - 1));
    r.cells.insert(at, std::make_move_iterator(cells.begin()), std::make_move_iterator(cells.end()));
  }
  // Rows left with nothing to say go, as a cleared row does.
  for (size_t i = 0; i < n; ++i) {
    const int rowNo = rowFirst + int(i);
    Row* r = findRow(rowNo);
    if (r && r->cells.empty() && !carriesLayout(*r)) delRow(rowNo);
  }
  stale_ = true;
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::hideFilteredRows(int rowFirst, int rowLast, int colFirst, int colLast) {
  if (rowLast <= rowFirst) return;  // a header without data rows
  const auto& af = this->root.get_autoFilter();
  const size_t n = size_t(rowLast - rowFirst);
  std::vector<bool> pass(n, true);
  bool evaluated = false;
  // Each column of the range is evaluated once, from its first filterColumn: a file repeating
  // one colId a million times must not read the range a million times.
  std::vector<bool> seen(size_t(colLast - colFirst) + 1, false);
  for (size_t i = 0; i < af.size_filterColumn(); ++i) {
    const auto& fc = af.get_filterColumn(i);
    if (!fc.isset_colId() || fc.get_colId() > uint32_t(colLast - colFirst) || seen[fc.get_colId()]) continue;
    seen[fc.get_colId()] = true;
    evaluated = true;
    const int col = colFirst + int(fc.get_colId());
    std::vector<FilterCell> cells;
    cells.reserve(n);
    for (int r = rowFirst + 1; r <= rowLast; ++r) cells.push_back(filterCellAt(r, col));
    const std::vector<bool> passes = filterColumnPasses(fc, cells);
    for (size_t k = 0; k < n; ++k) pass[k] = pass[k] && passes[k];
  }
  if (!evaluated) return;
  for (size_t k = 0; k < n; ++k) {
    const int rowNo = rowFirst + 1 + int(k);
    if (!pass[k]) {
      applyHidden(overwriteRow(rowNo).row, true);
      dims_.updateRow(rowNo);
    } else if (Row* r = findRow(rowNo)) {
      applyHidden(r->row, false);
    }
  }
}

template class XMLSheetImplT<char, excelNormal_tag>;
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
template class XMLSheetImplT<char, excelStrict_tag>;
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace korvo
