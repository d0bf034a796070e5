// Reading a run of records that belong together (the page-setup block, the protection records)
// in whatever order a file holds them.
#pragma once

#include "biff/stream/Xls.h"

namespace korvo {

// Reads records with `readOne(id, size)` (which reads a body whose header was read and returns
// its bytes) for as long as `belongs(id)` holds of the next record, and leaves the stream
// before the header of the first record that does not belong, or at its end. Returns the bytes
// read, headers included.
template <class Belongs, class ReadOne>
long readRecordRun(Xls& xls, Belongs&& belongs, ReadOne&& readOne) {
  long n = 0;
  for (;;) {
    xls.setCheckPoint(0);
    u16 id = 0, size = 0;
    if (xls.readInt16(&id) < 2 || xls.readInt16(&size) < 2 || !belongs(id)) {
      xls.restoreCheckPoint();
      return n;
    }
    n += 4 + readOne(id, size);
  }
}

}  // namespace korvo
