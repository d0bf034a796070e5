// Times applyFilter on a large .xlsx sheet through the public interfaces: a sort of every row by
// one column, then a value list, a top-N and a custom condition over the sorted rows, then a
// second pass after the filter changes.
//
//   korvo_bench_filter [ROWS]      (default 100000)
//
// The sheet has ROWS data rows under a header, in 4 columns: numbers with many ties, texts in
// mixed case, booleans with a few errors and empty cells, and numbers again. Output lines are
// "key value" pairs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "korvo.h"

using namespace korvo;

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (rows < 1 || rows > 1048575) {
    std::fprintf(stderr, "rows must be in range 1-1048575\n");
    return 2;
  }
  IBookT<char>* book = kvCreateXMLBookA();
  if (!book) return 1;
  ISheetT<char>* sheet = book->addSheet("Data");
  unsigned x = 12345;
  auto next = [&x] { return x = x * 1103515245u + 12345u, (x >> 8) & 0xFFFF; };
  static const char* const words[] = {"apple", "Apple", "banana", "Cherry", "cherry", "date", "a*b", "fig?"};
  for (int c = 0; c < 4; ++c) sheet->writeStr(0, c, ("h" + std::to_string(c)).c_str());
  for (int r = 1; r <= rows; ++r) {
    sheet->writeNum(r, 0, double(next() % 1000));
    sheet->writeStr(r, 1, words[next() % 8]);
    const unsigned k = next() % 20;
    if (k == 0) sheet->writeError(r, 2, ERRORTYPE_NA);
    else if (k > 1) sheet->writeBool(r, 2, k % 2 == 0);
    sheet->writeNum(r, 3, double(next() % 100) / 4);
  }
  IAutoFilterT<char>* af = sheet->autoFilter();
  af->setRef(0, rows, 0, 3);
  af->setSort(1, false);
  af->column(1)->addFilter("a*");
  af->column(1)->addFilter("Cherry");
  af->column(0)->setTop10(30, true, true);
  af->column(3)->setCustomFilter(OPERATOR_GREATERTHAN, "5", OPERATOR_LESSTHANOREQUAL, "20", true);

  auto start = std::chrono::steady_clock::now();
  sheet->applyFilter();
  std::printf("rows %d\nfirst_apply_s %.3f\nmessage %s\n", rows, seconds(start), book->errorMessage());

  af->column(1)->clear();
  af->column(1)->addFilter("banana");
  af->setSort(0, true);
  start = std::chrono::steady_clock::now();
  sheet->applyFilter();
  std::printf("second_apply_s %.3f\nmessage %s\n", seconds(start), book->errorMessage());
  int hidden = 0;
  for (int r = 1; r <= rows; ++r) hidden += sheet->rowHidden(r) ? 1 : 0;
  std::printf("hidden_rows %d\n", hidden);
  book->release();
  return 0;
}
