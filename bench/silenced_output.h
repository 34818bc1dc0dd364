// Standard output to /dev/null while a mode of the command line writes its
// report inside a benchmark, so that the terminal's speed is not timed.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

struct Silenced {
  Silenced() : saved(dup(1)) {
    std::fflush(stdout);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~Silenced() {
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
  }
  Silenced(const Silenced&) = delete;
  Silenced& operator=(const Silenced&) = delete;
  int saved;
};
