// The library paths that go through a book's shared string index, on both formats: writing N
// string cells (distinct texts, and N/10 texts each written ten times, as a column of repeated
// labels is), loading a book of N distinct shared strings, and loading it then writing one new
// text (the first write after a load indexes the whole loaded table).
// Usage: korvo_bench_strings [--benchmark_filter=...]  (Google Benchmark options)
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
constexpr int kCols = 16;  // 1,048,576 cells fit an .xls sheet in 65,536 rows

IBookT<char>* newBook(Format f) { return f == kXlsx ? kvCreateXMLBookA() : kvCreateBookA(); }

struct BookDeleter {
  void operator()(IBookT<char>* b) const { b->release(); }
};
using Book = std::unique_ptr<IBookT<char>, BookDeleter>;

// n texts such as "text 12345/7", of `distinct` different ones, in a scattered order.
const std::vector<std::string>& texts(int n, int distinct) {
  static std::map<std::pair<int, int>, std::vector<std::string>> made;
  auto& v = made[{n, distinct}];
  if (v.empty()) {
    v.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
      const uint32_t k = uint32_t(uint64_t(i) * 2654435761u % uint32_t(distinct));
      v.push_back("text " + std::to_string(k) + "/" + std::to_string(k % 97));
    }
  }
  return v;
}

void fill(IBookT<char>* book, const std::vector<std::string>& v) {
  ISheetT<char>* sheet = book->addSheet("Strings");
  for (size_t i = 0; i < v.size(); ++i) sheet->writeStr(int(i / kCols), int(i % kCols), v[i].c_str());
}

void BM_Write(benchmark::State& state, Format f, int repeat) {
  const int n = int(state.range(0));
  const auto& v = texts(n, n / repeat);
  for (auto _ : state) {
    Book book(newBook(f));
    fill(book.get(), v);
    benchmark::DoNotOptimize(book.get());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// The saved bytes of a book of n distinct strings, made once per format and size.
const std::string& saved(Format f, int n) {
  static std::map<std::pair<int, int>, std::string> made;
  auto& s = made[{int(f), n}];
  if (s.empty()) {
    Book book(newBook(f));
    fill(book.get(), texts(n, n));
    const char* data = nullptr;
    unsigned size = 0;
    if (!book->saveRaw(&data, &size)) return s;
    s.assign(data, size);
  }
  return s;
}

void BM_Load(benchmark::State& state, Format f, bool writeAfter) {
  const int n = int(state.range(0));
  const std::string& bytes = saved(f, n);
  if (bytes.empty()) {
    state.SkipWithError("the book could not be saved");
    return;
  }
  for (auto _ : state) {
    Book book(newBook(f));
    if (!book->loadRaw(bytes.data(), unsigned(bytes.size()))) {
      state.SkipWithError(book->errorMessage());
      return;
    }
    if (writeAfter) book->getSheet(0)->writeStr(0, 0, "a text the table does not hold");
    benchmark::DoNotOptimize(book.get());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void sizes(benchmark::internal::Benchmark* b) {
  b->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK_CAPTURE(BM_Write, xls_distinct, kXls, 1)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Write, xls_repeats, kXls, 10)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Write, xlsx_distinct, kXlsx, 1)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Write, xlsx_repeats, kXlsx, 10)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Load, xls, kXls, false)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Load, xls_then_write, kXls, true)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Load, xlsx, kXlsx, false)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Load, xlsx_then_write, kXlsx, true)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
