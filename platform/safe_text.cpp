#include "platform/safe_text.h"

#include <cstdint>

#include "platform/cp437.h"

std::string SafeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  size_t i = 0;
  while (i < text.size()) {
    uint8_t c = s[i];
    if (c < 0x80) {
      bool control = (c < 0x20 && c != '\n' && c != '\t') || c == 0x7F;
      out += control ? '?' : static_cast<char>(c);
      ++i;
      continue;
    }
    char32_t cp = 0;
    int used = DecodeUtf8(s + i, text.size() - i, &cp);
    // The decoder gives U+FFFD for a byte that starts no character; only
    // the three bytes of U+FFFD itself are that character.
    bool valid = used > 1 && (cp != 0xFFFD || used == 3);
    if (valid) {
      if (cp >= 0x80 && cp <= 0x9F)
        out += '?';
      else
        out.append(text.substr(i, static_cast<size_t>(used)));
      i += static_cast<size_t>(used);
      continue;
    }
    // A byte that starts no character: harmless unless a terminal reading
    // bytes could take it for an 8-bit control.
    out += c <= 0x9F ? '?' : static_cast<char>(c);
    ++i;
  }
  return out;
}
