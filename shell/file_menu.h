// The drop-down File menu under the title "Datei": its look, the highlight
// (kept only on the screen), the mouse arming and the item keys. The
// functions themselves are declared with the other commands.
#pragma once
#include <cstdint>

#include "shell/commands.h"

inline constexpr uint8_t MenuItemCount = 7;

// Pixel rows and columns of the items' mouse areas.
inline constexpr uint16_t MenuMouseLeft = 24;
inline constexpr uint16_t MenuMouseRight = 200;
constexpr uint16_t MenuItemMouseY(uint8_t k) { return static_cast<uint16_t>(8 * k + 8); }

// Closes the drop-down: the screen under it comes back from slot 1.
void CloseFileMenu();
