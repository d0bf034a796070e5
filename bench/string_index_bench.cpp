// The string index both books share (core/StringIndex.h) over texts kept in one store, as an
// owner uses it. Each job adds N texts as a string table is loaded or cells are written (find,
// else append and add), distinct or N/10 texts each seen ten times, then looks every text up
// once more. bench/README.md has its figures beside a general-purpose hash table's.
// Usage: korvo_bench_string_index [--benchmark_filter=...]  (Google Benchmark options)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/StringIndex.h"

using namespace korvo;

namespace {

// The texts of a job: n texts such as "text 12345/7", of `distinct` different ones, in a
// scattered order, each with its hash.
struct Job {
  std::vector<std::string> texts;
  std::vector<uint32_t> hashes;
};

const Job& job(int n, int distinct) {
  static std::map<std::pair<int, int>, Job> made;
  Job& j = made[{n, distinct}];
  if (j.texts.empty()) {
    for (int i = 0; i < n; ++i) {
      const uint32_t k = uint32_t(uint64_t(i) * 2654435761u % uint32_t(distinct));
      j.texts.push_back("text " + std::to_string(k) + "/" + std::to_string(k % 97));
      j.hashes.push_back(uint32_t(std::hash<std::string_view>()(j.texts.back())));
    }
  }
  return j;
}

// The owner's text store: texts one after the other, each at its offset.
struct Store {
  std::string bytes;
  std::vector<uint32_t> starts{0};
  std::string_view at(uint32_t pos) const {
    return std::string_view(bytes.data() + starts[pos], starts[pos + 1] - starts[pos]);
  }
  uint32_t add(const std::string& s) {
    bytes += s;
    starts.push_back(uint32_t(bytes.size()));
    return uint32_t(starts.size() - 2);
  }
};

void BM_StringIndex(benchmark::State& state, int repeat) {
  const int n = int(state.range(0));
  const Job& j = job(n, n / repeat);
  for (auto _ : state) {
    Store store;
    StringIndex<> index;
    for (size_t i = 0; i < j.texts.size(); ++i) {
      const std::string_view key = j.texts[i];
      const auto spot = index.seek(j.hashes[i], [&](uint32_t pos) { return store.at(pos) == key; });
      if (!spot.found) index.put(spot, j.hashes[i], store.add(j.texts[i]));
    }
    uint64_t sum = 0;
    for (size_t i = 0; i < j.texts.size(); ++i) {
      const std::string_view key = j.texts[i];
      sum += index.find(j.hashes[i], [&](uint32_t pos) { return store.at(pos) == key; });
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n * 2);
}

void sizes(benchmark::internal::Benchmark* b) {
  b->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5);
}

BENCHMARK_CAPTURE(BM_StringIndex, distinct, 1)->Apply(sizes);
BENCHMARK_CAPTURE(BM_StringIndex, repeats, 10)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
