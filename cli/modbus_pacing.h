// The command line's runs with a Modbus server: an outside party takes
// part, so controller time may not race ahead of it. Each scan waits until
// real time has caught up with the controller time it starts at, serving
// the sockets as requests arrive meanwhile, as the run screen paces its
// scans; controller time itself stays the scans times the cycle.
#pragma once
#include <cstdint>

// The run starts now (real time 0 = controller time 0).
void BeginModbusPacing();
// Before the scan that starts at controller time micros: waits for it,
// serving the clients; true when a client switched an input. Returns
// early when a stop was requested.
bool PaceAndServeUntil(uint64_t micros);
