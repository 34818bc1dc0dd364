// What the command line writes: results on standard output, complaints on
// standard error, texts of the program (code page 437) as UTF-8.
#pragma once
#include <string>
#include <string_view>

#include "platform/text.h"

void Out(std::string_view text);
void Err(std::string_view text);
// Flushes standard output; false when any of it could not be written.
bool OutputComplete();

// A CP437 text as UTF-8.
std::string Utf8Of(const Text& t);
// The error box's text without its leading and trailing blanks.
std::string MessageOf(const Text& boxText);
// A UTF-8 text as CP437, each character without a CP437 form as "?".
Text Cp437Of(std::string_view utf8);
