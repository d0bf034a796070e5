// A font of an .xlsx book: a view over one `font` element of the styles part. Getters read the
// first item of their kind, setters edit it (or append one at the end), so every change is in the
// part at once. No exception leaves an operation. Setters leave "ok" in the book's message or,
// on failure, say why there and change nothing; getters leave the message alone.
#pragma once

#include <string>

#include "core/IFontPrivate.h"
#include "core/XString.h"
#include "xml/generated/Flavours.h"

namespace korvo {

template <class C, class Tag>
class Styles;

template <class C, class Tag>
class XMLFontImplT : public IFontPrivate<C> {
public:
  using FontElement = typename Sml<Tag>::c_CT_Font;

  // A new font: appends an empty `font` to `fonts` and sets its `count`; kverror "fonts are not
  // found" when the part has no `fonts`. With `init`, the new element copies init's items.
  XMLFontImplT(Styles<C, Tag>* styles, bool utf8, XMLFontImplT* init);
  // A view over an existing `font` element; nothing is appended.
  XMLFontImplT(FontElement* font, Styles<C, Tag>* styles, bool utf8);
  XMLFontImplT(const XMLFontImplT&) = delete;
  XMLFontImplT& operator=(const XMLFontImplT&) = delete;
  ~XMLFontImplT() override = default;

  // Point size, truncated; the default font's when the font states none.
  int size() const override;
  void setSize(int size) override;
  bool italic() const override;
  void setItalic(bool italic) override;
  bool strikeOut() const override;
  void setStrikeOut(bool strikeOut) override;
  // Palette index or 0xRRGGBB by the book's mode; -1 for a theme or automatic colour; 8
  // (palette) or 0 (RGB) when the font states none.
  Color color() const override;
  void setColor(Color color) override;
  bool bold() const override;
  void setBold(bool bold) override;
  Script script() const override;
  void setScript(Script script) override;
  Underline underline() const override;
  void setUnderline(Underline underline) override;
  // The font's name, else the default font's; valid until the next call. Null when the name
  // cannot be given as UTF-8.
  const C* name() const override;
  // False for narrow text that is not UTF-8, a name longer than 255 UTF-16 units ("string is
  // too long") or one XML cannot carry; nothing changes then. Null sets the empty name.
  bool setName(const C* name) override;

  bool isSize() const override;
  bool isItalic() const override;
  bool isStrikeOut() const override;
  bool isColor() const override;
  bool isBold() const override;
  bool isScript() const override;
  bool isUnderline() const override;
  bool isName() const override;
  bool rgbMode() override;
  void setRgbMode(bool rgbMode) override;
  Color paletteRgb(Color color) override;

  // The `val` of the first `name` item, empty when there is none (no default font fallback).
  std::wstring wideName() const;

  FontElement& element() { return *font_; }
  const FontElement& element() const { return *font_; }

private:
  bool flag(unsigned kind) const;
  void setFlag(unsigned kind, bool value);

  FontElement* font_;
  mutable XString name_;  // the text last returned by name()
  Styles<C, Tag>* styles_;
  bool utf8_;
};

}  // namespace korvo
