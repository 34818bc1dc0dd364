// The checks of a Modbus request against any bytes: a frame's length is
// one Modbus TCP allows; a request answered reads and writes only
// addresses inside one area of the map, writes only values the area
// holds, and outside a run writes nothing; every exception is one of the
// codes the server sends, and an unknown function gets 01.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "modbus/modbus_map.h"
#include "modbus/modbus_request.h"

namespace {
bool KnownFunction(uint8_t f) { return (f >= 1 && f <= 6) || f == 15 || f == 16 || f == 23; }

void Check(const uint8_t* frame, int length, ModbusMapKind map, bool running) {
  ModbusCheck c = CheckModbusRequest(frame, length, map, running);
  uint8_t function = frame[ModbusHeaderLength];
  switch (c.verdict) {
    case ModbusVerdict::Malformed:
      if (c.write.area) std::abort();
      break;
    case ModbusVerdict::Exception:
      if (c.exception != ModbusIllegalFunction && c.exception != ModbusIllegalAddress &&
          c.exception != ModbusIllegalValue && c.exception != ModbusServerBusy)
        std::abort();
      if (!KnownFunction(function) && c.exception != ModbusIllegalFunction) std::abort();
      if (c.exception == ModbusServerBusy && running) std::abort();
      break;
    case ModbusVerdict::Answer: {
      if (!KnownFunction(function)) std::abort();
      if (c.write.area) {
        if (!running) std::abort();
        const ModbusArea& a = *c.write.area;
        if (c.write.count == 0 || c.write.first < a.first || c.write.first + c.write.count > a.first + a.count)
          std::abort();
        if (FindModbusArea(map, a.table, c.write.first, c.write.count) != &a) std::abort();
      }
      if (c.read.count != 0 && !FindModbusArea(map, c.read.table, c.read.first, c.read.count)) std::abort();
      break;
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int have = size > 4096 ? 4096 : static_cast<int>(size);
  // Frame after frame, as a connection's buffer holds them.
  for (int at = 0; at < have;) {
    int length = ModbusFrameLength(data + at, have - at);
    if (length < 0 || length == 0) break;
    if (length < ModbusHeaderLength + 1 || length > ModbusFrameMost) std::abort();
    for (ModbusMapKind map : {ModbusMapKind::Standard, ModbusMapKind::Plant})
      for (bool running : {false, true}) Check(data + at, length, map, running);
    at += length;
  }
  return 0;
}
