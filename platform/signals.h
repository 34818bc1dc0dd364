// The signals of a terminal program. Handlers only note what happened (and
// wake a waiting poll through a pipe); the session acts on the notes at its
// next safe point. The one exception are the fatal signals, whose handler
// gives the terminal back with async-signal-safe calls before the default
// action runs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <termios.h>

struct SignalNotes {
  volatile bool resized;    // SIGWINCH
  volatile bool stop;       // SIGTSTP: the user wants the program suspended
  volatile bool continued;  // SIGCONT
  volatile bool hangup;     // SIGHUP, SIGTERM
};

extern SignalNotes Signals;

// Installs every handler. interruptIsBreak: SIGINT sets the break flag;
// otherwise SIGINT does nothing (the terminal sends Ctrl-C as a key).
void SignalsInstall(bool interruptIsBreak);
// Puts back the dispositions found at install.
void SignalsUninstall();
void SignalsSetBreakFlag(volatile uint8_t* flag);
// While a child program owns the terminal: Ctrl-C and Ctrl-\ leave this
// program alone and Ctrl-Z stops it with its child; when it ends, back.
void SignalsChildRuns(bool runs);
// What a fatal signal writes and restores before the program dies. The
// sequence is copied; taken false: the terminal is not ours, leave it.
void SignalsPrepareRestore(int inFd, int outFd, const termios& original, const char* sequence,
                           size_t length);
void SignalsTerminalTaken(bool taken);
// A file that a fatal signal removes before the program dies (the temporary
// file of a save under way); nullptr: none. The path is copied.
void SignalsRemoveOnFatal(const char* path);
// The read end of the wake-up pipe, for poll(); drained by SignalsDrainWake.
int SignalsWakeFd();
void SignalsDrainWake();
