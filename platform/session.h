// Taking and giving back the terminal for a whole program run, and handing
// it to a child program for a while.
#pragma once
#include <cstdint>

struct SessionOptions {
  // Kalvex: Ctrl-C (the terminal's interrupt) is Ctrl-Break and sets the
  // installed break flag. tulmar: Ctrl-C arrives as key code 3.
  bool interruptIsBreak = true;
};

// Takes the controlling terminal: raw mode, the alternate screen, hidden
// terminal cursor until the renderer places it; the display pages start
// blank. With no terminal it writes one line to standard error and returns
// false.
bool SessionStart(const SessionOptions& options);
// Sends the last changes and gives the terminal back as it was found
// (modes, cursor, normal screen). Safe to call more than once.
void SessionEnd();
// Before a child program: the terminal in the modes found at start, on its
// normal screen, mouse off, cursor shown, default signal dispositions.
void SessionSuspend();
// After a child program: takes the terminal again and redraws page 0 whole.
void SessionResume();
// While suspended: text at the terminal's own cursor on its normal screen
// (a hint before a shell starts). Does nothing while the program's screen
// is shown, where it would spoil the frame.
void SessionWriteText(const char* utf8);
// Sends the changed cells of page 0 now (force) or when due.
void SessionFlush(bool force);
// Ctrl-Break: the terminal's interrupt sets *flag to 1 (at any moment).
void SessionInstallBreakFlag(volatile uint8_t* flag);
// Called once when the terminal goes away or the program is told to end
// (hang-up, termination): the last chance to keep the user's work. The
// program then ends with the terminal restored and the exit code the
// rescue left (0 unless it said otherwise).
void SessionOnHangup(void (*rescue)());
// For the rescue: a line for standard error once the terminal is given back
// (where the work went, or that it was lost; a text written while the
// screen is still ours would vanish with it), and the exit code to end
// with. The text is copied.
void SessionSayAtExit(const char* text, int exitCode);
