#include "xml/objects/PicInfo.h"

#include "api/TextConv.h"
#include "api/kverror.h"

namespace korvo {

namespace {

uint32_t le16(const std::vector<char>& d, size_t p) {
  return uint32_t(uint8_t(d[p])) | uint32_t(uint8_t(d[p + 1])) << 8;
}
uint32_t le32(const std::vector<char>& d, size_t p) {
  return le16(d, p) | le16(d, p + 2) << 16;
}
uint32_t be16(const std::vector<char>& d, size_t p) {
  return uint32_t(uint8_t(d[p])) << 8 | uint32_t(uint8_t(d[p + 1]));
}
uint32_t be32(const std::vector<char>& d, size_t p) {
  return be16(d, p) << 16 | be16(d, p + 2);
}

}  // namespace

PicInfo::PicInfo(const std::vector<char>& bytes, std::wstring extension, std::wstring imagePath)
    : imagePath_(std::move(imagePath)), data_(bytes) {
  const std::vector<char>& d = data_;
  const size_t n = d.size();
  if (sicmp(extension, L"bmp") && n >= 26) {
    type_ = 4;
    if (le32(d, 14) == 12) {
      // An OS/2 core header: 16-bit unsigned width and height.
      width_ = le16(d, 18);
      height_ = le16(d, 20);
    } else {
      // The height is negative for a top-down bitmap; its size is the magnitude.
      const int64_t h = int32_t(le32(d, 22));
      width_ = le32(d, 18);
      height_ = uint32_t(h < 0 ? -h : h);
    }
  } else if (sicmp(extension, L"png") && n >= 24) {
    type_ = 0;
    width_ = be32(d, 16);
    height_ = be32(d, 20);
  } else if (sicmp(extension, L"gif") && n >= 14) {
    const uint8_t packed = uint8_t(d[10]);
    size_t p = 13;
    if (packed & 0x80) p += size_t(3) << ((packed & 7) + 1);
    // Extension blocks (graphic control, comment, application, plain text) come before the
    // image descriptor in any number: a label, then sub-blocks up to an empty one.
    while (n > p + 1 && uint8_t(d[p]) == 0x21) {
      p += 2;
      while (p < n && uint8_t(d[p]) != 0) p += 1 + size_t(uint8_t(d[p]));
      p += 1;
    }
    if (n <= p + 9 || uint8_t(d[p]) != 0x2C) throw kverror("gif picture is corrupted");
    type_ = 2;
    width_ = le16(d, p + 5);
    height_ = le16(d, p + 7);
  } else if ((sicmp(extension, L"jpg") || sicmp(extension, L"jpeg")) && n >= 5) {
    if (uint8_t(d[0]) != 0xFF || uint8_t(d[1]) != 0xD8) throw kverror("invalid jpg file");
    type_ = 1;
    size_t p = 2;
    // Every field read lies inside the data; a segment running past the end ends the scan.
    while (p + 3 < n) {
      if (uint8_t(d[p]) != 0xFF) break;
      const uint8_t marker = uint8_t(d[p + 1]);
      if (marker == 0xFF) {  // a fill byte
        ++p;
        continue;
      }
      if ((marker >= 0xD0 && marker <= 0xD8) || marker == 0x01) {  // markers without a length
        p += 2;
        continue;
      }
      // Every start of frame (baseline, progressive, lossless, hierarchical, arithmetic); C4,
      // C8 and CC are tables and a reserved code, not frames.
      if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
        if (p + 8 < n) {
          height_ = be16(d, p + 5);
          width_ = be16(d, p + 7);
        }
        break;
      }
      p += 2 + be16(d, p + 2);
    }
  } else if (sicmp(extension, L"wmf")) {
    type_ = 3;
    width_ = height_ = 200;
  } else if (sicmp(extension, L"emf")) {
    type_ = 5;
    // A header too short for its bounds rectangle leaves the size unknown.
    if (n >= 24) {
      // The bounds rectangle is inclusive: right - left + 1 by bottom - top + 1.
      const int64_t w = int64_t(int32_t(le32(d, 16))) - int32_t(le32(d, 8)) + 1;
      const int64_t h = int64_t(int32_t(le32(d, 20))) - int32_t(le32(d, 12)) + 1;
      width_ = uint32_t(w > 0 && w <= UINT32_MAX ? w : 0);
      height_ = uint32_t(h > 0 && h <= UINT32_MAX ? h : 0);
    }
  }
}

void PicInfo::data(const char** data, unsigned int* size) const {
  if (data_.empty()) return;
  *data = data_.data();
  *size = unsigned(data_.size());
}

}  // namespace korvo
