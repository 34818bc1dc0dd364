/*
 * Converts between written time spans and whole microseconds using integers only, so no rounding
 * creeps in. ParseSpan cuts the text where the number ends and leaves the checking to
 * ParseSpanParts; SpanText goes the other way. The parsers write their result only on success.
 */
#include "cli/durations.h"

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool UnitMicros(std::string_view unit, uint64_t* scale) {
  if (unit == "us") *scale = 1;
  else if (unit == "ms") *scale = 1000;
  else if (unit == "s") *scale = 1000000;
  else return false;
  return true;
}
}  // namespace

bool ParseCount(std::string_view text, uint64_t max, uint64_t* value) {
  // Nineteen digits are at most 9999999999999999999, which still fits into 64 bits, so v cannot
  // wrap before it is compared with max. Leading zeros count towards the 19.
  if (text.empty() || text.size() > 19) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > max) return false;
  *value = v;
  return true;
}

bool ParseSpanParts(std::string_view number, std::string_view unit, uint64_t* micros, std::string* error) {
  uint64_t scale;
  if (unit.empty()) {
    *error = "Zeit ohne Einheit (us, ms oder s)";
    return false;
  }
  if (!UnitMicros(unit, &scale)) {
    *error = "unbekannte Zeiteinheit '" + std::string(unit) + "' (us, ms oder s)";
    return false;
  }
  size_t dot = number.find('.');
  std::string_view whole = number.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : number.substr(dot + 1);
  // Digits are required on both sides of a point: "2." and ".5" are refused.
  bool digits = !whole.empty() && (dot == std::string_view::npos || !fraction.empty());
  for (char c : whole) digits = digits && IsDigit(c);
  for (char c : fraction) digits = digits && IsDigit(c);
  if (!digits) {
    *error = "keine Zeit: '" + std::string(number) + std::string(unit) + "'";
    return false;
  }
  // Whole microseconds: the digits after the point must fit into the scale.
  uint64_t value = 0;
  for (char c : whole) {
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > MaxSpanMicros) break;
  }
  // The loop stops early on huge numbers, before value can overflow. One more than the limit then
  // stands for "too long" and spares the multiplication.
  uint64_t total = value > MaxSpanMicros ? MaxSpanMicros + 1 : value * scale;
  uint64_t place = scale;
  for (char c : fraction) {
    // For "2.5s" total starts at 2000000, place drops to 100000 and the 5 adds 500000. Once place
    // is 0 only zeros may follow: "1.5000ms" passes, "1.0005ms" does not.
    place /= 10;
    if (place == 0) {
      if (c != '0') {
        *error = "Zeit feiner als 1 us: '" + std::string(number) + std::string(unit) + "'";
        return false;
      }
      continue;
    }
    total += static_cast<uint64_t>(c - '0') * place;
  }
  if (total > MaxSpanMicros) {
    *error = "Zeit länger als ein Tag: '" + std::string(number) + std::string(unit) + "'";
    return false;
  }
  *micros = total;
  return true;
}

bool ParseSpan(std::string_view text, uint64_t* micros, std::string* error) {
  size_t unitAt = 0;
  while (unitAt < text.size() && (IsDigit(text[unitAt]) || text[unitAt] == '.')) ++unitAt;
  return ParseSpanParts(text.substr(0, unitAt), text.substr(unitAt), micros, error);
}

std::string SpanText(uint64_t micros) {
  auto decimal = [](uint64_t v, uint64_t scale) {
    std::string s = std::to_string(v / scale);
    uint64_t rest = v % scale;
    if (rest == 0) return s;
    // Adding scale keeps the leading zeros: for 1050000 the rest 50000 becomes "1050000", without
    // its first digit "050000", and the result is "1.05 s".
    std::string frac = std::to_string(rest + scale).substr(1);
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    return s + "." + frac;
  };
  if (micros >= 1000000) return decimal(micros, 1000000) + " s";
  if (micros >= 1000) return decimal(micros, 1000) + " ms";
  return std::to_string(micros) + " us";
}
