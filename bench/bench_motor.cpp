// One Run status tick's servo traffic through ServoNet, the rotor library and
// a pseudo-terminal to the emulated modules.

#include "motor/ServoNet.h"
#include "motor/emulator/PtyServer.h"
#include "motor/rotor/Rotor.h"

#include <benchmark/benchmark.h>

namespace {

void RunTick(benchmark::State& state) {
  rotor::emu::Station station({.modules = 3, .timeScale = 1.0});
  rotor::emu::PtyServer server(station);
  if (NetInit(server.devicePath().c_str(), 19200) != 3) {
    state.SkipWithError("emulated modules not found");
    return;
  }
  ServoNet::setOn(true);
  const uint64_t before = station.bytesOnWire();
  for (auto _ : state) {
    ServoNet::setElevationTrajectory(30.0);
    ServoNet::setAzimuthTrajectory(120.0);
    benchmark::DoNotOptimize(ServoNet::getElMotorPosition());
    benchmark::DoNotOptimize(ServoNet::getAzMotorPosition());
    benchmark::DoNotOptimize(ServoNet::getElMoveDone());
    benchmark::DoNotOptimize(ServoNet::getAzMoveDone());
  }
  const double perTick =
      static_cast<double>(station.bytesOnWire() - before) / static_cast<double>(state.iterations());
  state.counters["bytes_per_tick"] = perTick;
  // What those bytes need on a real line at 19200 baud, ten bits per byte.
  state.counters["wire_ms_at_19200"] = perTick * 10.0 / 19200.0 * 1000.0;
  NetShutdown();
}
BENCHMARK(RunTick)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
