#include "cli/modbus_pacing.h"

#include <algorithm>

#include "modbus/modbus_server.h"
#include "runtime/run_view.h"
#include "runtime/runtime.h"
#include "platform/clock.h"
#include "platform/stop_signals.h"

namespace {
uint64_t realStart = 0;
}  // namespace

void BeginModbusPacing() { realStart = PlatMonotonicMicros(); }

bool PaceAndServeUntil(uint64_t micros) {
  uint64_t deadline = realStart + micros;
  bool inputs = false;
  // Only a client writes inputs while the scan waits.
  TakeViewInputs();
  for (;;) {
    uint64_t now = PlatMonotonicMicros();
    RuntimePollPoint(now);
    inputs |= TakeViewInputs() != 0;
    if (now >= deadline || PlatStopRequested()) return inputs;
    PlatSleepUntil(std::min(deadline, now + ModbusPollMicros));
  }
}
