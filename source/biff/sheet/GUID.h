// GUID: a 16-byte class or object identifier (u32, u16, u16, 8 bytes), little-endian, as the
// hyperlink, table and filter records embed it.
#pragma once

#include <cstring>

#include "biff/stream/FixedRecord.h"

namespace korvo {

struct GUID {
  u32 data1 = 0;
  u16 data2 = 0;
  u16 data3 = 0;
  u8 data4[8] = {0, 0, 0, 0, 0, 0, 0, 0};

  GUID() = default;
  constexpr GUID(u32 d1, u16 d2, u16 d3, u8 a, u8 b, u8 c, u8 d, u8 e, u8 f, u8 g, u8 h)
      : data1(d1), data2(d2), data3(d3), data4{a, b, c, d, e, f, g, h} {}

  // The 16 bytes in file order.
  void toBytes(unsigned char out[16]) const {
    le::put<u32>(out, data1);
    le::put<u16>(out + 4, data2);
    le::put<u16>(out + 6, data3);
    std::memcpy(out + 8, data4, 8);
  }
  static GUID fromBytes(const unsigned char in[16]) {
    GUID g;
    g.data1 = le::get<u32>(in);
    g.data2 = le::get<u16>(in + 4);
    g.data3 = le::get<u16>(in + 6);
    std::memcpy(g.data4, in + 8, 8);
    return g;
  }
  // Plain reads and writes of the 16 bytes, without Continue handling; return 16.
  long read(Xls& xls) {
    unsigned char b[16] = {};
    xls.read(reinterpret_cast<char*>(b), 16);
    *this = fromBytes(b);
    return 16;
  }
  long write(Xls& xls) const {
    unsigned char b[16];
    toBytes(b);
    return xls.write(reinterpret_cast<const char*>(b), 16);
  }
  bool operator==(const GUID& o) const {
    return data1 == o.data1 && data2 == o.data2 && data3 == o.data3 && std::memcmp(data4, o.data4, 8) == 0;
  }
  bool operator!=(const GUID& o) const { return !(*this == o); }
};

}  // namespace korvo
