/*
 * Text helpers for splitting, unquoting and replacing, for the _xHHHH_ escapes of characters XML
 * cannot hold, and for part paths. Escaping and unescaping are a pair: xmlEsc also escapes an
 * underscore that xmlUnEsc would otherwise take for the start of an escape, so literal text
 * survives the round trip.
 */
#include "core/StrUtil.h"

#include <type_traits>

#include "core/Converter.h"
#include "core/ErrorValues.h"

namespace korvo {

namespace {

bool isXmlChar(wchar_t c) {
  // Going through the unsigned type of the same width keeps a negative wchar_t from being
  // sign-extended into a larger number.
  auto u = static_cast<unsigned long>(static_cast<std::make_unsigned_t<wchar_t>>(c));
  return u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) ||
         (u >= 0xE000 && u <= 0xFFFD) || (u >= 0x10000 && u <= 0x10FFFF);
}

bool isHexDigit(wchar_t c) {
  return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

// "_x" + at least four lower-case hexadecimal digits + "_".
void appendEscape(std::wstring& out, unsigned long code) {
  std::wstring hex = Converter::intToHexString(static_cast<int>(code));
  out += L"_x";
  if (hex.size() < 4) out.append(4 - hex.size(), L'0');
  out += hex;
  out += L'_';
}

// True when the '_' at position i of the original text would, once escaped, be read back by
// xmlUnEsc as the start of an escape: "_x" and four hex digits followed by a '_' of the text or
// by a character whose own escape begins with '_'.
bool startsEscapeForm(const std::wstring& text, size_t i) {
  if (i + 6 >= text.size() || text[i + 1] != L'x') return false;
  for (size_t k = i + 2; k < i + 6; ++k)
    if (!isHexDigit(text[k])) return false;
  // The second case covers "_x0041" followed by U+0001: that character becomes "_x0001_", and its
  // leading underscore would complete "_x0041_", which reads back as "A".
  return text[i + 6] == L'_' || !isXmlChar(text[i + 6]);
}

}  // namespace

bool StrUtil::split(const std::wstring& text, const std::wstring& sep, std::wstring& first,
                    std::wstring& second) {
  size_t pos = text.find_first_of(sep);
  // Without a match both outputs keep their old values.
  if (pos == std::wstring::npos) return false;
  first = text.substr(0, pos);
  second = pos + sep.size() <= text.size() ? text.substr(pos + sep.size()) : std::wstring();
  return true;
}

std::wstring StrUtil::unquote(const std::wstring& text) {
  std::wstring inner = text;
  // Three characters are the least that leave something between the quotes. Doubled apostrophes
  // are halved even in text without outer quotes: 'It''s' gives It's.
  if (inner.size() >= 3 && inner.front() == L'\'' && inner.back() == L'\'')
    inner = inner.substr(1, inner.size() - 2);
  replace(inner, L"''", L"'");
  return inner;
}

bool StrUtil::replace(std::wstring& text, const std::wstring& what, const std::wstring& with) {
  if (text.empty() || what.empty()) return false;
  bool replaced = false;
  size_t pos = 0;
  while ((pos = text.find(what, pos)) != std::wstring::npos) {
    text.replace(pos, what.size(), with);
    // Continuing after the inserted text keeps the loop finite when the replacement contains the
    // searched text, as in turning "a" into "aa".
    pos += with.size();
    replaced = true;
  }
  return replaced;
}

void StrUtil::xmlEsc(std::wstring& text) {
  bool clean = true;
  // This pass stops at the first character needing an escape, so text without one is left
  // untouched and nothing is allocated.
  for (size_t i = 0; i < text.size() && clean; ++i)
    clean = isXmlChar(text[i]) && !(text[i] == L'_' && startsEscapeForm(text, i));
  if (clean) return;
  std::wstring out;
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (c == L'_' && startsEscapeForm(text, i))
      out += L"_x005F_";  // the form other writers use for a literal '_'
    else if (!isXmlChar(c))
      appendEscape(out, static_cast<unsigned long>(static_cast<std::make_unsigned_t<wchar_t>>(c)));
    else
      out += c;
  }
  text.swap(out);
}

std::wstring StrUtil::xmlUnEsc(const std::wstring& text) {
  // Most texts hold no escape at all: one scan and a plain copy.
  if (text.find(L'_') == std::wstring::npos) return text;
  std::wstring out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    bool escape = i + 6 < text.size() && text[i] == L'_' && text[i + 1] == L'x' &&
                  text[i + 6] == L'_';
    for (size_t k = i + 2; escape && k < i + 6; ++k) escape = isHexDigit(text[k]);
    if (escape) {
      // Decoded characters are not scanned again: "_x005F_x0041_" yields "_" and then the plain
      // "x0041_", giving back the literal "_x0041_".
      out += static_cast<wchar_t>(Converter::hexStringToInt(text.substr(i + 2, 4)));
      i += 7;
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::wstring StrUtil::makeFullPath(const std::wstring& path) {
  // "../media/image1.png" becomes "/xl/media/image1.png".
  if (path.size() >= 3 && path.compare(0, 2, L"..") == 0) return L"/xl" + path.substr(2);
  return path;
}

std::wstring StrUtil::makeRelativePath(const std::wstring& path) {
  // The first three characters are dropped unchecked, so the caller must pass a path beginning
  // "/xl".
  if (path.size() >= 4) return L".." + path.substr(3);
  return path;
}

std::wstring StrUtil::makePrefix(const std::wstring& path) {
  // Cuts the extension, then the trailing digits: "/xl/worksheets/sheet12.xml" gives
  // "/xl/worksheets/sheet". With no dot, rfind returns npos and the whole text is kept.
  std::wstring prefix = path.substr(0, path.rfind(L'.'));
  size_t end = prefix.size();
  while (end > 0 && prefix[end - 1] >= L'0' && prefix[end - 1] <= L'9') --end;
  // A name made of digits alone keeps its first one, so "123.xml" gives "1" rather than an empty
  // prefix.
  if (end == 0 && !prefix.empty()) end = 1;
  prefix.resize(end);
  return prefix;
}

std::wstring StrUtil::getPath(const std::wstring& path) {
  size_t pos = path.rfind(L'\\');
  // A slash counts only when the path has no backslash. The separator stays in the result.
  if (pos == std::wstring::npos) pos = path.rfind(L'/');
  if (pos == std::wstring::npos) return std::wstring();
  return path.substr(0, pos + 1);
}

bool StrUtil::isError(const std::wstring& text) {
  return errorValueCode(text) >= 0 || text == L"#GETTING_DATA";
}

}  // namespace korvo
