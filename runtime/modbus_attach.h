// The Modbus server as an attachment of a run: its sockets are served in
// every wait as requests arrive (and at the front end's poll points, at
// most every ModbusPollMicros, for a long scan); what clients wrote is
// taken at the poll points. Between runs the editor's waits serve it too,
// answering reads and refusing writes.
#pragma once
#include <cstdint>

// Between runs (the editor's main loop): reads answered, writes refused.
void RuntimeServeIdle(uint64_t nowMicros);
