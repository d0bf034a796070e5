// What the formula engine needs to know of the book (and of the sheet that holds the formula)
// to compile and print formulas: sheets by name and index, the external-sheet (XTI) entries
// through which 3-D references name sheets, the defined names and the list separator.
// The .xls book implements it; the engine never sees the book's own classes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace korvo {

class FuncMap;

// One XTI entry of the EXTERNSHEET record: a SupBook index and a range of sheet indexes.
struct XtiEntry {
  uint16_t iSupBook = 0;
  int16_t itabFirst = 0;
  int16_t itabLast = 0;
};

class FormulaBook {
public:
  virtual ~FormulaBook() = default;

  virtual const FuncMap& funcMap() const = 0;
  // The character that joins function arguments in printed formulas (';' or ',').
  virtual wchar_t listSeparator() const = 0;

  // --- compiling ---
  // Index of the sheet with this name (compared as the book compares sheet names), -1 if none.
  virtual int sheetIndex(const std::wstring& name) const = 0;
  // Position of the XTI entry for this book's sheets first..last in the list that formulas
  // count in, adding the entry (and the self-reference SupBook) when there is none yet.
  virtual uint16_t makeXti(int first, int last) = 0;
  // Whether a defined name of this text is visible from the formula's sheet; index receives its
  // 0-based position in the book's name list.
  virtual bool nameIndex(const std::wstring& name, int& index) const = 0;

  // --- printing ---
  virtual int sheetCount() const = 0;
  virtual std::wstring sheetName(int index) const = 0;
  // False when the book has no external-reference block at all; 3-D references then print
  // without their sheet part.
  virtual bool hasXtiList() const = 0;
  virtual size_t xtiCount() const = 0;
  virtual XtiEntry xti(size_t index) const = 0;
  virtual size_t nameCount() const = 0;
  virtual std::wstring nameText(size_t index) const = 0;

  // --- BIFF5 ---
  // The code page of the string constants of BIFF5 expressions; 0 (unknown) reads their bytes
  // as Latin-1.
  virtual uint16_t codePage() const { return 0; }
};

}  // namespace korvo
