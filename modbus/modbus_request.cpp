/*
 * Finds where a Modbus TCP frame ends and decides, without touching the image, how it is to be
 * answered. ModbusFrameLength must first report a whole frame; CheckModbusRequest then skips the
 * header and lets CheckPdu pick a check by function code. The checks test the length first, then
 * quantities, then addresses against the map, and register values last, since those need the area
 * found. The result carries the ranges to write and read, so the caller need not parse the frame
 * again.
 */
#include "modbus/modbus_request.h"

namespace {
// Modbus sends the high byte first: 0x01 0x2C is 300.
uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// The default read has count 0, so a plain write asks for no addresses to be read.
ModbusCheck Answer(ModbusWrite write, ModbusRead read = {ModbusTable::Coils, 0, 0}) {
  return {ModbusVerdict::Answer, 0, write, read};
}
ModbusCheck AnswerRead(ModbusTable table, uint16_t first, uint16_t count) {
  return Answer({nullptr, 0, 0}, {table, first, count});
}
ModbusCheck Exception(uint8_t code) { return {ModbusVerdict::Exception, code, {nullptr, 0, 0}, {ModbusTable::Coils, 0, 0}}; }
ModbusCheck Malformed() { return {ModbusVerdict::Malformed, 0, {nullptr, 0, 0}, {ModbusTable::Coils, 0, 0}}; }

// Every register a write carries must fit the flag byte it lands in (the
// last byte holds fewer than eight flags).
bool RegistersFitBytes(const ModbusArea& area, uint16_t first, const uint8_t* values, int count) {
  // The whole range must already lie in the area, because ModbusRegisterMost counts from the
  // area's first address.
  for (int i = 0; i < count; ++i)
    if (Word(values + 2 * i) > ModbusRegisterMost(area, static_cast<uint16_t>(first + i))) return false;
  return true;
}

// Reads of bits or registers: quantity, then addresses.
ModbusCheck CheckRead(const uint8_t* pdu, int length, ModbusMapKind map, ModbusTable table, int most) {
  // Function code, first address and quantity: 1 + 2 + 2 bytes.
  if (length != 5) return Malformed();
  uint16_t first = Word(pdu + 1), count = Word(pdu + 3);
  if (count < 1 || count > most) return Exception(ModbusIllegalValue);
  if (!FindModbusArea(map, table, first, count)) return Exception(ModbusIllegalAddress);
  return AnswerRead(table, first, count);
}

ModbusCheck CheckWriteCoil(const uint8_t* pdu, int length, ModbusMapKind map) {
  if (length != 5) return Malformed();
  uint16_t address = Word(pdu + 1), value = Word(pdu + 3);
  // A single coil is switched on by 0xFF00 and off by 0; other values are refused, not taken as
  // on.
  if (value != 0xFF00 && value != 0) return Exception(ModbusIllegalValue);
  const ModbusArea* area = FindModbusArea(map, ModbusTable::Coils, address, 1);
  if (!area) return Exception(ModbusIllegalAddress);
  return Answer({area, address, 1});
}

ModbusCheck CheckWriteRegister(const uint8_t* pdu, int length, ModbusMapKind map) {
  if (length != 5) return Malformed();
  uint16_t address = Word(pdu + 1);
  const ModbusArea* area = FindModbusArea(map, ModbusTable::HoldingRegisters, address, 1);
  if (!area) return Exception(ModbusIllegalAddress);
  if (!RegistersFitBytes(*area, address, pdu + 3, 1)) return Exception(ModbusIllegalValue);
  return Answer({area, address, 1});
}

ModbusCheck CheckWriteCoils(const uint8_t* pdu, int length, ModbusMapKind map) {
  // The length test comes first so that pdu[5], the byte count, is there to read. A byte count
  // that disagrees with the frame's length is malformed; one that disagrees with the quantity
  // below gets an exception.
  if (length < 6 || length != 6 + pdu[5]) return Malformed();
  uint16_t first = Word(pdu + 1), count = Word(pdu + 3);
  // Coils are packed eight to a byte, rounded up: 10 coils need (10 + 7) / 8 = 2 bytes, a PDU of
  // 8.
  if (count < 1 || count > 1968 || pdu[5] != (count + 7) / 8) return Exception(ModbusIllegalValue);
  const ModbusArea* area = FindModbusArea(map, ModbusTable::Coils, first, count);
  if (!area) return Exception(ModbusIllegalAddress);
  return Answer({area, first, count});
}

ModbusCheck CheckWriteRegisters(const uint8_t* pdu, int length, ModbusMapKind map) {
  if (length < 6 || length != 6 + pdu[5]) return Malformed();
  uint16_t first = Word(pdu + 1), count = Word(pdu + 3);
  if (count < 1 || count > 123 || pdu[5] != 2 * count) return Exception(ModbusIllegalValue);
  const ModbusArea* area = FindModbusArea(map, ModbusTable::HoldingRegisters, first, count);
  if (!area) return Exception(ModbusIllegalAddress);
  if (!RegistersFitBytes(*area, first, pdu + 6, count)) return Exception(ModbusIllegalValue);
  return Answer({area, first, count});
}

// Write, then read, of holding registers in one request.
ModbusCheck CheckWriteReadRegisters(const uint8_t* pdu, int length, ModbusMapKind map) {
  // Ten bytes stand before the values: function code, four words and the byte count in pdu[9].
  if (length < 10 || length != 10 + pdu[9]) return Malformed();
  uint16_t readFirst = Word(pdu + 1), readCount = Word(pdu + 3);
  uint16_t writeFirst = Word(pdu + 5), writeCount = Word(pdu + 7);
  if (readCount < 1 || readCount > 125 || writeCount < 1 || writeCount > 121 || pdu[9] != 2 * writeCount)
    return Exception(ModbusIllegalValue);
  // Both ranges must be found before anything is answered, so a bad read range also stops the
  // write.
  const ModbusArea* area = FindModbusArea(map, ModbusTable::HoldingRegisters, writeFirst, writeCount);
  if (!area || !FindModbusArea(map, ModbusTable::HoldingRegisters, readFirst, readCount))
    return Exception(ModbusIllegalAddress);
  if (!RegistersFitBytes(*area, writeFirst, pdu + 10, writeCount)) return Exception(ModbusIllegalValue);
  return Answer({area, writeFirst, writeCount}, {ModbusTable::HoldingRegisters, readFirst, readCount});
}

ModbusCheck CheckPdu(const uint8_t* pdu, int length, ModbusMapKind map) {
  if (length < 1) return Malformed();
  switch (pdu[0]) {
    case 1:
      return CheckRead(pdu, length, map, ModbusTable::Coils, 2000);
    case 2:
      return CheckRead(pdu, length, map, ModbusTable::DiscreteInputs, 2000);
    case 3:
      return CheckRead(pdu, length, map, ModbusTable::HoldingRegisters, 125);
    case 4:
      return CheckRead(pdu, length, map, ModbusTable::InputRegisters, 125);
    case 5:
      return CheckWriteCoil(pdu, length, map);
    case 6:
      return CheckWriteRegister(pdu, length, map);
    case 15:
      return CheckWriteCoils(pdu, length, map);
    case 16:
      return CheckWriteRegisters(pdu, length, map);
    case 23:
      return CheckWriteReadRegisters(pdu, length, map);
    // The length is not looked at here: an unsupported function gets an exception whatever follows
    // its code.
    default:
      return Exception(ModbusIllegalFunction);
  }
}
}  // namespace

int ModbusFrameLength(const uint8_t* bytes, int have) {
  if (have < 6) return 0;
  // The length field counts the unit byte and the PDU, so 2 is the least and 6 is added for the
  // bytes before it: a field of 6 means a frame of 12. The upper bound keeps an accepted frame
  // within a buffer of ModbusFrameMost bytes.
  uint16_t protocol = Word(bytes + 2), length = Word(bytes + 4);
  if (protocol != 0 || length < 2 || length > ModbusFrameMost - 6) return -1;
  return have >= 6 + length ? 6 + length : 0;
}

ModbusCheck CheckModbusRequest(const uint8_t* frame, int length, ModbusMapKind map, bool running) {
  ModbusCheck check = CheckPdu(frame + ModbusHeaderLength, length - ModbusHeaderLength, map);
  // Tested last, so a faulty write gets its own exception even outside a run. A request that both
  // writes and reads is refused as a whole, while pure reads have no write area and pass.
  if (check.verdict == ModbusVerdict::Answer && check.write.area && !running) return Exception(ModbusServerBusy);
  return check;
}
