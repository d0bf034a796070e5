/* The kvSheet functions, for one character type. Read only through korvo.h, which includes this
 * file once per character type (hence no include guard). Each calls the ISheetT operation of
 * its name; the contract -- row and column ranges (.xls 0-65535 and 0-255, .xlsx 0-1048575 and
 * 0-16383), failure values, messages, and which operations a format answers with "not
 * supported yet" -- is documented at that operation in korvo/ISheetT.h, in the same sections
 * as here. Cell reads store the cell's format handle through `format` when it is not NULL;
 * cell writes take a format handle of the same book, or NULL. bool results are 1 or 0. */

/* Cells. */
KORVO_API KORVO_ENUM(CellType)
    KORVO_FN(kvSheetCellType)(KORVO_HANDLE(Sheet) sheet, int row, int col);
KORVO_API int KORVO_FN(kvSheetIsFormula)(KORVO_HANDLE(Sheet) sheet, int row, int col);
KORVO_API KORVO_HANDLE(Format)
    KORVO_FN(kvSheetCellFormat)(KORVO_HANDLE(Sheet) sheet, int row, int col);
KORVO_API void KORVO_FN(kvSheetSetCellFormat)(KORVO_HANDLE(Sheet) sheet, int row, int col,
                                              KORVO_HANDLE(Format) format);
KORVO_API const KORVO_CHAR* KORVO_FN(kvSheetReadStr)(KORVO_HANDLE(Sheet) sheet, int row, int col,
                                                     KORVO_HANDLE(Format)* format);
/* ISheetT::writeStr with CELLTYPE_STRING: a string cell (a shared string on an .xlsx sheet).
 * NULL `value` is the empty text; more than 32,767 characters fails ("string is too long"). */
KORVO_API int KORVO_FN(kvSheetWriteStr)(KORVO_HANDLE(Sheet) sheet, int row, int col,
                                        const KORVO_CHAR* value, KORVO_HANDLE(Format) format);
/* 0 on failure: tell a stored 0 from a failure by kvBookErrorMessage or kvSheetCellType. */
KORVO_API double KORVO_FN(kvSheetReadNum)(KORVO_HANDLE(Sheet) sheet, int row, int col,
                                          KORVO_HANDLE(Format)* format);
/* NaN and the infinities are refused (0, "a cell can't hold NaN or an infinite number"). */
KORVO_API int KORVO_FN(kvSheetWriteNum)(KORVO_HANDLE(Sheet) sheet, int row, int col, double value,
                                        KORVO_HANDLE(Format) format);
KORVO_API int KORVO_FN(kvSheetReadBool)(KORVO_HANDLE(Sheet) sheet, int row, int col,
                                        KORVO_HANDLE(Format)* format);
/* Writes a plain boolean cell (any non-zero `value` is true); error cells: kvSheetWriteError. */
KORVO_API int KORVO_FN(kvSheetWriteBool)(KORVO_HANDLE(Sheet) sheet, int row, int col, int value,
                                         KORVO_HANDLE(Format) format);
/* On .xls sheets `format` must not be NULL. */
KORVO_API int KORVO_FN(kvSheetReadBlank)(KORVO_HANDLE(Sheet) sheet, int row, int col,
                                         KORVO_HANDLE(Format)* format);
KORVO_API int KORVO_FN(kvSheetWriteBlank)(KORVO_HANDLE(Sheet) sheet, int row, int col,
                                          KORVO_HANDLE(Format) format);
KORVO_API const KORVO_CHAR* KORVO_FN(kvSheetReadFormula)(KORVO_HANDLE(Sheet) sheet, int row,
                                                         int col, KORVO_HANDLE(Format)* format);
/* `expr` without "=", e.g. "SUM(A1:A9)"; NULL or empty fails (0). */
KORVO_API int KORVO_FN(kvSheetWriteFormula)(KORVO_HANDLE(Sheet) sheet, int row, int col,
                                            const KORVO_CHAR* expr, KORVO_HANDLE(Format) format);
KORVO_API int KORVO_FN(kvSheetWriteFormulaNum)(KORVO_HANDLE(Sheet) sheet, int row, int col,
                                               const KORVO_CHAR* expr, double value,
                                               KORVO_HANDLE(Format) format);
KORVO_API int KORVO_FN(kvSheetWriteFormulaStr)(KORVO_HANDLE(Sheet) sheet, int row, int col,
                                               const KORVO_CHAR* expr, const KORVO_CHAR* value,
                                               KORVO_HANDLE(Format) format);
KORVO_API int KORVO_FN(kvSheetWriteFormulaBool)(KORVO_HANDLE(Sheet) sheet, int row, int col,
                                                const KORVO_CHAR* expr, int value,
                                                KORVO_HANDLE(Format) format);
/* Comments (.xls sheets; .xlsx sheets answer NULL or nothing with "not supported" and keep
 * the comments of a loaded file unchanged through save). */
KORVO_API const KORVO_CHAR* KORVO_FN(kvSheetReadComment)(KORVO_HANDLE(Sheet) sheet, int row,
                                                         int col);
KORVO_API void KORVO_FN(kvSheetWriteComment)(KORVO_HANDLE(Sheet) sheet, int row, int col,
                                             const KORVO_CHAR* value, const KORVO_CHAR* author,
                                             int width, int height);
KORVO_API void KORVO_FN(kvSheetRemoveComment)(KORVO_HANDLE(Sheet) sheet, int row, int col);
KORVO_API int KORVO_FN(kvSheetIsDate)(KORVO_HANDLE(Sheet) sheet, int row, int col);
/* ERRORTYPE_NOERROR when the cell holds no error. */
KORVO_API KORVO_ENUM(ErrorType)
    KORVO_FN(kvSheetReadError)(KORVO_HANDLE(Sheet) sheet, int row, int col);
KORVO_API int KORVO_FN(kvSheetWriteError)(KORVO_HANDLE(Sheet) sheet, int row, int col,
                                          KORVO_ENUM(ErrorType) error, KORVO_HANDLE(Format) format);

/* Rows and columns. Widths and heights -1.0 on failure. */
KORVO_API double KORVO_FN(kvSheetColWidth)(KORVO_HANDLE(Sheet) sheet, int col);
KORVO_API double KORVO_FN(kvSheetRowHeight)(KORVO_HANDLE(Sheet) sheet, int row);
KORVO_API int KORVO_FN(kvSheetSetCol)(KORVO_HANDLE(Sheet) sheet, int colFirst, int colLast,
                                      double width, KORVO_HANDLE(Format) format, int hidden);
KORVO_API int KORVO_FN(kvSheetSetRow)(KORVO_HANDLE(Sheet) sheet, int row, double height,
                                      KORVO_HANDLE(Format) format, int hidden);
KORVO_API int KORVO_FN(kvSheetRowHidden)(KORVO_HANDLE(Sheet) sheet, int row);
KORVO_API int KORVO_FN(kvSheetSetRowHidden)(KORVO_HANDLE(Sheet) sheet, int row, int hidden);
KORVO_API int KORVO_FN(kvSheetColHidden)(KORVO_HANDLE(Sheet) sheet, int col);
KORVO_API int KORVO_FN(kvSheetSetColHidden)(KORVO_HANDLE(Sheet) sheet, int col, int hidden);

/* Merged ranges. */
KORVO_API int KORVO_FN(kvSheetGetMerge)(KORVO_HANDLE(Sheet) sheet, int row, int col, int* rowFirst,
                                        int* rowLast, int* colFirst, int* colLast);
KORVO_API int KORVO_FN(kvSheetSetMerge)(KORVO_HANDLE(Sheet) sheet, int rowFirst, int rowLast,
                                        int colFirst, int colLast);
KORVO_API int KORVO_FN(kvSheetDelMerge)(KORVO_HANDLE(Sheet) sheet, int row, int col);
KORVO_API int KORVO_FN(kvSheetMergeSize)(KORVO_HANDLE(Sheet) sheet);
KORVO_API int KORVO_FN(kvSheetMerge)(KORVO_HANDLE(Sheet) sheet, int index, int* rowFirst,
                                     int* rowLast, int* colFirst, int* colLast);
KORVO_API int KORVO_FN(kvSheetDelMergeByIndex)(KORVO_HANDLE(Sheet) sheet, int index);

/* Pictures on the sheet, on both formats. `pictureId` is an index from kvBookAddPicture or
 * kvBookAddPicture2; NULL out-pointers of kvSheetGetPicture are skipped. */
KORVO_API int KORVO_FN(kvSheetPictureSize)(KORVO_HANDLE(Sheet) sheet);
KORVO_API int KORVO_FN(kvSheetGetPicture)(KORVO_HANDLE(Sheet) sheet, int index, int* rowTop,
                                          int* colLeft, int* rowBottom, int* colRight, int* width,
                                          int* height, int* offset_x, int* offset_y);
KORVO_API void KORVO_FN(kvSheetSetPicture)(KORVO_HANDLE(Sheet) sheet, int row, int col,
                                           int pictureId, double scale, int offset_x, int offset_y,
                                           KORVO_ENUM(Position) pos);
KORVO_API void KORVO_FN(kvSheetSetPicture2)(KORVO_HANDLE(Sheet) sheet, int row, int col,
                                            int pictureId, int width, int height, int offset_x,
                                            int offset_y, KORVO_ENUM(Position) pos);

/* Page breaks: the getters -1 on failure (.xlsx: the two sizes 0), the setters 0 (ISheetT.h). */
KORVO_API int KORVO_FN(kvSheetGetHorPageBreak)(KORVO_HANDLE(Sheet) sheet, int index);
KORVO_API int KORVO_FN(kvSheetGetHorPageBreakSize)(KORVO_HANDLE(Sheet) sheet);
KORVO_API int KORVO_FN(kvSheetGetVerPageBreak)(KORVO_HANDLE(Sheet) sheet, int index);
KORVO_API int KORVO_FN(kvSheetGetVerPageBreakSize)(KORVO_HANDLE(Sheet) sheet);
KORVO_API int KORVO_FN(kvSheetSetHorPageBreak)(KORVO_HANDLE(Sheet) sheet, int row, int pageBreak);
KORVO_API int KORVO_FN(kvSheetSetVerPageBreak)(KORVO_HANDLE(Sheet) sheet, int col, int pageBreak);

/* Panes and outline. */
KORVO_API void KORVO_FN(kvSheetSplit)(KORVO_HANDLE(Sheet) sheet, int row, int col);
KORVO_API int KORVO_FN(kvSheetSplitInfo)(KORVO_HANDLE(Sheet) sheet, int* row, int* col);
KORVO_API int KORVO_FN(kvSheetGroupRows)(KORVO_HANDLE(Sheet) sheet, int rowFirst, int rowLast,
                                         int collapsed);
KORVO_API int KORVO_FN(kvSheetGroupCols)(KORVO_HANDLE(Sheet) sheet, int colFirst, int colLast,
                                         int collapsed);
KORVO_API int KORVO_FN(kvSheetGroupSummaryBelow)(KORVO_HANDLE(Sheet) sheet);
KORVO_API void KORVO_FN(kvSheetSetGroupSummaryBelow)(KORVO_HANDLE(Sheet) sheet, int below);
KORVO_API int KORVO_FN(kvSheetGroupSummaryRight)(KORVO_HANDLE(Sheet) sheet);
KORVO_API void KORVO_FN(kvSheetSetGroupSummaryRight)(KORVO_HANDLE(Sheet) sheet, int right);

/* Ranges and the used area. kvSheetLastRow and kvSheetLastCol give one past the last used row
 * or column. */
KORVO_API int KORVO_FN(kvSheetClear)(KORVO_HANDLE(Sheet) sheet, int rowFirst, int rowLast,
                                     int colFirst, int colLast);
KORVO_API int KORVO_FN(kvSheetInsertCol)(KORVO_HANDLE(Sheet) sheet, int colFirst, int colLast);
KORVO_API int KORVO_FN(kvSheetInsertRow)(KORVO_HANDLE(Sheet) sheet, int rowFirst, int rowLast);
KORVO_API int KORVO_FN(kvSheetRemoveCol)(KORVO_HANDLE(Sheet) sheet, int colFirst, int colLast);
KORVO_API int KORVO_FN(kvSheetRemoveRow)(KORVO_HANDLE(Sheet) sheet, int rowFirst, int rowLast);
KORVO_API int KORVO_FN(kvSheetCopyCell)(KORVO_HANDLE(Sheet) sheet, int rowSrc, int colSrc,
                                        int rowDst, int colDst);
KORVO_API int KORVO_FN(kvSheetFirstRow)(KORVO_HANDLE(Sheet) sheet);
KORVO_API int KORVO_FN(kvSheetLastRow)(KORVO_HANDLE(Sheet) sheet);
KORVO_API int KORVO_FN(kvSheetFirstCol)(KORVO_HANDLE(Sheet) sheet);
KORVO_API int KORVO_FN(kvSheetLastCol)(KORVO_HANDLE(Sheet) sheet);

/* View and print settings (margins in inches), print titles and print area; ISheetT.h gives
 * their limits. */
KORVO_API int KORVO_FN(kvSheetDisplayGridlines)(KORVO_HANDLE(Sheet) sheet);
KORVO_API void KORVO_FN(kvSheetSetDisplayGridlines)(KORVO_HANDLE(Sheet) sheet, int show);
KORVO_API int KORVO_FN(kvSheetPrintGridlines)(KORVO_HANDLE(Sheet) sheet);
KORVO_API void KORVO_FN(kvSheetSetPrintGridlines)(KORVO_HANDLE(Sheet) sheet, int print);
KORVO_API int KORVO_FN(kvSheetZoom)(KORVO_HANDLE(Sheet) sheet);
KORVO_API void KORVO_FN(kvSheetSetZoom)(KORVO_HANDLE(Sheet) sheet, int zoom);
KORVO_API int KORVO_FN(kvSheetPrintZoom)(KORVO_HANDLE(Sheet) sheet);
KORVO_API void KORVO_FN(kvSheetSetPrintZoom)(KORVO_HANDLE(Sheet) sheet, int zoom);
KORVO_API int KORVO_FN(kvSheetGetPrintFit)(KORVO_HANDLE(Sheet) sheet, int* wPages, int* hPages);
KORVO_API void KORVO_FN(kvSheetSetPrintFit)(KORVO_HANDLE(Sheet) sheet, int wPages, int hPages);
KORVO_API int KORVO_FN(kvSheetLandscape)(KORVO_HANDLE(Sheet) sheet);
KORVO_API void KORVO_FN(kvSheetSetLandscape)(KORVO_HANDLE(Sheet) sheet, int landscape);
KORVO_API KORVO_ENUM(Paper) KORVO_FN(kvSheetPaper)(KORVO_HANDLE(Sheet) sheet);
KORVO_API void KORVO_FN(kvSheetSetPaper)(KORVO_HANDLE(Sheet) sheet, KORVO_ENUM(Paper) paper);
KORVO_API const KORVO_CHAR* KORVO_FN(kvSheetHeader)(KORVO_HANDLE(Sheet) sheet);
KORVO_API int KORVO_FN(kvSheetSetHeader)(KORVO_HANDLE(Sheet) sheet, const KORVO_CHAR* header,
                                         double margin);
KORVO_API double KORVO_FN(kvSheetHeaderMargin)(KORVO_HANDLE(Sheet) sheet);
KORVO_API const KORVO_CHAR* KORVO_FN(kvSheetFooter)(KORVO_HANDLE(Sheet) sheet);
KORVO_API int KORVO_FN(kvSheetSetFooter)(KORVO_HANDLE(Sheet) sheet, const KORVO_CHAR* footer,
                                         double margin);
KORVO_API double KORVO_FN(kvSheetFooterMargin)(KORVO_HANDLE(Sheet) sheet);
KORVO_API int KORVO_FN(kvSheetHCenter)(KORVO_HANDLE(Sheet) sheet);
KORVO_API void KORVO_FN(kvSheetSetHCenter)(KORVO_HANDLE(Sheet) sheet, int hCenter);
KORVO_API int KORVO_FN(kvSheetVCenter)(KORVO_HANDLE(Sheet) sheet);
KORVO_API void KORVO_FN(kvSheetSetVCenter)(KORVO_HANDLE(Sheet) sheet, int vCenter);
KORVO_API double KORVO_FN(kvSheetMarginLeft)(KORVO_HANDLE(Sheet) sheet);
KORVO_API void KORVO_FN(kvSheetSetMarginLeft)(KORVO_HANDLE(Sheet) sheet, double margin);
KORVO_API double KORVO_FN(kvSheetMarginRight)(KORVO_HANDLE(Sheet) sheet);
KORVO_API void KORVO_FN(kvSheetSetMarginRight)(KORVO_HANDLE(Sheet) sheet, double margin);
KORVO_API double KORVO_FN(kvSheetMarginTop)(KORVO_HANDLE(Sheet) sheet);
KORVO_API void KORVO_FN(kvSheetSetMarginTop)(KORVO_HANDLE(Sheet) sheet, double margin);
KORVO_API double KORVO_FN(kvSheetMarginBottom)(KORVO_HANDLE(Sheet) sheet);
KORVO_API void KORVO_FN(kvSheetSetMarginBottom)(KORVO_HANDLE(Sheet) sheet, double margin);
KORVO_API int KORVO_FN(kvSheetPrintRowCol)(KORVO_HANDLE(Sheet) sheet);
KORVO_API void KORVO_FN(kvSheetSetPrintRowCol)(KORVO_HANDLE(Sheet) sheet, int print);
KORVO_API int KORVO_FN(kvSheetPrintRepeatRows)(KORVO_HANDLE(Sheet) sheet, int* rowFirst,
                                               int* rowLast);
KORVO_API void KORVO_FN(kvSheetSetPrintRepeatRows)(KORVO_HANDLE(Sheet) sheet, int rowFirst,
                                                   int rowLast);
KORVO_API int KORVO_FN(kvSheetPrintRepeatCols)(KORVO_HANDLE(Sheet) sheet, int* colFirst,
                                               int* colLast);
KORVO_API void KORVO_FN(kvSheetSetPrintRepeatCols)(KORVO_HANDLE(Sheet) sheet, int colFirst,
                                                   int colLast);
KORVO_API int KORVO_FN(kvSheetPrintArea)(KORVO_HANDLE(Sheet) sheet, int* rowFirst, int* rowLast,
                                         int* colFirst, int* colLast);
KORVO_API void KORVO_FN(kvSheetSetPrintArea)(KORVO_HANDLE(Sheet) sheet, int rowFirst, int rowLast,
                                             int colFirst, int colLast);
KORVO_API void KORVO_FN(kvSheetClearPrintRepeats)(KORVO_HANDLE(Sheet) sheet);
KORVO_API void KORVO_FN(kvSheetClearPrintArea)(KORVO_HANDLE(Sheet) sheet);

/* Defined names and tables. scopeId -1 is the workbook, 0 or more a sheet index, -2 any scope
 * (this sheet for kvSheetSetNamedRange). `hidden` is a C bool* (one byte, not int*) and may be
 * NULL. Tables are read only. */
KORVO_API int KORVO_FN(kvSheetGetNamedRange)(KORVO_HANDLE(Sheet) sheet, const KORVO_CHAR* name,
                                             int* rowFirst, int* rowLast, int* colFirst,
                                             int* colLast, int scopeId, bool* hidden);
/* Creates or changes a visible defined name (ISheetT::setNamedRange with hidden false). */
KORVO_API int KORVO_FN(kvSheetSetNamedRange)(KORVO_HANDLE(Sheet) sheet, const KORVO_CHAR* name,
                                             int rowFirst, int rowLast, int colFirst, int colLast,
                                             int scopeId);
KORVO_API int KORVO_FN(kvSheetDelNamedRange)(KORVO_HANDLE(Sheet) sheet, const KORVO_CHAR* name,
                                             int scopeId);
KORVO_API int KORVO_FN(kvSheetNamedRangeSize)(KORVO_HANDLE(Sheet) sheet);
KORVO_API const KORVO_CHAR* KORVO_FN(kvSheetNamedRange)(KORVO_HANDLE(Sheet) sheet, int index,
                                                        int* rowFirst, int* rowLast, int* colFirst,
                                                        int* colLast, int* scopeId, bool* hidden);
KORVO_API int KORVO_FN(kvSheetTableSize)(KORVO_HANDLE(Sheet) sheet);
KORVO_API const KORVO_CHAR* KORVO_FN(kvSheetTable)(KORVO_HANDLE(Sheet) sheet, int index,
                                                   int* rowFirst, int* rowLast, int* colFirst,
                                                   int* colLast, int* headerRowCount,
                                                   int* totalsRowCount);

/* Hyperlinks and filters. The auto-filter is an .xlsx sheet's: kvSheetAutoFilter makes it on
 * first use. .xls sheets have no filters: kvSheetAutoFilter returns NULL there and leaves the
 * message as it was, and kvSheetApplyFilter and kvSheetRemoveFilter do nothing. */
KORVO_API int KORVO_FN(kvSheetHyperlinkSize)(KORVO_HANDLE(Sheet) sheet);
KORVO_API const KORVO_CHAR* KORVO_FN(kvSheetHyperlink)(KORVO_HANDLE(Sheet) sheet, int index,
                                                       int* rowFirst, int* rowLast, int* colFirst,
                                                       int* colLast);
KORVO_API int KORVO_FN(kvSheetDelHyperlink)(KORVO_HANDLE(Sheet) sheet, int index);
KORVO_API void KORVO_FN(kvSheetAddHyperlink)(KORVO_HANDLE(Sheet) sheet, const KORVO_CHAR* hyperlink,
                                             int rowFirst, int rowLast, int colFirst, int colLast);
KORVO_API KORVO_HANDLE(AutoFilter) KORVO_FN(kvSheetAutoFilter)(KORVO_HANDLE(Sheet) sheet);
KORVO_API void KORVO_FN(kvSheetApplyFilter)(KORVO_HANDLE(Sheet) sheet);
KORVO_API void KORVO_FN(kvSheetRemoveFilter)(KORVO_HANDLE(Sheet) sheet);

/* The sheet itself. */
KORVO_API const KORVO_CHAR* KORVO_FN(kvSheetName)(KORVO_HANDLE(Sheet) sheet);
KORVO_API void KORVO_FN(kvSheetSetName)(KORVO_HANDLE(Sheet) sheet, const KORVO_CHAR* name);
KORVO_API int KORVO_FN(kvSheetProtect)(KORVO_HANDLE(Sheet) sheet);
/* ISheetT::setProtect without a password, with the default permissions. */
KORVO_API void KORVO_FN(kvSheetSetProtect)(KORVO_HANDLE(Sheet) sheet, int protect);
KORVO_API void KORVO_FN(kvSheetSetProtectEx)(KORVO_HANDLE(Sheet) sheet, int protect,
                                             const KORVO_CHAR* password,
                                             KORVO_ENUM(EnhancedProtection) enhancedProtection);
KORVO_API KORVO_ENUM(SheetState) KORVO_FN(kvSheetHidden)(KORVO_HANDLE(Sheet) sheet);
KORVO_API int KORVO_FN(kvSheetSetHidden)(KORVO_HANDLE(Sheet) sheet, KORVO_ENUM(SheetState) state);
KORVO_API void KORVO_FN(kvSheetGetTopLeftView)(KORVO_HANDLE(Sheet) sheet, int* row, int* col);
KORVO_API void KORVO_FN(kvSheetSetTopLeftView)(KORVO_HANDLE(Sheet) sheet, int row, int col);
KORVO_API int KORVO_FN(kvSheetRightToLeft)(KORVO_HANDLE(Sheet) sheet);
KORVO_API void KORVO_FN(kvSheetSetRightToLeft)(KORVO_HANDLE(Sheet) sheet, int rightToLeft);
/* Note the order: first row, first column, last row, last column. */
KORVO_API void KORVO_FN(kvSheetSetAutoFitArea)(KORVO_HANDLE(Sheet) sheet, int rowFirst,
                                               int colFirst, int rowLast, int colLast);
/* `row` and `col` receive the position; each non-NULL int* flag receives 1 (relative) or 0
 * ("$"). kvSheetAddrToRowColA(sheet, "$B3", &r, &c, &rr, &cr) gives 2, 1, 1, 0. */
KORVO_API void KORVO_FN(kvSheetAddrToRowCol)(KORVO_HANDLE(Sheet) sheet, const KORVO_CHAR* addr,
                                             int* row, int* col, int* rowRelative,
                                             int* colRelative);
/* A part is relative only when its flag is greater than 0; other parts get "$":
 * kvSheetRowColToAddrA(sheet, 0, 0, -1, 1) is "A$1". NULL on failure. */
KORVO_API const KORVO_CHAR* KORVO_FN(kvSheetRowColToAddr)(KORVO_HANDLE(Sheet) sheet, int row,
                                                          int col, int rowRelative,
                                                          int colRelative);
KORVO_API void KORVO_FN(kvSheetSetTabColor)(KORVO_HANDLE(Sheet) sheet, KORVO_ENUM(Color) color);
/* The three-component form of ISheetT::setTabColor. */
KORVO_API void KORVO_FN(kvSheetSetTabRgbColor)(KORVO_HANDLE(Sheet) sheet, int red, int green,
                                               int blue);
/* Note the order: first row, first column, last row, last column. */
KORVO_API int KORVO_FN(kvSheetAddIgnoredError)(KORVO_HANDLE(Sheet) sheet, int rowFirst,
                                               int colFirst, int rowLast, int colLast,
                                               KORVO_ENUM(IgnoredError) iError);
