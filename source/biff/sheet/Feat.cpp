/*
 * Reads, writes and edits a sheet's shared feature blocks: one header record, then records that
 * each apply a feature to a list of ranges. Bytes after the known fields are held as raw strings,
 * so features the code does not interpret are written back too. Reading fills a local object and
 * assigns it at the end, so a read that throws leaves the target as it was. Type setters run
 * before the value setters, which depend on the type and on the data bytes it provides.
 */
#include "biff/sheet/Feat.h"

#include "biff/stream/RecordIo.h"

namespace korvo {

namespace {

// What follows the fixed fields of a record whose body holds `size` bytes, of which `fixed`
// were read.
std::string readRest(Xls& xls, u16 size, size_t fixed, const char* failure) {
  // The subtraction is unsigned, so callers must first make sure that size is at least fixed.
  std::string rest;
  recordio::readPiece(xls, size - fixed, rest, failure);
  return rest;
}

}  // namespace

long FeatHead::read(Xls& xls, const char* name) {
  const long n = readFields(xls, *this);
  if (n != 19 || xls.eof()) throw sizeError(name);
  return n;
}

// ---- FeatHdr ----

long FeatHdr::read(Xls& xls, u16 size) {
  if (size <= 18) throw sizeError(kName);
  FeatHdr hdr;
  hdr.head_.read(xls, kName);
  hdr.data_ = readRest(xls, size, 19, "FeatHdr size is incorrect");
  *this = hdr;
  return size;
}

long FeatHdr::write(Xls& xls) const {
  const long n = writeHeader(xls, kId, long(size()), kName) + head_.write(xls);
  return n + recordio::writeBytes(xls, data_);
}

void FeatHdr::setSharedFeatureType(u16 type) {
  head_.isf = type;
  if (type == ISFPROTECTION) {
    // resize keeps bytes already there and pads with zeros, so data_ holds the four bytes that
    // setEnhancedProtection overwrites.
    data_.resize(4, '\0');
    head_.value = 0xFFFFFFFFu;
  } else if (type == ISFFEC2) {
    data_.clear();
    head_.value = 0;
  }
}

void FeatHdr::setEnhancedProtection(int value) {
  setSharedFeatureType(ISFPROTECTION);
  // A 32-bit field of which the 16 low bits are kept.
  le::put<u32>(&data_[0], u32(value) & 0xFFFF);
}

// ---- Feat ----

long Feat::read(Xls& xls, u16 size) {
  const char* failure = "Feat size is incorrect";
  if (size < 27) throw sizeError(kName);
  Feat feat;
  feat.head_.read(xls, kName);
  const u16 cref = recordio::readU16(xls, failure);
  feat.cbFeatData_ = recordio::readU32(xls, failure);
  feat.reserved3_ = recordio::readU16(xls, failure);
  // The fixed part is 19 + 2 + 4 + 2 = 27 bytes and a range takes 8, so cref = 3 needs a size of
  // at least 51. Passing this test also means that 8 * cref fits the u16 below.
  if (27u + 8u * cref > size) throw sizeError(kName);
  feat.refs_.resize(cref);
  u16 remaining = u16(8 * cref);
  for (Ref8U& r : feat.refs_) r.read(xls, remaining);
  if (xls.eof()) throw sizeError(kName);
  feat.data_ = readRest(xls, size, 27 + 8u * cref, failure);
  *this = feat;
  return size;
}

long Feat::read(Xls& xls) { return 4 + read(xls, readHeader(xls, kId, kName)); }

long Feat::write(Xls& xls) const {
  long n = writeHeader(xls, kId, long(size()), kName) + head_.write(xls);
  n += xls.writeInt16(u16(refs_.size()));
  n += xls.writeInt32(cbFeatData_);
  n += xls.writeInt16(reserved3_);
  for (const Ref8U& r : refs_) n += r.write(xls);
  return n + recordio::writeBytes(xls, data_);
}

void Feat::setSharedFeatureType(u16 type) {
  head_.isf = type;
  if (type != FeatHdr::ISFFEC2) return;
  cbFeatData_ = 4;
  data_.resize(4, '\0');
}

unsigned Feat::ignoredError() const {
  // The cast through u8 stops sign extension where char is signed: a stored 0x80 gives 128.
  return head_.isf == FeatHdr::ISFFEC2 && data_.size() >= 4 ? unsigned(u8(data_[0])) : 0u;
}

void Feat::setIgnoredError(unsigned value) {
  if (head_.isf != FeatHdr::ISFFEC2) return;
  if (data_.empty()) {
    data_.assign(4, '\0');
    cbFeatData_ = 4;
  }
  data_[0] = char(value & 0xFF);
}

// Both corners must lie in the same range, bounds included. Ranges of rows 0..4 and 5..9 do not
// together contain rows 0..9.
bool Feat::contains(u16 rowFirst, u16 colFirst, u16 rowLast, u16 colLast) const {
  auto inside = [](u16 v, u16 lo, u16 hi) { return lo <= v && v <= hi; };
  for (const Ref8U& r : refs_)
    if (inside(rowFirst, r.rwFirst, r.rwLast) && inside(rowLast, r.rwFirst, r.rwLast) &&
        inside(colFirst, r.colFirst, r.colLast) && inside(colLast, r.colFirst, r.colLast))
      return true;
  return false;
}

bool Feat::addRef(u16 rowFirst, u16 colFirst, u16 rowLast, u16 colLast) {
  if (contains(rowFirst, colFirst, rowLast, colLast)) return false;
  Ref8U r;
  r.rwFirst = rowFirst;
  r.rwLast = rowLast;
  r.colFirst = colFirst;
  r.colLast = colLast;
  refs_.push_back(r);
  return true;
}

// ---- FeatBlock ----

long FeatBlock::read(Xls& xls, u16 size) {
  FeatBlock block;
  long n = block.hdr_.read(xls, size);
  // Peeking leaves the first record of another kind unread for the caller. Each ContinueFrt goes
  // to the Feat just before it, which keeps their order on writing.
  while (Feat::checkBegin(xls.peekInt16())) {
    FeatRec rec;
    n += rec.feat.read(xls);
    while (ContinueFrt::checkBegin(xls.peekInt16())) {
      rec.continues.emplace_back();
      n += rec.continues.back().read(xls);
    }
    block.feats_.push_back(std::move(rec));
  }
  *this = std::move(block);
  return n;
}

long FeatBlock::write(Xls& xls) const {
  long n = hdr_.write(xls);
  for (const FeatRec& rec : feats_) {
    n += rec.feat.write(xls);
    for (const ContinueFrt& c : rec.continues) n += c.write(xls);
  }
  return n;
}

bool FeatBlock::addIgnoredError(u16 rowFirst, u16 colFirst, u16 rowLast, u16 colLast, unsigned iError) {
  Feat* last = nullptr;
  // The loop runs on after a match, because a later Feat with the same bits may already hold the
  // range. last points into feats_, so it must be used before the push_back below, which may move
  // the elements.
  for (FeatRec& rec : feats_) {
    if (rec.feat.sharedFeatureType() != FeatHdr::ISFFEC2 || rec.feat.ignoredError() != iError) continue;
    if (rec.feat.contains(rowFirst, colFirst, rowLast, colLast)) return false;
    last = &rec.feat;
  }
  // A Feat full of ranges, or one whose loaded trailing data leaves no room for another range,
  // is followed by a new one rather than outgrowing its record.
  if (last && last->rangeCount() < Feat::kMaxRanges && last->size() + 8 <= kMaxRecordData)
    return last->addRef(rowFirst, colFirst, rowLast, colLast);
  FeatRec rec;
  rec.feat.setSharedFeatureType(FeatHdr::ISFFEC2);
  rec.feat.setIgnoredError(iError);
  rec.feat.addRef(rowFirst, colFirst, rowLast, colLast);
  feats_.push_back(std::move(rec));
  return true;
}

}  // namespace korvo
