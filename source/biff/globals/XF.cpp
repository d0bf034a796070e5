#include "biff/globals/XF.h"

#include <iostream>

#include "core/Guard.h"
#include "core/kverror.h"
#include "biff/stream/Bof.h"
#include "biff/stream/FixedRecord.h"
#include "biff/globals/Font.h"
#include "biff/stream/Xls.h"

namespace korvo {

namespace {
constexpr const char* kSize = "XF size is incorrect";
}

template <class C>
IFontT<C>* FormatImplT<C>::font() const {
  return guarded<IFontT<C>*>(book_->message(), nullptr, [&]() -> IFontT<C>* {
    // Font index 4 does not exist in BIFF: indexes above it name the position one lower.
    if (ifnt_ == 4) {
      book_->message() = "incorrect font";
      return nullptr;
    }
    size_t position = ifnt_ < 4 ? ifnt_ : ifnt_ - 1u;
    const auto& fonts = book_->fontList();
    if (position >= fonts.size()) {
      book_->message() = "incorrect font";
      return nullptr;
    }
    return fonts[position];
  });
}

template <class C>
bool FormatImplT<C>::setFont(IFontT<C>* font) {
  return guarded(book_->message(), false, [&] {
    const auto& fonts = book_->fontList();
    for (size_t p = 0; p < fonts.size(); ++p) {
      if (static_cast<IFontT<C>*>(fonts[p]) == font && font) {
        ifnt_ = static_cast<uint16_t>(p < 4 ? p : p + 1);
        return true;
      }
    }
    book_->message() = "specified font not found";
    return false;
  });
}

template <class C>
bool FormatImplT<C>::setRotation(int rotation) {
  return guarded(book_->message(), false, [&] {
    if (rotation < 0 || (rotation > 180 && rotation != 255))
      throw kverror("rotation must be in range 0-180 or 255");
    set(alignment_, 8, 8, static_cast<uint32_t>(rotation));
    return true;
  });
}

template <class C>
void FormatImplT<C>::setNumFormat(int numFormat) {
  guardedVoid(book_->message(), [&] {
    checkNumFormatId(numFormat);
    // A custom id the book does not define: the file would name a format it lacks, which
    // other programs refuse to show.
    if (numFormat >= kFirstCustomNumFormat && !book_->hasCustomNumFormat(numFormat))
      throw kverror("custom number format not found");
    ifmt_ = static_cast<uint16_t>(numFormat);
  });
}

template <class C>
void FormatImplT<C>::setIndent(int indent) {
  guardedVoid(book_->message(), [&] {
    checkIndent(indent, kMaxIndentXls);
    set(alignment_, 16, 4, static_cast<uint32_t>(indent));
  });
}

template <class C>
void FormatImplT<C>::setBorder(BorderStyle style) {
  guardedVoid(book_->message(), [&] {
    setBorderLeft(style);
    setBorderRight(style);
    setBorderTop(style);
    setBorderBottom(style);
  });
}

template <class C>
void FormatImplT<C>::setBorderColor(Color color) {
  guardedVoid(book_->message(), [&] {
    checkColor(color, false);  // refused before the first side changes
    setBorderLeftColor(color);
    setBorderRightColor(color);
    setBorderTopColor(color);
    setBorderBottomColor(color);
  });
}

template <class C>
const C* FormatImplT<C>::customNumFormat() const {
  if (numFormat() < 164) return nullptr;
  return guarded<const C*>(book_->message(), nullptr, [&] { return book_->customNumFormat(numFormat()); });
}

template <class C>
long FormatImplT<C>::read(Xls& xls, uint16_t length) {
  long n = 0;
  // Each field is followed by a look at the length: a record may end after any of them.
  auto field16 = [&](uint16_t& v) {
    n += xls.readInt16(&v);
    if (n > length) throw kverror(kSize);
    return n == length;
  };
  auto field32 = [&](uint32_t& v) {
    n += xls.readInt32(&v);
    if (n > length) throw kverror(kSize);
    return n == length;
  };
  if (field16(ifnt_) || field16(ifmt_) || field16(protection_)) return n;

  if (book_->bofVersion() != BofVersionBiff5) {
    if (field32(alignment_) || field32(border1_) || field32(border2_)) return n;
    field16(fill_);
    // Bytes after the 20 of the layout mean nothing to any reader; they go back as they came.
    return n + tail_.read(xls, length - n, uint16_t(n));
  }

  // BIFF5: the rest of a 16-byte body, converted through the setters.
  if (length < 16) throw kverror(kSize);
  unsigned char b[2] = {0, 0};
  n += xls.read(reinterpret_cast<char*>(b), 2);
  uint32_t w8 = 0, w12 = 0;
  n += xls.readInt32(&w8);
  n += xls.readInt32(&w12);
  setAlignH(AlignH(b[0] & 0x07));
  setWrap(b[0] & 0x08);
  setAlignV(AlignV((b[0] >> 4) & 0x07));
  static const int kRotation[4] = {0, 255, 90, 180};
  setRotation(kRotation[b[1] & 0x03]);
  // The colour fields go in as read: a file's 7-bit value is kept even where the setters would
  // refuse it (they take what a caller may write, not what a file holds).
  set(fill_, 0, 7, get(w8, 0, 7));
  set(fill_, 7, 7, get(w8, 7, 7));
  setFillPattern(FillPattern(get(w8, 16, 6)));
  setBorderBottom(BorderStyle(get(w8, 22, 3)));
  set(border2_, 7, 7, get(w8, 25, 7));
  setBorderTop(BorderStyle(get(w12, 0, 3)));
  setBorderLeft(BorderStyle(get(w12, 3, 3)));
  setBorderRight(BorderStyle(get(w12, 6, 3)));
  set(border2_, 0, 7, get(w12, 9, 7));
  set(border1_, 16, 7, get(w12, 16, 7));
  set(border1_, 23, 7, get(w12, 23, 7));
  return n + skipBytes(xls, length - n);
}

template <class C>
long FormatImplT<C>::write(Xls& xls) const {
  return xls.write(kId, static_cast<uint16_t>(20 + tail_.size())) +
         xls.writeInt16(ifnt_) + xls.writeInt16(ifmt_) + xls.writeInt16(protection_) +
         xls.writeInt32(alignment_) + xls.writeInt32(border1_) + xls.writeInt32(border2_) +
         xls.writeInt16(fill_) + tail_.write(xls);
}

template <class C>
void FormatImplT<C>::dump() const {
  std::wcout << std::hex << L"[XF ifnt=" << ifnt_ << L" ifmt=" << ifmt_ << L" fLocked..ixfParent="
             << protection_ << L" alc..fAtrProt=" << alignment_ << L" dgLeft..grbitDiag=" << border1_
             << L" icvTop..fls=" << border2_ << L" icvFore..fsxButton=" << fill_ << L"]" << std::dec
             << std::endl;
}

template class FormatImplT<char>;
template class FormatImplT<wchar_t>;

}  // namespace korvo
