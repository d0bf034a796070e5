/* A user's C program built against an installed korvo: writes one cell into an .xls and an .xlsx
 * book in the folder given, loads each file back and checks the cell. */
#include <stdio.h>
#include <string.h>

#include "korvo.h"

/* Returns 0 when the text written to B3 of a new book comes back from the saved file. */
static int roundTrip(BookHandle (*create)(void), const char* path) {
  const char* text = "written by an installed korvo";
  BookHandle book = create();
  if (!book) {
    fprintf(stderr, "%s: no book\n", path);
    return 1;
  }
  SheetHandle sheet = kvBookAddSheetA(book, "Sheet1", NULL);
  if (!sheet || !kvSheetWriteStrA(sheet, 2, 1, text, NULL) || !kvBookSaveA(book, path)) {
    fprintf(stderr, "%s: %s\n", path, kvBookErrorMessageA(book));
    kvBookReleaseA(book);
    return 1;
  }
  kvBookReleaseA(book);

  book = create();
  int failed = 1;
  if (!kvBookLoadA(book, path)) {
    fprintf(stderr, "%s: %s\n", path, kvBookErrorMessageA(book));
  } else {
    sheet = kvBookGetSheetA(book, 0);
    const char* read = sheet ? kvSheetReadStrA(sheet, 2, 1, NULL) : NULL;
    failed = !read || strcmp(read, text) != 0;
    if (failed) fprintf(stderr, "%s: B3 reads back as '%s'\n", path, read ? read : "(null)");
  }
  kvBookReleaseA(book);
  return failed;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  char xls[4096], xlsx[4096];
  snprintf(xls, sizeof xls, "%s/consumer.xls", argv[1]);
  snprintf(xlsx, sizeof xlsx, "%s/consumer.xlsx", argv[1]);
  int failures = roundTrip(kvCreateBookA, xls) + roundTrip(kvCreateXMLBookA, xlsx);
  if (failures == 0) printf("consumer: .xls and .xlsx cells read back\n");
  return failures != 0;
}
