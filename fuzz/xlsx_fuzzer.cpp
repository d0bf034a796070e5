// libFuzzer target over whole .xlsx packages: the input is handed to loadRaw of a book through
// the flavour proxy (transitional, then strict). A load must succeed or fail with a message; a
// loaded book must save to memory, and the saved package must load again. The bytes are loaded
// once more with a sheet and row range taken from their last bytes, and that book must save too.
// Seeds: fuzz/make-seeds.sh xlsx_fuzzer OUTDIR (packages written by openpyxl and xlsxwriter).
#include <cstddef>
#include <cstdint>
#include <cstdio>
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

namespace {

// A book that loaded must save, and what it saved must load again: anything else is a finding,
// reported as a crash so that the fuzzer keeps the input.
void saveAndLoadAgain(korvo::XMLBookProxy<char>& book) {
  const char* saved = nullptr;
  unsigned savedSize = 0;
  if (!book.saveRaw(&saved, &savedSize)) {
    std::fprintf(stderr, "a loaded book did not save: %s\n", book.errorMessage());
    std::abort();
  }
  const std::string copy(saved, savedSize);
  korvo::XMLBookProxy<char> again;
  if (!again.loadRaw(copy.data(), unsigned(copy.size()))) {
    std::fprintf(stderr, "a saved book did not load again: %s\n", again.errorMessage());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  {
    korvo::XMLBookProxy<char> book;
    if (!book.loadRaw(reinterpret_cast<const char*>(data), unsigned(size))) {
      if (std::strlen(book.errorMessage()) == 0) std::abort();
      return 0;
    }
    for (int i = 0; i < book.sheetCount(); ++i) book.getSheet(i);
    saveAndLoadAgain(book);
  }
  if (size >= 3) {
    const int sheet = int(data[size - 1] % 5) - 2;
    const int first = int(data[size - 2] % 40) - 2, last = int(data[size - 3] % 40) - 2;
    korvo::XMLBookProxy<char> part;
    if (part.loadRaw(reinterpret_cast<const char*>(data), unsigned(size), sheet, first, last)) saveAndLoadAgain(part);
  }
  return 0;
}
