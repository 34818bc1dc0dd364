#include "cli/modbus_pacing.h"

#include <algorithm>

#include "modbus/modbus_server.h"
#include "platform/clock.h"
#include "platform/stop_signals.h"

namespace {
uint64_t realStart = 0;
}  // namespace

void BeginModbusPacing() { realStart = PlatMonotonicMicros(); }

bool PaceAndServeUntil(uint64_t micros) {
  uint64_t deadline = realStart + micros;
  bool inputs = false;
  for (;;) {
    uint64_t now = PlatMonotonicMicros();
    inputs |= ModbusServeAt(now, true).inputsWritten != 0;
    if (now >= deadline || PlatStopRequested()) return inputs;
    PlatSleepUntil(std::min(deadline, now + ModbusPollMicros));
  }
}
