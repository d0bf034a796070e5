/*
 * Estimates the width a column needs by turning each text or number cell into sample text and
 * measuring it. `calcMinWidth` walks the rows, sends numbers to `renderBuiltinNumber` or
 * `renderCustomNumber`, and keeps the largest result of `getStringWidth`. The rendered text has to
 * be about as long as what is displayed, not equal to it, so blanks stand for separators and fixed
 * strings for dates. `getStringWidth` adds up per-character pixel widths from the font tables and
 * falls back to an estimate from the font size and character count. `calcMaxWidth` stores the
 * default font size and digit width that this step divides by, so it belongs before the measuring.
 */
#include "core/AutoFit.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/Converter.h"
#include "core/FontWidths.h"
#include "core/TextConv.h"

namespace korvo {

namespace {

// The longest text a number renders into; longer custom renderings fall back to the integer.
constexpr size_t kMaxRendered = 999;

// Turns each byte into one wide character, which is right for ASCII text alone; cell text goes
// through `toWideText` instead.
std::wstring widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// v truncated toward zero as a 64-bit integer. NaN gives 0 and values beyond the range give its
// nearest end: converting them is undefined.
std::wstring integerText(double v) {
  int64_t n;
  if (std::isnan(v))
    n = 0;
  else if (v >= 9223372036854775808.0)
    n = std::numeric_limits<int64_t>::max();
  else if (v < -9223372036854775808.0)
    n = std::numeric_limits<int64_t>::min();
  else
    n = static_cast<int64_t>(v);
  // The longest result, -9223372036854775808, takes 20 characters. `to_chars` writes no
  // terminator, so the string is built up to `res.ptr`.
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, n);
  return widen(std::string(buf, res.ptr));
}

std::wstring fixed2(double v) { return widen(formatFixed(v, 2)); }

// The text followed by `count` blanks (a negative count adds none).
std::wstring padded(std::wstring text, long count) {
  if (count > 0) text.append(static_cast<size_t>(count), L' ');
  return text;
}

// Integer text and n / 3 + extra blanks (the width of thousands separators and currency).
std::wstring integerPadded(double v, long extra) {
  // A minus sign counts as a character here. 1234567 with `extra` 7 gets 7 / 3 + 7 = 9 blanks, 16
  // characters in all.
  std::wstring t = integerText(v);
  return padded(t, static_cast<long>(t.size()) / 3 + extra);
}

// "%.2f" text and (n - 3) / 3 + extra blanks.
std::wstring fixedPadded(double v, long extra) {
  // The 3 taken off is the point and two decimals: 12345.678 gives "12345.68", so (8 - 3) / 3 + 7
  // = 8 blanks when `extra` is 7.
  std::wstring t = fixed2(v);
  return padded(t, (static_cast<long>(t.size()) - 3) / 3 + extra);
}

// Picks the sample text for a code repeated `count` times; a single letter is treated like two.
// Null means there is no sample for that length, and `flushCodes` then writes the letters
// themselves.
const wchar_t* repeatOr(size_t count, const wchar_t* two, const wchar_t* three, const wchar_t* four,
                        const wchar_t* five) {
  if (count <= 2) return two;
  if (count == 3 && three) return three;
  if (count == 4 && four) return four;
  if (count == 5 && five) return five;
  return nullptr;
}

// Appends the typical text of pending date and time codes, in the order m, d, h, s.
void flushCodes(std::wstring& out, size_t counts[4]) {
  static const wchar_t letters[4] = {L'm', L'd', L'h', L's'};
  for (int k = 0; k < 4; ++k) {
    size_t n = counts[k];
    if (n == 0) continue;
    const wchar_t* text = nullptr;
    if (k == 0) text = repeatOr(n, L"00", L"000", L"September", L"D");
    else if (k == 1) text = repeatOr(n, L"00", L"000", L"Wednesday", nullptr);
    else text = repeatOr(n, L"00", nullptr, nullptr, nullptr);
    if (text) out += text;
    else out.append(n, letters[k]);
    // Clearing the count keeps the next separator from writing the same code again.
    counts[k] = 0;
  }
}

int codeIndex(wchar_t ch) {
  switch (ch) {
    case L'm': return 0;
    case L'd': return 1;
    case L'h': return 2;
    case L's': return 3;
    default: return -1;
  }
}

// The result is indexed by font size, then by character. Null for any other font name sends
// `getStringWidth` to its estimate.
const unsigned char (*widthTable(const std::wstring& name, bool bold))[kFontChars] {
  if (name == L"Calibri") return bold ? CalibriBoldWidths : CalibriWidths;
  if (name == L"Arial") return bold ? ArialBoldWidths : ArialWidths;
  return nullptr;
}

// The general form has no body, so `AutoFit` works just for the two character types specialised
// below. The text must not be null; callers check first.
template <class C>
std::wstring toWideText(const C* text);
template <>
std::wstring toWideText<char>(const char* text) { return toWide(text); }
template <>
std::wstring toWideText<wchar_t>(const wchar_t* text) { return text; }

}  // namespace

// Identifiers accepted here have their format string looked up in the book; `renderBuiltinNumber`
// gives an empty text for them.
bool isCustomNumFormat(int numFormat) {
  return (numFormat >= 23 && numFormat <= 36) || numFormat >= 50;
}

std::wstring renderBuiltinNumber(double v, int numFormat) {
  switch (numFormat) {
    case 0: return widen(formatGeneral(v, 10));
    case 1: return integerText(v);
    case 2: return fixed2(v);
    case 3: {
      std::wstring t = integerText(v);
      return t.size() >= 3 ? padded(t, static_cast<long>(t.size()) / 3) : t;
    }
    case 4: {
      std::wstring t = fixed2(v);
      return t.size() >= 6 ? padded(t, (static_cast<long>(t.size()) - 3) / 3) : t;
    }
    case 5: case 6: return integerPadded(v, 7);
    case 7: case 8: return fixedPadded(v, 7);
    // The two zeros stand for the multiplication by 100: 3 gives "300%".
    case 9: return integerText(v) + L"00%";
    case 10: return fixed2(v * 100) + L"%";
    case 11: return widen(formatScientific(v, 2));
    case 12: return integerText(v) + L" 0/0";
    case 13: return integerText(v) + L" 00/00";
    // Date and time formats give a fixed text, since the value hardly changes how long they are.
    case 14: return L"00.00.0000";
    case 15: return L"00.mmm.00";
    case 16: return L"00.mmm";
    case 17: return L"mmm.00";
    case 18: return L"00:00 AM";
    case 19: return L"00:00:00 AM";
    case 20: case 45: return L"00:00";
    case 21: return L"00:00:00";
    case 22: return L"00.00.0000 00:00";
    case 37: case 38: return integerPadded(v, 3);
    case 39: case 40: return fixedPadded(v, 3);
    case 41: case 42: return integerPadded(v, 9);
    case 43: case 44: return fixedPadded(v, 9);
    case 46: return L"0000000:00:00";
    case 47: return L"00:00,0";
    case 48: return L"00,0E+0";
    case 49: {
      // Longer integers are cut to 12 characters, sign included.
      std::wstring t = integerText(v);
      if (t.size() >= 13) t.resize(12);
      return t;
    }
    default: return std::wstring();  // custom formats and identifiers below 0
  }
}

// The section is chosen by its length, not by the sign of `v`. For 1234567 and "#,##0" the first
// '#' writes all seven digits, the comma adds 7 / 3 = 2 blanks, and the remaining placeholders
// vanish: nine characters, as in "1,234,567".
std::wstring renderCustomNumber(double v, const std::wstring& format) {
  const std::wstring section = AutoFit<wchar_t>::normalizeCustomFormat(
      AutoFit<wchar_t>::maxSectionCustomFormat(format));
  const std::wstring integer = integerText(v);
  std::wstring out;
  size_t digits = 0, skip = 0;
  bool seenDot = false;
  // The integer text takes the place of the digit placeholders before the decimal point.
  auto writeInteger = [&](wchar_t ch) {
    out += integer;
    digits = integer.size();
    if (ch == L'.') out += L'.';
    // `skip` is how many later '0' placeholders the integer already covers; a '0' that triggered
    // the write has used one itself. With 5 and "000", `skip` is 0, so the other two zeros are
    // kept and the text has three characters.
    skip = ch == L'0' ? digits - 1 : digits;
  };
  for (wchar_t ch : section) {
    if (ch == L'.') seenDot = true;
    if (ch == L'\\') continue;
    if (!seenDot && ch == L'0' && skip >= 1) {
      --skip;
      continue;
    }
    if (ch == L'#') {
      if (digits == 0) writeInteger(ch);
    } else if ((ch == L'0' || ch == L'.') && digits == 0) {
      writeInteger(ch);
    } else if (ch == L',' && digits >= 1) {
      out.append(digits / 3, L' ');
    } else {
      out += ch;
    }
  }
  // When no placeholder was met there is no integer to fall back to, and the empty text makes
  // `calcMinWidth` pass over the cell.
  if (out.size() > kMaxRendered) return digits ? integer : std::wstring();
  return out;
}

int getMaxDigWidth(std::wstring, int) { return 7; }

template <class C>
void AutoFit<C>::calcMaxWidth(bool, IBookT<C>* book) {
  if (book) {
    int size = 0;
    book->defaultFont(&size);
    // 0 means the size is unknown; `getStringWidth` replaces it before dividing. Without a book
    // the earlier size stays.
    defaultFontSize_ = size > 0 ? static_cast<unsigned>(size) : 0;
  }
  maxDigWidth_ = 7;
}

template <class C>
bool AutoFit<C>::getTextExtentPoint(std::wstring text, std::wstring fontName, int size, bool bold,
                                    unsigned* width) {
  // The size is checked before it indexes the table. On every false return `*width` is left
  // untouched, and one character outside the table rejects the whole text.
  if (size < 1 || size >= kFontSizes) return false;
  auto table = widthTable(fontName, bold);
  if (!table) return false;
  unsigned sum = 0;
  for (wchar_t ch : text) {
    if (ch < 0 || ch >= kFontChars) return false;
    sum += table[size][ch];
  }
  if (width) *width = sum;
  return true;
}

template <class C>
double AutoFit<C>::getStringWidth(std::wstring text, IFontT<C>* font, bool) {
  const int size = font ? font->size() : 11;
  if (text.find(L'\n') != std::wstring::npos) {
    size_t bestStart = 0, bestLength = 0, start = 0;
    for (;;) {
      size_t end = text.find(L'\n', start);
      size_t length = (end == std::wstring::npos ? text.size() : end) - start;
      // Lines are compared by character count, not pixels, and the first of equally long lines
      // wins.
      if (length > bestLength) {
        bestStart = start;
        bestLength = length;
      }
      if (end == std::wstring::npos) break;
      start = end + 1;
    }
    if (bestLength > 0) text = text.substr(bestStart, bestLength);
  }
  // The extra blank leaves a small margin and is counted by both ways of measuring.
  text += L' ';

  std::wstring name = L"Calibri";
  bool bold = false;
  if (font) {
    const C* fontName = font->name();
    name = fontName ? toWideText<C>(fontName) : std::wstring();
    bold = font->bold();
  }
  // Every book sets the digit width before it fits a column; 7 is the only value it takes.
  const double mdw = maxDigWidth_ ? maxDigWidth_ : 7;
  unsigned px = 0;
  // Pixels become digit widths: 70 px / 7 gives 10.
  if (getTextExtentPoint(text, name, size, bold, &px)) return px / mdw;

  if (defaultFontSize_ == 0) defaultFontSize_ = 1;
  const double s = size, d = defaultFontSize_;
  // A font of the default size counts one unit per character; a larger one gains half the
  // difference on top. Size 14 against 11 with 10 characters gives (14 + 1.5) / 11 * 10, about
  // 14.1.
  return (s + (s - d) * 0.5) / d * static_cast<double>(text.size());
}

template <class C>
std::wstring AutoFit<C>::maxSectionCustomFormat(std::wstring format) {
  std::wstring best, current;
  bool quoted = false;
  auto close = [&] {
    // The strict comparison keeps the earlier section on a tie. Lengths include quotes and bracket
    // codes, which `normalizeCustomFormat` removes afterwards.
    if (current.size() > best.size()) best = current;
    current.clear();
  };
  for (wchar_t ch : format) {
    if (ch == L'"') quoted = !quoted;
    if (ch == L';' && !quoted)
      close();
    else
      current += ch;
  }
  close();
  return best;
}

// Reduces a section to the characters that take up width. "[Red]" disappears, "[$€-407]" leaves
// "€", and "dd.mm" becomes "00.00". Letters of date codes are counted first and written when
// another kept character, or the end of the section, shows how long the run was.
template <class C>
std::wstring AutoFit<C>::normalizeCustomFormat(std::wstring section) {
  std::wstring out;
  bool bracket = false, quoted = false, currency = false, dollarSeen = false;
  size_t counts[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < section.size(); ++i) {
    const wchar_t ch = section[i];
    const bool last = i + 1 == section.size();
    if (!quoted && ch == L'[') {
      bracket = true;
      dollarSeen = false;
      continue;
    }
    if (!quoted && ch == L']') {
      bracket = false;
      currency = false;
      continue;
    }
    if (bracket && !currency && !dollarSeen && ch == L'$') {
      // `dollarSeen` outlives `currency`, so a '$' after the '-' cannot reopen the symbol; a
      // second '$' before it is part of the symbol and is kept.
      dollarSeen = currency = true;
      continue;
    }
    if (currency && ch == L'-') {
      currency = false;
      continue;
    }
    if (!bracket && ch == L'"') {
      quoted = !quoted;
      continue;
    }
    // Colour, condition and elapsed-time codes and the locale after a currency symbol.
    if (bracket && !currency) continue;
    int code = codeIndex(ch);
    if (code >= 0 || ch == L'_' || ch == L'*') {
      if (code >= 0) ++counts[code];
      if (last) flushCodes(out, counts);
      continue;
    }
    flushCodes(out, counts);
    out += ch;
  }
  return out;
}

template <class C>
double AutoFit<C>::calcMinWidth(ISheetT<C>* sheet, int col, int rowFirst, int rowLast, bool utf8,
                                IBookT<C>* book) {
  // -1 is returned when no cell could be measured, which sets it apart from a real width.
  double best = -1.0;
  if (!sheet) return best;
  const int used = sheet->lastRow();
  if (rowFirst < sheet->firstRow()) rowFirst = sheet->firstRow();
  // `rowLast` is exclusive; -1 means up to the sheet's `lastRow()`, and larger values are cut to
  // it.
  if (rowLast == -1 || used < rowLast) rowLast = used;
  for (int row = rowFirst; row < rowLast; ++row) {
    IFormatT<C>* format = nullptr;
    std::wstring text;
    switch (sheet->cellType(row, col)) {
      case CELLTYPE_STRING: {
        const C* value = sheet->readStr(row, col, &format);
        // The format supplies the font for measuring, so a cell without one is skipped.
        if (!value || !format) continue;
        text = toWideText<C>(value);
        break;
      }
      case CELLTYPE_NUMBER: {
        double value = sheet->readNum(row, col, &format);
        if (!format) continue;
        const int id = format->numFormat();
        if (isCustomNumFormat(id)) {
          const C* custom = book ? book->customNumFormat(id) : nullptr;
          text = renderCustomNumber(value, custom ? toWideText<C>(custom) : std::wstring());
        } else {
          text = renderBuiltinNumber(value, id);
        }
        if (text.empty()) continue;
        break;
      }
      default:
        continue;
    }
    double width = getStringWidth(text, format->font(), utf8);
    if (width > best) best = width;
  }
  return best;
}

// The member templates are defined in this source file, so both character types are instantiated
// here for other units to link against.
template class AutoFit<char>;
template class AutoFit<wchar_t>;

}  // namespace korvo
