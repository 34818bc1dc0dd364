// The session's state for the classroom server: a kalvex that the server
// starts gets the number of a pipe's writing end in KALVEX_STATE_FD and
// writes a line of JSON to it whenever what it shows changes (which
// screen, the file, the check, the run). The server reads it for the
// teacher's view; nobody else sets the variable, and without it nothing is
// ever written.
//
// The program composes its state whenever it is about to wait; a line goes
// out only when it differs from the last one sent, and at most one per
// StatePipeGapMicros. A change that comes sooner is held back, and every
// wait wakes when the gap is over, looks again and sends what is new then,
// so the last state always arrives even when the pupil then sits still.
#pragma once
#include <cstdint>

inline constexpr const char* StatePipeVariable = "KALVEX_STATE_FD";
inline constexpr uint64_t StatePipeGapMicros = 200000;
// One line stays below PIPE_BUF, so that it is written whole or not at all.
inline constexpr int StatePipeLineMost = 1024;

// Writes the state as one line of JSON without its newline into buf (at
// most room bytes) and answers its length; 0 writes nothing.
using PlatStateCompose = int (*)(char* buf, int room);

// Program start: takes the descriptor from the variable and clears the
// variable, so that no child program inherits either. A variable that does
// not name an open pipe or socket is ignored: the program never writes to a
// descriptor it was not given for this.
void PlatStatePipeFromEnvironment();
// Tests: writes to fd (-1: stops writing), with compose as the composer.
void PlatStatePipeOpen(int fd);
void PlatStatePipeSetComposer(PlatStateCompose compose);
bool PlatStatePipeActive();

// The program is about to wait (or polls between steps of a run): composes
// and sends when the gap allows, else notes that a look is due.
void PlatStatePipeLook(uint64_t nowMicros);
// When the next look is due (monotonic micros), 0 when none is: a wait
// must not sleep past it.
uint64_t PlatStatePipeDue();
// How many lines were sent (tests and benchmarks).
uint64_t PlatStatePipeSent();
