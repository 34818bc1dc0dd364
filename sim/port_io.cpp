#include "sim/port_io.h"

#include "core/process_image.h"
#include "lang/number.h"
#include "platform/parport.h"
#include "sim/convert.h"
#include "ui/text.h"

const uint8_t StatusDecodeTable[32] = {
    0x7F, 0x3F, 0xFF, 0xBF, 0x5F, 0x1F, 0xDF, 0x9F, 0x6F, 0x2F, 0xEF, 0xAF, 0x4F, 0x0F, 0xCF, 0x8F,
    0x77, 0x37, 0xF7, 0xB7, 0x57, 0x17, 0xD7, 0x97, 0x67, 0x27, 0xE7, 0xA7, 0x47, 0x07, 0xC7, 0x87};

uint8_t DecodeStatus(uint8_t status) {
  for (uint8_t code = 0; code < 32; ++code)
    if (StatusDecodeTable[code] == status) return code;
  // A byte with bits 0..2 not all set still carries the five input lines;
  // reading them by the wiring keeps the inputs defined whatever the port
  // hands back. Acknowledge, paper end, select and error are on when low;
  // busy arrives inverted, so it is on when its bit is set.
  auto bit = [status](int n) { return (status >> n) & 1; };
  return static_cast<uint8_t>((1 - bit(6)) | bit(7) << 1 | (1 - bit(5)) << 2 | (1 - bit(4)) << 3 |
                              (1 - bit(3)) << 4);
}

void PortBeginRun() { ParBeginRun(); }
void PortEndRun() { ParEndRun(); }

void PortWriteOutputs(uint8_t b) { ParWriteData(b); }

uint8_t PortReadInputs() { return DecodeStatus(ParReadStatus()); }

void PortExchangeBits(const uint8_t a[8], uint8_t e[5]) {
  // The output byte goes the way of every byte operand: the bits as a
  // base-2 text from A8 down to A1, converted to decimal and read back.
  Text bits;
  bits.Append('b');
  for (int j = 8; j >= 1; --j) bits.Append(a[j - 1] ? '1' : '0');
  Text decimal = ToDecimalText(bits);
  int32_t value = 0;
  if (!ReadNumber(decimal.ch, decimal.len, &value)) value = 0;
  PortWriteOutputs(static_cast<uint8_t>(value));

  Text code = ToBinaryText(NumberText(PortReadInputs(), 1));
  for (int j = 1; j <= 5; ++j) e[j - 1] = code.At(code.len - j + 1) == '1' ? 1 : 0;
}

void PortExchange() {
  uint8_t e[5];
  PortExchangeBits(&ProcessImage.Output[1], e);
  for (int j = 1; j <= 5; ++j) ProcessImage.Input[j] = e[j - 1];
}
