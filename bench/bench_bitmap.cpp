// Cost of the block capture's pixel work: copying and sampling a 900 x 12 bitmap.
#include <benchmark/benchmark.h>

#include "platform/bitmap.h"

static void BM_SampleBlock(benchmark::State& state) {
  plat::TBitmap block(899, 11, plat::RGBColor(1, 2, 3));
  for (auto _ : state) {
    uint32_t sum = 0;
    for (int line = 0; line < 12; ++line)
      for (int i = 0; i < 25; ++i) sum += block.Pixel((line % 6) * 150 + i * 6, line < 6 ? 1 : 6);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_SampleBlock);
