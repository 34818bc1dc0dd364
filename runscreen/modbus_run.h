// The Modbus server on the run screen: a mark in the free row under the
// input and output box that tells the server's address and its
// connections; while a plant shows its wiring in that row, the mark
// stands in the frame's bottom line. The runtime serves the clients
// (runtime/modbus_attach.h); the inputs they switch are redrawn like a
// key's. Without a server nothing is drawn.
#pragma once
#include <cstdint>

// A client came or went since the mark was last drawn.
bool ModbusMarkChanged();
// The mark in row 23, or in row 24 while a plant is shown: drawn with the
// run screen and again whenever F4 changes what row 23 holds.
void DrawModbusMark();
