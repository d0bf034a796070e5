// The whole-book half of the .xls fuzz target: the bytes are loaded as a book through loadRaw,
// every cell of every sheet is read through the sheet interface (value, text, formula text,
// format, date test) with every picture and comment of its drawing, a comment is written into
// the first sheet's drawing, a book that loaded is saved to memory and must load again, and the
// bytes are loaded once more with a sheet and row range taken from their last bytes, and saved.
//
// Nothing may leave the public operations: damage ends in their error protocol.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/BookFactory.h"
#include "biff/sheet/SheetImplT.h"

namespace korvo_fuzz {

// Reads every cell the directory names; the directory keeps the walk to the cells that exist.
// A chart sheet has no sheet interface (null).
inline void readEveryCell(korvo::ISheetT<char>* sheet) {
  if (!sheet) return;
  sheet->firstRow();
  sheet->lastRow();
  sheet->firstCol();
  sheet->lastCol();
  auto* impl = dynamic_cast<korvo::SheetImplT<char>*>(sheet);
  if (!impl) return;
  const korvo::SheetIndex& index = impl->cellIndex();
  for (unsigned r = 0; r < korvo::SheetIndex::kRows; ++r) {
    if (!index(r)) continue;
    for (unsigned c = 0; c < korvo::SheetIndex::kCols; ++c) {
      if (!index(r, c)) continue;
      const int row = int(r), col = int(c);
      korvo::IFormatT<char>* format = nullptr;
      sheet->cellType(row, col);
      sheet->isFormula(row, col);
      sheet->readNum(row, col, &format);
      sheet->readStr(row, col, &format);
      sheet->readBool(row, col, &format);
      sheet->readBlank(row, col, &format);
      sheet->readError(row, col);
      sheet->readFormula(row, col, &format);
      sheet->isDate(row, col);
      sheet->cellFormat(row, col);
    }
  }
}

// Reads every picture and comment of a sheet's drawing.
inline void readDrawing(korvo::ISheetT<char>* sheet) {
  if (!sheet) return;
  for (int i = 0, n = sheet->pictureSize(); i < n; ++i) {
    int rowTop = 0, colLeft = 0, rowBottom = 0, colRight = 0, width = 0, height = 0, x = 0, y = 0;
    sheet->getPicture(i, &rowTop, &colLeft, &rowBottom, &colRight, &width, &height, &x, &y);
  }
  if (auto* impl = dynamic_cast<korvo::SheetImplT<char>*>(sheet)) {
    const std::vector<korvo::NoteSh> notes = impl->notes();
    for (const korvo::NoteSh& note : notes) sheet->readComment(note.row, note.col);
  }
}

// A book that loaded must save, and what it saved must load again: anything else is a finding,
// reported as a crash so that the fuzzer keeps the input.
inline void saveAndLoadAgain(korvo::IBookT<char>* book, bool readAll) {
  const char* saved = nullptr;
  unsigned savedSize = 0;
  if (!book->saveRaw(&saved, &savedSize) || !saved) {
    std::fprintf(stderr, "a loaded book did not save: %s\n", book->errorMessage());
    std::abort();
  }
  const std::string copy(saved, savedSize);
  korvo::IBookT<char>* again = korvo::newXlsBook<char>();
  if (!again->loadRaw(copy.data(), unsigned(copy.size()))) {
    std::fprintf(stderr, "a saved book did not load again: %s\n", again->errorMessage());
    std::abort();
  }
  if (readAll)
    for (int i = 0; i < again->sheetCount(); ++i) {
      readEveryCell(again->getSheet(i));
      readDrawing(again->getSheet(i));
    }
  again->release();
}

inline void walkBook(const uint8_t* data, size_t size) {
  korvo::IBookT<char>* book = nullptr;
  try {
    book = korvo::newXlsBook<char>();
  } catch (...) {
    return;
  }
  if (book->loadRaw(reinterpret_cast<const char*>(data), unsigned(size))) {
    for (int i = 0; i < book->sheetCount(); ++i) {
      readEveryCell(book->getSheet(i));
      readDrawing(book->getSheet(i));
    }
    // A comment written into the first sheet's drawing, the one read or a new one. A drawing
    // that cannot be rewritten refuses it; the book must save either way.
    if (book->sheetCount() > 0 && book->getSheet(0))
      book->getSheet(0)->writeComment(1, 1, "fuzz \xF0\x9F\x98\x80", "fuzz", 60, 40);
    saveAndLoadAgain(book, true);
  }
  // One sheet or a row range, chosen by the last bytes, through the same reader; what loads
  // that way saves too.
  if (size >= 3) {
    const int sheet = int(data[size - 1] % 5) - 2;
    const int first = int(data[size - 2] % 40) - 2, last = int(data[size - 3] % 40) - 2;
    if (book->loadRaw(reinterpret_cast<const char*>(data), unsigned(size), sheet, first, last)) {
      for (int i = 0; i < book->sheetCount(); ++i) readEveryCell(book->getSheet(i));
      saveAndLoadAgain(book, false);
    }
  }
  book->release();
}

}  // namespace korvo_fuzz
