// What the session tells the classroom server (platform/state_pipe.h):
// where the pupil is, the program and its last check, and the run. The
// places the editor cannot tell from its own state are noted here by the
// code that enters them.
#pragma once
#include <cstdint>

#include "core/store.h"

struct SessionStateRecord {
  // Above zero while a key of the main loop is being handled: a wait then
  // belongs to a dialog, a box or a question, not to the editor.
  int handling = 0;
  bool inRun = false;
  bool inHelp = false;
  // The last check (Alt-A) and its first error, code 0 for none.
  bool checked = false;
  uint8_t checkCode = 0;
  LineNumber checkLine = 0;
};
extern SessionStateRecord SessionState;

// The editor starts: what it shows may go to the pipe the server named
// (taken at the program's start, platform/state_pipe.h).
void SessionStateStart();

// For the length of a key's handling in the main loop.
struct SessionHandling {
  SessionHandling() { ++SessionState.handling; }
  ~SessionHandling() { --SessionState.handling; }
  SessionHandling(const SessionHandling&) = delete;
  SessionHandling& operator=(const SessionHandling&) = delete;
};

// The state as the pipe's line (tests).
int ComposeSessionState(char* buf, int room);
