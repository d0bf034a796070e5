// One sheet of a book: cells, rows and columns, merged ranges, pictures, page breaks, panes and
// outline, print and view settings, defined names, tables, hyperlinks, the auto-filter,
// protection and the sheet's own properties. The book owns it (IBookT::getSheet, addSheet);
// never delete it. A chart sheet has none: the book keeps it as it was read (IBookT::getSheet).
// Its operations write their messages into the book's (IBookT::errorMessage).
//
// Rows and columns are zero-based: row 0 is row 1 of a spreadsheet program, column 0 is A.
//   .xls sheets:  rows 0-65535,   columns 0-255;   outside: "row must be in range 0-65535",
//                 "col must be in range 0-255".
//   .xlsx sheets: rows 0-1048575, columns 0-16383; outside: "row must be in range 0-1048575",
//                 "col must be in range 0-16383".
// A range is first row, last row, first column, last column, both ends included -- except
// setAutoFitArea and addIgnoredError, which take first row, first column, last row, last column.
// Out-pointers (int*, bool*, IFormatT<C>**) may be null unless an operation says otherwise; a
// null one is skipped.
//
// Text: C is char (UTF-8) or wchar_t (UTF-32). A null text argument is read as the empty text
// unless an operation says otherwise. A returned text belongs to the library and stays valid
// until the next text-returning call on the same sheet (on an .xls book of wchar_t: until the
// book is released); copy it to keep it. On .xlsx sheets name() and readFormula each keep a
// buffer of their own, so a name or formula also outlives the sheet's other text-returning
// calls (until the next call of the same operation).
//
// Texts over 32,767 characters: a cell refuses them when written (false, "string is too long",
// the cell unchanged); characters count in UTF-16 units, so one beyond U+FFFF counts two. A
// longer text loaded from a file is kept.
//
// Formats: a cell read stores the cell's format through `format` when it is not null (null on
// failure); a cell write takes a format of the same book, or null to keep the format the cell,
// its row or its column already has. A format of another book fails: .xls "specified format
// not found", .xlsx "unknown format".
//
// Failure: every operation that can fail returns the value given at it (false, 0, -1, null,
// CELLTYPE_EMPTY, ...) and leaves the reason as the book's message; a success leaves "ok" (or a
// text beginning "warning: " when it succeeded with a change of the input). A failed write
// leaves the cell as it was.
//
// Not supported yet: operations whose records or parts the library does not model yet fail
// with "not supported yet" and their failure value, changing nothing; each says on which
// format ("not supported yet on .xls books", "... on .xlsx books", "... on either format").
// The records and parts themselves travel through load and save unchanged.
#pragma once

#include "korvo/IAutoFilterT.h"
#include "korvo/IFormatT.h"
#include "korvo/enum.h"

namespace korvo {

template <class C>
class ISheetT {
public:
  // ---- Cells: reading ----------------------------------------------------------------------
  // Every operation on a cell refuses a position off the grid with the range message (see the
  // top of this file) and its failure value, changing nothing; the getters leave "ok" when they
  // succeed, also when the cell is empty.
  //
  // A formula cell reports the kind of its cached result. CELLTYPE_EMPTY for a cell without a
  // record ("ok"), and outside the sheet (the range message).
  virtual CellType cellType(int row, int col) const = 0;
  // Whether the cell holds a formula; false outside the sheet, with the range message.
  virtual bool isFormula(int row, int col) const = 0;
  // The format the cell shows: its own, else its row's, else its column's, else the default.
  // Null on failure (position out of range).
  virtual IFormatT<C>* cellFormat(int row, int col) const = 0;
  // Gives the cell `format`; an .xls cell without a record becomes a blank cell. Null `format`:
  // the .xls book refuses it ("specified format is not found"), the .xlsx book removes the
  // cell's own format.
  virtual void setCellFormat(int row, int col, IFormatT<C>* format) = 0;
  // The text of a string cell or the cached text of a formula with a string result. Null on
  // failure: "this cell doesn't contain a string" (.xlsx also "cell is not found").
  virtual const C* readStr(int row, int col, IFormatT<C>** format = 0) = 0;
  // Writes a string cell; null `value` writes the empty text. A text of more than 32,767
  // characters is refused: false, "string is too long" (see the top of this file). `type`
  // matters only on .xlsx books:
  // CELLTYPE_STRING (the default) stores a shared string, CELLTYPE_NUMBER stores `value` as the
  // cell's number text as given (e.g. "1.50"), unchecked; pass one of these two. The .xls book
  // always stores a string.
  virtual bool writeStr(int row, int col, const C* value, IFormatT<C>* format = 0,
                        CellType type = CELLTYPE_STRING) = 0;
  // The number of a number cell or the cached number of a formula. 0 on failure: "this cell
  // doesn't contain a number" (.xlsx also "cell is not found"); test errorMessage() to tell a
  // stored 0 from a failure, or check cellType() first.
  virtual double readNum(int row, int col, IFormatT<C>** format = 0) const = 0;
  // Writes a number cell. NaN and the infinities are refused (false, "a cell can't hold NaN or
  // an infinite number"), the cell unchanged: no reader accepts them in a file. Dates are
  // numbers: see IBookT::datePack.
  //   sheet->writeNum(0, 0, book->datePack(2024, 5, 17), dateFormat);
  virtual bool writeNum(int row, int col, double value, IFormatT<C>* format = 0) = 0;
  // The value of a boolean cell or the cached boolean of a formula. False on failure: "this
  // cell doesn't contain a bool" (.xlsx also "cell is not found").
  virtual bool readBool(int row, int col, IFormatT<C>** format = 0) const = 0;
  // A boolean cell when `errorCode` is ERRORTYPE_NOERROR, else an error cell with that code
  // (one of the ErrorType values; `value` is then ignored).
  virtual bool writeBool(int row, int col, bool value, IFormatT<C>* format = 0,
                         int errorCode = ERRORTYPE_NOERROR) = 0;
  // True for a blank cell (a format without a value). False otherwise: .xls "this cell doesn't
  // contain a blank", .xlsx "cell is not blank" or "cell is not found". On .xls books `format`
  // must not be null ("format mustn't be NULL").
  virtual bool readBlank(int row, int col, IFormatT<C>** format = 0) const = 0;
  // Writes a blank cell: the value goes, the format stays (or becomes `format`).
  virtual bool writeBlank(int row, int col, IFormatT<C>* format) = 0;
  //
  // Array formulas (both formats keep those of loaded files): the array's formula gives every
  // cell of its range its value, so a value or formula written into a cell of the range other
  // than its first (writeStr, writeNum, writeBool, writeBlank, writeError, the writeFormula
  // calls, copyCell onto it) is refused: false, "cell is part of an array formula", the cell
  // unchanged. setCellFormat is allowed there. Writing the first cell of an .xlsx array
  // replaces the array; its other cells keep their values.

  // ---- Cells: formulas -----------------------------------------------------------------------
  // Formula text is written without the leading "=", with "," between arguments (";" when the
  // book's locale says so: IBookT::setLocale), and in R1C1 notation when IBookT::refR1C1().
  // In R1C1 notation R2C3 is a cell, R1:R3 and C1:C2 (R[-1]:R, C[2]:C[3]) are whole rows and
  // whole columns, and R2 or C[-1] alone is one whole row or column; in A1 notation these are
  // $1:$3, $A:$B, $2:$2. Read back in R1C1 notation, both books give whole rows and columns in
  // that form; in A1 notation the .xlsx book gives the text as written and the .xls book both
  // corners of the area (A$1:IV$3, $A1:$B65536).
  // A sheet name in a reference is written in apostrophes unless it is a plain word of ASCII
  // letters, digits and "_", not starting with a digit, that reads as no cell, row, column or
  // R1C1 reference and no boolean: 'My Sheet'!A1, '1st'!A1, 'Jan.2024'!A1, 'R1C1'!A1,
  // 'TRUE'!A1, and names with other letters or symbols ('Données'!A1, '€uro'!A1); an
  // apostrophe inside is doubled ('Bob''s'!A1). The .xls book gives its formulas back in this
  // form; the .xlsx book gives back the text as written, and writes a sheet's new name (setName)
  // into its formulas in this form.
  //
  // The formula text of the cell. Null on failure: .xls "cell doesn't contain a formula",
  // .xlsx "this cell doesn't contain a formula" or "cell is not found".
  virtual const C* readFormula(int row, int col, IFormatT<C>** format = 0) = 0;
  // Writes a formula cell without a cached result.
  //   sheet->writeFormula(9, 1, "SUM(B1:B9)", 0);
  // Refused on both formats: a null or empty `expr`, or a lone "=" ("formula is empty"); text
  // of blanks only ("error in formula"); text of more than 8,192 characters, counted in UTF-16
  // units without a leading "=" ("formula is too long", Excel's limit). The .xls book compiles
  // the text and refuses what it cannot compile with its compiler's reason ("error in
  // formula", "error: function parentheses not found", "incorrect token in formula", "sheet is
  // not found", "formula is too long", ...). The .xlsx book stores the text and refuses only
  // text that is plainly no formula (unbalanced parentheses, brackets or quotes, an operator
  // or range colon without its operand: "A1+", "A1*/B1", "*2") with "error in formula";
  // structured references ("Table1[Col]"), "_xlfn." names and unknown functions are kept
  // (other programs show #NAME? for unknown ones). A refused formula leaves the cell as it was.
  // Formula text and cached texts may hold any character, control characters and "_x0041_"
  // alike: they read back as written and never fail a save (.xlsx stores them in the format's
  // "_xHHHH_" escapes, which Excel decodes; LibreOffice and gnumeric show such escapes inside
  // formula text as they stand).
  virtual bool writeFormula(int row, int col, const C* expr, IFormatT<C>* format = 0) = 0;
  // As writeFormula, with a cached number; NaN and the infinities are refused as in writeNum.
  virtual bool writeFormulaNum(int row, int col, const C* expr, double value,
                               IFormatT<C>* format = 0) = 0;
  // As writeFormula, with a cached text (null: empty); a text of more than 32,767 characters is
  // refused as in writeStr.
  virtual bool writeFormulaStr(int row, int col, const C* expr, const C* value,
                               IFormatT<C>* format = 0) = 0;
  // As writeFormula, with a cached boolean.
  virtual bool writeFormulaBool(int row, int col, const C* expr, bool value,
                                IFormatT<C>* format = 0) = 0;

  // ---- Cells: comments (.xls books; on .xlsx books null / nothing with "not supported", ----
  // their comments being kept unchanged through load and save)
  // The text of the cell's comment; null with "ok" when the cell has none. Out of range: null
  // with "row must be in range 0-65535" or "col must be in range 0-255".
  virtual const C* readComment(int row, int col) const = 0;
  // Puts a comment on the cell, replacing one it has. `value` is the text (null: empty), at most
  // 32,767 UTF-16 units ("string is too long"); `author` null gives "korvo". `width` and
  // `height` of the box in pixels from the cell's top-left corner, -1 reaching to the end of the
  // cell or of its merged range; below -1: "width and height must be -1 or more". A sheet
  // whose loaded drawing holds bytes that cannot be rewritten without losing them (damage: a
  // record longer than its container, bytes no record can start in the middle of the drawing)
  // keeps it as read and refuses with "can't get access to existing drawing object" (so does
  // removeComment); drawings as writers leave them (lengths that disagree with the bytes,
  // records of unknown types, rules, padding after the last container, records cut over
  // MsoDrawing or Continue records) take comments. A refused comment changes nothing.
  // Example: sheet->writeComment(0, 0, "checked", "Ann", 120, 60);
  virtual void writeComment(int row, int col, const C* value, const C* author, int width,
                            int height) = 0;
  // Removes the cell's comment with its box and text; "ok" also when the cell had none.
  virtual void removeComment(int row, int col) = 0;

  // ---- Cells: dates and errors ---------------------------------------------------------------
  // True when the cell holds a number shown with a date or time format (built-in formats 14-22
  // and 45-47, or a custom format with d, m, y, h or s outside quotes and brackets). False
  // otherwise, and on failure with the reason as message.
  virtual bool isDate(int row, int col) const = 0;
  // The code of an error cell or of a formula's cached error. ERRORTYPE_NOERROR when the cell
  // holds no error: the .xls book then leaves "ok", the .xlsx book "this cell doesn't contain an
  // error" or "cell is not found".
  virtual ErrorType readError(int row, int col) const = 0;
  // Writes an error cell: writeBool(row, col, false, format, error).
  virtual bool writeError(int row, int col, ErrorType error, IFormatT<C>* format = 0) = 0;

  // ---- Rows and columns ---------------------------------------------------------------------
  // A row or column off the grid is refused with the range message and the failure value (the
  // getters too), changing nothing; a success leaves "ok".
  //
  // Width in characters of the default font's digit; -1.0 on failure.
  virtual double colWidth(int col) const = 0;
  // Height in points; -1.0 on failure.
  virtual double rowHeight(int row) const = 0;
  // Sets width, format and hidden flag of columns colFirst..colLast. `width` takes 0-255
  // characters ("width is too big" above, "width is not a number" for NaN and the infinities);
  // a negative `width` fits each column to the cells it holds at the call (cells written later
  // do not widen it), at most 255 characters, the default width when it holds none. Null
  // `format` keeps the columns' format. Reversed ends: "colLast must be greater than or equal
  // to colFirst"; a format of another book: .xls "specified format not found", .xlsx "unknown
  // format". A refusal changes nothing.
  virtual bool setCol(int colFirst, int colLast, double width, IFormatT<C>* format = 0,
                      bool hidden = false) = 0;
  // Sets height, format and hidden flag of a row. `height` takes up to 409 points ("height is
  // too big" above, "height is not a number" for NaN and the infinities); 0 or less keeps the
  // row's height. Null `format` keeps the row's format. A refusal changes nothing.
  virtual bool setRow(int row, double height, IFormatT<C>* format = 0, bool hidden = false) = 0;
  // Whether the row is hidden; false with the range message off the grid. A row never given a
  // height, format or hidden mark of its own looks as the sheet's default row does, which a
  // loaded .xls file may mark hidden; a cell written there keeps that look.
  virtual bool rowHidden(int row) const = 0;
  virtual bool setRowHidden(int row, bool hidden) = 0;
  // Whether the column is hidden; false with the range message off the grid.
  virtual bool colHidden(int col) const = 0;
  virtual bool setColHidden(int col, bool hidden) = 0;

  // ---- Merged ranges -------------------------------------------------------------------------
  // A row or column off the grid is refused with the range message, changing nothing.
  //
  // The merged range holding the cell; false with "this cell isn't in merging block".
  virtual bool getMerge(int row, int col, int* rowFirst, int* rowLast, int* colFirst,
                        int* colLast) = 0;
  // Merges the range. Covered cells keep their values; empty ones become blank cells. .xlsx:
  // every cell but the first takes the format the first cell shows (cellFormat). .xls: the
  // empty cells, the first one included, take the first cell's format when it holds a number,
  // a text or a blank, else the default format; cells with a value keep their own. Refused: an
  // overlap ("specified area overlaps with existing area"), reversed ends ("rowLast must be
  // greater than or equal to rowFirst", "colLast must be greater than or equal to colFirst").
  virtual bool setMerge(int rowFirst, int rowLast, int colFirst, int colLast) = 0;
  // Removes the merged range holding the cell; false with "this cell isn't in merging block"
  // when no range holds it.
  virtual bool delMerge(int row, int col) = 0;
  virtual int mergeSize() const = 0;
  // Merged range `index` (0 to mergeSize()-1); false with "index is out of range".
  virtual bool merge(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) = 0;
  virtual bool delMergeByIndex(int index) = 0;

  // ---- Pictures on the sheet ----------------------------------------------------------------
  // `pictureId` is the number IBookT::addPicture2 (or addPicture) returned, the index
  // IBookT::getPicture takes. Sizes and offsets are pixels.
  // Example: sheet->setPicture2(2, 1, book->addPicture2(png, n), 100, 50);
  //
  // The pictures of the sheet: shapes anchored to cells that show a picture (absolute-anchored
  // ones are not counted on .xlsx sheets). 0 on a sheet without any. Failure: .xls -1; .xlsx -1
  // with "can't find drawing object" when the sheet's drawing part is missing.
  virtual int pictureSize() const = 0;
  // Picture `index` (0 to pictureSize()-1): returns the book's picture number it shows and
  // stores, through each pointer that is not null, its top and bottom rows, left and right
  // columns, its size and its offset into its top-left cell. -1 on failure: an index past the
  // pictures gives "picture not found" (.xls) or "picture index is out of range" (.xlsx; on a
  // sheet without pictures the message is left as it was); .xlsx books also give "can't find
  // drawing object", "can't find drawing relationships" or "picture not found" (the place is
  // given all the same). On .xls sheets -1 is also returned, place given, when the book holds
  // no such picture.
  virtual int getPicture(int index, int* rowTop, int* colLeft, int* rowBottom, int* colRight,
                         int* width, int* height, int* offset_x, int* offset_y) const = 0;
  // setPicture2 at the picture's own size times `scale`, which must be above 0 ("scale must be
  // greater than 0"; .xlsx: "picture size is too large" past the int range).
  //   sheet->setPicture(2, 1, book->addPicture("logo.png"), 0.5);
  virtual void setPicture(int row, int col, int pictureId, double scale = 1.0, int offset_x = 0,
                          int offset_y = 0, Position pos = POSITION_TWOCELL) = 0;
  // Places picture `pictureId` with its top left corner offset_x, offset_y pixels into the cell
  // (row, col), width x height pixels large. `pos`: POSITION_TWOCELL moves and sizes with the
  // cells, POSITION_ONECELL moves only, POSITION_ABSOLUTE neither. -1 as width (height) fills
  // the merged range holding the cell, or the cell alone, from the offset to its right (bottom)
  // edge. The picture ends in the cell where its size runs out, stepping over columns and rows
  // without size, and never past the last row and column. Negative offsets count as 0; an
  // offset larger than the cell counts as the cell's size and leaves "warning: offset_x exceed
  // cell's width", "warning: offset_y exceed cell's height" or "warning: offset_x and offset_y
  // exceed cell's size". Refused, nothing changed: "pictureId is out of range", the row and
  // column messages, "width and height must be -1 or more"; .xls sheets also "can't get access
  // to existing drawing object" for a drawing kept as read (see writeComment); .xlsx sheets
  // also "position must be in range 0-2", "sheet has no part in the package", "can't get access
  // to existing drawing object".
  virtual void setPicture2(int row, int col, int pictureId, int width, int height,
                           int offset_x = 0, int offset_y = 0,
                           Position pos = POSITION_TWOCELL) = 0;

  // ---- Page breaks ---------------------------------------------------------------------------
  // Failure values: the getters -1 (the two sizes cannot fail), the setters false. .xlsx books
  // keep breaks in the order they were added, .xls books in row (column) order. Refused alike,
  // nothing changed: an index outside 0 to size-1 (-1, "index is out of range"); removing a
  // break that is not there (false, "pagebreak not found"); a row or column off the grid (false,
  // the range message).
  virtual int getHorPageBreak(int index) const = 0;
  virtual int getHorPageBreakSize() const = 0;
  virtual int getVerPageBreak(int index) const = 0;
  virtual int getVerPageBreakSize() const = 0;
  // Adds (`pageBreak` true) or removes the break above `row`.
  virtual bool setHorPageBreak(int row, bool pageBreak = true) = 0;
  virtual bool setVerPageBreak(int col, bool pageBreak = true) = 0;

  // ---- Panes and outline ---------------------------------------------------------------------
  // Freezes the panes above `row` and left of `col`, replacing the panes the sheet had;
  // split(0, 0) removes them, on both formats. A selection of a pane that no longer exists goes
  // with it. A row or column off the grid is refused with the range message, nothing changed.
  //   sheet->split(1, 0);  // the first row stays in view
  virtual void split(int row, int col) = 0;
  // The frozen rows and columns (of a pane split but not frozen: the row and column where the
  // lower right pane starts). False with "worksheet is not splitted" when there are none.
  virtual bool splitInfo(int* row, int* col) const = 0;
  // Groups rows (columns) one outline level deeper; `collapsed` hides them. Levels go up to 7:
  // "exceeded outline level"; a range spanning different levels: "detect overlap"; reversed
  // ends: "must be rowFirst <= rowLast" ("must be colFirst <= colLast"); off the grid: the
  // range message. A refusal changes nothing; a success leaves "ok".
  virtual bool groupRows(int rowFirst, int rowLast, bool collapsed) = 0;
  virtual bool groupCols(int colFirst, int colLast, bool collapsed) = 0;
  // Where the summary row (column) of a group sits: below (right of) the group by default. These
  // four cannot fail; each leaves "ok".
  virtual bool groupSummaryBelow() const = 0;
  virtual void setGroupSummaryBelow(bool below) = 0;
  virtual bool groupSummaryRight() const = 0;
  virtual void setGroupSummaryRight(bool right) = 0;

  // ---- Ranges and the used area --------------------------------------------------------------
  // Structure edits (false on failure, nothing changed). A row or column off the grid fails
  // with the range message; reversed ends fail ("rowLast must be greater than or equal to
  // rowFirst", "colLast must be greater than or equal to colFirst"). An array formula moves
  // whole or not at all: an insertion inside its range, a removal or a clear of part of it
  // fails with "can't change part of an array"; the range of an array or shared formula moves
  // with its cells.
  //
  // Empties the cells of the range (values and formats), removes the merged ranges that touch
  // it and, on .xls books, the comments of its cells and the blank cells of each removed range,
  // inside the area or not. An array formula may be cleared whole or not at all ("can't change
  // part of an array").
  virtual bool clear(int rowFirst, int rowLast, int colFirst, int colLast) = 0;
  // Inserts empty columns colFirst..colLast (rows rowFirst..rowLast), moving the ones from
  // colFirst (rowFirst) on right (down). An insertion that would push a cell (a blank one too),
  // a merged range or, on .xls books, a comment or a hyperlink past the last column (row), or,
  // for rows, a row given a height, format, hidden mark or outline level past the last row,
  // fails with the range message and changes nothing; column widths and formats are cut at
  // the last column.
  //
  // What moves with the cells. Both formats: the cells with their values, formats and
  // formulas, the row heights and formats (removed rows take theirs along), the column widths
  // and formats, the merged ranges (a range across an insertion is cut in two around the new
  // rows or columns; one losing all its rows or columns goes) and the ranges of shared
  // formulas. .xls books also move the comments, the hyperlinks and this sheet's one-area
  // references in the book's defined names. .xlsx books leave comments, hyperlinks, defined
  // names, data validations and conditional formats where they were.
  //
  // References inside formulas are NOT adjusted on either format: a formula keeps its text,
  // so "A5" still names A5 after a row is inserted above it.
  virtual bool insertCol(int colFirst, int colLast) = 0;
  virtual bool insertRow(int rowFirst, int rowLast) = 0;
  // Removes columns colFirst..colLast (rows rowFirst..rowLast), moving the ones after them left
  // (up); the cells, comments (.xls) and hyperlinks (.xls) of the removed ones go. What moves is
  // as for insertCol; formula references are not adjusted.
  virtual bool removeCol(int colFirst, int colLast) = 0;
  virtual bool removeRow(int rowFirst, int rowLast) = 0;
  // Copies value, formula and format of one cell onto another of the same sheet; the target's
  // comment stays. A source without a record of its own (no value, formula or format) is
  // refused with "empty cell" and the target stays as it was: clear() empties a cell. On .xls
  // books a text cell that the file stored outside the shared string table is refused
  // ("unknown type of cell"). The copy of a cell of a shared or array formula is a formula of
  // its own with the text the source shows. Onto a cell of an array formula's range other than
  // its first: false, "cell is part of an array formula".
  virtual bool copyCell(int rowSrc, int colSrc, int rowDst, int colDst) = 0;
  // The used area: first row or column with a cell or a merged range, and one past the last.
  // Rows of their own (given a height, format, hidden mark or outline level) count too: on
  // .xlsx books at both ends, on .xls books at the end only. A save and a load keep the area
  // as it was. An empty sheet gives 0 for all four; "ok". -1 on failure.
  virtual int firstRow() const = 0;
  virtual int lastRow() const = 0;
  virtual int firstCol() const = 0;
  virtual int lastCol() const = 0;

  // ---- View and print settings -------------------------------------------------------------
  // Every call leaves "ok" when it succeeds, the getters too. Failure values: false, 0, null,
  // PAPER_DEFAULT, the margins 0.0. Refused alike on both formats, nothing changed:
  //   both zooms outside 10-400: "zoom must be in range 10-400";
  //   a margin (inches; also the one setHeader and setFooter take) that is NaN, infinite or
  //   negative: "margin must be a number of 0 or more";
  //   a paper code below 0 or above 65535: "paper is out of range";
  //   setPrintFit counts below 0: "page count must not be negative"; above 32767: "pages must
  //   be in range 0-32767".
  virtual bool displayGridlines() const = 0;
  virtual void setDisplayGridlines(bool show = true) = 0;
  virtual bool printGridlines() const = 0;
  virtual void setPrintGridlines(bool print = true) = 0;
  // Percent.
  virtual int zoom() const = 0;
  virtual void setZoom(int zoom) = 0;
  virtual int printZoom() const = 0;
  virtual void setPrintZoom(int zoom) = 0;
  // Fits the print-out on wPages x hPages pages (0: as many as needed); setPrintZoom turns
  // fitting off and keeps the counts.
  virtual bool getPrintFit(int* wPages, int* hPages) const = 0;
  virtual void setPrintFit(int wPages = 1, int hPages = 1) = 0;
  virtual bool landscape() const = 0;
  virtual void setLandscape(bool landscape = true) = 0;
  virtual Paper paper() const = 0;
  virtual void setPaper(Paper paper = PAPER_DEFAULT) = 0;
  // setPaper(PAPER_DEFAULT) leaves the paper to the printer.
  //
  // Header and footer texts with their margins in inches; header() and footer() are null when
  // the sheet has none. A null text: .xls keeps the text (and sets the margin), .xlsx sets the
  // empty text. A text over 255 UTF-16 units (a character beyond U+FFFF counts two) is refused:
  // false, "string is too long"; the margin is checked first; a refused call keeps the old text
  // and margin. The text is stored as given,
  // codes included, on both formats; spreadsheet programs expand the codes when they print: &L,
  // &C and &R start the left, centre and right sections, &P is the page number, &N the number
  // of pages, &D the date, &T the time, &A the sheet's name, &F the file's name, && one "&".
  //   sheet->setFooter("&LConfidential&RPage &P of &N", 0.3);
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
  // Whether row numbers and column letters are printed.
  virtual bool printRowCol() const = 0;
  virtual void setPrintRowCol(bool print = true) = 0;

  // ---- Print titles and print area (defined names of the sheet) ------------------------------
  // The rows (columns) repeated on every printed page. False with "not found" when the sheet
  // has none. The setters take the ends in either order and store them in order:
  // setPrintRepeatRows(5, 2) repeats rows 2-5 ($3:$6), as setPrintRepeatRows(2, 5) does; the
  // print area likewise. A row or column off the grid is refused with the range message,
  // nothing changed; .xlsx books alone take -1, -1 as the print area's rows (columns) for whole
  // columns (rows), which printArea gives back as -1.
  virtual bool printRepeatRows(int* rowFirst, int* rowLast) = 0;
  virtual void setPrintRepeatRows(int rowFirst, int rowLast) = 0;
  virtual bool printRepeatCols(int* colFirst, int* colLast) = 0;
  virtual void setPrintRepeatCols(int colFirst, int colLast) = 0;
  // The print area (the first area when it has several); false when there is none (.xls "not
  // found", .xlsx "named range is not found").
  virtual bool printArea(int* rowFirst, int* rowLast, int* colFirst, int* colLast) = 0;
  virtual void setPrintArea(int rowFirst, int rowLast, int colFirst, int colLast) = 0;
  virtual void clearPrintRepeats() = 0;
  virtual void clearPrintArea() = 0;

  // ---- Defined names and tables ------------------------------------------------------------
  // Names that refer to one range of this sheet. scopeId -1 is the workbook, 0 or more the
  // sheet with that index; -2 matches any scope in getNamedRange and delNamedRange and means
  // this sheet in setNamedRange. Names compare without regard to letter case. Both formats
  // answer alike; the grid (.xls 65,536 rows x 256 columns, .xlsx 1,048,576 x 16,384) and the
  // whole rows and columns of .xlsx (below) are the only differences.
  //
  // The range of a name; false with "named range is not found" when there is none.
  virtual bool getNamedRange(const C* name, int* rowFirst, int* rowLast, int* colFirst,
                             int* colLast, int scopeId = -2, bool* hidden = 0) = 0;
  // Creates the name, or changes the range of the name of that scope. The name must be one
  // word of the formula language that reads as nothing else, as the .xlsx format requires on
  // both: a letter (of any script), "_" or "\" first, then letters, digits, "_", ".", "?" or
  // "\", at most 255 characters, and no cell, row or column in A1 or R1C1 notation ("A1",
  // "XFD1", "R1C1", "R", "C2") and no boolean. Reversed corners are swapped. Refused, in this order, changing
  // nothing: a space in the name ("space symbol isn't allowed"); a null, empty, too long or
  // malformed name such as "1abc", "a+b" or "x!y" ("incorrect name"); a scope below -2 or
  // beyond the sheets ("scopeId is out of range"); a row or column outside the grid (the range
  // message, "row must be in range 0-65535" on .xls). On .xlsx a row pair of -1, -1 names whole
  // columns and a column pair of -1, -1 whole rows; .xls refuses -1 as outside the grid. Names
  // loaded from a file are kept as they are. Example:
  //   sheet->setNamedRange("Totals", 9, 9, 0, 3);  // Totals: $A$10:$D$10, local to this sheet
  virtual bool setNamedRange(const C* name, int rowFirst, int rowLast, int colFirst,
                             int colLast, int scopeId = -2, bool hidden = false) = 0;
  // False with "named range is not found" when there is no such name.
  virtual bool delNamedRange(const C* name, int scopeId = -2) = 0;
  virtual int namedRangeSize() const = 0;
  // Name `index` (0 to namedRangeSize()-1) with its range, scope and hidden flag; null with
  // "index is out of range".
  virtual const C* namedRange(int index, int* rowFirst, int* rowLast, int* colFirst,
                              int* colLast, int* scopeId = 0, bool* hidden = 0) = 0;
  // Tables (list objects), read only.
  // tableSize counts them; table returns table `index`'s name (its display name when it has no
  // other) and fills its range and its numbers of header and totals rows. Null with "index is
  // out of range" or "table is not found" (a damaged package).
  virtual int tableSize() const = 0;
  virtual const C* table(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast,
                         int* headerRowCount, int* totalsRowCount) = 0;

  // ---- Hyperlinks and filters ----------------------------------------------------------------
  // Hyperlinks. A link is one text: an address
  // holding "://" is used whole; otherwise a place inside a book follows a "#"
  // ("report.xlsx#Sheet2!B4", "#Sheet2!A1"), and a text with "!" and no "#" is a place in this
  // book ("Sheet2!B4"); anything else is an external target ("mailto:a@b.org", "notes.txt").
  // Characters a URI cannot hold are stored %-encoded, and hyperlink() returns the target as
  // stored. hyperlinkSize counts the links ("ok", 0 when there are none).
  // addHyperlink on the range of an existing link replaces that link in its place; it refuses,
  // on both formats and changing nothing: a row or column off the grid (the range message),
  // reversed ends ("rowLast must be greater than or equal to rowFirst", "colLast must be
  // greater than or equal to colFirst"), a null text ("hyperlink is null"; the empty text makes
  // a link without a target), a text over 2,079 UTF-16 units, the most spreadsheet programs
  // keep ("string is too long").
  // hyperlink and delHyperlink (which removes link `index`, moving the later ones down) take an
  // index from 0 to hyperlinkSize()-1: else null or false with "index is out of range".
  virtual int hyperlinkSize() const = 0;
  virtual const C* hyperlink(int index, int* rowFirst, int* rowLast, int* colFirst,
                             int* colLast) = 0;
  virtual bool delHyperlink(int index) = 0;
  virtual void addHyperlink(const C* hyperlink, int rowFirst, int rowLast, int colFirst,
                            int colLast) = 0;
  // The sheet's auto-filter, made on first use and owned by the sheet (.xlsx books; the .xls
  // book has no filters, returns null and leaves the message as it was). Later calls return the
  // same object until removeFilter, which deletes the filter, its settings and its name (rows it
  // hid stay hidden). A filter with a range is saved with the hidden name _xlnm._FilterDatabase
  // of this sheet saying the range, applied or not, as other programs need it to show the
  // filter. applyFilter carries the filter out: it sorts the rows of the sort range (a stable
  // sort: numbers, texts, booleans, errors; empty keys last), records the range as the hidden
  // name _xlnm._FilterDatabase and hides exactly the data rows that fail a filter column,
  // showing the others; a filter without columns leaves the rows alone. A sort that would
  // split an array formula or move a reference off the sheet is refused before anything moves
  // ("the sort range cuts through an array formula", "the sort would move a formula's reference
  // off the sheet"), and text patterns too costly to match stop the call with "filter is too
  // complex to apply" before any row is hidden. On .xls books applyFilter and removeFilter do
  // nothing. Example:
  //   IAutoFilterT<char>* f = sheet->autoFilter();
  //   f->setRef(0, 100, 0, 3);                                  // A1:D101, header in row 1
  //   f->column(2)->setCustomFilter(OPERATOR_GREATERTHAN, "10");
  //   sheet->applyFilter();
  virtual IAutoFilterT<C>* autoFilter() = 0;
  virtual void applyFilter() = 0;
  virtual void removeFilter() = 0;

  // ---- The sheet itself ------------------------------------------------------------------------
  // The sheet's name (a returned text: see the top of this file).
  virtual const C* name() const = 0;
  // Renames the sheet. A name longer than 31 characters is cut to 31 with the message "warning:
  // sheet's name is cut to 31 characters". Refused, the name unchanged: a null or empty name,
  // one with a control character or one of : \ / ? * [ ], or with an apostrophe at either end
  // ("incorrect sheet name"); the name of another sheet, letter case ignored ("book already
  // contains such sheet name").
  virtual void setName(const C* name) = 0;
  // Protection (false / nothing on failure).
  virtual bool protect() const = 0;
  // `password` may be null (the sheet keeps its verifier); a negative `enhancedProtection`
  // keeps the permissions. A password replaces the verifier of either form: .xlsx transitional
  // books store the 16-bit verifier of its characters, strict ones a salted SHA-512 hash.
  virtual void setProtect(bool protect = true, const C* password = 0,
                          EnhancedProtection enhancedProtection = ENHANCEDPROTECTION_DEFAULT) = 0;
  // SHEETSTATE_VISIBLE on failure.
  virtual SheetState hidden() const = 0;
  // Hides or shows the sheet (states other than 0-2: "hidden is out of range"). The last visible
  // sheet cannot be hidden ("a workbook must contain at least one visible worksheet"), and a
  // value outside SheetState fails ("hidden is out of range").
  virtual bool setHidden(SheetState state = SHEETSTATE_HIDDEN) = 0;
  // The top-left cell shown (0, 0 when the sheet names none) and right-to-left display; these
  // leave "ok". setTopLeftView refuses a cell off the sheet with the range message, the view
  // unchanged. Example:
  //   sheet->setTopLeftView(100, 0);  // the view opens scrolled to A101
  virtual void getTopLeftView(int* row, int* col) const = 0;
  virtual void setTopLeftView(int row, int col) = 0;
  virtual bool rightToLeft() const = 0;
  virtual void setRightToLeft(bool rightToLeft = true) = 0;
  // Fits the widths of columns colFirst..colLast (-1: up to the last used column; columns
  // outside the used ones are left alone) to the cells they hold at the call in rows rowFirst
  // up to, NOT including, rowLast (-1: to the last used row), each at most 255 characters; a
  // column without cells there gets the default width. Note the order: first row, first
  // column, last row, last column. Refused, nothing changed: a row or column off the grid (the
  // range message; -1 is taken for the last ones), a last before its first ("rowLast must be
  // greater than or equal to rowFirst", "colLast must be greater than or equal to colFirst").
  virtual void setAutoFitArea(int rowFirst, int colFirst, int rowLast, int colLast) = 0;
  // A1 addresses, on both formats within the .xlsx limits; a coordinate without "$" is
  // relative. addrToRowCol("$B3") gives row 2, col 1, rowRelative true, colRelative false; a
  // column too long for an int fails with "col must be in range 0-16383".
  virtual void addrToRowCol(const C* addr, int* row, int* col, bool* rowRelative = 0,
                            bool* colRelative = 0) = 0;
  // rowColToAddr(2, 1, true, false) is "$B3"; row -1 gives the column alone ("B"). Null with
  // "row must be in range 0-1048575" or "col must be in range 0-16383".
  virtual const C* rowColToAddr(int row, int col, bool rowRelative = true,
                                bool colRelative = true) = 0;
  // The sheet's tab colour. setTabColor(color) takes a palette index 0-65, or COLOR_AUTO, which
  // removes the tab colour; in RGB mode an .xlsx book takes a colour packed as 0xRRGGBB instead
  // (the .xls book takes palette indexes in either mode). setTabColor(red, green, blue) takes
  // parts 0-255 on both formats. Anything else: "color is out of range", the colour kept.
  virtual void setTabColor(Color color) = 0;
  virtual void setTabColor(int red, int green, int blue) = 0;
  // Turns off the error checks `iError` (1-255, else "ignored error must be in range 1-255") over
  // a range. Note the order: first row, first column, last row, last column. Reversed corners
  // are swapped, on both formats, so (3, 3, 0, 0) is the range A1:D4. Refused, false and
  // nothing changed: a row or column off the grid (the range message); a range that one with
  // the same checks already covers, either way round ("ignored error already exists").
  virtual bool addIgnoredError(int rowFirst, int colFirst, int rowLast, int colLast,
                               IgnoredError iError) = 0;

  virtual ~ISheetT() {}
};

}  // namespace korvo
