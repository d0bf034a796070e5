// What an image file's own header says about it, for both books: its kind and its size in
// pixels, read without decoding the image. Each book then refuses the kinds its file format
// cannot hold. No function here reads a byte beyond the `n` it is given.
#pragma once

#include <cstddef>
#include <cstdint>

#include "korvo/enum.h"

namespace korvo {

struct PictureSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

// The kind told by checked leading bytes, PICTURETYPE_ERROR for anything else:
//   PNG    the 8-byte signature followed by the IHDR chunk
//   JPEG   FF D8 FF
//   GIF    "GIF87a" or "GIF89a"
//   WMF    a placeable header (D7 CD C6 9A) followed by a metafile header, or a metafile header
//          alone: type 1 or 2, header size 9 words (so "01 00" alone is no EMF)
//   EMF    the EMR_HEADER record (type 1) with the " EMF" signature at offset 40
//   TIFF   "II*\0" or "MM\0*"
//   DIB    a bitmap header of 12, 40, 64, 108 or 124 bytes that the data holds, after a BMP file
//          header ("BM") or alone
PictureType pictureKind(const char* data, size_t n);

// The pixel size of data of kind `type`, 0 x 0 when the header is too short to say or the kind
// has none (PICT, unknown). A WMF is taken as 200 x 200 whatever its bytes. The JPEG frame is
// the first start-of-frame segment (any of C0-CF but C4, C8 and CC), fill bytes and markers
// without a length skipped. Throws kverror "invalid jpg file" for JPEG data not beginning
// FF D8 and "gif picture is corrupted" for GIF data whose image descriptor is not there.
PictureSize pictureSize(PictureType type, const char* data, size_t n);

}  // namespace korvo
