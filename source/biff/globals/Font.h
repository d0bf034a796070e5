// FontImplT: a font of an .xls book, one Font record (0x0031). Every property of a BIFF font is
// defined, so all its is-operations answer true; colours are palette indexes in either mode.
#pragma once

#include <cstdint>
#include <string>

#include "core/Guard.h"
#include "core/IFontPrivate.h"
#include "core/XString.h"
#include "biff/globals/BookContext.h"
#include "biff/globals/XLUnicodeString.h"

namespace korvo {

class Xls;

template <class C>
class FontImplT : public IFontPrivate<C> {
public:
  static constexpr uint16_t kId = 0x0031;

  // Arial, 10 points, automatic colour, normal weight.
  explicit FontImplT(BookContextT<C>* book);

  int size() const override { return dyHeight_ / 20; }
  // 1-409 points, stored as twips (size × 20); else "font size must be in range 1-409".
  void setSize(int size) override;
  bool italic() const override { return grbit_ & 0x0002; }
  void setItalic(bool italic) override { setBit(0x0002, italic); }
  bool strikeOut() const override { return grbit_ & 0x0008; }
  void setStrikeOut(bool strikeOut) override { setBit(0x0008, strikeOut); }
  Color color() const override { return Color(icv_); }
  // A palette index 0-65 or COLOR_AUTO; else "color is out of range".
  void setColor(Color color) override;
  bool bold() const override { return bls_ >= 700; }
  void setBold(bool bold) override { store(bls_, bold ? 700 : 400); }
  Script script() const override { return Script(sss_); }
  void setScript(Script script) override { store(sss_, script); }
  Underline underline() const override { return Underline(uls_); }
  void setUnderline(Underline underline) override { store(uls_, underline); }
  // The name in the caller's character type, valid until the next name() on this font; null
  // when there is none or it cannot be converted (the book's message says why).
  const C* name() const override;
  // False with "string is too long" for 256 input bytes (char) or characters (wchar_t) or more;
  // the old name stays.
  bool setName(const C* name) override;

  bool isSize() const override { return true; }
  bool isItalic() const override { return true; }
  bool isStrikeOut() const override { return true; }
  bool isColor() const override { return true; }
  bool isBold() const override { return true; }
  bool isScript() const override { return true; }
  bool isUnderline() const override { return true; }
  bool isName() const override { return true; }
  bool rgbMode() override { return book_->rgbMode(); }
  void setRgbMode(bool rgbMode) override { book_->setRgbMode(rgbMode); }
  Color paletteRgb(Color color) override { return book_->paletteRgb(color); }

  std::wstring wideName() const;
  // Takes the name and height of `other` as they are (a new font of the book starts as the
  // book's default font in these two).
  void takeNameAndHeight(const FontImplT& other);
  // A whole record ("Font: unexpected record" for another identifier) or a body: "Font size is
  // incorrect" below 14 bytes, "error in Font record" when the name does not fit; bytes after
  // the name are skipped (and not written back).
  long read(Xls& xls);
  long read(Xls& xls, uint16_t length);
  long write(Xls& xls) const;
  void dump() const;

  // Every field from dyHeight to bCharSet equal and the same name text object.
  bool operator==(const FontImplT& other) const;

  uint16_t dyHeight() const { return dyHeight_; }
  uint16_t weight() const { return bls_; }

private:
  void setBit(uint16_t bit, bool on) { store(grbit_, on ? (grbit_ | bit) : (grbit_ & ~bit)); }
  // What the public setters write through: the field, and the book's message "ok" after it, as
  // every operation of the interface leaves on success.
  template <class F, class V>
  void store(F& field, V value) {
    guardedVoid(book_->message(), [&] { field = static_cast<F>(value); });
  }

  uint16_t dyHeight_ = 200;
  uint16_t grbit_ = 0;
  uint16_t icv_ = 0x7FFF;
  uint16_t bls_ = 400;
  uint16_t sss_ = 0;
  uint8_t uls_ = 0;
  uint8_t bFamily_ = 0;
  uint8_t bCharSet_ = 0;
  uint8_t reserved_ = 0;
  ShortXLUnicodeString<C> name_;
  BookContextT<C>* book_;
  mutable XString buffer_;
};

}  // namespace korvo
