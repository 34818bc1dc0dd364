// Scenario files: plain text, one step per line, run against a program.
//
//   # the on-delay of T1
//   set E1=1
//   wait 549ms
//   expect A10=0
//   wait 1 scan
//   expect A10=1 T1=0
//
// "set" switches inputs, "wait" lets the controller run for a span of
// controller time or a number of scans, "expect" names elements and the
// values they must have. "#" starts a comment; blank lines are skipped.
//
// A scenario for a plant says so and may act as the user's hand on it:
//
//   plant Tor        # the plant the run connects (--plant must agree)
//   points 2         # what passing it is worth when a class is graded
//   hand on          # Tor: an obstacle in the light barrier
//   wait until A1=0 E5=1 max 5s   # as long as it takes, up to 5 s
//
// The reader is a pure function of the file's bytes; which inputs belong
// to the plant is checked once the plant is known (ResolveScenarioPlant).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/operand_names.h"

enum class StepKind : uint8_t { Set, WaitSpan, WaitScans, WaitUntil, Expect, Hand };

struct ScenarioItem {
  OperandRef operand;
  uint32_t value = 0;
};

struct ScenarioStep {
  StepKind kind = StepKind::Set;
  int line = 0;
  std::vector<ScenarioItem> items;  // set, expect and wait until
  uint64_t amount = 0;              // microseconds or scans for wait, the most for wait until
  bool on = false;                  // hand on or off
};

struct ScenarioError {
  int line = 0;
  std::string message;  // German
};

struct Scenario {
  std::vector<ScenarioStep> steps;
  std::vector<ScenarioError> errors;  // every faulty line, in order
  int plant = -1;                     // plant NAME: its table index
  int plantLine = 0;                  // the line that named it, 0 for none
  uint32_t points = 1;                // points N
  int pointsLine = 0;                 // the line that said it, 0 for none
};

// The longest wait in scans.
inline constexpr uint64_t MaxWaitScans = 1000000000;
// What one scenario may be worth.
inline constexpr uint32_t MaxScenarioPoints = 1000;
// How long "wait until" waits without "max".
inline constexpr uint64_t DefaultUntilMicros = 10000000;

Scenario ReadScenario(std::string_view bytes);

// The plant the run connects: the scenario's own, or commandLine (-1 for
// none) when it names none. A plant on the command line that differs from
// the scenario's, a "set" of an input the plant writes and a "hand" with
// no plant that has one become errors of the scenario.
int ResolveScenarioPlant(Scenario& s, int commandLine);
