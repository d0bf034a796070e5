// The .xlsx book's styles part and what reaches it through the book: formats, fonts, custom
// number formats, the default font and the colour mode.
#include "xml/book/XMLBookImplT.h"

#include <memory>
#include <type_traits>

#include "core/Guard.h"
#include "core/IFontPrivate.h"
#include "core/IFormatPrivate.h"
#include "core/RgbModeScope.h"
#include "core/StyleLimits.h"
#include "xml/book/XMLBookParts.h"
#include "xml/styles/Styles.h"
#include "xml/styles/XMLFontImplT.h"
#include "xml/styles/XMLFormatImplT.h"

namespace korvo {

// ---------------------------------------------------------------- styles part

template <class C, class Tag>
Styles<C, Tag>* XMLBookImplT<C, Tag>::styles() {
  if (styles_) return styles_;
  auto part = std::make_unique<Styles<C, Tag>>(utf8_);
  part->setMessage(&message_);
  styles_ = addWorkbookPart(std::move(part), kStylesPath, ctype::styles, reltype::styles,
                            L"styles.xml");
  return styles_;
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::syncStylesUtf8() {
  if (styles_) styles_->setUtf8Mode(utf8_);
}

template <class C, class Tag>
int XMLBookImplT<C, Tag>::getStyleID(IFormatT<C>* format) {
  return styles()->getStyleID(format);
}

// ---------------------------------------------------------------- formats and fonts

namespace {

// Whether a format or font comes from an .xlsx book (of either conformance class): its colours
// then travel as RGB values; those of any other book travel as palette indexes.
template <class C, class T>
bool isXlsxObject(T* object) {
  if constexpr (std::is_same<T, IFormatT<C>>::value)
    return dynamic_cast<XMLFormatImplT<C, excelNormal_tag>*>(object) ||
           dynamic_cast<XMLFormatImplT<C, excelStrict_tag>*>(object);
  else
    return dynamic_cast<XMLFontImplT<C, excelNormal_tag>*>(object) ||
           dynamic_cast<XMLFontImplT<C, excelStrict_tag>*>(object);
}

// Sets colour `color` of a copy through `set`. -1 (theme, automatic) keeps the copy's default.
// In a palette-mode copy an index whose colour in the source's palette is another than in this
// part's is written as that RGB value, so the copy shows the colour the source showed.
template <class C, class Tag, class Source, class Set>
void copyColor(Styles<C, Tag>* styles, Source* source, bool rgbCopy, Color color, Set set) {
  if (color == Color(-1)) return;
  if (!rgbCopy && static_cast<int>(color) >= 0 && static_cast<int>(color) <= 63) {
    const Color rgb = source->paletteRgb(color);
    if (rgb != Color(-1) && rgb != styles->rgbOfIndex(color)) {
      RgbModeScope<Styles<C, Tag>> mode(styles, true);
      set(rgb);
      return;
    }
  }
  set(color);
}

}  // namespace

template <class C, class Tag>
IFormatT<C>* XMLBookImplT<C, Tag>::addFormat(IFormatT<C>* initFormat) {
  return guarded(message_, static_cast<IFormatT<C>*>(nullptr), [&]() -> IFormatT<C>* {
    if (!initFormat) return styles()->addFormat(nullptr);
    auto* init = dynamic_cast<IFormatPrivate<C>*>(initFormat);
    if (!init) throw kverror("unknown format");
    // The custom number format is registered before the format is made, so that a code that
    // cannot be registered fails the call without leaving a half-copied format behind.
    int numFormat = initFormat->numFormat();
    if (numFormat >= 164) {
      const C* code = init->customNumFormat();
      if (!code) throw kverror("custom number format not found");
      numFormat = styles()->addCustomNumFormat(code);
    }
    checkNumFormatId(numFormat);
    IFontT<C>* font = addFont(initFormat->font());
    if (!font) throw kverror(message_);
    IFormatT<C>* made = styles()->addFormat(nullptr);
    const bool rgb = isXlsxObject<C>(initFormat);
    RgbModeScope<IFormatPrivate<C>> initMode(init, rgb);
    RgbModeScope<Styles<C, Tag>> ownMode(styles(), rgb);
    auto color = [&](Color value, void (IFormatT<C>::*set)(Color)) {
      copyColor(styles(), init, rgb, value, [&](Color c) { (made->*set)(c); });
    };
    made->setFont(font);
    made->setNumFormat(numFormat);
    made->setAlignH(initFormat->alignH());
    made->setAlignV(initFormat->alignV());
    made->setWrap(initFormat->wrap());
    made->setRotation(initFormat->rotation());
    made->setIndent(clampIndent(initFormat->indent(), kMaxIndentXlsx));
    made->setShrinkToFit(initFormat->shrinkToFit());
    made->setBorderLeft(initFormat->borderLeft());
    made->setBorderRight(initFormat->borderRight());
    made->setBorderTop(initFormat->borderTop());
    made->setBorderBottom(initFormat->borderBottom());
    color(initFormat->borderLeftColor(), &IFormatT<C>::setBorderLeftColor);
    color(initFormat->borderRightColor(), &IFormatT<C>::setBorderRightColor);
    color(initFormat->borderTopColor(), &IFormatT<C>::setBorderTopColor);
    color(initFormat->borderBottomColor(), &IFormatT<C>::setBorderBottomColor);
    made->setBorderDiagonal(initFormat->borderDiagonal());
    made->setBorderDiagonalStyle(initFormat->borderDiagonalStyle());
    color(initFormat->borderDiagonalColor(), &IFormatT<C>::setBorderDiagonalColor);
    made->setFillPattern(initFormat->fillPattern());
    color(initFormat->patternForegroundColor(), &IFormatT<C>::setPatternForegroundColor);
    color(initFormat->patternBackgroundColor(), &IFormatT<C>::setPatternBackgroundColor);
    made->setLocked(initFormat->locked());
    made->setHidden(initFormat->hidden());
    message_ = kOk;
    return made;
  });
}

template <class C, class Tag>
IFontT<C>* XMLBookImplT<C, Tag>::addFont(IFontT<C>* initFont) {
  return guarded(message_, static_cast<IFontT<C>*>(nullptr), [&]() -> IFontT<C>* {
    auto* init = initFont ? dynamic_cast<IFontPrivate<C>*>(initFont) : nullptr;
    if (initFont && !init) throw kverror("unknown font");
    auto* made = styles()->addFont(nullptr);
    if (init) {
      const bool rgb = isXlsxObject<C>(initFont);
      RgbModeScope<IFontPrivate<C>> initMode(init, rgb);
      RgbModeScope<Styles<C, Tag>> ownMode(styles(), rgb);
      if (init->isSize()) made->setSize(clampFontSize(initFont->size()));
      if (init->isItalic()) made->setItalic(initFont->italic());
      if (init->isStrikeOut()) made->setStrikeOut(initFont->strikeOut());
      if (init->isColor())
        copyColor(styles(), init, rgb, initFont->color(), [&](Color c) { made->setColor(c); });
      if (init->isBold()) made->setBold(initFont->bold());
      if (init->isScript()) made->setScript(initFont->script());
      if (init->isUnderline()) made->setUnderline(initFont->underline());
      if (init->isName()) made->setName(initFont->name());
    }
    // A font that states no name or size would show the default font's in this library and
    // another in other programs: the file says what the getters say.
    if (!made->isSize() && styles()->defaultFontSize() > 0) made->setSize(clampFontSize(styles()->defaultFontSize()));
    if (!made->isName()) {
      const std::wstring name = styles()->defaultFontName();
      if (!name.empty()) made->element().append_name().set_val(name);
    }
    message_ = kOk;
    return made;
  });
}

template <class C, class Tag>
int XMLBookImplT<C, Tag>::addCustomNumFormat(const C* customNumFormat) {
  return guarded(message_, 0, [&] {
    if (!customNumFormat) throw kverror("custom number format is null");
    return styles()->addCustomNumFormat(customNumFormat);
  });
}

template <class C, class Tag>
const C* XMLBookImplT<C, Tag>::customNumFormat(int fmt) {
  return guarded(message_, static_cast<const C*>(nullptr), [&] {
    const C* code = styles()->customNumFormat(fmt);
    if (!code) throw kverror("custom number format not found");
    return code;
  });
}

namespace {

// The format or font `at` gives for a style index, inside the caller's error protocol; a negative
// index is refused before the styles part is made.
template <class T, class At>
T* styleAt(std::string& message, int index, At at) {
  return guarded(message, static_cast<T*>(nullptr), [&]() -> T* {
    if (index < 0) throw kverror("index is out of range");
    return at();
  });
}

}  // namespace

template <class C, class Tag>
IFormatT<C>* XMLBookImplT<C, Tag>::format(int index) {
  return styleAt<IFormatT<C>>(message_, index, [&] { return styles()->format(index); });
}

template <class C, class Tag>
int XMLBookImplT<C, Tag>::formatSize() {
  return guarded(message_, 0, [&] { return styles()->formatSize(); });
}

template <class C, class Tag>
IFontT<C>* XMLBookImplT<C, Tag>::font(int index) {
  return styleAt<IFontT<C>>(message_, index, [&] { return styles()->font(index); });
}

template <class C, class Tag>
int XMLBookImplT<C, Tag>::fontSize() {
  return guarded(message_, 0, [&] { return styles()->fontSize(); });
}

template <class C, class Tag>
const C* XMLBookImplT<C, Tag>::defaultFont(int* fontSize) {
  return guarded(message_, static_cast<const C*>(nullptr),
                 [&] { return styles()->defaultFont(fontSize); });
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::setDefaultFont(const C* fontName, int fontSize) {
  guardedVoid(message_, [&] {
    if (!fontName) throw kverror("font name is null");
    styles()->setDefaultFont(fontName, fontSize);
    autoFit_.calcMaxWidth(utf8_, this);
    message_ = kOk;
  });
}

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::rgbMode() {
  return guarded(message_, false, [&] { return styles()->rgbMode(); });
}

template <class C, class Tag>
IFormatT<C>* XMLBookImplT<C, Tag>::xfFormat(int index) {
  return styles()->format(index);
}

template <class C, class Tag>
int XMLBookImplT<C, Tag>::maxDigitWidth() {
  return styles()->maxDigWidth();
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::setRgbMode(bool rgbMode) {
  guardedVoid(message_, [&] { styles()->setRgbMode(rgbMode); });
}

template class XMLBookImplT<char, excelNormal_tag>;
template class XMLBookImplT<wchar_t, excelNormal_tag>;
template class XMLBookImplT<char, excelStrict_tag>;
template class XMLBookImplT<wchar_t, excelStrict_tag>;

}  // namespace korvo
