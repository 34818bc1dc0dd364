// Elements of the controller named as the instruction list names them:
// E1..E26, A1..A26, M1..M999, T1..T64, Z1..Z64. Scenario steps, --set and
// the reports of a run use these names.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct OperandRef {
  uint8_t letter = 'E';  // 'E', 'A', 'M', 'T' or 'Z'
  int number = 1;
};

// "E1", "a10" (either case): false with a German reason for an unknown
// letter, a missing or malformed number, or one outside the element's range.
bool ParseOperandName(std::string_view text, OperandRef* ref, std::string* error);
std::string OperandName(OperandRef ref);
// The element now: the bit of an input, output or flag, the value of a
// timer or counter (as the timer panel shows it).
uint32_t OperandValue(OperandRef ref);
// The largest value an expectation may name: 1 for a bit, 65535 for a value.
uint32_t OperandMaxValue(OperandRef ref);
