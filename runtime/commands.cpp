/*
 * Carries out what a front end asks of a run, by changing the image itself or by calling the
 * forcing, stepping and plant code. Plant changes, input forces and pauses are reported to the
 * view only after they are made, so it finds the new state.
 */
#include "runtime/commands.h"

#include "core/process_image.h"
#include "plants/plant.h"
#include "runtime/line_notes.h"
#include "runtime/plant_run.h"
#include "runtime/run_view.h"

void RuntimeSetInput(int n, uint8_t v) {
  if (n < 1 || n > IoCount) return;
  ProcessImage.Input[n] = v != 0 ? 1 : 0;
  // The front end that called knows; the view counts the change only.
  ++RunView.changes;
}

uint8_t RuntimeToggleInput(int n) {
  if (n < 1 || n > IoCount) return 0;
  uint8_t v = ProcessImage.Input[n] == 1 ? 0 : 1;
  RuntimeSetInput(n, v);
  return v;
}

Force RuntimeCycleForce(bool output, int n) {
  if (n < 1 || n > IoCount) return Force::None;
  if (output) return CycleOutputForce(n);
  Force f = CycleInputForce(n);
  ViewInputsWritten(1u << n);
  return f;
}

void RuntimeTogglePause(uint32_t realTicks) {
  TogglePause(realTicks);
  ViewHoldChanged();
}

void RuntimeStep(StepAsked step) { AskStep(step); }

void RuntimeChoosePlant(uint8_t shown) {
  uint32_t before = 0;
  // Read before the switch, since PlantSwitchTo replaces ShownPlant and ConnectedPlant would then
  // answer the new plant.
  if (const PlantKind* old = ConnectedPlant()) before = old->sensors;
  PlantSwitchTo(shown);
  ViewInputsWritten(before);
  ViewPlantMoved();
}

void RuntimePlantLook() { PlantStep(0); }

void RuntimePlantHand() {
  const PlantKind* p = ConnectedPlant();
  if (p == nullptr || p->hand == nullptr) return;
  PlantHand();
  ViewPlantMoved();
}

void RuntimeWatchLines(int first, int count) {
  if (count <= 0) {
    Notes.watching = false;
    Notes.count = 0;
    return;
  }
  // Moving the window while watching keeps the earlier notes. Old inScan entries may stay, because
  // ShowsValues turns down NoValue first.
  if (!Notes.watching) {
    for (int n = 0; n <= MaxLines; ++n) Notes.result[n] = NoValue;
    Notes.scansSeen = 0;
  }
  Notes.watching = true;
  Notes.first = first;
  Notes.count = count;
}
