// The one reading of picture headers below both books: the kind from checked leading bytes and
// the size from the kind's header, over a table of hand-made images, and every image cut short
// (nothing read beyond the bytes given, no crash).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HandMadeImages.h"
#include "core/PictureHeader.h"
#include "core/kverror.h"

using namespace korvo;
namespace img = korvo_test::images;

namespace {

struct Image {
  std::string what;
  std::string bytes;
  PictureType kind;
  uint32_t width, height;
};

std::vector<Image> images() {
  std::vector<Image> rows = {
      {"PNG", korvo_test::png(7, 5), PICTURETYPE_PNG, 7, 5},
      {"JPEG baseline", img::jpeg(0xC0), PICTURETYPE_JPEG, 7, 5},
      {"JPEG, fill bytes before the frame marker", img::jpeg(0xC0, std::string("\xFF\xFF\xFF", 3)),
       PICTURETYPE_JPEG, 7, 5},
      {"JPEG, markers without a length and a table before the frame",
       img::jpeg(0xC2, std::string("\xFF\x01\xFF\xD0", 4) + std::string("\xFF\xC4\x00\x04\x00\x00", 6)),
       PICTURETYPE_JPEG, 7, 5},
      {"JPEG without a frame header", std::string("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xD9", 10),
       PICTURETYPE_JPEG, 0, 0},
      {"GIF87a", img::gif("GIF87a"), PICTURETYPE_GIF, 7, 5},
      {"GIF89a", img::gif("GIF89a", 300, 2), PICTURETYPE_GIF, 300, 2},
      {"BMP, info header, rows top-down", img::bmp(), PICTURETYPE_DIB, 7, 5},
      {"BMP, core header", img::bmp(img::dibCore()), PICTURETYPE_DIB, 7, 5},
      {"DIB without the file header", img::dibInfo(7, 5), PICTURETYPE_DIB, 7, 5},
      {"placeable WMF", img::placeableWmf(), PICTURETYPE_WMF, 200, 200},
      {"plain WMF (starts 01 00 like an EMF)", img::wmf(), PICTURETYPE_WMF, 200, 200},
      {"EMF", img::emf(), PICTURETYPE_EMF, 7, 5},
      {"TIFF, little-endian", img::tiff(true), PICTURETYPE_TIFF, 7, 5},
      {"TIFF, big-endian", img::tiff(false), PICTURETYPE_TIFF, 7, 5},
      {"text", "hello, world", PICTURETYPE_ERROR, 0, 0},
      {"01 00 00 00 without the EMF signature", img::le32(1) + std::string(60, '\0'), PICTURETYPE_ERROR, 0, 0},
      {"a bitmap header size the data does not hold", img::le32(40) + "(short", PICTURETYPE_ERROR, 0, 0},
      {"GIF signature of another version", std::string("GIF90a") + img::gif().substr(6), PICTURETYPE_ERROR, 0, 0},
  };
  // Every start of frame gives the size; C4, C8 and CC are no frames.
  for (unsigned m = 0xC0; m <= 0xCF; ++m) {
    const bool frame = m != 0xC4 && m != 0xC8 && m != 0xCC;
    rows.push_back({"JPEG with marker " + std::to_string(m), img::jpeg((unsigned char)m), PICTURETYPE_JPEG,
                    frame ? 7u : 0u, frame ? 5u : 0u});
  }
  return rows;
}

}  // namespace

TEST(PictureHeader, KindAndSizeOfEachHeader) {
  for (const Image& i : images()) {
    SCOPED_TRACE(i.what);
    EXPECT_EQ(pictureKind(i.bytes.data(), i.bytes.size()), i.kind);
    if (i.kind == PICTURETYPE_ERROR) continue;
    const PictureSize size = pictureSize(i.kind, i.bytes.data(), i.bytes.size());
    EXPECT_EQ(size.width, i.width);
    EXPECT_EQ(size.height, i.height);
  }
}

// Every prefix of every image, read as its own kind: a result or the kind's own failure, never
// a read past the end (a sanitized build sees each byte read) and never another exception.
TEST(PictureHeader, ShortDataReadsNothingBeyondItsEnd) {
  for (const Image& i : images()) {
    if (i.kind == PICTURETYPE_ERROR) continue;
    for (size_t n = 0; n < i.bytes.size(); ++n) {
      SCOPED_TRACE(i.what + " cut to " + std::to_string(n));
      // A copy of exactly n bytes, so that a read past them leaves the allocation.
      const std::vector<char> cut(i.bytes.begin(), i.bytes.begin() + long(n));
      pictureKind(cut.data(), cut.size());
      try {
        pictureSize(i.kind, cut.data(), cut.size());
      } catch (const kverror& e) {
        const std::string m = e.what();
        EXPECT_TRUE(m == "invalid jpg file" || m == "gif picture is corrupted") << m;
      }
    }
  }
  EXPECT_EQ(pictureKind(nullptr, 100), PICTURETYPE_ERROR);
}

TEST(PictureHeader, DamagedJpegAndGifHeadersAreRefused) {
  const std::string gifWithoutDescriptor = img::gif().substr(0, 27);
  EXPECT_THROW(pictureSize(PICTURETYPE_GIF, gifWithoutDescriptor.data(), gifWithoutDescriptor.size()), kverror);
  EXPECT_THROW(pictureSize(PICTURETYPE_JPEG, "\xFF\xD9\xFF", 3), kverror);
  // A damaged EMF bounds rectangle (right before left) gives no size rather than a huge one.
  const std::string inverted = img::emf(16, 20, 10, 24);
  const PictureSize s = pictureSize(PICTURETYPE_EMF, inverted.data(), inverted.size());
  EXPECT_EQ(s.width, 0u);
  EXPECT_EQ(s.height, 5u);
}
