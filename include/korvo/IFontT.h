// A font of a book, for IFormatT::setFont. The book owns it (IBookT::addFont, IBookT::font);
// never delete it. Its operations write their messages into the book's (IBookT::errorMessage).
// Changing a font changes every format that uses it. The getters cannot fail, except name().
// Every setter checks its argument first: on failure it leaves the reason as the book's message
// and changes nothing (setName also returns false); on success it leaves "ok". A setter of an
// enumeration takes any value of it.
//
//   korvo::IFontT<char>* bold = book->addFont();
//   bold->setBold(true);
//   format->setFont(bold);
#pragma once

#include "korvo/enum.h"

namespace korvo {

template <class C>
class IFontT {
public:
  // Size in points, 1-409 on both formats; else "font size must be in range 1-409".
  virtual int size() const = 0;
  virtual void setSize(int size) = 0;
  virtual bool italic() const = 0;
  virtual void setItalic(bool italic) = 0;
  virtual bool strikeOut() const = 0;
  virtual void setStrikeOut(bool strikeOut) = 0;
  // A palette index or 0xRRGGBB in RGB mode, as the colours of IFormatT (-1: a theme or
  // automatic colour of a loaded .xlsx file); a value the mode cannot store is refused with
  // "color is out of range". COLOR_AUTO in palette mode is the automatic colour on both formats.
  virtual Color color() const = 0;
  virtual void setColor(Color color) = 0;
  virtual bool bold() const = 0;
  virtual void setBold(bool bold) = 0;
  virtual Script script() const = 0;
  virtual void setScript(Script script) = 0;
  virtual Underline underline() const = 0;
  virtual void setUnderline(Underline underline) = 0;
  // The font's name, such as "Arial" (a returned text: valid until the next text-returning call
  // on the font; on an .xls book of wchar_t until the book is released). Null on failure.
  virtual const C* name() const = 0;
  // A null name is the empty name. "ok" on success; false, the name unchanged, when it cannot
  // be stored: narrow text that is not UTF-8 ("Invalid UTF-8"); a name of more than 255
  // characters ("string is too long"; .xls books of char count the UTF-8 bytes, so there "é"
  // counts two); on .xlsx books also a character that XML cannot carry, such as a control
  // character ("text holds a character that XML can't carry").
  virtual bool setName(const C* name) = 0;

  virtual ~IFontT() {}
};

}  // namespace korvo
