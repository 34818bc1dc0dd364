#include "core/process_image.h"
#include "sim/controller_clock.h"
#include "sim/engine.h"
#include "sim/line_fields.h"
#include "sim/timers.h"

uint16_t TickReading = 0;

namespace {
ProcessImageRecord& P = ProcessImage;

bool TimerNumber(int32_t k) { return k >= 1 && k <= TimerCount; }

// The timer of an L KT line is named by the SE or SI line after it.
int32_t NextLineNumber(int n) { return LineNumberValue(EngineLine(n + 1)); }

// L KT followed by SE (mode 1) or SI (mode 2): a one starts an idle timer
// with the constant, a zero reloads it and stops it.
void StartTimer(int n, uint16_t mode) {
  int32_t k = NextLineNumber(n);
  if (!TimerNumber(k)) return;
  uint16_t c = LineConstant(EngineLine(n));
  if (LineRlo(n) == 1) {
    if (P.TimerMode[k] == 0) {
      P.TimerValue[k] = c;
      P.TimerMode[k] = mode;
      // A pulse is on from its start; an on-delay only once it has run out.
      if (mode == 2) P.TimerOut[k] = 1;
    }
  } else {
    P.TimerValue[k] = c;
    P.TimerMode[k] = 0;
  }
}
}  // namespace

void ClearIdleTimers() {
  // Runs at every step: written without a branch so that it stays cheap.
  for (int k = 1; k <= TimerCount; ++k)
    P.TimerOut[k] = P.TimerMode[k] != 0 ? P.TimerOut[k] : 0;
}

void TimerTick() {
  for (int k = 1; k <= TimerCount; ++k) {
    uint16_t mode = P.TimerMode[k];
    if (mode == 0) continue;
    if (P.TimerValue[k] > 0) --P.TimerValue[k];
    if (mode == 1)
      P.TimerOut[k] = P.TimerValue[k] == 0 ? 1 : 0;
    else if (mode == 2)
      P.TimerOut[k] = P.TimerValue[k] != 0 ? 1 : 0;
  }
}

void TimerPhase() {
  ClearIdleTimers();
  // One count per observed change of the DOS clock's hundredths.
  uint8_t reading = ControllerHundredths();
  if (reading != TickReading) {
    TimerTick();
    TickReading = reading;
  }
}

void OnDelayStart(int n) { StartTimer(n, 1); }

void PulseStart(int n) { StartTimer(n, 2); }

void CounterPresetFromConstant(int n) {
  CarryRlo(n);
  if (LineRlo(n) != 1) return;
  const ProgramLine& next = EngineLine(n + 1);
  if (next.At(1) != 'S' || next.At(4) != 'Z') return;
  int32_t k = LineNumberValue(next);
  if (TimerNumber(k)) P.CounterValue[k] = LineConstant(EngineLine(n));
}

void CounterReset(int n) {
  CarryRlo(n);
  int32_t k = LineNumberValue(EngineLine(n));
  if (LineRlo(n) == 1 && k >= 1 && k <= CounterCount) P.CounterValue[k] = 0;
}

namespace {
void Count(int n, uint8_t* edges, int step) {
  CarryRlo(n);
  int32_t k = LineNumberValue(EngineLine(n));
  if (k < 1 || k > CounterCount) return;
  if (LineRlo(n) == 1) {
    // One count per rising result.
    if (edges[k] == 0) {
      P.CounterValue[k] = static_cast<uint16_t>(P.CounterValue[k] + step);
      edges[k] = 1;
    }
  } else {
    edges[k] = 0;
  }
}
}  // namespace

void CountUp(int n) { Count(n, P.CountUpEdge, 1); }
void CountDown(int n) { Count(n, P.CountDownEdge, -1); }
