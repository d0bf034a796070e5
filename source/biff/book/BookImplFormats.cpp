// Cell formats, fonts, custom number formats, the default font and the picture store of the
// .xls book.
#include <fstream>
#include <iterator>
#include <limits>
#include <set>

#include "api/Guard.h"
#include "api/IFontPrivate.h"
#include "api/IFormatPrivate.h"
#include "api/TextConv.h"
#include "biff/book/BookImplT.h"

namespace korvo {

namespace {

constexpr int kFirstCustomFormat = 164;
constexpr int kLastCustomFormat = 392;

// Switches a book's (or a format's) RGB mode off for the length of a copy and back after it,
// also when the copy throws, so every colour passes as a palette index.
template <class Owner>
class PaletteModeScope {
public:
  explicit PaletteModeScope(Owner* owner) : owner_(owner) {
    if (owner_) {
      saved_ = owner_->rgbMode();
      owner_->setRgbMode(false);
    }
  }
  ~PaletteModeScope() {
    if (owner_) owner_->setRgbMode(saved_);
  }
  PaletteModeScope(const PaletteModeScope&) = delete;
  PaletteModeScope& operator=(const PaletteModeScope&) = delete;

private:
  Owner* owner_;
  bool saved_ = false;
};

}  // namespace

template <class C>
FontImplT<C>* BookImplT<C>::copyFont(IFontT<C>* source) {
  std::unique_ptr<FontImplT<C>> font(new FontImplT<C>(this));
  if (source) {
    PaletteModeScope<BookContextT<C>> bookMode(this);
    PaletteModeScope<IFontPrivate<C>> sourceMode(dynamic_cast<IFontPrivate<C>*>(source));
    font->setSize(source->size());
    font->setItalic(source->italic());
    font->setStrikeOut(source->strikeOut());
    if (source->color() != Color(-1)) font->setColor(source->color());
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
    IFontT<C>* font = copyFont(initFont);
    message_ = kOk;
    return font;
  });
}

template <class C>
IFormatT<C>* BookImplT<C>::addFormat(IFormatT<C>* initFormat) {
  return guarded<IFormatT<C>*>(message_, nullptr, [&]() -> IFormatT<C>* {
    std::unique_ptr<FormatImplT<C>> format(new FormatImplT<C>(this));
    format->setTypeProtection(1);
    const size_t fontsBefore = fonts_.size();
    if (IFormatT<C>* source = initFormat) {
      auto* privateSource = dynamic_cast<IFormatPrivate<C>*>(source);
      try {
        PaletteModeScope<BookContextT<C>> bookMode(this);
        PaletteModeScope<IFormatPrivate<C>> sourceMode(privateSource);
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
        format->setNumFormat(numFormat);
        format->setAlignH(source->alignH());
        format->setAlignV(source->alignV());
        format->setWrap(source->wrap());
        if (!format->setRotation(source->rotation())) throw kverror(message_);
        format->setIndent(source->indent());
        format->setShrinkToFit(source->shrinkToFit());
        format->setBorderLeft(source->borderLeft());
        format->setBorderRight(source->borderRight());
        format->setBorderTop(source->borderTop());
        format->setBorderBottom(source->borderBottom());
        const Color unset = Color(-1);
        if (source->borderLeftColor() != unset) format->setBorderLeftColor(source->borderLeftColor());
        if (source->borderRightColor() != unset) format->setBorderRightColor(source->borderRightColor());
        if (source->borderTopColor() != unset) format->setBorderTopColor(source->borderTopColor());
        if (source->borderBottomColor() != unset) format->setBorderBottomColor(source->borderBottomColor());
        format->setBorderDiagonal(source->borderDiagonal());
        format->setBorderDiagonalStyle(source->borderDiagonalStyle());
        if (source->borderDiagonalColor() != unset) format->setBorderDiagonalColor(source->borderDiagonalColor());
        format->setFillPattern(source->fillPattern());
        if (source->patternForegroundColor() != unset)
          format->setPatternForegroundColor(source->patternForegroundColor());
        if (source->patternBackgroundColor() != unset)
          format->setPatternBackgroundColor(source->patternBackgroundColor());
        format->setLocked(source->locked());
        format->setHidden(source->hidden());
      } catch (...) {
        // A copy that fails adds nothing: neither the format nor the font made for it.
        while (fonts_.size() > fontsBefore) {
          delete fonts_.back();
          fonts_.pop_back();
        }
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
  message_ = kOk;
  return int(formats_.size());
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
  message_ = kOk;
  return int(fonts_.size());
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
    OfficeArtDggContainer<C>& dgg = msoDrawingGroup_.container;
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
