// libFuzzer target over whole .xlsx packages: the input is handed to loadRaw of a book through
// the flavour proxy (transitional, then strict). A load must succeed or fail with a message; a
// loaded book must save to memory, and the saved package must load again.
// Seeds: fuzz/make-seeds.sh xlsx_fuzzer OUTDIR (packages written by openpyxl and xlsxwriter).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "xml/book/XMLBookProxy.h"
#include "xml/sheet/SheetData.h"

// Worksheets of more than a few hundred bytes are read in pieces side by side, as large ones
// are, so that the cutting and the fallback to a whole read are fuzzed too.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  korvo::xml::pieceBytes = 256;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  korvo::XMLBookProxy<char> book;
  if (!book.loadRaw(reinterpret_cast<const char*>(data), unsigned(size))) {
    if (std::strlen(book.errorMessage()) == 0) std::abort();
    return 0;
  }
  for (int i = 0; i < book.sheetCount(); ++i) book.getSheet(i);
  const char* saved = nullptr;
  unsigned savedSize = 0;
  if (!book.saveRaw(&saved, &savedSize)) return 0;  // e.g. a text XML cannot carry
  const std::string copy(saved, savedSize);
  korvo::XMLBookProxy<char> again;
  if (!again.loadRaw(copy.data(), unsigned(copy.size()))) std::abort();
  return 0;
}
