// The map's devices while a run lasts. Each device has a thread of its own
// that talks to it through libmodbus: it reads the mapped inputs every poll
// period and writes the outputs that changed (all of them after a
// connect), so that a slow or dead device never holds up a scan or a key.
// The scan side only swaps plain words with the threads: the inputs last
// read, the outputs wanted, and each device's state.
#pragma once
#include <cstdint>
#include <string>

#include "couplers/io_map.h"

enum class CouplerState : uint8_t { Connecting, Connected, Unreachable };

// Once, before the first run: the map every later run uses.
void CouplersConfigure(const IoMap& map);
bool CouplersConfigured();
// No map any more (a test that configured one leaves none behind): the
// threads of a run are stopped and waited for first.
void CouplersUnconfigure();
const IoMap& CouplerMap();

// Run start: every device is connected afresh (threads of a run before
// are waited for first) and gets all of its outputs once connected.
void CouplersStart();
// Run end: each device's mapped outputs are written 0 once, then its link
// is closed. Returns at once; the threads end by themselves.
void CouplersStop();
// Waits for the threads of the last run (at the end of the program).
void CouplersJoin();

// The inputs as the devices last gave them, bit n for E n; only the
// bits of *applied (mapped inputs of devices that answer, or of all
// devices under "on-error zero") are meant to reach the image.
uint32_t CouplerInputs(uint32_t* applied);
// The outputs the program wants, bit n for A n; changed ones go out
// at once.
void CouplerSetOutputs(uint32_t outputs);

struct CouplerStatus {
  CouplerState state = CouplerState::Connecting;
  uint64_t downMicros = 0;  // how long it has not answered
  std::string reason;       // why not, in German ("" while it answers)
};
CouplerStatus CouplerDeviceStatus(int device);
// Moves whenever a device's inputs or its state change: a front end
// compares it to know when to look again.
uint32_t CouplerChangeCount();

// "E/A panel: verbunden", "E/A rack: keine Antwort seit 3 s".
std::string CouplerStatusText(int device);
