// A font of a book. The book owns it; its operations write their messages into the book's.
#pragma once

#include "korvo/enum.h"

namespace korvo {

template <class C>
class IFontT {
public:
  virtual int size() const = 0;  // size in points
  virtual void setSize(int size) = 0;
  virtual bool italic() const = 0;
  virtual void setItalic(bool italic) = 0;
  virtual bool strikeOut() const = 0;
  virtual void setStrikeOut(bool strikeOut) = 0;
  virtual Color color() const = 0;
  virtual void setColor(Color color) = 0;
  virtual bool bold() const = 0;
  virtual void setBold(bool bold) = 0;
  virtual Script script() const = 0;
  virtual void setScript(Script script) = 0;
  virtual Underline underline() const = 0;
  virtual void setUnderline(Underline underline) = 0;
  virtual const C* name() const = 0;             // null on failure
  virtual bool setName(const C* name) = 0;       // false on failure

  virtual ~IFontT() {}
};

}  // namespace korvo
