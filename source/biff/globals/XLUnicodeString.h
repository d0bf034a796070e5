// The three plain BIFF string structures of [MS-XLS]: XLUnicodeString (a count, an option byte,
// the characters), XLUnicodeStringNoCch (the owning record keeps the count) and
// ShortXLUnicodeString (an 8-bit count; sheet and font names). Each keeps its text in the
// book's pool and hands it out as a wide pointer; each also reads the BIFF5 forms, in which the
// option byte is absent (8-bit characters) and some records use an 8-bit count.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "core/MemPool.h"
#include "biff/globals/BookContext.h"

namespace korvo {

class Xls;
class ContinueWriter;

template <class C>
class XLUnicodeString {
public:
  // Reads the string, following Continue records where the characters run on (each continued
  // piece starts with its own option byte); stores both form flags. Returns the bytes consumed.
  // Throws "error in XLUnicodeString record #1" when the characters do not continue in a
  // Continue record, "#2" for a 16-bit piece of an odd byte count.
  long read(Xls& xls, bool noOptionByte, bool shortCount, MemPool* pool, uint16_t& remaining);
  // Writes count, option byte and characters in one piece, in the form the flags give; the
  // owning record declared its length from size(). Throws "string is too long" for a short
  // count above 255.
  long write(Xls& xls) const;
  long size() const;
  // Sets the caller's text as 16-bit characters; refuses ("string is too long") 65,536 input
  // bytes (char) or characters (wchar_t) or more and leaves the string as it was. Null changes
  // nothing.
  void setString(const C* text, MemPool* pool, bool utf8);
  // Sets 16-bit characters from units decoded elsewhere (a BIFF5 text of the book's code page);
  // a lone surrogate becomes U+FFFD. At most 65,535 units are given.
  void setUnits(const std::u16string& units, MemPool* pool);
  // Switches a string read in the BIFF5 form (8-bit count or characters without option byte)
  // to the BIFF8 form, 16-bit characters only where a character needs them.
  void toBiff8();

  operator const wchar_t*() const { return text_; }
  uint16_t count() const { return count_; }

private:
  bool wide16() const { return !noOptionByte_ && (option_ & 1); }

  uint16_t count_ = 0;
  uint8_t option_ = 0;
  const wchar_t* text_ = nullptr;
  bool noOptionByte_ = false;
  bool shortCount_ = false;
};

template <class C>
class XLUnicodeStringNoCch {
public:
  // Reads count characters; every piece, the first included, starts with an option byte
  // (unless noOptionByte). Errors as XLUnicodeString.
  long read(Xls& xls, uint32_t count, MemPool* pool, bool noOptionByte, uint16_t& remaining);
  // Writes the option byte and characters into the caller's record and opens Continue records
  // of at most 8223 data bytes for the rest, each starting with the option byte.
  void write(ContinueWriter& out) const;
  long size() const;
  // Sets the caller's text as 16-bit characters; null changes nothing.
  void setString(const C* text, BookContextT<C>* book);
  // Switches a string read in the BIFF5 form (8-bit count or characters without option byte)
  // to the BIFF8 form, 16-bit characters only where a character needs them.
  void toBiff8();

  operator const wchar_t*() const { return text_; }
  uint32_t count() const { return count_; }

private:
  bool wide16() const { return !noOptionByte_ && (option_ & 1); }

  uint32_t count_ = 0;
  uint8_t option_ = 0;
  const wchar_t* text_ = nullptr;
  bool noOptionByte_ = false;
};

template <class C>
class ShortXLUnicodeString {
public:
  ShortXLUnicodeString() = default;
  // A 16-bit copy of the text; throws "ShortXLUnicodeString: incorrect string" for null and
  // "ShortXLUnicodeString: string is too long" for 256 characters or more.
  ShortXLUnicodeString(const wchar_t* text, MemPool* pool);

  // Reads within the current record only; the owning record checks the bytes consumed against
  // its own length. Throws "ShortXLUnicodeString: file is corrupt" when the stream ends first.
  long read(Xls& xls, bool noOptionByte, MemPool* pool);
  long write(Xls& xls) const;
  // The same over formula token bytes, taken from the front of / appended to the queue.
  long read(std::deque<unsigned char>& bytes, bool noOptionByte, MemPool* pool);
  long write(std::deque<unsigned char>& bytes) const;
  long size() const;
  // Refuses ("string is too long") 256 input bytes (char) or characters (wchar_t) or more.
  void setString(const C* text, BookContextT<C>* book);
  // Switches a string read in the BIFF5 form (8-bit count or characters without option byte)
  // to the BIFF8 form, 16-bit characters only where a character needs them.
  void toBiff8();

  operator const wchar_t*() const { return text_; }
  uint8_t count() const { return count_; }

private:
  bool wide16() const { return !noOptionByte_ && (option_ & 1); }
  std::string encoded() const;
  void setWide(const wchar_t* text, MemPool* pool, bool own, const char* tooLong);
  // Takes the character bytes of a string read from the stream or from formula bytes; the
  // no-option-byte form's bytes are text of that code page (0: Latin-1).
  void assign(const std::string& bytes, uint8_t count, uint8_t option, bool noOptionByte, uint16_t codePage,
              MemPool* pool);

  uint8_t count_ = 0;
  uint8_t option_ = 0;
  const wchar_t* text_ = nullptr;
  bool noOptionByte_ = false;
};

}  // namespace korvo
