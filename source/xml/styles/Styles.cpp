/*
 * Holds a book's styles as an element tree plus two lists of wrapper objects, formats_ for the
 * cell xfs and fonts_ for the fonts. A new book gets default content, a loaded one has its entries
 * wrapped in file order, and getStyleID and fontIndex turn a wrapper back into its position.
 * Colours pass through one model whose meaning depends on rgbMode_: a Color is a palette index
 * while it is off and 0xRRGGBB while it is on. Use counts of borders and fills are taken from the
 * tree on first demand and then kept up to date by entryMoved. Text handed out as a C pointer
 * lives in the shared buffer text_, so the next call that fills it ends its life.
 */
#include "xml/styles/Styles.h"

#include <set>

#include "core/AutoFit.h"
#include "core/CellLimits.h"
#include "core/StyleLimits.h"
#include "core/kverror.h"
#include "xml/styles/StylesCommon.h"
#include "xml/styles/XMLFontImplT.h"
#include "xml/styles/XMLFormatImplT.h"

namespace korvo {

using namespace styles_detail;

namespace {

// The default indexed colours of SpreadsheetML (ECMA-376 Part 1, indexedColors), 0x00RRGGBB;
// entries 0 to 7 repeat 8 to 15.
constexpr uint32_t kIndexedColors[64] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,  // 0
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,  // 8
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,  // 16
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,  // 24
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,  // 32
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,  // 40
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,  // 48
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,  // 56
};

// The four bytes of an `rgb` text (alpha first); kverror unless it holds exactly four.
void rgbBytes(const std::wstring& text, unsigned char bytes[4]) {
  // The length test comes first because the loop relies on eight digits: i / 2 then stays within
  // the four bytes. Six-digit texts and texts with a leading "#" are refused.
  if (text.size() != 8) throw kverror("rgb color is invalid");
  for (int i = 0; i < 8; ++i) {
    wchar_t c = text[i];
    int v;
    if (c >= L'0' && c <= L'9') v = c - L'0';
    else if (c >= L'a' && c <= L'f') v = c - L'a' + 10;
    else if (c >= L'A' && c <= L'F') v = c - L'A' + 10;
    else throw kverror("rgb color is invalid");
    // An even position stores the high digit, the odd one after it shifts that up and adds the low
    // digit: "3C" gives 3, then 3 * 16 + 12 = 60.
    bytes[i / 2] = static_cast<unsigned char>((i % 2) ? (bytes[i / 2] << 4) | v : v);
  }
}

template <class C>
std::wstring wideOf(const C* text) {
  XString value(text);  // null gives the empty text; invalid UTF-8 throws here
  // The result is a copy, made before the local XString and its buffer go away.
  return value.c_str<wchar_t>();
}

}  // namespace

// Accepts the characters XML 1.0 allows; other control characters, surrogates, U+FFFE and U+FFFF
// are refused, and an empty text passes. setDefaultFont and addCustomNumFormat ask this before
// they touch the tree, so a refused text changes nothing.
bool xmlCanCarry(const std::wstring& text) {
  for (wchar_t ch : text) {
    // Where wchar_t is signed, a negative unit turns into a value above 0x10FFFF here and fails
    // every range.
    uint32_t c = static_cast<uint32_t>(ch);
    bool ok = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
              (c >= 0x10000 && c <= 0x10FFFF);
    if (!ok) return false;
  }
  return true;
}

template <class C, class Tag>
Styles<C, Tag>::Styles(bool utf8) : utf8_(utf8) {
  makeDefaultContent();
}

template <class C, class Tag>
Styles<C, Tag>::Styles(const char* data, unsigned long size, bool utf8)
    : XmlFile<Root>(data, static_cast<size_t>(size)), utf8_(utf8) {
  wrapLoaded();
}

template <class C, class Tag>
Styles<C, Tag>::Styles(std::wstring path, bool utf8) : XmlFile<Root>(path), utf8_(utf8) {
  wrapLoaded();
}

// The wrappers were given pointers to this object and into its tree, so they go first, while the
// other members and the base class with the tree still exist.
template <class C, class Tag>
Styles<C, Tag>::~Styles() {
  formats_.clear();
  fonts_.clear();
}

template <class C, class Tag>
void Styles<C, Tag>::makeDefaultContent() {
  Root& root = this->root;
  // On a fresh root the get calls add the list elements. The count attributes don't follow the
  // appends, so each list sets its own once it is filled.
  auto& borders = root.get_borders();
  auto& border = borders.append_border();
  for (BorderSide side : {BorderSide::left, BorderSide::right, BorderSide::top, BorderSide::bottom,
                          BorderSide::diagonal})
    ensureBorderSide<Tag>(border, side);
  borders.set_count(1);

  // Spreadsheet programs reserve fills 0 and 1 for these two patterns, so both must be present, in
  // this order, before any other fill.
  auto& fills = root.get_fills();
  fills.append_fill().get_patternFill().set_patternType(L"none");
  fills.append_fill().get_patternFill().set_patternType(L"gray125");
  fills.set_count(2);

  // Both lists start with one xf on the first number format, font, fill and border.
  auto appendFirstXf = [](auto& xfs) -> auto& {
    auto& first = xfs.append_xf();
    first.set_numFmtId(0);
    first.set_fontId(0);
    first.set_fillId(0);
    first.set_borderId(0);
    xfs.set_count(1);
    return first;
  };
  auto& xf = appendFirstXf(root.get_cellXfs());
  // Only the cell xf gets an xfId: it points to entry 0 of the cell style xfs, which is appended
  // further down.
  xf.set_xfId(0);
  formats_.push_back(std::make_unique<Format>(&xf, this));

  auto& fonts = root.get_fonts();
  auto& font = fonts.append_font();
  font.append_sz().set_val(11);
  font.append_name().set_val(L"Calibri");
  fonts.set_count(1);
  fonts_.push_back(std::make_unique<Font>(&font, this, utf8_));

  // This is the entry that both the cell xf above and the "Normal" style below name with xfId 0.
  appendFirstXf(root.get_cellStyleXfs());

  auto& cellStyles = root.get_cellStyles();
  auto& normal = cellStyles.append_cellStyle();
  normal.set_name(L"Normal");
  normal.set_xfId(0);
  normal.set_builtinId(0);
  cellStyles.set_count(1);

  rgbMode_ = false;
}

template <class C, class Tag>
void Styles<C, Tag>::wrapLoaded() {
  // Each list is tested with isset before it is fetched, since fetching from a changeable root
  // adds a missing element and would alter the loaded book. A missing list leaves its wrapper list
  // empty.
  Root& root = this->root;
  if (root.isset_cellXfs()) {
    auto& cellXfs = root.get_cellXfs();
    formats_.reserve(cellXfs.size_xf());
    for (size_t i = 0; i < cellXfs.size_xf(); ++i)
      formats_.push_back(std::make_unique<Format>(&cellXfs.get_xf(i), this));
  }
  // The cell style xfs get what the format objects do to cell xfs: an id that names no entry
  // becomes 0, so that it cannot come to name an entry a format appends later.
  if (root.isset_cellStyleXfs()) {
    // A missing list counts as zero entries, so each id that is set becomes 0. With three borders,
    // borderId 2 stays and borderId 3 becomes 0; an id that is not set stays unset.
    const size_t borders = root.isset_borders() ? root.get_borders().size_border() : 0;
    const size_t fills = root.isset_fills() ? root.get_fills().size_fill() : 0;
    auto& styleXfs = root.get_cellStyleXfs();
    for (size_t i = 0; i < styleXfs.size_xf(); ++i) {
      auto& xf = styleXfs.get_xf(i);
      if (xf.isset_borderId() && xf.get_borderId() >= borders) xf.set_borderId(0);
      if (xf.isset_fillId() && xf.get_fillId() >= fills) xf.set_fillId(0);
    }
  }
  if (root.isset_fonts()) {
    auto& fonts = root.get_fonts();
    fonts_.reserve(fonts.size_font());
    for (size_t i = 0; i < fonts.size_font(); ++i)
      fonts_.push_back(std::make_unique<Font>(&fonts.get_font(i), this, utf8_));
  }
  rgbMode_ = false;
}

template <class C, class Tag>
void Styles<C, Tag>::save(std::string& target) {
  // Markup the part does not model (extLst, foreign attributes and elements, alternate content)
  // is written back as read, mc:Ignorable together with what it excuses.
  XmlFile<Root>::save(target);
}

// The returned pointer stays valid as the list grows, because growing moves the unique_ptrs and
// not the format objects. The list keeps ownership.
template <class C, class Tag>
XMLFormatImplT<C, Tag>* Styles<C, Tag>::addFormat(IFormatT<C>*) {
  formats_.reserve(formats_.size() + 1);  // the push below cannot fail after the xf exists
  formats_.push_back(std::make_unique<Format>(this));
  return formats_.back().get();
}

template <class C, class Tag>
XMLFontImplT<C, Tag>* Styles<C, Tag>::addFont(IFontT<C>*) {
  // Room is made before the font is created, for the same reason as in addFormat.
  fonts_.reserve(fonts_.size() + 1);
  fonts_.push_back(std::make_unique<Font>(this, utf8_, nullptr));
  return fonts_.back().get();
}

template <class C, class Tag>
XMLFormatImplT<C, Tag>* Styles<C, Tag>::format(int index) {
  // An index past the end fails with kverror. A negative one skips this test, becomes a huge
  // size_t and fails in at() with std::out_of_range instead.
  if (index >= 0 && static_cast<size_t>(index) >= formats_.size()) throw kverror("index is out of range");
  return formats_.at(static_cast<size_t>(index)).get();
}

template <class C, class Tag>
XMLFontImplT<C, Tag>* Styles<C, Tag>::font(int index) {
  // Splits the two failures as format does: kverror past the end, std::out_of_range for a negative
  // index.
  if (index >= 0 && static_cast<size_t>(index) >= fonts_.size()) throw kverror("index is out of range");
  return fonts_.at(static_cast<size_t>(index)).get();
}

// Searches by address, not by content, so two equal formats keep different ids. Both sides are
// compared as interface pointers. Null or a format of another book throws.
template <class C, class Tag>
int Styles<C, Tag>::getStyleID(const IFormatT<C>* format) const {
  if (format)
    for (size_t i = 0; i < formats_.size(); ++i)
      if (static_cast<const IFormatT<C>*>(formats_[i].get()) == format) return static_cast<int>(i);
  throw kverror("unknown format");
}

// The same search as getStyleID, but an unknown or null font gives -1 instead of an exception.
template <class C, class Tag>
int Styles<C, Tag>::fontIndex(const IFontT<C>* font) const {
  if (font)
    for (size_t i = 0; i < fonts_.size(); ++i)
      if (static_cast<const IFontT<C>*>(fonts_[i].get()) == font) return static_cast<int>(i);
  return -1;
}

template <class C, class Tag>
std::wstring Styles<C, Tag>::defaultFontName() const {
  std::wstring name;
  const Root& root = this->root;
  if (!root.isset_fonts() || root.get_fonts().size_font() == 0) return name;
  using FontElement = typename Sml<Tag>::c_CT_Font;
  // The children of a font are a mixed list, so the name is picked by child index. If there are
  // several, the last one wins; if there is none, the text stays empty.
  for (const auto& item : root.get_fonts().get_font(0).items())
    if (item->childIndex() == FontElement::k_name)
      name = static_cast<const typename Sml<Tag>::c_CT_FontName&>(*item).get_val();
  return name;
}

// Reads font 0 as defaultFontName does; the result is 0 when there is no font or it has no size
// element.
template <class C, class Tag>
int Styles<C, Tag>::defaultFontSize() const {
  int size = 0;
  const Root& root = this->root;
  if (!root.isset_fonts() || root.get_fonts().size_font() == 0) return size;
  using FontElement = typename Sml<Tag>::c_CT_Font;
  for (const auto& item : root.get_fonts().get_font(0).items())
    if (item->childIndex() == FontElement::k_sz)
      size = truncatedPointSize(static_cast<const typename Sml<Tag>::c_CT_FontSize&>(*item).get_val());
  return size;
}

template <class C, class Tag>
const C* Styles<C, Tag>::defaultFont(int* size) {
  // The outputs are emptied first, so an exception further down leaves size 0 and no old name
  // behind.
  if (size) *size = 0;
  text_.clear();
  std::wstring name = defaultFontName();
  if (size) *size = defaultFontSize();
  text_.assign(name.c_str());
  // The pointer leads into text_, which customNumFormat fills too; a caller must copy the text
  // before the next call of either.
  return text_.template c_str<C>();
}

template <class C, class Tag>
void Styles<C, Tag>::setDefaultFont(const C* name, int size) {
  Root& root = this->root;
  if (!root.isset_fonts() || root.get_fonts().size_font() == 0) throw kverror("fonts are not found");
  // Converted and checked before font 0 changes, so a refused name leaves the font as it was.
  std::wstring wide = wideOf(name);
  if (!xmlCanCarry(wide)) throw kverror("text holds a character that XML can't carry");
  // Font 0 is changed in place, so every xf with fontId 0 takes on the new name and size.
  auto& font = root.get_fonts().get_font(0);
  using FontElement = typename Sml<Tag>::c_CT_Font;
  // All size and name children are set, not just the first, because the readers above take the
  // last one. The flags put off adding missing children until the loop is over, so the list isn't
  // extended while it is walked.
  bool sawSize = false, sawName = false;
  for (auto& item : font.items()) {
    if (item->childIndex() == FontElement::k_sz) {
      static_cast<typename Sml<Tag>::c_CT_FontSize&>(*item).set_val(size);
      sawSize = true;
    } else if (item->childIndex() == FontElement::k_name) {
      static_cast<typename Sml<Tag>::c_CT_FontName&>(*item).set_val(wide);
      sawName = true;
    }
  }
  if (!sawSize) font.append_sz().set_val(size);
  if (!sawName) font.append_name().set_val(wide);
}

template <class C, class Tag>
int Styles<C, Tag>::maxDigWidth() const {
  // Without this test fonts_[0] would read past an empty list, as in a loaded book that has no
  // fonts.
  if (fonts_.empty()) return 7;
  return getMaxDigWidth(fonts_[0]->wideName(), fonts_[0]->size());
}

// ---- entries named by several formats ----

template <class C, class Tag>
void Styles<C, Tag>::countUses() {
  // Counts afresh from the tree, with one counter for each border and fill. Ids that are unset or
  // name no entry are left out.
  const Root& root = this->root;
  borderUses_.assign(root.isset_borders() ? root.get_borders().size_border() : 0, 0);
  fillUses_.assign(root.isset_fills() ? root.get_fills().size_fill() : 0, 0);
  auto count = [&](const typename Sml<Tag>::c_CT_Xf& xf) {
    if (xf.isset_borderId() && xf.get_borderId() < borderUses_.size()) ++borderUses_[xf.get_borderId()];
    if (xf.isset_fillId() && xf.get_fillId() < fillUses_.size()) ++fillUses_[xf.get_fillId()];
  };
  // Cell xfs and cell style xfs draw on the same borders and fills, so both are counted: border 0
  // named once in each list has two uses.
  if (root.isset_cellXfs())
    for (size_t i = 0; i < root.get_cellXfs().size_xf(); ++i) count(root.get_cellXfs().get_xf(i));
  if (root.isset_cellStyleXfs())
    for (size_t i = 0; i < root.get_cellStyleXfs().size_xf(); ++i) count(root.get_cellStyleXfs().get_xf(i));
  usesCounted_ = true;
}

// Tells whether changing a border or fill in place would reach more than one xf. The first call
// takes the counts; an index beyond them counts as not shared.
template <class C, class Tag>
bool Styles<C, Tag>::entryShared(bool border, uint32_t index) {
  if (!usesCounted_) countUses();
  const std::vector<uint32_t>& uses = border ? borderUses_ : fillUses_;
  return index < uses.size() && uses[index] > 1;
}

template <class C, class Tag>
void Styles<C, Tag>::entryMoved(bool border, uint32_t from, uint32_t to) {
  if (!usesCounted_) return;  // the counts are taken from the tree when first needed
  std::vector<uint32_t>& uses = border ? borderUses_ : fillUses_;
  // The test for zero keeps the unsigned counter from wrapping round.
  if (from < uses.size() && uses[from] > 0) --uses[from];
  // An entry appended after the counting has no counter yet. With counts {2}, a move from 0 to 1
  // grows the list and leaves {1, 1}.
  if (to >= uses.size()) uses.resize(static_cast<size_t>(to) + 1, 0);
  ++uses[to];
}

// ---- colour model ----

template <class C, class Tag>
Color Styles<C, Tag>::colorFromXML(const ColorElement& color) const {
  // An rgb value wins over an index when both are present; a colour with neither, such as a theme
  // colour, gives kNoColor.
  if (color.isset_rgb()) return colorFromRGB(color.get_rgb());
  if (color.isset_indexed()) return colorFromIndex(color.get_indexed());
  return kNoColor;
}

template <class C, class Tag>
Color Styles<C, Tag>::colorFromRGB(const std::wstring& rgb) const {
  unsigned char b[4];
  rgbBytes(rgb, b);
  uint32_t value = (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
  // In RGB mode the alpha byte is dropped. In index mode only an opaque colour that matches a
  // table entry exactly has a value.
  if (rgbMode_) return static_cast<Color>(value);
  if (b[0] != 0xFF) return kNoColor;
  // Starts at 8 because 0 to 7 are repeats, so FFFF0000 gives 10 and not 2. Among later duplicates
  // the lowest index wins: FF000080 gives 18, not 32.
  for (int i = 8; i < 64; ++i)
    if (kIndexedColors[i] == value) return static_cast<Color>(i);
  return kNoColor;
}

template <class C, class Tag>
Color Styles<C, Tag>::colorFromIndex(unsigned index) const {
  // In index mode the number goes through unchecked, even beyond the 64 table entries.
  if (!rgbMode_) return static_cast<Color>(index);
  return indexedRgb(index);
}

// Gives the RGB value whatever rgbMode_ says, unlike colorFromIndex, and only for indexes 0 to 63.
template <class C, class Tag>
Color Styles<C, Tag>::rgbOfIndex(Color color) const {
  const int index = static_cast<int>(color);
  if (index < 0 || index > 63) return kNoColor;
  return indexedRgb(static_cast<unsigned>(index));
}

template <class C, class Tag>
Color Styles<C, Tag>::indexedRgb(unsigned index) const {
  const Root& root = this->root;
  if (root.isset_colors() && root.get_colors().isset_indexedColors()) {
    const auto& palette = root.get_colors().get_indexedColors();
    // The book's own palette comes first, and indexes beyond its end fall back to the default
    // table. With ten palette entries, index 9 is read from the palette and index 12 gives the
    // default 0x0000FF.
    if (index < palette.size_rgbColor()) {
      // A palette entry without four bytes has no RGB value either.
      const auto& entry = palette.get_rgbColor(index);
      if (!entry.isset_rgb()) return kNoColor;
      try {
        unsigned char b[4];
        rgbBytes(entry.get_rgb(), b);
        return static_cast<Color>((uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]);
      } catch (const kverror&) {
        // A malformed palette entry costs only its own colour; the exception must not reach a
        // caller who merely asks for a value.
        return kNoColor;
      }
    }
  }
  if (index <= 63) return static_cast<Color>(kIndexedColors[index]);
  return kNoColor;
}

template <class C, class Tag>
Color Styles<C, Tag>::colorFromThemeAndTint(unsigned, double) const {
  return kNoColor;
}

template <class C, class Tag>
typename Styles<C, Tag>::ColorElement Styles<C, Tag>::makeColorElement(Color color) const {
  ColorElement element;
  uint32_t c = static_cast<uint32_t>(color);
  if (rgbMode_) {
    static const wchar_t digits[] = L"0123456789ABCDEF";
    std::wstring text = L"FF";
    // Takes six hex digits from the top down, so 0x336699 becomes "FF336699" with the opaque alpha
    // in front. Bits above the low 24 are ignored.
    for (int shift = 20; shift >= 0; shift -= 4) text += digits[(c >> shift) & 0xF];
    element.set_rgb(text);
  } else {
    element.set_indexed(c);
  }
  return element;
}

template <class C, class Tag>
Color Styles<C, Tag>::colorPack(int red, int green, int blue) const {
  // Unsigned shifts: components outside 0-255 spill into their neighbours without overflow.
  return static_cast<Color>((static_cast<unsigned>(red) << 16) | (static_cast<unsigned>(green) << 8) |
                            static_cast<unsigned>(blue));
}

template <class C, class Tag>
void Styles<C, Tag>::colorUnpack(Color color, int* red, int* green, int* blue) const {
  uint32_t c = static_cast<uint32_t>(color);
  // Each output may be null. The masks keep the results within 0 to 255: 0xFF8000 gives 255, 128
  // and 0.
  if (red) *red = static_cast<int>((c >> 16) & 0xFF);
  if (green) *green = static_cast<int>((c >> 8) & 0xFF);
  if (blue) *blue = static_cast<int>(c & 0xFF);
}

// ---- custom number formats ----

template <class C, class Tag>
int Styles<C, Tag>::addCustomNumFormat(const C* code) {
  // All checks run before the tree changes. A code that is already listed returns its existing id,
  // so repeated calls add nothing.
  std::wstring wide = wideOf(code);
  checkNumFormatCodeLength(utf16Units(wide));
  if (!xmlCanCarry(wide)) throw kverror("text holds a character that XML can't carry");
  Root& root = this->root;
  if (root.isset_numFmts()) {
    const auto& numFmts = root.get_numFmts();
    for (size_t i = 0; i < numFmts.size_numFmt(); ++i)
      if (numFmts.get_numFmt(i).get_formatCode() == wide)
        return static_cast<int>(numFmts.get_numFmt(i).get_numFmtId());
  }
  // Ids in a loaded book may have gaps or come in any order, so they are collected first, and the
  // lowest free id from kFirstCustomNumFmt up is taken.
  std::set<uint32_t> taken;
  if (root.isset_numFmts()) {
    const auto& numFmts = root.get_numFmts();
    for (size_t i = 0; i < numFmts.size_numFmt(); ++i) taken.insert(numFmts.get_numFmt(i).get_numFmtId());
  }
  unsigned id = kFirstCustomNumFmt;
  while (taken.count(id)) ++id;
  // Tested before the changeable get_numFmts call below, which could otherwise leave an empty list
  // element behind on failure.
  if (id >= kEndCustomNumFmt) throw kverror("maximum number of custom formats is exceeded");
  auto& numFmts = root.get_numFmts();
  auto& numFmt = numFmts.append_numFmt();
  numFmt.set_numFmtId(id);
  numFmt.set_formatCode(wide);
  numFmts.set_count(static_cast<uint32_t>(numFmts.size_numFmt()));
  return static_cast<int>(id);
}

template <class C, class Tag>
bool Styles<C, Tag>::hasCustomNumFormat(int id) const {
  const Root& root = this->root;
  // A negative id must be refused here: the cast below would turn -1 into 4294967295, which an
  // entry could carry.
  if (id < 0 || !root.isset_numFmts()) return false;
  const auto& numFmts = root.get_numFmts();
  for (size_t i = 0; i < numFmts.size_numFmt(); ++i)
    if (numFmts.get_numFmt(i).get_numFmtId() == static_cast<uint32_t>(id)) return true;
  return false;
}

template <class C, class Tag>
const C* Styles<C, Tag>::customNumFormat(int id) {
  const Root& root = this->root;
  if (id < 0 || !root.isset_numFmts()) return nullptr;
  const auto& numFmts = root.get_numFmts();
  for (size_t i = 0; i < numFmts.size_numFmt(); ++i) {
    const auto& numFmt = numFmts.get_numFmt(i);
    if (numFmt.get_numFmtId() == static_cast<uint32_t>(id)) {
      // Copied into text_ so that the caller gets the code in its own character type; if two
      // entries share an id, the first is returned.
      text_.assign(numFmt.get_formatCode().c_str());
      return text_.template c_str<C>();
    }
  }
  return nullptr;
}

// The member bodies are in this source file, so other sources can link only against the
// combinations instantiated here.
template class Styles<char, excelNormal_tag>;
template class Styles<wchar_t, excelNormal_tag>;
template class Styles<char, excelStrict_tag>;
template class Styles<wchar_t, excelStrict_tag>;

}  // namespace korvo
