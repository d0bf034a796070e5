// libFuzzer target over the formula engine. The first byte chooses what the rest is:
//   even: formula text (UTF-8). It must compile or be refused with kverror; an accepted formula
//         must print, and the printed text must compile and print the same. The text also goes
//         through the A1/R1C1 conversion both ways.
//   odd:  parsed-expression bytes; the second byte tells how many of the following bytes are the
//         token bytes (the rest is the extra data of constant arrays). They must print or be
//         refused with kverror; bit 1 of the first byte reads them as BIFF5.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/TextConv.h"
#include "core/kverror.h"
#include "formula/FormulaBook.h"
#include "formula/FuncMap.h"
#include "formula/GetFormula.h"
#include "formula/MakeFormula.h"
#include "formula/XMLFormula.h"

namespace {

using namespace korvo;

class Book : public FormulaBook {
public:
  const FuncMap& funcMap() const override { return funcs_; }
  wchar_t listSeparator() const override { return L','; }
  int sheetIndex(const std::wstring& name) const override {
    for (size_t i = 0; i < sheets_.size(); ++i)
      if (sheets_[i] == name) return int(i);
    return -1;
  }
  uint16_t makeXti(int first, int last) override {
    for (size_t i = 0; i < xtis_.size(); ++i)
      if (xtis_[i].itabFirst == first && xtis_[i].itabLast == last) return uint16_t(i);
    xtis_.push_back(XtiEntry{0, int16_t(first), int16_t(last)});
    return uint16_t(xtis_.size() - 1);
  }
  bool nameIndex(const std::wstring& name, int& index) const override {
    for (size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == name) {
        index = int(i);
        return true;
      }
    return false;
  }
  int sheetCount() const override { return int(sheets_.size()); }
  std::wstring sheetName(int index) const override { return sheets_.at(size_t(index)); }
  bool hasXtiList() const override { return true; }
  size_t xtiCount() const override { return xtis_.size(); }
  XtiEntry xti(size_t index) const override { return xtis_.at(index); }
  size_t nameCount() const override { return names_.size(); }
  std::wstring nameText(size_t index) const override { return names_.at(index); }

private:
  FuncMap funcs_;
  std::vector<std::wstring> sheets_{L"Sheet1", L"Sheet2", L"My Sheet", L"A1"};
  std::vector<std::wstring> names_{L"Tax", L"Rate"};
  std::vector<XtiEntry> xtis_{{0, 0, 0}, {0, 1, 3}, {0, -1, 2}};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static Book book;
  if ((data[0] & 1) == 0) {
    std::wstring text;
    try {
      text = toWide(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    } catch (...) {
      return 0;  // not UTF-8
    }
    ParsedBytes first;
    try {
      first = compileFormula(text, book);
    } catch (const kverror&) {
      first.rgce.clear();
    }
    if (!first.rgce.empty()) {
      std::wstring printed = getFormula(first.rgce, first.rgcb, DecodeContext(), book);
      ParsedBytes second = compileFormula(printed, book);
      if (getFormula(second.rgce, second.rgcb, DecodeContext(), book) != printed) std::abort();
    }
    for (bool xls : {true, false}) {
      try {
        std::wstring t = text;
        XMLFormula::toRefR1C1(t, 3, 3, xls);
        XMLFormula::toRefA1(t, 3, 3, xls);
      } catch (const kverror&) {
      }
    }
    return 0;
  }
  if (size < 2) return 0;
  size_t n = data[1] < size - 2 ? data[1] : size - 2;
  Bytes rgce(data + 2, data + 2 + n);
  Bytes rgcb(data + 2 + n, data + size);
  DecodeContext ctx;
  ctx.biff5 = (data[0] & 2) != 0;
  ctx.row = 5;
  ctx.col = 5;
  try {
    getFormula(rgce, rgcb, ctx, book);
  } catch (const kverror&) {
  }
  return 0;
}
