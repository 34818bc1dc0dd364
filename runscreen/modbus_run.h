// The Modbus server as the run screen serves it: at the run loop's poll
// points, at most once a millisecond, with the inputs a client switched
// redrawn like a toggle of the keyboard, and a mark in the free row under
// the input and output box that tells the server's address and its
// connections. Without a server both do nothing.
#pragma once
#include <cstdint>

// After the keys and the redraw of a poll point (and of a held step, so
// that a paused run still answers), at the moment it read from the clock;
// the last writer of an input wins, so a client's write of this poll point
// stands over a key's. A force stands over both.
void ServeModbusAtPollPoint(uint64_t nowMicros);
// The mark in row 23, drawn with the run screen.
void DrawModbusMark();
