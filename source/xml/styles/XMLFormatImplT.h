// A cell format of an .xlsx book: a view over one `xf` of the styles part's `cellXfs`, with the
// `border` and `fill` entries it changes. It keeps no values of its own: every getter reads the
// tree and every setter writes it. No exception leaves an operation. Setters leave "ok" in the
// book's message or, on failure, say why there and change nothing; getters leave the message
// alone and answer failures with the results the interface documents (false, null, -1).
#pragma once

#include <cstdint>
#include <string>

#include "core/IFormatPrivate.h"
#include "xml/styles/BorderSides.h"
#include "xml/generated/Flavours.h"

namespace korvo {

template <class C, class Tag>
class Styles;

template <class C, class Tag>
class XMLFormatImplT : public IFormatPrivate<C> {
public:
  using Xf = typename Sml<Tag>::c_CT_Xf;
  using Alignment = typename Sml<Tag>::c_CT_CellAlignment;
  using Border = typename Sml<Tag>::c_CT_Border;
  using BorderPr = typename Sml<Tag>::c_CT_BorderPr;
  using Fill = typename Sml<Tag>::c_CT_Fill;
  using PatternFill = typename Sml<Tag>::c_CT_PatternFill;
  using ColorElement = typename Sml<Tag>::c_CT_Color;

  // A new format: its own `xf` at the end of `cellXfs` (created when absent) with numFmtId,
  // fontId, fillId and xfId 0, and its own new empty border named by borderId.
  explicit XMLFormatImplT(Styles<C, Tag>* styles);
  // A view over an existing `xf` of the part; the tree is not changed.
  XMLFormatImplT(Xf* xf, Styles<C, Tag>* styles);
  XMLFormatImplT(const XMLFormatImplT&) = delete;
  XMLFormatImplT& operator=(const XMLFormatImplT&) = delete;
  ~XMLFormatImplT() override = default;

  IFontT<C>* font() const override;
  // Only a font object of this book's styles part; otherwise "specified font not found", false,
  // and the format is unchanged.
  bool setFont(IFontT<C>* font) override;
  int numFormat() const override;
  void setNumFormat(int numFormat) override;
  AlignH alignH() const override;
  void setAlignH(AlignH align) override;
  AlignV alignV() const override;
  void setAlignV(AlignV align) override;
  bool wrap() const override;
  void setWrap(bool wrap) override;
  int rotation() const override;
  // 0-180 or 255; anything else is refused with "rotation must be in range 0-180 or 255".
  bool setRotation(int rotation) override;
  int indent() const override;
  void setIndent(int indent) override;
  bool shrinkToFit() const override;
  void setShrinkToFit(bool shrinkToFit) override;
  void setBorder(BorderStyle style = BORDERSTYLE_THIN) override;
  void setBorderColor(Color color) override;
  BorderStyle borderLeft() const override;
  void setBorderLeft(BorderStyle style = BORDERSTYLE_THIN) override;
  BorderStyle borderRight() const override;
  void setBorderRight(BorderStyle style = BORDERSTYLE_THIN) override;
  BorderStyle borderTop() const override;
  void setBorderTop(BorderStyle style = BORDERSTYLE_THIN) override;
  BorderStyle borderBottom() const override;
  void setBorderBottom(BorderStyle style = BORDERSTYLE_THIN) override;
  Color borderLeftColor() const override;
  void setBorderLeftColor(Color color) override;
  Color borderRightColor() const override;
  void setBorderRightColor(Color color) override;
  Color borderTopColor() const override;
  void setBorderTopColor(Color color) override;
  Color borderBottomColor() const override;
  void setBorderBottomColor(Color color) override;
  BorderDiagonal borderDiagonal() const override;
  void setBorderDiagonal(BorderDiagonal border) override;
  BorderStyle borderDiagonalStyle() const override;
  void setBorderDiagonalStyle(BorderStyle style) override;
  Color borderDiagonalColor() const override;
  void setBorderDiagonalColor(Color color) override;
  FillPattern fillPattern() const override;
  void setFillPattern(FillPattern pattern) override;
  Color patternForegroundColor() const override;
  void setPatternForegroundColor(Color color) override;
  Color patternBackgroundColor() const override;
  void setPatternBackgroundColor(Color color) override;
  bool locked() const override;
  void setLocked(bool locked) override;
  bool hidden() const override;
  void setHidden(bool hidden) override;

  // The book's colour mode (one flag in the styles part).
  bool rgbMode() override;
  void setRgbMode(bool rgbMode) override;
  // The code of the format's custom number format (ids 164 and above), in the styles part's
  // text buffer; null for a built-in id or an id without `numFmt`.
  const C* customNumFormat() const override;
  // The colour of index `color` in the part's palette (its indexedColors, else the default one).
  Color paletteRgb(Color color) override;

  // The `style` text of a BorderStyle ("none" for values outside 1 to 13) and back (0 for a
  // text that is not one of the names 1 to 13).
  static std::wstring StringFromBorderStyle(BorderStyle style);
  static BorderStyle BorderStyleFromString(const std::wstring& text);

  // The `xf` this format wraps.
  const Xf& xf() const { return *xf_; }

private:
  void addXF();
  // Appends an empty entry of the format's own to `borders` / `fills` and names it.
  void addBorder();
  void addFill();
  // The entry the setters may change: a new one when the format has none, a copy when other
  // `xf` entries of the part name the same one (changing this format must not restyle them).
  Border& ownBorder();
  Fill& ownFill();
  // The side element, null when the border entry or the side is absent.
  const BorderPr* side(BorderSide which) const;
  BorderPr& ownSide(BorderSide which);
  BorderStyle sideStyle(BorderSide which) const;
  void setSideStyle(BorderSide which, BorderStyle style, bool apply);
  Color sideColor(BorderSide which) const;
  void setSideColor(BorderSide which, Color color);
  // The pattern fill of the fill entry, null when there is none.
  const PatternFill* patternFill() const;
  PatternFill& ownPatternFill();
  Color patternColor(bool foreground) const;
  void setPatternColor(bool foreground, Color color);
  // Points borderId / fillId at `index`, keeping the part's counts of named entries.
  void nameEntry(bool border, uint32_t index);

  Xf* xf_;
  Styles<C, Tag>* styles_;
  Border* border_ = nullptr;
  Fill* fill_ = nullptr;
  // Whether the entry above is known to be named by this format's `xf` alone.
  bool borderOwned_ = false;
  bool fillOwned_ = false;
};

}  // namespace korvo
