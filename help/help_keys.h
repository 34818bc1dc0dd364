// The help program's key loop: digits choose a screen, letters an example
// (in examples mode), Enter the second page where there is one, Esc ends.
#pragma once
#include <cstdint>

// Acts on one key code (already upper-cased; extended keys never get here).
// False when the code ends the program.
bool HelpHandleKey(uint8_t code);
// Polls the keyboard until Esc.
void HelpKeyLoop();
