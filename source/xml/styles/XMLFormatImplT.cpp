/*
 * Presents one `xf` of `cellXfs` as a cell format. Alignment and protection sit inside the xf and
 * font and number format are ids in it, while borders and fills live in lists whose entries
 * several xf entries may name. Those two are therefore copied on write: getters read through
 * border_ and fill_, and setters first go through ownBorder or ownFill, which add, copy or take
 * over an entry. When that changes an id, nameEntry stores it and tells the part, whose use counts
 * decide whether the next change needs a copy.
 */
#include "xml/styles/XMLFormatImplT.h"

#include <cstdint>

#include "core/Guard.h"
#include "core/StyleLimits.h"
#include "core/kverror.h"
#include "xml/core/ValueText.h"
#include "xml/styles/Styles.h"
#include "xml/styles/StylesCommon.h"
#include "xml/styles/XMLFontImplT.h"

namespace korvo {

using namespace styles_detail;

namespace {

// A colour element converted by the book's mode; -1 for an `rgb` the colour model refuses.
template <class C, class Tag, class Element>
Color colorOf(const Styles<C, Tag>& styles, const Element& color) {
  // The colour getters that call this have no guard around them, so the exception has to end here
  // to keep them from throwing.
  try {
    return styles.colorFromXML(color);
  } catch (...) {
    return kNoColor;
  }
}

// COLOR_AUTO in palette mode leaves a format's colour as it is; in RGB mode 0x7FFF is the colour
// (0, 127, 255) that colorPack gives for it.
bool ignoredColor(Color color, bool rgbMode) { return !rgbMode && color == COLOR_AUTO; }

}  // namespace

// Builds a format that states its ids explicitly: a border entry of its own, and 0 for fill,
// number format, font and xfId. addXF comes first because the steps after it write through xf_.
template <class C, class Tag>
XMLFormatImplT<C, Tag>::XMLFormatImplT(Styles<C, Tag>* styles) : styles_(styles) {
  addXF();
  auto& cellXfs = styles_->stylesheet().get_cellXfs();
  try {
    setFillPattern(FILLPATTERN_NONE);
    addBorder();
    xf_->set_numFmtId(0);
    xf_->set_fontId(0);
    xf_->set_xfId(0);
  } catch (...) {
    // No format object without its xf, and no xf without its object.
    cellXfs.delete_xf(cellXfs.size_xf() - 1);
    // The xf from addXF was still the last one, since the steps in the try block append none, so
    // dropping the last entry and setting `count` again restores the list.
    cellXfs.set_count(static_cast<uint32_t>(cellXfs.size_xf()));
    throw;
  }
}

template <class C, class Tag>
XMLFormatImplT<C, Tag>::XMLFormatImplT(Xf* xf, Styles<C, Tag>* styles) : xf_(xf), styles_(styles) {
  auto& root = styles_->stylesheet();
  // An id that names no entry (past the end of its list, or a list that is absent) is set to 0,
  // so the format shows entry 0 as for no id at all, and its first setter gives it an entry of its
  // own. Kept as read, the id would come to name whatever entry is appended at that index later;
  // growing the list up to it would let one attribute of a file claim unbounded memory.
  if (xf_->isset_borderId() && xf_->get_borderId() != 0) {
    // With four borders, ids 1 to 3 give a pointer into the list, and 4 or more becomes 0. Other
    // xf entries may name the same border, so ownBorder has to decide before it is changed.
    if (root.isset_borders() && xf_->get_borderId() < root.get_borders().size_border())
      border_ = &root.get_borders().get_border(xf_->get_borderId());
    else
      xf_->set_borderId(0);
  }
  if (xf_->isset_fillId() && xf_->get_fillId() != 0) {
    // A fillId of 1 passes this test when the list has that entry, so the format shows the
    // reserved fill; ownFill copies it before the first change.
    if (root.isset_fills() && xf_->get_fillId() < root.get_fills().size_fill())
      fill_ = &root.get_fills().get_fill(xf_->get_fillId());
    else
      xf_->set_fillId(0);
  }
}

template <class C, class Tag>
void XMLFormatImplT<C, Tag>::addXF() {
  auto& cellXfs = styles_->stylesheet().get_cellXfs();
  // The format keeps this pointer while further xf entries are appended, so the list must not move
  // its elements. border_ and fill_ need the same of their lists.
  xf_ = &cellXfs.append_xf();
  cellXfs.set_count(static_cast<uint32_t>(cellXfs.size_xf()));
  fill_ = nullptr;
}

template <class C, class Tag>
void XMLFormatImplT<C, Tag>::addBorder() {
  auto& borders = styles_->stylesheet().get_borders();
  // Entry 0 is the border of every format that names none, and a borderId of 0 reads as no
  // border: a format's own entry must never get index 0, so an empty list first gets its default.
  if (borders.size_border() == 0) borders.append_border();
  // If the list was empty, the default has just taken index 0 and this entry gets index 1;
  // otherwise its index is the old size of the list.
  border_ = &borders.append_border();
  borders.set_count(static_cast<uint32_t>(borders.size_border()));
  nameEntry(true, static_cast<uint32_t>(borders.size_border() - 1));
  borderOwned_ = true;
}

template <class C, class Tag>
void XMLFormatImplT<C, Tag>::addFill() {
  auto& fills = styles_->stylesheet().get_fills();
  // Fills 0 and 1 are reserved ("none" and "gray125", as a new part has them) and read as no
  // fill of the format's own: a format's own entry comes after them.
  if (fills.size_fill() == 0) fills.append_fill().get_patternFill().set_patternType(L"none");
  // A separate test, not an else: a list that was empty holds one fill by now and gains the second
  // reserved one too, which puts the format's own fill at index 2.
  if (fills.size_fill() == 1) fills.append_fill().get_patternFill().set_patternType(L"gray125");
  fill_ = &fills.append_fill();
  fills.set_count(static_cast<uint32_t>(fills.size_fill()));
  nameEntry(false, static_cast<uint32_t>(fills.size_fill() - 1));
  fillOwned_ = true;
}

template <class C, class Tag>
void XMLFormatImplT<C, Tag>::nameEntry(bool border, uint32_t index) {
  // The id this xf named before, as the part's counts know it (none when absent).
  uint32_t before = UINT32_MAX;
  // Read before the id is overwritten, because entryMoved needs both the entry left and the entry
  // joined to keep its counts right. UINT32_MAX lies past the end of the list, which entryMoved
  // takes as no old entry.
  if (border ? xf_->isset_borderId() : xf_->isset_fillId()) before = border ? xf_->get_borderId() : xf_->get_fillId();
  if (border) xf_->set_borderId(index);
  else xf_->set_fillId(index);
  styles_->entryMoved(border, before, index);
}

// Gives border setters an entry they may change. A format without one gets a new entry; one whose
// entry is shared gets a copy under a new index; otherwise the existing entry is taken over in
// place. For example, A and B, and no other xf, name border 3 of five: changing A appends a copy
// as border 5, and a later change to B finds border 3 named once and edits it directly.
template <class C, class Tag>
typename XMLFormatImplT<C, Tag>::Border& XMLFormatImplT<C, Tag>::ownBorder() {
  if (!border_) {
    addBorder();
  } else if (!borderOwned_) {
    if (styles_->entryShared(true, xf_->get_borderId())) {
      Border copy(*border_);
      auto& borders = styles_->stylesheet().get_borders();
      border_ = &borders.append_border(copy);
      borders.set_count(static_cast<uint32_t>(borders.size_border()));
      nameEntry(true, static_cast<uint32_t>(borders.size_border() - 1));
    }
    // Set in the unshared case too, so later setters skip the count lookup. This stays right as
    // long as no other xf comes to name the entry.
    borderOwned_ = true;
  }
  return *border_;
}

template <class C, class Tag>
typename XMLFormatImplT<C, Tag>::Fill& XMLFormatImplT<C, Tag>::ownFill() {
  if (!fill_) {
    addFill();
  } else if (!fillOwned_) {
    // Fill 1 is the "gray125" that spreadsheet applications reserve: never change it in place.
    unsigned id = xf_->get_fillId();
    // For a reserved fill the use count doesn't matter: even the sole user of fill 1 gets a copy.
    // If the list holds just the two reserved fills, that copy becomes fill 2 and fill 1 keeps its
    // pattern.
    if (id <= 1 || styles_->entryShared(false, id)) {
      Fill copy(*fill_);
      auto& fills = styles_->stylesheet().get_fills();
      fill_ = &fills.append_fill(copy);
      fills.set_count(static_cast<uint32_t>(fills.size_fill()));
      nameEntry(false, static_cast<uint32_t>(fills.size_fill() - 1));
    }
    fillOwned_ = true;
  }
  return *fill_;
}

// ---- font, number format ----

template <class C, class Tag>
IFontT<C>* XMLFormatImplT<C, Tag>::font() const {
  return guarded(styles_->message(), static_cast<IFontT<C>*>(nullptr), [&]() -> IFontT<C>* {
    // As on .xls: a format that names no font of the part (no fontId, or one past the list).
    if (!xf_->isset_fontId() || xf_->get_fontId() >= static_cast<uint32_t>(styles_->fontSize()))
      throw kverror("incorrect font");
    return styles_->font(static_cast<int>(xf_->get_fontId()));
  });
}

template <class C, class Tag>
bool XMLFormatImplT<C, Tag>::setFont(IFontT<C>* font) {
  return guarded(styles_->message(), false, [&] {
    // The lookup is by object, so a font of another part is refused even if it looks the same, and
    // the refusal comes before fontId changes.
    const int index = styles_->fontIndex(font);
    if (index < 0) throw kverror("specified font not found");
    xf_->set_fontId(static_cast<uint32_t>(index));
    xf_->set_applyFont(true);
    return true;
  });
}

template <class C, class Tag>
int XMLFormatImplT<C, Tag>::numFormat() const {
  return xf_->isset_numFmtId() ? static_cast<int>(xf_->get_numFmtId()) : 0;
}

template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setNumFormat(int numFormat) {
  guardedVoid(styles_->message(), [&] {
    // Both tests come before the writes, so a refused id leaves the old number format in place.
    checkNumFormatId(numFormat);
    // A custom id the part does not define: openpyxl fails on such a cell's format.
    if (numFormat >= kFirstCustomNumFormat && !styles_->hasCustomNumFormat(numFormat))
      throw kverror("custom number format not found");
    xf_->set_numFmtId(static_cast<uint32_t>(numFormat));
    xf_->set_applyNumberFormat(true);
  });
}

template <class C, class Tag>
const C* XMLFormatImplT<C, Tag>::customNumFormat() const {
  int id = numFormat();
  // Ids below the custom range give null without a search of the part. For the others the text is
  // in the part's buffer and lasts until its next defaultFont or customNumFormat call; a failure
  // reads as null.
  if (id < kFirstCustomNumFormat) return nullptr;
  try {
    return styles_->customNumFormat(id);
  } catch (...) {
    return nullptr;
  }
}

// ---- alignment ----

namespace {

// An enumerated attribute of the xf's alignment (horizontal, vertical): `absent` when the xf has
// no alignment or the alignment has no such attribute.
template <class Value, class Xf, class Alignment>
Value alignmentValue(const Xf& xf, Value absent, bool (Alignment::*isset)() const,
                     std::wstring (Alignment::*get)() const) {
  // The member pointers select the attribute, so one body serves horizontal and vertical. The
  // alignment is tested first, and the || keeps the attribute test from running on an xf that has
  // none.
  if (!xf.isset_alignment() || !(xf.get_alignment().*isset)()) return absent;
  return enumValue<Value>(std::wstring_view((xf.get_alignment().*get)()));
}

// Stores `word` in an alignment attribute (an empty word, for a code without one, stores
// nothing) and marks the xf as applying its alignment.
template <class Xf, class Alignment>
void setAlignmentWord(Xf& xf, const std::wstring& word,
                      void (Alignment::*set)(const std::wstring&)) {
  // Counts on the non-const get_alignment creating the element when the xf has none, which happens
  // here even for a code without a word.
  auto& alignment = xf.get_alignment();
  if (!word.empty()) (alignment.*set)(word);
  xf.set_applyAlignment(true);
}

}  // namespace

template <class C, class Tag>
AlignH XMLFormatImplT<C, Tag>::alignH() const {
  return alignmentValue(*xf_, ALIGNH_GENERAL, &Alignment::isset_horizontal,
                        &Alignment::get_horizontal);
}

template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setAlignH(AlignH align) {
  guardedVoid(styles_->message(),
              [&] { setAlignmentWord(*xf_, wordOf(align), &Alignment::set_horizontal); });
}

template <class C, class Tag>
AlignV XMLFormatImplT<C, Tag>::alignV() const {
  return alignmentValue(*xf_, ALIGNV_BOTTOM, &Alignment::isset_vertical, &Alignment::get_vertical);
}

template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setAlignV(AlignV align) {
  guardedVoid(styles_->message(),
              [&] { setAlignmentWord(*xf_, wordOf(align), &Alignment::set_vertical); });
}

template <class C, class Tag>
bool XMLFormatImplT<C, Tag>::wrap() const {
  return xf_->isset_alignment() && xf_->get_alignment().isset_wrapText() && xf_->get_alignment().get_wrapText();
}

template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setWrap(bool wrap) {
  guardedVoid(styles_->message(), [&] { xf_->get_alignment().set_wrapText(wrap); });
}

template <class C, class Tag>
int XMLFormatImplT<C, Tag>::rotation() const {
  if (!xf_->isset_alignment() || !xf_->get_alignment().isset_textRotation()) return 0;
  // The attribute is kept as text (the schema's union type); what setRotation stored is an
  // unsigned 32-bit number, which reads back as the int it came from.
  int64_t value = 0;
  if (!xml::parseInt64(xml::toUtf8Text(xf_->get_alignment().get_textRotation()), value)) return 0;
  // Accepts the signed and the unsigned 32-bit range, then wraps to int: the texts 4294967295 and
  // -1 both give -1, and 90 gives 90. 4294967296 is outside both and gives 0, as does text that
  // doesn't parse.
  if (value < INT32_MIN || value > static_cast<int64_t>(UINT32_MAX)) return 0;
  return static_cast<int>(static_cast<uint32_t>(value));
}

template <class C, class Tag>
bool XMLFormatImplT<C, Tag>::setRotation(int rotation) {
  return guarded(styles_->message(), false, [&] {
    // 0 to 180 and the single value 255 pass; 181 to 254 and negative values are refused before an
    // alignment is touched.
    if (rotation < 0 || (rotation > 180 && rotation != 255))
      throw kverror("rotation must be in range 0-180 or 255");
    xf_->get_alignment().set_textRotation(xml::wideText(xml::formatUInt(static_cast<uint32_t>(rotation))));
    return true;
  });
}

template <class C, class Tag>
int XMLFormatImplT<C, Tag>::indent() const {
  if (!xf_->isset_alignment() || !xf_->get_alignment().isset_indent()) return 0;
  return static_cast<int>(xf_->get_alignment().get_indent());
}

template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setIndent(int indent) {
  guardedVoid(styles_->message(), [&] {
    checkIndent(indent, kMaxIndentXlsx);
    xf_->get_alignment().set_indent(static_cast<uint32_t>(indent));
  });
}

template <class C, class Tag>
bool XMLFormatImplT<C, Tag>::shrinkToFit() const {
  return xf_->isset_alignment() && xf_->get_alignment().isset_shrinkToFit() &&
         xf_->get_alignment().get_shrinkToFit();
}

template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setShrinkToFit(bool shrinkToFit) {
  guardedVoid(styles_->message(), [&] { xf_->get_alignment().set_shrinkToFit(shrinkToFit); });
}

// ---- protection ----

template <class C, class Tag>
bool XMLFormatImplT<C, Tag>::locked() const {
  // Absence means locked, the schema's default, so a format that states nothing is locked. The
  // hidden flag is the opposite and reads false when absent.
  if (!xf_->isset_protection() || !xf_->get_protection().isset_locked()) return true;
  return xf_->get_protection().get_locked();
}

template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setLocked(bool locked) {
  guardedVoid(styles_->message(), [&] {
    xf_->get_protection().set_locked(locked);
    xf_->set_applyProtection(true);
  });
}

template <class C, class Tag>
bool XMLFormatImplT<C, Tag>::hidden() const {
  return xf_->isset_protection() && xf_->get_protection().isset_hidden() && xf_->get_protection().get_hidden();
}

template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setHidden(bool hidden) {
  guardedVoid(styles_->message(), [&] { xf_->get_protection().set_hidden(hidden); });
}

// ---- colour mode ----

template <class C, class Tag>
bool XMLFormatImplT<C, Tag>::rgbMode() {
  return styles_->rgbMode();
}

template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setRgbMode(bool rgbMode) {
  styles_->setRgbMode(rgbMode);
}

// ---- borders ----

template <class C, class Tag>
std::wstring XMLFormatImplT<C, Tag>::StringFromBorderStyle(BorderStyle style) {
  // BORDERSTYLE_NONE and codes outside the range of line styles become the explicit word none, so
  // setSideStyle has a word to store for whatever number it is given.
  if (style < BORDERSTYLE_THIN || style > BORDERSTYLE_SLANTDASHDOT) return L"none";
  return wordOf(style);
}

template <class C, class Tag>
BorderStyle XMLFormatImplT<C, Tag>::BorderStyleFromString(const std::wstring& text) {
  return enumValue<BorderStyle>(std::wstring_view(text));
}

template <class C, class Tag>
const typename XMLFormatImplT<C, Tag>::BorderPr* XMLFormatImplT<C, Tag>::side(BorderSide which) const {
  return border_ ? findBorderSide<Tag>(*border_, which) : nullptr;
}

template <class C, class Tag>
typename XMLFormatImplT<C, Tag>::BorderPr& XMLFormatImplT<C, Tag>::ownSide(BorderSide which) {
  return ensureBorderSide<Tag>(ownBorder(), which);
}

template <class C, class Tag>
BorderStyle XMLFormatImplT<C, Tag>::sideStyle(BorderSide which) const {
  const BorderPr* pr = side(which);
  if (!pr || !pr->isset_style()) return BORDERSTYLE_NONE;
  return BorderStyleFromString(pr->get_style());
}

// `apply` is false for the diagonal alone: setBorderDiagonal, which chooses the direction of that
// line, is the method that sets applyBorder for it.
template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setSideStyle(BorderSide which, BorderStyle style, bool apply) {
  guardedVoid(styles_->message(), [&] {
    ownSide(which).set_style(StringFromBorderStyle(style));
    if (apply) xf_->set_applyBorder(true);
  });
}

template <class C, class Tag>
Color XMLFormatImplT<C, Tag>::sideColor(BorderSide which) const {
  const BorderPr* pr = side(which);
  if (!pr || !pr->isset_color()) return kNoColor;
  return colorOf(*styles_, pr->get_color());
}

template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setSideColor(BorderSide which, Color color) {
  guardedVoid(styles_->message(), [&] {
    // ownSide comes last because it may append an entry and change borderId. A refused or ignored
    // colour returns before that and leaves the border as it was.
    checkColor(color, styles_->rgbMode());
    if (ignoredColor(color, styles_->rgbMode())) return;
    ColorElement element = styles_->makeColorElement(color);
    ownSide(which).assign_color(element);
  });
}

template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setBorder(BorderStyle style) {
  guardedVoid(styles_->message(), [&] {
    // The first call gives the format an entry of its own where needed; the next three find it
    // owned and edit the same one, so the four sides end up together.
    setBorderLeft(style);
    setBorderRight(style);
    setBorderTop(style);
    setBorderBottom(style);
  });
}

template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setBorderColor(Color color) {
  guardedVoid(styles_->message(), [&] {
    checkColor(color, styles_->rgbMode());  // refused before the first side changes
    setBorderLeftColor(color);
    setBorderRightColor(color);
    setBorderTopColor(color);
    setBorderBottomColor(color);
  });
}

template <class C, class Tag>
BorderStyle XMLFormatImplT<C, Tag>::borderLeft() const { return sideStyle(BorderSide::left); }
template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setBorderLeft(BorderStyle style) { setSideStyle(BorderSide::left, style, true); }
template <class C, class Tag>
BorderStyle XMLFormatImplT<C, Tag>::borderRight() const { return sideStyle(BorderSide::right); }
template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setBorderRight(BorderStyle style) { setSideStyle(BorderSide::right, style, true); }
template <class C, class Tag>
BorderStyle XMLFormatImplT<C, Tag>::borderTop() const { return sideStyle(BorderSide::top); }
template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setBorderTop(BorderStyle style) { setSideStyle(BorderSide::top, style, true); }
template <class C, class Tag>
BorderStyle XMLFormatImplT<C, Tag>::borderBottom() const { return sideStyle(BorderSide::bottom); }
template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setBorderBottom(BorderStyle style) { setSideStyle(BorderSide::bottom, style, true); }
template <class C, class Tag>
BorderStyle XMLFormatImplT<C, Tag>::borderDiagonalStyle() const { return sideStyle(BorderSide::diagonal); }
template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setBorderDiagonalStyle(BorderStyle style) {
  setSideStyle(BorderSide::diagonal, style, false);
}

template <class C, class Tag>
Color XMLFormatImplT<C, Tag>::borderLeftColor() const { return sideColor(BorderSide::left); }
template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setBorderLeftColor(Color color) { setSideColor(BorderSide::left, color); }
template <class C, class Tag>
Color XMLFormatImplT<C, Tag>::borderRightColor() const { return sideColor(BorderSide::right); }
template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setBorderRightColor(Color color) { setSideColor(BorderSide::right, color); }
template <class C, class Tag>
Color XMLFormatImplT<C, Tag>::borderTopColor() const { return sideColor(BorderSide::top); }
template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setBorderTopColor(Color color) { setSideColor(BorderSide::top, color); }
template <class C, class Tag>
Color XMLFormatImplT<C, Tag>::borderBottomColor() const { return sideColor(BorderSide::bottom); }
template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setBorderBottomColor(Color color) { setSideColor(BorderSide::bottom, color); }
template <class C, class Tag>
Color XMLFormatImplT<C, Tag>::borderDiagonalColor() const { return sideColor(BorderSide::diagonal); }
template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setBorderDiagonalColor(Color color) { setSideColor(BorderSide::diagonal, color); }

template <class C, class Tag>
BorderDiagonal XMLFormatImplT<C, Tag>::borderDiagonal() const {
  if (!border_) return BORDERDIAGONAL_NONE;
  bool up = border_->isset_diagonalUp() && border_->get_diagonalUp();
  bool down = border_->isset_diagonalDown() && border_->get_diagonalDown();
  // The enumeration serves as bit flags: up and down combined must equal BORDERDIAGONAL_BOTH, and
  // no bits must equal BORDERDIAGONAL_NONE, for this cast to give valid values.
  return static_cast<BorderDiagonal>((up ? BORDERDIAGONAL_UP : 0) | (down ? BORDERDIAGONAL_DOWN : 0));
}

template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setBorderDiagonal(BorderDiagonal diagonal) {
  guardedVoid(styles_->message(), [&] {
    Border& border = ownBorder();
    // An unwanted direction loses its attribute rather than being set to false: going from both to
    // up keeps diagonalUp and removes diagonalDown. A number outside the enumeration leaves both
    // attributes alone.
    if (diagonal >= BORDERDIAGONAL_NONE && diagonal <= BORDERDIAGONAL_BOTH) {
      if (diagonal & BORDERDIAGONAL_UP) border.set_diagonalUp(true);
      else border.unset_diagonalUp();
      if (diagonal & BORDERDIAGONAL_DOWN) border.set_diagonalDown(true);
      else border.unset_diagonalDown();
    }
    xf_->set_applyBorder(true);
  });
}

// ---- fill ----

template <class C, class Tag>
const typename XMLFormatImplT<C, Tag>::PatternFill* XMLFormatImplT<C, Tag>::patternFill() const {
  // Null for a gradient fill as well, so fillPattern reports none and the colour getters give
  // their defaults.
  return fill_ && fill_->isset_patternFill() ? &fill_->get_patternFill() : nullptr;
}

template <class C, class Tag>
typename XMLFormatImplT<C, Tag>::PatternFill& XMLFormatImplT<C, Tag>::ownPatternFill() {
  // get_patternFill makes one when absent, replacing a gradient fill (one branch of a choice).
  return ownFill().get_patternFill();
}

template <class C, class Tag>
FillPattern XMLFormatImplT<C, Tag>::fillPattern() const {
  const PatternFill* pf = patternFill();
  if (!pf || !pf->isset_patternType()) return FILLPATTERN_NONE;
  return enumValue<FillPattern>(std::wstring_view(pf->get_patternType()));
}

template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setFillPattern(FillPattern pattern) {
  guardedVoid(styles_->message(), [&] {
    if (pattern == FILLPATTERN_NONE) {
      // No pattern is expressed by naming fill 0, not by rewriting the current entry. That entry
      // stays in the list with its colours but is no longer this format's, so a later pattern
      // starts from a new one. The constructor uses this branch to write fillId 0.
      nameEntry(false, 0);
      fill_ = nullptr;
      fillOwned_ = false;
      return;
    }
    // Values without a pattern name change nothing, so only patterns of the schema are written.
    if (pattern < FILLPATTERN_SOLID || pattern > FILLPATTERN_GRAY0625) return;
    ownPatternFill().set_patternType(wordOf(pattern));
    xf_->set_applyFill(true);
  });
}

template <class C, class Tag>
Color XMLFormatImplT<C, Tag>::patternColor(bool foreground) const {
  const PatternFill* pf = patternFill();
  bool present = pf && (foreground ? pf->isset_fgColor() : pf->isset_bgColor());
  // For a colour that isn't stated, palette mode answers with the system colours. RGB mode has no
  // value for those, so the answer there is -1.
  if (!present) {
    if (styles_->rgbMode()) return kNoColor;
    return foreground ? COLOR_SYSTEMFOREGROUND : COLOR_SYSTEMBACKGROUND;
  }
  return colorOf(*styles_, foreground ? pf->get_fgColor() : pf->get_bgColor());
}

template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setPatternColor(bool foreground, Color color) {
  guardedVoid(styles_->message(), [&] {
    // The fill is taken over once the colour is accepted, as for border sides. Pattern and colours
    // share one entry, so they can be set in either order, but setting FILLPATTERN_NONE afterwards
    // drops the colours.
    checkColor(color, styles_->rgbMode());
    if (ignoredColor(color, styles_->rgbMode())) return;
    ColorElement element = styles_->makeColorElement(color);
    PatternFill& pf = ownPatternFill();
    if (foreground) pf.assign_fgColor(element);
    else pf.assign_bgColor(element);
  });
}

template <class C, class Tag>
Color XMLFormatImplT<C, Tag>::paletteRgb(Color color) {
  return styles_->rgbOfIndex(color);
}

template <class C, class Tag>
Color XMLFormatImplT<C, Tag>::patternForegroundColor() const { return patternColor(true); }
template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setPatternForegroundColor(Color color) { setPatternColor(true, color); }
template <class C, class Tag>
Color XMLFormatImplT<C, Tag>::patternBackgroundColor() const { return patternColor(false); }
template <class C, class Tag>
void XMLFormatImplT<C, Tag>::setPatternBackgroundColor(Color color) { setPatternColor(false, color); }

// Other sources see the class's declaration but not these bodies, so a combination they use has to
// be instantiated here; leaving one out shows up as a link error.
template class XMLFormatImplT<char, excelNormal_tag>;
template class XMLFormatImplT<wchar_t, excelNormal_tag>;
template class XMLFormatImplT<char, excelStrict_tag>;
template class XMLFormatImplT<wchar_t, excelStrict_tag>;

}  // namespace korvo
