// The run screen's loop (headless) on a 4000-line program without the
// Modbus server, with the server idle, and with one client polling at
// 100 Hz: the scan rate must not measurably change, and the client's
// round trips show how soon a long program answers.
#include <benchmark/benchmark.h>
#include <modbus.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "controller/engine.h"
#include "core/process_image.h"
#include "core/store.h"
#include "modbus/modbus_server.h"
#include "platform/platform.h"
#include "runscreen/run_loop.h"
#include "runscreen/run_screen.h"

namespace {
using Clock = std::chrono::steady_clock;

ProgramLine Line(const char* op, char operand, int number) {
  ProgramLine line;
  for (int i = 0; op[i] && i < 4; ++i) line.Set(1 + i, static_cast<uint8_t>(op[i]));
  if (operand) line.Set(4, static_cast<uint8_t>(operand));
  std::string digits = number ? std::to_string(number) : "";
  for (size_t i = 0; i < digits.size(); ++i) line.Set(static_cast<int>(12 - digits.size() + i), static_cast<uint8_t>(digits[i]));
  return line;
}

// 3999 lines of bit logic over inputs, flags and outputs, then "PE".
void LoadLongProgram() {
  ClearStore();
  const char* ops[] = {"U", "UN", "O", "="};
  const char operands[] = {'E', 'M', 'E', 'A'};
  for (int n = 1; n < MaxLines; ++n) {
    int k = (n - 1) % 4;
    StoreLine(static_cast<LineNumber>(n)) = Line(ops[k], k == 3 && n % 8 == 0 ? 'M' : operands[k], 1 + n % 26);
  }
  StoreLine(MaxLines) = Line("PE", 0, 0);
  LastLine = MaxLines;
}

void StartServer() {
  ModbusSettings settings;
  settings.enabled = true;
  std::string error;
  ModbusStart(settings, &error);
}

// The run loop headless (in-memory screen, scripted keys, no waiting):
// the steps between two poll points in one engine call, then the poll point.
void Steps(benchmark::State& state) {
  PlatStartHeadless();
  InitSimulatorFlags();
  ClearRloMarks();
  LoadLongProgram();
  StartRun();
  int64_t scans = 0;
  for (auto _ : state) {
    RunToPollPoint();
    if (LineCounter == 0) ++scans;
  }
  state.counters["scans/s"] = benchmark::Counter(static_cast<double>(scans), benchmark::Counter::kIsRate);
}

void BM_RunStep4000WithoutModbus(benchmark::State& state) { Steps(state); }
BENCHMARK(BM_RunStep4000WithoutModbus)->UseRealTime();

void BM_RunStep4000ModbusIdle(benchmark::State& state) {
  StartServer();
  Steps(state);
  ModbusStop();
}
BENCHMARK(BM_RunStep4000ModbusIdle)->UseRealTime();

// A client in its own thread reads the outputs and the flag bytes every
// 10 ms while the steps run; its round trips are the answer times.
void BM_RunStep4000ModbusClient100Hz(benchmark::State& state) {
  StartServer();
  std::atomic<bool> stop{false};
  std::atomic<int64_t> answers{0}, worstMicros{0}, totalMicros{0};
  std::thread client([&] {
    modbus_t* ctx = modbus_new_tcp("127.0.0.1", ModbusBoundPort());
    if (modbus_connect(ctx) != 0) return;
    uint8_t bits[26];
    uint16_t regs[125];
    auto next = Clock::now();
    while (!stop) {
      next += std::chrono::milliseconds(10);
      auto asked = Clock::now();
      bool ok = modbus_read_bits(ctx, 0, 26, bits) == 26 && modbus_read_registers(ctx, 0, 125, regs) == 125;
      auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - asked).count();
      if (ok) {
        ++answers;
        totalMicros += took;
        worstMicros = std::max<int64_t>(worstMicros, took);
      }
      std::this_thread::sleep_until(next);
    }
    modbus_close(ctx);
    modbus_free(ctx);
  });
  Steps(state);
  stop = true;
  client.join();
  ModbusStop();
  state.counters["answers"] = static_cast<double>(answers);
  state.counters["answer_mean_us"] = answers ? static_cast<double>(totalMicros) / static_cast<double>(answers) : 0;
  state.counters["answer_worst_us"] = static_cast<double>(worstMicros);
}
BENCHMARK(BM_RunStep4000ModbusClient100Hz)->UseRealTime()->MinTime(2.0);
}  // namespace

namespace {
// One poll of an idle server (the listening socket only), as the run loop
// makes it at most once a millisecond; and the look at the clock that
// finds the millisecond not yet over, as at every other poll point.
void BM_ModbusIdlePoll(benchmark::State& state) {
  StartServer();
  uint64_t now = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ModbusServeAt(now += ModbusPollMicros, true));
  ModbusStop();
}
BENCHMARK(BM_ModbusIdlePoll);

void BM_ModbusPollNotDue(benchmark::State& state) {
  StartServer();
  ModbusServeAt(1'000'000, true);
  for (auto _ : state) benchmark::DoNotOptimize(ModbusServeAt(1'000'500, true));
  ModbusStop();
}
BENCHMARK(BM_ModbusPollNotDue);
}  // namespace
