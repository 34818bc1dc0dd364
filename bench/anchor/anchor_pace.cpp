// The anchor of the settled-run benchmark: a bare loop that waits a
// millisecond at a time in ppoll on the terminal, as a run screen that
// scans every millisecond does, and does nothing else. A key ends it.
#include <poll.h>
#include <time.h>

#include "bench/anchor/anchor_common.h"

int main() {
  anchor::TakeTerminal();
  anchor::Put("\x1b[HPACE");
  timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  for (;;) {
    next.tv_nsec += 1000000;
    if (next.tv_nsec >= 1000000000) {
      next.tv_nsec -= 1000000000;
      ++next.tv_sec;
    }
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    long long left = (next.tv_sec - now.tv_sec) * 1000000000LL + (next.tv_nsec - now.tv_nsec);
    timespec wait = {0, left > 0 ? static_cast<long>(left) : 0};
    pollfd fd = {0, POLLIN, 0};
    if (ppoll(&fd, 1, &wait, nullptr) > 0) break;
  }
  anchor::GiveBack();
  return 0;
}
