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
    width_ = le32(d, 18);
    height_ = le32(d, 22);
  } else if (sicmp(extension, L"png") && n >= 24) {
    type_ = 0;
    width_ = be32(d, 16);
    height_ = be32(d, 20);
  } else if (sicmp(extension, L"gif") && n >= 14) {
    const uint8_t packed = uint8_t(d[10]);
    size_t p = 13;
    if (packed & 0x80) p += size_t(3) << ((packed & 7) + 1);
    if (n > p + 1 && uint8_t(d[p]) == 0x21 && uint8_t(d[p + 1]) == 0xF9) p += 8;
    if (n <= p + 9) throw kverror("gif picture is corrupted");
    type_ = 2;
    width_ = le16(d, p + 5);
    height_ = le16(d, p + 7);
  } else if ((sicmp(extension, L"jpg") || sicmp(extension, L"jpeg")) && n >= 5) {
    if (uint8_t(d[0]) != 0xFF || uint8_t(d[1]) != 0xD8) throw kverror("invalid jpg file");
    type_ = 1;
    size_t p = 2;
    // Every field read lies inside the data; a segment running past the end ends the scan.
    while (p + 3 < n) {
      const uint8_t marker = uint8_t(d[p + 1]);
      if (uint8_t(d[p]) == 0xFF && marker >= 0xC0 && marker <= 0xC3) {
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
      width_ = le32(d, 16);
      height_ = le32(d, 20);
    }
  }
}

void PicInfo::data(const char** data, unsigned int* size) const {
  if (data_.empty()) return;
  *data = data_.data();
  *size = unsigned(data_.size());
}

}  // namespace korvo
