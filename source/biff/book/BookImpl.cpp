// The .xls book as an object: construction, emptying and filling with a new book's defaults,
// the locale, and the small settings (date system, template, R1C1, RGB mode, versions).
#include <clocale>
#include <cstring>
#include <iostream>

#include "api/Guard.h"
#include "api/Shared.h"
#include "api/TextConv.h"
#include "biff/book/BookImplT.h"
#include "biff/sheet/SheetImplT.h"

namespace korvo {

namespace {

// The version number the build defines for the library.
#ifdef KORVO_VERSION_NUMBER
constexpr int kLibraryVersion = KORVO_VERSION_NUMBER;
#else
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
  std::string block(112, ' ');
  block[0] = 1;
  block[1] = 0;
  block[2] = 0;
  block[3] = 'K';
  return block;
}

}  // namespace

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
  if (!savedLocale_.empty()) std::setlocale(LC_CTYPE, savedLocale_.c_str());
}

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
  for (OptionalBiff<C>* raw : {&writeProtect_, &fileSharing_, &excel9File_, &obProj_, &obNoMacros_,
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
  hfPictures_.clear();
}

template <class C>
void BookImplT<C>::init() {
  for (const DefaultXf& d : kDefaultXfs) {
    FormatImplT<C>* xf = newFormat();
    xf->setTypeProtection(d.type);
    xf->setFontIndex(d.font);
    xf->setNumFormat(d.numFormat);
    xf->setAlignmentWord(d.alignment);
  }
  for (int i = 0; i < 5; ++i) newFont();
  styles_.clear();
  for (const auto& s : kDefaultStyles)
    styles_.emplace_back(static_cast<uint16_t>(0x8000 | s[0]), static_cast<uint8_t>(s[1]));
  rgbMode_ = false;
  paletteInUse_ = false;
  refR1C1_ = false;
  template_ = false;
  calcMaxDigWidth();
}

template <class C>
void BookImplT<C>::clear() {
  free1();
  reset();
  init();
}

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

template <class C>
void BookImplT<C>::calcMaxDigWidth() {
  maxDigWidth_ = fonts_.empty() ? 7u : unsigned(getMaxDigWidth(fonts_[0]->wideName(), fonts_[0]->size()));
}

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
    if (!locale) throw kverror("setlocale error");
    if (!wide && (!std::strcmp(locale, "UTF-8") || !std::strcmp(locale, "UTF-8.semicolon") ||
                  !std::strcmp(locale, "UTF-8.comma"))) {
      utf8Mode_ = true;
      listSep_ = std::strcmp(locale, "UTF-8.comma") ? L';' : L',';
      return true;
    }
    utf8Mode_ = false;
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    savedLocale_ = current ? current : "";
    const char* applied = std::setlocale(LC_CTYPE, locale);
    listSep_ = static_cast<wchar_t>(static_cast<unsigned char>(Shared::getListSep(applied)));
    if (!applied) {
      listSep_ = L';';
      throw kverror("setlocale error");
    }
    return true;
  });
}

// ---- settings ----

template <class C>
bool BookImplT<C>::rgbMode() {
  message_ = kOk;
  return rgbMode_;
}

template <class C>
void BookImplT<C>::setRgbMode(bool rgbMode) {
  rgbMode_ = rgbMode;
  message_ = kOk;
}

template <class C>
int BookImplT<C>::version() const {
  return kLibraryVersion;
}

template <class C>
int BookImplT<C>::biffVersion() const {
  return bof_.vers;
}

template <class C>
bool BookImplT<C>::isDate1904() const {
  return date1904_.value != 0;
}

template <class C>
void BookImplT<C>::setDate1904(bool date1904) {
  date1904_.value = date1904 ? 1 : 0;
}

template <class C>
bool BookImplT<C>::isTemplate() const {
  return template_;
}

template <class C>
void BookImplT<C>::setTemplate(bool tmpl) {
  template_ = tmpl;
}

template <class C>
bool BookImplT<C>::refR1C1() const {
  message_ = kOk;
  if (_sheets.empty()) return refR1C1_;
  return !_sheets.back()->refA1();
}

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
  message_ = kOk;
  long long datePart = 0;
  if (year >= 1 || month >= 1 || day >= 1) {
    // Fliegel and Van Flandern, in 64 bits so that no argument overflows.
    const long long y = year, m = month, d = day;
    const long long a = (m - 14) / 12;
    const long long j = d - 32075 + 1461 * (y + 4800 + a) / 4 + 367 * (m - 2 - 12 * a) / 12 -
                        3 * ((y + 4900 + a) / 100) / 4;
    datePart = j - (isDate1904() ? 2416481 : 2415019);
    // The serial numbers count the fictitious 29 February 1900 (serial 60): dates before
    // 1 March 1900 sit one lower than the plain day count, so that datePack and dateUnpack
    // agree (1 January 1900 is 1, 28 February 1900 is 59).
    if (!isDate1904() && datePart >= 1 && datePart <= 60) datePart -= 1;
  }
  double value = static_cast<double>(datePart);
  value += hour / 24.0;
  value += min / 1440.0;
  value += sec / 86400.0;
  value += msec / 86400000.0;
  return value;
}

template <class C>
bool BookImplT<C>::dateUnpack(double value, int* year, int* month, int* day, int* hour, int* min,
                              int* sec, int* msec) {
  if (!(value > -657435.0 && value < 2958466.0)) return false;
  if (!year || !month || !day) {
    message_ = "year, month and day must not be null";
    return false;
  }
  const long long ip = static_cast<long long>(value);
  double f = value - static_cast<double>(ip) + 1e-11;
  if (f >= 1.0) f -= 1e-11;

  const bool is1904 = isDate1904();
  // Serials of dates from 1 January 1900 on name a date in both systems (in the 1904 system
  // they start at -1460); serial 0 and below of the 1900 system are pure times.
  if (is1904 ? ip >= -1460 : ip > 0) {
    if (!is1904 && ip == 60) {
      *year = 1900;
      *month = 2;
      *day = 29;
    } else {
      // Serials 1..59 of the 1900 system stand one higher than the plain day count.
      long long jd = ip + (is1904 ? 2416481 : 2415019) + ((!is1904 && ip < 60) ? 1 : 0);
      long long l = jd + 68569;
      const long long n = 4 * l / 146097;
      l = l - (146097 * n + 3) / 4;
      const long long i = 4000 * (l + 1) / 1461001;
      l = l - 1461 * i / 4 + 31;
      const long long j = 80 * l / 2447;
      *day = static_cast<int>(l - 2447 * j / 80);
      l = j / 11;
      *month = static_cast<int>(j + 2 - 12 * l);
      *year = static_cast<int>(100 * (n - 49) + i + l);
    }
  } else {
    *year = *month = *day = 0;
  }

  int h = 0, mi = 0, s = 0, ms = 0;
  if (f >= 0) {
    double rest = f * 24;
    h = static_cast<int>(rest);
    rest = (rest - h) * 60;
    mi = static_cast<int>(rest);
    rest = (rest - mi) * 60;
    s = static_cast<int>(rest);
    ms = static_cast<int>((rest - s) * 1000 + 0.5);
    if (ms >= 1000) {
      ms = 0;
      ++s;
    }
    // A time that rounds up to 24:00 carries into the next day.
    if (s >= 60) {
      s = 0;
      ++mi;
    }
    if (mi >= 60) {
      mi = 0;
      ++h;
    }
    if (h >= 24) {
      int y2 = 0, m2 = 0, d2 = 0;
      if (ip >= 0 && dateUnpack(static_cast<double>(ip + 1), &y2, &m2, &d2)) {
        *year = y2;
        *month = m2;
        *day = d2;
        h = 0;
      } else {
        h = 23;
        mi = 59;
        s = 59;
        ms = 999;
      }
    }
  }
  if (hour) *hour = h;
  if (min) *min = mi;
  if (sec) *sec = s;
  if (msec) *msec = ms;
  message_ = kOk;
  return true;
}

// ---- colours ----

template <class C>
Color BookImplT<C>::colorPack(int red, int green, int blue) {
  return guarded(message_, Color(0x7FFF), [&] {
    paletteInUse_ = true;
    return Color(palette_.addRGB(red, green, blue));
  });
}

template <class C>
void BookImplT<C>::colorUnpack(Color color, int* red, int* green, int* blue) {
  guardedVoid(message_, [&] { palette_.getRGB(color, red, green, blue); });
}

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
