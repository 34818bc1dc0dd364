// Texts from outside reach a terminal without a control character: a
// pupil's scenario or file name must not be able to rewrite the teacher's
// screen through a message.
#include <gtest/gtest.h>

#include <string>

#include "platform/safe_text.h"

namespace {
TEST(SafeText, ControlCharactersShowAsQuestionMarks) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"wait 5 \x1b[2J\x07", "wait 5 ?[2J?"},
      {std::string("a\0b", 3), "a?b"},
      {"\x1b]0;pwn\x07.kvx", "?]0;pwn?.kvx"},
      {"zeile\r\n", "zeile?\n"},
      {"del\x7f", "del?"},
      // C1 controls: as UTF-8 (U+009B, CSI) and as bare bytes.
      {"x\xc2\x9b" "2J", "x?2J"},
      {"x\x9b" "2J\x85", "x?2J?"},
      // What a message may hold stays: line ends, tabs, umlauts, symbols.
      {"Größe\tµs ±1 → ok\n", "Größe\tµs ±1 → ok\n"},
      {"\xc2\xa0\xc3\xa4", "\xc2\xa0\xc3\xa4"},
      // A Latin-1 byte that starts no UTF-8 character is no control.
      {"caf\xe9", "caf\xe9"},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeText(c.in), c.out) << c.in;
}
}  // namespace
