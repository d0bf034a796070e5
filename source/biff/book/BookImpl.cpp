// The .xls book as an object: construction, emptying and filling with a new book's defaults,
// the locale, and the small settings (date system, template, R1C1, RGB mode, versions).
#include <cstring>
#include <iostream>

#include "core/BookLocale.h"
#include "core/DateSerial.h"
#include "core/Guard.h"
#include "core/Shared.h"
#include "core/StyleLimits.h"
#include "core/TextConv.h"
#include "biff/book/BookImplT.h"
#include "biff/sheet/SheetImplT.h"

namespace korvo {

namespace {

// The version number the build defines for the library.
#ifdef KORVO_VERSION_NUMBER
constexpr int kLibraryVersion = KORVO_VERSION_NUMBER;
#else
// Used only when the build does not define KORVO_VERSION_NUMBER.
constexpr int kLibraryVersion = 0x00100;
#endif

// The alignment words, type words, fonts and number formats of the 21 cell formats of a new
// book; XF 15 is the one cell format, the others are styles.
struct DefaultXf {
  uint16_t type;
  uint16_t font;
  uint16_t numFormat;
  uint32_t alignment;
};
// The row number is the XF index, because init() makes one format per row in this order.
// kDefaultStyles points at rows 0 and 16 to 20, so inserting or moving a row means changing that
// table too.
constexpr DefaultXf kDefaultXfs[21] = {
    {0xFFF5, 0, 0, 0x00000020},  {0xFFF5, 1, 0, 0xFC000020},  {0xFFF5, 1, 0, 0xFC000020},
    {0xFFF5, 2, 0, 0xFC000020},  {0xFFF5, 2, 0, 0xFC000020},  {0xFFF5, 0, 0, 0xFC000020},
    {0xFFF5, 0, 0, 0xFC000020},  {0xFFF5, 0, 0, 0xFC000020},  {0xFFF5, 0, 0, 0xFC000020},
    {0xFFF5, 0, 0, 0xFC000020},  {0xFFF5, 0, 0, 0xFC000020},  {0xFFF5, 0, 0, 0xFC000020},
    {0xFFF5, 0, 0, 0xFC000020},  {0xFFF5, 0, 0, 0xFC000020},  {0xFFF5, 0, 0, 0xFC000020},
    {0x0001, 0, 0, 0x00000020},  {0xFFF5, 1, 44, 0xF8000020}, {0xFFF5, 1, 42, 0xF8000020},
    {0xFFF5, 1, 9, 0xF8000020},  {0xFFF5, 1, 43, 0xF8000020}, {0xFFF5, 1, 41, 0x00000000},
};

// Built-in styles of a new book: the XF each names and its istyBuiltIn, in file order.
constexpr uint16_t kDefaultStyles[6][2] = {{16, 4}, {17, 7}, {0, 0}, {18, 5}, {19, 3}, {20, 6}};

// A new book's WriteAccess: a one-letter user name padded with blanks to 112 bytes.
std::string newWriteAccess() {
  // The first two bytes are the name's length, 1, low byte first; the letter itself comes after
  // the three header bytes, at offset 3.
  std::string block(112, ' ');
  block[0] = 1;
  block[1] = 0;
  block[2] = 0;
  block[3] = 'K';
  return block;
}

}  // namespace

// setLocale runs first and may set utf8Mode_ and message_, so both are assigned again at the end:
// a new book starts outside UTF-8 mode and with no error pending, whatever the locale call left
// behind. The list separator it chose is kept. reset() has to precede init(), which appends to the
// lists that reset() empties.
template <class C>
BookImplT<C>::BookImplT() {
  this->setLocale("");
  sst_.setBook(this);
  reset();
  init();
  utf8Mode_ = false;
  autoFit_.calcMaxWidth(false, this);
  message_ = kOk;
}

template <class C>
BookImplT<C>::~BookImplT() {
  free1();
  restoreLocale(savedLocale_);
}

// The book owns fonts, formats and sheets through plain pointers, including the sheets in
// deletedSheets_, which are freed only here. Emptying the lists afterwards makes a second call
// harmless, as when the destructor follows clear().
template <class C>
void BookImplT<C>::free1() {
  for (FontImplT<C>* font : fonts_) delete font;
  for (FormatImplT<C>* format : formats_) delete format;
  for (SheetImplT<C>* sheet : _sheets) delete sheet;
  for (SheetImplT<C>* sheet : deletedSheets_) delete sheet;
  fonts_.clear();
  formats_.clear();
  _sheets.clear();
  deletedSheets_.clear();
}

// Returns the records and lists to their empty state without freeing objects: fonts_ and formats_
// merely drop their pointers, so free1() must have run first if they hold any. The sheet lists are
// not touched here. The flags for RGB mode, palette use, R1C1 and template are set by init()
// instead.
template <class C>
void BookImplT<C>::reset() {
  xls_.reset(true);
  bof_.reset();
  interfaceHdr_.reset();
  rrTabId_.reset();
  winProtect_.reset();
  prot4Rev_.reset();
  prot4RevPass_.reset();
  protect_.reset();
  password_.reset();
  sst_.reset();
  extSst_.reset();
  bookExt_.reset();
  bookExtPresent_ = false;

  mms_ = Mms();
  writeAccess_ = newWriteAccess();
  codePage_.reset();
  dsf_.reset();
  fnGroupCount_.reset();
  window1_.reset();
  backup_.reset();
  hideObj_.reset();
  date1904_.reset();
  calcPrecision_.reset();
  refreshAll_.reset();
  bookBool_.reset();
  usesELFs_.reset();
  country_.reset();
  recalcId_.reset();

  msoDrawingGroup_.reset();
  drawingCopied_ = false;
  for (OptionalBiff* raw : {&writeProtect_, &fileSharing_, &excel9File_, &obProj_, &obNoMacros_,
                               &codeName_, &xfCrc_, &tableStyles_, &clrtClient_, &mtrSettings_,
                               &forceFullCalculation_, &theme_, &compressPictures_, &compat12_})
    raw->reset();

  xfExts_.clear();
  fonts_.clear();
  numFormats_.clear();
  formats_.clear();
  styles_.clear();
  _boundSheets.clear();
  unmodelled_.clear();
  unmodelledAnchors_.clear();
  lbls_.clear();
  supBooks_.clear();
  // Called once lbls_ is already empty, so that whatever reacts to the change sees the new state.
  this->namesChanged();
  hfPictures_.clear();
}

// Expects empty font and format lists, since it appends and the default tables rely on indexes
// counted from 0.
template <class C>
void BookImplT<C>::init() {
  for (const DefaultXf& d : kDefaultXfs) {
    FormatImplT<C>* xf = newFormat();
    xf->setTypeProtection(d.type);
    // The font indexes 0 to 2 name fonts that do not exist yet; the loop after this one creates
    // them.
    xf->setFontIndex(d.font);
    xf->setNumFormat(d.numFormat);
    xf->setAlignmentWord(d.alignment);
  }
  for (int i = 0; i < 5; ++i) newFont();
  styles_.clear();
  // The high bit is set on top of the XF index, so row {16, 4} is stored as 0x8010 with built-in
  // style 4.
  for (const auto& s : kDefaultStyles)
    styles_.emplace_back(static_cast<uint16_t>(0x8000 | s[0]), static_cast<uint8_t>(s[1]));
  rgbMode_ = false;
  paletteInUse_ = false;
  refR1C1_ = false;
  template_ = false;
  // Must come after the fonts are made, because the width is measured from font 0.
  calcMaxDigWidth();
}

// The order matters: free1() needs the pointers that reset() would drop, and init() needs the
// lists empty.
template <class C>
void BookImplT<C>::clear() {
  free1();
  reset();
  init();
}

// The slot is added before the object is created, so if growing the vector throws there is no font
// yet to leak. If the constructor throws, the slot stays null, which the delete in free1()
// accepts.
template <class C>
FontImplT<C>* BookImplT<C>::newFont() {
  fonts_.push_back(nullptr);
  fonts_.back() = new FontImplT<C>(this);
  return fonts_.back();
}

template <class C>
FormatImplT<C>* BookImplT<C>::newFormat() {
  formats_.push_back(nullptr);
  formats_.back() = new FormatImplT<C>(this);
  return formats_.back();
}

// Without fonts there is nothing to measure and the width falls back to 7. The stored value does
// not follow font 0 by itself, so it has to be computed again after that font's name or size
// changes.
template <class C>
void BookImplT<C>::calcMaxDigWidth() {
  maxDigWidth_ = fonts_.empty() ? 7u : unsigned(getMaxDigWidth(fonts_[0]->wideName(), fonts_[0]->size()));
}

// The text goes through the one buffer textBuffer_, so a returned pointer is good only until the
// next call. Null text returns early and leaves both the buffer and message_ as they were.
template <class C>
const C* BookImplT<C>::tc(const wchar_t* text) {
  if (!text) return nullptr;
  textBuffer_.assign(text);
  message_ = kOk;
  return textBuffer_.template c_str<C>(utf8Mode_);
}

// ---- locale ----

template <class C>
bool BookImplT<C>::setLocale(const char* locale) {
  return setLocaleImpl(locale, std::is_same<C, wchar_t>::value);
}

template <class C>
bool BookImplT<C>::setLocaleImpl(const char* locale, bool wide) {
  return guarded(message_, false, [&] {
    // Both settings are assigned only after chooseLocale has returned, so if it throws, the old
    // mode and separator remain together.
    const LocaleChoice choice = chooseLocale(locale, wide, savedLocale_);
    utf8Mode_ = choice.utf8;
    listSep_ = choice.listSep;
    return true;
  });
}

// ---- settings ----

template <class C>
bool BookImplT<C>::rgbMode() {
  return guarded(message_, false, [&] { return rgbMode_; });
}

// The flag changes nothing in this book's formats and fonts (their colours are palette indexes);
// it is kept for callers and for copies between books, which read it back.
template <class C>
void BookImplT<C>::setRgbMode(bool rgbMode) {
  guardedVoid(message_, [&] { rgbMode_ = rgbMode; });
}

template <class C>
int BookImplT<C>::version() const {
  return guarded(message_, 0, [] { return kLibraryVersion; });
}

template <class C>
int BookImplT<C>::biffVersion() const {
  return guarded(message_, 0, [&] { return int(bof_.vers); });
}

template <class C>
bool BookImplT<C>::isDate1904() const {
  return guarded(message_, false, [&] { return date1904_.value() != 0; });
}

template <class C>
void BookImplT<C>::setDate1904(bool date1904) {
  guardedVoid(message_, [&] { date1904_.setValue(date1904 ? 1 : 0); });
}

template <class C>
bool BookImplT<C>::isTemplate() const {
  return guarded(message_, false, [&] { return template_; });
}

template <class C>
void BookImplT<C>::setTemplate(bool tmpl) {
  guardedVoid(message_, [&] { template_ = tmpl; });
}

// With sheets present the last one answers and the book's own flag is ignored. Sheets store the
// opposite sense, A1 rather than R1C1, hence the negation.
template <class C>
bool BookImplT<C>::refR1C1() const {
  return guarded(message_, false, [&] {
    if (_sheets.empty()) return refR1C1_;
    return !_sheets.back()->refA1();
  });
}

// Writes the sheets and the book's flag alike, so refR1C1() gives the same answer when the book
// has no sheets.
template <class C>
void BookImplT<C>::setRefR1C1(bool refR1C1) {
  guardedVoid(message_, [&] {
    for (SheetImplT<C>* sheet : _sheets) sheet->setRefA1(!refR1C1);
    refR1C1_ = refR1C1;
  });
}

// ---- dates ----

template <class C>
double BookImplT<C>::datePack(int year, int month, int day, int hour, int min, int sec, int msec) {
  return guarded(message_, 0.0, [&] {
    // The two date systems lie 1462 days apart, so a serial must be unpacked under the same
    // date1904 setting it was packed with; changing the setting in between shifts the date.
    return packDateSerial(isDate1904(), year, month, day, hour, min, sec, msec);
  });
}

template <class C>
bool BookImplT<C>::dateUnpack(double value, int* year, int* month, int* day, int* hour, int* min,
                              int* sec, int* msec) {
  return guarded(message_, false, [&] {
    unpackDateSerial(isDate1904(), value, year, month, day, hour, min, sec, msec);
    return true;
  });
}

// ---- colours ----

template <class C>
Color BookImplT<C>::colorPack(int red, int green, int blue) {
  return guarded(message_, Color(0x7FFF), [&] {
    // Checked first, so a component out of range leaves the palette and paletteInUse_ unchanged.
    checkColorComponents(red, green, blue);
    paletteInUse_ = true;
    return Color(palette_.addRGB(red, green, blue));
  });
}

// Turns a palette index into a packed 0xRRGGBB value carried in the Color type, so the result is
// not an index. Indexes 8 to 63 are looked up in the palette, and anything negative or above 63
// gives -1.
template <class C>
Color BookImplT<C>::paletteRgb(Color color) {
  // Indexes 0-7 are the fixed colours BIFF keeps in front of the palette.
  static const int kFixed[8] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
  const int index = static_cast<int>(color);
  if (index >= 0 && index < 8) return Color(kFixed[index]);
  if (index < 8 || index > 63) return Color(-1);
  int red = 0, green = 0, blue = 0;
  palette_.getRGB(color, &red, &green, &blue);
  // Components 0x12, 0x34 and 0x56 pack to 0x123456.
  return Color((red << 16) | (green << 8) | blue);
}

// Goes the other way from paletteRgb: 0xFF8000 splits into 255, 128 and 0. Masking keeps each
// component within 0 to 255, so no range check is needed as in colorPack(). There is no guard
// here, so an exception from the palette reaches the caller.
template <class C>
Color BookImplT<C>::paletteIndexOf(Color rgb) {
  const int value = static_cast<int>(rgb);
  paletteInUse_ = true;
  return Color(palette_.addRGBOrNearest((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF));
}

template <class C>
void BookImplT<C>::colorUnpack(Color color, int* red, int* green, int* blue) {
  guardedVoid(message_, [&] { palette_.getRGB(color, red, green, blue); });
}

// Prints book-level records to std::wcout for inspection. Fonts, formats, styles, names and sheets
// are not part of it, and a record added to the class shows up only once it is listed here.
template <class C>
void BookImplT<C>::dump() const {
  std::wcout << std::endl;
  bof_.dump();
  interfaceHdr_.dump();
  mms_.dump();
  codePage_.dump();
  dsf_.dump();
  rrTabId_.dump();
  fnGroupCount_.dump();
  winProtect_.dump();
  protect_.dump();
  password_.dump();
  prot4Rev_.dump();
  prot4RevPass_.dump();
  window1_.dump();
  backup_.dump();
  hideObj_.dump();
  date1904_.dump();
  calcPrecision_.dump();
  refreshAll_.dump();
  bookBool_.dump();
  usesELFs_.dump();
  country_.dump();
  recalcId_.dump();
  sst_.dump();
  extSst_.dump();
  bookExt_.dump();
}

template class BookImplT<char>;
template class BookImplT<wchar_t>;

}  // namespace korvo
