// A small double of the book (formats as mocks, a real shared strings part, no other parts): just
// what the sheet reaches through XMLSheetBookT, so the sheet is tested on its own.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "../../api/MockInterfaces.h"
#include "core/kverror.h"
#include "xml/book/SharedStrings.h"
#include "xml/sheet/XMLSheetBook.h"
#include "xml/sheet/XMLSheetImplT.h"

namespace korvo_test {

using namespace korvo;

template <class C>
struct FakeStyles {
  std::vector<std::unique_ptr<testing::NiceMock<MockFormat<C>>>> formats;
  IFormatT<C>* format(int i) { return formats.at(static_cast<size_t>(i)).get(); }
};

// Records the columns asked for and answers `width`.
struct FakeAutoFit {
  double width = -1.0;
  std::vector<int> columns;
};

// The book as the sheet sees it: formats are mocks (format 1 has the date format 14), shared
// strings are a real part. The package holds the parts of `partMap` and the workbook part the
// sheets of `wb`, at the paths of `sheetPaths`; both are empty unless a test fills them, so what
// lives in the workbook part fails with the message of a sheet that no book holds.
template <class C, class Tag = excelNormal_tag>
struct FakeBook : XMLSheetBookT<C, Tag> {
  using PartMap = typename XMLSheetBookT<C, Tag>::PartMap;
  using Workbook = typename XMLSheetBookT<C, Tag>::Workbook;
  mutable std::string msg = "ok";
  int sep = ',';
  bool r1c1 = false;
  FakeAutoFit fit;
  FakeStyles<C> st;
  std::unique_ptr<SharedStrings<Tag>> sst;
  std::map<int, std::basic_string<C>> custom;
  PartMap partMap;
  std::vector<std::wstring> sheetPaths;
  Workbook wb;

  explicit FakeBook(int formatCount = 8) {
    for (int i = 0; i < formatCount; ++i) {
      st.formats.emplace_back(new testing::NiceMock<MockFormat<C>>);
      ON_CALL(*st.formats.back(), numFormat()).WillByDefault(testing::Return(i == 1 ? 14 : 0));
    }
  }
  // Makes the shared strings part hold `items` as they stand in a file (escapes stay escapes).
  void setSharedStrings(const std::vector<std::string>& items) {
    std::string xml = std::string("<sst xmlns=\"") + SmlNamespace<Tag>::uri + "\">";
    for (const auto& item : items) xml += "<si><t>" + item + "</t></si>";
    xml += "</sst>";
    sst.reset(new SharedStrings<Tag>(xml.data(), xml.size()));
  }

  std::string& message() const override { return msg; }
  bool utf8Mode() const override { return true; }
  int listSep() const override { return sep; }
  bool refR1C1() const override { return r1c1; }
  SharedStrings<Tag>* sharedStrings() override {
    if (!sst) sst.reset(new SharedStrings<Tag>);
    return sst.get();
  }
  SharedStrings<Tag>* sharedStringsPart() const override { return sst.get(); }
  int getStyleID(IFormatT<C>* f) override {
    for (size_t i = 0; i < st.formats.size(); ++i)
      if (st.formats[i].get() == f) return static_cast<int>(i);
    throw kverror("unknown format");
  }
  IFormatT<C>* xfFormat(int i) override { return st.format(i); }
  int maxDigitWidth() override { return 7; }
  IFormatT<C>* format(int i) override { return st.format(i); }
  int formatSize() override { return static_cast<int>(st.formats.size()); }
  const C* customNumFormat(int id) override {
    auto it = custom.find(id);
    return it == custom.end() ? nullptr : it->second.c_str();
  }
  double autoFitWidth(ISheetT<C>*, int col, int, int) override {
    fit.columns.push_back(col);
    return fit.width;
  }
  bool rgb = false;
  bool rgbMode() override { return rgb; }
  Relationships* getRelationships(const XFile*) const override { return nullptr; }
  const PartMap& parts() const override { return partMap; }
  Workbook& workbook() override { return wb; }
  std::wstring sheetPath(size_t i) const override {
    if (i >= sheetPaths.size()) throw kverror("index is out of range");
    return sheetPaths[i];
  }
  bool clearDefinedName(int, const std::wstring&, int) override { return false; }
  int visibleSheetCount() const override { return 1; }
  void calcActiveSheet() override {}
};

template <class C, class Tag>
using TestSheet = XMLSheetImplT<C, Tag>;

// A flavour and character type for typed tests.
template <class Ch, class T>
struct Flavour {
  using C = Ch;
  using Tag = T;
};

// Narrow ASCII test text in the character type C.
template <class C>
std::basic_string<C> T(const char* text) {
  return std::basic_string<C>(text, text + std::char_traits<char>::length(text));
}

// Test text in the sheet's namespace: the transitional or strict SpreadsheetML main namespace.
template <class Tag>
std::string sheetXml(const std::string& body, const std::string& extraNs = "") {
  return std::string("<worksheet xmlns=\"") + SmlNamespace<Tag>::uri + "\"" + extraNs + ">" + body + "</worksheet>";
}

// A test holding one sheet of a fake book, read from a worksheet part around `body`.
template <class C, class Tag>
class OneSheetTest : public testing::Test {
public:
  using Sheet = TestSheet<C, Tag>;
  FakeBook<C, Tag> book;
  std::unique_ptr<Sheet> sheet;

  void load(const std::string& body) {
    std::string text = sheetXml<Tag>(body);
    sheet.reset(new Sheet(text.data(), text.size(), -1, -1));
    sheet->setBook(&book);
  }
  std::string saved() {
    std::string out;
    sheet->save(out);
    return out;
  }
};

}  // namespace korvo_test
