/*
 * Holds the property tables in memory and moves them to and from the stream. A table's header
 * carries what its list needs: the instance is the entry count and len covers entries plus complex
 * data. Reading therefore goes header first, then setParam, which sizes the list and notes the
 * complex bytes still to come, then the list's own read. Writing sends the header, the entries and
 * the complex block in that same order.
 */
#include "biff/drawing/OfficeArtFOPTBase.h"

#include "core/kverror.h"

namespace korvo {

OfficeArtFOPTEOPID::OfficeArtFOPTEOPID(u16 opid, bool fBid, bool fComplex) {
  // The top two bits of the word are flags: an opid of 0x4000 would read back as opid 0 with fBid
  // set.
  if (opid >= 0x4000) throw kverror("error in OfficeArtFOPTEOPID");
  word_ = static_cast<u16>(opid | (fBid ? 0x4000 : 0) | (fComplex ? 0x8000 : 0));
}

u64 OfficeArtFOPTEOPID::read(Xls& xls, u16& remaining) {
  return xls.readInt16(&word_, remaining);
}

u64 OfficeArtFOPTEOPID::write(Xls& xls, u16& remaining) const {
  return xls.writeInt16(word_, remaining);
}

u64 OfficeArtFOPTE::read(Xls& xls, u16& remaining) {
  opid_.read(xls, remaining);
  xls.checkContinue(remaining);
  u32 op = 0;
  xls.readInt32(&op, remaining);
  op_ = static_cast<int32_t>(op);
  xls.checkContinue(remaining);
  return 6;
}

u64 OfficeArtFOPTE::write(Xls& xls, u16& remaining) const {
  opid_.write(xls, remaining);
  xls.writeInt32(static_cast<u32>(op_), remaining);
  return 6;
}

OfficeArtRGFOPTE::OfficeArtRGFOPTE(int32_t pib) {
  entries.emplace_back(OfficeArtFOPTEOPID(0x0104, true, false), pib);
  // The value 4 must equal the size of `complex` below; the identifier word becomes 0xC105.
  entries.emplace_back(OfficeArtFOPTEOPID(0x0105, true, true), 4);
  // pibName: the UTF-16 text "3" with its terminating zero.
  complex = {0x33, 0x00, 0x00, 0x00};
}

u64 OfficeArtRGFOPTE::addProperty(const OfficeArtFOPTE& entry, const std::vector<u8>& bytes) {
  // The entry's value is stored as given, so for a complex property the caller sets it to the byte
  // count beforehand.
  entries.push_back(entry);
  complex.insert(complex.end(), bytes.begin(), bytes.end());
  return 6 + bytes.size();
}

void OfficeArtRGFOPTE::clear() {
  entries.clear();
  complex.clear();
  pendingComplex_ = 0;
}

void OfficeArtRGFOPTE::setParam(u32 count, u32 len) {
  // With count 2 and len 16, the entries take 12 bytes and 4 complex bytes stay pending.
  if (u64(len) < 6 * u64(count)) throw kverror("error in record OfficeArtRGFOPTE");
  entries.assign(count, OfficeArtFOPTE());
  complex.clear();
  pendingComplex_ = len - 6 * u64(count);
}

u64 OfficeArtRGFOPTE::read(Xls& xls, u16& remaining) {
  u64 n = 0;
  for (OfficeArtFOPTE& e : entries) n += e.read(xls, remaining);
  checkNotEnded(xls, "OfficeArtRGFOPTE");
  readPieces(xls, remaining, pendingComplex_, complex, "OfficeArtRGFOPTE");
  n += pendingComplex_;
  // The announcement is used up, so a later read without setParam expects no complex bytes.
  pendingComplex_ = 0;
  return n;
}

u64 OfficeArtRGFOPTE::write(Xls& xls, u16& remaining) const {
  // A list starts in a fresh Continue record when the current one is full. An empty list has
  // nothing to start, and opening a record for it would leave an empty Continue record behind.
  if (remaining == 0 && size() > 0) writeContinue(xls, remaining);
  u64 n = 0;
  for (const OfficeArtFOPTE& e : entries) n += e.write(xls, remaining);
  writePieces(xls, remaining, complex.data(), complex.size());
  return n + complex.size();
}

template <u16 Type>
u64 OfficeArtFOPTBase<Type>::read(Xls& xls, u16& remaining) {
  // The mask of 3 compares only ver and type, because the instance varies with the entry count.
  if (OfficeArtRecordBase::read(xls, remaining) == 0) return 0;
  // The complex bytes are bounded by the file before anything is read for them.
  if (this->header.len() > xls.fileSize()) throw kverror(recordError("OfficeArtFOPT"));
  list.setParam(this->header.instance(), this->header.len());
  return 8 + list.read(xls, remaining);
}

template <u16 Type>
u64 OfficeArtFOPTBase<Type>::write(Xls& xls, u16& remaining) {
  if (this->absent) return 0;
  u64 n = OfficeArtRecordBase::write(xls, remaining);
  return n + list.write(xls, remaining);
}

template <u16 Type>
u64 OfficeArtFOPTBase<Type>::addProperty(const OfficeArtFOPTE& entry, const std::vector<u8>& bytes) {
  u64 n = list.addProperty(entry, bytes);
  this->header.setInstance(static_cast<u16>(this->header.instance() + 1));
  this->absent = false;
  return n;
}

template <u16 Type>
void OfficeArtFOPTBase<Type>::clear() {
  list.clear();
  this->header.setInstance(0);
}

// The member bodies live in this source file, so each table type used elsewhere must be
// instantiated here to link.
template class OfficeArtFOPTBase<OfficeArtType::kFOPT>;
template class OfficeArtFOPTBase<OfficeArtType::kSecondaryFOPT>;
template class OfficeArtFOPTBase<OfficeArtType::kTertiaryFOPT>;

}  // namespace korvo
