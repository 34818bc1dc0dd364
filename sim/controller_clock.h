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
