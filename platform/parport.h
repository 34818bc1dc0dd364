// The first parallel port (LPT1) through the kernel's ppdev interface:
// the data register out, the status register in, claimed for the time of a
// run so that printing can use the port between runs. A machine without a
// port, or a port that cannot be opened or claimed, gives a simulated port:
// writes go nowhere and the status reads as "no input on". Tests switch to
// a fake register pair that they set and read.
#pragma once
#include <cstdint>

// What the status register reads when no port is there: bits 0..2 set, the
// input lines all high (no input on).
inline constexpr uint8_t ParIdleStatus = 0x7F;

// Claims the port for a run; false when the port is simulated.
bool ParBeginRun();
// Gives the port back to the system.
void ParEndRun();
// Writes the data register (D0..D7). Outside a run the port is claimed just
// for the write.
void ParWriteData(uint8_t value);
// The status register as the hardware holds it (busy bit inverted).
uint8_t ParReadStatus();

// --- The fake register pair for tests ---
struct ParFakeRegisters {
  uint8_t data;
  uint8_t status;
  uint32_t dataWrites;  // every ParWriteData, in or out of a run
  uint32_t statusReads;
  bool claimed;
};
extern ParFakeRegisters ParFake;
// Routes every access to ParFake (true) or back to the device (false); the
// fake starts with data 0 and status ParIdleStatus.
void ParUseFake(bool on);

// Device access for tests of the simulated port (default /dev/parport0).
void ParSetDevicePath(const char* path);
