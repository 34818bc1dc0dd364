// What toolkit_demo draws where, shared with the tests that read it back.
#pragma once
#include <cstdint>

namespace demo {

// "grid": every CP437 code once, 32 to a row, every other column.
constexpr int GlyphCol(int code) { return (code % 32) * 2; }
constexpr int GlyphRow(int code) { return code / 32; }
constexpr uint8_t GlyphAttr = 7;

// "grid": each of the 16 x 8 colour pairs as three cells: the letter of the
// foreground, a full block, the letter of the background.
constexpr int ColourRow(int background) { return 9 + background; }
constexpr int ColourCol(int foreground) { return foreground * 5; }
constexpr uint8_t ColourLetter(int colour) { return static_cast<uint8_t>('A' + colour); }
constexpr uint8_t ColourBackgroundLetter(int colour) { return static_cast<uint8_t>('a' + colour); }

// "echo": the key codes and the mouse changes, newest last.
constexpr int PressedRow = 22;
constexpr int KeyRow = 23;
constexpr int MouseRow = 24;
constexpr int KeysShown = 12;
constexpr int MouseChangesShown = 6;

// "console": the colours of the rows the console text lands in.
constexpr uint8_t ConsoleAttr(int row) { return static_cast<uint8_t>((row % 7 + 1) * 16 + 14); }

// "slots": a different full screen for each save slot.
constexpr uint8_t SlotChar(int slot, int col, int row) {
  return static_cast<uint8_t>((col + 3 * row + 40 * slot) & 255);
}
constexpr uint8_t SlotAttr(int slot, int col, int row) {
  return static_cast<uint8_t>((((col / 5) + row + slot) & 7) * 16 + ((col + row * 7 + slot) & 15));
}
constexpr int Slots[4] = {1, 4, 5, 6};

}  // namespace demo
