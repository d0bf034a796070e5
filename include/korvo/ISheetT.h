// One sheet of a book: cells, rows and columns, merged ranges, pictures, page breaks, panes and
// outline, print and view settings, defined names, tables, hyperlinks, the auto-filter,
// protection and the sheet's own properties. The book owns it; its operations write their
// messages into the book's.
//
// Rows and columns are zero-based. A range is first row, last row, first column, last column,
// both ends included -- except setAutoFitArea and addIgnoredError, which take first row, first
// column, last row, last column. Cell reads store the cell's format through `format` when it is
// not null; cell writes take a format of the same book, or null for the sheet's default.
#pragma once

#include "korvo/IAutoFilterT.h"
#include "korvo/IFormatT.h"
#include "korvo/enum.h"

namespace korvo {

template <class C>
class ISheetT {
public:
  // Cells.
  virtual CellType cellType(int row, int col) const = 0;
  virtual bool isFormula(int row, int col) const = 0;
  virtual IFormatT<C>* cellFormat(int row, int col) const = 0;
  virtual void setCellFormat(int row, int col, IFormatT<C>* format) = 0;
  virtual const C* readStr(int row, int col, IFormatT<C>** format = 0) = 0;
  // On an .xlsx sheet `type` CELLTYPE_STRING stores a shared string and CELLTYPE_NUMBER the
  // text of a number; the .xls sheet always stores a string.
  virtual bool writeStr(int row, int col, const C* value, IFormatT<C>* format = 0,
                        CellType type = CELLTYPE_STRING) = 0;
  virtual double readNum(int row, int col, IFormatT<C>** format = 0) const = 0;
  virtual bool writeNum(int row, int col, double value, IFormatT<C>* format = 0) = 0;
  virtual bool readBool(int row, int col, IFormatT<C>** format = 0) const = 0;
  // A boolean cell when `errorCode` is ERRORTYPE_NOERROR, else an error cell with that code.
  virtual bool writeBool(int row, int col, bool value, IFormatT<C>* format = 0,
                         int errorCode = ERRORTYPE_NOERROR) = 0;
  virtual bool readBlank(int row, int col, IFormatT<C>** format = 0) const = 0;
  virtual bool writeBlank(int row, int col, IFormatT<C>* format) = 0;
  virtual const C* readFormula(int row, int col, IFormatT<C>** format = 0) = 0;
  virtual bool writeFormula(int row, int col, const C* expr, IFormatT<C>* format = 0) = 0;
  virtual bool writeFormulaNum(int row, int col, const C* expr, double value,
                               IFormatT<C>* format = 0) = 0;
  virtual bool writeFormulaStr(int row, int col, const C* expr, const C* value,
                               IFormatT<C>* format = 0) = 0;
  virtual bool writeFormulaBool(int row, int col, const C* expr, bool value,
                                IFormatT<C>* format = 0) = 0;
  virtual const C* readComment(int row, int col) const = 0;
  virtual void writeComment(int row, int col, const C* value, const C* author, int width,
                            int height) = 0;
  virtual void removeComment(int row, int col) = 0;
  virtual bool isDate(int row, int col) const = 0;
  virtual ErrorType readError(int row, int col) const = 0;  // ERRORTYPE_NOERROR when none
  virtual bool writeError(int row, int col, ErrorType error, IFormatT<C>* format = 0) = 0;

  // Rows and columns. A negative width fits the columns to their content.
  virtual double colWidth(int col) const = 0;
  virtual double rowHeight(int row) const = 0;
  virtual bool setCol(int colFirst, int colLast, double width, IFormatT<C>* format = 0,
                      bool hidden = false) = 0;
  virtual bool setRow(int row, double height, IFormatT<C>* format = 0, bool hidden = false) = 0;
  virtual bool rowHidden(int row) const = 0;
  virtual bool setRowHidden(int row, bool hidden) = 0;
  virtual bool colHidden(int col) const = 0;
  virtual bool setColHidden(int col, bool hidden) = 0;

  // Merged ranges.
  virtual bool getMerge(int row, int col, int* rowFirst, int* rowLast, int* colFirst,
                        int* colLast) = 0;
  virtual bool setMerge(int rowFirst, int rowLast, int colFirst, int colLast) = 0;
  virtual bool delMerge(int row, int col) = 0;
  virtual int mergeSize() const = 0;
  virtual bool merge(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) = 0;
  virtual bool delMergeByIndex(int index) = 0;

  // Pictures. Null out-pointers of getPicture are skipped.
  virtual int pictureSize() const = 0;
  virtual int getPicture(int index, int* rowTop, int* colLeft, int* rowBottom, int* colRight,
                         int* width, int* height, int* offset_x, int* offset_y) const = 0;
  virtual void setPicture(int row, int col, int pictureId, double scale = 1.0, int offset_x = 0,
                          int offset_y = 0, Position pos = POSITION_TWOCELL) = 0;
  virtual void setPicture2(int row, int col, int pictureId, int width, int height,
                           int offset_x = 0, int offset_y = 0,
                           Position pos = POSITION_TWOCELL) = 0;

  // Page breaks.
  virtual int getHorPageBreak(int index) const = 0;
  virtual int getHorPageBreakSize() const = 0;
  virtual int getVerPageBreak(int index) const = 0;
  virtual int getVerPageBreakSize() const = 0;
  virtual bool setHorPageBreak(int row, bool pageBreak = true) = 0;
  virtual bool setVerPageBreak(int col, bool pageBreak = true) = 0;

  // Panes and outline.
  virtual void split(int row, int col) = 0;
  virtual bool splitInfo(int* row, int* col) const = 0;
  virtual bool groupRows(int rowFirst, int rowLast, bool collapsed) = 0;
  virtual bool groupCols(int colFirst, int colLast, bool collapsed) = 0;
  virtual bool groupSummaryBelow() const = 0;
  virtual void setGroupSummaryBelow(bool below) = 0;
  virtual bool groupSummaryRight() const = 0;
  virtual void setGroupSummaryRight(bool right) = 0;

  // Ranges and the used area; lastRow and lastCol are one past the last used row or column.
  virtual bool clear(int rowFirst, int rowLast, int colFirst, int colLast) = 0;
  virtual bool insertCol(int colFirst, int colLast) = 0;
  virtual bool insertRow(int rowFirst, int rowLast) = 0;
  virtual bool removeCol(int colFirst, int colLast) = 0;
  virtual bool removeRow(int rowFirst, int rowLast) = 0;
  virtual bool copyCell(int rowSrc, int colSrc, int rowDst, int colDst) = 0;
  virtual int firstRow() const = 0;
  virtual int lastRow() const = 0;
  virtual int firstCol() const = 0;
  virtual int lastCol() const = 0;

  // View and print settings; margins in inches.
  virtual bool displayGridlines() const = 0;
  virtual void setDisplayGridlines(bool show = true) = 0;
  virtual bool printGridlines() const = 0;
  virtual void setPrintGridlines(bool print = true) = 0;
  virtual int zoom() const = 0;
  virtual void setZoom(int zoom) = 0;
  virtual int printZoom() const = 0;
  virtual void setPrintZoom(int zoom) = 0;
  virtual bool getPrintFit(int* wPages, int* hPages) const = 0;
  virtual void setPrintFit(int wPages = 1, int hPages = 1) = 0;
  virtual bool landscape() const = 0;
  virtual void setLandscape(bool landscape = true) = 0;
  virtual Paper paper() const = 0;
  virtual void setPaper(Paper paper = PAPER_DEFAULT) = 0;
  virtual const C* header() const = 0;
  virtual bool setHeader(const C* header, double margin) = 0;
  virtual double headerMargin() const = 0;
  virtual const C* footer() const = 0;
  virtual bool setFooter(const C* footer, double margin) = 0;
  virtual double footerMargin() const = 0;
  virtual bool hCenter() const = 0;
  virtual void setHCenter(bool hCenter = true) = 0;
  virtual bool vCenter() const = 0;
  virtual void setVCenter(bool vCenter = true) = 0;
  virtual double marginLeft() const = 0;
  virtual void setMarginLeft(double margin) = 0;
  virtual double marginRight() const = 0;
  virtual void setMarginRight(double margin) = 0;
  virtual double marginTop() const = 0;
  virtual void setMarginTop(double margin) = 0;
  virtual double marginBottom() const = 0;
  virtual void setMarginBottom(double margin) = 0;
  virtual bool printRowCol() const = 0;
  virtual void setPrintRowCol(bool print = true) = 0;
  virtual bool printRepeatRows(int* rowFirst, int* rowLast) = 0;
  virtual void setPrintRepeatRows(int rowFirst, int rowLast) = 0;
  virtual bool printRepeatCols(int* colFirst, int* colLast) = 0;
  virtual void setPrintRepeatCols(int colFirst, int colLast) = 0;
  virtual bool printArea(int* rowFirst, int* rowLast, int* colFirst, int* colLast) = 0;
  virtual void setPrintArea(int rowFirst, int rowLast, int colFirst, int colLast) = 0;
  virtual void clearPrintRepeats() = 0;
  virtual void clearPrintArea() = 0;

  // Defined names and tables. scopeId -1 is the workbook, 0 or more the sheet with that index;
  // -2 matches any scope in getNamedRange and delNamedRange and means this sheet in
  // setNamedRange.
  virtual bool getNamedRange(const C* name, int* rowFirst, int* rowLast, int* colFirst,
                             int* colLast, int scopeId = -2, bool* hidden = 0) = 0;
  virtual bool setNamedRange(const C* name, int rowFirst, int rowLast, int colFirst,
                             int colLast, int scopeId = -2, bool hidden = false) = 0;
  virtual bool delNamedRange(const C* name, int scopeId = -2) = 0;
  virtual int namedRangeSize() const = 0;
  virtual const C* namedRange(int index, int* rowFirst, int* rowLast, int* colFirst,
                              int* colLast, int* scopeId = 0, bool* hidden = 0) = 0;
  virtual int tableSize() const = 0;
  virtual const C* table(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast,
                         int* headerRowCount, int* totalsRowCount) = 0;

  // Hyperlinks and filters. A target inside the file follows a "#".
  virtual int hyperlinkSize() const = 0;
  virtual const C* hyperlink(int index, int* rowFirst, int* rowLast, int* colFirst,
                             int* colLast) = 0;
  virtual bool delHyperlink(int index) = 0;
  virtual void addHyperlink(const C* hyperlink, int rowFirst, int rowLast, int colFirst,
                            int colLast) = 0;
  // Created on first use; null on an .xls sheet.
  virtual IAutoFilterT<C>* autoFilter() = 0;
  virtual void applyFilter() = 0;
  virtual void removeFilter() = 0;

  // The sheet itself.
  virtual const C* name() const = 0;
  virtual void setName(const C* name) = 0;
  virtual bool protect() const = 0;
  // `password` may be null; a negative `enhancedProtection` keeps the default permissions.
  virtual void setProtect(bool protect = true, const C* password = 0,
                          EnhancedProtection enhancedProtection = ENHANCEDPROTECTION_DEFAULT) = 0;
  virtual SheetState hidden() const = 0;
  virtual bool setHidden(SheetState state = SHEETSTATE_HIDDEN) = 0;
  virtual void getTopLeftView(int* row, int* col) const = 0;
  virtual void setTopLeftView(int row, int col) = 0;
  virtual bool rightToLeft() const = 0;
  virtual void setRightToLeft(bool rightToLeft = true) = 0;
  virtual void setAutoFitArea(int rowFirst, int colFirst, int rowLast, int colLast) = 0;
  // A1 addresses; a coordinate without "$" is relative.
  virtual void addrToRowCol(const C* addr, int* row, int* col, bool* rowRelative = 0,
                            bool* colRelative = 0) = 0;
  virtual const C* rowColToAddr(int row, int col, bool rowRelative = true,
                                bool colRelative = true) = 0;
  virtual void setTabColor(Color color) = 0;
  virtual void setTabColor(int red, int green, int blue) = 0;
  // A range already listed fails.
  virtual bool addIgnoredError(int rowFirst, int colFirst, int rowLast, int colLast,
                               IgnoredError iError) = 0;

  virtual ~ISheetT() {}
};

}  // namespace korvo
