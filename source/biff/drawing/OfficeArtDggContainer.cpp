#include "biff/drawing/OfficeArtDggContainer.h"

#include "core/kverror.h"

namespace korvo {

u64 OfficeArtDggContainer::read(Xls& xls, u16& remaining) {
  if (OfficeArtRecordBase::read(xls, remaining) == 0) throw kverror(recordError("OfficeArtDggContainer"));
  u64 n = 8;
  n += block.read(xls, remaining);
  // The drawing group ends with its last BIFF record. A Continue record after the block carries
  // the members on, so they are read from it rather than left behind as a stray record.
  if (remaining == 0 && !xls.isContinue(xls.peekInt16())) return n;
  n += store.read(xls, remaining);
  n += fopt.read(xls, remaining);
  n += tertiaryFopt.read(xls, remaining);
  n += colorMru.read(xls, remaining);
  n += splitColors.read(xls, remaining);
  const size_t before = rawTail.size();
  readTail(xls, remaining);
  return n + (rawTail.size() - before);
}

void OfficeArtDggContainer::readTail(Xls& xls, u16& remaining) {
  const std::string failure = recordError("OfficeArtDggContainer");
  ContinueReader tail(xls, failure.c_str());
  tail.take(remaining);
  tail.takeContinues();
  rawTail.insert(rawTail.end(), tail.body().begin(), tail.body().end());
  remaining = 0;
}

void OfficeArtDggContainer::readMore(Xls& xls, u16 length) {
  u16 remaining = length;
  const DrawingGroupContinues also(xls);
  readTail(xls, remaining);
}

u64 OfficeArtDggContainer::write(Xls& xls, u16& remaining) {
  if (this->absent) return 0;
  u64 n = OfficeArtRecordBase::write(xls, remaining);
  n += block.write(xls, remaining);
  n += store.write(xls, remaining);
  n += fopt.write(xls, remaining);
  n += tertiaryFopt.write(xls, remaining);
  n += colorMru.write(xls, remaining);
  n += splitColors.write(xls, remaining);
  writePieces(xls, remaining, rawTail.data(), rawTail.size());
  return n + rawTail.size();
}

u64 OfficeArtDggContainer::size() const {
  if (this->absent) return 0;
  return 8 + block.size() + store.size() + fopt.size() + tertiaryFopt.size() + colorMru.size() +
         splitColors.size() + rawTail.size();
}

void OfficeArtDggContainer::reset() {
  block.reset();
  block.recomputeLength = true;
  store.reset();
  fopt.clear();
  fopt.absent = true;
  fopt.recomputeLength = true;
  tertiaryFopt.clear();
  tertiaryFopt.absent = true;
  tertiaryFopt.recomputeLength = true;
  colorMru.colors.clear();
  colorMru.header.setInstance(0);
  colorMru.absent = true;
  colorMru.recomputeLength = true;
  splitColors.setDefaults();
  splitColors.absent = true;
  splitColors.recomputeLength = true;
  rawTail.clear();
  this->absent = false;
  this->recomputeLength = true;
  this->header = OfficeArtRecordHeader(15, 0, OfficeArtType::kDggContainer, 0);
}

void OfficeArtDggContainer::init() {
  if (!block.absent) return;
  block.init();
  this->recomputeLength = true;
  // A group read from a file without its block keeps the pictures and properties it has; a
  // book's first drawing group has no picture store until a picture is added.
  if (store.size() <= 8) store.absent = true;
  if (fopt.absent || fopt.size() <= 8) {
    fopt.clear();
    fopt.addProperty(OfficeArtFOPTE(OfficeArtFOPTEOPID(0x00BF, false, false), 0x08000041), {});
    fopt.addProperty(OfficeArtFOPTE(OfficeArtFOPTEOPID(0x0181, false, false), 0x08000041), {});
    fopt.addProperty(OfficeArtFOPTE(OfficeArtFOPTEOPID(0x01C0, false, false), 0x08000040), {});
  }
  if (splitColors.absent) {
    splitColors.setDefaults();
    splitColors.absent = false;
  }
}

}  // namespace korvo
