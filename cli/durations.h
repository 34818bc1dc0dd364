// Spans of controller time as the command line and scenario files write
// them: a number with a unit, "600ms", "2.5s", "250us".
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The longest span any option or wait may give: a day of controller time.
inline constexpr uint64_t MaxSpanMicros = 86400ull * 1000000ull;

// Reads number and unit (us, ms, s) into whole microseconds. False with a
// German reason in *error for a missing unit, another unit, a value finer
// than a microsecond or longer than a day.
bool ParseSpan(std::string_view text, uint64_t* micros, std::string* error);
// The same with number and unit given apart ("600", "ms").
bool ParseSpanParts(std::string_view number, std::string_view unit, uint64_t* micros, std::string* error);
// A count written in decimal digits only, at most max.
bool ParseCount(std::string_view text, uint64_t max, uint64_t* value);

// "1.5 s", "600 ms", "250 us": a span as the messages name it.
std::string SpanText(uint64_t micros);
