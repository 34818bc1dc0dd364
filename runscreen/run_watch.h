// The run screen's keys for watching and holding the controller: the
// status column (F5), pause (F6), one scan (F7), one line (F8), and
// forcing (Tab, F9); and the redraw of what they show. The runtime does
// the work (runtime/commands.h); this maps the keys and draws.
#pragma once
#include <cstdint>

// StartRun, after RuntimeBegin and the screen: no column, the arrow under
// the inputs.
void WatchBeginRun();
// The key code k just read (not Esc; for 0 the scan code is still
// pending): true when it was one of these keys and has been served.
bool WatchKey(uint8_t k);
// At a poll point: the halt mark and the marked line after a hold came or
// went, or the column's rows after a scan that ended while running.
void WatchRedraw(bool scanEnded);
