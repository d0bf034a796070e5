// One entry of an .xlsx book's picture list: the image bytes (a copy), its part path, its
// picture type and its pixel size read from the image header, without decoding the image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvo {

class PicInfo {
public:
  // The type from `extension` (without ".", any case: png, jpg, jpeg, gif, wmf, bmp, emf), the
  // size from the bytes as pictureSize (core/PictureHeader.h) reads it. Throws kverror "gif
  // picture is corrupted" or "invalid jpg file" for damaged headers; another extension, or data
  // too short for its kind's header, gives type 255 and 0 x 0.
  PicInfo(const std::vector<char>& bytes, std::wstring extension, std::wstring imagePath);

  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  std::wstring imagePath() const { return imagePath_; }
  uint32_t type() const { return type_; }
  // The bytes and their count; both untouched when the entry holds no bytes.
  void data(const char** data, unsigned int* size) const;

private:
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  std::wstring imagePath_;
  std::vector<char> data_;
  uint32_t type_ = 255;
};

}  // namespace korvo
