// The styles part of an .xlsx package ("/xl/styles.xml"): the parsed stylesheet tree, one format
// object per `xf` of `cellXfs` and one font object per `font` of `fonts`, the book's colour mode
// and its custom number formats. Format and font objects are views that read and write the tree,
// so saving the part saves whatever callers changed.
//
// C is the interface character type (char: UTF-8, wchar_t); Tag selects the transitional or the
// strict schema classes. Failures are thrown as kverror; the book turns them into its message.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/XString.h"
#include "korvo/IFontT.h"
#include "korvo/IFormatT.h"
#include "korvo/enum.h"
#include "xml/book/XmlFile.h"
#include "xml/generated/Flavours.h"

namespace korvo {

template <class C, class Tag>
class XMLFormatImplT;
template <class C, class Tag>
class XMLFontImplT;

template <class C, class Tag>
class Styles : public XmlFile<typename Sml<Tag>::c_styleSheet> {
public:
  using Root = typename Sml<Tag>::c_styleSheet;
  using ColorElement = typename Sml<Tag>::c_CT_Color;
  using Format = XMLFormatImplT<C, Tag>;
  using Font = XMLFontImplT<C, Tag>;

  // Ids handed out to new custom number formats: 166 to 392.
  static constexpr unsigned kFirstCustomNumFmt = 166;
  static constexpr unsigned kEndCustomNumFmt = 393;

  // A new part with the default content: one font (Calibri 11), the fills "none" and "gray125",
  // one empty border, one cell style xf, one cell xf with every id 0 and the "Normal" style.
  explicit Styles(bool utf8);
  // The part parsed from bytes ("data is empty" for 0 bytes, the parser's text on a refused
  // part) or from a file; one format per `xf` of `cellXfs`, one font per `font`. Nothing is
  // added or repaired.
  Styles(const char* data, unsigned long size, bool utf8);
  Styles(std::wstring path, bool utf8);
  // Deletes every format and font object (pointers handed out become invalid), then the tree.
  ~Styles() override;
  Styles(const Styles&) = delete;
  Styles& operator=(const Styles&) = delete;

  // Drops what the library does not keep consistent (the root's `extLst`, attributes of other
  // namespaces on the root and on `fonts`) and serialises the tree: into `target` when it is
  // empty, else into the file it names.
  void save(std::string& target) override;

  // Appends a format (its own new `xf` at the end of `cellXfs`, created when absent) and returns
  // it; its style index is formatSize() - 1. `init` is ignored: the book copies formats property
  // by property.
  Format* addFormat(IFormatT<C>* init = nullptr);
  // Appends an empty `font` to `fonts` and returns its object; kverror "fonts are not found"
  // when the part has no `fonts`. `init` is ignored, as for addFormat.
  Font* addFont(IFontT<C>* init = nullptr);

  // Format or font `index`: kverror "index is out of range" at or above the size,
  // std::out_of_range for a negative index.
  Format* format(int index);
  int formatSize() const { return static_cast<int>(formats_.size()); }
  Font* font(int index);
  int fontSize() const { return static_cast<int>(fonts_.size()); }
  // The position of `format` (the very object) in the format list: the style index cells,
  // rows and columns store. kverror "unknown format" for null or a format of another part.
  int getStyleID(const IFormatT<C>* format) const;
  // Index of `font` (the very object) in the font list, -1 when it is not one of this part's.
  int fontIndex(const IFontT<C>* font) const;

  // Name and size of font 0 (the last `name` and `sz` items win); an empty name and size 0
  // when there is none. The text lives in the part's text buffer until the next defaultFont or
  // customNumFormat. A null `size` is not written.
  const C* defaultFont(int* size);
  // Sets every `sz` and `name` item of font 0, appending the missing ones; kverror "fonts are
  // not found" when the part has no font. A name XML cannot carry is refused before any change.
  void setDefaultFont(const C* name, int size);
  // Name and size of font 0 as defaultFont reads them, without touching the text buffer (for
  // font objects that state no name or size of their own).
  std::wstring defaultFontName() const;
  int defaultFontSize() const;
  // Maximum digit width in pixels of font 0 (7 when there is no font).
  int maxDigWidth() const;
  void setUtf8Mode(bool utf8) { utf8_ = utf8; }
  bool utf8Mode() const { return utf8_; }
  // The message the format and font objects report into: the book's once the book has
  // attached it (it outlives the part), else one of the part's own.
  std::string& message() { return message_ ? *message_ : ownMessage_; }
  void setMessage(std::string* message) { message_ = message; }

  // ---- colour model ----
  // The book's one colour mode: palette indexes (false) or 0xRRGGBB values (true). Not saved.
  bool rgbMode() const { return rgbMode_; }
  void setRgbMode(bool rgbMode) { rgbMode_ = rgbMode; }
  // The Color of a colour element: from `rgb`, else `indexed`, else -1 (theme, auto, nothing).
  // kverror "rgb color is invalid" when `rgb` does not hold four bytes.
  Color colorFromXML(const ColorElement& color) const;
  // The Color of the hexadecimal text of an `rgb` attribute (alpha first).
  Color colorFromRGB(const std::wstring& rgb) const;
  // The Color of an `indexed` number.
  Color colorFromIndex(unsigned index) const;
  // The 0xRRGGBB value of palette index `color` (0-63: the part's indexedColors, else the
  // default palette); -1 for any other value or an entry without an RGB value.
  Color rgbOfIndex(Color color) const;
  // Always -1: theme colours have neither form.
  Color colorFromThemeAndTint(unsigned theme, double tint) const;
  // A new colour element for `color`: `rgb` FFRRGGBB in RGB mode, `indexed` in palette mode.
  ColorElement makeColorElement(Color color) const;
  // red << 16 | green << 8 | blue, unmasked, in both modes; and the three bytes back.
  Color colorPack(int red, int green, int blue) const;
  void colorUnpack(Color color, int* red, int* green, int* blue) const;

  // ---- custom number formats ----
  // The id of a `numFmt` whose code equals `code` exactly; otherwise the code is added under
  // the first free id from 166 to 392. kverror "maximum number of custom formats is exceeded"
  // when none is free (nothing is added); a code XML cannot carry is refused.
  int addCustomNumFormat(const C* code);
  // The code of the first `numFmt` with that id (in the text buffer, as defaultFont), or null.
  const C* customNumFormat(int id);
  // Whether a `numFmt` has that id.
  bool hasCustomNumFormat(int id) const;

  // ---- entries named by several formats ----
  // Whether more than one `xf` (of cellXfs and cellStyleXfs) names border / fill `index`. The
  // counts are taken from the tree on first use and kept up to date through entryMoved.
  bool entryShared(bool border, uint32_t index);
  // An `xf` stopped naming entry `from` (none when it is past the end of its list) and names `to`.
  void entryMoved(bool border, uint32_t from, uint32_t to);

  // The tree, for the format and font objects.
  Root& stylesheet() { return this->root; }
  const Root& stylesheet() const { return this->root; }

private:
  // The RGB value of an `indexed` number by the part's palette; -1 when it has none.
  Color indexedRgb(unsigned index) const;
  void makeDefaultContent();
  void wrapLoaded();
  void countUses();

  std::vector<std::unique_ptr<Format>> formats_;
  std::vector<std::unique_ptr<Font>> fonts_;
  bool rgbMode_ = false;
  bool utf8_ = true;
  XString text_;  // the text last returned by defaultFont or customNumFormat
  // How many xf entries name each border and fill; valid once usesCounted_ is set.
  std::vector<uint32_t> borderUses_, fillUses_;
  bool usesCounted_ = false;
  std::string* message_ = nullptr;
  std::string ownMessage_;
};

// True when XML 1.0 can carry every character of `text` (names and codes that could not be
// saved are refused when they are set, not when the book is saved).
bool xmlCanCarry(const std::wstring& text);

}  // namespace korvo
