// Time of day and date for the clock and the printed listing, and the DOS
// timer rate for the simulator's timers.
#pragma once
#include <cstdint>

struct TimeOfDay {
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  uint8_t hundredths;
};

struct CalendarDate {
  uint16_t year;
  uint8_t month;
  uint8_t day;
};

// Local wall-clock time.
TimeOfDay PlatTimeOfDay();
CalendarDate PlatDate();
// The local date in every mode: the front ends without a terminal run in
// the headless mode, but their listing carries the real date.
CalendarDate PlatSystemDate();

// The hundredths field as DOS reports it: it changes 18.2 times a second
// (every 1/18.2065 s), here derived from the monotonic clock, so a change of
// the wall clock never disturbs a running timer.
uint8_t PlatTickHundredths();
// The DOS timer's tick count behind that reading (monotonic, or the
// scripted count in headless mode).
uint32_t PlatTimerTicks();
// The same count at a moment of the monotonic clock that the caller has
// read already (headless: the scripted count, whatever the moment).
uint32_t PlatTimerTicksAt(uint64_t monotonicMicros);
// The first moment of the monotonic clock at which PlatTimerTicksAt reads
// ticks: when the DOS timer next moves (0 in headless mode, whose count
// only a script moves).
uint64_t PlatMicrosOfTimerTick(uint32_t ticks);
// The hundredths field DOS derives from a tick count: ticks / 18.2065
// seconds, so consecutive ticks read 5 or 6 hundredths apart.
uint8_t HundredthsOfTicks(uint32_t ticks);

// Microseconds of the monotonic clock (arbitrary origin).
uint64_t PlatMonotonicMicros();

// --- Scripted clock for tests and benchmarks (headless mode) ---
void PlatScriptTime(TimeOfDay t);
void PlatScriptDate(CalendarDate d);
// Advances the scripted DOS timer by n ticks (n changes of the hundredths).
void PlatScriptTicks(int n);
