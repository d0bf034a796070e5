/*
 * Carries records through as plain bytes, without interpreting them. It also splits a body that a
 * ContinueReader joined back into separate records, so that each can be written under its own
 * header.
 */
#include "biff/stream/Biff.h"

#include <iomanip>
#include <iostream>

#include "core/kverror.h"

namespace korvo {

long Biff::read(Xls& xls, u16 size) {
  data_.resize(size);
  long got = size > 0 ? xls.read(data_.data(), size) : 0;
  // Trims the buffer to what arrived, so size() and write go by the real length.
  data_.resize(static_cast<size_t>(got));
  return got;
}

long Biff::write(Xls& xls) const {
  // The length field holds 16 bits; more data cannot be one record.
  if (data_.size() > 0xFFFF) throw kverror("a record kept as read holds more than 65535 bytes");
  xls.write(id_, static_cast<u16>(data_.size()));
  if (!data_.empty()) xls.write(data_.data(), static_cast<long>(data_.size()));
  return size();
}

void Biff::dump() const {
  std::wcout << L"[Biff id=" << std::hex << id_ << std::dec << L" size=" << data_.size() << L"]\n";
}


void appendContinues(const ContinueReader& in, std::vector<Biff>& out) {
  const std::string& body = in.body();
  // Starts past the first record's own bytes; the pieces follow back to back. With a first length
  // of 100, pieces of 50 and 30 start at 100 and 150.
  size_t at = in.firstLength();
  for (const ContinueReader::Piece& piece : in.continues()) {
    out.emplace_back(piece.id);
    out.back().data().assign(body.data() + at, body.data() + at + piece.length);
    at += piece.length;
  }
}

}  // namespace korvo
