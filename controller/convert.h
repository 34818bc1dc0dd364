// Number and text conversion: groups of bits travel between the process
// image and numbers as digit texts ("b" followed by 0/1 digits, or the
// base-2 digits of a number read from the right).
#pragma once
#include <cstdint>

#include "platform/text.h"

// The digits of v in base 2..16 ("0123456789ABCDEF"), padded with "0" in
// front to at least minDigits. A value of 0 or less gives only the padding.
// With minDigits 0 or a base outside 2..16 the text is empty.
Text IntToRadix(int32_t v, int base, int minDigits);
// The sum of digit value times base^i, the last character being i = 0; a
// character outside the digit table counts as -1. Wraps modulo 2^32.
int32_t RadixToInt(const Text& t, int base);
// x to the power n by repeated multiplication; 1/x^-n for negative n.
double RealPower(double x, int n);
// A decimal text, or "B"/"b" and binary digits, as at least 9 decimal
// digits / at least 28 binary digits. A text that starts otherwise counts as 0.
Text ToDecimalText(const Text& t);
Text ToBinaryText(const Text& t);

// Eight element states (bits[0] the lowest-numbered) as the byte they form,
// by way of the "b" text and ToDecimalText.
uint8_t BitsToByte(const uint8_t bits[8]);
// The lowest count bits of v (v written in decimal, then ToBinaryText):
// bits[j-1] is the j-th digit from the right.
void NumberToBits(int32_t v, uint8_t* bits, int count);
