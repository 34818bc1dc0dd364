// The run screen in a real pseudo-terminal: how much of a core a running
// program takes, and how long a key takes to show as a lit output. Runs
// the kalvex that lies beside this benchmark.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/process_cpu.h"

namespace {
using Clock = std::chrono::steady_clock;

std::string BesideMe(const char* name) {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return name;
  self[n] = 0;
  std::string dir(self);
  return dir.substr(0, dir.rfind('/') + 1) + name;
}

struct RunningKalvex {
  pid_t pid = -1;
  int master = -1;
  std::string dir;
  std::string output;

  bool Start(const std::string& program) {
    char tmpl[] = "/tmp/kx_run_bench_XXXXXX";
    if (!mkdtemp(tmpl)) return false;
    dir = tmpl;
    FILE* f = std::fopen((dir + "/prog.kvx").c_str(), "wb");
    if (!f) return false;
    std::fputs(program.c_str(), f);
    std::fclose(f);
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
    winsize ws = {25, 80, 0, 0};
    ioctl(master, TIOCSWINSZ, &ws);
    std::string slave = ptsname(master);
    std::string exe = BesideMe("kalvex");
    pid = fork();
    if (pid == 0) {
      setsid();
      int s = open(slave.c_str(), O_RDWR);
      ioctl(s, TIOCSCTTY, 0);
      dup2(s, 0);
      dup2(s, 1);
      dup2(s, 2);
      if (chdir(dir.c_str()) != 0) _exit(1);
      setenv("TERM", "xterm-256color", 1);
      execl(exe.c_str(), "kalvex", "prog.kvx", static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid > 0;
  }
  // Reads output for ms milliseconds.
  void Drain(int ms) {
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) WaitOutput(end);
  }
  bool WaitOutput(Clock::time_point until) {
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count());
    pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, left < 0 ? 0 : left) <= 0) return false;
    char buf[65536];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) return false;
    output.append(buf, static_cast<size_t>(n));
    return true;
  }
  void Send(const char* bytes) {
    if (write(master, bytes, std::strlen(bytes)) < 0) return;
  }
  double CpuSeconds() const { return CpuSecondsOf(pid); }

  ~RunningKalvex() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
    if (!dir.empty()) {
      std::remove((dir + "/prog.kvx").c_str());
      rmdir(dir.c_str());
    }
  }
};

const char TenLines[] = "ue1\r\n=a1\r\nue2\r\n=a2\r\nue3\r\non e4\r\n=m5\r\num5\r\n=a3\r\npe\r\n";

std::string FourThousandLines(const char* last) {
  std::string program;
  const char* block[] = {"ue2", "un m5", "o(", "ue3", "ut1", ")", "=a2", "lkt10", "set1", "ue3",
                         "zvz1", "lkf5", "lz1", "+f", "tmb3", "leb0", "lkf7", ">=f", "=a3", "no"};
  for (int n = 0; n < 3980; ++n) program += std::string(block[n % 20]) + "\r\n";
  for (int n = 3980; n < 3997; ++n) program += "no\r\n";
  return program + last;
}

// kalvex started on the program and switched to the run screen with Esc A;
// false, with the benchmark marked as skipped, when either fails.
bool StartRunScreen(benchmark::State& state, RunningKalvex& k, const std::string& program) {
  if (!k.Start(program)) {
    state.SkipWithError("kalvex did not start");
    return false;
  }
  k.Drain(800);
  k.Send("\x1b"
         "a");
  k.Drain(800);
  if (k.output.find("Ausführungsteil") == std::string::npos) {
    state.SkipWithError("no run screen: the program did not pass the check");
    return false;
  }
  return true;
}

// CPU time of a running program per second of wall time. A scan shorter
// than the minimum scan time of 1 ms waits out the rest, so for the
// 4000-line program the share also tells the scan time (share x 1 ms).
void RunScreenCpu(benchmark::State& state, const std::string& program, const char* keys = nullptr) {
  RunningKalvex k;
  if (!StartRunScreen(state, k, program)) return;
  if (keys != nullptr) {
    k.Send(keys);
    k.Drain(300);
  }
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    double c0 = k.CpuSeconds();
    auto t0 = Clock::now();
    k.Drain(2000);
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    cpu += k.CpuSeconds() - c0;
    wall += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["cpu_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
}
void BM_RunScreenCpuTenLines(benchmark::State& state) { RunScreenCpu(state, TenLines); }
BENCHMARK(BM_RunScreenCpuTenLines)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
void BM_RunScreenCpu4000Lines(benchmark::State& state) {
  RunScreenCpu(state, FourThousandLines("ue1\r\n=a1\r\npe\r\n"));
}
BENCHMARK(BM_RunScreenCpu4000Lines)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// The tank's solution program with the tank shown (F4 twice): the plant
// steps every scan and its picture changes with every tick.
void BM_RunScreenCpuTankShown(benchmark::State& state) {
  RunScreenCpu(state, "une1\r\nsa1\r\nra2\r\nue2\r\nra1\r\nsa2\r\npe\r\n", "\x1bOS\x1bOS");
}
BENCHMARK(BM_RunScreenCpuTankShown)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// Space under E1 until the terminal receives the lit label of A1 (row 20,
// column 6 in terminal terms), for U E 1 / = A 1 and for a 4000-line program
// that ends with them.
void KeyToOutput(benchmark::State& state, const std::string& program) {
  RunningKalvex k;
  if (!StartRunScreen(state, k, program)) return;
  double worst = 0;
  for (auto _ : state) {
    k.Drain(150);
    k.output.clear();
    auto t0 = Clock::now();
    k.Send(" ");
    auto until = t0 + std::chrono::milliseconds(1000);
    while (k.output.find("\x1b[20;6H") == std::string::npos && k.WaitOutput(until)) {
    }
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    if (seconds > worst) worst = seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["worst_ms"] = worst * 1000;
}

void BM_KeyToLitOutputShortProgram(benchmark::State& state) { KeyToOutput(state, "ue1\r\n=a1\r\npe\r\n"); }
BENCHMARK(BM_KeyToLitOutputShortProgram)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_KeyToLitOutput4000Lines(benchmark::State& state) {
  KeyToOutput(state, FourThousandLines("ue1\r\n=a1\r\npe\r\n"));
}
BENCHMARK(BM_KeyToLitOutput4000Lines)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
}  // namespace
