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

// The number of a line as the scan engine takes it: a field that does not
// read gives 0.
int32_t NumberFieldValue(const ProgramLine& line);

// A constant (KF, KT, KZ) as the controller holds it, an unsigned 16-bit
// value: negative and larger numbers keep their value modulo 65536. The
// engine and the hints that warn about a wrapped constant share this one
// conversion.
uint16_t ConstantOfNumber(int32_t number);
