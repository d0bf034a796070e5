// The .xlsx book's styles part and what reaches it through the book: formats, fonts, custom
// number formats, the default font and the colour mode.
#include "xml/book/XMLBookImplT.h"

#include <memory>

#include "api/Guard.h"
#include "api/IFontPrivate.h"
#include "api/IFormatPrivate.h"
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
    IFormatT<C>* made = styles()->addFormat(nullptr);
    const bool initMode = init->rgbMode();
    const bool ownMode = styles()->rgbMode();
    const bool rgb = dynamic_cast<XMLFormatImplT<C, Tag>*>(initFormat) != nullptr;
    init->setRgbMode(rgb);
    styles()->setRgbMode(rgb);
    made->setFont(addFont(initFormat->font()));
    made->setNumFormat(numFormat);
    made->setAlignH(initFormat->alignH());
    made->setAlignV(initFormat->alignV());
    made->setWrap(initFormat->wrap());
    made->setRotation(initFormat->rotation());
    made->setIndent(initFormat->indent());
    made->setShrinkToFit(initFormat->shrinkToFit());
    made->setBorderLeft(initFormat->borderLeft());
    made->setBorderRight(initFormat->borderRight());
    made->setBorderTop(initFormat->borderTop());
    made->setBorderBottom(initFormat->borderBottom());
    made->setBorderLeftColor(initFormat->borderLeftColor());
    made->setBorderRightColor(initFormat->borderRightColor());
    made->setBorderTopColor(initFormat->borderTopColor());
    made->setBorderBottomColor(initFormat->borderBottomColor());
    made->setBorderDiagonal(initFormat->borderDiagonal());
    made->setBorderDiagonalStyle(initFormat->borderDiagonalStyle());
    made->setBorderDiagonalColor(initFormat->borderDiagonalColor());
    made->setFillPattern(initFormat->fillPattern());
    made->setPatternForegroundColor(initFormat->patternForegroundColor());
    made->setPatternBackgroundColor(initFormat->patternBackgroundColor());
    made->setLocked(initFormat->locked());
    made->setHidden(initFormat->hidden());
    styles()->setRgbMode(ownMode);
    init->setRgbMode(initMode);
    message_ = kOk;
    return made;
  });
}

template <class C, class Tag>
IFontT<C>* XMLBookImplT<C, Tag>::addFont(IFontT<C>* initFont) {
  return guarded(message_, static_cast<IFontT<C>*>(nullptr), [&]() -> IFontT<C>* {
    IFontT<C>* made = styles()->addFont(nullptr);
    if (!initFont) return made;
    auto* init = dynamic_cast<IFontPrivate<C>*>(initFont);
    if (!init) throw kverror("unknown font");
    const bool initMode = init->rgbMode();
    const bool ownMode = styles()->rgbMode();
    const bool rgb = dynamic_cast<XMLFontImplT<C, Tag>*>(initFont) != nullptr;
    init->setRgbMode(rgb);
    styles()->setRgbMode(rgb);
    if (init->isSize()) made->setSize(initFont->size());
    if (init->isItalic()) made->setItalic(initFont->italic());
    if (init->isStrikeOut()) made->setStrikeOut(initFont->strikeOut());
    if (init->isColor()) made->setColor(initFont->color());
    if (init->isBold()) made->setBold(initFont->bold());
    if (init->isScript()) made->setScript(initFont->script());
    if (init->isUnderline()) made->setUnderline(initFont->underline());
    if (init->isName()) made->setName(initFont->name());
    styles()->setRgbMode(ownMode);
    init->setRgbMode(initMode);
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
