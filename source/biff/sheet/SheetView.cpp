/*
 * Reads and writes the bodies of the sheet's view records, whose lengths vary with the file
 * version or with a count inside them. Each read checks the size it is given against those forms
 * and throws a size error on a mismatch. The variable-length reads fill locals first and assign
 * the members near the end, so a record that fails midway does not leave half of its fields
 * changed. The writes compute the length from what is held.
 */
#include "biff/sheet/SheetView.h"

#include "biff/stream/RecordIo.h"

namespace korvo {

// ---- Window2 ----

long Window2::read(Xls& xls, u16 size, bool biff5) {
  // BIFF5 takes only 10 bytes, BIFF8 also 18 and more; sizes 11 to 17 fail in both. A size of 18
  // or more on the next line therefore means BIFF8.
  if (size != 10 && (biff5 || size < 18)) throw sizeError(kName);
  if (size >= 18) return FixedRecord<Window2>::read(xls, size);
  // The fields a 10-byte body lacks keep their defaults, such as the zoom scales at 0.
  Window2 head(0);
  const char* failure = "Window2 size is incorrect";
  head.grbit_ = recordio::readU16(xls, failure);
  head.rwTop_ = recordio::readU16(xls, failure);
  head.colLeft_ = recordio::readU16(xls, failure);
  if (biff5) {
    // Read only to move the stream past these four bytes; icvHdr_ keeps its default.
    recordio::readU32(xls, failure);  // an RGB colour; BIFF8 names a palette entry instead
  } else {
    head.icvHdr_ = recordio::readU16(xls, failure);
    head.reserved2_ = recordio::readU16(xls, failure);
  }
  *this = head;
  return size;
}

// ---- Pane ----

void Pane::freeze(u16 rows, u16 cols) {
  x_ = cols;
  y_ = rows;
  rwTop_ = rows;
  colLeft_ = cols;
  // With no frozen rows or columns the pane is 3, with columns only 1, with rows only 2, with both
  // 0. So freeze(1, 0) gives 2, a pane that exists() accepts for rows alone.
  pnnAcct_ = rows == 0 ? (cols == 0 ? 3 : 1) : (cols == 0 ? 2 : 0);
  reserved_ = 0;
  absent_ = false;
}

// ---- Selection ----

long Selection::read(Xls& xls, u16 size) {
  if (size < 9) throw sizeError(kName);
  const char* failure = "Selection size is incorrect";
  const u8 pnn = recordio::readU8(xls, failure);
  const u16 rwAct = recordio::readU16(xls, failure);
  const u16 colAct = recordio::readU16(xls, failure);
  const u16 irefAct = recordio::readU16(xls, failure);
  const u16 cref = recordio::readU16(xls, failure);
  // Checked before the vector is sized, so a count too large for the body allocates nothing. Two
  // ranges end at byte 21, so a size of 20 fails.
  if (9u + 6u * cref > size) throw sizeError(kName);
  std::vector<RefU> refs(cref);
  for (RefU& r : refs)
    if (r.read(xls) != RefU::size() || xls.eof()) throw sizeError(kName);
  // The tail gets the bytes left over and the offset where they begin: a size of 23 with two
  // ranges leaves 2 bytes from offset 21.
  tail_.read(xls, long(size) - 9 - 6 * long(cref), u16(9 + 6 * cref));
  pnn_ = pnn;
  rwAct_ = rwAct;
  colAct_ = colAct;
  irefAct_ = irefAct;
  refs_.swap(refs);
  return size;
}

long Selection::write(Xls& xls) const {
  long n = writeHeader(xls, kId, 9 + 6 * long(refs_.size()) + tail_.size(), kName);
  n += recfield::write(xls, pnn_);
  n += xls.writeInt16(rwAct_);
  n += xls.writeInt16(colAct_);
  n += xls.writeInt16(irefAct_);
  n += xls.writeInt16(u16(refs_.size()));
  for (const RefU& r : refs_) n += r.write(xls);
  return n + tail_.write(xls);
}

// ---- SheetExt ----

namespace {
constexpr u32 kSheetExtShort = 20, kSheetExtLong = 40;
}

long SheetExt::read(Xls& xls, u16 size) {
  if (size < kSheetExtShort) throw sizeError(kName);
  const char* failure = "SheetExt size is incorrect";
  SheetExt ext;
  u16 remaining = size;
  ext.frt_.read(xls, remaining);
  ext.cb_ = recordio::readU32(xls, failure);
  ext.flags_ = recordio::readU32(xls, failure);
  ext.present_ = true;
  // A cb of 40 demands a 40-byte body and any other value a 20-byte one, so the optional fields
  // are read only where the body holds them.
  if (size != (ext.cb_ == kSheetExtLong ? kSheetExtLong : kSheetExtShort)) throw sizeError(kName);
  if (ext.cb_ == kSheetExtLong) {
    ext.optFlags_ = recordio::readU32(xls, failure);
    ext.xclrType_ = recordio::readU32(xls, failure);
    ext.xclrValue_ = recordio::readU32(xls, failure);
    double tint = 0;
    if (xls.readDouble(&tint) != 8 || xls.eof()) throw sizeError(kName);
    ext.numTint_ = tint;
  }
  *this = ext;
  return size;
}

long SheetExt::write(Xls& xls) const {
  if (!present_ && cb_ == 0) return 0;
  // Any cb but 40 selects the 20-byte form, and cb itself is written as held.
  const bool full = cb_ == kSheetExtLong;
  long n = xls.write(kId, u16(full ? kSheetExtLong : kSheetExtShort));
  n += frt_.write(xls);
  n += xls.writeInt32(cb_);
  n += xls.writeInt32(flags_);
  if (full) {
    n += xls.writeInt32(optFlags_);
    n += xls.writeInt32(xclrType_);
    n += xls.writeInt32(xclrValue_);
    n += xls.writeDouble(numTint_);
  }
  return n;
}

// The bits of the flags above the colour index (conditional formats calculated, not
// published) stay as they were.
void SheetExt::setColor(unsigned color) {
  flags_ = (flags_ & ~0x7Fu) | (color & 0x7F);
  // The short form makes write leave out the optional fields, though they keep their values in
  // memory.
  cb_ = kSheetExtShort;
  present_ = true;
}

void SheetExt::setColor(int red, int green, int blue) {
  flags_ = (flags_ & ~0x7Fu) | 0x7F;
  optFlags_ = (optFlags_ & ~0x7Fu) | 0x7F;
  xclrType_ = 2;  // RGB
  // Red goes in the lowest byte and the top byte is always 0xFF: (255, 128, 0) gives 0xFF0080FF.
  xclrValue_ = (u32(red) & 0xFF) | ((u32(green) & 0xFF) << 8) | ((u32(blue) & 0xFF) << 16) | 0xFF000000u;
  numTint_ = 0.0;
  cb_ = kSheetExtLong;
  present_ = true;
}

// ---- PhoneticInfo ----

long PhoneticInfo::read(Xls& xls, u16 size) {
  if (size < 6) throw sizeError(kName);
  const char* failure = "PhoneticInfo size is incorrect";
  const u16 ifnt = recordio::readU16(xls, failure);
  const u16 phs = recordio::readU16(xls, failure);
  const u16 count = recordio::readU16(xls, failure);
  // The size must match exactly, as no tail is kept: three ranges need 30 bytes.
  if (6u + 8u * count != size) throw sizeError(kName);
  std::vector<Ref8> refs(count);
  u16 remaining = u16(size - 6);
  for (Ref8& r : refs) r.read(xls, remaining);
  if (xls.eof()) throw sizeError(kName);
  ifnt_ = ifnt;
  phs_ = phs;
  refs_.swap(refs);
  absent_ = false;
  return size;
}

long PhoneticInfo::write(Xls& xls) const {
  // A default-built object is not absent, so it writes a 6-byte body with no ranges.
  if (absent_) return 0;
  long n = writeHeader(xls, kId, 6 + 8 * long(refs_.size()), kName);
  n += xls.writeInt16(ifnt_);
  n += xls.writeInt16(phs_);
  n += xls.writeInt16(u16(refs_.size()));
  for (const Ref8& r : refs_) n += r.write(xls);
  return n;
}

}  // namespace korvo
