// A window of text over whatever screen is showing: the keys of a screen
// (F1) and the editor's hints (F8). It keeps the cells it covers itself, so
// that it opens over any dialog without taking one of the save slots, and
// closing it gives back the screen cell for cell, the cursor included.
#pragma once
#include <cstdint>

#include "platform/text.h"

// Paragraphs longer than a row are wrapped at blanks; more rows than fit
// scroll with Up, Down, PgUp and PgDn. Up to this many rows are kept.
inline constexpr int TextWindowMaxRows = 400;
// The characters of one row inside the frame.
inline constexpr int TextWindowWidth = 68;

struct TextWindowRecord {
  Text title;
  Text row[TextWindowMaxRows];
  // A sample at the start of a row, shown in its own colours: the colour
  // legend of the run screen. Every member has its value given, so that
  // the record is zero from the program image and a start writes none of
  // its hundred kilobytes.
  uint8_t sampleLength[TextWindowMaxRows] = {};
  uint8_t sampleAttribute[TextWindowMaxRows] = {};
  int rows = 0;
  int first = 0;  // the row shown at the top
};
extern TextWindowRecord TextWindow;

// Starts a new window's text; the title stands in its top frame.
void TextWindowBegin(const Text& title);
// One paragraph; continuation rows are indented by indent characters, so
// a key's description lines up under itself.
void TextWindowAdd(const Text& paragraph, int indent = 0);

// A key and what it does, the descriptions of all keys in one column.
void TextWindowAddKey(const Text& key, const Text& does);

// A row that begins with a sample in the given attribute, then its meaning.
void TextWindowAddSample(const Text& sample, uint8_t attribute, const Text& meaning);

// Shows the window and waits until Esc, or the extended key closeScan (0
// for none), closes it; then the screen is as it was.
void TextWindowShow(uint8_t closeScan);
