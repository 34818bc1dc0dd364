#include "platform/state_pipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
struct StatePipe {
  int fd = -1;
  PlatStateCompose compose = nullptr;
  char last[StatePipeLineMost] = {};
  int lastLength = -1;
  uint64_t sentAt = 0;
  bool sentOnce = false;
  uint64_t due = 0;
  uint64_t sent = 0;
};
StatePipe pipeState = {};

bool ParseDescriptor(const char* text, int* fd) {
  if (!text || *text < '0' || *text > '9') return false;
  long value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + (*p - '0');
    if (value > 1 << 20) return false;
  }
  *fd = static_cast<int>(value);
  return true;
}

void Send(uint64_t now) {
  char line[StatePipeLineMost];
  int n = pipeState.compose(line, StatePipeLineMost - 1);
  if (n <= 0 || n >= StatePipeLineMost) return;
  if (n == pipeState.lastLength && std::memcmp(line, pipeState.last, static_cast<size_t>(n)) == 0) return;
  line[n] = '\n';
  ssize_t w;
  do w = write(pipeState.fd, line, static_cast<size_t>(n) + 1);
  while (w < 0 && errno == EINTR);
  if (w < 0) {
    // The server has gone: nobody reads any more.
    if (errno == EPIPE || errno == EBADF) pipeState.fd = -1;
    // A full pipe (a server that is slow to read) keeps the old state as
    // the last one sent, so the next look tries again.
    if (errno == EAGAIN) pipeState.due = now + StatePipeGapMicros;
    return;
  }
  std::memcpy(pipeState.last, line, static_cast<size_t>(n));
  pipeState.lastLength = n;
  pipeState.sentAt = now;
  pipeState.sentOnce = true;
  pipeState.due = now + StatePipeGapMicros;
  ++pipeState.sent;
}
}  // namespace

void PlatStatePipeFromEnvironment() {
  const char* text = std::getenv(StatePipeVariable);
  int fd = -1;
  bool given = ParseDescriptor(text, &fd);
  unsetenv(StatePipeVariable);
  if (!given || fd <= 2) return;
  struct stat st;
  if (fstat(fd, &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) return;
  int mode = fcntl(fd, F_GETFL);
  if (mode < 0 || (mode & O_ACCMODE) == O_RDONLY) return;
  fcntl(fd, F_SETFL, mode | O_NONBLOCK);
  fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
  PlatStatePipeOpen(fd);
}

void PlatStatePipeOpen(int fd) {
  PlatStateCompose compose = pipeState.compose;
  pipeState = {};
  pipeState.fd = fd;
  pipeState.compose = compose;
}

void PlatStatePipeSetComposer(PlatStateCompose compose) { pipeState.compose = compose; }

bool PlatStatePipeActive() { return pipeState.fd >= 0 && pipeState.compose; }

void PlatStatePipeLook(uint64_t nowMicros) {
  if (!PlatStatePipeActive()) return;
  if (pipeState.sentOnce && nowMicros < pipeState.sentAt + StatePipeGapMicros) {
    // Too soon after the last line: look again when the gap is over, in
    // case what is shown now is not what was sent.
    pipeState.due = pipeState.sentAt + StatePipeGapMicros;
    return;
  }
  pipeState.due = 0;
  Send(nowMicros);
}

uint64_t PlatStatePipeDue() { return PlatStatePipeActive() ? pipeState.due : 0; }

uint64_t PlatStatePipeSent() { return pipeState.sent; }
