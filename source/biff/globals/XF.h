// FormatImplT: a cell format of an .xls book, one XF record (0x00E0). It keeps the record's
// fields exactly as the record packs them and reads and writes them with bit operations; its
// font is an XF font index into the book's font list (index 4 names no font).
#pragma once

#include <cstdint>

#include "core/Guard.h"
#include "core/IFormatPrivate.h"
#include "core/StyleLimits.h"
#include "biff/globals/BookContext.h"
#include "biff/stream/FixedRecord.h"

namespace korvo {

class Xls;

template <class C>
class FormatImplT : public IFormatPrivate<C> {
public:
  static constexpr uint16_t kId = 0x00E0;

  // The defaults of a new format: font 0, General, a locked style XF, bottom alignment, no
  // borders with colour 64, no fill (colours 64 and 65).
  explicit FormatImplT(BookContextT<C>* book) : book_(book) {}

  // The font at the position the XF font index names; "incorrect font" and null for index 4 or
  // a position beyond the book's list.
  IFontT<C>* font() const override;
  // Only a font object of this book's list (pointer identity); otherwise "specified font not
  // found", false, and the format is unchanged.
  bool setFont(IFontT<C>* font) override;
  int numFormat() const override { return ifmt_; }
  // 0-65535, else "number format must be in range 0-65535".
  void setNumFormat(int numFormat) override;
  AlignH alignH() const override { return AlignH(get(alignment_, 0, 3)); }
  void setAlignH(AlignH align) override { store(alignment_, 0, 3, align); }
  AlignV alignV() const override { return AlignV(get(alignment_, 4, 3)); }
  void setAlignV(AlignV align) override { store(alignment_, 4, 3, align); }
  bool wrap() const override { return get(alignment_, 3, 1); }
  void setWrap(bool wrap) override { store(alignment_, 3, 1, wrap); }
  int rotation() const override { return static_cast<int>(get(alignment_, 8, 8)); }
  // 0-180 or 255; anything else is refused with "rotation must be in range 0-180 or 255".
  bool setRotation(int rotation) override;
  int indent() const override { return static_cast<int>(get(alignment_, 16, 4)); }
  // 0-15 (the field's 4 bits), else "indent must be in range 0-15".
  void setIndent(int indent) override;
  bool shrinkToFit() const override { return get(alignment_, 20, 1); }
  void setShrinkToFit(bool shrink) override { store(alignment_, 20, 1, shrink); }
  void setBorder(BorderStyle style = BORDERSTYLE_THIN) override;
  void setBorderColor(Color color) override;
  BorderStyle borderLeft() const override { return BorderStyle(get(border1_, 0, 4)); }
  void setBorderLeft(BorderStyle style = BORDERSTYLE_THIN) override { store(border1_, 0, 4, style); }
  BorderStyle borderRight() const override { return BorderStyle(get(border1_, 4, 4)); }
  void setBorderRight(BorderStyle style = BORDERSTYLE_THIN) override { store(border1_, 4, 4, style); }
  BorderStyle borderTop() const override { return BorderStyle(get(border1_, 8, 4)); }
  void setBorderTop(BorderStyle style = BORDERSTYLE_THIN) override { store(border1_, 8, 4, style); }
  BorderStyle borderBottom() const override { return BorderStyle(get(border1_, 12, 4)); }
  void setBorderBottom(BorderStyle style = BORDERSTYLE_THIN) override { store(border1_, 12, 4, style); }
  Color borderLeftColor() const override { return Color(get(border1_, 16, 7)); }
  void setBorderLeftColor(Color color) override { storeColor(border1_, 16, color, Color(64)); }
  Color borderRightColor() const override { return Color(get(border1_, 23, 7)); }
  void setBorderRightColor(Color color) override { storeColor(border1_, 23, color, Color(64)); }
  Color borderTopColor() const override { return Color(get(border2_, 0, 7)); }
  void setBorderTopColor(Color color) override { storeColor(border2_, 0, color, Color(64)); }
  Color borderBottomColor() const override { return Color(get(border2_, 7, 7)); }
  void setBorderBottomColor(Color color) override { storeColor(border2_, 7, color, Color(64)); }
  BorderDiagonal borderDiagonal() const override { return BorderDiagonal(get(border1_, 30, 2)); }
  void setBorderDiagonal(BorderDiagonal border) override { store(border1_, 30, 2, border); }
  BorderStyle borderDiagonalStyle() const override { return BorderStyle(get(border2_, 21, 4)); }
  void setBorderDiagonalStyle(BorderStyle style) override { store(border2_, 21, 4, style); }
  Color borderDiagonalColor() const override { return Color(get(border2_, 14, 7)); }
  void setBorderDiagonalColor(Color color) override { storeColor(border2_, 14, color, Color(64)); }
  FillPattern fillPattern() const override { return FillPattern(get(border2_, 26, 6)); }
  void setFillPattern(FillPattern pattern) override { store(border2_, 26, 6, pattern); }
  Color patternForegroundColor() const override { return Color(get(fill_, 0, 7)); }
  void setPatternForegroundColor(Color color) override { storeColor(fill_, 0, color, Color(64)); }
  Color patternBackgroundColor() const override { return Color(get(fill_, 7, 7)); }
  void setPatternBackgroundColor(Color color) override { storeColor(fill_, 7, color, Color(65)); }
  bool locked() const override { return get(protection_, 0, 1); }
  void setLocked(bool locked) override { store(protection_, 0, 1, locked); }
  bool hidden() const override { return get(protection_, 1, 1); }
  void setHidden(bool hidden) override { store(protection_, 1, 1, hidden); }

  bool rgbMode() override { return book_->rgbMode(); }
  void setRgbMode(bool rgbMode) override { book_->setRgbMode(rgbMode); }
  Color paletteRgb(Color color) override { return book_->paletteRgb(color); }
  // Null for a built-in id (below 164); otherwise the text of the book's Format record.
  const C* customNumFormat() const override;

  bool style() const { return get(protection_, 2, 1); }
  void setStyle(bool style) { set(protection_, 2, 1, style); }
  unsigned readOrder() const { return get(alignment_, 22, 2); }
  void setReadOrder(unsigned order) { set(alignment_, 22, 2, order); }

  // The raw words, as the book's defaults and the tests set them.
  uint16_t fontIndex() const { return ifnt_; }
  void setFontIndex(uint16_t ifnt) { ifnt_ = ifnt; }
  void setTypeProtection(uint16_t word) { protection_ = word; }
  void setAlignmentWord(uint32_t word) { alignment_ = word; }

  // Reads an XF body of the given length: BIFF8 (may end after 2, 4, 6, 10, 14 or 18 bytes, the
  // rest keeping its defaults; bytes after the 20 are kept) or, when the book's BOF is 0x0500,
  // the 16-byte BIFF5 body converted through the setters. "XF size is incorrect" otherwise.
  long read(Xls& xls, uint16_t length);
  // The 20-byte BIFF8 form, then the bytes a BIFF8 record had after it: a format changed
  // through the setters keeps them, as they are no part of what the setters change.
  long write(Xls& xls) const;
  void dump() const;

private:
  static uint32_t get(uint32_t word, int shift, int width) {
    return (word >> shift) & ((1u << width) - 1);
  }
  // Values wider than their field are cut to it, so a setter never spills into its neighbours.
  template <class W>
  static void set(W& word, int shift, int width, uint32_t value) {
    const uint32_t mask = ((1u << width) - 1) << shift;
    word = static_cast<W>((word & ~mask) | ((value << shift) & mask));
  }
  // What the public setters write through: the same store, and the book's message "ok" after it,
  // as every operation of the interface leaves on success.
  template <class W>
  void store(W& word, int shift, int width, uint32_t value) {
    guardedVoid(book_->message(), [&] { set(word, shift, width, value); });
  }
  // A 7-bit colour field: a palette index 0-65, or COLOR_AUTO, stored as the field's automatic
  // colour `automatic` (the field cannot hold 0x7FFF); anything else is refused with "color is
  // out of range" and the field is unchanged.
  template <class W>
  void storeColor(W& word, int shift, Color color, Color automatic) {
    guardedVoid(book_->message(), [&] {
      checkColor(color, false);
      set(word, shift, 7, static_cast<uint32_t>(color == COLOR_AUTO ? automatic : color));
    });
  }

  uint16_t ifnt_ = 0;
  uint16_t ifmt_ = 0;
  uint16_t protection_ = 0xFFF5;
  uint32_t alignment_ = 0xFC000020;
  uint32_t border1_ = 0x20400000;
  uint32_t border2_ = 0x00002040;
  uint16_t fill_ = 0x20C0;
  RecordTail tail_;
  BookContextT<C>* book_;
};

// The XF record by its own name: the class is named after the format interface it implements.
template <class C>
using XF = FormatImplT<C>;

}  // namespace korvo
