/*
 * Splits a record's formula bytes into tokens and array data, and joins them again on writing.
 * Both readers fill a local ParsedBytes first, so a failed read keeps the old formula.
 */
#include "formula/ParsedFormula.h"

#include "formula/PtgIds.h"

namespace korvo {

namespace {

Bytes take(ByteStream& in, size_t n) {
  Bytes b;
  in.need(n);
  b.reserve(n);
  for (size_t i = 0; i < n; ++i) b.push_back(in.popInt8());
  return b;
}

}  // namespace

size_t CellParsedFormula::read(ByteStream& in, size_t size) {
  // A size below 2 is refused first, because size - 2 would wrap around.
  if (size < 2 || in.left() < size) throw kverror("CellParsedFormula size is incorrect");
  size_t cce = in.popInt16();
  if (cce > size - 2) throw kverror("CellParsedFormula size is incorrect");
  ParsedBytes b;
  b.rgce = take(in, cce);
  b.rgcb = take(in, size - 2 - cce);
  bytes_ = std::move(b);
  return size;
}

void CellParsedFormula::write(Bytes& out) const {
  // Only the token length is stored; a reader takes the rest of the structure as array data.
  ByteStream::pushInt16(out, uint16_t(bytes_.rgce.size()));
  out.insert(out.end(), bytes_.rgce.begin(), bytes_.rgce.end());
  out.insert(out.end(), bytes_.rgcb.begin(), bytes_.rgcb.end());
}

bool CellParsedFormula::isExp(uint16_t& row, uint16_t& col) const {
  const Bytes& r = bytes_.rgce;
  if (r.size() < 5 || r[0] != ptg::kExp) return false;
  // Row and column are stored low byte first: bytes 2 and 1 give 258.
  row = uint16_t(r[1] | (r[2] << 8));
  col = uint16_t(r[3] | (r[4] << 8));
  return true;
}

void CellParsedFormula::setExp(uint16_t row, uint16_t col) {
  bytes_.rgce = {ptg::kExp, uint8_t(row), uint8_t(row >> 8), uint8_t(col), uint8_t(col >> 8)};
}

// Here cce comes from the caller, so all of size is divided between tokens and array data.
size_t NameParsedFormula::read(ByteStream& in, size_t size, size_t cce) {
  if (cce > size || in.left() < size) throw kverror("NameParsedFormula size is incorrect");
  ParsedBytes b;
  b.rgce = take(in, cce);
  b.rgcb = take(in, size - cce);
  bytes_ = std::move(b);
  return size;
}

void NameParsedFormula::write(Bytes& out) const {
  out.insert(out.end(), bytes_.rgce.begin(), bytes_.rgce.end());
  out.insert(out.end(), bytes_.rgcb.begin(), bytes_.rgcb.end());
}

}  // namespace korvo
