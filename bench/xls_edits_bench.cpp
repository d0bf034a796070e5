// Structure edits of a large .xls sheet: 65,536 rows of 16 numbers (1,048,576 cells), loaded
// from memory so that every row has its Row record, then insertRow, removeRow, insertCol,
// removeCol and clear, each timed on its own. Prints one line per step in seconds.
// Usage: korvo_bench_xls_edits [COLS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "korvo.h"

using namespace korvo;

namespace {

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

template <class Step>
bool timed(const char* name, Step&& step) {
  const double t0 = now();
  const bool ok = step();
  std::printf("%-34s %8.3f s%s\n", name, now() - t0, ok ? "" : "  FAILED");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const int cols = argc > 1 ? std::atoi(argv[1]) : 16;
  const int rows = 65536;
  IBookT<char>* book = kvCreateBookA();
  ISheetT<char>* sheet = book->addSheet("Edits");
  timed("write cells", [&] {
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c)
        if (!sheet->writeNum(r, c, r * 100.0 + c)) return false;
    return true;
  });
  const char* data = nullptr;
  unsigned size = 0;
  std::string bytes;
  timed("save to memory", [&] {
    if (!book->saveRaw(&data, &size)) return false;
    bytes.assign(data, size);
    return true;
  });
  timed("load (65,536 Row records)", [&] { return book->loadRaw(bytes.data(), unsigned(bytes.size())); });
  sheet = book->getSheet(0);
  timed("insertRow 100-109", [&] { return sheet->insertRow(100, 109); });
  timed("removeRow 100-109", [&] { return sheet->removeRow(100, 109); });
  timed("insertRow 0 (pushes the last off)", [&] { return sheet->insertRow(0, 0); });
  timed("insertCol 2-3", [&] { return sheet->insertCol(2, 3); });
  timed("removeCol 2-3", [&] { return sheet->removeCol(2, 3); });
  timed("clear 1000-60000, all columns", [&] { return sheet->clear(1000, 60000, 0, 255); });
  timed("clear the whole sheet", [&] { return sheet->clear(0, 65535, 0, 255); });
  timed("save to memory", [&] { return book->saveRaw(&data, &size); });
  std::printf("last row after the edits: %d, message: %s\n", sheet->lastRow(), book->errorMessage());
  book->release();
  return 0;
}
