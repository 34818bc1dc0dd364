// Reading a running program off the screen of a real pseudo-terminal: the
// benchmarks that count scans let a program toggle a flag every scan and
// count its rising edges on Z 1, so the counter shown in the timer panel
// grows by one every two scans.
#pragma once
#include <chrono>
#include <cstdlib>

#include "tests/harness/terminal_harness.h"

// Reads the terminal for ms milliseconds.
inline void PumpFor(harness::Terminal& t, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) t.Pump(10);
}

// Panel row " T  1 =     0    Z  1 =     0 " from column 7 of row 10: the
// counter value in columns 31..35.
inline long CounterShown(const harness::Terminal& t) {
  return std::strtol(t.TextAt(31, 10, 5).c_str(), nullptr, 10);
}

// Scans between two readings of the counter (which wraps at 65536).
inline double ScansBetween(long before, long after) {
  return 2.0 * static_cast<double>((after - before + 65536) % 65536);
}
