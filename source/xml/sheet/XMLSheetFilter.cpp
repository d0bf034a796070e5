// The auto-filter of an .xlsx sheet: handing out the filter object, and applying the filter to the
// sheet's own cells: sorting the rows of the sort range and hiding the data rows that fail a
// filter column. What passes and in which order rows sort is decided in FilterCriteria; this file
// reads the cells for it and carries the decisions out.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>

#include "core/Converter.h"
#include "core/Guard.h"
#include "core/kverror.h"
#include "formula/FormulaShift.h"
#include "xml/sheet/XMLSheetImplT.h"

namespace korvo {

namespace {

const wchar_t kFilterDatabase[] = L"_xlnm._FilterDatabase";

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
    const bool had = this->root.isset_autoFilter();
    this->root.unset_autoFilter();
    autoFilter_.reset();
    // The name went with the filter; a sheet without a filter of its own keeps any name it was
    // loaded with (an advanced filter has the name and no autoFilter element).
    const int self = position();
    if (had && self >= 0) this->book()->clearDefinedName(self, kFilterDatabase, self);
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::keepFilterName() {
  Worksheet& ws = this->root;
  const int self = position();
  if (!ws.isset_autoFilter() || self < 0) return;
  // Neither the filter's nor the name's reading may leave its message behind on a save.
  const std::string before = msg();
  std::string quiet;
  int rf = 0, rl = 0, cf = 0, cl = 0;
  if (XMLAutoFilterT<C, Tag>(ws, quiet).getRef(&rf, &rl, &cf, &cl)) {
    if (rl < rf) std::swap(rf, rl);
    if (cl < cf) std::swap(cf, cl);
    int nrf = -1, nrl = -1, ncf = -1, ncl = -1;
    bool hidden = false;
    const bool found = readName(kFilterDatabase, &nrf, &nrl, &ncf, &ncl, self, &hidden);
    // A name that already says the range is left as it was written.
    if (!found || !hidden || nrf != rf || nrl != rl || ncf != cf || ncl != cl) {
      // The name only tells other programs where the filter is; the filter saves without it.
      try {
        writeName(kFilterDatabase, rf, rl, cf, cl, -2, true);
      } catch (const kverror&) {
      }
    }
  }
  msg() = before;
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
  // Only rows with an element hold cells. The others have empty keys, which go last in their
  // order, so they need no key of their own and a sparse range costs what its rows hold.
  const std::vector<int> present = rowsWithin(rf, rl);
  std::vector<FilterCell> keys;
  keys.reserve(present.size());
  for (int no : present) keys.push_back(filterCellAt(no, key));
  const std::vector<size_t> order = sortOrder(keys, descending, caseSensitive);
  auto emptyKey = [&](size_t i) { return keys[i].kind == CELLTYPE_EMPTY || keys[i].kind == CELLTYPE_BLANK; };
  std::vector<RowMove> moves;
  moves.reserve(present.size());
  size_t keyed = 0;
  while (keyed < order.size() && !emptyKey(order[keyed])) {
    moves.push_back({present[order[keyed]], rf + int(keyed)});
    ++keyed;
  }
  // The empty keys, of rows with and without elements, follow in their order.
  int keyedBefore = 0;
  for (size_t i = 0; i < present.size(); ++i) {
    if (!emptyKey(i)) ++keyedBefore;
    else moves.push_back({present[i], rf + int(keyed) + (present[i] - rf) - keyedBefore});
  }
  if (std::all_of(moves.begin(), moves.end(), [](const RowMove& m) { return m.from == m.to; })) return;
  // Whatever can refuse the sort does so before the first cell moves.
  refuseSplitArrays(rf, rl, cf, cl);
  const std::vector<std::vector<std::pair<int, std::wstring>>> formulas = shiftedFormulas(moves, cf, cl);
  expandSharedFormulas(rf, rl, cf, cl);
  moveRows(moves, cf, cl, formulas);
}

template <class C, class Tag>
std::vector<int> XMLSheetImplT<C, Tag>::rowsWithin(int rowFirst, int rowLast) const {
  std::vector<int> numbers;
  for (int no : rowNumbers())
    if (no >= rowFirst && no <= rowLast) numbers.push_back(no);
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::refuseSplitArrays(int rowFirst, int rowLast, int colFirst, int colLast) const {
  // An array formula is one formula over all its cells: a sort moves it only when the whole
  // array lies in one row of the sorted columns. Its master may stand outside the rows sorted.
  for (const auto& r : data_.rows)
    for (const Cell& c : r->cells) {
      const auto* f = c.formula();
      if (!f || !f->isset_t() || f->get_t() != L"array" || !f->isset_ref()) continue;
      int rf = 0, cf = 0, rl = 0, cl = 0;
      parseRef(f->get_ref(), &rf, &cf, &rl, &cl);
      if (rl < rowFirst || rf > rowLast || cl < colFirst || cf > colLast) continue;
      if (rf != rl || cf < colFirst || cl > colLast)
        throw kverror("the sort range cuts through an array formula");
    }
}

template <class C, class Tag>
std::vector<std::vector<std::pair<int, std::wstring>>> XMLSheetImplT<C, Tag>::shiftedFormulas(
    const std::vector<RowMove>& moves, int colFirst, int colLast) {
  std::vector<std::vector<std::pair<int, std::wstring>>> texts(moves.size());
  for (size_t i = 0; i < moves.size(); ++i) {
    const int64_t delta = int64_t(moves[i].to) - moves[i].from;
    const Row* r = delta == 0 ? nullptr : findRow(moves[i].from);
    if (!r) continue;
    const std::vector<int> cols = cellColumns(*r);
    for (size_t j = 0; j < r->cells.size(); ++j) {
      const Cell& c = r->cells[j];
      const auto* f = c.formula();
      if (cols[j] < colFirst || cols[j] > colLast || !f) continue;
      const bool shared = f->isset_t() && f->get_t() == L"shared" && f->isset_si();
      const std::wstring text =
          shared && f->get().empty() ? sharedFormula(moves[i].from, cols[j], f->get_si()) : f->get();
      if (text.empty()) continue;
      try {
        texts[i].emplace_back(cols[j], shiftFormula(text, delta, 0));
      } catch (const kverror&) {
        throw kverror("the sort would move a formula's reference off the sheet");
      }
    }
  }
  return texts;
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
void XMLSheetImplT<C, Tag>::moveRows(const std::vector<RowMove>& moves, int colFirst, int colLast,
                                     const std::vector<std::vector<std::pair<int, std::wstring>>>& formulas) {
  dropSharedIndex();
  dropArrayIndex();
  // Take the cells of the area out of their rows (each row's cells in that column span are one
  // run, once every cell has its address) ...
  std::vector<std::vector<Cell>> taken(moves.size());
  int areaFirst = ExcelUtil::kMaxRow, areaLast = 0;
  for (size_t i = 0; i < moves.size(); ++i) {
    areaFirst = std::min({areaFirst, moves[i].from, moves[i].to});
    areaLast = std::max({areaLast, moves[i].from, moves[i].to});
    Row* r = findRow(moves[i].from);
    if (!r) continue;
    numberCells(*r, moves[i].from);
    const auto first = r->cells.begin() + std::ptrdiff_t(lowerPos(*r, colFirst - 1));
    const auto last = r->cells.begin() + std::ptrdiff_t(lowerPos(*r, colLast));
    taken[i].assign(std::make_move_iterator(first), std::make_move_iterator(last));
    r->cells.erase(first, last);
  }
  // ... make the rows that receive cells and have no element yet, all in one pass ...
  std::vector<int> missing;
  for (size_t i = 0; i < moves.size(); ++i)
    if (!taken[i].empty() && !findRow(moves[i].to)) missing.push_back(moves[i].to);
  std::sort(missing.begin(), missing.end());
  insertRows(missing);
  // ... and put each row's run into its new row; missing cells stay missing.
  for (size_t i = 0; i < moves.size(); ++i) {
    std::vector<Cell>& cells = taken[i];
    if (cells.empty()) continue;
    const int to = moves[i].to;
    const int64_t delta = int64_t(to) - moves[i].from;
    const auto& texts = formulas[i];
    size_t next = 0;
    for (Cell& c : cells) {
      c.place(uint32_t(to), uint32_t(c.col));
      if (!c.formula() || delta == 0) continue;
      Formula& f = *c.formula();
      // The texts were shifted before anything moved, in the order of the cells' columns.
      while (next < texts.size() && texts[next].first < int(c.col)) ++next;
      if (next < texts.size() && texts[next].first == int(c.col)) f.set(texts[next].second);
      if (f.isset_t() && f.get_t() == L"array" && f.isset_ref()) {
        int rf = 0, cf = 0, rl = 0, cl = 0;
        parseRef(f.get_ref(), &rf, &cf, &rl, &cl);
        f.set_ref(makeRef(int(rf + delta), cf, int(rl + delta), cl));
      }
    }
    Row& r = *findRow(to);
    const auto at = r.cells.begin() + std::ptrdiff_t(lowerPos(r, colFirst - 1));
    r.cells.insert(at, std::make_move_iterator(cells.begin()), std::make_move_iterator(cells.end()));
  }
  // Rows left with nothing to say go, as a cleared row does, in one pass.
  const std::vector<int> rowNo = rowNumbers();
  auto& rows = data_.rows;
  size_t kept = 0;
  for (size_t k = 0; k < rows.size(); ++k) {
    const bool inArea = rowNo[k] >= areaFirst && rowNo[k] <= areaLast;
    if (inArea && rows[k]->cells.empty() && !carriesLayout(*rows[k])) continue;
    if (kept != k) rows[kept] = std::move(rows[k]);
    ++kept;
  }
  rows.resize(kept);
  dropSharedIndex();
  stale_ = true;
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::insertRows(const std::vector<int>& numbers) {
  if (numbers.empty()) return;
  const std::vector<int> rowNo = rowNumbers();
  auto& rows = data_.rows;
  std::vector<std::unique_ptr<Row>> merged;
  merged.reserve(rows.size() + numbers.size());
  auto make = [&](int number) {
    merged.emplace_back(new Row);
    merged.back()->row.set_r(uint32_t(number) + 1);
  };
  size_t j = 0;
  for (size_t k = 0; k < rows.size(); ++k) {
    while (j < numbers.size() && numbers[j] < rowNo[k]) make(numbers[j++]);
    merged.push_back(std::move(rows[k]));
  }
  while (j < numbers.size()) make(numbers[j++]);
  rows.swap(merged);
  dropSharedIndex();
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::hideFilteredRows(int rowFirst, int rowLast, int colFirst, int colLast) {
  if (rowLast <= rowFirst) return;  // a header without data rows
  // The data rows are read through the row elements: a row without one is empty in every column,
  // so all of them pass or fail together and are judged once, by one empty cell. A range that
  // runs far past the sheet's rows costs its rows, not its height, unless those rows must hide.
  const std::vector<int> present = rowsWithin(rowFirst + 1, rowLast);
  const int last = rowLast;
  const bool gaps = size_t(last - rowFirst) > present.size();
  const auto& af = this->root.get_autoFilter();
  const size_t n = present.size() + (gaps ? 1 : 0);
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
    for (int no : present) cells.push_back(filterCellAt(no, col));
    if (gaps) cells.emplace_back();
    const std::vector<bool> passes = filterColumnPasses(fc, cells);
    for (size_t k = 0; k < n; ++k) pass[k] = pass[k] && passes[k];
  }
  if (!evaluated) return;
  const bool gapsPass = !gaps || pass.back();
  if (!gapsPass) {
    std::vector<int> missing;
    size_t k = 0;
    for (int no = rowFirst + 1; no <= last; ++no) {
      if (k < present.size() && present[k] == no) ++k;
      else missing.push_back(no);
    }
    insertRows(missing);
  }
  const std::vector<int> rowNo = rowNumbers();
  for (size_t k = 0; k < data_.rows.size(); ++k) {
    const int no = rowNo[k];
    if (no <= rowFirst || no > last) continue;
    const auto at = std::lower_bound(present.begin(), present.end(), no);
    const bool passes = at != present.end() && *at == no ? pass[size_t(at - present.begin())] : gapsPass;
    applyHidden(data_.rows[k]->row, !passes);
    if (!passes) dims_.updateRow(no);
  }
}

template class XMLSheetImplT<char, excelNormal_tag>;
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
template class XMLSheetImplT<char, excelStrict_tag>;
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace korvo
