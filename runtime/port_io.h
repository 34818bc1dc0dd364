// The parallel port as the simulator uses it: A1..A8 out on the data
// register, E1..E5 in from the status register.
#pragma once
#include <cstdint>

// A run holds the port from its start to its end, so that printing can use
// it between runs: PortBeginRun before the first PortWriteOutputs(0) of a
// run, PortEndRun after the PortWriteOutputs(0) at Esc.
// PortBeginRun answers false when the port is simulated for this run.
bool PortBeginRun();
void PortEndRun();
// The run holds the port (RuntimeBegin's holdPort): its start and end
// claim and release it.
extern bool PortWithRun;

void PortWriteOutputs(uint8_t b);
// The input code (bit j-1 = E j) for the status register read once.
uint8_t PortReadInputs();
// Step 3 of a scan step while PortOn is 1: outputs out, E1..E5 in.
void PortExchange();

// The status byte for each input code 0..31: the bytes whose bits 0..2 are
// all set; an input is on when its line is pulled low.
extern const uint8_t StatusDecodeTable[32];
// The input code of a status byte: its index in the table, or for any other
// byte the five status bits read by the same wiring rule.
uint8_t DecodeStatus(uint8_t status);

// The exchange on eight output states a[0..7] (A1..A8) and five input
// states e[0..4] (E1..E5), each 0 or 1.
void PortExchangeBits(const uint8_t a[8], uint8_t e[5]);
