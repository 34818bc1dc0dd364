#include "sim/controller_clock.h"

#include "platform/clock.h"

uint32_t ControllerTicks = 0;

uint8_t ControllerHundredths() { return HundredthsOfTicks(ControllerTicks); }
