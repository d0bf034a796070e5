// Continuation records of future record types: ContinueFrt (0x0812) after an FrtHeaderOld,
// ContinueFrt11 (0x0875) and ContinueFrt12 (0x087F) after an FrtRefHeader. They carry the parts
// of a sheet's feature, table and filter records that do not fit in one record.
#pragma once

#include <vector>

#include "biff/stream/FrtHeader.h"
#include "biff/stream/Xls.h"

namespace korvo {

// One implementation for the three records; `Traits` gives the identifier, the header type and
// the name used in messages.
template <class Traits>
class ContinueFrtRecord {
public:
  using Header = typename Traits::Header;
  static constexpr u16 kId = Traits::kId;

  void reset() { frtHeader = Header(); data.clear(); }
  static bool checkBegin(u16 id) { return id == kId; }
  // Reads the header, the FRT header and the continuation bytes; returns the bytes read.
  // "<Name>: unexpected record" for another identifier, "<Name> size is incorrect" for a length
  // shorter than the FRT header.
  long read(Xls& xls);
  // Writes identifier, length, FRT header and bytes; returns the bytes written.
  long write(Xls& xls) const;
  long size() const { return 4 + Traits::kHeaderSize + static_cast<long>(data.size()); }
  void dump() const;

  Header frtHeader;
  std::vector<char> data;
};

struct ContinueFrtTraits {
  using Header = FrtHeaderOld;
  static constexpr u16 kId = 0x0812;
  static constexpr long kHeaderSize = 4;
  static constexpr const char* kName = "ContinueFrt";
};
struct ContinueFrt11Traits {
  using Header = FrtRefHeader;
  static constexpr u16 kId = 0x0875;
  static constexpr long kHeaderSize = 12;
  static constexpr const char* kName = "ContinueFrt11";
};
struct ContinueFrt12Traits {
  using Header = FrtRefHeader;
  static constexpr u16 kId = 0x087F;
  static constexpr long kHeaderSize = 12;
  static constexpr const char* kName = "ContinueFrt12";
};

using ContinueFrt = ContinueFrtRecord<ContinueFrtTraits>;
using ContinueFrt11 = ContinueFrtRecord<ContinueFrt11Traits>;
using ContinueFrt12 = ContinueFrtRecord<ContinueFrt12Traits>;

}  // namespace korvo
