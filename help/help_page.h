// The help program's screens are fixed texts: rows of console text on a
// fresh frame. A page is the list of its non-empty rows.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ui/text.h"

struct HelpLine {
  uint8_t row;  // 0-based screen row
  Text text;    // written from screen column 2; its leading blanks place it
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
