/*
 * Splits lines into words and prepares words for comparison or for messages.
 */
#include "cli/tokens.h"

namespace {
bool Blank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

// The words are views into line, so its text must outlive them. Blanks at the end yield no empty
// word.
std::vector<std::string_view> LineTokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && Blank(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !Blank(line[i])) ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

std::string LowerAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

std::string QuotedToken(std::string_view token) {
  std::string s;
  // Without the cast, bytes from 0x80 up could compare as negative and turn into "?".
  for (char c : token.substr(0, 40)) s += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  if (token.size() > 40) s += "...";
  return "'" + s + "'";
}
