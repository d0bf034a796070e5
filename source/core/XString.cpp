/*
 * Holds one text in two forms and marks the outdated one stale: assigning fills one form, and the
 * first read of the other converts it. At most one form is stale at a time, so a rebuild has a
 * current source. Const reads and comparisons can therefore write the cached forms.
 */
#include "core/XString.h"

#include "core/StrUtil.h"
#include "core/TextConv.h"

namespace korvo {

void XString::assign(const char* text) {
  if (!text) return;
  narrow_ = text;
  narrowStale_ = false;
  wideStale_ = true;
}

void XString::assign(const wchar_t* text) {
  if (!text) return;
  wide_ = text;
  wideStale_ = false;
  narrowStale_ = true;
}

void XString::clear() {
  narrow_.clear();
  wide_.clear();
  narrowStale_ = wideStale_ = false;
}

void XString::rebuildNarrow() const {
  if (!narrowStale_) return;
  // appendUtf8 adds to the end, so old text or the remains of a failed attempt must go first.
  narrow_.clear();
  appendUtf8(narrow_, wide_.data(), wide_.size());
  narrowStale_ = false;
}

void XString::rebuildWide() const {
  if (!wideStale_) return;
  wide_.clear();
  appendWide(wide_, narrow_.data(), narrow_.size());
  wideStale_ = false;
}

template <> const char* XString::c_str<char>(bool, char*) const {
  rebuildNarrow();
  return narrow_.c_str();
}

template <> const wchar_t* XString::c_str<wchar_t>(bool, wchar_t*) const {
  rebuildWide();
  return wide_.c_str();
}

int XString::compare(const XString& other) const {
  // A stale wide form means the narrow one is current, so here the bytes can be compared without
  // converting.
  if (wideStale_ && other.wideStale_) {
    // std::string compares bytes as unsigned char, which is code point order for UTF-8.
    int c = narrow_.compare(other.narrow_);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  rebuildWide();
  other.rebuildWide();
  int c = wide_.compare(other.wide_);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// A '*' in the right operand makes it a mask, so the order matters: "abc" == "a*" holds, "a*" ==
// "abc" does not.
bool XString::operator==(const XString& other) const {
  if (wideStale_ && other.wideStale_) {
    if (other.narrow_.find('*') != std::string::npos)
      return isMaskEqual(narrow_, other.narrow_);
    return narrow_ == other.narrow_;
  }
  rebuildWide();
  other.rebuildWide();
  if (other.wide_.find(L'*') != std::wstring::npos) return isMaskEqual(wide_, other.wide_);
  return wide_ == other.wide_;
}

// These operators use the exact comparison, where '*' is an ordinary character.
bool XString::operator!=(const XString& other) const { return compare(other) != 0; }
bool XString::operator<(const XString& other) const { return compare(other) < 0; }
bool XString::operator<=(const XString& other) const { return compare(other) <= 0; }
bool XString::operator>(const XString& other) const { return compare(other) > 0; }
bool XString::operator>=(const XString& other) const { return compare(other) >= 0; }

}  // namespace korvo
