// What a front end shows of a run beside the values of the process image,
// which it reads as they stand: which inputs something other than the
// program wrote since the front end last looked, the hold, the plant and
// its picture, the Modbus connections, and a count of all changes. A front
// end redraws from this view and never reads its own screen back to learn
// what the run did.
#pragma once
#include <cstdint>

struct RunViewState {
  // Bumped by every change below, so that a front end that saw the same
  // count has nothing of these to redraw.
  uint32_t changes = 0;
  // Inputs a Modbus client, a plant or a force wrote (bit n: E n), not yet
  // taken by the front end. A front end's own commands and the port's
  // reading count in changes only: the front end knows the first, and the
  // run screen never redraws an input label for the second.
  uint32_t inputs = 0;
  // The plant was chosen, moved or handled since its picture was drawn.
  bool plantMoved = false;
  // A Modbus client came or went.
  bool modbusClients = false;
  // The run came to hold (after a stepped line or scan) or was paused or
  // resumed: the halt mark and the marked line.
  bool holdChanged = false;
};
extern RunViewState RunView;

// For the runtime's writers: inputs bits were written (values unchanged
// count too: a click on a forced input still needs its label back).
void ViewInputsWritten(uint32_t bits);
void ViewPlantMoved();
void ViewModbusClients();
void ViewHoldChanged();

// For front ends: the inputs among mask written since they were last
// taken; they are then taken.
uint32_t TakeViewInputs(uint32_t mask = ~0u);
// The flags above, each answered and cleared by the front end that draws it.
bool TakeViewPlantMoved();
bool TakeViewModbusClients();
bool TakeViewHoldChanged();
