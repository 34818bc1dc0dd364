// What the help program's keys act on.
#pragma once
#include <cstdint>

// Which screen the digit keys chose last.
enum HelpModeValue : uint8_t {
  HelpModeStart = 0,
  HelpModeOperations = 1,
  HelpModeOperands = 2,
  HelpModeErrors = 3,
  HelpModeExamples = 4,
};

extern uint8_t HelpMode;
// The letter of the two-page example on the screen (first or second page),
// or NoContinuation.
inline constexpr uint8_t NoContinuation = 0;
extern uint8_t ContinuationPage;
