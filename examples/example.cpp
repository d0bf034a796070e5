// The example program of the README: writes an .xls and an .xlsx workbook with every kind of
// cell, a few formats and fonts, a formula, a date, two sheets and a defined name, loads each back
// and prints what it read. Both books go through the same interface code.
#include <cstdio>
#include <string>

#include "korvo.h"

using namespace korvo;

namespace {

using BookFactory = IBookT<char>* (*)();

// ---- .xls only: defined names of both scopes, the print area and the print titles ----
// ("Quarters", set through the shared code below, is local to Sales; these add a book-wide name
// and the sheet's built-in print names, and list them all when the file is read back.)

void writeXlsNames(IBookT<char>* book, ISheetT<char>* sales) {
  if (!sales->setNamedRange("SalesTotal", 3, 3, 1, 1, -1, false))
    std::printf("defined name not stored: %s\n", book->errorMessage());
  sales->setPrintArea(0, 7, 0, 1);
  sales->setPrintRepeatRows(0, 0);
}

void printXlsNames(ISheetT<char>* sheet) {
  for (int i = 0; i < sheet->namedRangeSize(); ++i) {
    int rowFirst = 0, rowLast = 0, colFirst = 0, colLast = 0, scope = 0;
    bool hidden = false;
    const char* name = sheet->namedRange(i, &rowFirst, &rowLast, &colFirst, &colLast, &scope, &hidden);
    if (!name) continue;
    std::printf("  defined name %s (%s%s): rows %d-%d, columns %d-%d\n", name,
                scope < 0 ? "whole book" : "this sheet", hidden ? ", hidden" : "", rowFirst, rowLast,
                colFirst, colLast);
  }
  int first = 0, last = 0;
  if (sheet->printRepeatRows(&first, &last)) std::printf("  print titles: rows %d-%d\n", first, last);
}

// ---- both formats ----

// Writes the workbook; false (with the book's message printed) when something fails.
bool writeWorkbook(BookFactory makeBook, const char* path) {
  IBookT<char>* book = makeBook();
  if (!book) return false;
  ISheetT<char>* sales = book->addSheet("Sales");
  ISheetT<char>* notes = book->addSheet("Notes");

  IFontT<char>* titleFont = book->addFont();
  titleFont->setBold(true);
  titleFont->setSize(14);
  IFormatT<char>* title = book->addFormat();
  title->setFont(titleFont);
  IFormatT<char>* money = book->addFormat();
  money->setNumFormat(book->addCustomNumFormat("#,##0.00 \"EUR\""));
  IFormatT<char>* date = book->addFormat();
  date->setNumFormat(14);  // the built-in short date
  date->setAlignH(ALIGNH_CENTER);

  sales->writeStr(0, 0, "Quarterly sales", title);
  sales->writeStr(1, 0, "Q1");
  sales->writeNum(1, 1, 1250.5, money);
  sales->writeStr(2, 0, "Q2");
  sales->writeNum(2, 1, 980.25, money);
  sales->writeStr(3, 0, "Total");
  sales->writeFormulaNum(3, 1, "SUM(B2:B3)", 2230.75, money);  // with its cached result
  sales->writeStr(4, 0, "Closed on");
  sales->writeNum(4, 1, book->datePack(2024, 6, 28), date);
  sales->writeStr(5, 0, "Audited");
  sales->writeBool(5, 1, true);
  sales->writeStr(6, 0, "Ratio");
  sales->writeError(6, 1, ERRORTYPE_DIV0);
  sales->writeBlank(7, 1, money);
  if (!sales->setNamedRange("Quarters", 1, 2, 1, 1))
    std::printf("defined name not stored: %s\n", book->errorMessage());
  if (makeBook == kvCreateBookA) writeXlsNames(book, sales);
  notes->writeStr(0, 0, "Stra\xC3\x9F" "e 7, K\xC3\xB6ln");
  notes->writeFormulaNum(1, 0, "Sales!B4*2", 4461.5);

  const bool saved = book->save(path);
  if (!saved) std::printf("save failed: %s\n", book->errorMessage());
  book->release();
  return saved;
}

void printCell(IBookT<char>* book, ISheetT<char>* sheet, int row, int col) {
  IFormatT<char>* format = nullptr;
  const CellType type = sheet->cellType(row, col);
  if (type == CELLTYPE_EMPTY) return;
  std::printf("  %s: ", kvSheetRowColToAddrA(sheet, row, col, 1, 1));
  if (sheet->isFormula(row, col)) std::printf("=%s -> ", sheet->readFormula(row, col, &format));
  switch (type) {
    case CELLTYPE_NUMBER:
      if (sheet->isDate(row, col)) {
        int y = 0, m = 0, d = 0;
        book->dateUnpack(sheet->readNum(row, col, &format), &y, &m, &d);
        std::printf("date %04d-%02d-%02d", y, m, d);
      } else {
        std::printf("number %g", sheet->readNum(row, col, &format));
      }
      break;
    case CELLTYPE_STRING: std::printf("string \"%s\"", sheet->readStr(row, col, &format)); break;
    case CELLTYPE_BOOLEAN: std::printf("boolean %s", sheet->readBool(row, col, &format) ? "true" : "false"); break;
    case CELLTYPE_BLANK: sheet->readBlank(row, col, &format); std::printf("blank"); break;
    case CELLTYPE_ERROR: std::printf("error %d", int(sheet->readError(row, col))); break;
    default: break;
  }
  if (format) {
    std::printf("  [number format %d", format->numFormat());
    if (format->numFormat() >= 164) std::printf(" \"%s\"", book->customNumFormat(format->numFormat()));
    if (IFontT<char>* font = format->font())
      std::printf(", %s %d pt%s", font->name(), font->size(), font->bold() ? " bold" : "");
    std::printf("]");
  }
  std::printf("\n");
}

// Loads the workbook and prints every cell; false when the load fails.
bool printWorkbook(BookFactory makeBook, const char* path) {
  IBookT<char>* book = makeBook();
  if (!book->load(path)) {
    std::printf("load failed: %s\n", book->errorMessage());
    book->release();
    return false;
  }
  std::printf("%s: %d sheets, %d formats, %d fonts\n", path, book->sheetCount(), book->formatSize(),
              book->fontSize());
  for (int i = 0; i < book->sheetCount(); ++i) {
    ISheetT<char>* sheet = book->getSheet(i);
    const char* name = sheet->name();
    std::printf("sheet %d \"%s\"\n", i, name ? name : book->errorMessage());
    for (int row = sheet->firstRow(); row < sheet->lastRow(); ++row)
      for (int col = sheet->firstCol(); col < sheet->lastCol(); ++col) printCell(book, sheet, row, col);
    int rowFirst = 0, rowLast = 0, colFirst = 0, colLast = 0;
    if (sheet->getNamedRange("Quarters", &rowFirst, &rowLast, &colFirst, &colLast))
      std::printf("  name Quarters: rows %d-%d, columns %d-%d\n", rowFirst, rowLast, colFirst, colLast);
    if (makeBook == kvCreateBookA) printXlsNames(sheet);
  }
  book->release();
  return true;
}

// ---- .xlsx only: sheet names, visibility, print settings and defined names ----------------
// Reopens the .xlsx workbook, renames a sheet (the formula and the defined name that refer to
// it follow), gives it a print area, print titles and a workbook-wide name, hides the other
// sheet, saves, and prints what a fresh load finds. False when a step fails.
bool showXlsxNames(const char* path) {
  IBookT<char>* book = kvCreateXMLBookA();
  bool ok = book->load(path);
  if (ok) {
    ISheetT<char>* sales = book->getSheet(0);
    sales->setName("Sales 2024");
    sales->setPrintArea(0, 7, 0, 1);
    sales->setPrintRepeatRows(0, 0);
    ok = sales->setNamedRange("Total", 3, 3, 1, 1, -1) &&
         book->getSheet(1)->setHidden(SHEETSTATE_HIDDEN) && book->save(path) && book->load(path);
  }
  if (!ok) {
    std::printf("xlsx names failed: %s\n", book->errorMessage());
    book->release();
    return false;
  }
  std::printf("%s after renaming and hiding:\n", path);
  const char* states[] = {"visible", "hidden", "very hidden"};
  for (int i = 0; i < book->sheetCount(); ++i) {
    ISheetT<char>* sheet = book->getSheet(i);
    std::printf("sheet %d \"%s\" (%s)\n", i, sheet->name(), states[sheet->hidden() % 3]);
    int rowFirst = 0, rowLast = 0, colFirst = 0, colLast = 0, scope = 0;
    if (sheet->printArea(&rowFirst, &rowLast, &colFirst, &colLast))
      std::printf("  print area: rows %d-%d, columns %d-%d\n", rowFirst, rowLast, colFirst, colLast);
    if (sheet->printRepeatRows(&rowFirst, &rowLast))
      std::printf("  rows repeated on each page: %d-%d\n", rowFirst, rowLast);
    for (int n = 0; n < sheet->namedRangeSize(); ++n) {
      const char* name = sheet->namedRange(n, &rowFirst, &rowLast, &colFirst, &colLast, &scope);
      if (!name || std::string(name).rfind("_xlnm.", 0) == 0) continue;  // print settings: above
      std::printf("  name %s (%s): rows %d-%d, columns %d-%d\n", name,
                  scope == -1 ? "workbook" : "this sheet", rowFirst, rowLast, colFirst, colLast);
    }
    if (sheet->isFormula(1, 0)) std::printf("  A2: =%s\n", sheet->readFormula(1, 0));
  }
  book->release();
  return true;
}
// ---- end of the .xlsx-only part ------------------------------------------------------------

}  // namespace

int main() {
  const struct {
    BookFactory makeBook;
    const char* path;
  } kinds[] = {{kvCreateBookA, "example.xls"}, {kvCreateXMLBookA, "example.xlsx"}};
  for (const auto& kind : kinds) {
    if (!writeWorkbook(kind.makeBook, kind.path) || !printWorkbook(kind.makeBook, kind.path)) return 1;
    std::printf("\n");
  }
  if (!showXlsxNames("example.xlsx")) return 1;
  return 0;
}
