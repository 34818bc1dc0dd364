/*
 * Sends the command line's results and complaints through one filter to the standard streams, and
 * converts texts between code page 437 and UTF-8.
 */
#include "cli/output.h"

#include <cstdio>

#include "platform/cp437.h"
#include "platform/safe_text.h"

// Results and messages quote names and file contents: whatever they hold,
// the reader's terminal sees no control character.
void Out(std::string_view text) {
  std::string safe = SafeText(text);
  std::fwrite(safe.data(), 1, safe.size(), stdout);
}

void Err(std::string_view text) {
  std::string safe = SafeText(text);
  std::fwrite(safe.data(), 1, safe.size(), stderr);
}

// The flush comes first, as buffered text may fail only then; ferror also remembers earlier failed
// writes.
bool OutputComplete() { return std::fflush(stdout) == 0 && std::ferror(stdout) == 0; }

std::string Utf8Of(const Text& t) {
  std::string s;
  for (int i = 0; i < t.len; ++i) {
    // UTF-8 needs at most 4 bytes for a character.
    char buf[4];
    s.append(buf, static_cast<size_t>(Cp437ToUtf8(t.ch[i], buf)));
  }
  return s;
}

std::string MessageOf(const Text& boxText) { return Utf8Of(TrimLeft(TrimRight(boxText))); }

Text Cp437Of(std::string_view utf8) {
  Text t;
  t.len = static_cast<uint8_t>(
      Utf8ToCp437Lossy(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), t.ch, sizeof t.ch));
  return t;
}
