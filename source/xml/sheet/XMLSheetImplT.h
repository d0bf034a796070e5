// The worksheet of an .xlsx book: one object per worksheet part, holding the part's tree (with
// its cells as compact records in SheetData) and implementing ISheetT over it. C is char (UTF-8
// at the interface) or wchar_t; Tag selects the transitional or strict schema classes. Book is
// the book the sheet belongs to (a test can put a small double in its place).
//
// Rows are kept in ascending row order and the cells of a row in ascending column order. A row
// without `r` follows the row before it (the first one is the partial-load row offset); a cell
// without an address follows the cell before it (the first is column 0).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "api/CellLimits.h"
#include "api/ColOrder.h"
#include "api/DateSerial.h"
#include "api/ErrorValues.h"
#include "api/Converter.h"
#include "api/ExcelUnitsConverter.h"
#include "api/ExcelUtil.h"
#include "api/Guard.h"
#include "api/StrUtil.h"
#include "api/TextConv.h"
#include "api/XString.h"
#include "api/kverror.h"
#include "formula/FormulaShape.h"
#include "formula/XMLFormula.h"
#include "korvo/ISheetT.h"
#include "xml/book/NotSupported.h"
#include "xml/book/Relationships.h"
#include "xml/book/XmlFile.h"
#include "xml/generated/Flavours.h"
#include "xml/objects/Drawing.h"
#include "xml/sheet/SheetData.h"
#include "xml/sheet/XMLDimensions.h"
#include "xml/sheet/c_CT_Cell.h"

namespace korvo {

template <class C, class Tag>
class XMLBookImplT;

// The whole sheet over any book class that offers what the sheet uses of XMLBookImplT (its
// message, shared strings, styles part, style ids, R1C1 mode, list separator, UTF-8 flag and
// auto-fit object); XMLSheetImplT below is the one over the real book.
template <class C, class Tag, class Book>
class XMLSheetBase : public XmlFile<typename Sml<Tag>::c_worksheet>, public ISheetT<C> {
public:
  using Worksheet = typename Sml<Tag>::c_worksheet;
  using Row = SheetRow<Tag>;
  using Cell = CompactCell<Tag>;
  using Col = typename Sml<Tag>::c_CT_Col;
  using Cols = typename Sml<Tag>::c_CT_Cols;
  using Formula = typename Sml<Tag>::c_CT_CellFormula;
  static constexpr int kColStyles = 16385;

  // A new, empty worksheet.
  XMLSheetBase() {
    this->root.get_sheetData();
    init();
  }
  // The worksheet part in `size` bytes of `data`, keeping the rows firstRow to lastRow
  // (zero-based, -1 leaves that side open). "data is empty" for 0 bytes; kverror with the XML
  // layer's description for a part it refuses.
  XMLSheetBase(const char* data, size_t size, int firstRow, int lastRow) {
    parse(data, size, firstRow, lastRow);
    offset_ = firstRow > 0 ? firstRow : 0;
    init();
  }
  // The same from the file at `path`.
  XMLSheetBase(const std::wstring& path, int firstRow, int lastRow) {
    std::ifstream in(toUtf8(path), std::ios::binary);
    if (!in) throw kverror("can't open file " + toUtf8(path));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    parse(text.data(), text.size(), firstRow, lastRow);
    offset_ = firstRow > 0 ? firstRow : 0;
    init();
  }
  // A deep copy of the tree and cells; the shared-formula cache, relationships, attachment and
  // auto-filter are not copied.
  XMLSheetBase(const XMLSheetBase& other)
      : XmlFile<Worksheet>(other), data_(other.data_), offset_(other.offset_) {
    init();
    index_ = other.index_;
    book_ = other.book_;
    text_ = other.text_;
  }
  XMLSheetBase& operator=(const XMLSheetBase&) = delete;
  ~XMLSheetBase() override = default;

  // ---- attachment to the book ----
  void setBook(Book* book) {
    book_ = book;
    attached_ = true;
  }
  Book* book() const { return book_; }
  void setIndex(int i) { index_ = i; }
  int index() const { return index_; }
  Worksheet& xml() { return this->root; }
  // The sheet's relationship part, looked up afresh in the book; null when it has none.
  Relationships* getRelationships() const { return book_ ? book_->getRelationships(this) : nullptr; }
  // The drawing part that relationship `rId` names ("../drawings/x.xml" is "/xl/drawings/x.xml");
  // null when there is none.
  Drawing<Tag>* getDrawing(const std::wstring& rId) const {
    Relationships* rels = getRelationships();
    if (!rels) return nullptr;
    std::wstring target = rels->target(rId);
    if (target.size() >= 3 && target.compare(0, 2, L"..") == 0) target.replace(0, 2, L"/xl");
    return book_->template getXml<Drawing<Tag>>(target);
  }
  SheetData<Tag>& sheetData() { return data_; }
  const SheetData<Tag>& sheetData() const { return data_; }
  int partialOffset() const { return offset_; }

  // Prepares the tree (drops what cannot be kept consistent, writes a fresh dimension) and
  // serialises it into an empty `target` or the file a non-empty one names.
  void save(std::string& target) override {
    Worksheet& ws = this->root;
    // Row spans are derived data that edits make stale. Markup the part does not model
    // (extLst, foreign attributes and elements, alternate content) is written back as read,
    // mc:Ignorable together with what it excuses.
    for (auto& r : data_.rows) r->row.unset_spans();
    for (size_t i = 0; i < ws.size_cols(); ++i) sortCols(ws.get_cols(i));
    if (ws.isset_controls() && ws.get_controls().size_control() == 0 &&
        ws.get_controls().foreignElements().empty())
      ws.unset_controls();
    if (!ws.isset_sheetFormatPr()) ws.get_sheetFormatPr().set_defaultRowHeight(15);
    addSheetDimension();
    ws.get_sheetData();
    xml::Hooks hooks;
    data_.addWriteHooks(hooks);
    xml::check(target.empty() ? ws.marshal(target, &hooks) : ws.marshalFile(target, &hooks));
  }

  // ---- cells: reading ----
  CellType cellType(int row, int col) const override {
    return guarded(msg(), CELLTYPE_EMPTY, [&] { return cellTypeOf(findCell(row, col)); });
  }
  bool isFormula(int row, int col) const override {
    return guarded(msg(), false, [&] {
      const Cell* c = findCell(row, col);
      return c && c->f;
    });
  }
  IFormatT<C>* cellFormat(int row, int col) const override {
    return guarded(msg(), static_cast<IFormatT<C>*>(nullptr), [&] { return formatAt(row, col); });
  }
  const C* readStr(int row, int col, IFormatT<C>** format = 0) override {
    return guarded(msg(), static_cast<const C*>(nullptr), [&]() -> const C* {
      if (format) *format = nullptr;
      const Cell* c = findCell(row, col);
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
  double readNum(int row, int col, IFormatT<C>** format = 0) const override {
    return guarded(msg(), 0.0, [&]() -> double {
      if (format) *format = nullptr;
      const Cell* c = findCell(row, col);
      if (!c) return failWith("cell is not found", 0.0);
      unsigned t = c->typeCode();
      int u = 0;
      std::wstringstream& ss = unusedStream();
      // Short ASCII values (nearly all numbers) are read from the record's bytes; a value with
      // an escape in it takes the wide form.
      const char* ascii = c->v.ascii();
      if (ascii && std::memchr(ascii, '_', c->v.size())) ascii = nullptr;
      // A value that is not a number text (a damaged file) is no number: never 0 with "ok".
      if ((t == Cell::typeNone || t == Cell::typeN) && c->hasValue()) {
        double value = 0;
        if (ascii) {
          if (!Converter::asciiIsDouble(ascii, c->v.size(), &value))
            return failWith("this cell doesn't contain a number", 0.0);
          handFormat(c, format);
          return value;
        }
        std::wstring text = StrUtil::xmlUnEsc(c->v);
        if (!Converter::isDouble(text, u, ss)) return failWith("this cell doesn't contain a number", 0.0);
        handFormat(c, format);
        return Converter::stringToDouble(text, u, ss);
      }
      double value = 0;
      if (t == Cell::typeStr && c->hasValue() && !c->v.empty() &&
          (ascii ? Converter::asciiIsDouble(ascii, c->v.size(), &value) : Converter::isDouble(c->v, u, ss))) {
        handFormat(c, format);
        return ascii ? value : Converter::stringToDouble(c->v, u, ss);
      }
      return failWith("this cell doesn't contain a number", 0.0);
    });
  }
  bool readBool(int row, int col, IFormatT<C>** format = 0) const override {
    return guarded(msg(), false, [&]() -> bool {
      if (format) *format = nullptr;
      const Cell* c = findCell(row, col);
      if (!c) return failWith("cell is not found", false);
      if (c->typeCode() != Cell::typeB) return failWith("this cell doesn't contain a bool", false);
      handFormat(c, format);
      return Converter::stringToInt(c->v) != 0;
    });
  }
  bool readBlank(int row, int col, IFormatT<C>** format = 0) const override {
    return guarded(msg(), false, [&]() -> bool {
      if (format) *format = nullptr;
      const Cell* c = findCell(row, col);
      if (!c) return failWith("cell is not found", false);
      if (c->hasValue()) return failWith("cell is not blank", false);
      handFormat(c, format);
      return true;
    });
  }
  ErrorType readError(int row, int col) const override {
    return guarded(msg(), ERRORTYPE_NOERROR, [&]() -> ErrorType {
      const Cell* c = findCell(row, col);
      if (!c) return failWith("cell is not found", ERRORTYPE_NOERROR);
      if (c->typeCode() != Cell::typeE) return failWith("this cell doesn't contain an error", ERRORTYPE_NOERROR);
      const int code = errorValueCode(c->v.str());
      if (code < 0) return failWith("unknown error value", ERRORTYPE_NOERROR);
      return ErrorType(code);
    });
  }
  bool isDate(int row, int col) const override {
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

  // ---- cells: writing ----
  void setCellFormat(int row, int col, IFormatT<C>* format) override {
    guardedVoid(msg(), [&] {
      if (format) write(row, col, format, false);
      else if (Cell* c = findCell(row, col)) c->unset_s();
    });
  }
  bool writeStr(int row, int col, const C* value, IFormatT<C>* format = 0,
                CellType type = CELLTYPE_STRING) override {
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
  bool writeNum(int row, int col, double value, IFormatT<C>* format = 0) override {
    return guarded(msg(), false, [&] {
      checkCellNumber(value);
      Cell* c = write(row, col, format, true);
      c->unset_t();
      c->setAsciiValue(formatDouble17(value));
      return true;
    });
  }
  bool writeBool(int row, int col, bool value, IFormatT<C>* format = 0,
                 int errorCode = ERRORTYPE_NOERROR) override {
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
  bool writeBlank(int row, int col, IFormatT<C>* format) override {
    return guarded(msg(), false, [&] {
      write(row, col, format, true);
      return true;
    });
  }
  bool writeError(int row, int col, ErrorType error, IFormatT<C>* format = 0) override {
    return writeBool(row, col, false, format, error);
  }
  bool copyCell(int rowSrc, int colSrc, int rowDst, int colDst) override {
    return guarded(msg(), false, [&] {
      // Onto itself: nothing to do (emptying the target first would hand a shared master's
      // role on and then restore the master, leaving two).
      if (rowSrc == rowDst && colSrc == colDst) {
        checkCol(colDst);
        checkRow(rowDst);
        return true;
      }
      const Cell* src = findCell(rowSrc, colSrc);
      Cell copy;
      if (src) copy = *src;
      Cell* dst = write(rowDst, colDst, nullptr, true);
      if (src) *dst = copy;
      dst->place(static_cast<uint32_t>(rowDst), static_cast<uint32_t>(colDst));
      dropSharedIndex();
      return true;
    });
  }

  // ---- formulas ----
  const C* readFormula(int row, int col, IFormatT<C>** format = 0) override {
    return guarded(msg(), static_cast<const C*>(nullptr), [&]() -> const C* {
      if (format) *format = nullptr;
      const Cell* c = findCell(row, col);
      if (!c) return failWith("cell is not found", static_cast<const C*>(nullptr));
      if (!c->f) return failWith("this cell doesn't contain a formula", static_cast<const C*>(nullptr));
      handFormat(c, format);
      std::wstring text;
      const Formula& f = *c->f;
      if (f.isset_t() && f.get().empty() && f.get_t() == L"shared") text = sharedFormula(row, col, f.get_si());
      else text = f.get();
      if (r1c1()) XMLFormula::toRefR1C1(text, row, col);
      if (listSep() == L';') replaceOutsideQuotes(text, L',', L';');
      return tc(text, formulaText_);
    });
  }
  bool writeFormula(int row, int col, const C* expr, IFormatT<C>* format = 0) override {
    return guarded(msg(), false, [&] { return writeFormulaCom(row, col, expr, format, nullptr); });
  }
  bool writeFormulaNum(int row, int col, const C* expr, double value, IFormatT<C>* format = 0) override {
    return guarded(msg(), false, [&] {
      checkCellNumber(value);
      Cell* c = nullptr;
      writeFormulaCom(row, col, expr, format, &c);
      c->unset_t();
      c->setAsciiValue(formatDouble17(value));
      return true;
    });
  }
  bool writeFormulaStr(int row, int col, const C* expr, const C* value, IFormatT<C>* format = 0) override {
    return guarded(msg(), false, [&] {
      const std::wstring text = wide(value);
      checkCellTextLength(utf16Units(text));
      Cell* c = nullptr;
      writeFormulaCom(row, col, expr, format, &c);
      c->setTypeCode(Cell::typeStr);
      c->setValue(text);
      return true;
    });
  }
  bool writeFormulaBool(int row, int col, const C* expr, bool value, IFormatT<C>* format = 0) override {
    return guarded(msg(), false, [&] {
      Cell* c = nullptr;
      writeFormulaCom(row, col, expr, format, &c);
      c->setTypeCode(Cell::typeB);
      c->setValue(value ? L"1" : L"0");
      return true;
    });
  }

  // ---- rows and columns ----
  double colWidth(int col) const override {
    return guarded(msg(), -1.0, [&] { return ExcelUnitsConverter::pxToNumChars(colWidthPx(col), mdw()); });
  }
  double rowHeight(int row) const override {
    return guarded(msg(), -1.0, [&] {
      const Row* r = findRow(row);
      if (r && r->row.isset_ht()) return r->row.get_ht();
      if (this->root.isset_sheetFormatPr()) return this->root.get_sheetFormatPr().get_defaultRowHeight();
      return 15.0;
    });
  }
  bool setCol(int colFirst, int colLast, double width, IFormatT<C>* format = 0, bool hidden = false) override {
    return guarded(msg(), false, [&] { return setCol2(colFirst, colLast, width, format, hidden, true); });
  }
  bool setRow(int row, double height, IFormatT<C>* format = 0, bool hidden = false) override {
    return guarded(msg(), false, [&] {
      Row& r = overwriteRow(row);
      if (height > 0) {
        r.row.set_ht(height);
        r.row.set_customHeight(true);
      }
      if (format) {
        r.row.set_s(styleId(format));
        r.row.set_customFormat(true);
      }
      applyHidden(r.row, hidden);
      dims_.updateRow(row);
      return true;
    });
  }
  bool rowHidden(int row) const override {
    return guarded(msg(), false, [&] {
      const Row* r = findRow(row);
      return r && r->row.isset_hidden() && r->row.get_hidden();
    });
  }
  bool setRowHidden(int row, bool hidden) override {
    return guarded(msg(), false, [&] {
      applyHidden(overwriteRow(row).row, hidden);
      return true;
    });
  }
  bool colHidden(int col) const override {
    return guarded(msg(), false, [&] {
      const Worksheet& ws = this->root;
      for (size_t i = 0; i < ws.size_cols(); ++i) {
        const Cols& cols = ws.get_cols(i);
        for (size_t j = 0; j < cols.size_col(); ++j) {
          const Col& c = cols.get_col(j);
          if (int64_t(c.get_min()) <= int64_t(col) + 1 && int64_t(col) + 1 <= int64_t(c.get_max())) {
            if (c.isset_hidden()) return c.get_hidden();
            break;
          }
        }
      }
      return false;
    });
  }
  bool setColHidden(int col, bool hidden) override {
    double width = colWidth(col);
    return setCol(col, col, width, nullptr, hidden);
  }
  // Outline levels go from 0 to 7; grouping rows or columns at level 7 is refused.
  static constexpr unsigned kMaxOutlineLevel = 7;
  bool groupRows(int rowFirst, int rowLast, bool collapsed) override {
    return guarded(msg(), false, [&] {
      if (rowFirst > rowLast) return failWith("must be rowFirst <= rowLast", false);
      checkRow(rowFirst);
      checkRow(rowLast);
      // The levels are checked before any row changes; a row without a level takes the one of
      // the row before it in the range.
      unsigned level = 1;
      bool havePrevious = false;
      unsigned previous = 0;
      for (int r = rowFirst; r <= rowLast; ++r) {
        const Row* row = findRow(r);
        if (row && row->row.isset_outlineLevel()) level = row->row.get_outlineLevel() + 1;
        if (havePrevious && level != previous) throw kverror("detect overlap");
        if (level > kMaxOutlineLevel) throw kverror("exceeded outline level");
        previous = level;
        havePrevious = true;
      }
      for (int r = rowFirst; r <= rowLast; ++r) {
        Row& row = overwriteRow(r);
        row.row.set_outlineLevel(level);
        if (collapsed) row.row.set_hidden(true);
      }
      if (collapsed) overwriteRow(rowLast + 1).row.set_collapsed(true);
      return true;
    });
  }
  bool groupCols(int colFirst, int colLast, bool collapsed) override {
    return guarded(msg(), false, [&] {
      if (colFirst > colLast) return failWith("must be colFirst <= colLast", false);
      checkCol(colFirst);
      checkCol(colLast);
      bool havePrevious = false;
      unsigned previous = 0;
      std::vector<Col*> cols = overwriteCols(colFirst, colLast);
      for (Col* c : cols) {
        unsigned level = c->isset_outlineLevel() ? c->get_outlineLevel() + 1 : 1;
        if (havePrevious && level != previous) throw kverror("detect overlap");
        if (level > kMaxOutlineLevel) throw kverror("exceeded outline level");
        previous = level;
        havePrevious = true;
      }
      for (Col* c : cols) {
        c->set_outlineLevel(previous);
        if (collapsed) c->set_hidden(true);
      }
      if (collapsed && colLast + 1 <= ExcelUtil::kMaxCol) overwriteCol(colLast + 1, colLast + 1).set_collapsed(true);
      return true;
    });
  }

  // ---- merged ranges ----
  bool getMerge(int row, int col, int* rowFirst, int* rowLast, int* colFirst, int* colLast) override {
    return guarded(msg(), false, [&] {
      int rf, cf, rl, cl;
      if (findMerge(row, col, rf, cf, rl, cl) < 0) return failWith("this cell isn't in merging block", false);
      setOut(rowFirst, rf);
      setOut(rowLast, rl);
      setOut(colFirst, cf);
      setOut(colLast, cl);
      return true;
    });
  }
  // The most cells of a merged range that are made to carry its format (a whole column).
  static constexpr uint64_t kMaxMergedCells = uint64_t(1) << 20;
  bool setMerge(int rowFirst, int rowLast, int colFirst, int colLast) override {
    return guarded(msg(), false, [&] {
      if (colFirst >= 16384 || colLast >= 16384) throw kverror("col must be less than 16384");
      if (rowLast < rowFirst) throw kverror("rowLast must be greater than or equal to rowFirst");
      if (colLast < colFirst) throw kverror("colLast must be greater than or equal to colFirst");
      if (isOverlap(rowFirst, rowLast, colFirst, colLast)) throw kverror("specified area overlaps with existing area");
      // Row -1 would make a column-only address, which is no merged range.
      if (rowFirst < 0) throw kverror("row must be in range 0-1048575");
      std::wstring ref = makeRef(rowFirst, colFirst, rowLast, colLast);
      // Every cell of the area takes the first cell's format. Up to a bound the missing cells are
      // made for it; a larger area (up to the whole sheet) formats the cells that exist, so the
      // cost follows the cells there and not the area named.
      const uint64_t cells = uint64_t(rowLast - rowFirst + 1) * uint64_t(colLast - colFirst + 1);
      IFormatT<C>* f = cellFormat(rowFirst, colFirst);
      auto& mc = this->root.get_mergeCells();
      mc.append_mergeCell().set_ref(ref);
      mc.set_count(static_cast<uint32_t>(mc.size_mergeCell()));
      if (cells <= kMaxMergedCells) {
        for (int r = rowFirst; r <= rowLast; ++r)
          for (int c = colFirst; c <= colLast; ++c)
            if (r != rowFirst || c != colFirst) setCellFormat(r, c, f);
      } else {
        std::vector<int> rowNos = rowNumbers();
        for (size_t i = 0; i < data_.rows.size(); ++i) {
          if (rowNos[i] < rowFirst || rowNos[i] > rowLast) continue;
          Row& row = *data_.rows[i];
          numberCells(row, rowNos[i]);
          for (auto& c : row.cells)
            if (c.col >= colFirst && c.col <= colLast && (rowNos[i] != rowFirst || c.col != colFirst)) {
              if (f) c.set_s(styleId(f));
              else c.unset_s();
            }
        }
      }
      dims_.update(rowFirst, colFirst);
      dims_.update(rowLast, colLast);
      msg() = kOk;
      return true;
    });
  }
  bool delMerge(int row, int col) override {
    return guarded(msg(), false, [&] {
      int rf, cf, rl, cl;
      int i = findMerge(row, col, rf, cf, rl, cl);
      if (i < 0) return failWith("this cell isn't in merging block", false);
      eraseMerge(static_cast<size_t>(i));
      return true;
    });
  }
  int mergeSize() const override {
    return guarded(msg(), 0, [&] {
      return this->root.isset_mergeCells() ? static_cast<int>(this->root.get_mergeCells().size_mergeCell()) : 0;
    });
  }
  bool merge(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) override {
    return guarded(msg(), false, [&] {
      checkMergeIndex(index);
      int rf, cf, rl, cl;
      parseRef(this->root.get_mergeCells().get_mergeCell(index).get_ref(), &rf, &cf, &rl, &cl);
      setOut(rowFirst, rf);
      setOut(rowLast, rl);
      setOut(colFirst, cf);
      setOut(colLast, cl);
      return true;
    });
  }
  bool delMergeByIndex(int index) override {
    return guarded(msg(), false, [&] {
      checkMergeIndex(index);
      eraseMerge(static_cast<size_t>(index));
      return true;
    });
  }

  // ---- area edits ----
  bool clear(int rowFirst, int rowLast, int colFirst, int colLast) override {
    return guarded(msg(), false, [&] {
      if (rowLast < rowFirst) throw kverror("rowLast must be greater than or equal to rowFirst");
      if (colLast < colFirst) throw kverror("colLast must be greater than or equal to colFirst");
      dropSharedIndex();
      if (rowFirst == 0 && rowLast == ExcelUtil::kMaxRow && colFirst == 0 && colLast == ExcelUtil::kMaxCol) {
        // Rows that still carry a height, a style, hidden or an outline level stay, numbered.
        std::vector<int> rowNos = rowNumbers();
        std::vector<std::unique_ptr<Row>> kept;
        for (size_t i = 0; i < data_.rows.size(); ++i) {
          if (!carriesLayout(*data_.rows[i])) continue;
          data_.rows[i]->cells.clear();
          data_.rows[i]->row.set_r(static_cast<uint32_t>(rowNos[i]) + 1);
          kept.push_back(std::move(data_.rows[i]));
        }
        data_.rows.swap(kept);
      } else {
        // Only rows and cells that exist are visited, whatever the size of the area.
        std::vector<int> rows;
        for (int n : rowNumbers())
          if (n >= rowFirst && n <= rowLast) rows.push_back(n);
        for (int r : rows) {
          Row* row = findRow(r);
          std::vector<int> cols;
          if (row)
            for (int c : cellColumns(*row))
              if (c >= colFirst && c <= colLast) cols.push_back(c);
          for (int c : cols) delCellAt(r, c, false);
          Row* after = findRow(r);
          if (after && after->cells.empty() && !carriesLayout(*after)) delRow(r);
        }
      }
      if (this->root.isset_mergeCells()) {
        auto& mc = this->root.get_mergeCells();
        for (size_t i = 0; i < mc.size_mergeCell();) {
          int rf, cf, rl, cl;
          parseRef(mc.get_mergeCell(i).get_ref(), &rf, &cf, &rl, &cl);
          if (rf <= rowLast && rl >= rowFirst && cf <= colLast && cl >= colFirst) mc.delete_mergeCell(i);
          else ++i;
        }
        finishMerges();
      }
      stale_ = true;
      return true;
    });
  }
  // Moves the merged ranges at or after `first` by `count` rows (or columns) for an insertion of
  // first..last; a range that straddles `first` is cut there, so the inserted lines stay unmerged.
  // The caller has checked that nothing passes the grid.
  void shiftMergesForInsert(bool rows, int first, int last, int64_t count) {
    if (!this->root.isset_mergeCells()) return;
    auto& mc = this->root.get_mergeCells();
    std::vector<std::wstring> added;
    for (size_t i = 0; i < mc.size_mergeCell(); ++i) {
      int rf, cf, rl, cl;
      parseRef(mc.get_mergeCell(i).get_ref(), &rf, &cf, &rl, &cl);
      int& lo = rows ? rf : cf;
      int& hi = rows ? rl : cl;
      if (lo >= first) {
        lo = int(lo + count);
        hi = int(hi + count);
        mc.get_mergeCell(i).set_ref(makeRef(rf, cf, rl, cl));
      } else if (hi >= first) {
        const int oldLo = lo, oldHi = hi;
        lo = last + 1;
        hi = int(oldHi + count);
        added.push_back(makeRef(rf, cf, rl, cl));
        lo = oldLo;
        hi = first - 1;
        mc.get_mergeCell(i).set_ref(makeRef(rf, cf, rl, cl));
      }
    }
    for (auto& ref : added) mc.append_mergeCell().set_ref(ref);
    finishMerges();
  }
  bool insertRow(int rowFirst, int rowLast) override {
    return guarded(msg(), false, [&] {
      if (rowLast < rowFirst) throw kverror("rowLast must be greater than or equal to rowFirst");
      int64_t count = int64_t(rowLast) - rowFirst + 1;
      // Nothing moves when anything would pass the last row.
      std::vector<int> rowNos = rowNumbers();
      if (!rowNos.empty() && rowNos.back() >= rowFirst && rowNos.back() + count > ExcelUtil::kMaxRow)
        throw kverror("row must be in range 0-1048575");
      if (mergesPastGrid(true, rowFirst, count)) throw kverror("row must be in range 0-1048575");
      for (size_t i = 0; i < data_.rows.size(); ++i) {
        if (rowNos[i] < rowFirst) continue;
        Row& r = *data_.rows[i];
        int64_t nr = rowNos[i] + count;
        r.row.set_r(static_cast<uint32_t>(nr + 1));
        placeRowCells(r, static_cast<uint32_t>(nr));
      }
      shiftMergesForInsert(true, rowFirst, rowLast, count);
      stale_ = true;
      return true;
    });
  }
  bool insertCol(int colFirst, int colLast) override {
    return guarded(msg(), false, [&] {
      if (colLast < colFirst) throw kverror("colLast must be greater than or equal to colFirst");
      int64_t count = int64_t(colLast) - colFirst + 1;
      // Nothing moves when any cell or merged range would pass the last column.
      for (const auto& r : data_.rows) {
        if (r->cells.empty()) continue;
        int last = cellColumns(*r).back();
        if (last >= colFirst && last + count > ExcelUtil::kMaxCol) throw kverror("col must be in range 0-16383");
      }
      if (mergesPastGrid(false, colFirst, count)) throw kverror("col must be in range 0-16383");
      std::vector<int> rowNos = rowNumbers();
      for (size_t ri = 0; ri < data_.rows.size(); ++ri) {
        Row& r = *data_.rows[ri];
        int rowNo = rowNos[ri];
        numberCells(r, rowNo);
        for (size_t k = r.cells.size(); k-- > 0;) {
          Cell& c = r.cells[k];
          if (c.col < colFirst) break;
          c.place(static_cast<uint32_t>(rowNo), static_cast<uint32_t>(c.col + count));
        }
      }
      shiftMergesForInsert(false, colFirst, colLast, count);
      Worksheet& ws = this->root;
      const int64_t c1 = int64_t(colFirst) + 1;
      auto cap = [](int64_t v) { return static_cast<uint32_t>(v > 16384 ? 16384 : (v < 0 ? 0 : v)); };
      for (size_t i = 0; i < ws.size_cols(); ++i) {
        Cols& cols = ws.get_cols(i);
        size_t n = cols.size_col();
        for (size_t j = 0; j < n; ++j) {
          Col& c = cols.get_col(j);
          int64_t mn = c.get_min(), mx = c.get_max();
          if (mn >= c1) {
            c.set_min(cap(mn + count));
            c.set_max(cap(mx + count));
          } else if (c1 <= mx) {
            Col copy(c);
            copy.set_min(cap(int64_t(colLast) + 2));
            copy.set_max(cap(mx + count));
            c.set_max(cap(colFirst));
            cols.append_col(copy);
          }
        }
      }
      buildColStyles();
      stale_ = true;
      return true;
    });
  }
  bool removeRow(int rowFirst, int rowLast) override {
    return guarded(msg(), false, [&] {
      if (rowLast < rowFirst) throw kverror("rowLast must be greater than or equal to rowFirst");
      int64_t count = int64_t(rowLast) - rowFirst + 1;
      dropSharedIndex();
      handOnLeavingMasters(true, rowFirst, rowLast);
      std::vector<std::unique_ptr<Row>> kept;
      kept.reserve(data_.rows.size());
      std::vector<int> rowNos = rowNumbers();
      for (size_t i = 0; i < data_.rows.size(); ++i) {
        int64_t n = rowNos[i];
        std::unique_ptr<Row>& r = data_.rows[i];
        numberCells(*r, int(n));
        if (n >= rowFirst && n <= rowLast) continue;
        if (n > rowLast) n -= count;
        r->row.set_r(static_cast<uint32_t>(n + 1));
        placeRowCells(*r, static_cast<uint32_t>(n));
        kept.push_back(std::move(r));
      }
      data_.rows.swap(kept);
      editSharedRanges(true, rowFirst, rowLast);
      editMerges(true, rowFirst, rowLast);
      stale_ = true;
      return true;
    });
  }
  bool removeCol(int colFirst, int colLast) override {
    return guarded(msg(), false, [&] {
      if (colLast < colFirst) throw kverror("colLast must be greater than or equal to colFirst");
      int64_t count = int64_t(colLast) - colFirst + 1;
      dropSharedIndex();
      handOnLeavingMasters(false, colFirst, colLast);
      Worksheet& ws = this->root;
      for (size_t i = 0; i < ws.size_cols();) {
        Cols& cols = ws.get_cols(i);
        for (size_t j = 0; j < cols.size_col();) {
          Col& c = cols.get_col(j);
          int64_t of, ol;
          if (subtractRange(c.get_min(), c.get_max(), int64_t(colFirst) + 1, int64_t(colLast) + 1, of, ol)) {
            c.set_min(static_cast<uint32_t>(of));
            c.set_max(static_cast<uint32_t>(ol));
            ++j;
          } else {
            cols.delete_col(j);
          }
        }
        if (cols.size_col() == 0) ws.delete_cols(i);
        else ++i;
      }
      std::vector<int> rowNos = rowNumbers();
      for (size_t ri = 0; ri < data_.rows.size(); ++ri) {
        Row& r = *data_.rows[ri];
        int rowNo = rowNos[ri];
        numberCells(r, rowNo);
        std::vector<Cell> kept;
        kept.reserve(r.cells.size());
        for (auto& c : r.cells) {
          int col = c.col;
          if (col >= colFirst && col <= colLast) continue;
          if (col > colLast) c.place(static_cast<uint32_t>(rowNo), static_cast<uint32_t>(col - count));
          kept.push_back(std::move(c));
        }
        r.cells.swap(kept);
      }
      editSharedRanges(false, colFirst, colLast);
      editMerges(false, colFirst, colLast);
      buildColStyles();
      stale_ = true;
      return true;
    });
  }

  // ---- used range and addresses ----
  int firstRow() const override { return dims().firstRow; }
  int lastRow() const override { return dims().lastRow; }
  int firstCol() const override { return dims().firstCol; }
  int lastCol() const override { return dims().lastCol; }

  void addrToRowCol(const C* addr, int* row, int* col, bool* rowRelative = 0, bool* colRelative = 0) override {
    guardedVoid(msg(), [&] { ExcelUtil::addrToRowCol(wide(addr), row, col, rowRelative, colRelative); });
  }
  const C* rowColToAddr(int row, int col, bool rowRelative = true, bool colRelative = true) override {
    return guarded(msg(), static_cast<const C*>(nullptr),
                   [&] { return tc(ExcelUtil::rowColToAddr(row, col, rowRelative, colRelative)); });
  }

  // ---- operations of other parts of the sheet, not built yet ----
  const C* readComment(int, int) const override { return unsupported<const C*>(nullptr); }
  void writeComment(int, int, const C*, const C*, int, int) override { unsupported(0); }
  void removeComment(int, int) override { unsupported(0); }
  int pictureSize() const override { return unsupported(0); }
  int getPicture(int, int*, int*, int*, int*, int*, int*, int*, int*) const override { return unsupported(-1); }
  void setPicture(int, int, int, double, int, int, Position) override { unsupported(0); }
  void setPicture2(int, int, int, int, int, int, int, Position) override { unsupported(0); }
  int getHorPageBreak(int) const override { return unsupported(-1); }
  int getHorPageBreakSize() const override { return unsupported(0); }
  int getVerPageBreak(int) const override { return unsupported(-1); }
  int getVerPageBreakSize() const override { return unsupported(0); }
  bool setHorPageBreak(int, bool) override { return unsupported(false); }
  bool setVerPageBreak(int, bool) override { return unsupported(false); }
  void split(int, int) override { unsupported(0); }
  bool splitInfo(int*, int*) const override { return unsupported(false); }
  bool groupSummaryBelow() const override { return unsupported(false); }
  void setGroupSummaryBelow(bool) override { unsupported(0); }
  bool groupSummaryRight() const override { return unsupported(false); }
  void setGroupSummaryRight(bool) override { unsupported(0); }
  bool displayGridlines() const override { return unsupported(false); }
  void setDisplayGridlines(bool) override { unsupported(0); }
  bool printGridlines() const override { return unsupported(false); }
  void setPrintGridlines(bool) override { unsupported(0); }
  int zoom() const override { return unsupported(0); }
  void setZoom(int) override { unsupported(0); }
  int printZoom() const override { return unsupported(0); }
  void setPrintZoom(int) override { unsupported(0); }
  bool getPrintFit(int*, int*) const override { return unsupported(false); }
  void setPrintFit(int, int) override { unsupported(0); }
  bool landscape() const override { return unsupported(false); }
  void setLandscape(bool) override { unsupported(0); }
  Paper paper() const override { return unsupported(PAPER_DEFAULT); }
  void setPaper(Paper) override { unsupported(0); }
  const C* header() const override { return unsupported<const C*>(nullptr); }
  bool setHeader(const C*, double) override { return unsupported(false); }
  double headerMargin() const override { return unsupported(-1.0); }
  const C* footer() const override { return unsupported<const C*>(nullptr); }
  bool setFooter(const C*, double) override { return unsupported(false); }
  double footerMargin() const override { return unsupported(-1.0); }
  bool hCenter() const override { return unsupported(false); }
  void setHCenter(bool) override { unsupported(0); }
  bool vCenter() const override { return unsupported(false); }
  void setVCenter(bool) override { unsupported(0); }
  double marginLeft() const override { return unsupported(-1.0); }
  void setMarginLeft(double) override { unsupported(0); }
  double marginRight() const override { return unsupported(-1.0); }
  void setMarginRight(double) override { unsupported(0); }
  double marginTop() const override { return unsupported(-1.0); }
  void setMarginTop(double) override { unsupported(0); }
  double marginBottom() const override { return unsupported(-1.0); }
  void setMarginBottom(double) override { unsupported(0); }
  bool printRowCol() const override { return unsupported(false); }
  void setPrintRowCol(bool) override { unsupported(0); }
  // Print titles, print area, defined names, the sheet's name and visibility live in the
  // workbook part, which only XMLSheetImplT reaches; a sheet without that book answers these
  // with "not supported yet".
  bool printRepeatRows(int*, int*) override { return unsupported(false); }
  void setPrintRepeatRows(int, int) override { unsupported(0); }
  bool printRepeatCols(int*, int*) override { return unsupported(false); }
  void setPrintRepeatCols(int, int) override { unsupported(0); }
  bool printArea(int*, int*, int*, int*) override { return unsupported(false); }
  void setPrintArea(int, int, int, int) override { unsupported(0); }
  void clearPrintRepeats() override { unsupported(0); }
  void clearPrintArea() override { unsupported(0); }
  bool getNamedRange(const C*, int*, int*, int*, int*, int, bool*) override { return unsupported(false); }
  bool setNamedRange(const C*, int, int, int, int, int, bool) override { return unsupported(false); }
  bool delNamedRange(const C*, int) override { return unsupported(false); }
  int namedRangeSize() const override { return unsupported(0); }
  const C* namedRange(int, int*, int*, int*, int*, int*, bool*) override { return unsupported<const C*>(nullptr); }
  int tableSize() const override { return unsupported(0); }
  const C* table(int, int*, int*, int*, int*, int*, int*) override { return unsupported<const C*>(nullptr); }
  int hyperlinkSize() const override { return unsupported(0); }
  const C* hyperlink(int, int*, int*, int*, int*) override { return unsupported<const C*>(nullptr); }
  bool delHyperlink(int) override { return unsupported(false); }
  void addHyperlink(const C*, int, int, int, int) override { unsupported(0); }
  IAutoFilterT<C>* autoFilter() override { return unsupported<IAutoFilterT<C>*>(nullptr); }
  void applyFilter() override { unsupported(0); }
  void removeFilter() override { unsupported(0); }
  const C* name() const override { return unsupported<const C*>(nullptr); }
  void setName(const C*) override { unsupported(0); }
  bool protect() const override { return unsupported(false); }
  void setProtect(bool, const C*, EnhancedProtection) override { unsupported(0); }
  SheetState hidden() const override { return unsupported(SHEETSTATE_VISIBLE); }
  bool setHidden(SheetState) override { return unsupported(false); }
  void getTopLeftView(int*, int*) const override { unsupported(0); }
  void setTopLeftView(int, int) override { unsupported(0); }
  bool rightToLeft() const override { return unsupported(false); }
  void setRightToLeft(bool) override { unsupported(0); }
  void setAutoFitArea(int, int, int, int) override { unsupported(0); }
  void setTabColor(Color) override { unsupported(0); }
  void setTabColor(int, int, int) override { unsupported(0); }
  bool addIgnoredError(int, int, int, int, IgnoredError) override { return unsupported(false); }

  // ---- internals used across the sheet (and by tests) ----

  // The row whose number is row (zero-based), or null.
  Row* findRow(int row) const {
    const auto& rows = data_.rows;
    // Reads in order ask for the row found last or the one after it: try those before the
    // search. The hint is only a position, checked here, so no edit has to keep it up to date.
    for (size_t i = rowHint_; i < rows.size() && i <= rowHint_ + 1; ++i) {
      const auto& r = rows[i]->row;
      if (!r.isset_r()) break;
      if (int32_t(r.get_r() - 1) == row) {
        rowHint_ = i;
        return rows[i].get();
      }
    }
    int64_t lo = -1, hi = static_cast<int64_t>(rows.size());
    if (hi < 1) return nullptr;
    while (lo < hi - 1) {
      int64_t mid = (lo + hi) / 2;
      if (!rows[mid]->row.isset_r()) return findRowLinear(row);
      if (int32_t(rows[mid]->row.get_r() - 1) > row) hi = mid;
      else lo = mid;
    }
    if (lo < 0 || !rows[lo]->row.isset_r() || int32_t(rows[lo]->row.get_r() - 1) != row) return nullptr;
    rowHint_ = static_cast<size_t>(lo);
    return rows[lo].get();
  }
  // The cell of a row at column col, or null.
  static Cell* findCell(const Row& r, int col) {
    // In a row without gaps the cell of column col sits at position col.
    if (col >= 0 && size_t(col) < r.cells.size() && r.cells[col].hasAddress() && r.cells[col].col == col)
      return const_cast<Cell*>(&r.cells[col]);
    int64_t lo = -1, hi = static_cast<int64_t>(r.cells.size());
    if (hi < 1) return nullptr;
    while (lo < hi - 1) {
      int64_t mid = (lo + hi) / 2;
      if (!r.cells[mid].hasAddress()) return findCellLinear(r, col);
      if (r.cells[mid].col > col) hi = mid;
      else lo = mid;
    }
    if (lo < 0 || r.cells[lo].col != col) return nullptr;
    // Rows are held through pointers, so a const sheet hands out its cells as the pointers did.
    return const_cast<Cell*>(&r.cells[lo]);
  }
  // The cell at (row, col), or null; no range check.
  Cell* findCell(int row, int col) const {
    for (const auto& r : data_.rows) {
      if (!r->row.isset_r() || r->row.get_r() != 0) break;
      for (const auto& c : r->cells)
        if (c.hasAddress() && int(c.row()) == row && c.col == col) return const_cast<Cell*>(&c);
    }
    const Row* r = findRow(row);
    return r ? findCell(*r, col) : nullptr;
  }

  // Finds or creates the record at (row, col); see the class comment for the rules.
  Cell* write(int row, int col, IFormatT<C>* format, bool clearValue) {
    checkCol(col);
    checkRow(row);
    // A format the book does not know fails here, before the cell is touched.
    const uint32_t style = format ? styleId(format) : 0;
    Row* r = findRow(row);
    Cell* c = r ? findCell(*r, col) : nullptr;
    if (c) {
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
  // Finds or inserts the record for col in a row, placed at (row, col).
  static Cell& overwriteCell(Row& r, int row, int col) {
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
  // Finds or inserts the row element of a row (rows without r count as r 0).
  Row& overwriteRow(int row) {
    auto& rows = data_.rows;
    int64_t lo = -1, hi = static_cast<int64_t>(rows.size());
    while (lo < hi - 1) {
      int64_t mid = (lo + hi) / 2;
      uint32_t r = rows[mid]->row.isset_r() ? rows[mid]->row.get_r() : 0;
      if (int32_t(r - 1) > row) hi = mid;
      else lo = mid;
    }
    Row* result;
    if (lo >= 0 && int32_t((rows[lo]->row.isset_r() ? rows[lo]->row.get_r() : 0) - 1) == row) {
      result = rows[lo].get();
    } else {
      rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(hi), std::unique_ptr<Row>(new Row));
      result = rows[hi].get();
    }
    result->row.set_r(static_cast<uint32_t>(row) + 1);
    return *result;
  }
  // Empties a record, keeping a non-zero style and its address.
  static void clearCell(Cell& c) {
    uint32_t s = c.isset_s() ? c.s : 0;
    bool addr = c.hasAddress();
    uint32_t row = c.row(), col = c.col;
    c.reset();
    if (s != 0) c.set_s(s);
    if (addr) c.place(row, col);
  }

  // The formula of the dependent at (row, col) of shared group si; empty when it has no master.
  // The masters are indexed in one pass over the sheet (the first of each group in sheet order)
  // and the index is kept until an edit may change them, so reading a whole group costs one pass.
  std::wstring sharedFormula(int row, int col, uint32_t si) {
    if (!sfIndexed_) {
      sfCache_.clear();
      for (const auto& r : data_.rows)
        for (const auto& c : r->cells)
          if (c.f && c.f->isset_t() && c.f->get_t() == L"shared" && c.f->isset_si() && !c.f->get().empty())
            sfCache_.emplace(c.f->get_si(), const_cast<Cell*>(&c));
      sfIndexed_ = true;
    }
    auto it = sfCache_.find(si);
    if (it == sfCache_.end()) return std::wstring();
    const Cell* master = it->second;
    return shiftFormula(master->f->get(), int64_t(row) - master->row(), int64_t(col) - master->col);
  }
  // The text with every relative reference moved by the offsets. Only cell references change,
  // and whole columns or rows ("A:C", "3:5") in their relative parts; texts in double quotes,
  // quoted sheet names, brackets and array constants are copied, and so are words before '('
  // (functions) or '!' (sheet names) and words that are no address on the grid (defined names).
  // A reference moved off the grid fails with the range message.
  static std::wstring shiftFormula(const std::wstring& text, int64_t rowOffset, int64_t colOffset) {
    // Words and the pieces between them; a piece is one character or a whole quoted, bracketed
    // or braced part.
    struct Piece {
      std::wstring text;
      bool word;
    };
    std::vector<Piece> pieces;
    auto wordChar = [](wchar_t ch) {
      return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z') || (ch >= L'0' && ch <= L'9') || ch == L'$' ||
             ch == L'_' || ch == L'.' || ch == L'\\' || ch > 127;
    };
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
      const wchar_t ch = text[i];
      size_t j = i + 1;
      if (wordChar(ch)) {
        while (j < n && wordChar(text[j])) ++j;
      } else if (ch == L'"' || ch == L'\'') {
        // A doubled quote inside ends the part and opens the next at once: copied whole either way.
        while (j < n && text[j] != ch) ++j;
        j = std::min(j + 1, n);
      } else if (ch == L'[') {
        for (int depth = 1; j < n && depth > 0; ++j) depth += text[j] == L'[' ? 1 : text[j] == L']' ? -1 : 0;
      } else if (ch == L'{') {
        for (bool quoted = false; j < n && (quoted || text[j] != L'}'); ++j)
          if (text[j] == L'"') quoted = !quoted;
        j = std::min(j + 1, n);
      }
      pieces.push_back({text.substr(i, j - i), wordChar(ch)});
      i = j;
    }
    // Column letters ("$AB") or row digits ("$12") alone: their number (one-based), else 0.
    auto part = [](const std::wstring& w, bool letters) -> int64_t {
      size_t k = (!w.empty() && w[0] == L'$') ? 1 : 0;
      if (k == w.size() || w.size() - k > (letters ? 3u : 7u)) return 0;
      int64_t v = 0;
      for (; k < w.size(); ++k) {
        wchar_t ch = w[k];
        if (letters ? (ch < L'A' || ch > L'Z') : (ch < L'0' || ch > L'9')) return 0;
        v = letters ? v * 26 + (ch - L'A' + 1) : v * 10 + (ch - L'0');
      }
      return v <= (letters ? ExcelUtil::kMaxCol + 1 : ExcelUtil::kMaxRow + 1) ? v : 0;
    };
    auto isPart = [&](size_t k, bool letters) { return k < pieces.size() && pieces[k].word && part(pieces[k].text, letters) > 0; };
    auto colon = [&](size_t k) { return k < pieces.size() && pieces[k].text == L":"; };
    auto moved = [](int64_t v, int64_t offset, int64_t max, const char* message) {
      v += offset;
      if (v < 0 || v > max) throw kverror(message);
      return v;
    };
    const char* rowMessage = "row must be in range 0-1048575";
    const char* colMessage = "col must be in range 0-16383";
    std::wstring out;
    for (size_t k = 0; k < pieces.size(); ++k) {
      const std::wstring& w = pieces[k].text;
      const wchar_t after = k + 1 < pieces.size() ? pieces[k + 1].text[0] : L'\0';
      if (!pieces[k].word || after == L'(' || after == L'!') {
        out += w;
        continue;
      }
      const bool absolute = w[0] == L'$';
      bool done = false;
      for (bool letters : {true, false}) {
        // A whole column or row: one side of a range whose other side is of the same kind.
        if (part(w, letters) > 0 &&
            ((colon(k + 1) && isPart(k + 2, letters)) || (k >= 2 && colon(k - 1) && isPart(k - 2, letters)))) {
          int64_t v = part(w, letters) - 1;
          if (!absolute)
            v = letters ? moved(v, colOffset, ExcelUtil::kMaxCol, colMessage) : moved(v, rowOffset, ExcelUtil::kMaxRow, rowMessage);
          std::wstring addr = ExcelUtil::rowColToAddr(letters ? 0 : int(v), letters ? int(v) : 0, true, true);
          size_t digits = addr.find_first_of(L"0123456789");
          out += (absolute ? L"$" : L"") + (letters ? addr.substr(0, digits) : addr.substr(digits));
          done = true;
          break;
        }
      }
      if (!done) {
        // A cell: column letters, then row digits, each with an optional '$'.
        size_t split = 1;
        while (split < w.size() && w[split] != L'$' && (w[split] < L'0' || w[split] > L'9')) ++split;
        int64_t c = part(w.substr(0, split), true), r = part(w.substr(split), false);
        if (c == 0 || r == 0) {
          out += w;
          continue;
        }
        const bool rowRelative = w[split] != L'$';
        if (!absolute) c = moved(c - 1, colOffset, ExcelUtil::kMaxCol, colMessage) + 1;
        if (rowRelative) r = moved(r - 1, rowOffset, ExcelUtil::kMaxRow, rowMessage) + 1;
        out += ExcelUtil::rowColToAddr(int(r - 1), int(c - 1), rowRelative, !absolute);
      }
    }
    return out;
  }

  // Range text "A1:B2" (both parts, also for one cell) into bounds; a text without ':' is one
  // cell. Note the order of the out-parameters.
  static void parseRef(const std::wstring& ref, int* rowFirst, int* colFirst, int* rowLast, int* colLast) {
    size_t colon = ref.find(L':');
    if (colon == std::wstring::npos) {
      ExcelUtil::addrToRowCol(ref, rowFirst, colFirst, nullptr, nullptr);
      *rowLast = *rowFirst;
      *colLast = *colFirst;
    } else {
      ExcelUtil::addrToRowCol(ref.substr(0, colon), rowFirst, colFirst, nullptr, nullptr);
      ExcelUtil::addrToRowCol(ref.substr(colon + 1), rowLast, colLast, nullptr, nullptr);
    }
  }
  static std::wstring makeRef(int rowFirst, int colFirst, int rowLast, int colLast) {
    return ExcelUtil::rowColToAddr(rowFirst, colFirst, true, true) + L":" +
           ExcelUtil::rowColToAddr(rowLast, colLast, true, true);
  }
  // What remains of first..last when delFirst..delLast is cut out and what follows moves back.
  static bool subtractRange(int64_t first, int64_t last, int64_t delFirst, int64_t delLast, int64_t& outFirst,
                            int64_t& outLast) {
    if (delLast < delFirst) throw kverror("colLast must be greater than or equal to colFirst");
    int64_t n = delLast - delFirst + 1;
    if (last < first) return false;
    bool below = first < delFirst;
    bool above = last > delLast;
    if (!below && !above) return false;
    outFirst = below ? first : std::max(first, delLast + 1) - n;
    outLast = last < delFirst ? last : (last <= delLast ? delFirst - 1 : last - n);
    return true;
  }
  bool isOverlap(int rowFirst, int rowLast, int colFirst, int colLast) const {
    if (!this->root.isset_mergeCells()) return false;
    const auto& mc = this->root.get_mergeCells();
    for (size_t i = 0; i < mc.size_mergeCell(); ++i) {
      int rf, cf, rl, cl;
      parseRef(mc.get_mergeCell(i).get_ref(), &rf, &cf, &rl, &cl);
      if (rl >= rowFirst && rf <= rowLast && cl >= colFirst && cf <= colLast) return true;
    }
    return false;
  }

  // The column elements that cover colFirst..colLast exactly once (see setCol).
  std::vector<Col*> overwriteCols(int colFirst, int colLast) {
    Worksheet& ws = this->root;
    const uint32_t F = static_cast<uint32_t>(colFirst) + 1, L = static_cast<uint32_t>(colLast) + 1;
    if (ws.size_cols() == 0) return {&newCol(F, L)};
    std::vector<Col*> taken;
    for (size_t i = 0; i < ws.size_cols(); ++i) {
      Cols& cols = ws.get_cols(i);
      for (size_t j = 0; j < cols.size_col(); ++j) {
        Col* c = &cols.get_col(j);
        uint32_t mn = c->get_min(), mx = c->get_max();
        if (F <= mn && mx <= L) {
          taken.push_back(c);
        } else if (mn < F && F <= mx) {
          Col copy(*c);
          copy.set_min(F);
          c->set_max(F - 1);
          Col& added = lastCols().append_col(copy);
          if (added.get_max() <= L) taken.push_back(&added);
          // `added` is visited again later when it lies in this or a later cols element; avoid a
          // second pick by marking nothing: inside-span copies are collected only here.
        } else if (F <= mn && mn <= L && L < mx) {
          Col copy(*c);
          copy.set_min(L + 1);
          c->set_max(L);
          lastCols().append_col(copy);
          taken.push_back(c);
        }
      }
    }
    // An appended copy that lies inside the span was collected when it was made and may have been
    // collected again when the pass reached it.
    std::sort(taken.begin(), taken.end());
    taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
    if (taken.empty()) return {&newCol(F, L)};
    std::sort(taken.begin(), taken.end(), [](const Col* a, const Col* b) { return a->get_min() < b->get_min(); });
    std::vector<Col*> extra;
    uint32_t prev = F - 1;
    for (Col* c : taken) {
      if (c->get_min() >= prev + 2) extra.push_back(&newCol(prev + 1, c->get_min() - 1));
      prev = c->get_max();
    }
    if (taken.back()->get_max() < L) extra.push_back(&newCol(taken.back()->get_max() + 1, L));
    taken.insert(taken.end(), extra.begin(), extra.end());
    return taken;
  }
  // One element for exactly colFirst..colLast (used for one column).
  Col& overwriteCol(int colFirst, int colLast) {
    Worksheet& ws = this->root;
    const uint32_t F = static_cast<uint32_t>(colFirst) + 1, L = static_cast<uint32_t>(colLast) + 1;
    for (size_t i = 0; i < ws.size_cols(); ++i)
      for (size_t j = 0; j < ws.get_cols(i).size_col(); ++j)
        if (ws.get_cols(i).get_col(j).get_min() == F && ws.get_cols(i).get_col(j).get_max() == L)
          return ws.get_cols(i).get_col(j);
    std::unique_ptr<Col> templ;
    for (uint32_t k = F; k <= L; ++k) {
      for (size_t i = 0; i < ws.size_cols(); ++i) {
        Cols& cols = ws.get_cols(i);
        for (size_t j = 0; j < cols.size_col(); ++j) {
          Col& c = cols.get_col(j);
          if (c.get_min() > k || k > c.get_max()) continue;
          if (k < c.get_max()) {
            Col copy(c);
            copy.set_min(k + 1);
            if (!templ) templ.reset(new Col(c));
            cols.append_col(copy);
          }
          if (k == c.get_min()) {
            if (!templ) templ.reset(new Col(c));
            cols.delete_col(j);
            --j;
          } else {
            if (!templ) templ.reset(new Col(c));
            c.set_max(k - 1);
          }
        }
      }
    }
    Col& added = templ ? lastCols().append_col(*templ) : lastCols().append_col();
    if (!templ) added.set_width(defaultColWidth());
    added.set_min(F);
    added.set_max(L);
    return added;
  }
  bool setCol2(int colFirst, int colLast, double width, IFormatT<C>* format, bool hidden, bool applyHidden) {
    if (colFirst < 0 || colFirst > ExcelUtil::kMaxCol || colLast < 0 || colLast > ExcelUtil::kMaxCol)
      throw kverror("col must be in range 0-16383");
    if (colLast < colFirst) throw kverror("colLast must be greater than or equal to colFirst");
    if (width < 0 && colLast > colFirst) {
      for (int k = colFirst; k <= colLast; ++k) setCol(k, k, width, format, hidden);
      msg() = kOk;
      return true;
    }
    if (width < 0 && book_) width = book_->autoFit().calcMinWidth(this, colFirst, -1, -1, utf8(), book_);
    for (Col* c : overwriteCols(colFirst, colLast)) {
      if (width >= 0) {
        c->set_width(ExcelUnitsConverter::numCharsToXmlWidth(width, mdw()));
        c->set_customWidth(true);
      }
      if (format) {
        uint32_t id = styleId(format);
        c->set_style(id);
        for (uint32_t k = c->get_min(); k >= 1 && k <= c->get_max() && k - 1 < uint32_t(kColStyles); ++k)
          colStyles_[k - 1] = id;
      }
      if (applyHidden) {
        if (hidden) c->set_hidden(true);
        else c->unset_hidden();
      }
    }
    return true;
  }
  int rowHeightPx(int row) const {
    for (const auto& r : data_.rows)
      if (r->row.isset_ht() && r->row.isset_r() && int32_t(r->row.get_r() - 1) == row)
        return static_cast<int>(r->row.get_ht() * 96 / 72);
    if (this->root.isset_sheetFormatPr())
      return static_cast<int>(this->root.get_sheetFormatPr().get_defaultRowHeight() * 96 / 72);
    return 20;
  }
  int colWidthPx(int col) const {
    const Worksheet& ws = this->root;
    int m = mdw();
    for (size_t i = 0; i < ws.size_cols(); ++i) {
      const Cols& cols = ws.get_cols(i);
      for (size_t j = 0; j < cols.size_col(); ++j) {
        const Col& c = cols.get_col(j);
        if (int64_t(c.get_min()) - 1 <= col && col <= int64_t(c.get_max()) - 1 && c.isset_width())
          return ExcelUnitsConverter::xmlWidthToPx(c.get_width(), m);
      }
    }
    if (!ws.isset_sheetFormatPr()) return ExcelUnitsConverter::defaultColWidthPx(8, m);
    const auto& pr = ws.get_sheetFormatPr();
    if (pr.isset_defaultColWidth()) return ExcelUnitsConverter::xmlWidthToPx(pr.get_defaultColWidth(), m);
    return ExcelUnitsConverter::defaultColWidthPx(static_cast<int>(pr.get_baseColWidth()), m);
  }
  double defaultColWidth() const {
    const Worksheet& ws = this->root;
    if (ws.isset_sheetFormatPr() && ws.get_sheetFormatPr().isset_defaultColWidth())
      return ws.get_sheetFormatPr().get_defaultColWidth();
    return 9.140625;
  }

  // Recomputes the used range from the rows, cells and merged ranges.
  void recalcDimensions() const {
    XMLDimensions d;
    d.firstRow = calcFirstRow();
    d.lastRow = calcLastRow();
    d.firstCol = calcFirstCol();
    d.lastCol = calcLastCol();
    if (this->root.isset_mergeCells()) {
      const auto& mc = this->root.get_mergeCells();
      for (size_t i = 0; i < mc.size_mergeCell(); ++i) {
        int rf, cf, rl, cl;
        try {
          parseRef(mc.get_mergeCell(i).get_ref(), &rf, &cf, &rl, &cl);
        } catch (const kverror&) {
          continue;  // a range that does not parse widens nothing
        }
        d.firstRow = std::min(d.firstRow, rf);
        d.lastRow = std::max(d.lastRow, rl + 1);
        d.firstCol = std::min(d.firstCol, cf);
        d.lastCol = std::max(d.lastCol, cl + 1);
      }
    }
    dims_ = d;
  }
  int calcFirstRow() const {
    const auto& rows = data_.rows;
    bool haveM = false;
    int m = 0;
    size_t i = 0;
    for (; i < rows.size() && rows[i]->row.isset_r() && rows[i]->row.get_r() == 0; ++i)
      for (const auto& c : rows[i]->cells)
        if (c.hasAddress() && (!haveM || int(c.row()) < m)) m = int(c.row()), haveM = true;
    if (i == rows.size()) return haveM ? m : 0;
    if (!rows[i]->row.isset_r()) return offset_;
    int r = int(rows[i]->row.get_r() - 1);
    return haveM ? std::min(r, m) : r;
  }
  int calcLastRow() const {
    const auto& rows = data_.rows;
    bool haveM = false;
    int m = 0;
    for (size_t i = 0; i < rows.size() && rows[i]->row.isset_r() && rows[i]->row.get_r() == 0; ++i)
      for (const auto& c : rows[i]->cells)
        if (c.hasAddress() && (!haveM || int(c.row()) + 1 > m)) m = int(c.row()) + 1, haveM = true;
    if (rows.empty()) return haveM ? m : 0;
    int64_t result;
    if (rows.back()->row.isset_r()) {
      result = rows.back()->row.get_r();
    } else {
      int64_t k = 0;
      size_t i = rows.size();
      while (i > 0 && !rows[i - 1]->row.isset_r()) --i, ++k;
      result = (i > 0 ? int64_t(rows[i - 1]->row.get_r()) : offset_) + k;
    }
    int r = static_cast<int>(std::min<int64_t>(result, INT32_MAX));
    return haveM ? std::max(r, m) : r;
  }
  int calcFirstCol() const {
    const auto& rows = data_.rows;
    bool haveM = false;
    int m = 0;
    for (size_t i = 0; i < rows.size() && rows[i]->row.isset_r() && rows[i]->row.get_r() == 0; ++i)
      for (const auto& c : rows[i]->cells)
        if (c.hasAddress() && (!haveM || c.col < m)) m = c.col, haveM = true;
    for (const auto& r : rows)
      if (!r->cells.empty()) {
        int c = r->cells.front().hasAddress() ? r->cells.front().col : 0;
        if (!haveM || c < m) m = c, haveM = true;
      }
    return haveM ? m : 0;
  }
  int calcLastCol() const {
    const auto& rows = data_.rows;
    bool haveM = false;
    int m = 0;
    for (size_t i = 0; i < rows.size() && rows[i]->row.isset_r() && rows[i]->row.get_r() == 0; ++i)
      for (const auto& c : rows[i]->cells)
        if (c.hasAddress() && (!haveM || c.col > m)) m = c.col, haveM = true;
    for (const auto& r : rows) {
      if (r->cells.empty()) continue;
      size_t n = r->cells.size(), k = n;
      while (k > 0 && !r->cells[k - 1].hasAddress()) --k;
      int j = k > 0 ? int(r->cells[k - 1].col + (n - k)) : int(n - 1);
      if (!haveM || j > m) m = j, haveM = true;
    }
    return haveM ? m + 1 : 0;
  }

  // Text of a result in the caller's character type, from the sheet's buffer; "ok".
  const C* tc(const std::wstring& text) { return tc(text, text_); }
  // The same in a buffer of its own, for a text that a cell's text must not overwrite.
  const C* tc(const std::wstring& text, XString& buffer) {
    buffer.assign(text.c_str());
    const C* out = buffer.template c_str<C>();
    msg() = kOk;
    return out;
  }
  // The sheet's name as name() returns it, in the name's own buffer.
  const C* nameText(const std::wstring& name) { return tc(name, nameText_); }

private:
  // ---- the book ----
  std::string& msg() const { return book_ ? book_->message() : ownMessage_; }
  bool r1c1() const { return book_ && book_->refR1C1(); }
  wchar_t listSep() const { return book_ ? static_cast<wchar_t>(book_->listSep()) : L','; }
  bool utf8() const { return book_ ? book_->utf8Mode() : true; }
  int mdw() const { return book_ ? book_->styles()->maxDigWidth() : 7; }
  uint32_t styleId(IFormatT<C>* format) const {
    if (!book_) throw kverror("unknown format");
    return static_cast<uint32_t>(book_->getStyleID(format));
  }
  IFormatT<C>* formatByIndex(uint32_t index) const {
    if (!book_) throw kverror("formats are not found");
    return book_->styles()->format(static_cast<int>(index));
  }

  template <class R>
  R failWith(const char* message, R value) const {
    msg() = message;
    return value;
  }
  template <class R>
  R unsupported(R value) const {
    return guarded(msg(), value, [&]() -> R { notSupportedYet(); });
  }
  static void checkRow(int row) {
    if (static_cast<unsigned>(row) > unsigned(ExcelUtil::kMaxRow)) throw kverror("row must be in range 0-1048575");
  }
  static void checkCol(int col) {
    if (static_cast<unsigned>(col) > unsigned(ExcelUtil::kMaxCol)) throw kverror("col must be in range 0-16383");
  }
  static void setOut(int* p, int v) {
    if (p) *p = v;
  }
  static std::wstring wide(const C* text) {
    if (!text) return std::wstring();
    XString x(text);
    return x.template c_str<wchar_t>();
  }
  // The stream argument of the Converter number functions, which they never touch; one object,
  // since building a stream per call costs more than the conversion itself.
  static std::wstringstream& unusedStream() {
    static std::wstringstream stream;
    return stream;
  }
  static void applyHidden(typename Sml<Tag>::c_CT_Row& row, bool hidden) {
    bool now = row.isset_hidden() && row.get_hidden();
    if (hidden == now) return;
    if (hidden) row.set_hidden(true);
    else row.unset_hidden();
  }
  // Swaps a separator outside quotes and outside array constants, whose ';' separates rows.
  static void replaceOutsideQuotes(std::wstring& text, wchar_t from, wchar_t to) {
    ParamDivFound outside(from);
    int braces = 0;
    for (wchar_t& ch : text) {
      const bool hit = outside(ch);
      if (!outside.inDouble && !outside.inSingle) {
        if (ch == L'{') ++braces;
        else if (ch == L'}' && braces > 0) --braces;
      }
      if (hit && braces == 0) ch = to;
    }
  }

  void parse(const char* data, size_t size, int firstRow, int lastRow) {
    if (size == 0) throw kverror("data is empty");
    xml::check(data_.read(this->root, data, size, firstRow, lastRow));
  }
  void init() {
    book_ = nullptr;
    index_ = -1;
    attached_ = false;
    numberRows();
    recalcDimensions();
    stale_ = false;
    buildColStyles();
  }
  // Rows without numbers get the ones the lookups give them, once, so that finding a row stays
  // a binary search instead of a count from the start of the sheet (cells keep their form: a
  // row's cells are few enough to count). Numbers past the grid are left for the save to refuse.
  void numberRows() {
    int64_t n = offset_;
    for (auto& r : data_.rows) {
      n += 1;
      if (r->row.isset_r()) n = r->row.get_r();
      else if (n <= int64_t(ExcelUtil::kMaxRow) + 1) r->row.set_r(static_cast<uint32_t>(n));
    }
  }
  void buildColStyles() {
    colStyles_.assign(kColStyles, 0);
    const Worksheet& ws = this->root;
    for (size_t i = 0; i < ws.size_cols(); ++i) {
      const Cols& cols = ws.get_cols(i);
      for (size_t j = 0; j < cols.size_col(); ++j) {
        const Col& c = cols.get_col(j);
        if (!c.isset_style()) continue;
        // Clamped to the table, so a col element over millions of columns costs nothing more.
        int64_t from = std::max<int64_t>(int64_t(c.get_min()) - 1, 0);
        int64_t to = std::min<int64_t>(std::max<int64_t>(int64_t(c.get_max()) - 1, 0), kColStyles - 1);
        for (int64_t k = from; k <= to; ++k) colStyles_[k] = c.get_style();
      }
    }
  }
  const XMLDimensions& dims() const {
    if (stale_) {
      recalcDimensions();
      stale_ = false;
    }
    return dims_;
  }
  void addSheetDimension() {
    const XMLDimensions& d = dims();
    std::wstring ref = ExcelUtil::rowColToAddr(d.firstRow, d.firstCol, true, true);
    if (d.lastRow >= 1 && d.lastCol >= 1 && (d.lastRow - 1 != d.firstRow || d.lastCol - 1 != d.firstCol))
      ref += L":" + ExcelUtil::rowColToAddr(d.lastRow - 1, d.lastCol - 1, true, true);
    this->root.get_dimension().set_ref(ref);
  }

  Row* findRowLinear(int row) const {
    int64_t n = offset_;
    for (const auto& r : data_.rows) {
      n += 1;
      if (r->row.isset_r()) n = r->row.get_r();
      if (n == int64_t(row) + 1) return r.get();
    }
    return nullptr;
  }
  static Cell* findCellLinear(const Row& r, int col) {
    int64_t n = 0;
    for (const auto& c : r.cells) {
      if (c.hasAddress()) n = c.col;
      if (n == col) return const_cast<Cell*>(&c);
      ++n;
    }
    return nullptr;
  }
  // Zero-based numbers of all rows, as the lookups count them, in one pass.
  std::vector<int> rowNumbers() const {
    std::vector<int> out;
    out.reserve(data_.rows.size());
    int64_t n = offset_;
    for (const auto& r : data_.rows) {
      n += 1;
      if (r->row.isset_r()) n = r->row.get_r();
      out.push_back(static_cast<int>(n - 1));
    }
    return out;
  }
  // Columns of all cells of a row, as the lookups count them, in one pass.
  static std::vector<int> cellColumns(const Row& r) {
    std::vector<int> out;
    out.reserve(r.cells.size());
    int64_t n = 0;
    for (const auto& c : r.cells) {
      if (c.hasAddress()) n = c.col;
      out.push_back(static_cast<int>(n));
      ++n;
    }
    return out;
  }
  // Gives every cell of a row an explicit address that agrees with the lookups.
  static void numberCells(Row& r, int rowNo) {
    std::vector<int> cols = cellColumns(r);
    for (size_t k = 0; k < r.cells.size(); ++k)
      if (!r.cells[k].hasAddress()) r.cells[k].place(static_cast<uint32_t>(rowNo), static_cast<uint32_t>(cols[k]));
  }
  static void placeRowCells(Row& r, uint32_t rowNo) {
    std::vector<int> cols = cellColumns(r);
    for (size_t k = 0; k < r.cells.size(); ++k) r.cells[k].place(rowNo, static_cast<uint32_t>(cols[k]));
  }
  static size_t lowerPos(const Row& r, int col) {
    // Position after the last cell whose stored column is not greater than col.
    int64_t lo = -1, hi = static_cast<int64_t>(r.cells.size());
    while (lo < hi - 1) {
      int64_t mid = (lo + hi) / 2;
      if (r.cells[mid].col > col) hi = mid;
      else lo = mid;
    }
    return static_cast<size_t>(hi);
  }

  void dropSharedIndex() {
    sfCache_.clear();
    sfIndexed_ = false;
  }
  // Whether the index of masters points into the records of row `r` (held by value, they move
  // when the row's cells are inserted or removed).
  bool holdsIndexedMaster(const Row& r) const {
    if (!sfIndexed_ || r.cells.empty()) return false;
    const Cell* first = r.cells.data();
    const Cell* last = first + r.cells.size();
    for (const auto& entry : sfCache_)
      if (entry.second >= first && entry.second < last) return true;
    return false;
  }
  // Whether a row element means something without cells: a height, a style, hidden or an
  // outline level.
  static bool carriesLayout(const Row& r) {
    const auto& row = r.row;
    return row.isset_ht() || row.isset_s() || (row.isset_hidden() && row.get_hidden()) ||
           (row.isset_outlineLevel() && row.get_outlineLevel() > 0);
  }
  static bool isSharedMaster(const Cell& c) {
    return c.f && c.f->isset_t() && c.f->get_t() == L"shared" && !c.f->get().empty();
  }
  // Hands the master role of `cell` at (row, col) to the next member of its group in its range.
  void delSharedFormula(Cell& cell, int row, int col) {
    if (!cell.f || !cell.f->isset_ref() || !cell.f->isset_t() || cell.f->get_t() != L"shared" || !cell.f->isset_si())
      return;
    int rf, cf, rl, cl;
    parseRef(cell.f->get_ref(), &rf, &cf, &rl, &cl);
    if (rf > rl) return;
    uint32_t si = cell.f->get_si();
    // Only rows and cells that exist in the range are visited.
    std::vector<int> rowNos = rowNumbers();
    for (size_t i = 0; i < data_.rows.size(); ++i) {
      int rn = rowNos[i];
      if (rn < rf || rn > rl) continue;
      Row& r = *data_.rows[i];
      std::vector<int> colNos = cellColumns(r);
      for (size_t k = 0; k < r.cells.size(); ++k) {
        int cn = colNos[k];
        if (cn < cf || cn > cl) continue;
        Cell& c = r.cells[k];
        if (&c == &cell || !c.f || !c.f->isset_t() || c.f->get_t() != L"shared" || !c.f->isset_si() ||
            c.f->get_si() != si)
          continue;
        std::wstring text = shiftFormula(cell.f->get(), int64_t(rn) - row, int64_t(cn) - col);
        c.f->set_ref(cell.f->get_ref());
        c.f->set(text);
        dropSharedIndex();
        return;
      }
    }
  }
  // Hands the master role of `master` at (row, col) to the first other member in sheet order
  // for which `leaving(row, col)` is false (the cells an edit is about to remove).
  template <class Leaving>
  void moveMasterFormula(int row, int col, Cell& master, Leaving leaving) {
    uint32_t si = master.f->get_si();
    std::vector<int> rowNos = rowNumbers();
    for (size_t i = 0; i < data_.rows.size(); ++i) {
      Row& r = *data_.rows[i];
      std::vector<int> colNos;
      for (size_t k = 0; k < r.cells.size(); ++k) {
        Cell& c = r.cells[k];
        if (&c == &master || !c.f || !c.f->isset_si() || c.f->get_si() != si) continue;
        if (colNos.empty()) colNos = cellColumns(r);
        int rn = rowNos[i], cn = colNos[k];
        if (leaving(rn, cn)) continue;
        std::wstring text = shiftFormula(master.f->get(), int64_t(rn) - row, int64_t(cn) - col);
        Formula copy(*master.f);
        copy.set(text);
        *c.f = copy;
        dropSharedIndex();
        return;
      }
    }
  }
  void moveMasterFormula(int row, int col, Cell& master) {
    moveMasterFormula(row, col, master, [](int, int) { return false; });
  }
  // Before rows (or columns) first..last go: their shared masters hand the role to a member
  // that stays.
  void handOnLeavingMasters(bool rows, int first, int last) {
    auto leaving = [&](int rn, int cn) {
      int v = rows ? rn : cn;
      return v >= first && v <= last;
    };
    std::vector<int> rowNos = rowNumbers();
    for (size_t i = 0; i < data_.rows.size(); ++i) {
      if (rows && !leaving(rowNos[i], 0)) continue;
      Row& r = *data_.rows[i];
      std::vector<int> colNos = cellColumns(r);
      for (size_t k = 0; k < r.cells.size(); ++k)
        if (isSharedMaster(r.cells[k]) && leaving(rowNos[i], colNos[k]))
          moveMasterFormula(rowNos[i], colNos[k], r.cells[k], leaving);
    }
  }
  // After rows (or columns) first..last went: the ranges of the shared masters lose them too.
  void editSharedRanges(bool rows, int first, int last) {
    for (auto& r : data_.rows)
      for (auto& c : r->cells) {
        if (!isSharedMaster(c) || !c.f->isset_ref()) continue;
        int rf, cf, rl, cl;
        parseRef(c.f->get_ref(), &rf, &cf, &rl, &cl);
        int64_t of, ol;
        if (!subtractRange(rows ? rf : cf, rows ? rl : cl, first, last, of, ol)) continue;
        if (rows) c.f->set_ref(makeRef(int(of), cf, int(ol), cl));
        else c.f->set_ref(makeRef(rf, int(of), rl, int(ol)));
      }
  }
  bool writeFormulaCom(int row, int col, const C* expr, IFormatT<C>* format, Cell** cellOut) {
    // The text, the range and the format are checked before anything changes: a failed write
    // leaves the cell as it was.
    checkFormulaGiven(expr);
    checkCol(col);
    checkRow(row);
    if (format) styleId(format);
    std::wstring text = wide(expr);
    if (!text.empty() && text[0] == L'=') text.erase(0, 1);
    replaceOutsideQuotes(text, L';', L',');
    if (!formulaShapeIsSound(text)) throw kverror("error in formula");
    if (r1c1()) XMLFormula::toRefA1(text, row, col, false);
    std::unique_ptr<Formula> formula(new Formula);
    formula->set(text);
    Cell* existing = findCell(row, col);
    if (existing && isSharedMaster(*existing)) moveMasterFormula(row, col, *existing);
    Cell* c = write(row, col, format, true);
    c->f = std::move(formula);
    dropSharedIndex();
    if (cellOut) *cellOut = c;
    return true;
  }
  // Deletes the cell at (row, col); with deleteEmptyRow the row goes too when it has no cells.
  void delCellAt(int row, int col, bool deleteEmptyRow) {
    Row* r = findRow(row);
    if (!r) return;
    size_t pos = lowerPos(*r, col);
    if (pos > 0 && r->cells[pos - 1].col == col) {
      Cell& c = r->cells[pos - 1];
      if (isSharedMaster(c)) moveMasterFormula(row, col, c);
      r->cells.erase(r->cells.begin() + static_cast<std::ptrdiff_t>(pos - 1));
      dropSharedIndex();
    }
    if (deleteEmptyRow && r->cells.empty() && !carriesLayout(*r)) delRow(row);
  }
  void delRow(int row) {
    auto& rows = data_.rows;
    int64_t lo = -1, hi = static_cast<int64_t>(rows.size());
    while (lo < hi - 1) {
      int64_t mid = (lo + hi) / 2;
      if (int32_t(rows[mid]->row.get_r() - 1) > row) hi = mid;
      else lo = mid;
    }
    if (lo >= 0 && int32_t(rows[lo]->row.get_r() - 1) == row) {
      rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(lo));
      dropSharedIndex();
    }
  }

  int findMerge(int row, int col, int& rf, int& cf, int& rl, int& cl) const {
    if (!this->root.isset_mergeCells()) return -1;
    const auto& mc = this->root.get_mergeCells();
    for (size_t i = 0; i < mc.size_mergeCell(); ++i) {
      parseRef(mc.get_mergeCell(i).get_ref(), &rf, &cf, &rl, &cl);
      if (rf <= row && row <= rl && cf <= col && col <= cl) return static_cast<int>(i);
    }
    return -1;
  }
  void checkMergeIndex(int index) const {
    if (index < 0 || !this->root.isset_mergeCells() ||
        static_cast<size_t>(index) >= this->root.get_mergeCells().size_mergeCell())
      throw kverror("index is out of range");
  }
  void eraseMerge(size_t i) {
    this->root.get_mergeCells().delete_mergeCell(i);
    finishMerges();
  }
  // count := the number of ranges; no range left removes mergeCells.
  void finishMerges() {
    auto& mc = this->root.get_mergeCells();
    if (mc.size_mergeCell() == 0) this->root.unset_mergeCells();
    else mc.set_count(static_cast<uint32_t>(mc.size_mergeCell()));
  }
  // Whether inserting count rows (or columns) at first would push a merged range past the grid.
  bool mergesPastGrid(bool rows, int first, int64_t count) const {
    if (!this->root.isset_mergeCells()) return false;
    const auto& mc = this->root.get_mergeCells();
    const int64_t limit = rows ? ExcelUtil::kMaxRow : ExcelUtil::kMaxCol;
    for (size_t i = 0; i < mc.size_mergeCell(); ++i) {
      int rf, cf, rl, cl;
      parseRef(mc.get_mergeCell(i).get_ref(), &rf, &cf, &rl, &cl);
      const int last = rows ? rl : cl;
      if (last >= first && last + count > limit) return true;
    }
    return false;
  }
  // Cuts first..last (rows or columns) out of every merged range.
  void editMerges(bool rows, int first, int last) {
    if (!this->root.isset_mergeCells()) return;
    auto& mc = this->root.get_mergeCells();
    for (size_t i = 0; i < mc.size_mergeCell();) {
      int rf, cf, rl, cl;
      parseRef(mc.get_mergeCell(i).get_ref(), &rf, &cf, &rl, &cl);
      int64_t of, ol;
      if (subtractRange(rows ? rf : cf, rows ? rl : cl, first, last, of, ol)) {
        if (rows) mc.get_mergeCell(i).set_ref(makeRef(int(of), cf, int(ol), cl));
        else mc.get_mergeCell(i).set_ref(makeRef(rf, int(of), rl, int(ol)));
        ++i;
      } else {
        mc.delete_mergeCell(i);
      }
    }
    finishMerges();
  }

  // Puts the col elements in ascending order of min, as readers expect; edits append them.
  static void sortCols(Cols& cols) {
    std::vector<const Col*> order;
    for (size_t j = 0; j < cols.size_col(); ++j) order.push_back(&cols.get_col(j));
    if (std::is_sorted(order.begin(), order.end(), ctColMinLesser<Col>)) return;
    std::stable_sort(order.begin(), order.end(), ctColMinLesser<Col>);
    std::vector<Col> sorted;
    sorted.reserve(order.size());
    for (const Col* c : order) sorted.push_back(*c);
    for (size_t j = 0; j < sorted.size(); ++j) cols.get_col(j) = sorted[j];
  }
  Cols& lastCols() {
    Worksheet& ws = this->root;
    if (ws.size_cols() == 0) ws.append_cols();
    return ws.get_cols(ws.size_cols() - 1);
  }
  Col& newCol(uint32_t mn, uint32_t mx) {
    Col& c = lastCols().append_col();
    c.set_min(mn);
    c.set_max(mx);
    c.set_width(defaultColWidth());
    return c;
  }

  // The format of a position: the cell's, else its row's, else its column's, else format 0.
  IFormatT<C>* formatAt(int row, int col) const {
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
  void handFormat(const Cell* c, IFormatT<C>** format) const {
    if (format) *format = formatByIndex(c->s);
  }
  static CellType cellTypeOf(const Cell* c) {
    if (!c) return CELLTYPE_EMPTY;
    bool content = (c->hasValue() && !c->v.empty()) || c->is || c->f;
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
  // The text of a string cell (readStr's decisions); false with the message set when none.
  // With `utf8`, a plain shared string without escapes is handed out there as the part's own
  // UTF-8 (valid until the next addString) and `out` is left alone.
  bool stringOf(const Cell* c, IFormatT<C>** format, std::wstring& out, const char** utf8 = nullptr) const {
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
      const char* ascii = c->v.ascii();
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
    if (t == Cell::typeInlineStr && c->is && c->is->isset_t()) {
      handFormat(c, format);
      out = c->is->get_t();
      return true;
    }
    if ((t == Cell::typeNone || t == Cell::typeN) && c->hasValue()) {
      handFormat(c, format);
      out = StrUtil::xmlUnEsc(c->v);
      return true;
    }
    return failWith("this cell doesn't contain a string", false);
  }

  SheetData<Tag> data_;
  int offset_ = 0;
  Book* book_ = nullptr;
  bool attached_ = false;
  int index_ = -1;
  XString text_;
  // Texts returned by the calls that have their own buffer: readStr does not overwrite them.
  XString nameText_;
  XString formulaText_;
  mutable XMLDimensions dims_;
  mutable bool stale_ = false;
  mutable size_t rowHint_ = 0;  // where findRow found its last row
  std::map<uint32_t, Cell*> sfCache_;  // the shared masters by si, valid while sfIndexed_
  bool sfIndexed_ = false;
  std::vector<uint32_t> colStyles_;
  mutable std::string ownMessage_;
};

// The .xlsx sheet of XMLBookImplT<C, Tag>. It adds what lives in the book's workbook part
// rather than in the worksheet: the sheet's name and visibility (its `sheet` entry) and the
// defined names that refer to it, with the print area and print titles (XMLSheetNames.cpp).
// Nothing of it is cached in the sheet, so a change made through one sheet is seen at once by
// every other sheet and by the book.
template <class C, class Tag>
class XMLSheetImplT : public XMLSheetBase<C, Tag, XMLBookImplT<C, Tag>> {
public:
  using XMLSheetBase<C, Tag, XMLBookImplT<C, Tag>>::XMLSheetBase;

  // ---- print titles and print area: the built-in names of this sheet ----
  // The rows repeated on every printed page; false with "not found" when there are none.
  bool printRepeatRows(int* rowFirst, int* rowLast) override;
  // Sets them (rows 0-1048575), keeping the repeated columns.
  void setPrintRepeatRows(int rowFirst, int rowLast) override;
  bool printRepeatCols(int* colFirst, int* colLast) override;
  void setPrintRepeatCols(int colFirst, int colLast) override;
  // The first area of the print area; false with "named range is not found" when none.
  bool printArea(int* rowFirst, int* rowLast, int* colFirst, int* colLast) override;
  void setPrintArea(int rowFirst, int rowLast, int colFirst, int colLast) override;
  // Remove the print titles (rows and columns together) / the print area; "ok" also when
  // there was none.
  void clearPrintRepeats() override;
  void clearPrintArea() override;

  // ---- defined names whose value refers to this sheet ----
  // Scope: -2 any (finding) or this sheet (writing), -1 the workbook, n local to sheet n.
  bool getNamedRange(const C* name, int* rowFirst, int* rowLast, int* colFirst, int* colLast,
                     int scopeId, bool* hidden) override;
  // Creates or replaces the name (same text, case counting, and scope) with an absolute
  // reference to the area; a row pair of -1 writes whole columns, a column pair of -1 whole
  // rows. Refuses names that are not valid defined names and bounds outside the sheet.
  bool setNamedRange(const C* name, int rowFirst, int rowLast, int colFirst, int colLast,
                     int scopeId, bool hidden) override;
  bool delNamedRange(const C* name, int scopeId) override;
  int namedRangeSize() const override;
  const C* namedRange(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast,
                      int* scopeId, bool* hidden) override;

  // ---- the sheet's entry in the workbook ----
  const C* name() const override;
  // Renames the sheet (cut to 31 characters) and carries every reference to it along: in
  // defined names and in the cell formulas of every sheet. Refuses names that the format does
  // not allow and the name of another sheet.
  void setName(const C* name) override;
  SheetState hidden() const override;
  // The last visible sheet cannot be hidden; hiding the active sheet moves the active tab on.
  bool setHidden(SheetState state) override;

  // Rewrites every sheet reference to `oldName` into one to `newName`, token by token, in the
  // defined names and in the formulas of every worksheet of the book.
  void changeDependencies(const std::wstring& oldName, const std::wstring& newName);

private:
  using DefinedName = typename Sml<Tag>::c_CT_DefinedName;
  std::string& message() const;
  // The sheet's position in the workbook's sheets list, -1 when it has none: the index the book
  // last set when that entry still leads to this sheet, else the entry that does.
  int position() const;
  // The sheet's `sheet` entry; kverror "sheet doen't have relationship with book" when the
  // sheet has no book or no entry of the book leads to it.
  typename Sml<Tag>::c_CT_Sheet& entry() const;
  // True when the value of `dn` refers to this sheet (its text before the first "!", unquoted,
  // is the sheet's name).
  bool refersHere(const DefinedName& dn, const std::wstring& sheetName) const;
  // Finds the print titles of this sheet and splits their value into its rows and columns
  // parts; null when the sheet has none.
  DefinedName* printTitlesParse(std::wstring& rows, std::wstring& cols) const;
  // Replaces the rows (part 0) or columns (part 1) of the print titles, creating them.
  void setRepeat(int part, const std::wstring& text);
  // getNamedRange and setNamedRange on wide text, inside the caller's error protocol.
  bool readName(const std::wstring& name, int* rowFirst, int* rowLast, int* colFirst,
                int* colLast, int scopeId, bool* hidden) const;
  void writeName(const std::wstring& name, int rowFirst, int rowLast, int colFirst, int colLast,
                 int scopeId, bool hidden);

  // The message of a sheet that no book has taken yet.
  mutable std::string detachedMessage_;
};

// Compiled once, in XMLSheetImplT.cpp.
extern template class XMLSheetBase<char, excelNormal_tag, XMLBookImplT<char, excelNormal_tag>>;
extern template class XMLSheetBase<wchar_t, excelNormal_tag, XMLBookImplT<wchar_t, excelNormal_tag>>;
extern template class XMLSheetBase<char, excelStrict_tag, XMLBookImplT<char, excelStrict_tag>>;
extern template class XMLSheetBase<wchar_t, excelStrict_tag, XMLBookImplT<wchar_t, excelStrict_tag>>;
extern template class XMLSheetImplT<char, excelNormal_tag>;
extern template class XMLSheetImplT<wchar_t, excelNormal_tag>;
extern template class XMLSheetImplT<char, excelStrict_tag>;
extern template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace korvo
