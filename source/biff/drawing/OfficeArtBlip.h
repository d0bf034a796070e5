// The picture records ("blips") of the picture store: a 16-byte identifier (the MD4 digest of
// the picture bytes), an optional second identifier, a tag byte (bitmap kinds) or a 34-byte
// metafile header (metafile kinds), then the picture's own file bytes.
//
// Records made from image bytes strip a placeable WMF header and a BMP file header and compute
// the identifier; records read from a file keep every field as read and are written back byte
// for byte. The stored bytes are never changed: a compressed metafile stays compressed in the
// record, and only the picture handed to a caller (`picture`) is inflated.
#pragma once

#include <vector>

#include "biff/drawing/OfficeArtRecord.h"

namespace korvo {

struct RECT {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 960;
  int32_t bottom = 720;

  u64 read(Xls& xls, u16& remaining);
  u64 write(Xls& xls) const;
};

struct OfficeArtMetafileHeader {
  static constexpr u64 kSize = 34;

  u32 cbSize = 0;
  RECT rcBounds;
  int32_t ptSizeX = 0;
  int32_t ptSizeY = 0;
  u32 cbSave = 0;
  u8 compression = 0xFE;
  u8 filter = 0xFE;

  // Continue-aware; returns 34.
  u64 read(Xls& xls, u16& remaining);
  // Plain writes: the caller has made room for all 34 bytes. Returns 34.
  u64 write(Xls& xls) const;
};

// The fields and the reading and writing shared by every kind. `Type` is the record type,
// `Metafile` selects the metafile header instead of the tag byte.
template <u16 Type, bool Metafile>
class OfficeArtBlip : public OfficeArtRecord<3, 0, 0, Type, 0> {
public:
  OfficeArtBlip();
  // A record made from the n bytes of an image file (copied).
  OfficeArtBlip(const char* bytes, unsigned n);

  u64 read(Xls& xls, u16& remaining) override;
  u64 write(Xls& xls, u16& remaining) override;
  u64 size() const override;
  // True for the kind's one-identifier instance, false for its two-identifier instance; any
  // other instance throws "error in record " + the class name.
  virtual bool isOneUid() const = 0;
  // The picture as a caller sees it: `data`, inflated for a metafile stored compressed (its
  // `compression` 0x00), then at most `cbSize` bytes. Valid while the record lives. Compressed
  // bytes that do not inflate throw "error in record OfficeArtBlip".
  const std::vector<char>& picture() const;

  std::vector<char> data;
  u8 rgbUid1[16] = {};
  u8 rgbUid2[16] = {};
  u8 tag = 0xFF;
  OfficeArtMetafileHeader metafileHeader;

protected:
  // The test of isOneUid for a kind with the given instances.
  bool oneUid(u16 one, u16 two, const char* className) const;
  bool oneUid(u16 one, u16 two, u16 otherOne, u16 otherTwo, const char* className) const;
  // Fixed bytes between the header and the data.
  u64 fixedSize() const { return 16 + (isOneUid() ? 0 : 16) + (Metafile ? OfficeArtMetafileHeader::kSize : 1); }

private:
  // `picture` of a compressed metafile, made on first use.
  mutable std::vector<char> inflated_;
  mutable bool haveInflated_ = false;
};

class OfficeArtBlipEMF : public OfficeArtBlip<OfficeArtType::kBlipEMF, true> {
public:
  static constexpr u16 kOneUid = 0x3D4, kTwoUid = 0x3D5;
  OfficeArtBlipEMF() { this->header.setInstance(kOneUid); }
  OfficeArtBlipEMF(const char* bytes, unsigned n) : OfficeArtBlip<OfficeArtType::kBlipEMF, true>(bytes, n) {
    this->header.setInstance(kOneUid);
  }
  OfficeArtRecordBase* clone() const override { return new OfficeArtBlipEMF(*this); }
  bool isOneUid() const override { return this->oneUid(kOneUid, kTwoUid, "OfficeArtBlipEMF"); }
  // The size of the EMF header's inclusive bounds (right - left + 1 by bottom - top + 1).
  u32 width() const override;
  u32 height() const override;
};

class OfficeArtBlipWMF : public OfficeArtBlip<OfficeArtType::kBlipWMF, true> {
public:
  static constexpr u16 kOneUid = 0x216, kTwoUid = 0x217;
  OfficeArtBlipWMF() { this->header.setInstance(kOneUid); }
  OfficeArtBlipWMF(const char* bytes, unsigned n) : OfficeArtBlip<OfficeArtType::kBlipWMF, true>(bytes, n) {
    this->header.setInstance(kOneUid);
  }
  OfficeArtRecordBase* clone() const override { return new OfficeArtBlipWMF(*this); }
  bool isOneUid() const override { return this->oneUid(kOneUid, kTwoUid, "OfficeArtBlipWMF"); }
  u32 width() const override { return 200; }
  u32 height() const override { return 200; }
};

class OfficeArtBlipPICT : public OfficeArtBlip<OfficeArtType::kBlipPICT, true> {
public:
  static constexpr u16 kOneUid = 0x542, kTwoUid = 0x543;
  OfficeArtBlipPICT() { this->header.setInstance(kOneUid); }
  OfficeArtRecordBase* clone() const override { return new OfficeArtBlipPICT(*this); }
  bool isOneUid() const override { return this->oneUid(kOneUid, kTwoUid, "OfficeArtBlipPICT"); }
};

class OfficeArtBlipJPEG : public OfficeArtBlip<OfficeArtType::kBlipJPEG, false> {
public:
  static constexpr u16 kOneUid = 0x46A, kTwoUid = 0x46B, kCmykOneUid = 0x6E2, kCmykTwoUid = 0x6E3;
  OfficeArtBlipJPEG() { this->header.setInstance(kOneUid); }
  // Also finds the frame size; data not beginning FF D8 throws "invalid jpg file".
  OfficeArtBlipJPEG(const char* bytes, unsigned n);
  OfficeArtRecordBase* clone() const override { return new OfficeArtBlipJPEG(*this); }
  bool isOneUid() const override {
    return this->oneUid(kOneUid, kTwoUid, kCmykOneUid, kCmykTwoUid, "OfficeArtBlipJPEG");
  }
  // A CMYK JPEG (0xF02A) is read as this kind too.
  bool check() const override {
    const u16 type = this->header.type();
    return this->header.ver() == 0 && (type == OfficeArtType::kBlipJPEG || type == OfficeArtType::kBlipJPEGCMYK);
  }
  u64 read(Xls& xls, u16& remaining) override;
  u32 width() const override { return width_; }
  u32 height() const override { return height_; }
  // Takes the width and height from the first start-of-frame segment, as pictureSize reads it
  // (core/PictureHeader.h); leaves them as they were when the bytes do not begin FF D8 (such a
  // record read from a file loads with size 0 x 0).
  void init();

private:
  u16 height_ = 0;
  u16 width_ = 0;
};

class OfficeArtBlipPNG : public OfficeArtBlip<OfficeArtType::kBlipPNG, false> {
public:
  static constexpr u16 kOneUid = 0x6E0, kTwoUid = 0x6E1;
  OfficeArtBlipPNG() { this->header.setInstance(kOneUid); }
  OfficeArtBlipPNG(const char* bytes, unsigned n) : OfficeArtBlip<OfficeArtType::kBlipPNG, false>(bytes, n) {
    this->header.setInstance(kOneUid);
  }
  OfficeArtRecordBase* clone() const override { return new OfficeArtBlipPNG(*this); }
  bool isOneUid() const override { return this->oneUid(kOneUid, kTwoUid, "OfficeArtBlipPNG"); }
  // Width and height of the IHDR chunk (big-endian).
  u32 width() const override;
  u32 height() const override;
};

class OfficeArtBlipDIB : public OfficeArtBlip<OfficeArtType::kBlipDIB, false> {
public:
  static constexpr u16 kOneUid = 0x7A8, kTwoUid = 0x7A9;
  OfficeArtBlipDIB() { this->header.setInstance(kOneUid); }
  OfficeArtBlipDIB(const char* bytes, unsigned n) : OfficeArtBlip<OfficeArtType::kBlipDIB, false>(bytes, n) {
    this->header.setInstance(kOneUid);
  }
  OfficeArtRecordBase* clone() const override { return new OfficeArtBlipDIB(*this); }
  bool isOneUid() const override { return this->oneUid(kOneUid, kTwoUid, "OfficeArtBlipDIB"); }
  // Width and height of the bitmap header as pictureSize reads it: 16-bit fields in a 12-byte
  // core header, else 32-bit ones, the height taken without the sign that marks a top-down
  // bitmap.
  u32 width() const override;
  u32 height() const override;
};

class OfficeArtBlipTIFF : public OfficeArtBlip<OfficeArtType::kBlipTIFF, false> {
public:
  static constexpr u16 kOneUid = 0x6E4, kTwoUid = 0x6E5;
  OfficeArtBlipTIFF() { this->header.setInstance(kOneUid); }
  OfficeArtRecordBase* clone() const override { return new OfficeArtBlipTIFF(*this); }
  bool isOneUid() const override { return this->oneUid(kOneUid, kTwoUid, "OfficeArtBlipTIFF"); }
  // ImageWidth and ImageLength of the first image directory.
  u32 width() const override;
  u32 height() const override;
};

}  // namespace korvo
