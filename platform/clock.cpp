/*
 * Supplies wall-clock time, dates and DOS timer ticks from the system clocks, or from the script's
 * values in headless mode. Ticks are computed from monotonic microseconds, and the hundredths
 * field is computed from ticks. PlatSystemDate and PlatMonotonicMicros read the system in every
 * mode.
 */
#include "platform/clock.h"

#include <ctime>

#include "platform/platform.h"
#include "platform/script.h"

uint64_t PlatMonotonicMicros() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

TimeOfDay PlatTimeOfDay() {
  if (PlatMode == PlatformMode::Headless) return ScriptTimeOfDay();
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local;
  localtime_r(&ts.tv_sec, &local);
  return {static_cast<uint8_t>(local.tm_hour), static_cast<uint8_t>(local.tm_min),
          static_cast<uint8_t>(local.tm_sec), static_cast<uint8_t>(ts.tv_nsec / 10000000)};
}

CalendarDate PlatDate() {
  if (PlatMode == PlatformMode::Headless) return ScriptDate();
  return PlatSystemDate();
}

CalendarDate PlatSystemDate() {
  time_t now = time(nullptr);
  tm local;
  localtime_r(&now, &local);
  return {static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint8_t>(local.tm_mon + 1),
          static_cast<uint8_t>(local.tm_mday)};
}

uint32_t PlatTimerTicks() {
  if (PlatMode == PlatformMode::Headless) return ScriptTimerTicks();
  return PlatTimerTicksAt(PlatMonotonicMicros());
}

uint32_t PlatTimerTicksAt(uint64_t monotonicMicros) {
  if (PlatMode == PlatformMode::Headless) return ScriptTimerTicks();
  // DOS counts 1573040 ticks a day (18.2065 per second).
  return static_cast<uint32_t>(static_cast<double>(monotonicMicros) * 18.2065e-6);
}

uint64_t PlatMicrosOfTimerTick(uint32_t ticks) {
  if (PlatMode == PlatformMode::Headless) return 0;
  // Truncation can land just early: for tick 1 this gives 54925, which still reads 0, so the loop
  // below steps to 54926.
  auto m = static_cast<uint64_t>(static_cast<double>(ticks) / 18.2065e-6);
  // The division and the multiplication above round apart by a microsecond
  // or two at most.
  while (m > 0 && PlatTimerTicksAt(m - 1) >= ticks) --m;
  // Bounded, so a rounding surprise cannot hang the caller.
  for (int i = 0; i < 16 && PlatTimerTicksAt(m) < ticks; ++i) ++m;
  return m;
}

uint8_t HundredthsOfTicks(uint32_t ticks) {
  // Widened first, since the product passes 32 bits from 4295 ticks on. Ticks 1, 2 and 3 give 5,
  // 10 and 16; the remainder drops whole seconds.
  return static_cast<uint8_t>(static_cast<uint64_t>(ticks) * 1000000 / 182065 % 100);
}

uint8_t PlatTickHundredths() { return HundredthsOfTicks(PlatTimerTicks()); }
