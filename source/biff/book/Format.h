// Format (0x041E): binds a number format id to its format text.
#pragma once

#include <cstdint>

#include "api/MemPool.h"
#include "biff/book/XLUnicodeString.h"

namespace korvo {

class Xls;

template <class C>
class Format {
public:
  // "Format size is incorrect" for 2 bytes or fewer. BIFF5: 8-bit count, no option byte. Bytes
  // after the text are skipped so the next record is read where it starts.
  long read(Xls& xls, uint16_t length, bool biff5, MemPool* pool);
  long write(Xls& xls) const;
  void dump() const;

  uint16_t ifmt = 0;
  XLUnicodeString<C> stFormat;
};

}  // namespace korvo
