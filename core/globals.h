// Globals of the main program that other subsystems read or refresh: the
// mouse as last polled, Ctrl-Break, the port switch.
#pragma once
#include <cstdint>

// The mouse as the front ends last polled it (MousePollBytes of ui/input.h).
extern uint16_t MouseX;
extern uint16_t MouseY;
extern uint8_t MouseL;
extern uint8_t MouseR;
// Set by the break handler at any moment, cleared by the main loop.
extern volatile uint8_t BreakRequest;
// The simulator exchanges A1..A8 and E1..E5 with the parallel port.
extern uint8_t PortOn;
