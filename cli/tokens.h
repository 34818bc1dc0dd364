// The words of a line of the command line's text files (scenarios, the
// couplers' map): separated by blanks and tabs, keywords in any case, and
// a word quoted in a message without the control bytes it may hold.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// The line's words; the line comes without its line end.
std::vector<std::string_view> LineTokens(std::string_view line);
// ASCII letters made small, for keywords read in any case.
std::string LowerAscii(std::string_view s);
// 'token' as a message quotes it: control characters shown as "?", and no
// longer than a line of a terminal needs.
std::string QuotedToken(std::string_view token);
