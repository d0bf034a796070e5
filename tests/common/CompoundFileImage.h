// Opening the compound-file reader on an image in memory, for tests that look at what a book
// wrote or that feed the reader bytes of their own.
#pragma once

#include <iostream>

#include "biff/stream/Xls.h"

namespace korvo_test {

// Starts `xls` over `file`, which must outlive the reading, as a load does: measures the file,
// reads its header, tables and directory and puts the cursor on the workbook stream's first
// byte. Throws what the reader throws for a damaged image.
inline void openImage(korvo::Xls& xls, std::iostream& file) {
  xls.reset(true);
  xls.setStreamPtr(&file);
  xls.calcFileSize();
  korvo::u32 counter = 0;
  xls.readHeader(counter);
}

}  // namespace korvo_test
