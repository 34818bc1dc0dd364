#include "runtime/modbus_attach.h"

#include "core/globals.h"
#include "core/process_image.h"
#include "modbus/modbus_server.h"
#include "runtime/attachment.h"
#include "runtime/run_view.h"

namespace {
// The inputs a client wrote since the last step (bit n: E n) and their
// values: the next step's exchange puts them back over what the port read,
// so a client's write stands over the port's for the step that follows.
uint32_t written = 0;
uint8_t value[IoCount + 1];

// Writes take effect from the run's start to its end; the sockets are
// served in every wait meanwhile, between two steps.
void Begin() {
  written = 0;
  ModbusSetRunning(true);
}

void End() { ModbusSetRunning(false); }

void PollPoint(uint64_t nowMicros) {
  if (!ModbusServing()) return;
  ModbusServed served = ModbusServeAt(nowMicros, true);
  uint32_t bits = served.inputsWritten << 1;
  if (bits != 0) {
    // Several poll points may pass before the next step (a held run).
    written |= bits;
    for (int n = 1; n <= IoCount; ++n)
      if ((bits & (1u << n)) != 0) value[n] = ProcessImage.Input[n];
    ViewInputsWritten(bits);
  }
  if (served.clientsChanged) ViewModbusClients();
}

void AfterExchange() {
  if (written == 0) return;
  if (PortOn == 1)
    for (int n = 1; n <= IoCount; ++n)
      if ((written & (1u << n)) != 0) ProcessImage.Input[n] = value[n];
  written = 0;
}
}  // namespace

extern const Attachment ModbusAttachment = {
    .name = "modbus",
    .inputs = nullptr,
    .begin = Begin,
    .beforeScan = nullptr,
    .afterExchange = AfterExchange,
    .afterLine = nullptr,
    .afterScan = nullptr,
    .pollPoint = PollPoint,
    .end = End,
    .together = nullptr,
    .motion = nullptr,
    .moved = nullptr,
};

void RuntimeServeIdle(uint64_t nowMicros) {
  if (ModbusServing()) ModbusServeAt(nowMicros, false);
}
