// A BIFF record kept raw: its identifier and data bytes, written back unchanged.
#pragma once

#include <vector>

#include "biff/stream/Xls.h"

namespace korvo {

class Biff {
public:
  Biff() = default;
  explicit Biff(u16 id) : id_(id) {}

  // Reads `size` data bytes (the caller consumed the header and sets the identifier), replacing
  // the bytes held; returns the count read, which is less than `size` only at the stream's end.
  long read(Xls& xls, u16 size);
  // Writes the header (identifier, data length) and the data; returns the bytes written.
  long write(Xls& xls) const;
  // Bytes `write` produces.
  long size() const { return 4 + static_cast<long>(data_.size()); }
  void dump() const;

  u16 id() const { return id_; }
  void setId(u16 id) { id_ = id; }
  const std::vector<char>& data() const { return data_; }
  std::vector<char>& data() { return data_; }

private:
  u16 id_ = 0;
  std::vector<char> data_;
};

// Appends the Continue records `in` gathered to `out`, each kept as the record it came in.
void appendContinues(const ContinueReader& in, std::vector<Biff>& out);

}  // namespace korvo
