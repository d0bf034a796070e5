// A text kept as UTF-8 and as wide characters, each form built from the other only when asked
// for, so an object can hand out the same text in both character types cheaply.
#pragma once

#include <string>

namespace korvo {

class XString {
public:
  XString() = default;
  XString(const char* text) { assign(text); }
  XString(const wchar_t* text) { assign(text); }

  // A null pointer leaves the value as it was.
  void assign(const char* text);
  void assign(const wchar_t* text);
  void clear();

  // The text in the form of C, rebuilt first when that form is stale; throws the UTF library's
  // exception on text that cannot be converted (the form then stays stale). The arguments are
  // kept for the callers' signature and have no effect.
  template <class C>
  const C* c_str(bool utf8 = true, C* buffer = nullptr) const;

  bool operator==(const XString& other) const;
  bool operator!=(const XString& other) const;
  bool operator<(const XString& other) const;
  bool operator<=(const XString& other) const;
  bool operator>(const XString& other) const;
  bool operator>=(const XString& other) const;

private:
  void rebuildNarrow() const;
  void rebuildWide() const;
  // Three-way comparison by code unit, in the form both operands share cheaply.
  int compare(const XString& other) const;

  mutable bool narrowStale_ = false;
  mutable bool wideStale_ = false;
  mutable std::string narrow_;
  mutable std::wstring wide_;
};

template <> const char* XString::c_str<char>(bool, char*) const;
template <> const wchar_t* XString::c_str<wchar_t>(bool, wchar_t*) const;

}  // namespace korvo
