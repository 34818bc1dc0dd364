#include "cli/modbus_pacing.h"

#include "modbus/modbus_server.h"
#include "runtime/run_view.h"
#include "runtime/runtime.h"
#include "platform/clock.h"
#include "platform/stop_signals.h"
#include "platform/wait_sources.h"

namespace {
uint64_t realStart = 0;
}  // namespace

void BeginModbusPacing() { realStart = PlatMonotonicMicros(); }

bool PaceAndServeUntil(uint64_t micros) {
  uint64_t deadline = realStart + micros;
  // Only a client writes inputs while the scan waits; the sockets are
  // served within the sleep as requests arrive.
  TakeViewInputs();
  while (PlatMonotonicMicros() < deadline && !PlatStopRequested()) PlatWaitSourcesUntil(deadline);
  RuntimePollPoint(PlatMonotonicMicros());
  return TakeViewInputs() != 0;
}
