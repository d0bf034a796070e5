#include "core/PictureHeader.h"

#include <cstring>

#include "core/LittleEndian.h"
#include "core/kverror.h"

namespace korvo {

namespace {

// Readers of fields the caller has checked to lie inside the data.
uint32_t u8At(const char* d, size_t p) { return uint8_t(d[p]); }
uint32_t le16(const char* d, size_t p) { return le::get<u16>(d + p); }
uint32_t le32(const char* d, size_t p) { return le::get<u32>(d + p); }
uint32_t be16(const char* d, size_t p) { return u8At(d, p) << 8 | u8At(d, p + 1); }
uint32_t be32(const char* d, size_t p) { return be16(d, p) << 16 | be16(d, p + 2); }

bool startsWith(const char* d, size_t n, const char* key, size_t k) {
  return n >= k && std::memcmp(d, key, k) == 0;
}

const char kPng[] = "\x89PNG\r\n\x1a\n";
const char kPlaceable[] = "\xD7\xCD\xC6\x9A";

// A metafile header: type 1 (memory) or 2 (disk), then a header of 9 words.
bool isWmfHeader(const char* d, size_t n) {
  return n >= 18 && (d[0] == 1 || d[0] == 2) && d[1] == 0 && d[2] == 9 && d[3] == 0;
}

bool isBitmapHeaderSize(uint32_t size) {
  return size == 12 || size == 40 || size == 64 || size == 108 || size == 124;
}

// Where the bitmap header starts: after a BMP file header, or at once for a bare DIB.
size_t bitmapHeaderAt(const char* d, size_t n) { return startsWith(d, n, "BM", 2) ? 14 : 0; }

PictureSize jpegSize(const char* d, size_t n) {
  if (n < 2 || u8At(d, 0) != 0xFF || u8At(d, 1) != 0xD8) throw kverror("invalid jpg file");
  PictureSize s;
  size_t p = 2;
  while (p + 1 < n && u8At(d, p) == 0xFF) {
    const uint32_t marker = u8At(d, p + 1);
    if (marker == 0xFF) {  // a fill byte before the marker
      ++p;
      continue;
    }
    if ((marker >= 0xD0 && marker <= 0xD8) || marker == 0x01) {  // markers without a length
      p += 2;
      continue;
    }
    // The image data or its end come after every frame header.
    if (marker == 0xD9 || marker == 0xDA) break;
    // Every start of frame (baseline, extended, progressive, lossless, hierarchical,
    // arithmetic); C4, C8 and CC are tables and a reserved code, not frames.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      if (p + 8 < n) {
        s.height = be16(d, p + 5);
        s.width = be16(d, p + 7);
      }
      break;
    }
    if (p + 3 >= n) break;
    p += 2 + be16(d, p + 2);
  }
  return s;
}

PictureSize gifSize(const char* d, size_t n) {
  if (n < 14) throw kverror("gif picture is corrupted");
  const uint32_t packed = u8At(d, 10);
  size_t p = 13;
  if (packed & 0x80) p += size_t(3) << ((packed & 7) + 1);
  // Extension blocks (graphic control, comment, application, plain text) come before the image
  // descriptor in any number: a label, then sub-blocks up to an empty one.
  while (n > p + 1 && u8At(d, p) == 0x21) {
    p += 2;
    while (p < n && u8At(d, p) != 0) p += 1 + u8At(d, p);
    p += 1;
  }
  if (n <= p + 9 || u8At(d, p) != 0x2C) throw kverror("gif picture is corrupted");
  return {le16(d, p + 5), le16(d, p + 7)};
}

PictureSize bitmapSize(const char* d, size_t n) {
  const size_t at = bitmapHeaderAt(d, n);
  if (n < at + 12) return {};
  if (le32(d, at) == 12) return {le16(d, at + 4), le16(d, at + 6)};  // an OS/2 core header
  // The height is negative for a bitmap stored top-down; its size is the magnitude.
  const int64_t h = int32_t(le32(d, at + 8));
  return {le32(d, at + 4), uint32_t(h < 0 ? -h : h)};
}

PictureSize emfSize(const char* d, size_t n) {
  if (n < 24) return {};
  // The bounds rectangle is inclusive: right - left + 1 by bottom - top + 1.
  const int64_t w = int64_t(int32_t(le32(d, 16))) - int32_t(le32(d, 8)) + 1;
  const int64_t h = int64_t(int32_t(le32(d, 20))) - int32_t(le32(d, 12)) + 1;
  return {uint32_t(w > 0 && w <= INT64_C(0xFFFFFFFF) ? w : 0),
          uint32_t(h > 0 && h <= INT64_C(0xFFFFFFFF) ? h : 0)};
}

// ImageWidth (256) and ImageLength (257) of the first directory, SHORT or LONG.
PictureSize tiffSize(const char* d, size_t n) {
  if (n < 8) return {};
  const bool little = d[0] == 'I';
  auto get16 = [&](size_t p) { return little ? le16(d, p) : be16(d, p); };
  auto get32 = [&](size_t p) { return little ? le32(d, p) : be32(d, p); };
  const size_t ifd = get32(4);
  if (ifd > n || n - ifd < 2) return {};
  const size_t count = get16(ifd);
  PictureSize s;
  for (size_t i = 0; i < count; ++i) {
    const size_t e = ifd + 2 + 12 * i;
    if (e > n || n - e < 12) break;
    const uint32_t tag = get16(e), kind = get16(e + 2);
    const uint32_t value = kind == 3 ? get16(e + 8) : kind == 4 ? get32(e + 8) : 0;
    if (tag == 256) s.width = value;
    if (tag == 257) s.height = value;
  }
  return s;
}

}  // namespace

PictureType pictureKind(const char* d, size_t n) {
  if (!d) return PICTURETYPE_ERROR;
  if (n >= 24 && startsWith(d, n, kPng, 8) && std::memcmp(d + 12, "IHDR", 4) == 0) return PICTURETYPE_PNG;
  if (n >= 3 && u8At(d, 0) == 0xFF && u8At(d, 1) == 0xD8 && u8At(d, 2) == 0xFF) return PICTURETYPE_JPEG;
  if (startsWith(d, n, "GIF87a", 6) || startsWith(d, n, "GIF89a", 6)) return PICTURETYPE_GIF;
  if (n >= 22 && startsWith(d, n, kPlaceable, 4) && isWmfHeader(d + 22, n - 22)) return PICTURETYPE_WMF;
  if (isWmfHeader(d, n)) return PICTURETYPE_WMF;
  if (n >= 44 && le32(d, 0) == 1 && std::memcmp(d + 40, " EMF", 4) == 0) return PICTURETYPE_EMF;
  if (startsWith(d, n, "II*\0", 4) || startsWith(d, n, "MM\0*", 4)) return PICTURETYPE_TIFF;
  const size_t at = bitmapHeaderAt(d, n);
  if (n >= at + 4) {
    const uint32_t size = le32(d, at);
    if (isBitmapHeaderSize(size) && n - at >= size) return PICTURETYPE_DIB;
  }
  return PICTURETYPE_ERROR;
}

PictureSize pictureSize(PictureType type, const char* d, size_t n) {
  if (!d) n = 0;
  switch (type) {
    case PICTURETYPE_PNG: return n >= 24 ? PictureSize{be32(d, 16), be32(d, 20)} : PictureSize{};
    case PICTURETYPE_JPEG: return jpegSize(d, n);
    case PICTURETYPE_GIF: return gifSize(d, n);
    case PICTURETYPE_WMF: return {200, 200};
    case PICTURETYPE_DIB: return bitmapSize(d, n);
    case PICTURETYPE_EMF: return emfSize(d, n);
    case PICTURETYPE_TIFF: return tiffSize(d, n);
    default: return {};
  }
}

}  // namespace korvo
