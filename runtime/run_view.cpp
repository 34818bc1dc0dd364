/*
 * Writers set marks in the one shared RunView and bump its change count; a front end takes a mark,
 * which clears it but leaves the count as it is.
 */
#include "runtime/run_view.h"

RunViewState RunView;

void ViewInputsWritten(uint32_t bits) {
  if (bits == 0) return;
  RunView.inputs |= bits;
  ++RunView.changes;
}

void ViewPlantMoved() {
  RunView.plantMoved = true;
  ++RunView.changes;
}

void ViewModbusClients() {
  RunView.modbusClients = true;
  ++RunView.changes;
}

void ViewHoldChanged() {
  RunView.holdChanged = true;
  ++RunView.changes;
}

uint32_t TakeViewInputs(uint32_t mask) {
  uint32_t bits = RunView.inputs & mask;
  // Bits outside mask stay pending: with inputs 6 and mask 2, 2 is answered and 4 remains.
  RunView.inputs &= ~mask;
  return bits;
}

bool TakeViewPlantMoved() {
  bool b = RunView.plantMoved;
  RunView.plantMoved = false;
  return b;
}

bool TakeViewModbusClients() {
  bool b = RunView.modbusClients;
  RunView.modbusClients = false;
  return b;
}

bool TakeViewHoldChanged() {
  bool b = RunView.holdChanged;
  RunView.holdChanged = false;
  return b;
}
