#include "biff/drawing/OfficeArtBlip.h"

#include <md4.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "core/PictureHeader.h"
#include "core/kverror.h"
#include "biff/drawing/MsoDrawingGroup.h"

namespace korvo {

namespace {

constexpr const char* kBlip = "OfficeArtBlip";

u32 readU32(Xls& xls, u16& remaining) {
  u32 v = 0;
  xls.readInt32(&v, remaining);
  return v;
}

// The size a picture's own header gives; a header that does not read gives 0 x 0, so a record
// read from a file with damaged bytes still loads and is saved as it was read.
template <class Blip>
PictureSize sizeOf(const Blip& blip, PictureType type) {
  try {
    const std::vector<char>& d = blip.picture();
    return pictureSize(type, d.data(), d.size());
  } catch (const kverror&) {
    return {};
  }
}

bool startsWith(const std::vector<char>& d, std::initializer_list<u8> key) {
  if (d.size() < key.size()) return false;
  size_t i = 0;
  for (u8 b : key)
    if (u8(d[i++]) != b) return false;
  return true;
}

}  // namespace

u64 RECT::read(Xls& xls, u16& remaining) {
  left = static_cast<int32_t>(readU32(xls, remaining));
  top = static_cast<int32_t>(readU32(xls, remaining));
  right = static_cast<int32_t>(readU32(xls, remaining));
  bottom = static_cast<int32_t>(readU32(xls, remaining));
  return 16;
}

u64 RECT::write(Xls& xls) const {
  xls.writeInt32(static_cast<u32>(left));
  xls.writeInt32(static_cast<u32>(top));
  xls.writeInt32(static_cast<u32>(right));
  xls.writeInt32(static_cast<u32>(bottom));
  return 16;
}

u64 OfficeArtMetafileHeader::read(Xls& xls, u16& remaining) {
  cbSize = readU32(xls, remaining);
  rcBounds.read(xls, remaining);
  ptSizeX = static_cast<int32_t>(readU32(xls, remaining));
  ptSizeY = static_cast<int32_t>(readU32(xls, remaining));
  cbSave = readU32(xls, remaining);
  char b[2] = {0, 0};
  xls.readWithContinueRecords(b, 2, remaining);
  compression = u8(b[0]);
  filter = u8(b[1]);
  return kSize;
}

u64 OfficeArtMetafileHeader::write(Xls& xls) const {
  xls.writeInt32(cbSize);
  rcBounds.write(xls);
  xls.writeInt32(static_cast<u32>(ptSizeX));
  xls.writeInt32(static_cast<u32>(ptSizeY));
  xls.writeInt32(cbSave);
  const char b[2] = {static_cast<char>(compression), static_cast<char>(filter)};
  xls.write(b, 2);
  return kSize;
}

template <u16 Type, bool Metafile>
OfficeArtBlip<Type, Metafile>::OfficeArtBlip() = default;

template <u16 Type, bool Metafile>
OfficeArtBlip<Type, Metafile>::OfficeArtBlip(const char* bytes, unsigned n) {
  if (n > 0) data.assign(bytes, bytes + n);
  // A placeable WMF header, then a BMP file header, are not part of the stored picture.
  if (data.size() >= 23 && startsWith(data, {0xD7, 0xCD, 0xC6, 0x9A})) data.erase(data.begin(), data.begin() + 22);
  if (data.size() >= 15 && startsWith(data, {0x42, 0x4D})) data.erase(data.begin(), data.begin() + 14);
  MD4_CTX ctx;
  MD4Init(&ctx);
  MD4Update(&ctx, reinterpret_cast<const uint8_t*>(data.data()), data.size());
  MD4Final(rgbUid1, &ctx);
  metafileHeader.cbSize = static_cast<u32>(data.size());
  metafileHeader.cbSave = static_cast<u32>(data.size());
  this->absent = false;
  this->recomputeLength = true;
}

template <u16 Type, bool Metafile>
bool OfficeArtBlip<Type, Metafile>::oneUid(u16 one, u16 two, const char* className) const {
  const u16 inst = this->header.instance();
  if (inst == one) return true;
  if (inst == two) return false;
  throw kverror(recordError(className));
}

template <u16 Type, bool Metafile>
bool OfficeArtBlip<Type, Metafile>::oneUid(u16 one, u16 two, u16 otherOne, u16 otherTwo,
                                               const char* className) const {
  const u16 inst = this->header.instance();
  if (inst == one || inst == otherOne) return true;
  if (inst == two || inst == otherTwo) return false;
  throw kverror(recordError(className));
}

template <u16 Type, bool Metafile>
u64 OfficeArtBlip<Type, Metafile>::size() const {
  if (this->absent) return 0;
  return 8 + fixedSize() + data.size();
}

template <u16 Type, bool Metafile>
u64 OfficeArtBlip<Type, Metafile>::read(Xls& xls, u16& remaining) {
  if (OfficeArtRecordBase::read(xls, remaining) == 0) throw kverror(recordError(kBlip));
  const u64 fixed = fixedSize();
  const u64 len = this->header.len();
  // The picture bytes must be in the file before anything is sized for them.
  if (len < fixed || len > xls.fileSize()) throw kverror(recordError(kBlip));
  xls.readWithContinueRecords(reinterpret_cast<char*>(rgbUid1), 16, remaining);
  if (!isOneUid()) xls.readWithContinueRecords(reinterpret_cast<char*>(rgbUid2), 16, remaining);
  if (Metafile) {
    metafileHeader.read(xls, remaining);
  } else {
    char t = 0;
    xls.readWithContinueRecords(&t, 1, remaining);
    tag = u8(t);
  }
  checkNotEnded(xls, kBlip);

  // The picture bytes go on in Continue records, or in further MsoDrawingGroup records. They
  // are read as the stream goes, not gathered: the next OfficeArt record may start in the record
  // where they end, and a picture may take megabytes. A broken sector chain keeps its own message.
  data.clear();
  u64 missing = len - fixed;
  char chunk[4096];
  while (missing > 0) {
    while (remaining == 0) {
      u16 id = 0, size = 0;
      xls.readInt16(&id);
      xls.readInt16(&size);
      checkNotEnded(xls, kBlip);
      if (!xls.isContinue(id) && id != MsoDrawingGroup::kId) throw kverror(recordError(kBlip));
      remaining = size;
    }
    const long piece = static_cast<long>(std::min<u64>({missing, remaining, sizeof chunk}));
    if (xls.read(chunk, piece) != piece || xls.eof()) throw kverror(recordError(kBlip));
    data.insert(data.end(), chunk, chunk + piece);
    remaining = static_cast<u16>(remaining - piece);
    missing -= static_cast<u64>(piece);
  }
  return 8 + len;
}

template <u16 Type, bool Metafile>
u64 OfficeArtBlip<Type, Metafile>::write(Xls& xls, u16& remaining) {
  if (this->absent) return 0;
  u64 n = OfficeArtRecordBase::write(xls, remaining);
  writeIndivisible(xls, remaining, reinterpret_cast<const char*>(rgbUid1), 16, kBlip);
  n += 16;
  if (!isOneUid()) {
    writeIndivisible(xls, remaining, reinterpret_cast<const char*>(rgbUid2), 16, kBlip);
    n += 16;
  }
  if (Metafile) {
    if (remaining < OfficeArtMetafileHeader::kSize) writeContinue(xls, remaining);
    if (remaining < OfficeArtMetafileHeader::kSize) throw kverror(recordError(kBlip));
    metafileHeader.write(xls);
    remaining = static_cast<u16>(remaining - OfficeArtMetafileHeader::kSize);
    n += OfficeArtMetafileHeader::kSize;
  } else {
    const char t = static_cast<char>(tag);
    writeIndivisible(xls, remaining, &t, 1, kBlip);
    n += 1;
  }
  writePieces(xls, remaining, data.data(), data.size());
  return n + data.size();
}

template <u16 Type, bool Metafile>
const std::vector<char>& OfficeArtBlip<Type, Metafile>::picture() const {
  if (!Metafile || metafileHeader.compression != 0x00) return data;
  if (haveInflated_) return inflated_;
  // The output grows with what really inflates, never sized from cbSize up front: a damaged
  // cbSize cannot make a large allocation, and a stream that inflates to more is cut at cbSize.
  std::vector<char> out;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw kverror(recordError(kBlip));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  char chunk[16384];
  int rc = Z_OK;
  // cbSize comes from the file and deflate expands a thousandfold: a metafile that inflates
  // past any real one's size is refused rather than grown into gigabytes.
  constexpr u64 kMaxMetafile = u64(256) << 20;
  const u64 limit = std::min<u64>(metafileHeader.cbSize, kMaxMetafile + 1);
  while (rc == Z_OK && out.size() < limit) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = static_cast<uInt>(std::min<u64>(sizeof chunk, limit - out.size()));
    rc = inflate(&z, Z_NO_FLUSH);
    out.insert(out.end(), chunk, reinterpret_cast<char*>(z.next_out));
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  if ((rc != Z_OK && rc != Z_STREAM_END) || out.size() > kMaxMetafile) throw kverror(recordError(kBlip));
  inflated_.swap(out);
  haveInflated_ = true;
  return inflated_;
}

u32 OfficeArtBlipEMF::width() const {
  return sizeOf(*this, PICTURETYPE_EMF).width;
}

u32 OfficeArtBlipEMF::height() const {
  return sizeOf(*this, PICTURETYPE_EMF).height;
}

u32 OfficeArtBlipTIFF::width() const {
  return sizeOf(*this, PICTURETYPE_TIFF).width;
}

u32 OfficeArtBlipTIFF::height() const {
  return sizeOf(*this, PICTURETYPE_TIFF).height;
}

OfficeArtBlipJPEG::OfficeArtBlipJPEG(const char* bytes, unsigned n)
    : OfficeArtBlip<OfficeArtType::kBlipJPEG, false>(bytes, n) {
  this->header.setInstance(kOneUid);
  if (!startsWith(this->data, {0xFF, 0xD8})) throw kverror("invalid jpg file");
  init();
}

u64 OfficeArtBlipJPEG::read(Xls& xls, u16& remaining) {
  u64 n = OfficeArtBlip<OfficeArtType::kBlipJPEG, false>::read(xls, remaining);
  init();
  return n;
}

void OfficeArtBlipJPEG::init() {
  // A record read from a file whose bytes are no JPEG still loads and is saved as it was read;
  // it just has no size.
  if (!startsWith(this->data, {0xFF, 0xD8})) return;
  const PictureSize size = sizeOf(*this, PICTURETYPE_JPEG);
  width_ = u16(size.width);
  height_ = u16(size.height);
}

u32 OfficeArtBlipPNG::width() const {
  return sizeOf(*this, PICTURETYPE_PNG).width;
}

u32 OfficeArtBlipPNG::height() const {
  return sizeOf(*this, PICTURETYPE_PNG).height;
}

u32 OfficeArtBlipDIB::width() const {
  return sizeOf(*this, PICTURETYPE_DIB).width;
}

u32 OfficeArtBlipDIB::height() const {
  return sizeOf(*this, PICTURETYPE_DIB).height;
}

template class OfficeArtBlip<OfficeArtType::kBlipEMF, true>;
template class OfficeArtBlip<OfficeArtType::kBlipWMF, true>;
template class OfficeArtBlip<OfficeArtType::kBlipPICT, true>;
template class OfficeArtBlip<OfficeArtType::kBlipJPEG, false>;
template class OfficeArtBlip<OfficeArtType::kBlipPNG, false>;
template class OfficeArtBlip<OfficeArtType::kBlipDIB, false>;
template class OfficeArtBlip<OfficeArtType::kBlipTIFF, false>;

}  // namespace korvo
