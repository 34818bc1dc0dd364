#include "platform/parport.h"

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>

ParFakeRegisters ParFake = {0, ParIdleStatus, 0, 0, false};

namespace {
bool useFake = false;
std::string devicePath = "/dev/parport0";
int fd = -1;
bool claimed = false;

// Opens the device on demand, so that a port that appears later (a USB
// adapter plugged in) is found at the next run.
bool Open() {
  if (fd >= 0) return true;
  fd = open(devicePath.c_str(), O_RDWR | O_CLOEXEC);
  return fd >= 0;
}

void WakeClaim(int) {}

// The kernel lets a claim wait for as long as another driver holds the port
// (a printer still busy with a listing). A run must not hang on that: the
// wait is cut short by a timer, and the port counts as absent for this run.
int ClaimWithin(int millis) {
  struct sigaction wake = {}, old = {};
  wake.sa_handler = WakeClaim;
  sigemptyset(&wake.sa_mask);
  sigaction(SIGALRM, &wake, &old);
  itimerval timer = {}, oldTimer = {};
  timer.it_value.tv_sec = millis / 1000;
  timer.it_value.tv_usec = (millis % 1000) * 1000;
  setitimer(ITIMER_REAL, &timer, &oldTimer);
  int result = ioctl(fd, PPCLAIM);
  itimerval off = {};
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &old, nullptr);
  return result;
}

bool Claim() {
  if (claimed) return true;
  if (!Open()) return false;
  if (ClaimWithin(250) != 0) {
    // A port that refuses to be claimed is treated as absent; the device is
    // opened afresh next time.
    close(fd);
    fd = -1;
    return false;
  }
  claimed = true;
  return true;
}

void Release() {
  if (!claimed) return;
  ioctl(fd, PPRELEASE);
  claimed = false;
}

bool inRun = false;
}  // namespace

void ParUseFake(bool on) {
  useFake = on;
  ParFake = {0, ParIdleStatus, 0, 0, false};
}

void ParSetDevicePath(const char* path) {
  Release();
  if (fd >= 0) close(fd);
  fd = -1;
  inRun = false;
  devicePath = path;
}

bool ParBeginRun() {
  inRun = true;
  if (useFake) {
    ParFake.claimed = true;
    return true;
  }
  return Claim();
}

void ParEndRun() {
  inRun = false;
  if (useFake) {
    ParFake.claimed = false;
    return;
  }
  Release();
}

void ParWriteData(uint8_t value) {
  if (useFake) {
    ParFake.data = value;
    ++ParFake.dataWrites;
    return;
  }
  bool held = claimed;
  if (!held && (inRun || !Claim())) return;
  unsigned char b = value;
  ioctl(fd, PPWDATA, &b);
  if (!held) Release();
}

uint8_t ParReadStatus() {
  if (useFake) {
    ++ParFake.statusReads;
    return ParFake.status;
  }
  if (!claimed) return ParIdleStatus;
  unsigned char b = ParIdleStatus;
  if (ioctl(fd, PPRSTATUS, &b) != 0) return ParIdleStatus;
  return b;
}
