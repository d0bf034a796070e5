/* The C interface of korvo: every operation of the six interfaces as a function kv<Family><Op>A
 * (narrow text, UTF-8) and kv<Family><Op>W (wide text, wchar_t: UTF-32), plus the factories.
 *
 *   BookHandle book = kvCreateXMLBookA();           .xlsx; kvCreateBookA() for .xls
 *   SheetHandle sheet = kvBookAddSheetA(book, "Data", NULL);
 *   if (!sheet || !kvSheetWriteNumA(sheet, 0, 0, 42.0, NULL) || !kvBookSaveA(book, "out.xlsx"))
 *     fprintf(stderr, "%s\n", kvBookErrorMessageA(book));
 *   kvBookReleaseA(book);
 *
 * Each C function is one call of the C++ operation of the same name (kvSheetWriteNumA is
 * ISheetT<char>::writeNum) and has that operation's contract: the arguments it accepts, its
 * failure value and its message are documented once, at the operation, in the C++ headers
 * korvo/IBookT.h, ISheetT.h, IFormatT.h, IFontT.h, IAutoFilterT.h and IFilterColumnT.h. The
 * comments in korvo/c/ state only where the C form differs.
 *
 * Rules shared by all families:
 * - A handle is the interface pointer itself, so C functions and C++ interface calls may be
 *   mixed on one object. C sees opaque pointer types (BookHandle, SheetHandle, FormatHandle,
 *   FontHandle, AutoFilterHandle, FilterColumnHandle); C++ sees korvo::IBookT<char>* for the A
 *   functions, korvo::IBookT<wchar_t>* for the W functions, and so on. The C functions catch
 *   nothing and keep no state.
 * - A NULL handle is answered without a call: the function does nothing and returns its
 *   failure value -- 0 for int and double results (-1 where the operation fails with -1:
 *   kvBookPictureSize, kvBookAddPicture, kvBookAddPicture2, kvSheetPictureSize,
 *   kvSheetGetPicture, the four kvSheetGet...PageBreak... getters, kvSheetFirstRow,
 *   kvSheetLastRow, kvSheetFirstCol, kvSheetLastCol, kvSheetColWidth, kvSheetRowHeight,
 *   kvAutoFilterColumnSize, kvFilterColumnIndex), NULL for handles and
 *   texts, CELLTYPE_EMPTY, ERRORTYPE_NOERROR, SHEETTYPE_OTHER, PICTURETYPE_ERROR,
 *   FILTERTYPE_NOTSET, COLOR_AUTO, SHEETSTATE_VISIBLE, PAPER_DEFAULT, and 0 for the other
 *   enumerations; kvBookErrorMessage gives "book is null" and kvBookRelease does nothing. No
 *   message is left anywhere (there is no book to hold it). The int flags that a C form
 *   converts from bool or Operator (kvSheetAddrToRowCol, kvAutoFilterGetSort,
 *   kvFilterColumnGetTop10, kvFilterColumnGetCustomFilter) receive 0, as after any failure.
 * - Any other handle must be live and of its family: a released handle, one of a deleted sheet
 *   or one of another family is undefined behaviour, which no check can catch.
 * - A and W handles do not mix: a book made by kvCreateBookA is used through A functions only.
 * - bool parameters and results are int. A result is 1 or 0; a parameter is true when it is
 *   not 0, except where a function says "greater than 0" (kvBookSaveUsingTempFile and the two
 *   flags of kvSheetRowColToAddr).
 * - Failure: the function returns the operation's failure value (0 for false, 0, -1, NULL, or
 *   the value named at the operation) and kvBookErrorMessageA/W of the owning book gives the
 *   reason; "ok" after a success.
 * - Returned texts belong to the library: valid until the next text-returning call on the same
 *   handle (W functions on an .xls book: until the book is released; on an .xlsx sheet
 *   kvSheetName and kvSheetReadFormula each keep their own). kvBookErrorMessage is
 *   narrow (UTF-8) in both forms.
 * - Handles taken from a book die when the book loads a file (whatever the result) and when it
 *   is released; a sheet handle also when kvBookDelSheet removes it.
 * - One thread at a time per book; distinct books are independent, except for the process-wide
 *   C locale that kvBookSetLocale may change. */
#ifndef KORVO_H
#define KORVO_H

#include <stddef.h>

#include "korvo/enum.h"

/* The C functions are the library's only exported symbols. */
#define KORVO_API __attribute__((visibility("default")))

#ifdef __cplusplus
#include "korvo.hpp"
#define KORVO_HANDLE(family) korvo::I##family##T<KORVO_CHAR>*
#define KORVO_ENUM(name) korvo::name
extern "C" {
#else
#include <stdbool.h>
typedef struct BookHandle_* BookHandle;
typedef struct SheetHandle_* SheetHandle;
typedef struct FormatHandle_* FormatHandle;
typedef struct FontHandle_* FontHandle;
typedef struct AutoFilterHandle_* AutoFilterHandle;
typedef struct FilterColumnHandle_* FilterColumnHandle;
#define KORVO_HANDLE(family) family##Handle
#define KORVO_ENUM(name) name
#endif

/* The declarations of each family are written once over KORVO_CHAR and KORVO_FN and read
 * twice: once for char (A) and once for wchar_t (W). */
#define KORVO_CHAR char
#define KORVO_FN(name) name##A
#include "korvo/c/BookFunctions.h"
#include "korvo/c/SheetFunctions.h"
#include "korvo/c/FormatFunctions.h"
#include "korvo/c/FontFunctions.h"
#include "korvo/c/AutoFilterFunctions.h"
#include "korvo/c/FilterColumnFunctions.h"
#undef KORVO_CHAR
#undef KORVO_FN

#define KORVO_CHAR wchar_t
#define KORVO_FN(name) name##W
#include "korvo/c/BookFunctions.h"
#include "korvo/c/SheetFunctions.h"
#include "korvo/c/FormatFunctions.h"
#include "korvo/c/FontFunctions.h"
#include "korvo/c/AutoFilterFunctions.h"
#include "korvo/c/FilterColumnFunctions.h"
#undef KORVO_CHAR
#undef KORVO_FN

#ifdef __cplusplus
}
#endif

#undef KORVO_HANDLE
#undef KORVO_ENUM

#endif /* KORVO_H */
