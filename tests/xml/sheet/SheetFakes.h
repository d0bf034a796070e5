// Small doubles of the book, its styles part and its shared strings: just what the sheet reaches,
// so the sheet is tested on its own.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "../../api/MockInterfaces.h"
#include "api/StrUtil.h"
#include "api/kverror.h"
#include "xml/sheet/XMLSheetImplT.h"

namespace korvo_test {

using namespace korvo;

struct FakeSharedStrings {
  std::vector<std::wstring> items;
  std::wstring stringByIndex(size_t i) const {
    if (i >= items.size()) throw kverror("index is out of range or no value");
    return items[i];
  }
  // Every item is plain here; its UTF-8 lives until the next call.
  const char* plainText(size_t i) const {
    utf8 = toUtf8(stringByIndex(i));
    return utf8.c_str();
  }
  mutable std::string utf8;
  size_t addString(std::wstring text) {
    StrUtil::xmlEsc(text);
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] == text) return i;
    items.push_back(text);
    return items.size() - 1;
  }
};

template <class C>
struct FakeStyles {
  std::vector<std::unique_ptr<testing::NiceMock<MockFormat<C>>>> formats;
  IFormatT<C>* format(int i) { return formats.at(static_cast<size_t>(i)).get(); }
  int maxDigWidth() const { return 7; }
};

struct FakeAutoFit {
  double width = -1.0;
  std::vector<int> columns;
  template <class Sheet, class B>
  double calcMinWidth(Sheet*, int col, int, int, bool, B*) {
    columns.push_back(col);
    return width;
  }
};

template <class C>
struct FakeBook {
  mutable std::string msg = "ok";
  int sep = ',';
  bool r1c1 = false;
  FakeAutoFit fit;
  FakeStyles<C> st;
  std::unique_ptr<FakeSharedStrings> sst;
  std::map<int, std::basic_string<C>> custom;

  explicit FakeBook(int formatCount = 8) {
    for (int i = 0; i < formatCount; ++i) {
      st.formats.emplace_back(new testing::NiceMock<MockFormat<C>>);
      ON_CALL(*st.formats.back(), numFormat()).WillByDefault(testing::Return(i == 1 ? 14 : 0));
    }
  }
  std::string& message() const { return msg; }
  bool utf8Mode() const { return true; }
  int listSep() const { return sep; }
  bool refR1C1() const { return r1c1; }
  FakeAutoFit& autoFit() { return fit; }
  FakeStyles<C>* styles() { return &st; }
  FakeSharedStrings* sharedStrings() {
    if (!sst) sst.reset(new FakeSharedStrings);
    return sst.get();
  }
  FakeSharedStrings* sharedStringsPart() const { return sst.get(); }
  int getStyleID(IFormatT<C>* f) {
    for (size_t i = 0; i < st.formats.size(); ++i)
      if (st.formats[i].get() == f) return static_cast<int>(i);
    throw kverror("unknown format");
  }
  int formatSize() { return static_cast<int>(st.formats.size()); }
  IFormatT<C>* format(int i) { return st.formats.at(static_cast<size_t>(i)).get(); }
  const C* customNumFormat(int id) {
    auto it = custom.find(id);
    return it == custom.end() ? nullptr : it->second.c_str();
  }
};

template <class C, class Tag>
using TestSheet = XMLSheetBase<C, Tag, FakeBook<C>>;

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

}  // namespace korvo_test
