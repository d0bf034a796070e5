// SheetImplT: one sheet of an .xls book, the sheet interface over the records of one BIFF8
// sheet substream. Every cell is found through the cell directory (SheetIndex), whose slot names
// the cell's record by kind and position in that kind's vector. Records are appended, never
// erased: overwriting a cell with a value of another kind appends a new record and re-points
// the slot, and the writer walks the directory, so records no slot names are not saved.
//
// The drawing layer (MsoDrawing records with their Obj, TxO and embedded charts) is read into the
// drawing model and the Note records into the note list; both write back the bytes they read
// while nothing changed them. Records the sheet does not model (conditional formats, ...) are
// held as bytes together with the place of the written substream they belong to, and are
// written back there unchanged. A substream that is not a worksheet (chart sheet, macro sheet)
// is held whole as bytes.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/XString.h"
#include "biff/stream/Biff.h"
#include "biff/stream/Bof.h"
#include "biff/globals/GlobalRecords.h"
#include "biff/drawing/Objects.h"
#include "biff/sheet/CellArena.h"
#include "biff/sheet/CellEdit.h"
#include "biff/sheet/CellRecords.h"
#include "biff/sheet/ColInfo.h"
#include "biff/sheet/DBCell.h"
#include "biff/sheet/Dimensions.h"
#include "biff/sheet/Feat.h"
#include "biff/sheet/Feat11.h"
#include "biff/sheet/Formula.h"
#include "biff/sheet/HLink.h"
#include "biff/sheet/Index.h"
#include "biff/sheet/Label.h"
#include "biff/sheet/MergeCells.h"
#include "biff/sheet/PageBreaks.h"
#include "biff/sheet/PageSetup.h"
#include "biff/sheet/Row.h"
#include "biff/sheet/SheetBook.h"
#include "biff/sheet/SheetIndex.h"
#include "biff/sheet/SheetProtection.h"
#include "biff/sheet/SheetSettings.h"
#include "biff/sheet/SheetView.h"
#include "korvo/ISheetT.h"

namespace korvo {

template <class C> class FormatImplT;

// A BIFF5 RString's text and its runs in the BIFF8 layout (SheetImplBiff5.cpp).
bool biff5RichString(const std::vector<char>& d, u16 codePage, std::u16string& units, std::string& runs);

template <class C>
class SheetImplT : public ISheetT<C> {
public:
  // An empty worksheet of `book` named `name` (copied; null is the empty name). It does not add
  // itself to the book.
  SheetImplT(const C* name, SheetBookT<C>* book);
  // A deep copy that still belongs to the source's book.
  SheetImplT(const SheetImplT& other);
  SheetImplT& operator=(const SheetImplT&) = delete;
  ~SheetImplT() override;

  // ---- what the book uses ----

  // Reads one substream from its BOF to the matching EOF. Cells and Row records of row r are
  // kept only when (firstRow == -1 || r >= firstRow) && (endRow == -1 || r < endRow); every other
  // record is kept whatever the range. Damage throws kverror with the record's message.
  void read(Xls& xls, int firstRow, int endRow);
  // The largest shared string index the sheets' LabelSst records named while the table was
  // still being decoded (their check waits for the table): `seen` is that index + 1, 0 for none.
  struct PendingSstIndexes {
    u64 seen = 0;
  };
  // As `read`, with the table still being decoded when `pending` is not null: the LabelSst
  // records' indexes are noted there instead of checked, for `checkSstIndexes` once the table
  // is complete.
  void read(Xls& xls, int firstRow, int endRow, PendingSstIndexes* pending);
  // Throws the error of a LabelSst record whose index is past the table, as reading the record
  // with the table complete would have, when one of the indexes noted in `pending` is.
  static void checkSstIndexes(const PendingSstIndexes& pending, u32 count);
  // The "warning: ..." the last read leaves for the load (what a BIFF5 sheet could not keep),
  // empty when it has none.
  const std::string& loadWarning() const { return loadWarning_; }
  // Writes the whole substream, BOF to EOF, in the fixed record order. Also sorts the column
  // records, refreshes the column default formats, recomputes the used range and adds a Row
  // record for every row that has cells but none.
  void write(Xls& xls);
  // The BOF's substream type (0x0010 worksheet, 0x0020 chart).
  u16 docType() const { return bof_.docType(); }
  // For tests of the chart model only: makes this sheet a substream of type `docType` held whole
  // as `records` (identifier and body each, from its BOF through its EOF), as a chart sheet read
  // from a file is held.
  void holdSubstream(u16 docType, const std::vector<std::pair<u16, std::string>>& records);
  // The sheet's position in its book's list, 0 when it is not there.
  int getTab() const;
  // Sets or clears the selected flag of the sheet's window.
  void setSelected(bool selected);
  bool refA1() const { return calcRefMode_.value() != 0; }
  void setRefA1(bool a1) { calcRefMode_.setValue(a1 ? 1 : 0); }
  SheetBookT<C>* book() const { return book_; }
  // The first external-reference block of the book that holds the ExternSheet; null when none.
  SupBookBlock* getSelfRefSupBookBlock() const;
  // Whether the i-th name of the book is one 3-D cell or area token (7 or 11 bytes) that reaches
  // this sheet through an own-book XTI entry. An XTI index past the ExternSheet: "error in XTI".
  bool isNamedRangeFoundInSheet(size_t i) const;
  // Follows names removed from the book's list in every formula the sheet holds (see
  // SheetBookT::removeNames).
  void renumberNames(const NameRemoval& removal);

  // ---- services of the sheet's own operations (public for the tests) ----

  // "row must be in range 0-65535" / "col must be in range 0-255"; negatives count as too large.
  static void checkRanges(int row, int col);
  // The Row record of the row, or null; the records are in the order read or added.
  Row* findRow(int row);
  // The XF index a new value takes when no format is given: the cell's own, else its column's
  // default, else 15.
  u16 getFormatID(u16 row, u16 col) const;
  // Recomputes the used range from the cells, the Row records and (later) the merged ranges.
  void recalcDimensions();
  static bool isRowInRange(int row, int first, int last) {
    return !(first != -1 && row < first) && (last == -1 || row < last);
  }
  // True when the LabelSst record names this string index, the record `except` excepted.
  bool usesSstIndex(u32 isst, const LabelSst* except) const;
  // True when a LabelSst record of any sheet of the book other than `record` (one of this
  // sheet's) names the record's string index. Constant time through the string table's
  // reference counts, which are counted again from every sheet when they are unknown or no
  // longer add up to the sheets' records.
  bool sstIndexShared(const LabelSst& record) const;
  // Makes the Label and RString cells whose record would not fit one BIFF8 record LabelSst
  // cells, their text (with an RString's runs) added to the book's string table: some writers
  // store labels of up to 32,767 characters over Continue records, which not every reader
  // follows, while every reader follows the table's. The book calls it before it writes the
  // table; the cells read as before.
  void shareOversizedLabels();
  // Hands the master role of a shared formula on when (row, col) is its master cell.
  void delSharedFormula(u16 row, u16 col);
  // Refuses ("cell is part of an array formula") a write into a cell of an array formula's
  // range other than its master: the array's formula alone gives those cells their values.
  void refuseArrayMember(u16 row, u16 col) const;
  const SheetIndex& cellIndex() const { return index_; }
  const Dimensions& dimensions() const { return dims_; }

  // ---- rows and columns: the one source of pixel sizes (pictures and comments use it) ----

  // The column's width in pixels: 0 when hidden, else from its ColInfo record or the default.
  int colWidthPx(int col) const;
  // The row's height in pixels (twips / 15, truncated), from its Row record or the default.
  unsigned rowHeightInt(u16 row) const;
  // The body of setCol; the trailing flag has no effect. Throws on failure.
  bool setCol2(int colFirst, int colLast, double width, IFormatT<C>* format, bool hidden, bool);
  // The cell anchor of a box width x height pixels whose top-left corner lies dx, dy pixels
  // into the cell (row, col). A width or height of -1 reaches to the end of the cell, or of the
  // merged range that holds it. The walks stop at the last column and row; a start cell of 0
  // pixels gives offset 0. Sizes below -1 and negative offsets are refused.
  OfficeArtCoord calcCoord(u16 row, u16 col, int width, int height, int dx, int dy);
  // The anchor of a picture placed at (row, col): negative offsets count as 0, larger ones are
  // clamped to the cell, and `warning` becomes the message the placing leaves ("ok" or a
  // "warning: ..." text). A width or height of -1 reaches to the end of the cell.
  OfficeArtCoord pictureAnchor(int row, int col, int width, int height, int offsetX, int offsetY,
                               std::string& warning);
  // The anchor flags of a picture position (0, 2 or 3); an unknown position is refused.
  static u16 anchorFlags(Position position);
  // A picture's size in pixels at a scale; a scale not above 0 (or NaN) is refused.
  static unsigned scaledSize(unsigned px, double scale);
  // Turns an anchor back into cells and pixels; each pointer may be null.
  void extractPictureCoordAndSize(const OfficeArtCoord& anchor, int* rowTop, int* colLeft,
                                  int* rowBottom, int* colRight, int* width, int* height,
                                  int* offsetX, int* offsetY) const;

  // ---- merged ranges and structure edits ----

  // True when some merged range shares a cell with the area.
  bool isOverlap(int rowFirst, int rowLast, int colFirst, int colLast) const;
  const std::vector<MergeCells>& mergeCellsRecords() const { return merges_; }
  const std::vector<Row>& rowRecords() const { return rows_; }
  const std::vector<ColInfo>& colInfoRecords() const { return colInfos_; }
  const Guts& guts() const { return guts_; }
  DefaultRowHeight& defaultRowHeight() { return defaultRowHeight_; }
  // Moves or drops the sheet's notes: `place` gets each note's row and column and returns false
  // for a note that goes. The one place where an edit reaches the notes (and, with them, the
  // drawing objects behind them).
  void relocateNotes(const std::function<bool(unsigned& row, unsigned& col)>& place);
  // The sheet's drawing layer and its notes; the drawing is absent while the sheet has none.
  // Handing the drawing out for change forgets the sheet's list of pictures.
  Objects& drawing() {
    drawingChanged();
    return objects_;
  }
  const Objects& drawing() const { return objects_; }
  const std::vector<NoteSh>& notes() const { return notes_; }
  // ---- what comments and pictures add to the drawing layer (SheetImplDrawing.cpp) ----

  // A shape id for a new shape of this sheet, counted in the drawing record (csp, spidCur). A
  // sheet without a drawing first gets one: the drawing container, a drawing record whose
  // drawing id no other sheet's drawing has, and the top group with its patriarch. Ids follow
  // the drawing's last one while that stays in a 1024-id cluster no other sheet uses; else, and
  // after a damaged counter, they go on in the first cluster past every id of the book. No id
  // left: "error in record OfficeArtFDG", nothing changed.
  u32 newShapeId();
  // An Obj id that no object of the sheet carries, loaded ones included, after the sheet's
  // counter. None left: "error in record Obj".
  u16 newObjectId();
  // Puts a new shape (owned from then on) into the drawing, which newShapeId has begun: into the
  // top group while the drawing holds only its patriarch, else into a fragment of its own before
  // the rules. Returns the fragment its object records go to.
  MsoDrawingWithObjects& addShape(OfficeArtSpContainer* shape);
  // An empty fragment for a further piece of a shape, before the rules.
  MsoDrawingWithObjects& addFragment();

  // Where a structure edit moves the sheet's hyperlinks: each link's range moves as
  // CellEdit::moveRange says and a link with nothing left goes.
  void moveHyperlinks(const CellEdit& edit);

  // ---- ISheetT: cells ----
  CellType cellType(int row, int col) const override;
  bool isFormula(int row, int col) const override;
  IFormatT<C>* cellFormat(int row, int col) const override;
  void setCellFormat(int row, int col, IFormatT<C>* format) override;
  const C* readStr(int row, int col, IFormatT<C>** format = 0) override;
  bool writeStr(int row, int col, const C* value, IFormatT<C>* format = 0,
                CellType type = CELLTYPE_STRING) override;
  double readNum(int row, int col, IFormatT<C>** format = 0) const override;
  bool writeNum(int row, int col, double value, IFormatT<C>* format = 0) override;
  bool readBool(int row, int col, IFormatT<C>** format = 0) const override;
  bool writeBool(int row, int col, bool value, IFormatT<C>* format = 0,
                 int errorCode = ERRORTYPE_NOERROR) override;
  bool readBlank(int row, int col, IFormatT<C>** format = 0) const override;
  bool writeBlank(int row, int col, IFormatT<C>* format) override;
  const C* readFormula(int row, int col, IFormatT<C>** format = 0) override;
  bool writeFormula(int row, int col, const C* expr, IFormatT<C>* format = 0) override;
  bool writeFormulaNum(int row, int col, const C* expr, double value,
                       IFormatT<C>* format = 0) override;
  bool writeFormulaStr(int row, int col, const C* expr, const C* value,
                       IFormatT<C>* format = 0) override;
  bool writeFormulaBool(int row, int col, const C* expr, bool value,
                        IFormatT<C>* format = 0) override;
  const C* readComment(int row, int col) const override;
  void writeComment(int row, int col, const C* value, const C* author, int width,
                    int height) override;
  void removeComment(int row, int col) override;
  bool isDate(int row, int col) const override;
  ErrorType readError(int row, int col) const override;
  bool writeError(int row, int col, ErrorType error, IFormatT<C>* format = 0) override;

  // ---- ISheetT: rows and columns ----
  double colWidth(int col) const override;
  double rowHeight(int row) const override;
  bool setCol(int colFirst, int colLast, double width, IFormatT<C>* format = 0,
              bool hidden = false) override;
  bool setRow(int row, double height, IFormatT<C>* format = 0, bool hidden = false) override;
  bool rowHidden(int row) const override;
  bool setRowHidden(int row, bool hidden) override;
  bool colHidden(int col) const override;
  bool setColHidden(int col, bool hidden) override;

  // ---- ISheetT: merged ranges ----
  bool getMerge(int row, int col, int* rowFirst, int* rowLast, int* colFirst,
                int* colLast) override;
  bool setMerge(int rowFirst, int rowLast, int colFirst, int colLast) override;
  bool delMerge(int row, int col) override;
  int mergeSize() const override;
  bool merge(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) override;
  bool delMergeByIndex(int index) override;

  // ---- ISheetT: pictures ----
  int pictureSize() const override;
  // The book asks for the picture id alone.
  int getPicture(int index, int* rowTop = 0, int* colLeft = 0, int* rowBottom = 0,
                 int* colRight = 0, int* width = 0, int* height = 0, int* offset_x = 0,
                 int* offset_y = 0) const override;
  void setPicture(int row, int col, int pictureId, double scale = 1.0, int offset_x = 0,
                  int offset_y = 0, Position pos = POSITION_TWOCELL) override;
  void setPicture2(int row, int col, int pictureId, int width, int height, int offset_x = 0,
                   int offset_y = 0, Position pos = POSITION_TWOCELL) override;

  // ---- ISheetT: page breaks ----
  int getHorPageBreak(int index) const override;
  int getHorPageBreakSize() const override;
  int getVerPageBreak(int index) const override;
  int getVerPageBreakSize() const override;
  bool setHorPageBreak(int row, bool pageBreak = true) override;
  bool setVerPageBreak(int col, bool pageBreak = true) override;

  // ---- ISheetT: panes and outline ----
  void split(int row, int col) override;
  bool splitInfo(int* row, int* col) const override;
  bool groupRows(int rowFirst, int rowLast, bool collapsed) override;
  bool groupCols(int colFirst, int colLast, bool collapsed) override;
  bool groupSummaryBelow() const override;
  void setGroupSummaryBelow(bool below) override;
  bool groupSummaryRight() const override;
  void setGroupSummaryRight(bool right) override;

  // ---- ISheetT: ranges and the used area ----
  bool clear(int rowFirst, int rowLast, int colFirst, int colLast) override;
  bool insertCol(int colFirst, int colLast) override;
  bool insertRow(int rowFirst, int rowLast) override;
  bool removeCol(int colFirst, int colLast) override;
  bool removeRow(int rowFirst, int rowLast) override;
  bool copyCell(int rowSrc, int colSrc, int rowDst, int colDst) override;
  int firstRow() const override;
  int lastRow() const override;
  int firstCol() const override;
  int lastCol() const override;

  // ---- ISheetT: view and print settings ----
  bool displayGridlines() const override;
  void setDisplayGridlines(bool show = true) override;
  bool printGridlines() const override;
  void setPrintGridlines(bool print = true) override;
  int zoom() const override;
  void setZoom(int zoom) override;
  int printZoom() const override;
  void setPrintZoom(int zoom) override;
  bool getPrintFit(int* wPages, int* hPages) const override;
  void setPrintFit(int wPages = 1, int hPages = 1) override;
  bool landscape() const override;
  void setLandscape(bool landscape = true) override;
  Paper paper() const override;
  void setPaper(Paper paper = PAPER_DEFAULT) override;
  const C* header() const override;
  bool setHeader(const C* header, double margin) override;
  double headerMargin() const override;
  const C* footer() const override;
  bool setFooter(const C* footer, double margin) override;
  double footerMargin() const override;
  bool hCenter() const override;
  void setHCenter(bool hCenter = true) override;
  bool vCenter() const override;
  void setVCenter(bool vCenter = true) override;
  double marginLeft() const override;
  void setMarginLeft(double margin) override;
  double marginRight() const override;
  void setMarginRight(double margin) override;
  double marginTop() const override;
  void setMarginTop(double margin) override;
  double marginBottom() const override;
  void setMarginBottom(double margin) override;
  bool printRowCol() const override;
  void setPrintRowCol(bool print = true) override;
  bool printRepeatRows(int* rowFirst, int* rowLast) override;
  void setPrintRepeatRows(int rowFirst, int rowLast) override;
  bool printRepeatCols(int* colFirst, int* colLast) override;
  void setPrintRepeatCols(int colFirst, int colLast) override;
  bool printArea(int* rowFirst, int* rowLast, int* colFirst, int* colLast) override;
  void setPrintArea(int rowFirst, int rowLast, int colFirst, int colLast) override;
  void clearPrintRepeats() override;
  void clearPrintArea() override;

  // ---- ISheetT: defined names and tables ----
  bool getNamedRange(const C* name, int* rowFirst, int* rowLast, int* colFirst, int* colLast,
                     int scopeId = -2, bool* hidden = 0) override;
  bool setNamedRange(const C* name, int rowFirst, int rowLast, int colFirst, int colLast,
                     int scopeId = -2, bool hidden = false) override;
  bool delNamedRange(const C* name, int scopeId = -2) override;
  int namedRangeSize() const override;
  const C* namedRange(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast,
                      int* scopeId = 0, bool* hidden = 0) override;
  int tableSize() const override;
  const C* table(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast,
                 int* headerRowCount, int* totalsRowCount) override;
  // The book's form of getNamedRange, with the name's position in the book's list.
  bool getNamedRangeW(const wchar_t* name, int* rowFirst, int* rowLast, int* colFirst,
                      int* colLast, int scopeId, bool* hidden, int* index);

  // ---- ISheetT: hyperlinks and filters ----
  int hyperlinkSize() const override;
  const C* hyperlink(int index, int* rowFirst, int* rowLast, int* colFirst,
                     int* colLast) override;
  bool delHyperlink(int index) override;
  void addHyperlink(const C* hyperlink, int rowFirst, int rowLast, int colFirst,
                    int colLast) override;
  IAutoFilterT<C>* autoFilter() override;
  void applyFilter() override;
  void removeFilter() override;

  // ---- ISheetT: the sheet itself ----
  const C* name() const override;
  // A null name fails with "incorrect sheet name"; the book cuts names to 31 characters.
  void setName(const C* name) override;
  bool protect() const override;
  void setProtect(bool protect = true, const C* password = 0,
                  EnhancedProtection enhancedProtection = ENHANCEDPROTECTION_DEFAULT) override;
  SheetState hidden() const override;
  bool setHidden(SheetState state = SHEETSTATE_HIDDEN) override;
  void getTopLeftView(int* row, int* col) const override;
  void setTopLeftView(int row, int col) override;
  bool rightToLeft() const override;
  void setRightToLeft(bool rightToLeft = true) override;
  void setAutoFitArea(int rowFirst, int colFirst, int rowLast, int colLast) override;
  void addrToRowCol(const C* addr, int* row, int* col, bool* rowRelative = 0,
                    bool* colRelative = 0) override;
  const C* rowColToAddr(int row, int col, bool rowRelative = true,
                        bool colRelative = true) override;
  void setTabColor(Color color) override;
  void setTabColor(int red, int green, int blue) override;
  bool addIgnoredError(int rowFirst, int colFirst, int rowLast, int colLast,
                       IgnoredError iError) override;

  // True when a number format text shows a date or time (a d, m, y, h or s outside brackets
  // and quotes).
  static bool findDateChars(const C* text);

  // Where an unmodelled record goes in the written substream: the step of the fixed record
  // order whose records it stands among. Exposed for the tests.
  enum Place : u8 {
    PlacePageBreaks = 6,
    PlacePageSetup = 7,
    PlaceProtection = 9,
    PlaceDrawing = 18,
    PlaceNotes = 19,
    PlaceWindow2 = 21,
    PlaceScl = 23,
    PlacePane = 24,
    PlaceSelection = 25,
    PlaceMerge = 27,
    PlacePhonetic = 28,
    PlaceHLink = 29,
    PlaceSheetExt = 31,
    PlaceOther = 32,
    PlaceFeat = 33,
    PlaceFeat11 = 34,
  };

private:
  // The default cell format, and the mark of a column without a format of its own.
  static constexpr u16 kDefaultXf = 15;
  static constexpr u32 kNoXf = 0xFFFFFFFFu;
  // A record kept as bytes with its place in the written substream.
  struct RawRecord {
    u8 place;
    Biff record;
  };
  // One of the optional records kept as bytes (HeaderFooter, Sort, ...).
  struct OptionalRaw {
    explicit OptionalRaw(u16 id) : record(id) {}
    bool present = false;
    Biff record;
  };

  bool biff5() const { return book_->bofVersion() <= BofVersionBiff5; }
  MemPool* pool() const { return book_->pool(); }
  std::string& message() const { return book_->message(); }

  // The reading loop's pieces.
  void resetForRead();
  // Reads a record the worksheet models (or one of its optional raw records); false, with
  // nothing read, for any other record.
  bool readWorksheetRecord(Xls& xls, u16 id, u16 size, int firstRow, int endRow);
  // What every record of a read asks of the book, asked once per read.
  struct ReadContext {
    bool biff5 = false;
    u32 sstCount = 0;  // entries of the string table, which a sheet read does not change
    PendingSstIndexes* pendingSst = nullptr;  // set while the table is being decoded
  } readContext_;
  void readRaw(Xls& xls, u16 id, u16 size, u8 place);
  OptionalRaw* optionalRaw(u16 id);
  // Files a record read in the sheet's directory, with the bytes it had after its fields.
  template <class Records>
  void fileCell(Records& records, const typename Records::value_type& record, CellKind kind,
                int firstRow, int endRow, RecordTail* tail = nullptr);
  // The bytes a cell record had after its fields (none for most).
  const RecordTail& cellTail(u32 slot) const {
    if (cellTails_.empty()) return NoTail::tail();
    const auto found = cellTails_.find(slot);
    return found == cellTails_.end() ? NoTail::tail() : found->second;
  }
  // A cell whose record is rewritten through the interface is a new record: the bytes the old
  // one had after its fields belonged to the old value and go with it.
  void dropCellTail(u32 slot) {
    if (!cellTails_.empty()) cellTails_.erase(slot);
  }
  void setColumnDefaults();
  void writeRaw(Xls& xls, u8 place) const;
  // The drawing layer in its place among the drawing records kept as bytes, then the notes.
  void writeDrawing(Xls& xls);
  // The store entry (pib, from 1) of the book's picture `pictureId` (getPicture's index);
  // "pictureId is out of range" when the book has no such picture.
  int pibOf(int pictureId) const;
  // The body of setPicture2: a picture-frame shape of the drawing anchored at (row, col) with
  // its Obj record, one more reference on its store entry; the message is "ok" or the warning
  // of offsets clamped to the cell. A refusal changes nothing.
  void placePicture(int row, int col, int pictureId, int width, int height, int offsetX, int offsetY,
                    Position position);
  // Takes a Note record into the note list; one that does not parse is kept as bytes.
  void readNote(Xls& xls, u16 size);
  // A BIFF5 note: its cell and its text bytes, in the book's code page, joined from the Note
  // records that continue it.
  struct Biff5Note {
    u16 row = 0, col = 0;
    std::string bytes;
  };
  // Takes a BIFF5 Note record: a new note, or (row 0xFFFF) more text of the note before it.
  void readBiff5Note(Xls& xls, u16 size, std::vector<Biff5Note>& notes);
  // Makes the notes comments of the sheet's drawing, as BIFF8 keeps them; a note that cannot
  // become one leaves the load's warning.
  void biff5NotesToComments(const std::vector<Biff5Note>& notes, u16 codePage);
  // Reads an RString, with the Continue records after it, into a Label cell of its text and
  // its runs in richRuns_; a record that does not parse is kept as bytes.
  void readRString(Xls& xls, u16 size, int firstRow, int endRow);
  // The records a BIFF5 sheet keeps as bytes, in their BIFF8 form; one that has none is
  // dropped (a DVal or CondFmt head is recounted) and leaves the load's warning.
  void rewriteBiff5Records(u16 codePage);
  // The runs of an RString cell (its slot's), null for any other cell.
  const std::string* richRunsOf(u32 slot) const {
    if (richRuns_.empty()) return nullptr;
    const auto found = richRuns_.find(slot);
    return found == richRuns_.end() ? nullptr : &found->second;
  }
  // Whether the cell goes out as one record: a Label, or an RString with its runs.
  static bool fitsOneRecord(const Label<C>& label, const std::string* runs);
  void writeCell(Xls& xls, u32 slot);
  // Writes a Label cell, as an RString when it has runs.
  void writeLabel(Xls& xls, const Label<C>& label, const std::string* runs) const;

  // The XF index the format argument names: `fallback` for null, else the format's position in
  // the book's list; a format the book does not hold throws `notFound`.
  u16 resolveFormat(IFormatT<C>* format, u16 fallback, const char* notFound) const;
  // The book's format of an XF index; a range error for an index past the list.
  IFormatT<C>* formatOf(u16 xf) const;
  // The slot of a cell (0 when it has none); the caller has checked the range.
  u32 slotOf(u16 row, u16 col) const { return index_(row, col); }
  // Points the cell at a new record appended to `records`.
  template <class Records>
  void appendCell(Records& records, const typename Records::value_type& record, CellKind kind) {
    const u32 slot = SheetIndex::makeSlot(kind, u32(records.size()));
    records.push_back(record);
    index_(record.row(), record.col()) = slot;
  }
  // The common steps of the value writers (range, format, same kind in place or a new record,
  // used range, "ok"); `set` gives the record its value.
  template <class Records, class Set>
  bool putCell(int row, int col, IFormatT<C>* format, CellKind kind, Records& records, Set&& set,
               bool alwaysSetXf);
  // The XF index of the record a slot names.
  u16 xfOf(u32 slot) const;
  void setXfOf(u32 slot, u16 xf);
  // The common tail of every value writer: the used range widens.
  void cellWritten(u16 row, u16 col) { dims_.update(row, col); }
  // The cached text of a formula cell: its own String record, else the one its block kept after
  // a ShrFmla or Array record (the master's); null when neither exists.
  const wchar_t* formulaString(const FormulaBlock<C>& block) const;
  // The returned text in the caller's form (kept in the sheet's buffer for char).
  const C* keep(const wchar_t* text) const;
  bool writeFormulaCom(int row, int col, const C* text, IFormatT<C>* format,
                       FormulaBlock<C>** block);
  // Which of the book's names reach this sheet, found in one pass and kept until the book's
  // namesVersion or the sheet's position moves, so that listing every name costs their number
  // rather than its square. The pass stops where the walk by position meets a name whose XTI
  // is past the ExternSheet: the names before it are found, and `error` holds its message for
  // whatever lies beyond.
  struct NamesHere {
    NamesHere() = default;
    // A copy of the sheet finds its names afresh.
    NamesHere(const NamesHere&) {}
    NamesHere& operator=(const NamesHere&) {
      built = false;
      return *this;
    }
    bool built = false;
    uint64_t version = 0;
    int tab = 0;
    size_t total = 0;
    std::vector<size_t> found;   // isNamedRangeFoundInSheet
    std::vector<size_t> listed;  // of those, the one-cell or one-area names namedRange numbers
    std::string error;           // empty when the pass went through every name
  };
  const NamesHere& namesHere() const;
  // The lookup behind getNamedRange and getNamedRangeW: false when no name matches.
  bool findNamedRange(const std::wstring& name, int* rowFirst, int* rowLast, int* colFirst,
                      int* colLast, int scopeId, bool* hidden, int* index) const;
  // Sets the rows (rows true) or the columns of this sheet's print titles; throws on failure.
  void setPrintTitles(bool rows, int first, int last);

  std::basic_string<C> name_;
  SheetBookT<C>* book_;
  mutable NamesHere namesHere_;
  // The parts of the book that reading a plain value cell touches, found once (the book keeps
  // them in place for its lifetime): the value reads then make no call on the book. Null
  // without a book.
  struct ValueLinks {
    std::string* message = nullptr;
    const std::vector<FormatImplT<C>*>* formats = nullptr;
    SST<C>* sst = nullptr;
  } links_;
  Bof bof_;
  Index indexRecord_;
  CalcMode calcMode_;
  CalcCount calcCount_;
  CalcRefMode calcRefMode_;
  CalcIter calcIter_;
  CalcDelta calcDelta_;
  CalcSaveRecalc calcSaveRecalc_;
  PrintRowCol printRowCol_;
  PrintGrid printGrid_;
  GridSet gridSet_;
  Guts guts_;
  DefaultRowHeight defaultRowHeight_;
  WsBool wsBool_;
  DefColWidth defColWidth_;
  Dimensions dims_;
  std::vector<OptionalRaw> optional_;
  DxGCol dxGCol_;

  // Copying a sheet copies its LabelSst records, of which the book's string table has not
  // counted the references: the copy makes the table count again at its next use.
  struct SstCopyMark {
    SST<C>* sst = nullptr;
    SstCopyMark() = default;
    explicit SstCopyMark(SST<C>* table) : sst(table) {}
    SstCopyMark(const SstCopyMark& other) : sst(other.sst) {
      if (sst) sst->forgetReferences();
    }
    SstCopyMark& operator=(const SstCopyMark&) = default;
  };

  std::vector<Row> rows_;
  // The bytes some writers put after a Row record's fields, by row; only rows whose record had
  // some are here. They follow the row wherever an edit moves it, stay while its fields change
  // through the interface (they do not depend on them) and go with its record.
  std::unordered_map<u16, RecordTail> rowTails_;
  // Every change to these records outside writeStr and read (a new record, a record's isst
  // changed) must keep the string table's reference counts (SST::addReference, dropReference)
  // or drop them (SST::forgetReferences).
  // The kinds a large sheet has by the hundred thousand grow in blocks: no copy of the records
  // when they grow and no spare capacity once read, at the price of a division per lookup. The
  // blocks come from the sheet's arena (declared first, so that it outlives them).
  template <class R>
  using Blocks = std::deque<R, CellAllocator<R>>;
  CellArena cellArena_;
  Blocks<LabelSst> labelSsts_{CellAllocator<LabelSst>(&cellArena_)};
  std::vector<Label<C>> labels_;
  Blocks<RK> rks_{CellAllocator<RK>(&cellArena_)};
  Blocks<Number> numbers_{CellAllocator<Number>(&cellArena_)};
  std::vector<DBCell> dbCells_;
  std::vector<RawRecord> raw_;
  std::vector<ColInfo> colInfos_;
  std::vector<Blank> blanks_;
  std::vector<BoolErr> boolErrs_;
  std::vector<FormulaBlock<C>> formulas_;

  SheetIndex index_;
  // The bytes some writers put after a cell record's fields, by the record's slot (its kind and
  // position, which stay with it when the cell moves); only records that had some are here, so
  // the records of a large sheet stay as small as their fields.
  std::unordered_map<u32, RecordTail> cellTails_;
  // The formatting runs of the RString cells, by the slot of the Label record that holds each
  // one's text (which stays with it when the cell moves), in the BIFF8 layout as readRich gives
  // them. A cell rewritten through the interface gets a record of another kind, without runs; a
  // format change keeps them.
  std::unordered_map<u32, std::string> richRuns_;
  std::wstring formulaText_;
  bool uncalcedPresent_ = false;
  Uncalced uncalced_;
  mutable XString textBuffer_;
  mutable std::string keeper_;
  mutable bool dimsStale_ = false;
  u32 colXf_[257];
  SstCopyMark sstMark_;

  // The Obj of a comment (object type 25 with the note's id) and the text object after it, each
  // with the fragment that holds it; null where there is none.
  struct CommentObjects {
    std::list<MsoDrawingWithObjects>::iterator objFragment, textFragment;
    Obj* obj = nullptr;
    TextObject* text = nullptr;
  };
  CommentObjects findComment(u16 idObj);
  // The shape whose object records follow a fragment: its last one.
  static OfficeArtSpContainer* shapeBefore(MsoDrawingWithObjects& fragment);
  // Removes a comment's shape, Obj, text box piece and TxO, and fragments left empty.
  void removeCommentObjects(u16 idObj);
  // Moves a comment's box by whole rows and columns, inside the sheet.
  void moveCommentObjects(u16 idObj, int rows, int cols);
  // The first fragment's lengths and counts are written from the model at the next save.
  void markDrawingChanged();
  // Refuses, with "can't get access to existing drawing object", to change a drawing that can
  // only be written back as read.
  void checkDrawingEditable() const;
  // The stAuthor bytes of a Note (count, option byte, characters) for an author text.
  static std::string noteAuthor(const std::wstring& author);
  // The body of writeComment once the arguments are checked: the comment's shape, Obj, text and
  // Note, replacing a comment the cell has. Text over 32,767 units, or a box or ids that do not
  // fit, throw before anything changes.
  void addComment(u16 row, u16 col, const std::u16string& text, const std::string& stAuthor, int width,
                  int height);

  // The drawing layer, written among the drawing records kept as bytes before the
  // `drawingAt_`-th of them (those records an old writer put outside the layer; a drawing the
  // file did not have goes after them all), and the notes.
  Objects objects_;
  // What pictureSize and getPicture list: the picture shapes of the drawing in drawing order,
  // found in one pass and kept until the drawing changes (every edit of objects_ calls
  // drawingChanged), so that reading every picture costs their number rather than its square.
  // The shapes live in the fragments' list nodes or behind their own pointers, so an edit
  // elsewhere in the drawing moves none of them.
  struct PicturesHere {
    PicturesHere() = default;
    // A copy of the sheet lists its own drawing afresh.
    PicturesHere(const PicturesHere&) {}
    PicturesHere& operator=(const PicturesHere&) {
      built = false;
      return *this;
    }
    bool built = false;
    size_t fragments = 0;
    std::vector<const OfficeArtSpContainer*> shapes;
  };
  mutable PicturesHere picturesHere_;
  const std::vector<const OfficeArtSpContainer*>& picturesHere() const;
  void drawingChanged() { picturesHere_.built = false; }
  size_t drawingAt_ = SIZE_MAX;
  std::vector<NoteSh> notes_;
  u16 objectIdCounter_ = 0;  // the last Obj id given out; only grows
  std::string loadWarning_;

  // Rows, columns, merges and structure edits.
  std::vector<MergeCells> merges_;
  // A Row record for a row that has none: the sheet's default height and flags.
  Row freshRow(u16 row) const;
  // The row's record, a fresh one appended when it has none.
  Row& rowRecord(u16 row);
  // Appends a fresh Row record and counts it in the used range as recalcDimensions does: a Row
  // record raises the last row and never lowers the first, which comes from the cells and the
  // merged ranges (Dimensions::update).
  void addRowRecord(u16 row);
  // Splits the ColInfo records that cross colFirst or colLast, so that each lies wholly inside
  // or wholly outside colFirst..colLast.
  void splitColInfos(unsigned colFirst, unsigned colLast);
  // The runs of colFirst..colLast that no ColInfo record covers.
  std::vector<std::pair<unsigned, unsigned>> uncoveredCols(unsigned colFirst, unsigned colLast) const;
  // The bytes the row's record had after its fields (none for most).
  const RecordTail& rowTail(u16 row) const {
    if (rowTails_.empty()) return NoTail::tail();
    const auto found = rowTails_.find(row);
    return found == rowTails_.end() ? NoTail::tail() : found->second;
  }
  // Whether a Row record without cells still says something (height, format, hidden, outline).
  bool rowCarriesProperties(const Row& row) const;
  // Erases the Row records of rows without cells that carry nothing but defaults.
  void removeUnusedRows();
  // Empties the slots of the area (only the Blank ones with blanksOnly); the caller frees the
  // rows left empty (index_.optimize, removeUnusedRows) once it has emptied every area.
  void clearIndexes(unsigned rowFirst, unsigned rowLast, unsigned colFirst, unsigned colLast,
                    bool blanksOnly);
  // Gives the cell record of a slot its new row and column.
  void setCellPos(u32 slot, u16 row, u16 col);
  // The structure edit behind insertRow, insertCol, removeRow and removeCol: the checks, then
  // cells, shared formulas, Row and ColInfo records, merges, notes, links and names.
  bool applyEdit(CellEdit::Kind kind, int first, int last);
  // Refuses, with the range message, an insertion that would push a cell, a row that carries a
  // height, format, hidden mark or outline level, a merged range, a note or a hyperlink past the
  // last row or column: none of them is lost or cut. Column records are cut at the edge.
  void checkNothingPushedOff(const CellEdit& edit) const;
  void moveCells(const CellEdit& edit);
  void moveMerges(const CellEdit& edit);
  void moveRowRecords(const CellEdit& edit);
  void moveColInfos(const CellEdit& edit);
  // Shifts this sheet's 3-D references in the book's defined names.
  void moveNames(const CellEdit& edit);
  // Keeps the members of shared and array formulas resolvable across an edit (or a copy):
  // `before` runs before the cells move, `after` once they have.
  struct FormulaGroupFix;
  std::vector<FormulaGroupFix> prepareFormulaGroups(const CellEdit& edit);
  void finishFormulaGroups(const CellEdit& edit, const std::vector<FormulaGroupFix>& fixes);
  // The formula text of a cell as readFormula gives it (A1), for a member that gets own tokens.
  std::wstring formulaTextOf(const FormulaBlock<C>& block, u16 row, u16 col) const;

  // ---- print, view, links, protection and features (SheetImplPrint/View/Links.cpp) ----

  // Reads a record of those below, or the block it begins; false, with nothing read, for any
  // other record.
  bool readSettingsRecord(Xls& xls, u16 id, u16 size);
  // Writes the records below that belong at `place` of the substream.
  void writeSettings(Xls& xls, u8 place) const;
  // Back to a new sheet's records; before a read (forRead), without the records a new sheet
  // writes of its own and a file may lack.
  void resetSettings(bool forRead = false);

  HorizontalPageBreaks horzBreaks_;
  VerticalPageBreaks vertBreaks_;
  PageSetup<C> pageSetup_;
  Window2 window2_;
  Pane pane_;
  Scl scl_;
  std::vector<Selection> selections_;
  SheetExt sheetExt_;
  PhoneticInfo phonetic_;
  std::vector<HLink> hlinks_;
  SheetProtection protection_;
  std::vector<FeatBlock> featBlocks_;
  std::vector<Feat11> feat11_;
};

}  // namespace korvo
