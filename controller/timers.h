// Timers and counters: the timer phase of a step and the start, preset,
// reset and count handlers of the second group.
#pragma once
#include <cstdint>

#include "controller/controller_clock.h"
#include "controller/decode.h"
#include "controller/logic.h"
#include "core/process_image.h"

// The hundredths reading at the last tick (0 at the start of a run).
extern uint16_t TickReading;

namespace timer_detail {
// The clock value the timer phase looked at last, and whether an idle timer
// may still show an output (a timer stopped by a 0 result keeps it until
// the next timer phase). Either makes the phase do work; most steps it
// finds nothing to do.
extern uint32_t ticksSeen;
extern bool idleOutputsPending;
void TimerPhaseWork();
}  // namespace timer_detail

// Step 6: idle timers drop their output, then a tick when the controller's
// clock shows another hundredths reading than at the last tick.
inline void TimerPhase() {
  if (timer_detail::idleOutputsPending || ControllerTicks != timer_detail::ticksSeen) timer_detail::TimerPhaseWork();
}
// The run start: the phase looks at the clock and at every timer again.
void TimerPhaseBegin();
void ClearIdleTimers();
void TimerTick();

// Second-group handlers; n is the line being executed, d its decoding, c
// the result pairs around it (sim/logic.h). Inline, as the bit logic is.
namespace timer_detail {
inline bool TimerNumber(int32_t k) { return k >= 1 && k <= TimerCount; }

// L KT followed by SE (mode 1) or SI (mode 2): a one starts an idle timer
// with the constant, a zero reloads it and stops it. The timer is the one
// the next line names.
inline void StartTimer(int n, const DecodedLine& d, LinePairs& c, uint16_t mode) {
  ProcessImageRecord& P = ProcessImage;
  CarryRlo(n, d, c);
  int32_t k = d.nextNumber;
  if (!TimerNumber(k)) return;
  if (OwnRlo(c) == 1) {
    if (P.TimerMode[k] == 0) {
      P.TimerValue[k] = d.constant;
      P.TimerMode[k] = mode;
      // A pulse is on from its start; an on-delay only once it has run out.
      if (mode == 2) P.TimerOut[k] = 1;
    }
  } else {
    P.TimerValue[k] = d.constant;
    P.TimerMode[k] = 0;
    if (P.TimerOut[k] != 0) idleOutputsPending = true;
  }
}

inline void Count(int n, const DecodedLine& d, LinePairs& c, uint8_t* edges, int step) {
  ProcessImageRecord& P = ProcessImage;
  CarryRlo(n, d, c);
  int32_t k = d.number;
  if (k < 1 || k > CounterCount) return;
  // One count per rising result; the edge is the result itself. Without a
  // branch on the result, as the bit logic.
  uint8_t rlo = OwnRlo(c);
  bool rises = rlo == 1 && edges[k] == 0;
  P.CounterValue[k] = static_cast<uint16_t>(P.CounterValue[k] + (rises ? step : 0));
  edges[k] = rlo;
}
}  // namespace timer_detail


inline void CounterPresetFromConstant(int n, const DecodedLine& d, LinePairs& c) {
  CarryRlo(n, d, c);
  if (OwnRlo(c) != 1) return;
  // The decoding found an S .. Z line with a counter number after this one.
  ProcessImage.CounterValue[d.nextNumber] = d.constant;
}

inline void CounterReset(int n, const DecodedLine& d, LinePairs& c) {
  CarryRlo(n, d, c);
  int32_t k = d.number;
  if (OwnRlo(c) == 1 && k >= 1 && k <= CounterCount) ProcessImage.CounterValue[k] = 0;
}

// ZV and ZR: one handler for both, so that counting lines are one kind.
inline void CountLine(int n, const DecodedLine& d, LinePairs& c) {
  bool down = d.second == SecondOp::CountDown;
  timer_detail::Count(n, d, c, down ? ProcessImage.CountDownEdge : ProcessImage.CountUpEdge, down ? -1 : 1);
}
inline void TimerStartLine(int n, const DecodedLine& d, LinePairs& c) {
  timer_detail::StartTimer(n, d, c, d.second == SecondOp::PulseStart ? 2 : 1);
}
