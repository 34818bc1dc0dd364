// What the terminal's input side needs from the session: the descriptors,
// the safe point where signals are acted on, and the hang-up exit.
#pragma once

// The terminal is taken and not handed to a child.
bool SessionLive();
int SessionInputFd();
// The terminal is too small to show the screen (it shows a hint instead).
bool SessionScreenHidden();
// Acts on what the signal handlers noted: resize, Ctrl-Z, continue, hang-up.
void SessionService();
// The terminal is gone or the program was told to end: rescue once, give the
// terminal back if it is still there, exit with code 0. Returns only when
// called again while the rescue runs, which then finishes first.
void SessionHangUp();
bool SessionHangingUp();
// Mouse reporting as the terminal should have it (kept across a child).
void SessionMouseReporting(bool on);

// Implemented by the input side: forget half-read sequences and held keys
// of the mouse when the terminal is taken again.
void TermInputRetaken();

// The colour count terminfo gives for TERM, or -1 when it knows none.
int TermColorCount(int fd);
