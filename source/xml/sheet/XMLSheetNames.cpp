// What an .xlsx worksheet keeps in its book's workbook part rather than in its own part: its
// name and visibility (the `sheet` entry at the sheet's index) and the defined names whose value
// refers to it, among them the print area and the print titles. Every call reads or edits the
// workbook tree afresh, but for the positions of the names that refer to the sheet, which the
// sheet keeps until the book's count of name edits moves (namesHere).
#include <string>
#include <utility>

#include "core/ExcelUtil.h"
#include "core/Guard.h"
#include "core/SheetSettingLimits.h"
#include "core/StrUtil.h"
#include "core/TextConv.h"
#include "core/XString.h"
#include "core/kverror.h"
#include "formula/CellAddress.h"
#include "formula/DefinedName.h"
#include "formula/ReversePolish.h"
#include "formula/XMLFormula.h"
#include "xml/book/DefinedNameRefs.h"
#include "xml/styles/Styles.h"
#include "xml/styles/XMLFormatImplT.h"
#include "xml/sheet/XMLSheetImplT.h"

namespace korvo {

namespace {

const wchar_t kPrintArea[] = L"_xlnm.Print_Area";
const wchar_t kPrintTitles[] = L"_xlnm.Print_Titles";
const char kNoBook[] = "sheet doen't have relationship with book";
const char kNotFound[] = "named range is not found";
const char kSkipped[] = "warning: some parts were skipped";
// A name whose value refers to the sheet but is no cell, area, row or column reference
// (#REF!, a constant, a formula): it is listed, without bounds.
const char kNoArea[] = "warning: the name doesn't refer to a cell range";
const char kBadRow[] = "row must be in range 0-1048575";
const char kBadCol[] = "col must be in range 0-16383";
const size_t kMaxSheetName = 31;

template <class C>
std::wstring wideText(const C* text) {
  XString x(text);
  return x.template c_str<wchar_t>();
}

void checkRow(int row) {
  if (row < 0 || row > ExcelUtil::kMaxRow) throw kverror(kBadRow);
}

void checkCol(int col) {
  if (col < 0 || col > ExcelUtil::kMaxCol) throw kverror(kBadCol);
}

std::wstring columnLetters(int col) {
  std::wstring out;
  ExcelUtil::makeCol(out, col);
  return out;
}

// The sheet part of a value, unquoted, and the reference after its "!", as formula text reads
// them (a quoted name may hold "!"). False when the value starts with no sheet part.
bool valueSheet(const std::wstring& value, std::wstring& sheet, std::wstring& ref) {
  return ReversePolish::splitSheetRef(value, sheet, ref);
}

// One corner of an area as a reference writes it: a cell ($B$3), a whole column ($B, row -1)
// or a whole row ($3, column -1), inside the sheet. False for anything else.
bool readCorner(const std::wstring& text, int& row, int& col) {
  if (text.empty()) return false;
  CellAddress cell;
  uint32_t n = 0;
  bool rel = false;
  if (CellText::scanCell(text, 0, cell) == text.size()) {
    if (cell.row > uint32_t(ExcelUtil::kMaxRow) || cell.col > uint32_t(ExcelUtil::kMaxCol))
      return false;
    row = int(cell.row);
    col = int(cell.col);
    return true;
  }
  if (CellText::scanColumn(text, 0, n, rel) == text.size()) {
    if (n > uint32_t(ExcelUtil::kMaxCol)) return false;
    row = -1;
    col = int(n);
    return true;
  }
  if (CellText::scanRow(text, 0, n, rel) == text.size()) {
    if (n < 1 || n > uint32_t(ExcelUtil::kMaxRow) + 1) return false;
    row = int(n) - 1;
    col = -1;
    return true;
  }
  return false;
}

struct Area {
  int rowFirst = -1, rowLast = -1, colFirst = -1, colLast = -1;
};

// The bounds of the reference text of a value (what follows the sheet's "!"): its first area
// only; a part without ":" is both corners. Returns the message that reading it leaves: "ok",
// the warning for skipped areas, or the one for a value that is no area (bounds all -1).
const char* readArea(std::wstring ref, Area& area) {
  const char* message = kOk;
  const size_t comma = ref.find(L',');
  if (comma != std::wstring::npos) {
    ref.erase(comma);
    message = kSkipped;
  }
  std::wstring first = ref, last;
  if (!StrUtil::split(ref, L":", first, last)) last = first;
  Area a;
  if (!readCorner(first, a.rowFirst, a.colFirst) || !readCorner(last, a.rowLast, a.colLast)) {
    area = Area();
    return kNoArea;
  }
  area = a;
  return message;
}

// The value of a name over an area of `sheet`: absolute corners, the second one left out for a
// single cell. A row pair of -1 gives whole columns ($A:$C), a column pair of -1 whole rows
// ($2:$5); any other bound outside the sheet fails with the range message of the first bad one.
std::wstring areaValue(const std::wstring& sheet, int rowFirst, int rowLast, int colFirst,
                       int colLast) {
  std::wstring ref;
  if (rowFirst == -1 && rowLast == -1) {
    checkCol(colFirst);
    checkCol(colLast);
    ref = L"$" + columnLetters(colFirst) + L":$" + columnLetters(colLast);
  } else if (colFirst == -1 && colLast == -1) {
    checkRow(rowFirst);
    checkRow(rowLast);
    ref = L"$" + std::to_wstring(rowFirst + 1) + L":$" + std::to_wstring(rowLast + 1);
  } else {
    checkRow(rowFirst);
    checkCol(colFirst);
    checkRow(rowLast);
    checkCol(colLast);
    ref = ExcelUtil::rowColToAddr(rowFirst, colFirst, false, false);
    if (rowFirst != rowLast || colFirst != colLast)
      ref += L":" + ExcelUtil::rowColToAddr(rowLast, colLast, false, false);
  }
  return sheetRefName(sheet) + L"!" + ref;
}

// The rows part and the columns part of a print-titles value. Each comma-separated part is
// classed by its own reference (after its sheet's "!"): rows when it starts with a row number,
// columns otherwise, so that columns written first ("Sheet1!$A:$A,Sheet1!$1:$1") read as well.
void splitTitles(const std::wstring& value, std::wstring& rows, std::wstring& cols) {
  ParamDivFound comma(L',');
  size_t start = 0;
  for (size_t i = 0; i <= value.size(); ++i) {
    if (i < value.size() && !comma(value[i])) continue;
    const std::wstring part = value.substr(start, i - start);
    start = i + 1;
    if (part.empty()) continue;
    std::wstring sheet;
    size_t p = ReversePolish::sheetPrefix(part, 0, sheet);
    if (p < part.size() && part[p] == L'$') ++p;
    std::wstring& target = p < part.size() && CellText::isDigit(part[p]) ? rows : cols;
    if (target.empty()) target = part;
  }
}

// The first and last row (rows part) or column (columns part) of one part of the print
// titles; a part without ":" stands for one row or column. kverror when it does not read.
void readTitles(const std::wstring& part, bool rows, int* first, int* last) {
  std::wstring sheet;
  const std::wstring ref = part.substr(ReversePolish::sheetPrefix(part, 0, sheet));
  std::wstring a = ref, b;
  if (!StrUtil::split(ref, L":", a, b)) b = a;
  int r1 = -1, c1 = -1, r2 = -1, c2 = -1;
  const bool ok = readCorner(a, r1, c1) && readCorner(b, r2, c2);
  if (rows) {
    if (!ok || r1 < 0 || r2 < 0) throw kverror("can't convert string to int");
    give(first, r1);
    give(last, r2);
  } else {
    if (!ok || c1 < 0 || c2 < 0) throw kverror("can't convert string to int");
    give(first, c1);
    give(last, c2);
  }
}

}  // namespace

// ---------------------------------------------------------------- the workbook behind the sheet

template <class C, class Tag>
int XMLSheetImplT<C, Tag>::position() const {
  auto* book = this->book();
  if (!book) return -1;
  const int count = int(book->workbook().get_sheets().size_sheet());
  auto isThis = [&](int i) {
    return book->template partAt<XMLSheetImplT>(book->sheetPath(size_t(i))) == this;
  };
  // The index the book last set goes stale when a sheet before this one is removed; acting on
  // it would then touch another sheet's entry and names.
  const int cached = this->index();
  if (cached >= 0 && cached < count && isThis(cached)) return cached;
  for (int i = 0; i < count; ++i)
    if (isThis(i)) return i;
  return -1;
}

template <class C, class Tag>
typename Sml<Tag>::c_CT_Sheet& XMLSheetImplT<C, Tag>::entry() const {
  const int i = position();
  if (i < 0) throw kverror(kNoBook);
  return this->book()->workbook().get_sheets().get_sheet(size_t(i));
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::refersHere(const DefinedName& dn,
                                       const std::wstring& sheetName) const {
  return ReversePolish::sheetPrefixNames(dn.get(), sheetName);
}

// ---------------------------------------------------------------- defined names

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::readName(const std::wstring& name, int* rowFirst, int* rowLast,
                                     int* colFirst, int* colLast, int scopeId,
                                     bool* hidden) const {
  const std::wstring sheetName = entry().get_name();
  const auto& wb = this->book()->workbook();
  if (wb.isset_definedNames()) {
    const auto& names = wb.get_definedNames();
    for (size_t i = 0; i < names.size_definedName(); ++i) {
      const DefinedName& dn = names.get_definedName(i);
      if (scopeId == -1 && dn.isset_localSheetId()) continue;
      if (scopeId >= 0 && (!dn.isset_localSheetId() || dn.get_localSheetId() != uint32_t(scopeId)))
        continue;
      if (scopeId < -2) continue;
      if (!sicmp(dn.get_name(), name) || !refersHere(dn, sheetName)) continue;
      std::wstring sheet, ref;
      valueSheet(dn.get(), sheet, ref);
      Area area;
      const char* outcome = readArea(ref, area);
      if (hidden) *hidden = dn.isset_hidden() && dn.get_hidden();
      give(rowFirst, area.rowFirst);
      give(rowLast, area.rowLast);
      give(colFirst, area.colFirst);
      give(colLast, area.colLast);
      message() = outcome;
      return true;
    }
  }
  message() = kNotFound;
  return false;
}

template <class C, class Tag>
typename XMLSheetImplT<C, Tag>::DefinedName* XMLSheetImplT<C, Tag>::writeName(const std::wstring& name, int rowFirst, int rowLast,
                                      int colFirst, int colLast, int scopeId, bool hidden) {
  checkDefinedName(name);
  const std::wstring sheetName = entry().get_name();
  auto& wb = this->book()->workbook();
  // A name local to a sheet the book does not have would make the workbook part invalid.
  if (scopeId < -2 || scopeId >= int(wb.get_sheets().size_sheet()))
    throw kverror("scopeId is out of range");
  const bool local = scopeId != -1;
  const uint32_t localId = uint32_t(scopeId == -2 ? position() : scopeId);
  // Built before anything changes, so that bounds outside the sheet change nothing.
  const std::wstring value = areaValue(sheetName, rowFirst, rowLast, colFirst, colLast);
  this->book()->namesChanged();
  auto& names = wb.get_definedNames();
  // Names are one whatever their case: the first of the scope is replaced (taking the caller's
  // spelling) and any other spelling of it in the scope goes.
  DefinedName* target = nullptr;
  for (size_t i = 0; i < names.size_definedName();) {
    DefinedName& dn = names.get_definedName(i);
    const bool sameScope = local ? dn.isset_localSheetId() && dn.get_localSheetId() == localId
                                 : !dn.isset_localSheetId();
    if (sameScope && sicmp(dn.get_name(), name)) {
      if (target) {
        names.delete_definedName(i);
        continue;
      }
      target = &dn;
    }
    ++i;
  }
  if (!target) target = &names.append_definedName();
  target->set_name(name);
  if (local) target->set_localSheetId(localId);
  else target->unset_localSheetId();
  target->set(value);
  if (hidden) target->set_hidden(true);
  else target->unset_hidden();
  return target;
}

template <class C, class Tag>
const std::vector<size_t>& XMLSheetImplT<C, Tag>::namesHere(const std::wstring& sheetName) const {
  const auto& wb = this->book()->workbook();
  const auto& names = wb.get_definedNames();
  NamesHere& kept = namesHere_;
  // The count of names and the container are checked too, so that an edit that failed to
  // step the book's count on still cannot hand out a position past the list.
  if (kept.built && kept.names == &names && kept.version == this->book()->namesVersion() &&
      kept.total == names.size_definedName() && kept.sheetName == sheetName)
    return kept.at;
  kept = NamesHere();
  for (size_t i = 0; i < names.size_definedName(); ++i)
    if (refersHere(names.get_definedName(i), sheetName)) kept.at.push_back(i);
  kept.names = &names;
  kept.version = this->book()->namesVersion();
  kept.total = names.size_definedName();
  kept.sheetName = sheetName;
  kept.built = true;
  return kept.at;
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::getNamedRange(const C* name, int* rowFirst, int* rowLast,
                                          int* colFirst, int* colLast, int scopeId,
                                          bool* hidden) {
  return guarded(message(), false, [&] {
    return readName(wideText(name), rowFirst, rowLast, colFirst, colLast, scopeId, hidden);
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::setNamedRange(const C* name, int rowFirst, int rowLast,
                                          int colFirst, int colLast, int scopeId, bool hidden) {
  return guarded(message(), false, [&] {
    if (rowFirst > rowLast) std::swap(rowFirst, rowLast);
    if (colFirst > colLast) std::swap(colFirst, colLast);
    writeName(wideText(name), rowFirst, rowLast, colFirst, colLast, scopeId, hidden);
    return true;
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::delNamedRange(const C* name, int scopeId) {
  return guarded(message(), false, [&] {
    const std::wstring wname = wideText(name);
    entry();
    if (this->book()->clearDefinedName(position(), wname, scopeId)) return true;
    message() = kNotFound;
    return false;
  });
}

template <class C, class Tag>
int XMLSheetImplT<C, Tag>::namedRangeSize() const {
  return guarded(message(), -1, [&] {
    return int(namesHere(entry().get_name()).size());
  });
}

template <class C, class Tag>
const C* XMLSheetImplT<C, Tag>::namedRange(int index, int* rowFirst, int* rowLast, int* colFirst,
                                           int* colLast, int* scopeId, bool* hidden) {
  return guarded(message(), static_cast<const C*>(nullptr), [&]() -> const C* {
    const std::vector<size_t>& here = namesHere(entry().get_name());
    if (index < 0 || size_t(index) >= here.size()) {
      message() = "index is out of range";
      return nullptr;
    }
    const auto& wb = this->book()->workbook();
    const DefinedName& dn = wb.get_definedNames().get_definedName(here[size_t(index)]);
    std::wstring sheet, ref;
    valueSheet(dn.get(), sheet, ref);
    Area area;
    const char* outcome = readArea(ref, area);
    give(rowFirst, area.rowFirst);
    give(rowLast, area.rowLast);
    give(colFirst, area.colFirst);
    give(colLast, area.colLast);
    give(scopeId, dn.isset_localSheetId() && dn.get_localSheetId() <= 0x7FFFFFFFu
                        ? int(dn.get_localSheetId())
                        : -1);
    if (hidden) *hidden = dn.isset_hidden() && dn.get_hidden();
    const C* out = this->tc(dn.get_name());
    message() = outcome;
    return out;
  });
}

// ---------------------------------------------------------------- print area and print titles

template <class C, class Tag>
typename XMLSheetImplT<C, Tag>::DefinedName* XMLSheetImplT<C, Tag>::printTitlesParse(
    std::wstring& rows, std::wstring& cols) const {
  auto& wb = this->book()->workbook();
  if (!wb.isset_definedNames()) return nullptr;
  auto& names = wb.get_definedNames();
  const uint32_t own = uint32_t(position());
  for (size_t i = 0; i < names.size_definedName(); ++i) {
    DefinedName& dn = names.get_definedName(i);
    if (!dn.isset_localSheetId() || dn.get_localSheetId() != own ||
        dn.get_name() != kPrintTitles)
      continue;
    splitTitles(dn.get(), rows, cols);
    return &dn;
  }
  return nullptr;
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setRepeat(int part, const std::wstring& text) {
  std::wstring rows, cols;
  DefinedName* dn = printTitlesParse(rows, cols);
  (part == 0 ? rows : cols) = text;
  std::wstring value = rows;
  if (!cols.empty()) {
    if (!value.empty()) value += L",";
    value += cols;
  }
  if (!dn) dn = &this->book()->workbook().get_definedNames().append_definedName();
  dn->set_name(kPrintTitles);
  dn->set_localSheetId(uint32_t(position()));
  dn->set(value);
  this->book()->namesChanged();
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::readRepeat(bool rowsPart, int* first, int* last) {
  return guarded(message(), false, [&] {
    entry();
    std::wstring rows, cols;
    printTitlesParse(rows, cols);
    const std::wstring& part = rowsPart ? rows : cols;
    if (part.empty()) throw kverror("not found");
    readTitles(part, rowsPart, first, last);
    return true;
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::printRepeatRows(int* rowFirst, int* rowLast) {
  return readRepeat(true, rowFirst, rowLast);
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::printRepeatCols(int* colFirst, int* colLast) {
  return readRepeat(false, colFirst, colLast);
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setPrintRepeatRows(int rowFirst, int rowLast) {
  guardedVoid(message(), [&] {
    checkRow(rowFirst);
    checkRow(rowLast);
    orderEnds(rowFirst, rowLast);
    const std::wstring sheet = sheetRefName(entry().get_name());
    setRepeat(0, sheet + L"!$" + std::to_wstring(rowFirst + 1) + L":$" +
                     std::to_wstring(rowLast + 1));
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setPrintRepeatCols(int colFirst, int colLast) {
  guardedVoid(message(), [&] {
    checkCol(colFirst);
    checkCol(colLast);
    orderEnds(colFirst, colLast);
    const std::wstring sheet = sheetRefName(entry().get_name());
    setRepeat(1, sheet + L"!$" + columnLetters(colFirst) + L":$" + columnLetters(colLast));
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::printArea(int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
  return guarded(message(), false, [&] {
    bool hidden = false;
    // The print area that the sheet's own scope holds is the one that prints; one of the
    // workbook (as some writers make it) counts only when there is none.
    return readName(kPrintArea, rowFirst, rowLast, colFirst, colLast, position(), &hidden) ||
           readName(kPrintArea, rowFirst, rowLast, colFirst, colLast, -2, &hidden);
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setPrintArea(int rowFirst, int rowLast, int colFirst, int colLast) {
  guardedVoid(message(), [&] {
    // Every bound inside the grid, stored in order, as the .xls book takes them; -1, -1 for
    // the rows (columns) stays the form of whole columns (rows).
    if (rowFirst != -1 || rowLast != -1) {
      checkRow(rowFirst);
      checkRow(rowLast);
      orderEnds(rowFirst, rowLast);
    }
    if (colFirst != -1 || colLast != -1) {
      checkCol(colFirst);
      checkCol(colLast);
      orderEnds(colFirst, colLast);
    }
    const DefinedName* kept = writeName(kPrintArea, rowFirst, rowLast, colFirst, colLast, -2, false);
    // Another print area naming this sheet, in any scope, would compete with the new one.
    const std::wstring sheetName = entry().get_name();
    auto& names = this->book()->workbook().get_definedNames();
    for (size_t i = 0; i < names.size_definedName();) {
      const DefinedName& dn = names.get_definedName(i);
      if (&dn != kept && sicmp(dn.get_name(), kPrintArea) && refersHere(dn, sheetName))
        names.delete_definedName(i);
      else ++i;
    }
    this->book()->namesChanged();
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::clearPrintRepeats() {
  guardedVoid(message(), [&] {
    entry();
    this->book()->clearDefinedName(position(), kPrintTitles, -2);
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::clearPrintArea() {
  guardedVoid(message(), [&] {
    entry();
    this->book()->clearDefinedName(position(), kPrintArea, -2);
  });
}

// ---------------------------------------------------------------- name and visibility

template <class C, class Tag>
const C* XMLSheetImplT<C, Tag>::name() const {
  return guarded(message(), static_cast<const C*>(nullptr), [&] {
    // The name's buffer is the one thing a reading call changes.
    return const_cast<XMLSheetImplT*>(this)->nameText(entry().get_name());
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setName(const C* name) {
  guardedVoid(message(), [&] {
    auto& own = entry();
    if (!name) throw kverror("incorrect sheet name");
    std::wstring wname = wideText(name);
    const bool cut = wname.size() > kMaxSheetName;
    if (cut) wname.resize(kMaxSheetName);
    if (!ExcelUtil::validSheetName(wname)) throw kverror("incorrect sheet name");
    const auto& sheets = this->book()->workbook().get_sheets();
    for (size_t i = 0; i < sheets.size_sheet(); ++i)
      if (&sheets.get_sheet(i) != &own && sicmp(sheets.get_sheet(i).get_name(), wname))
        throw kverror("book already contains such sheet name");
    const std::wstring oldName = own.get_name();
    changeDependencies(oldName, wname);
    own.set_name(wname);
    if (cut) message() = "warning: sheet's name is cut to 31 characters";
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::changeDependencies(const std::wstring& oldName,
                                               const std::wstring& newName) {
  auto* book = this->book();
  if (oldName.empty() || !book) return;
  auto rename = [&](std::wstring text) { return renameSheetRefs(text, oldName, newName); };
  auto& wb = book->workbook();
  if (wb.isset_definedNames()) {
    auto& names = wb.get_definedNames();
    for (size_t i = 0; i < names.size_definedName(); ++i) {
      DefinedName& dn = names.get_definedName(i);
      const std::wstring value = rename(dn.get());
      if (value != dn.get()) dn.set(value);
    }
    book->namesChanged();
  }
  // Cell formulas and link locations hold their text escaped (_xHHHH_): a name such as
  // "T_x0041_" stands there in its escaped form, which is the same wherever it stands (never
  // followed by a '_').
  std::wstring oldStored = oldName, newStored = newName;
  StrUtil::xmlEsc(oldStored);
  StrUtil::xmlEsc(newStored);
  // Formulas, internal hyperlinks, validation lists and conditional formats of every worksheet
  // name sheets the same way.
  for (const auto& part : book->parts()) {
    auto* sheet = dynamic_cast<XMLSheetImplT*>(part.second);
    if (!sheet) continue;
    for (auto& row : sheet->sheetData().rows)
      for (auto& cell : row->cells)
        if (auto* f = cell.formula(); f && !f->get().empty()) {
          const std::wstring text = renameSheetRefs(f->get(), oldStored, newStored);
          if (text != f->get()) f->set(text);
        }
    auto& ws = sheet->xml();
    if (ws.isset_hyperlinks()) {
      auto& links = ws.get_hyperlinks();
      for (size_t i = 0; i < links.size_hyperlink(); ++i) {
        auto& link = links.get_hyperlink(i);
        // A link with a relationship target points into another file, whose sheets keep
        // their names.
        if (!link.isset_location() || link.isset_id()) continue;
        const std::wstring location = renameSheetRefs(link.get_location(), oldStored, newStored);
        if (location != link.get_location()) link.set_location(location);
      }
    }
    if (ws.isset_dataValidations()) {
      auto& list = ws.get_dataValidations();
      for (size_t i = 0; i < list.size_dataValidation(); ++i) {
        auto& dv = list.get_dataValidation(i);
        if (dv.isset_formula1()) {
          const std::wstring text = rename(dv.get_formula1());
          if (text != dv.get_formula1()) dv.set_formula1(text);
        }
        if (dv.isset_formula2()) {
          const std::wstring text = rename(dv.get_formula2());
          if (text != dv.get_formula2()) dv.set_formula2(text);
        }
      }
    }
    for (size_t i = 0; i < ws.size_conditionalFormatting(); ++i) {
      auto& cf = ws.get_conditionalFormatting(i);
      for (size_t j = 0; j < cf.size_cfRule(); ++j) {
        auto& rule = cf.get_cfRule(j);
        for (size_t k = 0; k < rule.size_formula(); ++k) {
          const std::wstring text = rename(rule.get_formula(k));
          if (text != rule.get_formula(k)) rule.set_formula(k, text);
        }
      }
    }
  }
}

template <class C, class Tag>
SheetState XMLSheetImplT<C, Tag>::hidden() const {
  return guarded(message(), SHEETSTATE_VISIBLE, [&] {
    const int i = position();
    if (i < 0) throw kverror("index is out of range");
    const auto& own = this->book()->workbook().get_sheets().get_sheet(size_t(i));
    if (!own.isset_state()) return SHEETSTATE_VISIBLE;
    const std::wstring state = own.get_state();
    if (state == L"hidden") return SHEETSTATE_HIDDEN;
    if (state == L"veryHidden") return SHEETSTATE_VERYHIDDEN;
    return SHEETSTATE_VISIBLE;
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::setHidden(SheetState state) {
  return guarded(message(), false, [&] {
    const SheetState now = hidden();
    if (message() != kOk) return false;
    if (state != SHEETSTATE_VISIBLE && state != SHEETSTATE_HIDDEN &&
        state != SHEETSTATE_VERYHIDDEN)
      throw kverror("hidden is out of range");
    if (now == SHEETSTATE_VISIBLE && state != SHEETSTATE_VISIBLE &&
        this->book()->visibleSheetCount() <= 1)
      throw kverror("a workbook must contain at least one visible worksheet");
    static const wchar_t* const kStates[] = {L"visible", L"hidden", L"veryHidden"};
    entry().set_state(kStates[state]);
    // A hidden sheet cannot be among the selected tabs.
    if (state != SHEETSTATE_VISIBLE) setSelected(false);
    this->book()->calcActiveSheet();
    message() = kOk;
    return true;
  });
}

template class XMLSheetImplT<char, excelNormal_tag>;
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
template class XMLSheetImplT<char, excelStrict_tag>;
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace korvo
