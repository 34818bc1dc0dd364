#include "runtime/port_io.h"

#include "core/globals.h"
#include "core/process_image.h"
#include "runtime/attachment.h"
#include "platform/parport.h"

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

bool PortBeginRun() { return ParBeginRun(); }
void PortEndRun() { ParEndRun(); }

void PortWriteOutputs(uint8_t b) { ParWriteData(b); }

uint8_t PortReadInputs() { return DecodeStatus(ParReadStatus()); }

void PortExchangeBits(const uint8_t a[8], uint8_t e[5]) {
  // A8 is the high bit of the data byte, A1 the low one; E j is bit j-1 of
  // the input code.
  uint8_t data = 0;
  for (int j = 8; j >= 1; --j) data = static_cast<uint8_t>(data << 1 | (a[j - 1] != 0 ? 1 : 0));
  PortWriteOutputs(data);
  uint8_t code = PortReadInputs();
  for (int j = 1; j <= 5; ++j) e[j - 1] = (code >> (j - 1)) & 1;
}

namespace {
// The port's state within a run: one struct, a run starts from {}.
struct PortRunState {
  // The input code the last exchange read.
  uint8_t lastRead = 0;
  // The run holds a port there. Without one (none there, or one that
  // could not be claimed) the port is simulated for the whole run and its
  // lines read off at every exchange.
  bool held = false;
};
PortRunState portRun;
}  // namespace

void PortExchange() {
  uint8_t e[5];
  PortExchangeBits(&ProcessImage.Output[1], e);
  uint8_t code = 0;
  for (int j = 1; j <= 5; ++j) {
    ProcessImage.Input[j] = e[j - 1];
    code = static_cast<uint8_t>(code | e[j - 1] << (j - 1));
  }
  portRun.lastRead = code;
}

namespace {
// E1..E5: the status register's five lines.
constexpr uint32_t PortInputs = 0x3Eu;

uint32_t Inputs() { return PortOn == 1 ? PortInputs : 0; }

void Begin() {
  portRun = {};
  if (!PortWithRun) return;
  portRun.held = PortBeginRun();
  PortWriteOutputs(0);
}

// Outputs A1..A8 out, E1..E5 in, in every step while the port is switched on.
void AfterExchange() {
  if (PortOn != 1) return;
  PortExchange();
}

// The port's data lines to 0 and the port given up.
void End() {
  if (!PortWithRun) return;
  PortWriteOutputs(0);
  PortEndRun();
}

// While the port is on, every step exchanges the inputs and outputs.
int Together(int, int count) { return PortOn == 1 ? 0 : count; }

// The port's lines change without telling anyone: a settled run reads
// them every millisecond, as a scan would, and scans when they moved. The
// outputs stand as the last exchange wrote them. A simulated port's lines
// never move: the run sleeps as without the port.
SettledMotion Motion() { return PortOn == 1 && portRun.held ? SettledMotion::Looks : SettledMotion::Still; }
bool Moved() { return PortOn == 1 && PortReadInputs() != portRun.lastRead; }
}  // namespace

bool PortWithRun = false;

extern const Attachment PortAttachment = {
    .name = "port",
    .inputs = Inputs,
    .begin = Begin,
    .beforeScan = nullptr,
    .afterExchange = AfterExchange,
    .afterLine = nullptr,
    .afterScan = nullptr,
    .pollPoint = nullptr,
    .end = End,
    .together = Together,
    .motion = Motion,
    .moved = Moved,
};
