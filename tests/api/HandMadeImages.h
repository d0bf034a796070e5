// Small images written byte by byte, one per kind of header the library reads (no imaging library
// needed), for the tests of picture kinds and sizes. Each is 7 x 5 pixels unless its builder
// says otherwise; only the headers are meaningful, except png() (a real picture).
#pragma once

#include <cstdint>
#include <string>

#include "../biff/sheet/PictureTestUtil.h"

namespace korvo_test {
namespace images {

inline std::string le16(unsigned v) { return {char(v & 0xFF), char((v >> 8) & 0xFF)}; }
inline std::string le32(uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }
inline std::string be16(unsigned v) { return {char((v >> 8) & 0xFF), char(v & 0xFF)}; }
inline std::string be32(uint32_t v) { return be16(v >> 16) + be16(v & 0xFFFF); }

// A JPEG whose frame header is a segment with `sofMarker` (C0 baseline, C2 progressive, ...),
// after an APP0 segment and `before` (more segments, fill bytes, markers without a length).
inline std::string jpeg(unsigned char sofMarker, const std::string& before = "", unsigned w = 7, unsigned h = 5) {
  const std::string app0 = std::string("\xFF\xE0", 2) + be16(16) + std::string("JFIF\0\x01\x02\0\0\x01\0\x01\0\0", 14);
  const std::string sof = std::string("\xFF", 1) + char(sofMarker) + be16(11) + "\x08" + be16(h) + be16(w) +
                          std::string("\x01\x01\x11\x00", 4);
  return std::string("\xFF\xD8", 2) + app0 + before + sof + std::string("\xFF\xD9", 2);
}

// A GIF with a global colour table of 2 entries and a graphic control extension before the
// image descriptor, which gives the size.
inline std::string gif(const char* signature = "GIF89a", unsigned w = 7, unsigned h = 5) {
  return std::string(signature) + le16(w) + le16(h) + std::string("\x80\0\0", 3) + std::string(6, '\x7F') +
         std::string("\x21\xF9\x04\x01\0\0\0\0", 8) + "\x2C" + le16(0) + le16(0) + le16(w) + le16(h) +
         std::string("\0\x02\x02\x44\x01\0\x3B", 7);
}

// A bitmap header of 40 bytes, 24 bits per pixel; a negative height marks rows stored top-down.
inline std::string dibInfo(int32_t w = 7, int32_t h = -5) {
  return le32(40) + le32(uint32_t(w)) + le32(uint32_t(h)) + le16(1) + le16(24) + le32(0) + le32(0) + le32(2835) +
         le32(2835) + le32(0) + le32(0) + std::string(8 * 5 * 3, '\x55');
}
// An OS/2 core header of 12 bytes: 16-bit width and height.
inline std::string dibCore(unsigned w = 7, unsigned h = 5) {
  return le32(12) + le16(w) + le16(h) + le16(1) + le16(24) + std::string(8 * 5 * 3, '\x55');
}
// A BMP file: the file header before a bitmap.
inline std::string bmp(const std::string& dib = dibInfo()) {
  return "BM" + le32(uint32_t(14 + dib.size())) + le32(0) + le32(14 + 40) + dib;
}

// A metafile: its header (type 1, 9 words, version 0x300) and the end record.
inline std::string wmf() {
  return le16(1) + le16(9) + le16(0x300) + le32(12) + le16(0) + le32(3) + le16(0) + le32(3) + le16(0);
}
// The same behind a placeable header (bounds 0,0,700,500 at 1440 units an inch).
inline std::string placeableWmf() {
  return std::string("\xD7\xCD\xC6\x9A", 4) + le16(0) + le16(0) + le16(0) + le16(700) + le16(500) + le16(1440) +
         le32(0) + le16(0) + wmf();
}

// An enhanced metafile: the header record (type 1, 88 bytes, inclusive bounds 10,20 - 16,24)
// and the end record.
inline std::string emf(int32_t left = 10, int32_t top = 20, int32_t right = 16, int32_t bottom = 24) {
  std::string h = le32(1) + le32(88) + le32(uint32_t(left)) + le32(uint32_t(top)) + le32(uint32_t(right)) +
                  le32(uint32_t(bottom)) + le32(0) + le32(0) + le32(185) + le32(132) + " EMF" + le32(0x10000) +
                  le32(88 + 20) + le32(2) + le16(0) + le16(0) + le32(0) + le32(0) + le32(0) + le32(1024) + le32(768) +
                  le32(320) + le32(240);
  return h + le32(14) + le32(20) + le32(0) + le32(16) + le32(20);
}

// A TIFF header and one image directory with ImageWidth (SHORT) and ImageLength (LONG).
inline std::string tiff(bool little = true, unsigned w = 7, unsigned h = 5) {
  auto u16 = [&](unsigned v) { return little ? le16(v) : be16(v); };
  auto u32 = [&](uint32_t v) { return little ? le32(v) : be32(v); };
  // A SHORT value sits in the first two bytes of the value field.
  const std::string shortValue = little ? le16(w) + le16(0) : be16(w) + be16(0);
  return std::string(little ? "II*\0" : "MM\0*", 4) + u32(8) + u16(2) + u16(256) + u16(3) + u32(1) + shortValue +
         u16(257) + u16(4) + u32(1) + u32(h) + u32(0);
}

}  // namespace images
}  // namespace korvo_test
