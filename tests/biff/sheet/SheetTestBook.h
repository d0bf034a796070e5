// A stand-in for the .xls book behind the sheet tests: formats, the shared string table, the
// sheet list, the R1C1 option and a formula resolver over the sheet names; plus a reader that
// loads the sheets of a whole .xls file through it and a writer that wraps sheets in the
// smallest workbook globals an independent reader accepts.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BiffRecords.h"
#include "XlsBytes.h"
#include "core/MemPool.h"
#include "core/TextConv.h"
#include "biff/stream/Bof.h"
#include "biff/globals/Font.h"
#include "biff/globals/SST.h"
#include "biff/globals/XF.h"
#include "biff/stream/Xls.h"
#include "biff/drawing/MsoDrawingGroup.h"
#include "biff/sheet/SheetImplT.h"
#include "formula/FormulaBook.h"
#include "formula/FuncMap.h"
#include "CompoundFileImage.h"

namespace korvo_test {

template <class C = char>
class SheetTestBook;

// The formula engine's view of the test book: its sheets by name, a growing XTI list, no names.
template <class C>
class TestResolver : public korvo::FormulaBook {
public:
  explicit TestResolver(SheetTestBook<C>& book) : book_(book) {}
  const korvo::FuncMap& funcMap() const override { return funcs_; }
  wchar_t listSeparator() const override { return L','; }
  int sheetIndex(const std::wstring& name) const override {
    for (int i = 0; i < sheetCount(); ++i)
      if (korvo::sicmp(sheetName(i), name)) return i;
    return -1;
  }
  uint16_t makeXti(int first, int last) override {
    for (size_t i = 0; i < xtis_.size(); ++i)
      if (xtis_[i].itabFirst == first && xtis_[i].itabLast == last) return uint16_t(i);
    xtis_.push_back(korvo::XtiEntry{0, int16_t(first), int16_t(last)});
    return uint16_t(xtis_.size() - 1);
  }
  bool nameIndex(const std::wstring&, int&) const override { return false; }
  int sheetCount() const override { return int(book_.sheetNames.size()); }
  std::wstring sheetName(int index) const override { return book_.sheetNames.at(size_t(index)); }
  bool hasXtiList() const override { return !xtis_.empty(); }
  size_t xtiCount() const override { return xtis_.size(); }
  korvo::XtiEntry xti(size_t index) const override { return xtis_.at(index); }
  size_t nameCount() const override { return 0; }
  std::wstring nameText(size_t) const override { return L""; }

  std::vector<korvo::XtiEntry> xtis_;

private:
  SheetTestBook<C>& book_;
  korvo::FuncMap funcs_;
};

template <class C>
class SheetTestBook : public korvo::SheetBookT<C> {
public:
  // A book with `formatCount` formats of number format 0 (XF 15 is the default of new cells).
  explicit SheetTestBook(int formatCount = 21) : resolver(*this) {
    sst_.setBook(this);
    for (int i = 0; i < formatCount; ++i) addFormat();
  }
  ~SheetTestBook() override {
    for (auto* s : sheets) delete s;
    for (auto* f : formats) delete f;
  }

  korvo::FormatImplT<C>* addFormat(int numFormat = 0) {
    formats.push_back(new korvo::FormatImplT<C>(this));
    formats.back()->setNumFormat(numFormat);
    return formats.back();
  }
  korvo::SheetImplT<C>* addSheet(const std::wstring& name) {
    std::basic_string<C> n;
    if constexpr (std::is_same_v<C, char>) n = korvo::toUtf8(name);
    else n = name;
    sheets.push_back(new korvo::SheetImplT<C>(n.c_str(), this));
    sheetNames.push_back(name);
    return sheets.back();
  }

  std::string& message() override { return msg; }
  korvo::MemPool* pool() override { return &pool_; }
  bool utf8Mode() const override { return true; }
  uint16_t bofVersion() const override { return version; }
  bool rgbMode() override { return false; }
  void setRgbMode(bool) override {}
  const std::vector<korvo::FontImplT<C>*>& fontList() const override { return fonts_; }
  const C* customNumFormat(int id) override {
    auto it = numFormats.find(id);
    if (it == numFormats.end()) {
      msg = "custom number format not found";
      return nullptr;
    }
    return it->second.c_str();
  }
  const std::vector<korvo::FormatImplT<C>*>& formatList() const override { return formats; }
  korvo::SST<C>& sst() override { return sst_; }
  const std::vector<korvo::SheetImplT<C>*>& sheetList() const override { return sheets; }
  bool refR1C1() const override { return r1c1; }
  korvo::FormulaBook& formulaBook(const korvo::SheetImplT<C>*) override { return resolver; }
  int sheetState(const korvo::SheetImplT<C>* sheet) const override {
    for (size_t i = 0; i < sheets.size(); ++i)
      if (sheets[i] == sheet) return i < states.size() ? states[i] : 0;
    return -1;
  }
  void setSheetState(const korvo::SheetImplT<C>* sheet, int state) override {
    for (size_t i = 0; i < sheets.size(); ++i) {
      if (sheets[i] != sheet) continue;
      states.resize(sheets.size(), 0);
      states[i] = state;
    }
  }
  int visibleSheetCount() const override {
    int n = 0;
    for (size_t i = 0; i < sheets.size(); ++i) n += (i < states.size() ? states[i] : 0) == 0;
    return n;
  }
  // Names and external references live in the real book; the stand-in keeps empty lists.
  std::vector<korvo::Lbl<C>>& lblList() override { return lbls; }
  const std::vector<korvo::Lbl<C>>& lblList() const override { return lbls; }
  std::vector<korvo::SupBookBlock>& supBookList() override { return supBooks; }
  const std::vector<korvo::SupBookBlock>& supBookList() const override { return supBooks; }
  uint16_t makeXti(int, int) override { throw korvo::kverror("the test book keeps no references"); }
  korvo::MsoDrawingGroup& msoDrawingGroup() override { return drawingGroup; }

  std::string msg = "ok";
  uint16_t version = 0x0600;
  bool r1c1 = false;
  std::vector<korvo::FormatImplT<C>*> formats;
  std::vector<korvo::SheetImplT<C>*> sheets;
  std::vector<std::wstring> sheetNames;
  std::vector<int> states;  // visibility by sheet position; 0 for a sheet past the list
  std::map<int, std::basic_string<C>> numFormats;
  std::vector<korvo::Lbl<C>> lbls;
  std::vector<korvo::SupBookBlock> supBooks;
  TestResolver<C> resolver;
  korvo::MsoDrawingGroup drawingGroup;

private:
  korvo::MemPool pool_;
  korvo::SST<C> sst_;
  std::vector<korvo::FontImplT<C>*> fonts_;
};

// The bytes a sheet writes (its substream alone).
template <class C>
std::string sheetBytes(korvo::SheetImplT<C>& sheet) {
  return writtenBytes<C>([&](korvo::Xls& xls) { sheet.write(xls); });
}

// Reads `stream` (a sheet substream, BOF first) into a new sheet of `book`; returns the
// message of what the read threw, "" when it succeeded.
template <class C>
std::string readSheet(SheetTestBook<C>& book, const std::string& stream, int firstRow = -1,
                      int endRow = -1, korvo::SheetImplT<C>** out = nullptr) {
  StreamOver<C> in(stream);
  korvo::SheetImplT<C>* sheet = book.addSheet(L"S" + std::to_wstring(book.sheets.size() + 1));
  if (out) *out = sheet;
  try {
    sheet->read(in.xls(), firstRow, endRow);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// The sheet saved and read again into a new sheet of the same book; null when the read failed.
template <class C>
korvo::SheetImplT<C>* reloadedSheet(SheetTestBook<C>& book, korvo::SheetImplT<C>& sheet) {
  korvo::SheetImplT<C>* copy = nullptr;
  return readSheet(book, sheetBytes(sheet), -1, -1, &copy).empty() ? copy : nullptr;
}

// The records of a stream as (id, body) pairs.
inline std::vector<std::pair<unsigned, std::string>> records(const std::string& stream) {
  return splitRecords(stream);
}

inline std::vector<unsigned> ids(const std::string& stream) {
  std::vector<unsigned> out;
  for (auto& r : records(stream)) out.push_back(r.first);
  return out;
}

// Record builder for crafted substreams.
struct Rec {
  std::string s;
  Rec& u8(unsigned v) { s.push_back(char(v & 0xFF)); return *this; }
  Rec& u16(unsigned v) { return u8(v).u8(v >> 8); }
  Rec& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  Rec& f64(double v) { uint64_t b; std::memcpy(&b, &v, 8); return u32(uint32_t(b)).u32(uint32_t(b >> 32)); }
  Rec& raw(const std::string& b) { s += b; return *this; }
  Rec& record(unsigned id, const std::string& body) { return u16(id).u16(unsigned(body.size())).raw(body); }
  operator std::string() const { return s; }
};

inline std::string operator+(const Rec& a, const std::string& b) { return a.s + b; }
inline std::string operator+(const std::string& a, const Rec& b) { return a + b.s; }

inline std::string worksheetBof() {
  return Rec().record(0x0809, Rec().u16(0x0600).u16(0x0010).u16(0x209A).u16(0x07CD).u32(0xC0C9).u32(0x0306));
}
inline std::string eofRecord() { return Rec().record(0x000A, ""); }

// Loads every sheet of an .xls file (BIFF8) through the test book: the globals give the SST,
// the XF count, the Format texts and the sheet names; each sheet reads its own substream.
template <class C>
void loadWorkbook(SheetTestBook<C>& book, const std::string& fileBytes) {
  std::stringstream file(fileBytes, std::ios::in | std::ios::out | std::ios::binary);
  korvo::Xls xls;
  openImage(xls, file);
  for (auto* f : book.formats) delete f;
  book.formats.clear();
  std::vector<std::wstring> names;
  bool globals = true;
  while (globals && !xls.eof()) {
    korvo::u16 id = 0, size = 0;
    xls.readInt16(&id);
    xls.readInt16(&size);
    std::string body(size, '\0');
    switch (id) {
      case 0x00FC: book.sst().read(xls, size, book.pool()); continue;
      case 0x00E0: {
        auto* f = new korvo::FormatImplT<C>(&book);
        f->read(xls, size);
        book.formats.push_back(f);
        continue;
      }
      case 0x000A: globals = false; continue;
      default: break;
    }
    if (size) xls.read(&body[0], size);
    if (id == 0x0085 && body.size() >= 8) {
      size_t n = static_cast<unsigned char>(body[6]);
      bool wide = body[7] != 0;
      std::wstring name;
      for (size_t i = 0; i < n; ++i)
        name += wide ? wchar_t(static_cast<unsigned char>(body[8 + 2 * i]) | (static_cast<unsigned char>(body[9 + 2 * i]) << 8))
                     : wchar_t(static_cast<unsigned char>(body[8 + i]));
      names.push_back(name);
    } else if (id == 0x0017 && body.size() >= 2) {
      size_t n = static_cast<unsigned char>(body[0]) | (static_cast<unsigned char>(body[1]) << 8);
      for (size_t i = 0; i < n && 2 + 6 * (i + 1) <= body.size(); ++i) {
        auto at = [&](size_t k) { return uint16_t(static_cast<unsigned char>(body[k]) | (static_cast<unsigned char>(body[k + 1]) << 8)); };
        book.resolver.xtis_.push_back(korvo::XtiEntry{at(2 + 6 * i), int16_t(at(4 + 6 * i)), int16_t(at(6 + 6 * i))});
      }
    } else if (id == 0x041E && body.size() >= 5) {
      int ifmt = static_cast<unsigned char>(body[0]) | (static_cast<unsigned char>(body[1]) << 8);
      size_t n = static_cast<unsigned char>(body[2]) | (static_cast<unsigned char>(body[3]) << 8);
      bool wide = body[4] != 0;
      std::wstring text;
      for (size_t i = 0; i < n && 5 + (i + 1) * (wide ? 2 : 1) <= body.size(); ++i)
        text += wide ? wchar_t(static_cast<unsigned char>(body[5 + 2 * i]) | (static_cast<unsigned char>(body[6 + 2 * i]) << 8))
                     : wchar_t(static_cast<unsigned char>(body[5 + i]));
      if constexpr (std::is_same_v<C, char>) book.numFormats[ifmt] = korvo::toUtf8(text);
      else book.numFormats[ifmt] = text;
    }
  }
  for (const std::wstring& name : names) {
    korvo::SheetImplT<C>* sheet = book.addSheet(name);
    sheet->read(xls, -1, -1);
  }
}

// A workbook of the smallest globals (BOF, one BoundSheet8 per sheet, the SST, EOF) and the
// sheets' substreams, as a compound file.
template <class C>
std::string saveWorkbook(SheetTestBook<C>& book) {
  std::stringstream file(std::ios::in | std::ios::out | std::ios::binary);
  korvo::Xls xls;
  xls.reset(true);
  xls.setStreamPtr(&file);
  xls.writeHeader();
  korvo::Bof bof;
  bof.write(xls);
  // Readers map every cell's XF index to a record: one XF per format of the book.
  for (auto* f : book.formats) f->write(xls);
  std::vector<korvo::u32> patch;
  for (const std::wstring& name : book.sheetNames) {
    Rec body;
    body.u32(0).u8(0).u8(0).u8(unsigned(name.size())).u8(0);
    for (wchar_t ch : name) body.u8(unsigned(ch));
    patch.push_back(xls.writePos() + 4);
    std::string b = body;
    xls.write(0x0085, b.data(), long(b.size()));
  }
  book.sst().write(xls);
  xls.write(0x000A, korvo::u16(0));
  std::vector<korvo::u32> starts;
  for (auto* sheet : book.sheets) {
    starts.push_back(xls.writePos());
    sheet->write(xls);
  }
  const korvo::u32 end = xls.writePos();
  xls.close();
  std::string out = file.str();
  for (size_t i = 0; i < patch.size(); ++i)
    for (int k = 0; k < 4; ++k) out[512 + patch[i] + k] = char((starts[i] >> (8 * k)) & 0xFF);
  (void)end;
  return out;
}

}  // namespace korvo_test
