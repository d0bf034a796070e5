// Cell formats, fonts, custom number formats, the default font and the picture store of the
// .xls book.
#include <fstream>
#include <iterator>
#include <limits>
#include <set>

#include "core/CellLimits.h"
#include "core/Guard.h"
#include "core/IFontPrivate.h"
#include "core/IFormatPrivate.h"
#include "core/RgbModeScope.h"
#include "core/StyleLimits.h"
#include "core/TextConv.h"
#include "biff/book/BookImplT.h"

namespace korvo {

namespace {

constexpr int kFirstCustomFormat = 164;
constexpr int kLastCustomFormat = 392;

// Whether a format or font of another book comes from an .xls book: its colours are then palette
// indexes of that book; any other kind gives its colours as RGB values in RGB mode.
template <class C>
bool isXlsObject(IFontT<C>* font) { return dynamic_cast<FontImplT<C>*>(font) != nullptr; }
template <class C>
bool isXlsObject(IFormatT<C>* format) { return dynamic_cast<FormatImplT<C>*>(format) != nullptr; }

}  // namespace

template <class C>
FontImplT<C>* BookImplT<C>::copyFont(IFontT<C>* source) {
  std::unique_ptr<FontImplT<C>> font(new FontImplT<C>(this));
  if (!source) {
    // A new font is the default font in name and size, so it looks like the text around it.
    if (!fonts_.empty()) font->takeNameAndHeight(*fonts_[0]);
  } else {
    auto* privateSource = dynamic_cast<IFontPrivate<C>*>(source);
    const bool fromXls = isXlsObject(source);
    RgbModeScope<IFontPrivate<C>> sourceMode(privateSource, !fromXls);
    font->setSize(clampFontSize(source->size()));
    font->setItalic(source->italic());
    font->setStrikeOut(source->strikeOut());
    const Color color = source->color();
    const bool hasColor = !privateSource || privateSource->isColor();
    if (hasColor && color != Color(-1)) {
      // An index a file holds that no caller may set (a loaded font's icv) keeps the default.
      const Color own = fromXls ? color : paletteIndexOf(color);
      if (colorStorable(own, false)) font->setColor(own);
    }
    font->setBold(source->bold());
    font->setScript(source->script());
    font->setUnderline(source->underline());
    // The source's name lives in its own buffer; copy it before this book converts anything.
    const C* name = source->name();
    if (name) {
      const std::basic_string<C> copy(name);
      if (!font->setName(copy.c_str())) throw kverror(message_);
    }
  }
  fonts_.push_back(font.get());
  return font.release();
}

template <class C>
IFontT<C>* BookImplT<C>::addFont(IFontT<C>* initFont) {
  return guarded<IFontT<C>*>(message_, nullptr, [&]() -> IFontT<C>* {
    const Palette palette = palette_;
    const bool paletteInUse = paletteInUse_;
    try {
      IFontT<C>* font = copyFont(initFont);
      message_ = kOk;
      return font;
    } catch (...) {
      palette_ = palette;
      paletteInUse_ = paletteInUse;
      throw;
    }
  });
}

template <class C>
IFormatT<C>* BookImplT<C>::addFormat(IFormatT<C>* initFormat) {
  return guarded<IFormatT<C>*>(message_, nullptr, [&]() -> IFormatT<C>* {
    std::unique_ptr<FormatImplT<C>> format(new FormatImplT<C>(this));
    format->setTypeProtection(1);
    const size_t fontsBefore = fonts_.size();
    const Palette palette = palette_;
    const bool paletteInUse = paletteInUse_;
    if (IFormatT<C>* source = initFormat) {
      auto* privateSource = dynamic_cast<IFormatPrivate<C>*>(source);
      try {
        const bool fromXls = isXlsObject(source);
        RgbModeScope<IFormatPrivate<C>> sourceMode(privateSource, !fromXls);
        IFontT<C>* sourceFont = source->font();
        if (sourceFont) {
          FontImplT<C>* font = copyFont(sourceFont);
          if (!format->setFont(font)) throw kverror(message_);
        }
        int numFormat = source->numFormat();
        if (numFormat >= kFirstCustomFormat) {
          const C* text = privateSource ? privateSource->customNumFormat() : nullptr;
          if (!text) throw kverror("custom number format not found");
          const std::basic_string<C> copy(text);
          numFormat = addCustomNumFormat(copy.c_str());
          if (numFormat == 0) throw kverror(message_);
        }
        checkNumFormatId(numFormat);
        format->setNumFormat(numFormat);
        format->setAlignH(source->alignH());
        format->setAlignV(source->alignV());
        format->setWrap(source->wrap());
        if (!format->setRotation(source->rotation())) throw kverror(message_);
        // An .xlsx indent goes up to 250; this file holds 15 at most.
        format->setIndent(clampIndent(source->indent(), kMaxIndentXls));
        format->setShrinkToFit(source->shrinkToFit());
        format->setBorderLeft(source->borderLeft());
        format->setBorderRight(source->borderRight());
        format->setBorderTop(source->borderTop());
        format->setBorderBottom(source->borderBottom());
        // A colour the source gives as -1 (theme, automatic) keeps the new format's default; an
        // RGB colour takes its place in this book's palette.
        auto copyColor = [&](Color color, void (FormatImplT<C>::*set)(Color)) {
          if (color == Color(-1)) return;
          const Color own = fromXls ? color : paletteIndexOf(color);
          if (colorStorable(own, false)) (format.get()->*set)(own);
        };
        copyColor(source->borderLeftColor(), &FormatImplT<C>::setBorderLeftColor);
        copyColor(source->borderRightColor(), &FormatImplT<C>::setBorderRightColor);
        copyColor(source->borderTopColor(), &FormatImplT<C>::setBorderTopColor);
        copyColor(source->borderBottomColor(), &FormatImplT<C>::setBorderBottomColor);
        format->setBorderDiagonal(source->borderDiagonal());
        format->setBorderDiagonalStyle(source->borderDiagonalStyle());
        copyColor(source->borderDiagonalColor(), &FormatImplT<C>::setBorderDiagonalColor);
        format->setFillPattern(source->fillPattern());
        copyColor(source->patternForegroundColor(), &FormatImplT<C>::setPatternForegroundColor);
        copyColor(source->patternBackgroundColor(), &FormatImplT<C>::setPatternBackgroundColor);
        format->setLocked(source->locked());
        format->setHidden(source->hidden());
      } catch (...) {
        // A copy that fails adds nothing: neither the format nor the font made for it, nor a
        // colour taken into the palette.
        while (fonts_.size() > fontsBefore) {
          delete fonts_.back();
          fonts_.pop_back();
        }
        palette_ = palette;
        paletteInUse_ = paletteInUse;
        throw;
      }
    }
    formats_.push_back(format.get());
    message_ = kOk;
    return format.release();
  });
}

template <class C>
int BookImplT<C>::addCustomNumFormat(const C* customNumFormat) {
  const std::string previous = message_;
  return guarded(message_, 0, [&] {
    if (!customNumFormat) throw kverror("custom number format is null");
    const XString text(customNumFormat);
    const std::wstring wide = text.template c_str<wchar_t>(utf8Mode_);
    checkNumFormatCodeLength(utf16Units(wide));
    std::set<int> used;
    for (const Format<C>& f : numFormats_) {
      const wchar_t* existing = f.stFormat;
      if ((existing ? std::wstring(existing) : std::wstring()) == wide) {
        // An equal text answers with its id and leaves the message as it was.
        message_ = previous;
        return int(f.ifmt);
      }
      used.insert(f.ifmt);
    }
    for (int id = kFirstCustomFormat; id <= kLastCustomFormat; ++id) {
      if (used.count(id)) continue;
      Format<C> record;
      record.ifmt = static_cast<uint16_t>(id);
      record.stFormat.setString(customNumFormat, &pool_, utf8Mode_);
      numFormats_.push_back(record);
      message_ = kOk;
      return id;
    }
    throw kverror("maximum number of custom formats is exceeded");
  });
}

template <class C>
bool BookImplT<C>::hasCustomNumFormat(int id) {
  for (const Format<C>& f : numFormats_)
    if (f.ifmt == id) return true;
  return false;
}

template <class C>
const C* BookImplT<C>::customNumFormat(int fmt) {
  return guarded<const C*>(message_, nullptr, [&]() -> const C* {
    for (const Format<C>& f : numFormats_) {
      if (f.ifmt == fmt) {
        const wchar_t* text = f.stFormat;
        return tc(text ? text : L"");
      }
    }
    throw kverror("custom number format not found");
  });
}

template <class C>
IFormatT<C>* BookImplT<C>::format(int index) {
  return guarded<IFormatT<C>*>(message_, nullptr, [&]() -> IFormatT<C>* {
    if (index < 0 || index >= int(formats_.size())) throw kverror("index is out of range");
    return formats_[size_t(index)];
  });
}

template <class C>
int BookImplT<C>::formatSize() {
  return guarded(message_, 0, [&] { return int(formats_.size()); });
}

template <class C>
IFontT<C>* BookImplT<C>::font(int index) {
  return guarded<IFontT<C>*>(message_, nullptr, [&]() -> IFontT<C>* {
    if (index < 0 || index >= int(fonts_.size())) throw kverror("index is out of range");
    return fonts_[size_t(index)];
  });
}

template <class C>
int BookImplT<C>::fontSize() {
  return guarded(message_, 0, [&] { return int(fonts_.size()); });
}

template <class C>
int BookImplT<C>::xfIndex(const IFormatT<C>* format) const {
  for (size_t i = 0; i < formats_.size(); ++i)
    if (static_cast<const IFormatT<C>*>(formats_[i]) == format) return int(i);
  throw kverror("specified format not found");
}

template <class C>
const C* BookImplT<C>::defaultFont(int* fontSize) {
  return guarded<const C*>(message_, nullptr, [&]() -> const C* {
    if (fonts_.empty()) throw kverror("fonts is empty");
    if (fontSize) *fontSize = fonts_[0]->size();
    return fonts_[0]->name();
  });
}

template <class C>
void BookImplT<C>::setDefaultFont(const C* fontName, int fontSize) {
  guardedVoid(message_, [&] {
    if (fonts_.empty()) throw kverror("fonts is empty");
    if (!fonts_[0]->setName(fontName)) throw kverror(message_);
    fonts_[0]->setSize(fontSize);
    calcMaxDigWidth();
    autoFit_.calcMaxWidth(utf8Mode_, this);
    message_ = kOk;
  });
}

// ---- pictures: the picture store of the drawing group ----

template <class C>
int BookImplT<C>::pictureSize() const {
  return guarded(message_, -1, [&] { return msoDrawingGroup_.container.store.pictureSize(); });
}

template <class C>
PictureType BookImplT<C>::getPicture(int index, const char** data, unsigned* size) const {
  return guarded(message_, PICTURETYPE_ERROR, [&] {
    return static_cast<PictureType>(msoDrawingGroup_.container.store.getPicture(index, data, size));
  });
}

template <class C>
int BookImplT<C>::addPicture(const C* filename) {
  return guarded(message_, -1, [&]() -> int {
    if (!filename) throw kverror("can't open file");
    std::fstream file;
    streamopen(file, filename, std::ios::in | std::ios::binary, &pool_, true);
    if (!file.is_open()) throw kverror("can't open file");
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad() || bytes.size() > std::numeric_limits<unsigned>::max()) throw kverror("can't open file");
    file.close();
    const int id = addPicture2(bytes.data(), static_cast<unsigned>(bytes.size()));
    if (id < 0) throw kverror(message_);
    return id;
  });
}

template <class C>
int BookImplT<C>::addPicture2(const char* data, unsigned size) {
  return guarded(message_, -1, [&] {
    OfficeArtDggContainer& dgg = msoDrawingGroup_.container;
    // A refused picture leaves the book as it was: a book without pictures keeps no drawing group.
    const bool wasAbsent = msoDrawingGroup_.absent;
    const auto oldBlock = dgg.block;
    const auto oldColors = dgg.splitColors;
    try {
      msoDrawingGroup_.absent = false;
      // A drawing group read from a file keeps its shape-identifier clusters and colours: the
      // clusters count the shapes its sheets hold, so they are built only when there are none.
      if (dgg.block.absent) dgg.block.init();
      if (dgg.splitColors.absent) {
        dgg.splitColors.setDefaults();
        dgg.splitColors.absent = false;
      }
      const int id = dgg.store.addPicture2(data, size);
      dgg.recomputeLength = true;
      return id;
    } catch (...) {
      msoDrawingGroup_.absent = wasAbsent;
      dgg.block = oldBlock;
      dgg.splitColors = oldColors;
      throw;
    }
  });
}

template <class C>
void BookImplT<C>::initMsoDrawingGroup() {
  msoDrawingGroup_.container.init();
  msoDrawingGroup_.absent = false;
}

template <class C>
void BookImplT<C>::addPicRef(int number) {
  msoDrawingGroup_.container.store.addPicRef(number);
}

template class BookImplT<char>;
template class BookImplT<wchar_t>;

}  // namespace korvo
