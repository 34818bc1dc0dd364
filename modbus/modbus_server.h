// The Modbus TCP server over the process image. One thread: whoever drives
// the controller calls ModbusServeAt between two steps; it polls the
// listening socket and the connections without waiting, answers every
// complete request with libmodbus from the current image and writes what a
// client writes straight into the image, so the next step sees it.
#pragma once
#include <cstdint>
#include <string>

#include "modbus/modbus_map.h"

// Connections served at once; one more is accepted and closed at once.
inline constexpr int ModbusMaxClients = 8;
// The least time between two polls of the sockets.
inline constexpr uint64_t ModbusPollMicros = 1000;

struct ModbusSettings {
  bool enabled = false;
  std::string host = "127.0.0.1";
  uint16_t port = 0;  // 0: any free port (ModbusBoundPort tells which)
  ModbusMapKind map = ModbusMapKind::Standard;
};

// Starts listening; false with the reason in *error (the port is taken,
// binding below 1024 needs the right to, the host is unknown).
bool ModbusStart(const ModbusSettings& settings, std::string* error);
// Closes every connection and the listening socket.
void ModbusStop();

bool ModbusServing();
const std::string& ModbusHost();
uint16_t ModbusBoundPort();
ModbusMapKind ModbusMap();
int ModbusClientCount();

struct ModbusServed {
  uint32_t inputsWritten;  // bit n-1: a client changed input E n
  bool clientsChanged;     // a connection came or went
};

// One poll, unless the last lies less than ModbusPollMicros back (then it
// does nothing). running: a program runs, so writes take effect; outside
// a run they are answered "server busy" and the image stays as it is.
ModbusServed ModbusServeAt(uint64_t nowMicros, bool running);
