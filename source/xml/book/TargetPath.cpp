/*
 * Turns a relationship's target text into a package path and back. resolveTarget joins the target
 * to the source part's folder, removes dot segments and decodes %XX last, so an escaped slash or
 * dot plays no part in the splitting. relativeTarget compares two paths segment by segment and
 * sends its result through uriEscaped. Nothing is kept between calls.
 */
#include "xml/book/TargetPath.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "core/XString.h"

namespace korvo {

namespace {

bool hasScheme(const std::wstring& t) {
  // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
  if (t.empty() || !((t[0] >= L'a' && t[0] <= L'z') || (t[0] >= L'A' && t[0] <= L'Z'))) return false;
  // The first character that no scheme may hold ends the search: "xl/a:b" stops at the slash with
  // false, "mailto:x" at the colon with true.
  for (size_t i = 1; i < t.size(); ++i) {
    const wchar_t c = t[i];
    if (c == L':') return true;
    const bool ok = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'+' ||
                    c == L'-' || c == L'.';
    if (!ok) return false;
  }
  return false;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX escapes decoded; the text as it was when they do not make UTF-8 text without NUL.
std::wstring percentDecoded(const std::wstring& text) {
  if (text.find(L'%') == std::wstring::npos) return text;
  try {
    XString wide(text.c_str());
    const std::string utf8 = wide.c_str<char>();
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
      int hi, lo;
      // Both digits must be valid: "%41" gives 4 * 16 + 1 = 65, an "A", while "%zz" or a cut-off
      // "%4" is copied as it stands.
      if (utf8[i] == '%' && i + 2 < utf8.size() && (hi = hexDigit(utf8[i + 1])) >= 0 &&
          (lo = hexDigit(utf8[i + 2])) >= 0) {
        const char byte = char(hi * 16 + lo);
        // The result is rebuilt from a NUL-terminated pointer, so a decoded NUL would cut the text
        // short.
        if (byte == '\0') return text;
        out += byte;
        i += 2;
      } else {
        out += utf8[i];
      }
    }
    XString decoded(out.c_str());
    return decoded.c_str<wchar_t>();
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception; without this earlier handler, running out of memory
    // would pass for undecodable text.
    throw;
  } catch (const std::exception&) {  // the decoding's "Invalid UTF-8" and its kin
    return text;
  }
}

}  // namespace

std::wstring resolveTarget(const std::wstring& sourcePart, const std::wstring& target) {
  if (target.empty() || hasScheme(target)) return target;
  std::wstring ref = target.substr(0, target.find_first_of(L"?#"));
  std::wstring merged;
  if (!ref.empty() && ref[0] == L'/') {
    merged = ref;
  } else {
    const size_t slash = sourcePart.rfind(L'/');
    merged = (slash == std::wstring::npos ? std::wstring(L"/") : sourcePart.substr(0, slash + 1)) + ref;
  }
  // Remove dot segments: the segments between slashes, with "." dropped and ".." taking the
  // one before it away.
  std::vector<std::wstring> segments;
  size_t start = 1;
  bool endsInFolder = false;
  // With <=, a path ending in a slash yields one more, empty segment, which restores that slash
  // when the segments are joined.
  while (start <= merged.size()) {
    size_t end = merged.find(L'/', start);
    if (end == std::wstring::npos) end = merged.size();
    const std::wstring seg = merged.substr(start, end - start);
    endsInFolder = seg == L"." || seg == L"..";
    if (seg == L"..") {
      if (!segments.empty()) segments.pop_back();
    } else if (seg != L".") {
      segments.push_back(seg);
    }
    start = end + 1;
  }
  std::wstring path;
  for (const std::wstring& seg : segments) path += L"/" + seg;
  // "/a/b/.." leaves the segment a and becomes "/a/"; when no segment is left the result is the
  // root, "/".
  if (path.empty() || endsInFolder) path += L"/";
  return percentDecoded(path);
}

std::wstring relativeTarget(const std::wstring& sourcePart, const std::wstring& targetPart) {
  if (sourcePart.empty()) return uriEscaped(targetPart);
  auto segmentsOf = [](const std::wstring& path) {
    std::vector<std::wstring> segments;
    size_t start = path.empty() || path[0] != L'/' ? 0 : 1;
    for (;;) {
      const size_t end = path.find(L'/', start);
      segments.push_back(path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
      if (end == std::wstring::npos) return segments;
      start = end + 1;
    }
  };
  const std::vector<std::wstring> from = segmentsOf(sourcePart), to = segmentsOf(targetPart);
  // The folders both paths share; the last segment of each is its file name.
  size_t shared = 0;
  while (shared + 1 < from.size() && shared + 1 < to.size() && from[shared] == to[shared]) ++shared;
  // From /xl/worksheets/sheet1.xml to /xl/drawings/drawing1.xml shared is 1: one source folder
  // remains, giving one "../", then "drawings/drawing1.xml".
  std::wstring target;
  for (size_t i = shared; i + 1 < from.size(); ++i) target += L"../";
  for (size_t i = shared; i < to.size(); ++i) target += (i > shared ? L"/" : L"") + to[i];
  return uriEscaped(target);
}

std::wstring uriEscaped(const std::wstring& target) {
  static const char kSyntax[] = "-._~:/?#[]@!$&'()*+,;=";
  XString wide(target.c_str());
  const std::string utf8 = wide.c_str<char>();
  static const char hex[] = "0123456789ABCDEF";
  std::wstring out;
  out.reserve(target.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    // Unsigned, because a negative char would index outside hex; 0xC3 gives the digits at 12 and
    // 3, "%C3".
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    const bool escape = c == '%' && i + 2 < utf8.size() && hexDigit(utf8[i + 1]) >= 0 && hexDigit(utf8[i + 2]) >= 0;
    // strchr also matches the terminator of kSyntax, hence the test for 0. The two digits after a
    // kept "%" pass as alphanumerics in the next rounds.
    if (alnum || escape || (c != 0 && c < 0x80 && std::strchr(kSyntax, c))) {
      out += wchar_t(c);
    } else {
      out += L'%';
      out += wchar_t(hex[c >> 4]);
      out += wchar_t(hex[c & 15]);
    }
  }
  return out;
}

}  // namespace korvo
