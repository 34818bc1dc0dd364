// Descriptors besides the terminal that every wait of the program watches
// (the Modbus server's listening socket and its connections): the terminal's
// waits, the pacing of a run, the wait on a child program and the command
// line's pacing sleep all poll them too and serve a ready one at once, so a
// client is answered on arrival, not at the next look of its own.
//
// A row is plain data: the descriptor, the function that serves it, and
// whether it still holds work of its own (bytes already read that make a
// complete request), which makes the next wait look without sleeping.
#pragma once
#include <cstdint>
#include <poll.h>

// Serves a ready descriptor; true when what it did ends the wait (it
// changed what the program shows or computes from), false to go on waiting.
using PlatWaitServe = bool (*)(int fd);

inline constexpr int PlatWaitSourceMost = 16;

// Adds fd to every wait; false when all rows are taken.
bool PlatWatchFd(int fd, PlatWaitServe serve);
// Takes fd out of every wait (nothing when it is not watched).
void PlatUnwatchFd(int fd);
// fd holds work that needs no new bytes: the waits serve it without sleeping.
void PlatWaitSourcePending(int fd, bool pending);
bool PlatWaitSourcesWatched();
bool PlatWaitSourcesPending();

// For a wait that polls its own descriptors too: appends one pollfd per
// watched row to fds (at most room), answers how many.
int PlatWaitSourcesFill(pollfd* fds, int room);
// After that poll: serves every row whose pollfd reported something or
// that is pending. Rows added or removed meanwhile are looked up again, so
// a serve may watch or unwatch descriptors. True when a serve ends the wait.
bool PlatWaitSourcesServe(const pollfd* fds, int n);
// One look without waiting: serves what is ready; true as above.
bool PlatWaitSourcesLook();
// Waits until the monotonic clock reaches untilMicros, serving the watched
// descriptors as they become ready; returns early at a signal (so a stop
// request is seen). Without watched descriptors it simply sleeps.
void PlatWaitSourcesUntil(uint64_t untilMicros);
// How many times a row was served since the start: a wait that must know
// whether something came compares two readings.
uint64_t PlatWaitSourcesServed();
