/*
 * Settles a picture's type and pixel size once, at construction, from its extension and header
 * bytes, and later hands out its own copy of those bytes.
 */
#include "xml/objects/PicInfo.h"

#include "core/PictureHeader.h"
#include "core/TextConv.h"

namespace korvo {

PicInfo::PicInfo(const std::vector<char>& bytes, std::wstring extension, std::wstring imagePath)
    : imagePath_(std::move(imagePath)), data_(bytes) {
  // The extension decides the kind; data too short for the kind's header is no picture.
  struct Kind {
    const wchar_t* extension;
    PictureType type;
    size_t minimum;
  };
  static const Kind kinds[] = {
      {L"png", PICTURETYPE_PNG, 24}, {L"jpg", PICTURETYPE_JPEG, 5}, {L"jpeg", PICTURETYPE_JPEG, 5},
      {L"gif", PICTURETYPE_GIF, 14}, {L"wmf", PICTURETYPE_WMF, 0},  {L"bmp", PICTURETYPE_DIB, 12},
      {L"emf", PICTURETYPE_EMF, 0},
  };
  for (const Kind& k : kinds) {
    if (!sicmp(extension, k.extension)) continue;
    // A png of 23 bytes stops here with type 255 and 0 x 0, its bytes and path already stored; wmf
    // and emf have no minimum, so even empty data goes on to pictureSize.
    if (data_.size() < k.minimum) return;
    const PictureSize size = pictureSize(k.type, data_.data(), data_.size());
    type_ = k.type;
    width_ = size.width;
    height_ = size.height;
    return;
  }
}

void PicInfo::data(const char** data, unsigned int* size) const {
  if (data_.empty()) return;
  *data = data_.data();
  *size = unsigned(data_.size());
}

}  // namespace korvo
