// The mapping of the controller's inputs and outputs onto Modbus I/O
// couplers: DIN-rail couplers and relay boards on Ethernet (Modbus TCP) or
// small boards on RS-485 (Modbus RTU). Kalvex is their Modbus client. The
// mapping is read from a file once, before any terminal or device is
// opened, and stays as it is for the whole program.
#pragma once
#include <cstdint>
#include <string>

#include "core/process_image.h"

inline constexpr int MaxIoDevices = 8;

enum class IoLink : uint8_t { Tcp, Rtu };

struct IoDevice {
  std::string name;
  IoLink link = IoLink::Tcp;
  // Modbus TCP.
  std::string host;
  uint16_t port = 502;
  // Modbus RTU: the serial device and its character frame.
  std::string path;
  int baud = 19200;
  char parity = 'E';  // 'N', 'E' or 'O'
  int dataBits = 8;
  int stopBits = 1;
  int unit = 1;
  int line = 0;  // where the file names it, for messages
};

// The Modbus table an element is read from or written to.
enum class IoTable : uint8_t { None, DiscreteInputs, Coils, HoldingRegisters };

// Where one input or output lives on its device: a bit (discrete input or
// coil) at address, or bit `bit` (0 = least significant) of the holding
// register at address.
struct IoPoint {
  int8_t device = -1;  // index into IoMap::devices, -1: not mapped
  IoTable table = IoTable::None;
  uint16_t address = 0;
  uint8_t bit = 0;
  int line = 0;
};

// What the device's inputs read while it does not answer.
enum class IoOnError : uint8_t { Zero, Hold };

struct IoMap {
  std::string file;  // the map file as named on the command line
  int deviceCount = 0;
  IoDevice devices[MaxIoDevices];
  uint64_t pollMicros = 10000;
  uint64_t timeoutMicros = 200000;
  IoOnError onError = IoOnError::Zero;
  IoPoint input[IoCount + 1];   // index 1..26: E1..E26
  IoPoint output[IoCount + 1];  // index 1..26: A1..A26
};

// Bit n set for every input E n (or output A n) the map gives a device,
// as the run counts its inputs and outputs.
uint32_t MappedInputs(const IoMap& map);
uint32_t MappedOutputs(const IoMap& map);
