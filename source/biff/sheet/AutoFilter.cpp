#include "biff/sheet/AutoFilter.h"

#include "biff/stream/RecordIo.h"

namespace korvo {

namespace {

constexpr const char* kSizeError = "AutoFilter size is incorrect";

void readOper(Xls& xls, AFDOper& oper) {
  oper.vt = recordio::readU8(xls, kSizeError);
  oper.grbitSign = recordio::readU8(xls, kSizeError);
  recordio::readExact(xls, reinterpret_cast<char*>(oper.value), 8, kSizeError);
}

void writeOper(ContinueWriter& out, const AFDOper& oper) {
  out.put8(oper.vt);
  out.put8(oper.grbitSign);
  out.put(oper.value, 8);
}

}  // namespace

long AutoFilter::readString(Xls& xls, const AFDOper& oper, XLUnicodeStringNoCch<wchar_t>& str, u16& left) {
  if (!oper.hasString()) return 0;
  if (left < 1) throw kverror(kSizeError);
  // The option byte says how many bytes the characters take: checked against the body before
  // the string reader, which would go on into the next record, takes them.
  const u8 option = u8(xls.peekInt16() & 0xFF);
  if (option > 1) throw kverror(kSizeError);
  const u16 bytes = u16(1 + oper.cch() * (option == 1 ? 2 : 1));
  if (bytes > left) throw kverror(kSizeError);
  u16 remaining = bytes;
  const long n = str.read(xls, oper.cch(), pool_, false, remaining);
  if (xls.eof()) throw kverror(kSizeError);
  // A string held shorter than its count (a NUL among its characters) would be written with a
  // count that disagrees with the condition's.
  if (str.size() != bytes) throw kverror(kSizeError);
  left = u16(left - bytes);
  return n;
}

long AutoFilter::read(Xls& xls, u16 size) {
  if (size < kFixedSize) throw kverror(kSizeError);
  AutoFilter next(pool_);
  next.iEntry_ = recordio::readU16(xls, kSizeError);
  next.flags_ = recordio::readU16(xls, kSizeError);
  readOper(xls, next.doper1_);
  readOper(xls, next.doper2_);
  u16 left = u16(size - kFixedSize);
  next.readString(xls, next.doper1_, next.str1_, left);
  next.readString(xls, next.doper2_, next.str2_, left);
  if (left != 0) throw kverror(kSizeError);
  *this = next;
  return size;
}

u16 AutoFilter::size() const {
  long n = kFixedSize;
  if (doper1_.hasString()) n += str1_.size();
  if (doper2_.hasString()) n += str2_.size();
  return u16(n);
}

long AutoFilter::write(Xls& xls) const {
  ContinueWriter out(xls, kId, size());
  out.put16(iEntry_);
  out.put16(flags_);
  writeOper(out, doper1_);
  writeOper(out, doper2_);
  if (doper1_.hasString()) str1_.write(out);
  if (doper2_.hasString()) str2_.write(out);
  return out.close();
}

}  // namespace korvo
