// The `v` text of a compact cell record in 20 bytes. Nearly every value text of a sheet is short
// ASCII (numbers in their shortest exact text, shared-string indexes, booleans, error values), and those sit
// inline as bytes; any other text (non-ASCII, longer than 19 characters) goes to a wide string
// on the heap. Both forms hold exactly the text stored, so the record hands back what it read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace korvo {

class CompactText {
public:
  static constexpr size_t kInline = 19;

  CompactText() { bytes_[kTag] = 0; }
  CompactText(const CompactText& other) {
    bytes_[kTag] = 0;
    if (other.onHeap()) setHeap(new std::wstring(*other.heap()));
    else std::memcpy(bytes_, other.bytes_, sizeof bytes_);
  }
  CompactText(CompactText&& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.bytes_[kTag] = 0;
  }
  CompactText& operator=(const CompactText& other) {
    CompactText copy(other);
    swap(copy);
    return *this;
  }
  CompactText& operator=(CompactText&& other) noexcept {
    CompactText moved(std::move(other));
    swap(moved);
    return *this;
  }
  CompactText& operator=(const std::wstring& text) {
    assign(text.data(), text.size());
    return *this;
  }
  CompactText& operator=(const wchar_t* text) {
    assign(text, std::wcslen(text));
    return *this;
  }
  ~CompactText() { release(); }

  void assign(const wchar_t* text, size_t size) {
    if (size <= kInline && isAscii(text, size)) {
      release();
      for (size_t i = 0; i < size; ++i) bytes_[i] = static_cast<unsigned char>(text[i]);
      bytes_[kTag] = static_cast<unsigned char>(size);
    } else if (onHeap()) {
      heap()->assign(text, size);
    } else {
      setHeap(new std::wstring(text, size));
    }
  }
  // `size` bytes of ASCII text (no byte above 0x7F), as a parser hands them over.
  void assignAscii(const char* text, size_t size) {
    if (size <= kInline) {
      release();
      std::memcpy(bytes_, text, size);
      bytes_[kTag] = static_cast<unsigned char>(size);
    } else {
      std::wstring wide(text, text + size);
      assign(wide.data(), wide.size());
    }
  }
  void clear() {
    release();
    bytes_[kTag] = 0;
  }
  void swap(CompactText& other) noexcept {
    unsigned char t[sizeof bytes_];
    std::memcpy(t, bytes_, sizeof t);
    std::memcpy(bytes_, other.bytes_, sizeof t);
    std::memcpy(other.bytes_, t, sizeof t);
  }

  bool empty() const { return onHeap() ? heap()->empty() : bytes_[kTag] == 0; }
  size_t size() const { return onHeap() ? heap()->size() : bytes_[kTag]; }
  wchar_t operator[](size_t i) const { return onHeap() ? (*heap())[i] : wchar_t(bytes_[i]); }
  // The inline ASCII bytes, or null when the text is on the heap; size() gives their number.
  const char* ascii() const { return onHeap() ? nullptr : reinterpret_cast<const char*>(bytes_); }
  std::wstring str() const {
    if (onHeap()) return *heap();
    return std::wstring(bytes_, bytes_ + bytes_[kTag]);
  }
  operator std::wstring() const { return str(); }

  bool equals(const wchar_t* text, size_t size) const {
    if (onHeap()) return heap()->compare(0, std::wstring::npos, text, size) == 0;
    if (size != bytes_[kTag]) return false;
    for (size_t i = 0; i < size; ++i)
      if (text[i] != wchar_t(bytes_[i])) return false;
    return true;
  }

private:
  static constexpr size_t kTag = kInline;  // byte holding the inline size, or kHeap
  static constexpr unsigned char kHeap = 0xFF;

  static bool isAscii(const wchar_t* text, size_t size) {
    for (size_t i = 0; i < size; ++i)
      if (text[i] < 0 || text[i] > 0x7F) return false;
    return true;
  }
  bool onHeap() const { return bytes_[kTag] == kHeap; }
  std::wstring* heap() const {
    std::wstring* p;
    std::memcpy(&p, bytes_, sizeof p);
    return p;
  }
  void setHeap(std::wstring* p) {
    std::memcpy(bytes_, &p, sizeof p);
    bytes_[kTag] = kHeap;
  }
  void release() {
    if (onHeap()) delete heap();
  }

  unsigned char bytes_[kInline + 1];
};

inline bool operator==(const CompactText& a, const CompactText& b) {
  if (const char* p = b.ascii()) {
    std::wstring wide(p, p + b.size());
    return a.equals(wide.data(), wide.size());
  }
  const std::wstring text = b.str();
  return a.equals(text.data(), text.size());
}
inline bool operator==(const CompactText& a, const std::wstring& b) { return a.equals(b.data(), b.size()); }
inline bool operator==(const std::wstring& a, const CompactText& b) { return b == a; }
inline bool operator==(const CompactText& a, const wchar_t* b) { return a.equals(b, std::wcslen(b)); }
inline bool operator==(const wchar_t* a, const CompactText& b) { return b == a; }
inline bool operator!=(const CompactText& a, const CompactText& b) { return !(a == b); }
inline bool operator!=(const CompactText& a, const std::wstring& b) { return !(a == b); }
inline bool operator!=(const CompactText& a, const wchar_t* b) { return !(a == b); }

}  // namespace korvo
