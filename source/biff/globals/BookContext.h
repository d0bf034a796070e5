// What the workbook-level records of an .xls book need of the book that owns them. The .xls
// book implements it beside IBookT (rgbMode, setRgbMode and customNumFormat have the interface's
// signatures, so one override serves both); keeping the link this narrow lets formats, fonts
// and strings be built and tested without the whole book.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/MemPool.h"
#include "korvo/enum.h"

namespace korvo {

template <class C> class FontImplT;

template <class C>
class BookContextT {
public:
  virtual ~BookContextT() = default;

  // The book's one message text, which formats and fonts write their outcome into.
  virtual std::string& message() = 0;
  // The arena that keeps the texts of the book's records.
  virtual MemPool* pool() = 0;
  // The UTF-8 flag handed to the text conversions (it changes no conversion).
  virtual bool utf8Mode() const = 0;
  // vers of the globals BOF: 0x0600 for BIFF8, 0x0500 for BIFF5. (Named apart from the book
  // interface's biffVersion, which returns int, so that one class can implement both.)
  virtual uint16_t bofVersion() const = 0;
  // The book's colour mode flag; formats and fonts only forward it.
  virtual bool rgbMode() = 0;
  virtual void setRgbMode(bool rgbMode) = 0;
  // The 0xRRGGBB value of palette index `color` (0-63) in the book's palette; -1 for any other
  // value, and for every value in a context without a palette (the records' test books).
  virtual Color paletteRgb(Color) { return Color(-1); }
  // The book's fonts in Font record order (position, not font index).
  virtual const std::vector<FontImplT<C>*>& fontList() const = 0;
  // The text of the book's Format record with that id, null (and a message) when there is none.
  virtual const C* customNumFormat(int id) = 0;
  // Whether the book has a Format record with that id (the message is left alone).
  virtual bool hasCustomNumFormat(int id) {
    const std::string message = this->message();
    const bool found = customNumFormat(id) != nullptr;
    this->message() = message;
    return found;
  }
};

}  // namespace korvo
