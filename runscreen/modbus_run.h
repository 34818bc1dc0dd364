// The Modbus server on the run screen: a mark in the free row under the
// input and output box that tells the server's address and its
// connections. The runtime serves the clients (runtime/modbus_attach.h);
// the inputs they switch are redrawn like a key's. Without a server
// nothing is drawn.
#pragma once
#include <cstdint>

// A client came or went since the mark was last drawn.
bool ModbusMarkChanged();
// The mark in row 23, drawn with the run screen.
void DrawModbusMark();
