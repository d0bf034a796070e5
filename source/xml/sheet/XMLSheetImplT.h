// The worksheet of an .xlsx book: one object per worksheet part, holding the part's tree (with
// its cells as compact records in SheetData) and implementing ISheetT over it. C is char (UTF-8
// at the interface) or wchar_t; Tag selects the transitional or strict schema classes. The sheet
// reaches its book through XMLSheetBookT only, so a test can put a small double in its place.
//
// Rows are kept in ascending row order and the cells of a row in ascending column order. A row
// without `r` follows the row before it (the first one is the partial-load row offset); a cell
// without an address follows the cell before it (the first is column 0).
//
// What lives in the book's workbook part rather than in the worksheet is reached through the
// book as well: the sheet's name and visibility (its `sheet` entry) and the defined names that
// refer to it, with the print area and print titles. Nothing of it is cached in the sheet, so a
// change made through one sheet is seen at once by every other sheet and by the book.
//
// The operations live in files by concern: XMLSheetCells.cpp (reading and writing cells),
// XMLSheetFormulas.cpp (formulas and shared formulas), XMLSheetRowsCols.cpp (rows and columns),
// XMLSheetEdits.cpp (merged ranges, clearing, inserting and removing), XMLSheetNames.cpp (what
// lives in the workbook part), XMLSheetFilter.cpp (the auto-filter, applying it and sorting),
// XMLSheetPictures.cpp (pictures and the drawing part) and XMLSheetImplT.cpp (loading and
// saving the part, the used range, addresses).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/ExcelUtil.h"
#include "core/Guard.h"
#include "core/XString.h"
#include "core/kverror.h"
#include "korvo/ISheetT.h"
#include "xml/book/XmlFile.h"
#include "xml/generated/Flavours.h"
#include "xml/objects/FilterCriteria.h"
#include "xml/objects/XMLAutoFilterT.h"
#include "xml/sheet/SheetData.h"
#include "xml/sheet/XMLDimensions.h"
#include "xml/sheet/XMLSheetBook.h"
#include "xml/sheet/c_CT_Cell.h"
#include "core/OutParams.h"

namespace korvo {

class PixelAxis;
class Relationships;
template <class Tag>
class Drawing;

template <class C, class Tag>
class XMLSheetImplT : public XmlFile<typename Sml<Tag>::c_worksheet>, public ISheetT<C> {
public:
  using Worksheet = typename Sml<Tag>::c_worksheet;
  using Row = SheetRow<Tag>;
  using Cell = CompactCell<Tag>;
  using Col = typename Sml<Tag>::c_CT_Col;
  using Cols = typename Sml<Tag>::c_CT_Cols;
  using Formula = typename Sml<Tag>::c_CT_CellFormula;
  static constexpr int kColStyles = 16385;

  // A new, empty worksheet.
  XMLSheetImplT();
  // The worksheet part in `size` bytes of `data`, keeping the rows firstRow to lastRow
  // (zero-based, -1 leaves that side open). "data is empty" for 0 bytes; kverror with the XML
  // layer's description for a part it refuses.
  XMLSheetImplT(const char* data, size_t size, int firstRow, int lastRow);
  // The same from the file at `path`.
  XMLSheetImplT(const std::wstring& path, int firstRow, int lastRow);
  // A deep copy of the tree and cells; the shared-formula cache, relationships, attachment and
  // auto-filter are not copied.
  XMLSheetImplT(const XMLSheetImplT& other);
  XMLSheetImplT& operator=(const XMLSheetImplT&) = delete;
  ~XMLSheetImplT() override = default;

  // ---- attachment to the book ----
  void setBook(XMLSheetBookT<C, Tag>* book) {
    book_ = book;
    message_ = book ? &book->message() : &ownMessage_;
    attached_ = true;
  }
  XMLSheetBookT<C, Tag>* book() const { return book_; }
  void setIndex(int i) { index_ = i; }
  int index() const { return index_; }
  Worksheet& xml() { return this->root; }
  // The sheet's relationship part, looked up afresh in the book; null when it has none.
  Relationships* getRelationships() const { return book_ ? book_->getRelationships(this) : nullptr; }
  // The drawing part that relationship `rId` names; null when there is none.
  Drawing<Tag>* getDrawing(const std::wstring& rId) const;
  // The package path that the sheet's relationship `rId` names, resolved against the sheet's
  // part ("../drawings/x.xml" from /xl/worksheets/ is /xl/drawings/x.xml); empty when the sheet
  // has no such relationship.
  std::wstring partPath(const std::wstring& rId) const;
  SheetData<Tag>& sheetData() { return data_; }
  const SheetData<Tag>& sheetData() const { return data_; }

  // Prepares the tree (drops what cannot be kept consistent, writes a fresh dimension) and
  // serialises it into an empty `target` or the file a non-empty one names.
  void save(std::string& target) override;

  // ---- cells: reading ----
  CellType cellType(int row, int col) const override;
  bool isFormula(int row, int col) const override;
  IFormatT<C>* cellFormat(int row, int col) const override;
  const C* readStr(int row, int col, IFormatT<C>** format = 0) override;
  double readNum(int row, int col, IFormatT<C>** format = 0) const override;
  bool readBool(int row, int col, IFormatT<C>** format = 0) const override;
  bool readBlank(int row, int col, IFormatT<C>** format = 0) const override;
  ErrorType readError(int row, int col) const override;
  bool isDate(int row, int col) const override;

  // ---- cells: writing ----
  void setCellFormat(int row, int col, IFormatT<C>* format) override;
  bool writeStr(int row, int col, const C* value, IFormatT<C>* format = 0,
                CellType type = CELLTYPE_STRING) override;
  bool writeNum(int row, int col, double value, IFormatT<C>* format = 0) override;
  bool writeBool(int row, int col, bool value, IFormatT<C>* format = 0,
                 int errorCode = ERRORTYPE_NOERROR) override;
  bool writeBlank(int row, int col, IFormatT<C>* format) override;
  bool writeError(int row, int col, ErrorType error, IFormatT<C>* format = 0) override;
  bool copyCell(int rowSrc, int colSrc, int rowDst, int colDst) override;

  // ---- formulas ----
  const C* readFormula(int row, int col, IFormatT<C>** format = 0) override;
  bool writeFormula(int row, int col, const C* expr, IFormatT<C>* format = 0) override;
  bool writeFormulaNum(int row, int col, const C* expr, double value, IFormatT<C>* format = 0) override;
  bool writeFormulaStr(int row, int col, const C* expr, const C* value, IFormatT<C>* format = 0) override;
  bool writeFormulaBool(int row, int col, const C* expr, bool value, IFormatT<C>* format = 0) override;

  // ---- rows and columns ----
  double colWidth(int col) const override;
  double rowHeight(int row) const override;
  bool setCol(int colFirst, int colLast, double width, IFormatT<C>* format = 0, bool hidden = false) override;
  bool setRow(int row, double height, IFormatT<C>* format = 0, bool hidden = false) override;
  bool rowHidden(int row) const override;
  bool setRowHidden(int row, bool hidden) override;
  bool colHidden(int col) const override;
  bool setColHidden(int col, bool hidden) override;
  // Outline levels go from 0 to 7; grouping rows or columns at level 7 is refused.
  static constexpr unsigned kMaxOutlineLevel = 7;
  bool groupRows(int rowFirst, int rowLast, bool collapsed) override;
  bool groupCols(int colFirst, int colLast, bool collapsed) override;

  // ---- merged ranges ----
  bool getMerge(int row, int col, int* rowFirst, int* rowLast, int* colFirst, int* colLast) override;
  // The most cells of a merged range that are made to carry its format (a whole column).
  static constexpr uint64_t kMaxMergedCells = uint64_t(1) << 20;
  bool setMerge(int rowFirst, int rowLast, int colFirst, int colLast) override;
  bool delMerge(int row, int col) override;
  int mergeSize() const override;
  bool merge(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) override;
  bool delMergeByIndex(int index) override;

  // ---- area edits ----
  bool clear(int rowFirst, int rowLast, int colFirst, int colLast) override;
  // Moves the merged ranges at or after `first` by `count` rows (or columns) for an insertion of
  // first..last; a range that straddles `first` is cut there, so the inserted lines stay unmerged.
  // The caller has checked that nothing passes the grid.
  void shiftMergesForInsert(bool rows, int first, int last, int64_t count);
  bool insertRow(int rowFirst, int rowLast) override;
  bool insertCol(int colFirst, int colLast) override;
  bool removeRow(int rowFirst, int rowLast) override;
  bool removeCol(int colFirst, int colLast) override;

  // ---- used range and addresses ----
  int firstRow() const override;
  int lastRow() const override;
  int firstCol() const override;
  int lastCol() const override;

  void addrToRowCol(const C* addr, int* row, int* col, bool* rowRelative = 0, bool* colRelative = 0) override;
  const C* rowColToAddr(int row, int col, bool rowRelative = true, bool colRelative = true) override;

  // ---- pictures (XMLSheetPictures.cpp) ----
  // The pictures of the sheet's drawing part; 0 without one, -1 with "can't find drawing
  // object" when the worksheet names a drawing that the package lacks.
  int pictureSize() const override;
  // Picture `index` of the drawing: the book's picture id of its image, its cells, size and
  // offsets in pixels. -1, leaving the message as it was, on a sheet without a drawing; -1 with
  // "can't find drawing object", "picture index is out of range", "can't find drawing
  // relationships" or "picture not found".
  int getPicture(int index, int* rowTop, int* colLeft, int* rowBottom, int* colRight, int* width, int* height,
                 int* offset_x, int* offset_y) const override;
  // setPicture2 at the picture's own size times `scale` (> 0).
  void setPicture(int row, int col, int pictureId, double scale, int offset_x, int offset_y, Position pos) override;
  // Places book picture `pictureId` with its top left corner offset_x, offset_y pixels into the
  // cell (negative offsets count as 0, larger ones than the cell as the cell's size, with a
  // warning), width x height pixels large; -1 fills the merged range holding the cell (or the
  // cell) to its right or bottom edge. The picture ends in the cell where its size runs out,
  // never past the grid. The sheet's drawing part and its relationships are made on first use.
  void setPicture2(int row, int col, int pictureId, int width, int height, int offset_x, int offset_y,
                   Position pos) override;

  // ---- view settings (XMLSheetView.cpp) ----
  // Only the first sheetView is read or changed; a view that a setter adds carries
  // workbookViewId 0 and what the setter writes. Reads create nothing.
  //
  // Freezes the rows above `row` and the columns left of `col`; the active pane is the one
  // below and right of the split (bottomLeft for rows only, topRight for columns only).
  // split(0, 0) removes the pane. Selections of panes that the new layout lacks go with it.
  void split(int row, int col) override;
  // The frozen rows and columns; for a pane that is split, not frozen, the row and column of
  // its top-left cell. False with "worksheet is not splitted" when the first view has no pane.
  bool splitInfo(int* row, int* col) const override;
  // Where outline summaries lie (true: below / right, the default); "ok".
  bool groupSummaryBelow() const override;
  void setGroupSummaryBelow(bool below) override;
  bool groupSummaryRight() const override;
  void setGroupSummaryRight(bool right) override;
  bool displayGridlines() const override;
  void setDisplayGridlines(bool show = true) override;
  // Percent, 100 when the sheet has none; the setter takes 10-400 ("zoom must be in range
  // 10-400", nothing changed).
  int zoom() const override;
  void setZoom(int zoom) override;
  void getTopLeftView(int* row, int* col) const override;
  void setTopLeftView(int row, int col) override;
  bool rightToLeft() const override;
  void setRightToLeft(bool rightToLeft = true) override;
  // Fits the widths of columns colFirst..colLast (-1: the last used one) to their cells in rows
  // rowFirst up to, not including, rowLast (-1: the end of the used rows).
  void setAutoFitArea(int rowFirst, int colFirst, int rowLast, int colLast) override;
  // The tab colour becomes exactly this colour: `rgb` in RGB mode, else `indexed`, which takes
  // 0-65 ("color is out of range"); COLOR_AUTO in palette mode removes the tab colour.
  void setTabColor(Color color) override;
  // The low 8 bits of each part, whatever the book's colour mode.
  void setTabColor(int red, int green, int blue) override;
  // Tab selection, which only the book changes: true selects the tab (adding the first view
  // when needed); false clears a tabSelected that is there and adds nothing.
  bool selected() const;
  void setSelected(bool selected);

  // ---- page setup and print options (XMLSheetPrint.cpp) ----
  // Manual page breaks above a row (horizontal) or left of a column (vertical), in the order
  // they were added. The getters give -1 with "index is out of range"; adding one that is there
  // updates it, removing one that is not there fails ("pagebreak not found"), removing the last
  // one removes the list. A row or column off the grid fails with the range message.
  int getHorPageBreak(int index) const override;
  int getHorPageBreakSize() const override;
  int getVerPageBreak(int index) const override;
  int getVerPageBreakSize() const override;
  bool setHorPageBreak(int row, bool pageBreak = true) override;
  bool setVerPageBreak(int col, bool pageBreak = true) override;
  // Print options, false when not set; setting one false removes its attribute.
  bool printGridlines() const override;
  void setPrintGridlines(bool print = true) override;
  bool printRowCol() const override;
  void setPrintRowCol(bool print = true) override;
  bool hCenter() const override;
  void setHCenter(bool hCenter = true) override;
  bool vCenter() const override;
  void setVCenter(bool vCenter = true) override;
  // Print scale in percent (100 when not set); the setter takes 10-400 and turns fitting off.
  int printZoom() const override;
  void setPrintZoom(int zoom) override;
  // Fitting to wPages x hPages pages (0: as many as needed); counts are kept when fitting is
  // turned off. Negative counts fail ("page count must not be negative").
  bool getPrintFit(int* wPages, int* hPages) const override;
  void setPrintFit(int wPages = 1, int hPages = 1) override;
  bool landscape() const override;
  void setLandscape(bool landscape = true) override;
  // PAPER_DEFAULT (0) when not set; setting it removes the paper size. Negative codes fail
  // ("paper is out of range").
  Paper paper() const override;
  void setPaper(Paper paper = PAPER_DEFAULT) override;
  // The odd-page header and footer, null when not set. Texts of up to 255 characters; longer
  // ones fail ("string is too long"), keeping the old text. The margin is
  // the header's (footer's) distance from the edge in inches.
  const C* header() const override;
  bool setHeader(const C* header, double margin) override;
  double headerMargin() const override;
  const C* footer() const override;
  bool setFooter(const C* footer, double margin) override;
  double footerMargin() const override;
  // Margins in inches (0.7 left and right, 0.75 top and bottom, 0.3 header and footer when not
  // set). NaN, infinities and negative values fail ("margin must be a number of 0 or more").
  double marginLeft() const override;
  void setMarginLeft(double margin) override;
  double marginRight() const override;
  void setMarginRight(double margin) override;
  double marginTop() const override;
  void setMarginTop(double margin) override;
  double marginBottom() const override;
  void setMarginBottom(double margin) override;

  // ---- protection and ignored errors (XMLSheetProtect.cpp) ----
  bool protect() const override;
  // Protects or unprotects the sheet. A password replaces the verifier that the sheet had (of
  // either form): a transitional book writes the 16-bit `password`, a strict one a salted
  // SHA-512 `hashValue`. Null keeps the verifier; a negative `enhancedProtection` keeps the
  // permissions.
  void setProtect(bool protect = true, const C* password = 0,
                  EnhancedProtection enhancedProtection = ENHANCEDPROTECTION_DEFAULT) override;
  // Switches the error checks `iError` (1-255) off over the range; reversed corners are
  // swapped. False with "ignored error already exists" when a range with the same checks
  // covers it.
  bool addIgnoredError(int rowFirst, int colFirst, int rowLast, int colLast, IgnoredError iError) override;

  // ---- comments ----
  // Comments of .xlsx sheets are not modelled: their parts travel through load and save as
  // bytes. All three answer "not supported" and change nothing.
  const C* readComment(int row, int col) const override;
  void writeComment(int row, int col, const C* value, const C* author, int width, int height) override;
  void removeComment(int row, int col) override;

  // ---- tables (read only) ----
  // The number of tablePart elements of the worksheet; "ok".
  int tableSize() const override;
  // Table `index`: its name (its displayName when it has none), range and header and totals row
  // counts. Null with "index is out of range", "sheet relationships is not found" or "table is
  // not found" (no table part where the relationship leads).
  const C* table(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast, int* headerRowCount,
                 int* totalsRowCount) override;

  // ---- hyperlinks ----
  // The number of hyperlink elements; 0 without any, leaving the message as it was.
  int hyperlinkSize() const override;
  // Hyperlink `index` as one text: its relationship's Target as stored, then "#" and its
  // location when it has both ("report.xlsx#Sheet2!B4", "Sheet2!B4", "https://x.org/a#b").
  // Null with "index is out of range".
  const C* hyperlink(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) override;
  // Removes hyperlink `index`; its relationship stays. False with "index is out of range".
  bool delHyperlink(int index) override;
  // Links the range (bounds in any order) to `hyperlink`: a text holding "://" is an external
  // target as a whole; else the text before a "#" is the target and the text after it the
  // location; else a text with "!" is a location; else a target. The target is stored with the
  // characters a URI cannot hold %-encoded (existing %XX escapes stay). A link on the same
  // range replaces the one there. Fails with "sheet has no part in the package" for a sheet
  // that no book has placed.
  void addHyperlink(const C* hyperlink, int rowFirst, int rowLast, int colFirst, int colLast) override;

  // ---- the auto-filter ----
  // The sheet's one auto-filter object over the worksheet's autoFilter element, both made on
  // first use; a new sheetPr gets filterMode. Later calls return the same object.
  IAutoFilterT<C>* autoFilter() override;
  // Sorts the sort range by its first condition, records the filter range as the hidden name
  // _xlnm._FilterDatabase of this sheet, and then hides exactly the data rows that fail some
  // filterColumn of the worksheet (loaded or made) and unhides the others; without any
  // filterColumn no row changes. A sheet without an autoFilter element is left alone. The sort
  // is refused before any cell moves with "the sort range cuts through an array formula" or
  // "the sort would move a formula's reference off the sheet"; text patterns that would take
  // more than about a billion comparisons stop the call with "filter is too complex to apply"
  // before any row is hidden.
  void applyFilter() override;
  // Deletes the autoFilter element, the auto-filter object and the sheet's own
  // _xlnm._FilterDatabase name; hidden rows stay.
  void removeFilter() override;
  // Before a save: a filter with a range has the hidden name _xlnm._FilterDatabase local to
  // this sheet saying that range (as other writers save it; LibreOffice shows no filter
  // buttons without it). Leaves the message as it was.
  void keepFilterName();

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
  // Creates or replaces the name (same text, case ignored, and scope) with an absolute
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

  // The cell at (row, col), or null; a position off the grid throws the range message.
  const Cell* cellAt(int row, int col) const {
    checkRow(row);
    checkCol(col);
    return findCell(row, col);
  }

  // Finds or creates the record at (row, col); see the class comment for the rules.
  Cell* write(int row, int col, IFormatT<C>* format, bool clearValue);
  // Finds or inserts the record for col in a row, placed at (row, col).
  static Cell& overwriteCell(Row& r, int row, int col);
  // Finds or inserts the row element of a row (rows without r count as r 0).
  Row& overwriteRow(int row);
  // Empties a record, keeping a non-zero style and its address.
  static void clearCell(Cell& c);

  // The formula of the dependent at (row, col) of shared group si; empty when it has no master.
  // The masters are indexed in one pass over the sheet (the first of each group in sheet order)
  // and the index is kept until an edit may change them, so reading a whole group costs one pass.
  std::wstring sharedFormula(int row, int col, uint32_t si);

  // Range text "A1:B2" (both parts, also for one cell) into bounds; a text without ':' is one
  // cell. Note the order of the out-parameters.
  static void parseRef(const std::wstring& ref, int* rowFirst, int* colFirst, int* rowLast, int* colLast);
  static std::wstring makeRef(int rowFirst, int colFirst, int rowLast, int colLast);
  // What remains of first..last when delFirst..delLast is cut out and what follows moves back.
  static bool subtractRange(int64_t first, int64_t last, int64_t delFirst, int64_t delLast, int64_t& outFirst,
                            int64_t& outLast);
  bool isOverlap(int rowFirst, int rowLast, int colFirst, int colLast) const;

  // The column elements that cover colFirst..colLast exactly once (see setCol).
  std::vector<Col*> overwriteCols(int colFirst, int colLast);
  // One element for exactly colFirst..colLast (used for one column).
  Col& overwriteCol(int colFirst, int colLast);
  bool setCol2(int colFirst, int colLast, double width, IFormatT<C>* format, bool hidden, bool applyHidden);
  int rowHeightPx(int row) const;
  int colWidthPx(int col) const;
  // The size of a row without a height / a column without a width of its own.
  int defaultRowHeightPx() const;
  int defaultColWidthPx() const;
  // A row height in points as whole pixels, truncated, inside the int range.
  static int pointsToPx(double points);
  // The widths of all columns / heights of all rows as colWidthPx and rowHeightPx give them.
  PixelAxis columnPixels() const;
  PixelAxis rowPixels() const;
  double defaultColWidth() const;

  // Recomputes the used range from the rows, cells and merged ranges.
  void recalcDimensions() const;
  int calcFirstRow() const;
  int calcLastRow() const;
  int calcFirstCol() const;
  int calcLastCol() const;

  // Text of a result in the caller's character type, from the sheet's buffer; "ok".
  const C* tc(const std::wstring& text) { return tc(text, text_); }
  // The same in a buffer of its own, for a text that a cell's text must not overwrite.
  const C* tc(const std::wstring& text, XString& buffer);
  // The sheet's name as name() returns it, in the name's own buffer.
  const C* nameText(const std::wstring& name) { return tc(name, nameText_); }

private:
  // ---- the book ----
  // The book's message, or the sheet's own while no book has taken it; kept as a pointer so
  // that the calls of every cell reach it without asking the book.
  std::string& msg() const { return *message_; }
  bool r1c1() const { return book_ && book_->refR1C1(); }
  wchar_t listSep() const { return book_ ? static_cast<wchar_t>(book_->listSep()) : L','; }
  bool utf8() const { return book_ ? book_->utf8Mode() : true; }
  int mdw() const { return book_ ? book_->maxDigitWidth() : 7; }
  uint32_t styleId(IFormatT<C>* format) const {
    if (!book_) throw kverror("unknown format");
    return static_cast<uint32_t>(book_->getStyleID(format));
  }
  IFormatT<C>* formatByIndex(uint32_t index) const {
    if (!book_) throw kverror("formats are not found");
    return book_->xfFormat(static_cast<int>(index));
  }

  template <class R>
  R failWith(const char* message, R value) const {
    msg() = message;
    return value;
  }
  static void checkRow(int row) {
    if (static_cast<unsigned>(row) > unsigned(ExcelUtil::kMaxRow)) throw kverror("row must be in range 0-1048575");
  }
  static void checkCol(int col) {
    if (static_cast<unsigned>(col) > unsigned(ExcelUtil::kMaxCol)) throw kverror("col must be in range 0-16383");
  }
  static std::wstring wide(const C* text) {
    if (!text) return std::wstring();
    XString x(text);
    return x.template c_str<wchar_t>();
  }
  static void applyHidden(RowAttributes<Tag>& row, bool hidden);

  void parse(const char* data, size_t size, int firstRow, int lastRow);
  void init();
  // Rows without numbers get the ones the lookups give them, once, so that finding a row stays
  // a binary search instead of a count from the start of the sheet (cells keep their form: a
  // row's cells are few enough to count). Numbers past the grid are left for the save to refuse.
  void numberRows();
  void buildColStyles();
  const XMLDimensions& dims() const;
  void addSheetDimension();

  Row* findRowLinear(int row) const;
  static Cell* findCellLinear(const Row& r, int col);
  // Zero-based numbers of all rows, as the lookups count them, in one pass.
  std::vector<int> rowNumbers() const;
  // Columns of all cells of a row, as the lookups count them, in one pass.
  static std::vector<int> cellColumns(const Row& r);
  // Gives every cell of a row an explicit address that agrees with the lookups.
  static void numberCells(Row& r, int rowNo);
  static void placeRowCells(Row& r, uint32_t rowNo);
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
  bool holdsIndexedMaster(const Row& r) const;
  // Whether a row element means something without cells: a height, a style, hidden or an
  // outline level.
  static bool carriesLayout(const Row& r);
  static bool isSharedMaster(const Cell& c) {
    const auto* f = c.formula();
    return f && f->isset_t() && f->get_t() == L"shared" && !f->get().empty();
  }
  // Hands the master role of `cell` at (row, col) to the next member of its group in its range.
  void delSharedFormula(Cell& cell, int row, int col);
  // Hands the master role of `master` at (row, col) to the first other member in sheet order
  // for which `leaving(row, col)` is false (the cells an edit is about to remove).
  template <class Leaving>
  void moveMasterFormula(int row, int col, Cell& master, Leaving leaving);
  void moveMasterFormula(int row, int col, Cell& master);
  // Before rows (or columns) first..last go: their shared masters hand the role to a member
  // that stays.
  void handOnLeavingMasters(bool rows, int first, int last);
  // After rows (or columns) first..last went: the ranges of the shared and array masters lose
  // them too.
  void editSharedRanges(bool rows, int first, int last);
  // After count rows (or columns) were inserted before `first`: the range of a shared or array
  // master moves with the master, and a range that the insertion cuts grows to keep every
  // member it had.
  void shiftGroupRangesForInsert(bool rows, int first, int64_t count);
  static bool isArrayMaster(const Cell& c) {
    const auto* f = c.formula();
    return f && f->isset_ref() && f->isset_t() && f->get_t() == L"array";
  }
  // Whether the cell is the master of a shared formula or of an array formula with a range.
  static bool isGroupMaster(const Cell& c) { return isSharedMaster(c) || isArrayMaster(c); }
  // Refuses ("cell is part of an array formula") a write into a cell of an array formula's
  // range other than its first: the array's formula alone gives those cells their values.
  void refuseArrayMember(int row, int col) const;
  // The array ranges as (rowFirst, colFirst, rowLast, colLast), from one pass over the sheet
  // kept until an edit may change them: array formulas come only from loaded files.
  const std::vector<std::array<int, 4>>& arrayRanges() const;
  void dropArrayIndex() { arraysKnown_ = false; }
  // An array formula computes its cells together, so an edit may move or take all of it, never
  // a part (as on .xls): throws "can't change part of an array" when inserting before `first`
  // (insert) or removing first..last would part one, or when clearing the area would. The
  // area's form returns whether an array lies whole in the area (the clear takes it).
  void refusePartedArrays(bool rows, int first, int last, bool insert) const;
  bool refusePartedArrays(int rowFirst, int rowLast, int colFirst, int colLast) const;
  // After a row-range load: the kept members of a shared formula whose master was left out
  // become formulas with their own texts, so none is saved without its formula.
  void expandOrphanedMembers();
  // The start of removing rows (or columns) first..last: checks the order, hands the shared
  // masters among them on, and returns how many go.
  int64_t startRemoval(bool rows, int first, int last);
  // The end of it, once the cells have moved: shared-formula ranges and merged ranges lose the
  // lines too and the used range is recomputed on demand.
  void finishRemoval(bool rows, int first, int last);
  bool writeFormulaCom(int row, int col, const C* expr, IFormatT<C>* format, Cell** cellOut);
  // Deletes the cell at (row, col); with deleteEmptyRow the row goes too when it has no cells.
  void delCellAt(int row, int col, bool deleteEmptyRow);
  void delRow(int row);

  int findMerge(int row, int col, int& rf, int& cf, int& rl, int& cl) const;
  void checkMergeIndex(int index) const;
  void eraseMerge(size_t i);
  // count := the number of ranges; no range left removes mergeCells.
  void finishMerges();
  // Whether inserting count rows (or columns) at first would push a merged range past the grid.
  bool mergesPastGrid(bool rows, int first, int64_t count) const;
  // Cuts first..last (rows or columns) out of every merged range.
  void editMerges(bool rows, int first, int last);

  // Puts the col elements in ascending order of min, as readers expect; edits append them.
  static void sortCols(Cols& cols);
  Cols& lastCols();
  Col& newCol(uint32_t mn, uint32_t mx);

  // The format of a position: the cell's, else its row's, else its column's, else format 0.
  IFormatT<C>* formatAt(int row, int col) const;
  void handFormat(const Cell* c, IFormatT<C>** format) const {
    if (format) *format = formatByIndex(c->s);
  }
  static CellType cellTypeOf(const Cell* c);
  // The text of a string cell (readStr's decisions); false with the message set when none.
  // With `utf8`, a plain shared string without escapes is handed out there as the part's own
  // UTF-8 (valid until the next addString) and `out` is left alone.
  bool stringOf(const Cell* c, IFormatT<C>** format, std::wstring& out, const char** utf8 = nullptr) const;

  using DefinedName = typename Sml<Tag>::c_CT_DefinedName;
  // The names code's name for msg().
  std::string& message() const { return msg(); }
  // The sheet's position in the workbook's sheets list, -1 when it has none: the index the book
  // last set when that entry still leads to this sheet, else the entry that does.
  int position() const;
  // The sheet's `sheet` entry; kverror "sheet doen't have relationship with book" when the
  // sheet has no book or no entry of the book leads to it.
  typename Sml<Tag>::c_CT_Sheet& entry() const;
  // True when the value of `dn` starts with a reference to this sheet (its sheet part, read as
  // formula text reads it, names the sheet).
  bool refersHere(const DefinedName& dn, const std::wstring& sheetName) const;
  // Finds the print titles of this sheet and splits their value into its rows and columns
  // parts; null when the sheet has none.
  DefinedName* printTitlesParse(std::wstring& rows, std::wstring& cols) const;
  // Replaces the rows (part 0) or columns (part 1) of the print titles, creating them.
  void setRepeat(int part, const std::wstring& text);
  // printRepeatRows (rowsPart) or printRepeatCols: the first and last of that part of the print
  // titles; "not found" when the sheet's titles have no such part.
  bool readRepeat(bool rowsPart, int* first, int* last);
  // getNamedRange and setNamedRange on wide text, inside the caller's error protocol.
  bool readName(const std::wstring& name, int* rowFirst, int* rowLast, int* colFirst,
                int* colLast, int scopeId, bool* hidden) const;
  // The positions, in the workbook's defined names, of those that refer to this sheet (the
  // names namedRange numbers), built in one pass and kept until the names or the sheet's name
  // change, so that listing every name costs their number, not its square.
  const std::vector<size_t>& namesHere(const std::wstring& sheetName) const;
  // Returns the name written.
  DefinedName* writeName(const std::wstring& name, int rowFirst, int rowLast, int colFirst,
                         int colLast, int scopeId, bool hidden);

  // ---- view and print helpers ----
  using SheetView = typename Sml<Tag>::c_CT_SheetView;
  using PageBreak = typename Sml<Tag>::c_CT_PageBreak;
  // The first sheetView, or null when the sheet has none.
  const SheetView* firstView() const;
  // The first sheetView, added (with workbookViewId 0) when the sheet has none.
  SheetView& editFirstView();
  // Adds or updates the manual break `id` of `breaks` / removes the first break `id`, false
  // when there is none. Both recount the list.
  static void setPageBreak(PageBreak& breaks, int id, int max);
  static bool delPageBreak(PageBreak& breaks, int id);
  void setFitToPage(bool fit);
  bool fitToPage() const;
  // The hidden and shown forms of the header and footer texts.
  const C* headerFooterText(bool footer) const;
  bool setHeaderFooter(bool footer, const C* text, double margin);


  // ---- applying the auto-filter (XMLSheetFilter.cpp) ----
  // The cell at (row, col) as filters and sorting see it; a value that cannot be read is an error.
  FilterCell filterCellAt(int row, int col);
  // One row's place before and after a sort.
  struct RowMove {
    int from;
    int to;
  };
  // Moves the cells of columns colFirst..colLast of each move's row to its new row; formulas take
  // their texts from `formulas` (shiftedFormulas) and array ranges follow their row.
  void moveRows(const std::vector<RowMove>& moves, int colFirst, int colLast,
                const std::vector<std::vector<std::pair<int, std::wstring>>>& formulas);
  // The formulas of the cells that each move carries, with their relative references shifted by
  // the move, as (column, text) in column order. Throws kverror, changing nothing, when a
  // reference would leave the sheet.
  std::vector<std::vector<std::pair<int, std::wstring>>> shiftedFormulas(const std::vector<RowMove>& moves,
                                                                         int colFirst, int colLast);
  // Throws kverror "the sort range cuts through an array formula" when an array formula has
  // cells in the area without lying whole in one of its rows.
  void refuseSplitArrays(int rowFirst, int rowLast, int colFirst, int colLast) const;
  // The numbers of the rows within rowFirst..rowLast that have an element, ascending, once each.
  std::vector<int> rowsWithin(int rowFirst, int rowLast) const;
  // Makes row elements for the ascending row numbers given (none of which has one), in one pass
  // over the rows.
  void insertRows(const std::vector<int>& numbers);
  // Turns every member of a shared formula that has a cell in the area into a formula of its own.
  void expandSharedFormulas(int rowFirst, int rowLast, int colFirst, int colLast);
  void sortFilterRange(XMLAutoFilterT<C, Tag>& filter);
  void hideFilteredRows(int rowFirst, int rowLast, int colFirst, int colLast);

  SheetData<Tag> data_;
  int offset_ = 0;
  XMLSheetBookT<C, Tag>* book_ = nullptr;
  bool attached_ = false;
  int index_ = -1;
  XString text_;
  // Texts returned by the calls that have their own buffer: readStr does not overwrite them.
  XString nameText_;
  XString formulaText_;
  mutable XMLDimensions dims_;
  mutable bool stale_ = false;
  mutable size_t rowHint_ = 0;  // where findRow found its last row
  // What namesHere found, and what it was found for.
  struct NamesHere {
    bool built = false;
    const void* names = nullptr;
    uint64_t version = 0;
    size_t total = 0;
    std::wstring sheetName;
    std::vector<size_t> at;
  };
  mutable NamesHere namesHere_;
  std::map<uint32_t, Cell*> sfCache_;  // the shared masters by si, valid while sfIndexed_
  bool sfIndexed_ = false;
  mutable std::vector<std::array<int, 4>> arrays_;  // valid while arraysKnown_
  mutable bool arraysKnown_ = false;
  std::vector<uint32_t> colStyles_;
  // The message of a sheet that no book has taken yet.
  mutable std::string ownMessage_;
  std::string* message_ = &ownMessage_;
  // The auto-filter object handed out by autoFilter(); never copied with the sheet.
  std::unique_ptr<XMLAutoFilterT<C, Tag>> autoFilter_;
};

// Compiled once per combination, in each of the sheet's .cpp files.
extern template class XMLSheetImplT<char, excelNormal_tag>;
extern template class XMLSheetImplT<wchar_t, excelNormal_tag>;
extern template class XMLSheetImplT<char, excelStrict_tag>;
extern template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace korvo
