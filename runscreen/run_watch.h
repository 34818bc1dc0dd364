// The run screen's keys for watching and holding the controller: the
// status column (F5), pause (F6), one scan (F7), one line (F8), and
// forcing (Tab, F9); and the redraw of what they show. The runtime does
// the work (runtime/commands.h); this maps the keys and draws.
#pragma once
#include <cstdint>

#include "ui/keys.h"

// StartRun, after RuntimeBegin and the screen: no column, the arrow under
// the inputs.
void WatchBeginRun();
// The key k just read (not Esc): true when it was one of these keys and
// has been served.
bool WatchKey(Key k);
// At a poll point: the halt mark and the marked line after a hold came or
// went, or the column's rows after a scan that ended while running.
void WatchRedraw(bool scanEnded);
