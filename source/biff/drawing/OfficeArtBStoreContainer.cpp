#include "biff/drawing/OfficeArtBStoreContainer.h"

#include <cstring>
#include <memory>

#include "core/PictureHeader.h"
#include "core/kverror.h"
#include "biff/drawing/OfficeArtBlip.h"

namespace korvo {

namespace {

constexpr const char* kUnknownFormat = "unknown picture format";

bool isEntry(const OfficeArtRecordBase* r) {
  return dynamic_cast<const OfficeArtFBSE*>(r) != nullptr;
}

// A default-constructed record of the store's kind for a record type; null for any other type.
OfficeArtRecordBase* makeRecord(u16 type) {
  switch (type) {
    case OfficeArtType::kFBSE: return new OfficeArtFBSE();
    case OfficeArtType::kBlipEMF: return new OfficeArtBlipEMF();
    case OfficeArtType::kBlipWMF: return new OfficeArtBlipWMF();
    case OfficeArtType::kBlipPICT: return new OfficeArtBlipPICT();
    case OfficeArtType::kBlipJPEG:
    case OfficeArtType::kBlipJPEGCMYK: return new OfficeArtBlipJPEG();
    case OfficeArtType::kBlipPNG: return new OfficeArtBlipPNG();
    case OfficeArtType::kBlipDIB: return new OfficeArtBlipDIB();
    case OfficeArtType::kBlipTIFF: return new OfficeArtBlipTIFF();
    default: return nullptr;
  }
}

// The PictureType and the bytes of a picture record; -1 for a class outside the kinds.
int pictureOf(const OfficeArtRecordBase* r, const std::vector<char>** data) {
  if (auto b = dynamic_cast<const OfficeArtBlipPNG*>(r)) { *data = &b->picture(); return 0; }
  if (auto b = dynamic_cast<const OfficeArtBlipJPEG*>(r)) { *data = &b->picture(); return 1; }
  if (auto b = dynamic_cast<const OfficeArtBlipWMF*>(r)) { *data = &b->picture(); return 3; }
  if (auto b = dynamic_cast<const OfficeArtBlipDIB*>(r)) { *data = &b->picture(); return 4; }
  if (auto b = dynamic_cast<const OfficeArtBlipEMF*>(r)) { *data = &b->picture(); return 5; }
  if (auto b = dynamic_cast<const OfficeArtBlipPICT*>(r)) { *data = &b->picture(); return 6; }
  if (auto b = dynamic_cast<const OfficeArtBlipTIFF*>(r)) { *data = &b->picture(); return 7; }
  return -1;
}

}  // namespace

OfficeArtBStoreContainer::OfficeArtBStoreContainer(const OfficeArtBStoreContainer& other)
    : hasHeader(other.hasHeader), absent(other.absent), header(other.header) {
  records.reserve(other.records.size());
  try {
    for (const OfficeArtRecordBase* r : other.records) records.push_back(r->clone());
  } catch (...) {
    free1();
    throw;
  }
}

OfficeArtBStoreContainer& OfficeArtBStoreContainer::operator=(const OfficeArtBStoreContainer& other) {
  if (this != &other) {
    OfficeArtBStoreContainer copy(other);
    records.swap(copy.records);
    forgetIndexes();
    hasHeader = other.hasHeader;
    absent = other.absent;
    header = other.header;
  }
  return *this;
}

void OfficeArtBStoreContainer::free1() {
  for (OfficeArtRecordBase* r : records) delete r;
  records.clear();
  forgetIndexes();
}

void OfficeArtBStoreContainer::forgetIndexes() const {
  indexOfPib_.clear();
  scanned_ = 0;
  scanEntries_ = 0;
  scanPictures_ = 0;
}

void OfficeArtBStoreContainer::reset() {
  free1();
  hasHeader = true;
  header = OfficeArtRecordHeader(15, 2, OfficeArtType::kBStoreContainer, 0);
  absent = false;
}

u64 OfficeArtBStoreContainer::read(Xls& xls, u16& remaining) {
  free1();
  u64 total = 0;
  hasHeader = false;
  if (remaining == 0 && !xls.isContinue(xls.peekInt16())) {
    absent = true;
    return 0;
  }
  // The store's own header, when it is there (its version and instance are not tested).
  {
    xls.setCheckPoint(remaining);
    OfficeArtRecordHeader h;
    bool found = false;
    try {
      h.read(xls, remaining);
      found = !xls.eof() && h.type() == OfficeArtType::kBStoreContainer;
    } catch (const kverror&) {
    }
    if (found) {
      header = h;
      hasHeader = true;
      total += 8;
    } else {
      if (xls.eof()) throw kverror("OfficeArtBStoreContainer: file is corrupt");
      remaining = xls.restoreCheckPoint();
    }
  }
  for (;;) {
    if (remaining == 0 && !xls.isContinue(xls.peekInt16())) break;
    // Look at the next header without consuming it.
    xls.setCheckPoint(remaining);
    u16 type = 0;
    try {
      OfficeArtRecordHeader h;
      h.read(xls, remaining);
      if (!xls.eof()) type = h.type();
    } catch (const kverror&) {
    }
    remaining = xls.restoreCheckPoint();
    std::unique_ptr<OfficeArtRecordBase> record(makeRecord(type));
    if (!record) break;
    records.push_back(record.get());
    OfficeArtRecordBase* r = record.release();
    total += r->read(xls, remaining);
    if (total > xls.fileSize()) throw kverror("OfficeArtBStoreContainer: file is corrupt");
  }
  absent = records.empty() && !hasHeader;
  return total;
}

u64 OfficeArtBStoreContainer::write(Xls& xls, u16& remaining) {
  if (absent) return 0;
  u64 n = 0;
  if (hasHeader) n += header.write(xls, remaining);
  for (OfficeArtRecordBase* r : records) n += r->write(xls, remaining);
  return n;
}

u64 OfficeArtBStoreContainer::size() const {
  if (absent) return 0;
  u64 n = hasHeader ? 8 : 0;
  for (const OfficeArtRecordBase* r : records) n += r->size();
  return n;
}

namespace {

// A picture record of class Blip made from image bytes, with its identifier.
template <class Blip>
std::unique_ptr<OfficeArtRecordBase> makeBlip(const char* bytes, unsigned n, const u8*& uid) {
  std::unique_ptr<Blip> blip(new Blip(bytes, n));
  uid = blip->rgbUid1;
  return std::unique_ptr<OfficeArtRecordBase>(blip.release());
}

}  // namespace

int OfficeArtBStoreContainer::addPicture2(const char* bytes, unsigned int n) {
  if (!bytes || n < 5) throw kverror(kUnknownFormat);
  std::unique_ptr<OfficeArtRecordBase> blip;
  const u8* uid = nullptr;
  u8 kind = 0;  // the entry's btWin32, btMacOS and instance
  // The kinds a picture store holds and can be given; GIF is not among them, nor TIFF (a TIFF
  // record is only ever read from a file).
  switch (pictureKind(bytes, n)) {
    case PICTURETYPE_PNG: blip = makeBlip<OfficeArtBlipPNG>(bytes, n, uid), kind = 6; break;
    case PICTURETYPE_JPEG: blip = makeBlip<OfficeArtBlipJPEG>(bytes, n, uid), kind = 5; break;
    case PICTURETYPE_WMF: blip = makeBlip<OfficeArtBlipWMF>(bytes, n, uid), kind = 3; break;
    case PICTURETYPE_EMF: blip = makeBlip<OfficeArtBlipEMF>(bytes, n, uid), kind = 2; break;
    case PICTURETYPE_DIB: blip = makeBlip<OfficeArtBlipDIB>(bytes, n, uid), kind = 7; break;
    default: throw kverror(kUnknownFormat);
  }
  Uid id;
  std::memcpy(id.bytes, uid, 16);
  std::unique_ptr<OfficeArtFBSE> entry(new OfficeArtFBSE(id, static_cast<unsigned long>(blip->size())));
  entry->btWin32 = entry->btMacOS = kind;
  entry->header.setInstance(kind);

  records.reserve(records.size() + 2);
  // A store read without its own header gets one now: the pictures it holds become its children.
  if (!hasHeader) {
    hasHeader = true;
    header = OfficeArtRecordHeader(15, 2, OfficeArtType::kBStoreContainer, static_cast<u32>(size()));
  }
  header.setLen(static_cast<u32>(header.len() + entry->size() + blip->size()));
  records.push_back(entry.release());
  records.push_back(blip.release());
  absent = false;
  // The one picture number callers see is getPicture's index; in a store read from a file,
  // entries without a picture record make it differ from the entry count.
  return pictureSize() - 1;
}

int OfficeArtBStoreContainer::calcId() const {
  int entries = 0;
  for (const OfficeArtRecordBase* r : records)
    if (isEntry(r)) ++entries;
  return entries - 1;
}

int OfficeArtBStoreContainer::pictureSize() const {
  int pictures = 0;
  for (const OfficeArtRecordBase* r : records)
    if (!isEntry(r)) ++pictures;
  return pictures;
}

int OfficeArtBStoreContainer::getPicture(int index, const char** bytes, unsigned int* n) const {
  if (index < 0) throw kverror("index is out of range");
  int b = 0;
  for (const OfficeArtRecordBase* r : records) {
    if (isEntry(r)) continue;
    if (b++ != index) continue;
    const std::vector<char>* data = nullptr;
    const int type = pictureOf(r, &data);
    if (type < 0) throw kverror(kUnknownFormat);
    if (bytes) *bytes = data->data();
    if (n) *n = static_cast<unsigned int>(data->size());
    return type;
  }
  throw kverror("index is out of range");
}

int OfficeArtBStoreContainer::picIdx(int pib) const {
  int entries = 0;
  for (size_t i = 0; i + 1 < records.size(); ++i) {
    if (isEntry(records[i]) && ++entries == pib) return static_cast<int>(i + 1);
  }
  throw kverror("pictureId is out of range");
}

void OfficeArtBStoreContainer::addPicRef(int pib) {
  const int p = picIdx(pib);
  if (auto entry = dynamic_cast<OfficeArtFBSE*>(records[size_t(p) - 1])) ++entry->cRef;
}

int OfficeArtBStoreContainer::indexToPib(int index) const {
  int e = 0, b = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    if (isEntry(records[i])) {
      ++e;
      continue;
    }
    if (b++ != index) continue;
    // Only a picture record right after its entry belongs to that entry.
    if (i > 0 && isEntry(records[i - 1])) return e;
    break;
  }
  throw kverror("index is out of range");
}

// The first picture record after the pib-th entry and before the next one.
int OfficeArtBStoreContainer::pibToIndex(int pib) const {
  if (scanned_ > records.size()) forgetIndexes();
  for (; scanned_ < records.size(); ++scanned_) {
    if (isEntry(records[scanned_])) {
      ++scanEntries_;
      continue;
    }
    if (indexOfPib_.size() <= size_t(scanEntries_)) indexOfPib_.resize(size_t(scanEntries_) + 1, -1);
    if (indexOfPib_[size_t(scanEntries_)] < 0) indexOfPib_[size_t(scanEntries_)] = scanPictures_;
    ++scanPictures_;
  }
  return pib >= 0 && size_t(pib) < indexOfPib_.size() ? indexOfPib_[size_t(pib)] : -1;
}

}  // namespace korvo
