// The fixture of the sheet-settings tests (view, print, protection): one sheet over the book
// double, loaded from a part body or new, with its saved part and texts in both character types.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SheetFakes.h"

namespace korvo_test {

template <class P>
class SettingsFixture : public OneSheetTest<typename P::C, typename P::Tag> {
public:
  using C = typename P::C;
  using Tag = typename P::Tag;
  using Sheet = TestSheet<C, Tag>;
  static constexpr bool strict = std::is_same<Tag, excelStrict_tag>::value;

  // A new sheet; `load` replaces it by one loaded from a worksheet part with a body.
  SettingsFixture() {
    this->sheet.reset(new Sheet);
    this->sheet->setBook(&this->book);
  }
  // Text of the interface's character type from wide text, and back ("<null>" for null).
  static std::basic_string<C> text(const std::wstring& w) {
    XString x(w.c_str());
    return x.template c_str<C>();
  }
  static std::wstring wide(const C* text) {
    if (!text) return L"<null>";
    XString x(text);
    return x.template c_str<wchar_t>();
  }
};

using SettingsFlavours = testing::Types<Flavour<char, excelNormal_tag>, Flavour<wchar_t, excelNormal_tag>,
                                        Flavour<char, excelStrict_tag>, Flavour<wchar_t, excelStrict_tag>>;

}  // namespace korvo_test
