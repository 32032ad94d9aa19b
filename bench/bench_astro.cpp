// Per-call cost of the conversions the sky map makes ~1,100 times a redraw,
// each with its own reading of the system clock.
#include <benchmark/benchmark.h>

#include "astro/UtcClock.h"
#include "astro/uTime.h"

namespace {

// The shares of the conversions' cost: the clock reading alone, and the
// clock with the Julian date and sidereal time.
void BM_utcNow(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(astro::utcNow());
}
BENCHMARK(BM_utcNow);

void BM_GetLSiderealTime(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(GetLSiderealTime(5.3f));
}
BENCHMARK(BM_GetLSiderealTime);

void BM_RaDecToAzEl(benchmark::State& state) {
  float ra = 0, az, el;
  for (auto _ : state) {
    RaDecToAzEl(ra, 35.5f, 52.1f, 5.3f, az, el);
    benchmark::DoNotOptimize(az);
    benchmark::DoNotOptimize(el);
    ra = ra < 23.9f ? ra + 0.01f : 0;
  }
}
BENCHMARK(BM_RaDecToAzEl);

void BM_AzElToRaDec(benchmark::State& state) {
  float az = 0, ra, dec;
  for (auto _ : state) {
    AzElToRaDec(az, 20.0f, 52.1f, 5.3f, ra, dec);
    benchmark::DoNotOptimize(ra);
    benchmark::DoNotOptimize(dec);
    az = az < 359.0f ? az + 0.1f : 0;
  }
}
BENCHMARK(BM_AzElToRaDec);

void BM_getSunPosition(benchmark::State& state) {
  TTimeSet date{2024, 6, 21, 0, 0, 0, 0};
  for (auto _ : state) {
    benchmark::DoNotOptimize(getSunPosition(date));
    date.dy = static_cast<std::uint16_t>(date.dy % 28 + 1);
  }
}
BENCHMARK(BM_getSunPosition);

}  // namespace

BENCHMARK_MAIN();
