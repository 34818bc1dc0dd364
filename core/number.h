// The number syntax of the operand field: leading blanks, an optional sign,
// then decimal digits or "$" and hexadecimal digits, nothing after them.
// Shared by the checker, the scan engine and the conversions.
#pragma once
#include <cstdint>

struct ProgramLine;

// Reads n characters as a signed 32-bit number; false when they do not
// read as one (empty, blanks only, a sign alone, an inner blank, any other
// character, a value beyond 32 bits).
bool ReadNumber(const uint8_t* s, int n, int32_t* value);

// The NumberField: columns 7 to 11 of a line.
bool ReadNumberField(const ProgramLine& line, int32_t* value);
