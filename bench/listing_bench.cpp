// Operations whose cost must follow the number of things they walk: listing every name
// (namedRangeSize, namedRange(i) for each i) and every picture of a sheet (pictureSize,
// getPicture(i) for each i) on both formats, and clearing an area over many merged ranges.
// Each runs at a few sizes so that the times show the proportion: twice the items, twice the
// time. The books are built once per size, outside the timing; a clear works on a fresh copy
// loaded from memory each iteration.
// Usage: korvo_bench_listing [--benchmark_filter=...]  (Google Benchmark options)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "korvo.h"

using namespace korvo;

namespace {

enum Format { kXls, kXlsx };

IBookT<char>* newBook(Format f) { return f == kXlsx ? kvCreateXMLBookA() : kvCreateBookA(); }

struct BookDeleter {
  void operator()(IBookT<char>* b) const { b->release(); }
};
using Book = std::unique_ptr<IBookT<char>, BookDeleter>;

void put32(std::string& s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xFF);
}

// A PNG header of `width` x 1 pixels: what the library reads of a picture (its type and size);
// distinct widths make distinct pictures.
std::string png(uint32_t width) {
  std::string s("\x89PNG\r\n\x1a\n", 8);
  put32(s, 13);
  s += "IHDR";
  put32(s, width);
  put32(s, 1);
  s += std::string("\x08\x02\x00\x00\x00", 5);
  put32(s, 0);  // CRC, not checked by readers of the header
  put32(s, 0);
  s += "IEND";
  put32(s, 0xAE426082u);
  return s;
}

// One book per format and size, kept for the whole run.
template <class Make>
IBookT<char>* cached(std::map<std::pair<int, int>, Book>& books, Format f, int n, Make&& make) {
  auto& slot = books[{int(f), n}];
  if (!slot) {
    slot.reset(newBook(f));
    make(slot.get());
  }
  return slot.get();
}

IBookT<char>* namesBook(Format f, int n) {
  static std::map<std::pair<int, int>, Book> books;
  return cached(books, f, n, [&](IBookT<char>* book) {
    ISheetT<char>* sheet = book->addSheet("Names");
    for (int i = 0; i < n; ++i) {
      const std::string name = "Name_" + std::to_string(i);
      sheet->setNamedRange(name.c_str(), i % 60000, i % 60000, i % 200, i % 200 + 1, -1);
    }
  });
}

IBookT<char>* picturesBook(Format f, int n) {
  static std::map<std::pair<int, int>, Book> books;
  return cached(books, f, n, [&](IBookT<char>* book) {
    ISheetT<char>* sheet = book->addSheet("Pictures");
    for (int i = 0; i < n; ++i) {
      const std::string bytes = png(uint32_t(i + 1));
      const int id = book->addPicture2(bytes.data(), unsigned(bytes.size()));
      sheet->setPicture2((i * 3) % 60000, (i * 7) % 200, id, 64, 20);
    }
  });
}

// The rows that hold the merged ranges (128 a row), and the rows below them that keep a number
// each: one for every 50 ranges, so that the sheet grows with the ranges as a real one does.
constexpr int kMergeRows = 1000;

// The saved bytes of a book whose first sheet holds `n` merged ranges of two cells each in its
// first rows, and numbers in the rows after them, which a clear of the ranges' rows leaves.
const std::string& mergesFile(Format f, int n) {
  static std::map<std::pair<int, int>, std::string> files;
  std::string& bytes = files[{int(f), n}];
  if (bytes.empty()) {
    Book book(newBook(f));
    ISheetT<char>* sheet = book->addSheet("Merges");
    for (int i = 0; i < n; ++i) sheet->setMerge(i / 128, i / 128, (i % 128) * 2, (i % 128) * 2 + 1);
    for (int r = kMergeRows; r < kMergeRows + n / 50; ++r) sheet->writeNum(r, 0, r);
    const char* data = nullptr;
    unsigned size = 0;
    if (book->saveRaw(&data, &size)) bytes.assign(data, size);
  }
  return bytes;
}

void listNames(benchmark::State& state, Format f) {
  const int n = int(state.range(0));
  ISheetT<char>* sheet = namesBook(f, n)->getSheet(0);
  for (auto _ : state) {
    int found = 0;
    int r0 = 0, r1 = 0, c0 = 0, c1 = 0, scope = 0;
    bool hidden = false;
    for (int i = 0; i < sheet->namedRangeSize(); ++i)
      if (sheet->namedRange(i, &r0, &r1, &c0, &c1, &scope, &hidden)) ++found;
    if (found != n) state.SkipWithError("names missing");
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void listPictures(benchmark::State& state, Format f) {
  const int n = int(state.range(0));
  ISheetT<char>* sheet = picturesBook(f, n)->getSheet(0);
  for (auto _ : state) {
    int found = 0;
    int r0 = 0, c0 = 0, r1 = 0, c1 = 0, w = 0, h = 0, x = 0, y = 0;
    for (int i = 0; i < sheet->pictureSize(); ++i)
      if (sheet->getPicture(i, &r0, &c0, &r1, &c1, &w, &h, &x, &y) >= 0) ++found;
    if (found != n) state.SkipWithError("pictures missing");
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void clearMerges(benchmark::State& state, Format f) {
  const int n = int(state.range(0));
  const std::string& bytes = mergesFile(f, n);
  Book book(newBook(f));
  for (auto _ : state) {
    state.PauseTiming();
    const bool loaded = book->loadRaw(bytes.data(), unsigned(bytes.size()));
    ISheetT<char>* sheet = book->getSheet(0);
    state.ResumeTiming();
    if (!loaded || sheet->mergeSize() != n || !sheet->clear(0, kMergeRows - 1, 0, 255) || sheet->mergeSize() != 0)
      state.SkipWithError("clear failed");
  }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK_CAPTURE(listNames, xls, kXls)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(listNames, xlsx, kXlsx)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(listPictures, xls, kXls)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(listPictures, xlsx, kXlsx)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(clearMerges, xls, kXls)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(clearMerges, xlsx, kXlsx)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
