// The signals of a terminal program. Handlers only note what happened (and
// wake a waiting poll through a pipe); the session acts on the notes at its
// next safe point. Every sent signal whose default action would end the
// program (SIGUSR1, SIGALRM, SIGXCPU, the real-time signals, ...) is noted
// as an end, so that the work is rescued and the terminal given back first.
// The exception are the faults (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT,
// SIGSYS, SIGTRAP), whose handler gives the terminal back with
// async-signal-safe calls before the default action runs. SIGPIPE and
// SIGXFSZ are ignored: a write past a file-size limit or into a closed pipe
// fails with an error the caller reports instead of killing the program.
#pragma once
#include <cstddef>
#include <cstdint>
#include <termios.h>

struct SignalNotes {
  volatile bool resized;    // SIGWINCH
  volatile bool stop;       // SIGTSTP: the user wants the program suspended
  volatile bool continued;  // SIGCONT
  volatile bool hangup;     // SIGHUP, SIGTERM, and every other signal that would end the program
  // The signal that ends the program after the rescue with its default
  // action (0 for SIGHUP and SIGTERM, which end it with exit code 0).
  volatile int endSignal;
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
