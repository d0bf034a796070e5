// Text utilities shared by both file formats.
#pragma once

#include <string>

namespace korvo {

// Splitting, quoting and escaping of wide texts, and the package path rewrites of .xlsx parts.
class StrUtil {
public:
  StrUtil() = delete;

  // Splits at the first character of `text` that occurs in `sep`: `first` takes what precedes
  // it, `second` what follows after skipping sep.size() characters. Returns false, leaving both
  // outputs unchanged, when no such character occurs.
  static bool split(const std::wstring& text, const std::wstring& sep, std::wstring& first,
                    std::wstring& second);
  // Removes enclosing "'" (texts of 3 or more characters) and turns every "''" into "'".
  static std::wstring unquote(const std::wstring& text);
  // Replaces every occurrence of `what` by `with`, never searching inside a replacement.
  // Returns whether anything was replaced (false for an empty text or search text).
  static bool replace(std::wstring& text, const std::wstring& what, const std::wstring& with);
  // Makes the text safe for an XML text node: characters that XML 1.0 does not allow become
  // "_xHHHH_", and a '_' that would otherwise start such a form becomes "_x005F_", so that
  // xmlUnEsc gives back exactly the original text.
  static void xmlEsc(std::wstring& text);
  // Decodes every "_xHHHH_" (four hexadecimal digits, either case); other forms stay as they are.
  static std::wstring xmlUnEsc(const std::wstring& text);
  // "../x" becomes "/xl/x"; anything else is returned unchanged.
  static std::wstring makeFullPath(const std::wstring& path);
  // The first three characters of a text of at least 4 become "..": "/xl/x" gives "../x".
  static std::wstring makeRelativePath(const std::wstring& path);
  // The text before its last '.', without its trailing ASCII digits (a text of digits only
  // keeps its first one): "worksheets/sheet12.xml" gives "worksheets/sheet".
  static std::wstring makePrefix(const std::wstring& path);
  // The text up to and including its last '\' (else its last '/'); empty when it has neither.
  static std::wstring getPath(const std::wstring& path);
  // True for the error texts of cells ("#DIV/0!", "#N/A", ...), compared with case.
  static bool isError(const std::wstring& text);
};

// Matches text t against mask m, where '*' stands for any run of characters (also an empty
// one) and every other character matches only itself, with case. The whole text must match.
template <class C>
bool isMaskEqual(std::basic_string<C> t, std::basic_string<C> m) {
  size_t ti = 0, mi = 0;
  const size_t tn = t.size(), mn = m.size();
  while (ti < tn && mi < mn && m[mi] != C('*')) {
    if (m[mi] != t[ti]) return false;
    ++ti;
    ++mi;
  }
  if (ti < tn && mi >= mn) return false;
  size_t restart = 0, retry = 0;
  while (ti < tn) {
    if (mi < mn && m[mi] == C('*')) {
      if (++mi >= mn) return true;
      restart = mi;
      retry = ti + 1;
    } else if (mi < mn && m[mi] == t[ti]) {
      ++mi;
      ++ti;
    } else {
      mi = restart;
      ti = retry++;
    }
  }
  while (mi < mn && m[mi] == C('*')) ++mi;
  return mi >= mn;
}

}  // namespace korvo
