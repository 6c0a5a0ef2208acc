// TStringManager::Distance on equal texts at its cap of 4096 matching pairs: n bytes using
// n * n / 4096 letters evenly (1024 bytes: every byte value; 256 bytes: 16 letters), next to the
// plain search that compares every candidate with every other on each pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/lstring_manager_unit.h"

namespace {

std::string EvenText(size_t n) {
  const size_t letters = std::max<size_t>(1, n * n / 4096);
  std::string s(n, ' ');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 97) % letters);
  return s;
}

double PlainDistance(const std::string& A, const std::string& B) {
  auto conflict = [](const TLink& r, const TLink& s) {
    return (r.A <= s.A && r.B >= s.B) || (r.A >= s.A && r.B <= s.B);
  };
  std::vector<TLink> candidates;
  for (size_t i = 0; i < A.size(); ++i)
    for (size_t j = 0; j < B.size(); ++j)
      if (A[i] == B[j]) candidates.push_back(TLink{static_cast<int32_t>(i + 1), static_cast<int32_t>(j + 1), 0});
  int chosen = 0;
  while (!candidates.empty()) {
    for (TLink& r : candidates)
      for (const TLink& s : candidates)
        if (conflict(r, s)) ++r.NbCross;
    const TLink pick = *std::min_element(candidates.begin(), candidates.end(),
                                         [](const TLink& x, const TLink& y) { return x.NbCross < y.NbCross; });
    ++chosen;
    std::erase_if(candidates, [&](const TLink& s) { return conflict(pick, s); });
  }
  return chosen * 200.0 / static_cast<double>(A.size() + B.size());
}

void BM_Distance(benchmark::State& state) {
  const std::string a = EvenText(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(SM.Distance(a, a));
}
BENCHMARK(BM_Distance)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_DistancePlain(benchmark::State& state) {
  const std::string a = EvenText(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(PlainDistance(a, a));
}
BENCHMARK(BM_DistancePlain)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace
