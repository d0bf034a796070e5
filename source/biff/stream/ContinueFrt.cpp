/*
 * Reads, writes and prints three continuation records through one template, with identifier,
 * header type and name taken from the traits.
 */
#include "biff/stream/ContinueFrt.h"

#include <iostream>
#include <string>

#include "core/kverror.h"
#include "biff/stream/FixedRecord.h"

namespace korvo {

template <class Traits>
long ContinueFrtRecord<Traits>::read(Xls& xls) {
  const u16 length = readHeader(xls, kId, Traits::kName);
  // Checked before the FRT header is read, so that a short record is named as such instead of
  // sending the header read into the next record.
  if (length < Traits::kHeaderSize) throw sizeError(Traits::kName);
  u16 remaining = length;
  frtHeader.read(xls, remaining);
  // The length check above keeps this from going negative: a 20-byte ContinueFrt11 leaves 8 data
  // bytes, a 12-byte one none.
  data.resize(length - Traits::kHeaderSize);
  long got = xls.readWithContinueRecords(data.data(), static_cast<long>(data.size()), remaining);
  // After a short read, drops the unfilled end so that `write` does not emit it.
  data.resize(static_cast<size_t>(got));
  return 4 + length;
}

template <class Traits>
long ContinueFrtRecord<Traits>::write(Xls& xls) const {
  const long length = Traits::kHeaderSize + static_cast<long>(data.size());
  // The 8224-byte limit includes the FRT header, leaving ContinueFrt 8220 data bytes; testing
  // first means a refused record writes nothing.
  if (length > kMaxRecordData) throw kverror(std::string("error in record ") + Traits::kName);
  xls.write(kId, static_cast<u16>(length));
  frtHeader.write(xls);
  if (!data.empty()) xls.write(data.data(), static_cast<long>(data.size()));
  return 4 + length;
}

template <class Traits>
void ContinueFrtRecord<Traits>::dump() const {
  std::wcout << L"[" << Traits::kName << L" rt=" << frtHeader.rt << L" grbitFrt=" << frtHeader.grbitFrt
             << L" size=" << data.size() << L"]\n";
}

// The template bodies are visible only here, so another traits type needs its own instantiation to
// link.
template class ContinueFrtRecord<ContinueFrtTraits>;
template class ContinueFrtRecord<ContinueFrt11Traits>;
template class ContinueFrtRecord<ContinueFrt12Traits>;

}  // namespace korvo
