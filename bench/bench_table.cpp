// Loading a text table of 100 000 rows (the file read, split, and one sorted index per field), and
// the exact and prefix queries that then cost a search instead of a scan.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "common/ldatabase_unit.h"

namespace {

// Names, levels, decimals and dates: each kind of value the type-detecting order tells apart.
std::string TableFile(int rows) {
  const std::string path = (std::filesystem::temp_directory_path() / "tarnix_bench_table.db").string();
  std::mt19937 rng(42);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "Nom;Niveau;Cote;Date;Note\r\n";
  for (int r = 0; r < rows; ++r) {
    std::string name;
    for (int k = 0; k < 8; ++k) name += static_cast<char>('a' + rng() % 26);
    out << name << ";" << rng() % 60 + 1 << ";" << rng() % 1000 << "," << rng() % 100 << ";" << (rng() % 28 + 10)
        << "/" << (rng() % 9 + 10 > 12 ? 11 : 10) << "/20" << (rng() % 90 + 10) << ";note " << r << "\r\n";
  }
  return path;
}

void BM_LoadTable(benchmark::State& state) {
  const std::string path = TableFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TMyDatabase db(path);
    benchmark::DoNotOptimize(db.DataCountWithDeleted());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadTable)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_QueryExactAndPrefix(benchmark::State& state) {
  TMyDatabase db(TableFile(100000));
  for (auto _ : state) {
    db.Query("Niveau", "42", qmExact);
    benchmark::DoNotOptimize(db.QueryGetResultCount());
    db.Query("Nom", "ab", qmBeginsBy);
    benchmark::DoNotOptimize(db.QueryGetResultCount());
  }
}
BENCHMARK(BM_QueryExactAndPrefix)->Unit(benchmark::kMicrosecond);

void BM_QueryContainsScan(benchmark::State& state) {
  TMyDatabase db(TableFile(100000));
  for (auto _ : state) {
    db.Query("Nom", "abc", qmContains);
    benchmark::DoNotOptimize(db.QueryGetResultCount());
  }
}
BENCHMARK(BM_QueryContainsScan)->Unit(benchmark::kMillisecond);

}  // namespace
