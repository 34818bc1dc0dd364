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
// The reader is a pure function of the file's bytes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/operand_names.h"

enum class StepKind : uint8_t { Set, WaitSpan, WaitScans, Expect };

struct ScenarioItem {
  OperandRef operand;
  uint32_t value = 0;
};

struct ScenarioStep {
  StepKind kind = StepKind::Set;
  int line = 0;
  std::vector<ScenarioItem> items;  // set and expect
  uint64_t amount = 0;              // microseconds or scans for wait
};

struct ScenarioError {
  int line = 0;
  std::string message;  // German
};

struct Scenario {
  std::vector<ScenarioStep> steps;
  std::vector<ScenarioError> errors;  // every faulty line, in order
};

// The longest wait in scans.
inline constexpr uint64_t MaxWaitScans = 1000000000;

Scenario ReadScenario(std::string_view bytes);
