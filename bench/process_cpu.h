// The processor time another process has used so far, from /proc: user
// and system time, in seconds (10 ms resolution on most kernels).
#pragma once
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

inline double CpuSecondsOf(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
  FILE* f = std::fopen(path, "r");
  if (!f) return 0;
  char line[1024] = {};
  size_t got = std::fread(line, 1, sizeof line - 1, f);
  std::fclose(f);
  line[got] = 0;
  // The command name in parentheses may hold blanks: the fields follow the last ')'.
  const char* p = std::strrchr(line, ')');
  unsigned long utime = 0, stime = 0;
  if (p) std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime);
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}
