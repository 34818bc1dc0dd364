// The parallel port as the simulator uses it: A1..A8 out on the data
// register, E1..E5 in from the status register.
#pragma once
#include <cstdint>

void PortWriteOutputs(uint8_t b);
// The input code (bit j-1 = E j) for the status register read once.
uint8_t PortReadInputs();
// Step 3 of a scan step while PortOn is 1: outputs out, E1..E5 in.
void PortExchange();
