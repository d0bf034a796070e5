// Reading and writing the cells of an .xlsx worksheet: values, types and formats, and finding or
// making the record of a cell.
#include "xml/sheet/XMLSheetImplT.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <type_traits>

#include "core/CellLimits.h"
#include "core/Converter.h"
#include "core/DateSerial.h"
#include "core/ErrorValues.h"
#include "core/ExcelUtil.h"
#include "core/Guard.h"
#include "core/StrUtil.h"
#include "core/XString.h"
#include "core/kverror.h"
#include "xml/book/SharedStrings.h"
#include "xml/core/ValueText.h"

namespace korvo {

template <class C, class Tag>
CellType XMLSheetImplT<C, Tag>::cellType(int row, int col) const {
  return guarded(msg(), CELLTYPE_EMPTY, [&] { return cellTypeOf(cellAt(row, col)); });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::isFormula(int row, int col) const {
  return guarded(msg(), false, [&] {
    const Cell* c = cellAt(row, col);
    return c && c->formula();
  });
}

template <class C, class Tag>
IFormatT<C>* XMLSheetImplT<C, Tag>::cellFormat(int row, int col) const {
  return guarded(msg(), static_cast<IFormatT<C>*>(nullptr), [&] {
    checkRow(row);
    checkCol(col);
    return formatAt(row, col);
  });
}

template <class C, class Tag>
const C* XMLSheetImplT<C, Tag>::readStr(int row, int col, IFormatT<C>** format) {
  return guarded(msg(), static_cast<const C*>(nullptr), [&]() -> const C* {
    if (format) *format = nullptr;
    const Cell* c = cellAt(row, col);
    std::wstring text;
    const char* utf8 = nullptr;
    if (!stringOf(c, format, text, std::is_same<C, char>::value ? &utf8 : nullptr)) return nullptr;
    if (utf8) {
      text_.assign(utf8);
      return text_.template c_str<C>();
    }
    return tc(text);
  });
}

template <class C, class Tag>
double XMLSheetImplT<C, Tag>::readNum(int row, int col, IFormatT<C>** format) const {
  return guarded(msg(), 0.0, [&]() -> double {
    if (format) *format = nullptr;
    const Cell* c = cellAt(row, col);
    if (!c) return failWith("cell is not found", 0.0);
    unsigned t = c->typeCode();
    // Short ASCII values (nearly all numbers) are read from the record's bytes; a value with
    // an escape in it takes the wide form. Either is read as xsd:double (no hexadecimal, "inf"
    // or junk), the form the part's schema gives a cell value.
    char buffer[CompactText::kPacked];
    const char* ascii = c->v.ascii(buffer);
    if (ascii && std::memchr(ascii, '_', c->v.size())) ascii = nullptr;
    auto number = [&](const std::wstring& text, double& value) {
      return ascii ? xml::parseDouble(std::string_view(ascii, c->v.size()), value)
                   : xml::parseDouble(text, value);
    };
    // A value that is not a number text (a damaged file) is no number: never 0 with "ok".
    double value = 0;
    if ((t == Cell::typeNone || t == Cell::typeN) && c->hasValue()) {
      // An empty value is a blank cell, which reads as 0.
      if (c->v.empty()) {
        handFormat(c, format);
        return 0.0;
      }
      if (!number(ascii ? std::wstring() : StrUtil::xmlUnEsc(c->v), value))
        return failWith("this cell doesn't contain a number", 0.0);
      handFormat(c, format);
      return value;
    }
    // A formula's text result reads as a number when it spells a finite one ("INF" is a word).
    if (t == Cell::typeStr && c->hasValue() && !c->v.empty() &&
        number(ascii ? std::wstring() : std::wstring(c->v.str()), value) && std::isfinite(value)) {
      handFormat(c, format);
      return value;
    }
    return failWith("this cell doesn't contain a number", 0.0);
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::readBool(int row, int col, IFormatT<C>** format) const {
  return guarded(msg(), false, [&]() -> bool {
    if (format) *format = nullptr;
    const Cell* c = cellAt(row, col);
    if (!c) return failWith("cell is not found", false);
    if (c->typeCode() != Cell::typeB) return failWith("this cell doesn't contain a bool", false);
    handFormat(c, format);
    return Converter::stringToInt(c->v) != 0;
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::readBlank(int row, int col, IFormatT<C>** format) const {
  return guarded(msg(), false, [&]() -> bool {
    if (format) *format = nullptr;
    const Cell* c = cellAt(row, col);
    if (!c) return failWith("cell is not found", false);
    if (c->hasValue()) return failWith("cell is not blank", false);
    handFormat(c, format);
    return true;
  });
}

template <class C, class Tag>
ErrorType XMLSheetImplT<C, Tag>::readError(int row, int col) const {
  return guarded(msg(), ERRORTYPE_NOERROR, [&]() -> ErrorType {
    const Cell* c = cellAt(row, col);
    if (!c) return failWith("cell is not found", ERRORTYPE_NOERROR);
    if (c->typeCode() != Cell::typeE) return failWith("this cell doesn't contain an error", ERRORTYPE_NOERROR);
    const int code = errorValueCode(c->v.str());
    if (code < 0) return failWith("unknown error value", ERRORTYPE_NOERROR);
    return ErrorType(code);
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::isDate(int row, int col) const {
  return guarded(msg(), false, [&] {
    if (cellType(row, col) != CELLTYPE_NUMBER) return false;
    IFormatT<C>* f = cellFormat(row, col);
    if (!f || !book_) return false;
    int id = f->numFormat();
    const C* code = book_->customNumFormat(id);
    setOk(msg());  // a built-in format has no code of the book: no failure of isDate
    if (code) return hasDateLetters(code);
    if (id < 50) return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
    return false;
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setCellFormat(int row, int col, IFormatT<C>* format) {
  guardedVoid(msg(), [&] {
    if (format) write(row, col, format, false);
    else if (Cell* c = const_cast<Cell*>(cellAt(row, col))) c->unset_s();
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::writeStr(int row, int col, const C* value, IFormatT<C>* format,
    CellType type) {
  return guarded(msg(), false, [&] {
    // Text that does not convert fails before the cell is emptied.
    const std::wstring text = wide(value);
    checkCellTextLength(utf16Units(text));
    Cell* c = write(row, col, format, true);
    if (type == CELLTYPE_NUMBER) {
      c->unset_t();
      c->setValue(text);
    } else if (type == CELLTYPE_STRING) {
      c->setTypeCode(Cell::typeS);
      if (attached_ && book_)
        c->setAsciiValue(Converter::intToAnsiString(static_cast<int>(book_->sharedStrings()->addString(text))));
    }
    return true;
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::writeNum(int row, int col, double value, IFormatT<C>* format) {
  return guarded(msg(), false, [&] {
    checkCellNumber(value);
    Cell* c = write(row, col, format, true);
    c->unset_t();
    c->setAsciiValue(formatShortest(value));
    return true;
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::writeBool(int row, int col, bool value, IFormatT<C>* format,
    int errorCode) {
  return guarded(msg(), false, [&] {
    Cell* c = write(row, col, format, true);
    if (errorCode == ERRORTYPE_NOERROR) {
      c->setTypeCode(Cell::typeB);
      c->setValue(value ? L"1" : L"0");
    } else {
      c->setTypeCode(Cell::typeE);
      const std::wstring text = errorValueWide(errorCode);
      if (!text.empty()) c->setValue(text);
    }
    return true;
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::writeBlank(int row, int col, IFormatT<C>* format) {
  return guarded(msg(), false, [&] {
    write(row, col, format, true);
    return true;
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::writeError(int row, int col, ErrorType error, IFormatT<C>* format) {
  return writeBool(row, col, false, format, error);
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::copyCell(int rowSrc, int colSrc, int rowDst, int colDst) {
  return guarded(msg(), false, [&] {
    // Onto itself: nothing to do (emptying the target first would hand a shared master's
    // role on and then restore the master, leaving two).
    const Cell* src = cellAt(rowSrc, colSrc);
    checkRow(rowDst);
    checkCol(colDst);
    // A cell without a value, formula or format of its own has nothing to copy.
    if (!src || (cellTypeOf(src) == CELLTYPE_EMPTY && !src->formula())) throw kverror("empty cell");
    if (rowSrc == rowDst && colSrc == colDst) return true;
    Cell copy = *src;
    if (Formula* f = copy.formula(); f && f->isset_t()) {
      if (f->get_t() == L"shared" && f->isset_si()) {
        // A member or the master of a shared formula: the copy is no member of the group (a
        // second master, or a member outside the range, reads as nothing in other programs).
        // It becomes a formula of its own with the text the source shows, as a copied plain
        // formula keeps its text and as the .xls book copies a member.
        const std::wstring text = f->get().empty() ? sharedFormula(rowSrc, colSrc, f->get_si()) : f->get();
        if (text.empty()) {
          copy.unset_f();  // a member without a master has no formula to give
        } else {
          f->set(text);
          f->unset_t();
          f->unset_si();
          f->unset_ref();
        }
      } else if (f->get_t() == L"array") {
        // The source's range belongs to the source: the copy of an array's master is a formula
        // of its own with the same text, as on .xls.
        f->unset_t();
        f->unset_ref();
      }
    }
    Cell* dst = write(rowDst, colDst, nullptr, true);
    *dst = copy;
    dst->place(static_cast<uint32_t>(rowDst), static_cast<uint32_t>(colDst));
    dropSharedIndex();
    return true;
  });
}

template <class C, class Tag>
typename XMLSheetImplT<C, Tag>::Cell* XMLSheetImplT<C, Tag>::write(int row, int col, IFormatT<C>* format, bool clearValue) {
  checkRow(row);
  checkCol(col);
  // A format the book does not know fails here, before the cell is touched; so does a value
  // for a cell whose value an array formula gives.
  const uint32_t style = format ? styleId(format) : 0;
  if (clearValue) refuseArrayMember(row, col);
  Row* r = findRow(row);
  Cell* c = r ? findCell(*r, col) : nullptr;
  if (c) {
    if (clearValue && isArrayMaster(*c)) dropArrayIndex();
    // Only a master leaving changes the index of masters; other cells are not in it.
    const bool master = isSharedMaster(*c);
    if (master) delSharedFormula(*c, row, col);
    if (clearValue) clearCell(*c);
    if (master) dropSharedIndex();
  } else {
    if (!r) r = &overwriteRow(row);
    // Making room may move the row's records, and with them an indexed master.
    if (holdsIndexedMaster(*r)) dropSharedIndex();
    c = &overwriteCell(*r, row, col);
  }
  if (format) c->set_s(style);
  else if (!c->isset_s() && colStyles_[col] != 0) c->set_s(colStyles_[col]);
  dims_.update(row, col);
  return c;
}

template <class C, class Tag>
typename XMLSheetImplT<C, Tag>::Cell& XMLSheetImplT<C, Tag>::overwriteCell(Row& r, int row, int col) {
  size_t pos = lowerPos(r, col);
  Cell* c;
  if (pos > 0 && r.cells[pos - 1].col == col) {
    c = &r.cells[pos - 1];
  } else {
    // Rows are usually written cell after cell: start with room for a few.
    if (r.cells.size() == r.cells.capacity()) r.cells.reserve(std::max<size_t>(8, r.cells.size() * 2));
    r.cells.insert(r.cells.begin() + static_cast<std::ptrdiff_t>(pos), Cell());
    c = &r.cells[pos];
  }
  c->place(static_cast<uint32_t>(row), static_cast<uint32_t>(col));
  return *c;
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::clearCell(Cell& c) {
  uint32_t s = c.isset_s() ? c.s : 0;
  bool addr = c.hasAddress();
  uint32_t row = c.row(), col = c.col;
  c.reset();
  if (s != 0) c.set_s(s);
  if (addr) c.place(row, col);
}

template <class C, class Tag>
IFormatT<C>* XMLSheetImplT<C, Tag>::formatAt(int row, int col) const {
  if (const Cell* c = findCell(row, col)) return formatByIndex(c->s);
  if (const Row* r = findRow(row))
    if (r->row.isset_s()) return formatByIndex(r->row.get_s());
  const Worksheet& ws = this->root;
  for (size_t i = 0; i < ws.size_cols(); ++i)
    for (size_t j = 0; j < ws.get_cols(i).size_col(); ++j) {
      const Col& c = ws.get_cols(i).get_col(j);
      if (int64_t(c.get_min()) - 1 <= col && col <= int64_t(c.get_max()) - 1 && c.isset_style())
        return formatByIndex(c.get_style());
    }
  if (!book_ || book_->formatSize() < 1) return failWith("formats are not found", static_cast<IFormatT<C>*>(nullptr));
  return book_->format(0);
}

template <class C, class Tag>
CellType XMLSheetImplT<C, Tag>::cellTypeOf(const Cell* c) {
  if (!c) return CELLTYPE_EMPTY;
  bool content = (c->hasValue() && !c->v.empty()) || c->inlineString() || c->formula();
  if (!content) return c->isset_s() ? CELLTYPE_BLANK : CELLTYPE_EMPTY;
  switch (c->typeCode()) {
    case Cell::typeNone:
    case Cell::typeN: return CELLTYPE_NUMBER;
    case Cell::typeS:
    case Cell::typeInlineStr:
    case Cell::typeStr: return CELLTYPE_STRING;
    case Cell::typeB: return CELLTYPE_BOOLEAN;
    case Cell::typeE: return CELLTYPE_ERROR;
    default: return CELLTYPE_EMPTY;
  }
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::stringOf(const Cell* c, IFormatT<C>** format, std::wstring& out, const char** utf8) const {
  if (!c) return failWith("cell is not found", false);
  unsigned t = c->typeCode();
  if (t == Cell::typeS && c->hasValue()) {
    handFormat(c, format);
    auto* sst = book_ ? book_->sharedStringsPart() : nullptr;
    if (!sst) return failWith("sharedStrings not found", false);
    if (c->v.empty()) {
      out.clear();
      return true;
    }
    char buffer[CompactText::kPacked];
    const char* ascii = c->v.ascii(buffer);
    int index = ascii ? Converter::asciiToInt(ascii, c->v.size()) : Converter::stringToInt(c->v);
    if (index < 0) throw kverror("index is out of range or no value");
    if (utf8) {
      const char* plain = sst->plainText(static_cast<size_t>(index));
      if (plain && !std::strchr(plain, '_')) {
        *utf8 = plain;
        return true;
      }
    }
    out = sst->stringByIndex(static_cast<size_t>(index));
    if (out.find(L'_') != std::wstring::npos) out = StrUtil::xmlUnEsc(out);
    return true;
  }
  if (t == Cell::typeStr && c->hasValue()) {
    handFormat(c, format);
    out = StrUtil::xmlUnEsc(c->v);
    return true;
  }
  if (t == Cell::typeInlineStr && c->inlineString()) {
    handFormat(c, format);
    out = rstText(*c->inlineString());
    return true;
  }
  if ((t == Cell::typeNone || t == Cell::typeN) && c->hasValue()) {
    handFormat(c, format);
    out = StrUtil::xmlUnEsc(c->v);
    return true;
  }
  return failWith("this cell doesn't contain a string", false);
}

template class XMLSheetImplT<char, excelNormal_tag>;
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
template class XMLSheetImplT<char, excelStrict_tag>;
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace korvo
