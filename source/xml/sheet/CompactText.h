// The `v` text of a compact cell record in 14 bytes. Nearly every value text of a sheet is short
// ASCII (numbers in their shortest exact text, shared-string indexes, booleans, error values):
// up to 13 characters sit inline as bytes, and a number text of up to 26 characters (digits,
// '.', 'E', 'e', '+', '-': every double "%.17g" writes) sits inline at four bits a character.
// Any other text (non-ASCII, longer) goes to a wide string on the heap. Every form holds exactly
// the text stored, so the record hands back what it read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace korvo {

class CompactText {
public:
  static constexpr size_t kInline = 13;  // ASCII characters held as bytes
  static constexpr size_t kPacked = 26;  // number characters held at four bits each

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
    if (size <= kPacked && isAscii(text, size)) {
      char bytes[kPacked];
      for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(text[i]);
      if (assignInline(bytes, size)) return;
    }
    if (onHeap()) {
      heap()->assign(text, size);
    } else {
      setHeap(new std::wstring(text, size));
    }
  }
  // `size` bytes of ASCII text (no byte above 0x7F), as a parser hands them over.
  void assignAscii(const char* text, size_t size) {
    if (assignInline(text, size)) return;
    std::wstring wide(text, text + size);
    if (onHeap()) heap()->swap(wide);
    else setHeap(new std::wstring(std::move(wide)));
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

  bool empty() const { return size() == 0; }
  size_t size() const {
    const unsigned char tag = bytes_[kTag];
    if (tag == kHeap) return heap()->size();
    return tag & kSizeMask;
  }
  wchar_t operator[](size_t i) const {
    const unsigned char tag = bytes_[kTag];
    if (tag == kHeap) return (*heap())[i];
    if (tag & kPackedBit) return wchar_t(kDigits[nibble(i)]);
    return wchar_t(bytes_[i]);
  }
  // The text as ASCII bytes when it is held inline (size() of them; packed texts are unpacked
  // into `buffer`), or null when it is on the heap.
  const char* ascii(char (&buffer)[kPacked]) const {
    const unsigned char tag = bytes_[kTag];
    if (tag == kHeap) return nullptr;
    if (!(tag & kPackedBit)) return reinterpret_cast<const char*>(bytes_);
    const size_t n = tag & kSizeMask;
    for (size_t i = 0; i < n; ++i) buffer[i] = kDigits[nibble(i)];
    return buffer;
  }
  std::wstring str() const {
    if (onHeap()) return *heap();
    char buffer[kPacked];
    const char* p = ascii(buffer);
    return std::wstring(p, p + size());
  }
  operator std::wstring() const { return str(); }

  bool equals(const wchar_t* text, size_t size) const {
    if (onHeap()) return heap()->compare(0, std::wstring::npos, text, size) == 0;
    if (size != this->size()) return false;
    char buffer[kPacked];
    const char* p = ascii(buffer);
    for (size_t i = 0; i < size; ++i)
      if (text[i] != wchar_t(static_cast<unsigned char>(p[i]))) return false;
    return true;
  }

private:
  static constexpr size_t kTag = sizeof(uint64_t) + 5;  // the last byte: size and form
  static constexpr unsigned char kHeap = 0xFF;
  static constexpr unsigned char kPackedBit = 0x80;
  static constexpr unsigned char kSizeMask = 0x7F;
  // The characters of the packed form, by their four-bit code.
  static constexpr char kDigits[] = "0123456789.Ee+-";

  static int codeOf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    switch (c) {
      case '.': return 10;
      case 'E': return 11;
      case 'e': return 12;
      case '+': return 13;
      case '-': return 14;
      default: return -1;
    }
  }
  static bool isAscii(const wchar_t* text, size_t size) {
    for (size_t i = 0; i < size; ++i)
      if (text[i] < 0 || text[i] > 0x7F) return false;
    return true;
  }
  // Holds `size` ASCII bytes inline when they fit one of the inline forms; false otherwise,
  // with the text unchanged.
  bool assignInline(const char* text, size_t size) {
    unsigned char packed[kTag];
    if (size > kInline) {
      if (size > kPacked) return false;
      std::memset(packed, 0, sizeof packed);
      for (size_t i = 0; i < size; ++i) {
        const int code = codeOf(text[i]);
        if (code < 0) return false;
        packed[i / 2] |= static_cast<unsigned char>(code << (i % 2 * 4));
      }
    }
    release();
    if (size > kInline) {
      std::memcpy(bytes_, packed, sizeof packed);
      bytes_[kTag] = static_cast<unsigned char>(kPackedBit | size);
    } else {
      std::memcpy(bytes_, text, size);
      bytes_[kTag] = static_cast<unsigned char>(size);
    }
    return true;
  }
  unsigned nibble(size_t i) const { return (bytes_[i / 2] >> (i % 2 * 4)) & 0xF; }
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

  unsigned char bytes_[kTag + 1];
};

static_assert(sizeof(CompactText) == 14 && CompactText::kPacked <= 2 * (sizeof(CompactText) - 1),
              "the value text packs into the cell record");

inline bool operator==(const CompactText& a, const CompactText& b) {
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
