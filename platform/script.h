// Headless input and clock: what tests and benchmarks script.
#pragma once
#include <cstdint>

#include "platform/clock.h"
#include "platform/input.h"

bool ScriptKeyWaiting();
BiosKey ScriptKeyTake();
bool ScriptMouseReset();
void ScriptMouseMoveTo(uint16_t x, uint16_t y);
MouseReport ScriptMousePoll();
void ScriptIdleWait(int maxMillis);

TimeOfDay ScriptTimeOfDay();
CalendarDate ScriptDate();
uint32_t ScriptTimerTicks();
