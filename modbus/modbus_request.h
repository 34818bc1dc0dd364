// Modbus TCP frames as they arrive on a connection: where one ends, and
// what the server does with it before libmodbus builds the answer. The
// checks here stand in front of libmodbus's own so that every request the
// map cannot serve gets its exception without libmodbus pausing to flush
// the connection, and so that a frame whose parts disagree never reaches it.
#pragma once
#include <cstdint>

#include "modbus/modbus_map.h"

// The header before the function code: transaction, protocol, length, unit.
inline constexpr int ModbusHeaderLength = 7;
// The longest frame Modbus TCP allows: the header and 253 bytes of PDU.
inline constexpr int ModbusFrameMost = 260;

// The length of the frame at the start of bytes[0..have): 0 while its
// header is incomplete or its end has not arrived, -1 when the header can
// be no Modbus TCP header (protocol not 0, a length below 2 or above 254).
int ModbusFrameLength(const uint8_t* bytes, int have);

enum class ModbusVerdict : uint8_t {
  Answer,     // libmodbus answers it from the map
  Exception,  // answered with the exception code alone
  Malformed,  // the frame contradicts itself: the connection is closed
};

// The Modbus exception codes the server sends.
inline constexpr uint8_t ModbusIllegalFunction = 1;
inline constexpr uint8_t ModbusIllegalAddress = 2;
inline constexpr uint8_t ModbusIllegalValue = 3;
inline constexpr uint8_t ModbusServerBusy = 6;

struct ModbusWrite {
  const ModbusArea* area;  // nullptr: the request writes nothing
  uint16_t first;
  uint16_t count;
};

// The addresses a request reads (count 0: it reads nothing).
struct ModbusRead {
  ModbusTable table;
  uint16_t first;
  uint16_t count;
};

struct ModbusCheck {
  ModbusVerdict verdict;
  uint8_t exception;   // for Exception
  ModbusWrite write;   // for Answer: what the request writes
  ModbusRead read;     // for Answer: what it reads
};

// Checks a whole frame of length bytes (as ModbusFrameLength found it)
// against the map. Outside a run (running false) a request that writes is
// answered "server busy": the image does not change then.
ModbusCheck CheckModbusRequest(const uint8_t* frame, int length, ModbusMapKind map, bool running);
