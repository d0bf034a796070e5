/* The C interface as a C99 caller sees it: korvo.h compiles without warnings under
 * -std=c99 -pedantic, its types and enumerations are usable, and the program links against the
 * shared library. The factories may give no book (the program then only checks that much). */
#include <stdio.h>
#include <string.h>

#include "korvo.h"

/* C99 has no static assertion: a negative array size stops the compilation. */
#define CHECK_STATIC(name, condition) typedef char check_##name[(condition) ? 1 : -1]

CHECK_STATIC(enum_is_int_sized, sizeof(AlignH) == sizeof(int));
CHECK_STATIC(accounting_underline, UNDERLINE_SINGLEACCOUNTING == 0x21);
CHECK_STATIC(error_codes, ERRORTYPE_DIV0 == 7 && ERRORTYPE_NA == 42 && ERRORTYPE_NOERROR == 255);
CHECK_STATIC(color_auto, COLOR_AUTO == 0x7FFF);
CHECK_STATIC(protection_default, ENHANCEDPROTECTION_DEFAULT == -1);
CHECK_STATIC(filter_not_set, FILTERTYPE_NOTSET == 7);

static int failures = 0;

static void expect(int condition, const char* what) {
  if (!condition) {
    fprintf(stderr, "failed: %s\n", what);
    ++failures;
  }
}

/* Exercises a narrow book: a sheet, a few cells and the message. */
static void useBookA(BookHandle book) {
  SheetHandle sheet = kvBookAddSheetA(book, "Sheet1", NULL);
  if (sheet) {
    FormatHandle format = NULL;
    int rowRelative = 7, colRelative = 7, row = -1, col = -1;
    expect(kvSheetWriteNumA(sheet, 0, 0, 2.5, NULL) == 1, "writeNum");
    expect(kvSheetReadNumA(sheet, 0, 0, &format) == 2.5, "readNum");
    expect(kvSheetWriteBoolA(sheet, 1, 0, 5, NULL) == 1, "writeBool");
    expect(kvSheetReadBoolA(sheet, 1, 0, NULL) == 1, "readBool");
    kvSheetAddrToRowColA(sheet, "$C4", &row, &col, &rowRelative, &colRelative);
    expect(row == 3 && col == 2 && rowRelative == 1 && colRelative == 0, "addrToRowCol");
  }
  expect(strlen(kvBookErrorMessageA(book)) > 0, "errorMessage");
  kvBookReleaseA(book);
}

/* The same through the wide functions: texts are wchar_t, the message stays narrow. */
static void useBookW(BookHandle book) {
  SheetHandle sheet = kvBookAddSheetW(book, L"Sheet1", NULL);
  if (sheet) {
    expect(kvSheetWriteStrW(sheet, 0, 0, L"text", NULL) == 1, "writeStr");
    expect(kvSheetCellTypeW(sheet, 0, 0) == CELLTYPE_STRING, "cellType");
  }
  expect(strlen(kvBookErrorMessageW(book)) > 0, "errorMessage");
  kvBookReleaseW(book);
}

int main(void) {
  BookHandle xls = kvCreateBookA();
  BookHandle xlsx = kvCreateXMLBookW();
  /* The handles of each family are distinct types to C, the same for A and W. */
  int (*load)(BookHandle, const char*) = kvBookLoadA;
  int (*loadW)(BookHandle, const wchar_t*) = kvBookLoadW;
  void (*setProtect)(SheetHandle, int, const wchar_t*, EnhancedProtection) = kvSheetSetProtectExW;
  expect(load != NULL && loadW != NULL && setProtect != NULL, "function addresses");
  if (xls) useBookA(xls);
  if (xlsx) useBookW(xlsx);
  printf("books: xls %s, xlsx %s; %d failures\n", xls ? "made" : "not available",
         xlsx ? "made" : "not available", failures);
  return failures == 0 ? 0 : 1;
}
