/*
 * Reads and writes the bodies of small workbook records whose layout needs more than a plain field
 * list. A read method gets the body length from a header already consumed and must use up exactly
 * that many bytes, because the next header follows directly. Fixed fields come first; what follows
 * them is either kept in a tail and written back, or skipped. The write methods emit the header
 * themselves, with a length computed from the same fields and tail they then write.
 */
#include "biff/globals/GlobalRecords.h"

#include <iostream>

#include "core/kverror.h"
#include "biff/stream/Bof.h"

namespace korvo {

// ---- Mms ----

long Mms::read(Xls& xls, uint16_t size) {
  // An empty body leaves the fields and the tail as they were.
  if (size == 0) return 0;
  if (size < 2) throw kverror("Mms size is incorrect");
  char b[2] = {0, 0};
  long n = xls.read(b, 2);
  reserved1 = static_cast<uint8_t>(b[0]);
  reserved2 = static_cast<uint8_t>(b[1]);
  // The last argument is the count of body bytes already read. A body of 10 leaves 8 for the tail.
  return n + tail.read(xls, size - 2, 2);
}

long Mms::write(Xls& xls) const {
  const char b[2] = {static_cast<char>(reserved1), static_cast<char>(reserved2)};
  return xls.write(kId, static_cast<uint16_t>(2 + tail.size())) + xls.write(b, 2) +
         tail.write(xls);
}

void Mms::dump() const {
  std::wcout << L"[Mms reserved1=" << unsigned(reserved1) << L" reserved2=" << unsigned(reserved2) << L"]" << std::endl;
}

// ---- InterfaceHdr ----

long InterfaceHdr::read(Xls& xls, uint16_t size) {
  if (size == 0) return 0;
  if (size < 2) throw kverror("InterfaceHdr size is incorrect");
  long n = xls.readInt16(&codePage);
  return n + tail.read(xls, size - 2, 2);
}

long InterfaceHdr::write(Xls& xls) const {
  return xls.write(kId, static_cast<uint16_t>(2 + tail.size())) +
         xls.writeInt16(codePage) + tail.write(xls);
}

void InterfaceHdr::dump() const {
  std::wcout << L"[InterfaceHdr codePage=" << codePage << L"]" << std::endl;
}

// ---- RRTabId ----

void RRTabId::update(size_t n) {
  // Earlier identifiers are overwritten, not kept: n = 3 gives 1, 2, 3 whatever the list held, and
  // n = 0 empties it.
  rgtabid.resize(n);
  for (size_t i = 0; i < n; ++i) rgtabid[i] = static_cast<uint16_t>(i + 1);
}

long RRTabId::read(Xls& xls, uint16_t size) {
  if (size & 1) throw kverror("RRTabId size is incorrect");
  if (size == 0) return 0;
  // Identifiers gather in a local list and are swapped in at the end, so a record cut short by the
  // end of the stream leaves rgtabid unchanged.
  std::vector<uint16_t> ids;
  long n = 0;
  for (uint16_t i = 0; i < size / 2; ++i) {
    uint16_t id = 0;
    n += xls.readInt16(&id);
    if (xls.eof()) throw kverror("RRTabId size is incorrect");
    ids.push_back(id);
  }
  rgtabid.swap(ids);
  return n;
}

long RRTabId::write(Xls& xls) const {
  long n = xls.write(kId, static_cast<uint16_t>(2 * rgtabid.size()));
  for (uint16_t id : rgtabid) n += xls.writeInt16(id);
  return n;
}

void RRTabId::dump() const {
  std::wcout << L"[RRTabId rgtabid=(";
  for (size_t i = 0; i < rgtabid.size(); ++i) std::wcout << (i ? L" " : L"") << rgtabid[i];
  std::wcout << L")]" << std::endl;
}

// ---- BookExt ----

void BookExt::reset() {
  rt = kId;
  grbitFrt = 0;
  reserved1 = reserved2 = 0;
  cb = 21;
  flags = 0;
  grbit1 = 0x9E;
  grbit2 = 0;
  // 21 means the 20 fixed bytes plus grbit1; grbit2 has a value but is not written at this size.
  size = 21;
}

long BookExt::read(Xls& xls, uint16_t size) {
  if (size < 20) throw kverror("BookExt size is incorrect");
  long n = xls.readInt16(&rt) + xls.readInt16(&grbitFrt) + xls.readInt32(&reserved1) +
           xls.readInt32(&reserved2) + xls.readInt32(&cb) + xls.readInt32(&flags);
  // A flag byte the record is too short for keeps its previous value; the size stored below stops
  // write from emitting it.
  if (size >= 21) n += xls.read(reinterpret_cast<char*>(&grbit1), 1);
  if (size >= 22) n += xls.read(reinterpret_cast<char*>(&grbit2), 1);
  // Later versions of the record grow; what follows the fields known here is dropped.
  if (size > 22) n += skipBytes(xls, size - 22);
  // Records which optional bytes exist, for write to repeat. A body of 25 skips 3 bytes and stores
  // 22; a body of 20 stores 20. The member needs this-> because the parameter has the same name.
  this->size = size < 22 ? size : 22;
  return n;
}

long BookExt::write(Xls& xls) const {
  long n = xls.write(kId, size) + xls.writeInt16(rt) + xls.writeInt16(grbitFrt) +
           xls.writeInt32(reserved1) + xls.writeInt32(reserved2) + xls.writeInt32(cb) + xls.writeInt32(flags);
  // These thresholds must match those in read, since size is also the length already put in the
  // header.
  if (size >= 21) n += xls.write(reinterpret_cast<const char*>(&grbit1), 1);
  if (size >= 22) n += xls.write(reinterpret_cast<const char*>(&grbit2), 1);
  return n;
}

void BookExt::dump() const {
  std::wcout << L"[BookExt rt=" << rt << L" grbitFrt=" << grbitFrt << L" cb=" << cb << L" flags=" << flags
             << L" grbit1=" << unsigned(grbit1) << L" grbit2=" << unsigned(grbit2) << L"]" << std::endl;
}

// ---- BoundSheet8 ----

template <class C>
long BoundSheet8<C>::read(Xls& xls, uint16_t size) {
  // The sheet's position, state and type take 6 bytes, which leaves at least 2 for the name.
  if (size < 8) throw kverror("BoundSheet8 size is incorrect");
  long n = xls.readInt32(&lbPlyPos);
  char b[2] = {0, 0};
  n += xls.read(b, 2);
  hsState = static_cast<uint8_t>(b[0]);
  dt = static_cast<uint8_t>(b[1]);
  n += stName.read(xls, book_->bofVersion() <= BofVersionBiff5, book_->pool());
  // The record must hold the name; bytes after it are skipped so the next header is read where
  // it stands.
  if (n > size) throw kverror("BoundSheet8 size is incorrect");
  const long rest = size - n;
  const long got = book_->bofVersion() <= BofVersionBiff5 ? skipBytes(xls, rest) : tail_.read(xls, rest, uint16_t(n));
  // A shortfall means the stream ended inside the record. Past this check the whole body is
  // consumed, so size is the exact count to return.
  if (got != rest) throw kverror("BoundSheet8 size is incorrect");
  return size;
}

template <class C>
long BoundSheet8<C>::write(Xls& xls) const {
  long n = xls.write(kId, static_cast<uint16_t>(6 + stName.size() + tail_.size()));
  n += xls.writeInt32(lbPlyPos);
  const char b[2] = {static_cast<char>(hsState), static_cast<char>(dt)};
  n += xls.write(b, 2);
  // Agrees with the length above: a name of size 0 adds nothing there and so must write nothing
  // here.
  if (stName.size() != 0) n += stName.write(xls);
  return n + tail_.write(xls);
}

// ---- DxGCol ----

long DxGCol::read(Xls& xls, uint16_t size) {
  // Reading two bytes of a shorter record would take them from the next record's header.
  if (size < 2) throw kverror("DxGCol size is incorrect");
  xls.readInt16(&dxgCol_);
  tail_.read(xls, size - 2, 2);
  // Cleared last, so when a first read throws, the record still counts as absent.
  absent_ = false;
  return size;
}

long DxGCol::write(Xls& xls) const {
  // Not even a header goes out. After reset() the old width and tail remain in memory, and this
  // test is what keeps them out of the stream.
  if (absent_) return 0;
  return xls.write(kId, static_cast<uint16_t>(2 + tail_.size())) + xls.writeInt16(dxgCol_) +
         tail_.write(xls);
}

// The member bodies are in this source file, so other character types would not link without a
// line here.
template class BoundSheet8<char>;
template class BoundSheet8<wchar_t>;

}  // namespace korvo
