// The Port dialog: switches the simulator's use of the parallel port.
#pragma once
#include <cstdint>

// Answers of the dialog: "e" switches the port on, "a" off; "x" (EXIT)
// leaves it as it is.
inline constexpr uint8_t PortAnswerOn = 'e';
inline constexpr uint8_t PortAnswerOff = 'a';
inline constexpr uint8_t PortAnswerExit = 'x';

uint8_t PortDialog();
