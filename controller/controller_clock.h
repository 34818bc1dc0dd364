// The controller's time: a count of timer ticks of 1/18.2065 s, the rate of
// the DOS clock. The engine only reads it; whoever drives the controller
// moves it (the run screen from the monotonic clock, a front end without a
// screen by simulated time).
#pragma once
#include <cstdint>

extern uint32_t ControllerTicks;

// The hundredths field that the DOS clock shows at ControllerTicks; the
// timer phase counts a tick whenever it differs from the last one seen.
uint8_t ControllerHundredths();

// The run screen's clock: ControllerTicks follows the real tick count,
// less the ticks that passed while the controller was held. Held (paused,
// or walked through a scan or a line at a time) it stands still, and only
// a stepped scan moves it on, by exactly one tick; released, it goes on
// from where it stood.
void FollowRealClock(uint32_t realTicks);
void HoldControllerClock();
void ReleaseControllerClock(uint32_t realTicks);
// One tick on while held (a scan completed by stepping).
void AdvanceHeldClock();
// A run starts on the real clock, nothing left out.
void ResetControllerClock();
