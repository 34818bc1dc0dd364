// The port exchange runs in every step of a run while the port is on: its
// cost against the fake register pair (the conversions and the decoding,
// without the system calls of a real port), and the decoding alone.
#include <benchmark/benchmark.h>

#include "core/process_image.h"
#include "platform/parport.h"
#include "runtime/port_io.h"

static void BM_PortExchange(benchmark::State& state) {
  ParUseFake(true);
  ResetProcessImage();
  ProcessImage.Output[1] = 1;
  ProcessImage.Output[8] = 1;
  uint8_t status = 0;
  for (auto _ : state) {
    ParFake.status = status++;
    PortExchange();
    benchmark::DoNotOptimize(ProcessImage.Input[1]);
  }
  ParUseFake(false);
}
BENCHMARK(BM_PortExchange);

static void BM_DecodeStatus(benchmark::State& state) {
  uint8_t status = 0;
  for (auto _ : state) benchmark::DoNotOptimize(DecodeStatus(status++));
}
BENCHMARK(BM_DecodeStatus);
