/*
 * Keeps a table of watched descriptors, each with its handler, for the program's waits to share. A
 * wait copies the table into pollfds, polls them and hands them back to be served; a row marked
 * pending is served even when poll reports nothing for it. One function does this round once
 * without sleeping, another repeats it up to a deadline.
 */
#include "platform/wait_sources.h"

#include <cerrno>
#include <ctime>

#include "platform/clock.h"

namespace {
struct Row {
  int fd;
  PlatWaitServe serve;
  bool pending;
};

struct WaitSources {
  Row rows[PlatWaitSourceMost];
  int count;
  uint64_t served;
};
WaitSources sources = {};

Row* Find(int fd) {
  for (int i = 0; i < sources.count; ++i)
    if (sources.rows[i].fd == fd) return &sources.rows[i];
  return nullptr;
}
}  // namespace

bool PlatWatchFd(int fd, PlatWaitServe serve) {
  if (fd < 0 || !serve) return false;
  // Watching a descriptor again replaces its handler and clears its pending mark instead of taking
  // a second row.
  if (Row* r = Find(fd)) {
    *r = {fd, serve, false};
    return true;
  }
  if (sources.count >= PlatWaitSourceMost) return false;
  sources.rows[sources.count++] = {fd, serve, false};
  return true;
}

void PlatUnwatchFd(int fd) {
  // The last row moves into the gap, so the order of rows changes and a Row pointer must not be
  // kept across this call.
  Row* r = Find(fd);
  if (!r) return;
  *r = sources.rows[--sources.count];
}

void PlatWaitSourcePending(int fd, bool pending) {
  if (Row* r = Find(fd)) r->pending = pending;
}

bool PlatWaitSourcesWatched() { return sources.count > 0; }

bool PlatWaitSourcesPending() {
  for (int i = 0; i < sources.count; ++i)
    if (sources.rows[i].pending) return true;
  return false;
}

int PlatWaitSourcesFill(pollfd* fds, int room) {
  int n = sources.count < room ? sources.count : room;
  for (int i = 0; i < n; ++i) fds[i] = {sources.rows[i].fd, POLLIN, 0};
  return n;
}

bool PlatWaitSourcesServe(const pollfd* fds, int n) {
  bool wake = false;
  // The pending rows first, from a copy: serving one may change the rows.
  int pendingFds[PlatWaitSourceMost];
  int pendingCount = 0;
  for (int i = 0; i < sources.count; ++i)
    if (sources.rows[i].pending) pendingFds[pendingCount++] = sources.rows[i].fd;
  for (int i = 0; i < n; ++i) {
    // Poll reports hang-ups and errors unasked; they count as ready so that the handler gets to
    // see them.
    bool ready = (fds[i].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
    for (int k = 0; k < pendingCount; ++k)
      if (pendingFds[k] == fds[i].fd) {
        ready = true;
        // Crossed out, so that the loop over the remaining pending rows does not serve it a second
        // time.
        pendingFds[k] = -1;
      }
    if (!ready) continue;
    if (Row* r = Find(fds[i].fd)) {
      ++sources.served;
      // With |= the handler runs even when wake is already true. It may change the table, so r is
      // not used afterwards.
      wake |= r->serve(r->fd);
    }
  }
  // Pending rows that had no pollfd among the n given, as when the room was too small.
  for (int k = 0; k < pendingCount; ++k)
    if (pendingFds[k] >= 0)
      if (Row* r = Find(pendingFds[k])) {
        ++sources.served;
        wake |= r->serve(r->fd);
      }
  return wake;
}

bool PlatWaitSourcesLook() {
  if (sources.count == 0) return false;
  pollfd fds[PlatWaitSourceMost];
  int n = PlatWaitSourcesFill(fds, PlatWaitSourceMost);
  int ready = poll(fds, static_cast<nfds_t>(n), 0);
  if (ready > 0 || PlatWaitSourcesPending()) {
    // After a failed poll revents says nothing reliable; zeroed, only the pending rows are served.
    if (ready <= 0)
      for (int i = 0; i < n; ++i) fds[i].revents = 0;
    return PlatWaitSourcesServe(fds, n);
  }
  return false;
}

void PlatWaitSourcesUntil(uint64_t untilMicros) {
  for (;;) {
    uint64_t now = PlatMonotonicMicros();
    if (now >= untilMicros) return;
    if (sources.count == 0) {
      // Seconds and nanoseconds of the absolute deadline: 2500000 gives 2 s and 500000000 ns.
      timespec until = {static_cast<time_t>(untilMicros / 1000000), static_cast<long>(untilMicros % 1000000) * 1000};
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
      return;
    }
    pollfd fds[PlatWaitSourceMost];
    int n = PlatWaitSourcesFill(fds, PlatWaitSourceMost);
    // With pending work the timeout is 0, so ppoll only looks.
    uint64_t left = PlatWaitSourcesPending() ? 0 : untilMicros - now;
    timespec wait = {static_cast<time_t>(left / 1000000), static_cast<long>(left % 1000000) * 1000};
    int ready = ppoll(fds, static_cast<nfds_t>(n), &wait, nullptr);
    if (ready < 0) {
      if (errno == EINTR) return;  // a signal: the caller looks at its notes
      // poll itself failed: the rest of the time is slept, not spun away.
      timespec until = {static_cast<time_t>(untilMicros / 1000000), static_cast<long>(untilMicros % 1000000) * 1000};
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
      return;
    }
    if (ready > 0 || PlatWaitSourcesPending()) PlatWaitSourcesServe(fds, n);
  }
}

uint64_t PlatWaitSourcesServed() { return sources.served; }
