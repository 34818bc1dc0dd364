#include "runtime/forcing.h"

#include "modbus/modbus_server.h"
#include "runtime/attachment.h"
#include "runtime/run_view.h"

ForcingState Forcing;
Force (&InputForce)[IoCount + 1] = Forcing.input;
Force (&OutputForce)[IoCount + 1] = Forcing.output;

namespace {

uint8_t ForcedValue(Force f) { return f == Force::One ? 1 : 0; }

// The Modbus server leaves the forced elements as the forces have them, so
// a client's write changes nothing a read or the screen could see.
void HoldForModbus() {
  ModbusHeldElements held = {0, 0};
  for (int n = 1; n <= IoCount; ++n) {
    if (InputForce[n] != Force::None) held.inputs |= 1u << (n - 1);
    if (OutputForce[n] != Force::None) held.outputs |= 1u << (n - 1);
  }
  ModbusHold(held);
}

Force Next(Force f) {
  switch (f) {
    case Force::None: return Force::One;
    case Force::One: return Force::Zero;
    case Force::Zero: return Force::None;
  }
  return Force::None;
}
}  // namespace

void ResetForcing() {
  Forcing = {};
  HoldForModbus();
}

bool AnyForced() { return Forcing.forcedInputs + Forcing.forcedOutputs != 0; }

uint32_t ApplyInputForces() {
  if (Forcing.forcedInputs == 0) return 0;
  uint32_t set = 0;
  for (int n = 1; n <= IoCount; ++n) {
    Force f = InputForce[n];
    if (f == Force::None) continue;
    uint8_t v = ForcedValue(f);
    if (ProcessImage.Input[n] == v) continue;
    ProcessImage.Input[n] = v;
    set |= 1u << n;
  }
  return set;
}

void ApplyOutputForces() {
  if (Forcing.forcedOutputs == 0) return;
  for (int n = 1; n <= IoCount; ++n)
    if (OutputForce[n] != Force::None) ProcessImage.Output[n] = ForcedValue(OutputForce[n]);
}

Force CycleOutputForce(int n) {
  if (n < 1 || n > IoCount) return Force::None;
  Force f = Next(OutputForce[n]);
  Forcing.forcedOutputs += (f != Force::None) - (OutputForce[n] != Force::None);
  OutputForce[n] = f;
  if (f != Force::None) ProcessImage.Output[n] = ForcedValue(f);
  HoldForModbus();
  return f;
}

Force CycleInputForce(int n) {
  if (n < 1 || n > IoCount) return Force::None;
  Force f = Next(InputForce[n]);
  Forcing.forcedInputs += (f != Force::None) - (InputForce[n] != Force::None);
  InputForce[n] = f;
  if (f != Force::None) ProcessImage.Input[n] = ForcedValue(f);
  HoldForModbus();
  return f;
}

namespace {
// After the port exchange (and a Modbus client, and a plant): the forced
// inputs get their values back, so a force stands over every other writer.
void AfterExchange() { ViewInputsWritten(ApplyInputForces()); }

void AfterLine(int) { ApplyOutputForces(); }

// A force needs every line on its own: its outputs go back after each.
int Together(int, int count) { return AnyForced() ? 0 : count; }

uint32_t Inputs() {
  uint32_t bits = 0;
  for (int n = 1; n <= IoCount; ++n)
    if (InputForce[n] != Force::None) bits |= 1u << n;
  return bits;
}
}  // namespace

extern const Attachment ForceAttachment = {
    .name = "force",
    .inputs = Inputs,
    .begin = ResetForcing,
    .beforeScan = nullptr,
    .afterExchange = AfterExchange,
    .afterLine = AfterLine,
    .afterScan = nullptr,
    .pollPoint = nullptr,
    .end = nullptr,
    .together = Together,
    .motion = nullptr,
    .moved = nullptr,
};
