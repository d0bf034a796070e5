/*
 * Converts one font between its in-memory fields and its record in the stream, and applies checked
 * changes to it. Public setters and name() run inside a guard bound to the book's message, so a
 * failed check is reported there, while read and write let kverror reach the caller. Reading
 * depends on the book's BOF version to pick the form of the name, so the BOF has to be known
 * before fonts are read. The name and the converted copy handed to callers are held separately.
 */
#include "biff/globals/Font.h"

#include <iostream>

#include "core/Guard.h"
#include "core/StyleLimits.h"
#include "core/kverror.h"
#include "biff/stream/Bof.h"
#include "biff/stream/FixedRecord.h"
#include "biff/stream/Xls.h"

namespace korvo {

namespace {
constexpr const char* kError = "error in Font record";
}

template <class C>
FontImplT<C>::FontImplT(BookContextT<C>* book)
    : name_(L"Arial", book->pool()), book_(book) {}

template <class C>
void FontImplT<C>::setSize(int size) {
  guardedVoid(book_->message(), [&] {
    // The check comes before the assignment, so a refused size leaves the height as it was. A size
    // of 11 is stored as 220, and the largest, 409, as 8180, which fits 16 bits.
    checkFontSize(size);
    dyHeight_ = static_cast<uint16_t>(size * 20);
  });
}

template <class C>
void FontImplT<C>::setColor(Color color) {
  guardedVoid(book_->message(), [&] {
    checkColor(color, false);
    icv_ = static_cast<uint16_t>(color);
  });
}

template <class C>
void FontImplT<C>::takeNameAndHeight(const FontImplT& other) {
  // Style bits, colour, weight and character set stay this font's own. No guard is used, so the
  // book's message is not touched.
  name_ = other.name_;
  dyHeight_ = other.dyHeight_;
}

template <class C>
const C* FontImplT<C>::name() const {
  return guarded<const C*>(book_->message(), nullptr, [&]() -> const C* {
    const wchar_t* text = name_;
    if (!text) return nullptr;
    // The converted text lives in this font's buffer_, so names of two different fonts can be held
    // at once, but the pointer must not outlive its font.
    buffer_.assign(text);
    return buffer_.template c_str<C>();
  });
}

template <class C>
bool FontImplT<C>::setName(const C* name) {
  return guarded(book_->message(), false, [&] {
    name_.setString(name, book_);
    return true;
  });
}

template <class C>
std::wstring FontImplT<C>::wideName() const {
  // Bypasses buffer_, so a pointer obtained earlier from name() stays valid; a missing name gives
  // an empty string.
  const wchar_t* text = name_;
  return text ? std::wstring(text) : std::wstring();
}

template <class C>
long FontImplT<C>::read(Xls& xls) {
  // The 4 added bytes are the record header, identifier and length, which the body reader does not
  // count.
  return 4 + read(xls, readHeader(xls, kId, "Font"));
}

template <class C>
long FontImplT<C>::read(Xls& xls, uint16_t length) {
  if (length < 14) throw kverror("Font size is incorrect");
  uint16_t remaining = length;
  long n = xls.readInt16(&dyHeight_, remaining) + xls.readInt16(&grbit_, remaining) +
           xls.readInt16(&icv_, remaining) + xls.readInt16(&bls_, remaining) +
           xls.readInt16(&sss_, remaining);
  for (uint8_t* b : {&uls_, &bFamily_, &bCharSet_, &reserved_}) {
    if (remaining < 1) throw kverror(kError);
    n += xls.read(reinterpret_cast<char*>(b), 1);
    --remaining;
  }
  long nameBytes = name_.read(xls, book_->bofVersion() <= BofVersionBiff5, book_->pool());
  // The name carries its own length, so it is checked against what the record has left before the
  // subtraction, which would otherwise wrap around in 16 bits.
  if (nameBytes > remaining) throw kverror(kError);
  remaining = static_cast<uint16_t>(remaining - nameBytes);
  n += nameBytes;
  // Leaves the stream at the next record's header. With a length of 30 and a 12-byte name, 30 - 14
  // - 12 = 4 spare bytes are consumed here.
  for (char spare; remaining > 0; --remaining) n += xls.read(&spare, 1);
  return n;
}

template <class C>
long FontImplT<C>::write(Xls& xls) const {
  // 14 is five 16-bit fields plus four single bytes; a field added below must be added to this
  // length too.
  long n = xls.write(kId, static_cast<uint16_t>(14 + name_.size()));
  n += xls.writeInt16(dyHeight_) + xls.writeInt16(grbit_) + xls.writeInt16(icv_) + xls.writeInt16(bls_) +
       xls.writeInt16(sss_);
  const char bytes[4] = {static_cast<char>(uls_), static_cast<char>(bFamily_), static_cast<char>(bCharSet_),
                         static_cast<char>(reserved_)};
  n += xls.write(bytes, 4);
  n += name_.write(xls);
  return n;
}

template <class C>
void FontImplT<C>::dump() const {
  const wchar_t* text = name_;
  std::wcout << L"[Font dyHeight=" << dyHeight_ << L" grbit=" << grbit_ << L" icv=" << icv_ << L" bls="
             << bls_ << L" sss=" << sss_ << L" uls=" << unsigned(uls_) << L" bFamily=" << unsigned(bFamily_)
             << L" bCharSet=" << unsigned(bCharSet_) << L" fontName=" << (text ? text : L"") << L"]" << std::endl;
}

template <class C>
bool FontImplT<C>::operator==(const FontImplT& o) const {
  return dyHeight_ == o.dyHeight_ && grbit_ == o.grbit_ && icv_ == o.icv_ && bls_ == o.bls_ &&
         sss_ == o.sss_ && uls_ == o.uls_ && bFamily_ == o.bFamily_ && bCharSet_ == o.bCharSet_ &&
         static_cast<const wchar_t*>(name_) == static_cast<const wchar_t*>(o.name_);
}

template class FontImplT<char>;
template class FontImplT<wchar_t>;

}  // namespace korvo
