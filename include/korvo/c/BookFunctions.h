/* The factories and the kvBook functions, for one character type. Read only through korvo.h,
 * which includes this file once per character type (hence no include guard). Each kvBook
 * function calls the IBookT operation of its name; the contract (arguments, failure value,
 * message) is documented at that operation in korvo/IBookT.h. */

/* ---- Factories ------------------------------------------------------------------------- */

/* A new empty .xls (BIFF8) book: no sheet, the default formats and fonts. Null when it cannot
 * be made (there is no book to ask for a message). End it with kvBookRelease. */
KORVO_API KORVO_HANDLE(Book) KORVO_FN(kvCreateBook)(void);
/* The same, but a failure leaves as the C++ exception that caused it. */
KORVO_API KORVO_HANDLE(Book) KORVO_FN(kvCreateBookC)(void);
/* A new empty .xlsx book, as kvCreateBook. */
KORVO_API KORVO_HANDLE(Book) KORVO_FN(kvCreateXMLBook)(void);
/* The same, but a failure leaves as the C++ exception that caused it. */
KORVO_API KORVO_HANDLE(Book) KORVO_FN(kvCreateXMLBookC)(void);

/* ---- Files and memory (IBookT::load, loadSheet, loadPartially, save, loadRaw, saveRaw) --
 * 1 on success, 0 on failure. kvBookLoad and kvBookLoadPartially pass no temporary file; the
 * ...UsingTempFile forms pass `tempFile` (used by .xlsx books only). There is no C form of
 * loadSheet: kvBookLoadPartially(book, name, sheetIndex, -1, -1) loads one sheet whole. */
KORVO_API int KORVO_FN(kvBookLoad)(KORVO_HANDLE(Book) book, const KORVO_CHAR* filename);
KORVO_API int KORVO_FN(kvBookLoadUsingTempFile)(KORVO_HANDLE(Book) book, const KORVO_CHAR* filename,
                                                const KORVO_CHAR* tempFile);
KORVO_API int KORVO_FN(kvBookLoadPartially)(KORVO_HANDLE(Book) book, const KORVO_CHAR* filename,
                                            int sheetIndex, int firstRow, int lastRow);
KORVO_API int KORVO_FN(kvBookLoadPartiallyUsingTempFile)(KORVO_HANDLE(Book) book,
                                                         const KORVO_CHAR* filename, int sheetIndex,
                                                         int firstRow, int lastRow,
                                                         const KORVO_CHAR* tempFile);
KORVO_API int KORVO_FN(kvBookSave)(KORVO_HANDLE(Book) book, const KORVO_CHAR* filename);
/* Stages the parts in a temporary file only when useTempFile is greater than 0. */
KORVO_API int KORVO_FN(kvBookSaveUsingTempFile)(KORVO_HANDLE(Book) book, const KORVO_CHAR* filename,
                                                int useTempFile);
/* Loads every sheet whole from the memory block (IBookT::loadRaw with -1, -1, -1). */
KORVO_API int KORVO_FN(kvBookLoadRaw)(KORVO_HANDLE(Book) book, const char* data, unsigned size);
KORVO_API int KORVO_FN(kvBookLoadRawPartially)(KORVO_HANDLE(Book) book, const char* data,
                                               unsigned size, int sheetIndex, int firstRow,
                                               int lastRow);
/* The block belongs to the book until its next saveRaw, load or release. */
KORVO_API int KORVO_FN(kvBookSaveRaw)(KORVO_HANDLE(Book) book, const char** data, unsigned* size);
/* ---- Sheets (IBookT::addSheet ...) ---------------------------------------------------------
 * A sheet handle, or NULL on failure; `initSheet` may be NULL (an empty sheet). */
KORVO_API KORVO_HANDLE(Sheet)
    KORVO_FN(kvBookAddSheet)(KORVO_HANDLE(Book) book, const KORVO_CHAR* name,
                             KORVO_HANDLE(Sheet) initSheet);
KORVO_API KORVO_HANDLE(Sheet)
    KORVO_FN(kvBookInsertSheet)(KORVO_HANDLE(Book) book, int index, const KORVO_CHAR* name,
                                KORVO_HANDLE(Sheet) initSheet);
KORVO_API KORVO_HANDLE(Sheet) KORVO_FN(kvBookGetSheet)(KORVO_HANDLE(Book) book, int index);
/* SHEETTYPE_OTHER on failure. */
KORVO_API KORVO_ENUM(SheetType) KORVO_FN(kvBookSheetType)(KORVO_HANDLE(Book) book, int index);
KORVO_API int KORVO_FN(kvBookDelSheet)(KORVO_HANDLE(Book) book, int index);
KORVO_API int KORVO_FN(kvBookSheetCount)(KORVO_HANDLE(Book) book);
/* ---- Formats and fonts (IBookT::addFormat ...) ---------------------------------------------
 * Handles, or NULL on failure; `initFormat` and `initFont` may be NULL (the default). */
KORVO_API KORVO_HANDLE(Format)
    KORVO_FN(kvBookAddFormat)(KORVO_HANDLE(Book) book, KORVO_HANDLE(Format) initFormat);
KORVO_API KORVO_HANDLE(Font)
    KORVO_FN(kvBookAddFont)(KORVO_HANDLE(Book) book, KORVO_HANDLE(Font) initFont);
/* The identifier (164 or more), or 0 on failure. */
KORVO_API int KORVO_FN(kvBookAddCustomNumFormat)(KORVO_HANDLE(Book) book,
                                                 const KORVO_CHAR* customNumFormat);
KORVO_API const KORVO_CHAR* KORVO_FN(kvBookCustomNumFormat)(KORVO_HANDLE(Book) book, int fmt);
KORVO_API KORVO_HANDLE(Format) KORVO_FN(kvBookFormat)(KORVO_HANDLE(Book) book, int index);
KORVO_API int KORVO_FN(kvBookFormatSize)(KORVO_HANDLE(Book) book);
KORVO_API KORVO_HANDLE(Font) KORVO_FN(kvBookFont)(KORVO_HANDLE(Book) book, int index);
KORVO_API int KORVO_FN(kvBookFontSize)(KORVO_HANDLE(Book) book);
/* ---- Dates (IBookT::datePack, dateUnpack: the serial rule is stated there) ----------------
 * All seven fields are passed (0 for none). kvBookDateUnpack returns 0 on failure; `year`,
 * `month` and `day` must not be NULL, the time fields may be. */
KORVO_API double KORVO_FN(kvBookDatePack)(KORVO_HANDLE(Book) book, int year, int month, int day,
                                          int hour, int min, int sec, int msec);
KORVO_API int KORVO_FN(kvBookDateUnpack)(KORVO_HANDLE(Book) book, double value, int* year,
                                         int* month, int* day, int* hour, int* min, int* sec,
                                         int* msec);
/* ---- Colours: .xls 0x7FFF and .xlsx -1 on failure (IBookT::colorPack) -------------------- */
KORVO_API KORVO_ENUM(Color)
    KORVO_FN(kvBookColorPack)(KORVO_HANDLE(Book) book, int red, int green, int blue);
KORVO_API void KORVO_FN(kvBookColorUnpack)(KORVO_HANDLE(Book) book, KORVO_ENUM(Color) color,
                                           int* red, int* green, int* blue);
/* ---- Active sheet, pictures, settings ---------------------------------------------------- */
KORVO_API int KORVO_FN(kvBookActiveSheet)(KORVO_HANDLE(Book) book);
KORVO_API void KORVO_FN(kvBookSetActiveSheet)(KORVO_HANDLE(Book) book, int index);
/* -1 on failure. kvBookGetPicture: PICTURETYPE_ERROR on failure; the bytes stay the book's. */
KORVO_API int KORVO_FN(kvBookPictureSize)(KORVO_HANDLE(Book) book);
KORVO_API KORVO_ENUM(PictureType) KORVO_FN(kvBookGetPicture)(KORVO_HANDLE(Book) book, int index,
                                                             const char** data, unsigned* size);
/* The new picture's index, or -1 on failure. */
KORVO_API int KORVO_FN(kvBookAddPicture)(KORVO_HANDLE(Book) book, const KORVO_CHAR* filename);
KORVO_API int KORVO_FN(kvBookAddPicture2)(KORVO_HANDLE(Book) book, const char* data, unsigned size);
/* NULL on failure; `fontSize` may be NULL. */
KORVO_API const KORVO_CHAR* KORVO_FN(kvBookDefaultFont)(KORVO_HANDLE(Book) book, int* fontSize);
KORVO_API void KORVO_FN(kvBookSetDefaultFont)(KORVO_HANDLE(Book) book, const KORVO_CHAR* fontName,
                                              int fontSize);
KORVO_API int KORVO_FN(kvBookRefR1C1)(KORVO_HANDLE(Book) book);
KORVO_API void KORVO_FN(kvBookSetRefR1C1)(KORVO_HANDLE(Book) book, int refR1C1);
KORVO_API int KORVO_FN(kvBookRgbMode)(KORVO_HANDLE(Book) book);
KORVO_API void KORVO_FN(kvBookSetRgbMode)(KORVO_HANDLE(Book) book, int rgbMode);
KORVO_API int KORVO_FN(kvBookVersion)(KORVO_HANDLE(Book) book);
KORVO_API int KORVO_FN(kvBookBiffVersion)(KORVO_HANDLE(Book) book);
KORVO_API int KORVO_FN(kvBookIsDate1904)(KORVO_HANDLE(Book) book);
KORVO_API void KORVO_FN(kvBookSetDate1904)(KORVO_HANDLE(Book) book, int date1904);
KORVO_API int KORVO_FN(kvBookIsTemplate)(KORVO_HANDLE(Book) book);
KORVO_API void KORVO_FN(kvBookSetTemplate)(KORVO_HANDLE(Book) book, int tmpl);
/* `locale` is narrow in both forms; see IBookT::setLocale. */
KORVO_API int KORVO_FN(kvBookSetLocale)(KORVO_HANDLE(Book) book, const char* locale);
/* "ok" or the reason of the last failure of a call on the book or a handle it owns. Narrow
 * (UTF-8) in both forms, never NULL; valid until the next call on the book. A NULL book gives
 * the fixed text "book is null". */
KORVO_API const char* KORVO_FN(kvBookErrorMessage)(KORVO_HANDLE(Book) book);
/* Deletes the book; every handle reached from it dies. A NULL book: nothing happens. */
KORVO_API void KORVO_FN(kvBookRelease)(KORVO_HANDLE(Book) book);
