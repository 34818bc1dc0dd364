// The help program's screens are fixed texts: rows of console text on a
// fresh frame. A page is the list of its non-empty rows.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/text.h"

// A line starts in column 2 and ends by column 77, clear of the frame.
inline constexpr int HelpLineWidth = 76;

struct HelpLine {
  uint8_t row;  // 0-based screen row
  // Written from screen column 2; its leading blanks place it. Kept in its
  // own small buffer rather than a Text, so the pages cost a third as much.
  uint8_t len;
  uint8_t ch[HelpLineWidth];

  consteval HelpLine(uint8_t r, const Text& text) : row(r), len(text.len), ch{} {
    if (text.len > HelpLineWidth) throw "help line reaches the frame";
    for (int i = 0; i < text.len; ++i) ch[i] = text.ch[i];
  }
  Text AsText() const { return MakeText(ch, len); }
};

struct HelpPage {
  const HelpLine* lines = nullptr;
  uint8_t count = 0;
};

template <size_t N>
constexpr HelpPage PageOf(const HelpLine (&lines)[N]) {
  static_assert(N < 256, "a page has at most 25 rows");
  return {lines, static_cast<uint8_t>(N)};
}

// The blank screen every help screen starts from: yellow on blue inside a
// white double frame, so console text written into it shows yellow.
void DrawHelpPageFrame();
// Clears the screen, draws the frame and writes the page's rows.
void ShowHelpPage(const HelpPage& page);
