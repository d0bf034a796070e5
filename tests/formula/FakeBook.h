// A small book behind the formula engine's resolver interface: a few sheets (some whose names
// need quotes), a few defined names and an XTI list that grows as 3-D references are compiled.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "core/TextConv.h"
#include "formula/FormulaBook.h"
#include "formula/FuncMap.h"

namespace korvo_test {

// Holds sheets, names and XTI entries in plain vectors, so an entry's position is the index handed
// out, and the lookups from text to index and from index to text agree. Of the overrides, only
// makeXti changes state; a test reads xtis and haveXti afterwards to see which 3-D references were
// registered. The hex and unhex helpers turn token bytes into text and back for comparison.
class FakeBook : public korvo::FormulaBook {
public:
  FakeBook() {
    // Order matters: tests expect Sheet2:Sheet3 as positions 1 and 2. The split literal ends the
    // \xE9 escape, which would otherwise take the following e as a hex digit.
    sheets = {L"Sheet1", L"Sheet2", L"Sheet3", L"My Sheet", L"Data-2019", L"O'Brien", L"Q1", L"2019", L"A1", L"Donn\xE9" L"es"};
    names = {L"Tax", L"Rate", L"MYDEF", L"Tax2019", L"Total_Sales", L"uMinus", L"\xDC" L"berschuss"};
  }

  const korvo::FuncMap& funcMap() const override { return funcs; }
  wchar_t listSeparator() const override { return separator; }

  int sheetIndex(const std::wstring& name) const override {
    for (size_t i = 0; i < sheets.size(); ++i)
      if (korvo::sicmp(sheets[i], name)) return int(i);
    return -1;
  }
  uint16_t makeXti(int first, int last) override {
    // Set even when an existing entry is reused.
    haveXti = true;
    // An equal sheet pair shares one entry: asking twice for (1, 2) on an empty list returns 0
    // both times.
    for (size_t i = 0; i < xtis.size(); ++i)
      if (xtis[i].itabFirst == first && xtis[i].itabLast == last) return uint16_t(i);
    xtis.push_back(korvo::XtiEntry{0, int16_t(first), int16_t(last)});
    return uint16_t(xtis.size() - 1);
  }
  bool nameIndex(const std::wstring& name, int& index) const override {
    for (size_t i = 0; i < names.size(); ++i)
      if (korvo::sicmp(names[i], name)) {
        index = int(i);
        return true;
      }
    return false;
  }

  int sheetCount() const override { return int(sheets.size()); }
  // A negative index becomes a huge size_t, so at() throws std::out_of_range for it too.
  std::wstring sheetName(int index) const override { return sheets.at(size_t(index)); }
  bool hasXtiList() const override { return haveXti; }
  size_t xtiCount() const override { return xtis.size(); }
  korvo::XtiEntry xti(size_t index) const override { return xtis.at(index); }
  size_t nameCount() const override { return names.size(); }
  std::wstring nameText(size_t index) const override { return names.at(index); }

  korvo::FuncMap funcs;
  wchar_t separator = L',';
  std::vector<std::wstring> sheets;
  std::vector<std::wstring> names;
  std::vector<korvo::XtiEntry> xtis;
  bool haveXti = false;
};

// Hex text of bytes, "1E 01 00", for readable comparisons.
inline std::string hex(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    // High half first: 0x1E gives 1, then E.
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Bytes of hex text written as "1E 01 00".
inline std::vector<uint8_t> unhex(const std::string& text) {
  std::vector<uint8_t> out;
  std::istringstream in(text);
  std::string byte;
  while (in >> byte) out.push_back(uint8_t(std::stoul(byte, nullptr, 16)));
  return out;
}

inline std::string narrow(const std::wstring& w) { return korvo::toUtf8(w); }

}  // namespace korvo_test
