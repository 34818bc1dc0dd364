// The I/O couplers of --io as an attachment of a run. The devices' threads
// (couplers/coupler_links.h) do all the talking; the run only swaps plain
// words with them: at a scan's start the inputs they last read go into the
// image, after the scan's last line the outputs go to them, and at the end
// of the run every mapped output is written 0 once.
#include "core/process_image.h"
#include "couplers/coupler_links.h"
#include "runtime/attachment.h"
#include "runtime/run_view.h"
#include "runtime/stepping.h"

namespace {
// What the scan under way took from the devices: within a scan the inputs
// stand still, as the scan's own reading of them.
uint32_t taken = 0;
uint32_t takenMask = 0;

uint32_t Owned() { return CouplersConfigured() ? MappedInputs(CouplerMap()) : 0; }

void Begin() {
  taken = takenMask = 0;
  CouplersStart();
}

// The devices' inputs over what a key, the port or a client wrote before
// them; only the inputs that changed are told to the view.
void Put(uint32_t bits, uint32_t applied) {
  uint32_t changed = 0;
  for (int n = 1; n <= IoCount; ++n) {
    if ((applied & (1u << n)) == 0) continue;
    uint8_t v = (bits >> n) & 1u;
    if (ProcessImage.Input[n] != v) changed |= 1u << n;
    ProcessImage.Input[n] = v;
  }
  if (changed != 0) ViewInputsWritten(changed);
}

void Take() {
  if (!CouplersConfigured()) return;
  taken = CouplerInputs(&takenMask);
  Put(taken, takenMask);
}

void BeforeScan(uint32_t) { Take(); }

// A step on its own (the port on, a force, a pause): the port has just
// written E1..E5, so the scan's inputs go over them again. Held, no scan
// runs and the devices' inputs show as they come, as the port's do.
void AfterExchange() {
  if (!CouplersConfigured()) return;
  if (ExecutionHeld()) Take();
  else Put(taken, takenMask);
}

void AfterScan() {
  if (!CouplersConfigured()) return;
  uint32_t bits = 0;
  for (int n = 1; n <= IoCount; ++n)
    if (ProcessImage.Output[n] == 1) bits |= 1u << n;
  CouplerSetOutputs(bits & MappedOutputs(CouplerMap()));
}

void End() { CouplersStop(); }
}  // namespace

extern const Attachment CouplerAttachment = {
    .name = "couplers",
    .inputs = Owned,
    .begin = Begin,
    .beforeScan = BeforeScan,
    .afterExchange = AfterExchange,
    .afterLine = nullptr,
    .afterScan = AfterScan,
    .pollPoint = nullptr,
    .end = End,
    .together = nullptr,
    .motion = nullptr,
    .moved = nullptr,
};
