// The Modbus TCP server over the process image. One thread: the listening
// socket and the connections are watched by every wait of the program
// (platform/wait_sources.h), which are all between two steps; a request
// that arrives is answered at once with libmodbus from the image as it
// stands, and what a client writes goes straight into the image, so the
// next step sees it. ModbusServeAt is a look of its own, without waiting,
// for a loop that runs long between its waits.
#pragma once
#include <cstdint>
#include <string>

#include "modbus/modbus_map.h"

// Connections served at once; one more is accepted and closed at once,
// unless a connection has sent nothing for the idle time: that one is
// closed and the new one takes its slot.
inline constexpr int ModbusMaxClients = 8;
inline constexpr uint64_t ModbusIdleMicros = 60'000'000;
// The least time between two looks of ModbusServeAt of its own.
inline constexpr uint64_t ModbusPollMicros = 250;

struct ModbusSettings {
  bool enabled = false;
  std::string host = "127.0.0.1";
  uint16_t port = 0;  // 0: any free port (ModbusBoundPort tells which)
  ModbusMapKind map = ModbusMapKind::Standard;
  uint64_t idleMicros = ModbusIdleMicros;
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

// Whether a program runs: writes take effect; outside a run they are
// answered "server busy" and the image stays as it is.
void ModbusSetRunning(bool running);

// The inputs and outputs a force holds (bit n-1: element n): a client's
// write leaves them as the force has them, so every read sees the force.
struct ModbusHeldElements {
  uint32_t inputs;
  uint32_t outputs;
};
void ModbusHold(const ModbusHeldElements& held);

// What the serves did since the last call (in the waits or in ModbusServeAt).
ModbusServed ModbusTakeServed();
// Sets running, then one look at the sockets without waiting, unless the
// last lies less than ModbusPollMicros back; answers ModbusTakeServed().
ModbusServed ModbusServeAt(uint64_t nowMicros, bool running);
