/*
 * Turns stop signals into flags that the program polls: NoteStop runs as the handler, and the
 * query functions read what it left.
 */
#include "platform/stop_signals.h"

#include <csignal>
#include <ctime>

namespace {
volatile sig_atomic_t stopRequested = 0;
volatile sig_atomic_t stopSignal = 0;

void NoteStop(int sig) {
  // SIGINT followed by SIGTERM still reports SIGINT.
  if (stopSignal == 0) stopSignal = sig;
  stopRequested = 1;
}
}  // namespace

void PlatCatchStopSignals() {
  struct sigaction action = {};
  action.sa_handler = NoteStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a sleep ends at the signal
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

bool PlatStopRequested() { return stopRequested != 0; }

int PlatStopSignal() { return stopSignal; }

void PlatSleepUntil(uint64_t micros) {
  // 2500000 micros become 2 s and 500000000 ns.
  timespec until = {static_cast<time_t>(micros / 1000000), static_cast<long>(micros % 1000000) * 1000};
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}
