/*
 * Gives access to one `font` element of the styles tree through typed getters and setters, with no
 * cached copy of its values. Getters look for an item of their kind and fall back to a fixed
 * default or, for size and name, to font 0 through the part. Setters run inside a guard that
 * reports into the part's message, and they check their argument before touching an item. The
 * colour mode also belongs to the part, so it governs how colours are read and written here.
 */
#include "xml/styles/XMLFontImplT.h"

#include "core/Guard.h"
#include "core/StyleLimits.h"
#include "core/kverror.h"
#include "xml/styles/Styles.h"
#include "xml/styles/StylesCommon.h"

namespace korvo {

using namespace styles_detail;

namespace {

constexpr Color kBlack = static_cast<Color>(8);
constexpr size_t kMaxFontName = 255;  // UTF-16 units

// Characters outside the basic plane take two UTF-16 units.
size_t utf16Length(const std::wstring& text) {
  // Gives the same count for 16-bit and 32-bit wchar_t: a character outside the basic plane is
  // either one 32-bit value counted as 2 or two surrogates counted as 1 each.
  size_t units = 0;
  for (wchar_t ch : text) units += static_cast<uint32_t>(ch) > 0xFFFF ? 2 : 1;
  return units;
}

}  // namespace

template <class C, class Tag>
XMLFontImplT<C, Tag>::XMLFontImplT(Styles<C, Tag>* styles, bool utf8, XMLFontImplT* init)
    : font_(nullptr), styles_(styles), utf8_(utf8) {
  auto& root = styles_->stylesheet();
  if (!root.isset_fonts()) throw kverror("fonts are not found");
  auto& fonts = root.get_fonts();
  // The pointer is kept while later fonts are appended, so views depend on the list leaving its
  // elements in place.
  font_ = &fonts.append_font();
  fonts.set_count(static_cast<uint32_t>(fonts.size_font()));
  if (init) *font_ = init->element();  // keeps the element's place in the list
}

template <class C, class Tag>
XMLFontImplT<C, Tag>::XMLFontImplT(FontElement* font, Styles<C, Tag>* styles, bool utf8)
    : font_(font), styles_(styles), utf8_(utf8) {}

// ---- size ----

template <class C, class Tag>
int XMLFontImplT<C, Tag>::size() const {
  // Presence decides, not the value: a stated 10.5 gives 10, and a stated 0 gives 0 rather than
  // the default font's size.
  if (font_->size_sz() == 0) return styles_->defaultFontSize();
  return truncatedPointSize(font_->get_sz(0).get_val());
}

template <class C, class Tag>
void XMLFontImplT<C, Tag>::setSize(int size) {
  guardedVoid(styles_->message(), [&] {
    checkFontSize(size);
    if (font_->size_sz() != 0) font_->get_sz(0).set_val(size);
    else font_->append_sz().set_val(size);
  });
}

// ---- italic, bold, strike-out ----

template <class C, class Tag>
bool XMLFontImplT<C, Tag>::flag(unsigned kind) const {
  if (font_->countOf(kind) == 0) return false;
  // The item's type is asserted, not tested: callers pass k_i, k_strike or k_b, which are boolean
  // properties. A kind of another type would make this cast invalid.
  const auto& item = static_cast<const typename Sml<Tag>::c_CT_BooleanProperty&>(font_->nthOf(kind, 0));
  return !item.isset_val() || item.get_val();  // an item without val means true
}

// False removes the item rather than storing false, so the presence test changes with it. True
// appends an item without val, which already means true; an existing item is rewritten when it
// states a val, so a stored false becomes true.
template <class C, class Tag>
void XMLFontImplT<C, Tag>::setFlag(unsigned kind, bool value) {
  guardedVoid(styles_->message(), [&] {
    if (!value) {
      if (font_->countOf(kind) != 0) font_->eraseNthOf(kind, 0);
      return;
    }
    if (font_->countOf(kind) == 0) {
      font_->append(kind);
      return;
    }
    auto& item = static_cast<typename Sml<Tag>::c_CT_BooleanProperty&>(font_->nthOf(kind, 0));
    if (item.isset_val()) item.set_val(true);
  });
}

template <class C, class Tag>
bool XMLFontImplT<C, Tag>::italic() const { return flag(FontElement::k_i); }
template <class C, class Tag>
void XMLFontImplT<C, Tag>::setItalic(bool italic) { setFlag(FontElement::k_i, italic); }
template <class C, class Tag>
bool XMLFontImplT<C, Tag>::strikeOut() const { return flag(FontElement::k_strike); }
template <class C, class Tag>
void XMLFontImplT<C, Tag>::setStrikeOut(bool strikeOut) { setFlag(FontElement::k_strike, strikeOut); }
template <class C, class Tag>
bool XMLFontImplT<C, Tag>::bold() const { return flag(FontElement::k_b); }
template <class C, class Tag>
void XMLFontImplT<C, Tag>::setBold(bool bold) { setFlag(FontElement::k_b, bold); }

// ---- colour ----

template <class C, class Tag>
Color XMLFontImplT<C, Tag>::color() const {
  if (font_->size_color() == 0) return styles_->rgbMode() ? static_cast<Color>(0) : kBlack;
  try {
    return styles_->colorFromXML(font_->get_color(0));
  } catch (...) {
    return kNoColor;  // an rgb the colour model refuses has neither form
  }
}

template <class C, class Tag>
void XMLFontImplT<C, Tag>::setColor(Color color) {
  guardedVoid(styles_->message(), [&] {
    checkColor(color, styles_->rgbMode());
    // In palette mode the automatic colour is expressed by having no item, after which color()
    // answers 8. In RGB mode the same number is an ordinary colour and is stored.
    if (!styles_->rgbMode() && color == COLOR_AUTO) {
      if (font_->size_color() != 0) font_->delete_color(0);
      return;
    }
    auto element = styles_->makeColorElement(color);
    if (font_->size_color() != 0) font_->get_color(0) = element;  // theme, tint and auto go
    else font_->append_color(element);
  });
}

// ---- script, underline ----

template <class C, class Tag>
Script XMLFontImplT<C, Tag>::script() const {
  // Passes over items that have no val, hold an unknown word or say baseline: for baseline
  // followed by superscript the answer is superscript.
  for (const auto& item : font_->items()) {
    if (item->childIndex() != FontElement::k_vertAlign) continue;
    const auto& vertAlign = static_cast<const typename Sml<Tag>::c_CT_VerticalAlignFontProperty&>(*item);
    if (!vertAlign.isset_val()) continue;
    Script value = SCRIPT_BASELINE;
    if (findEnumValue(std::wstring_view(vertAlign.get_val()), value) && value != SCRIPT_BASELINE) return value;
  }
  return SCRIPT_BASELINE;
}

template <class C, class Tag>
void XMLFontImplT<C, Tag>::setScript(Script script) {
  guardedVoid(styles_->message(), [&] {
    const std::wstring word = wordOf(script);
    if (font_->size_vertAlign() != 0) {
      if (script == SCRIPT_BASELINE) font_->delete_vertAlign(0);
      else if (!word.empty()) font_->get_vertAlign(0).set_val(word);
    } else if (!word.empty()) {
      font_->append_vertAlign().set_val(word);
    }
  });
}

template <class C, class Tag>
Underline XMLFontImplT<C, Tag>::underline() const {
  // None and unknown words are passed over, but an item without val ends the search: none followed
  // by double gives double, while no val followed by double gives single.
  for (const auto& item : font_->items()) {
    if (item->childIndex() != FontElement::k_u) continue;
    const auto& u = static_cast<const typename Sml<Tag>::c_CT_UnderlineProperty&>(*item);
    if (!u.isset_val()) return UNDERLINE_SINGLE;  // the schema's default
    Underline value = UNDERLINE_NONE;
    if (findEnumValue(std::wstring_view(u.get_val()), value) && value != UNDERLINE_NONE) return value;
  }
  return UNDERLINE_NONE;
}

template <class C, class Tag>
void XMLFontImplT<C, Tag>::setUnderline(Underline underline) {
  guardedVoid(styles_->message(), [&] {
    const std::wstring word = wordOf(underline);
    if (font_->size_u() != 0) {
      if (underline == UNDERLINE_NONE) font_->delete_u(0);
      else if (!word.empty()) font_->get_u(0).set_val(word);
    } else if (underline != UNDERLINE_NONE) {
      auto& u = font_->append_u();
      if (!word.empty()) u.set_val(word);  // an unknown code underlines once, as no val means
    }
  });
}

// ---- name ----

template <class C, class Tag>
std::wstring XMLFontImplT<C, Tag>::wideName() const {
  return font_->size_name() != 0 ? font_->get_name(0).get_val() : std::wstring();
}

template <class C, class Tag>
const C* XMLFontImplT<C, Tag>::name() const {
  return guarded(styles_->message(), static_cast<const C*>(nullptr), [&] {
    // The fallback depends on the item's presence: after setName(null) the stored empty name is
    // returned, not the default font's.
    std::wstring text = font_->size_name() != 0 ? font_->get_name(0).get_val() : styles_->defaultFontName();
    name_.clear();
    name_.assign(text.c_str());
    return name_.template c_str<C>();
  });
}

template <class C, class Tag>
bool XMLFontImplT<C, Tag>::setName(const C* name) {
  return guarded(styles_->message(), false, [&] {
    XString text(name);  // null gives the empty text
    // Conversion and both tests come before the write, so a refusal keeps the old name. Of
    // characters outside the basic plane 127 make 254 units and pass the length test; 128 make 256
    // and are refused.
    std::wstring wide = text.template c_str<wchar_t>();
    // The limit of a font name in the other file format, so both refuse the same names.
    if (utf16Length(wide) > kMaxFontName) throw kverror("string is too long");
    if (!xmlCanCarry(wide)) throw kverror("text holds a character that XML can't carry");
    if (font_->size_name() != 0) font_->get_name(0).set_val(wide);
    else font_->append_name().set_val(wide);
    return true;
  });
}

// ---- presence tests, colour mode ----

template <class C, class Tag>
bool XMLFontImplT<C, Tag>::isSize() const { return font_->size_sz() != 0; }
// The presence tests ask whether an item exists, not what it says: for a bold item whose val is
// false, isBold is true and bold() is false.
template <class C, class Tag>
bool XMLFontImplT<C, Tag>::isItalic() const { return font_->size_i() != 0; }
template <class C, class Tag>
bool XMLFontImplT<C, Tag>::isStrikeOut() const { return font_->size_strike() != 0; }
template <class C, class Tag>
bool XMLFontImplT<C, Tag>::isColor() const { return font_->size_color() != 0; }
template <class C, class Tag>
bool XMLFontImplT<C, Tag>::isBold() const { return font_->size_b() != 0; }
template <class C, class Tag>
bool XMLFontImplT<C, Tag>::isScript() const { return font_->size_vertAlign() != 0; }
template <class C, class Tag>
bool XMLFontImplT<C, Tag>::isUnderline() const { return font_->size_u() != 0; }
template <class C, class Tag>
bool XMLFontImplT<C, Tag>::isName() const { return font_->size_name() != 0; }

template <class C, class Tag>
bool XMLFontImplT<C, Tag>::rgbMode() {
  return styles_->rgbMode();
}

// Switches the whole part, so colours of its other fonts and of its formats are read and written
// in the new mode too.
template <class C, class Tag>
void XMLFontImplT<C, Tag>::setRgbMode(bool rgbMode) {
  styles_->setRgbMode(rgbMode);
}

template <class C, class Tag>
Color XMLFontImplT<C, Tag>::paletteRgb(Color color) {
  return styles_->rgbOfIndex(color);
}

// The member definitions are in this source file, so other sources can link against the
// combinations instantiated here; another character type or schema needs its own line.
template class XMLFontImplT<char, excelNormal_tag>;
template class XMLFontImplT<wchar_t, excelNormal_tag>;
template class XMLFontImplT<char, excelStrict_tag>;
template class XMLFontImplT<wchar_t, excelStrict_tag>;

}  // namespace korvo
