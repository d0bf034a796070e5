// A font case both formats' style tests write and read back through an independent reader.
#pragma once

#include "korvo/IBookT.h"
#include "korvo/IFontT.h"
#include "korvo/IFormatT.h"

namespace korvo_test {

// Gives `format` a new font with every font property away from the default: Arial, 14 points,
// bold, italic, struck out, double accounting underline, superscript, indexed colour 10.
inline void setEveryFontProperty(korvo::IBookT<char>& book, korvo::IFormatT<char>& format) {
  korvo::IFontT<char>* font = book.addFont();
  font->setName("Arial");
  font->setSize(14);
  font->setBold(true);
  font->setItalic(true);
  font->setStrikeOut(true);
  font->setUnderline(korvo::UNDERLINE_DOUBLEACCOUNTING);
  font->setScript(korvo::SCRIPT_SUPERSCRIPT);
  font->setColor(static_cast<korvo::Color>(10));
  format.setFont(font);
}

}  // namespace korvo_test
