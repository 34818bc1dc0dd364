// The Modbus server as an attachment of a run: served at the front end's
// poll points (at most once a millisecond), and between runs by the
// editor, which answers reads and refuses writes.
#pragma once
#include <cstdint>

// Between runs (the editor's main loop): reads answered, writes refused.
void RuntimeServeIdle(uint64_t nowMicros);
