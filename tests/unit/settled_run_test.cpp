// A run that waits while it has settled against one that scans every
// millisecond: random programs of logic, stores, timers, counters and
// accumulators, inputs switched at random milliseconds, the controller's
// clock at its real rate. The waiting run skips a millisecond's scan
// whenever the scan before it settled and neither an input nor the clock
// has moved since, as the run screen sleeps; after every millisecond both
// must show the same image.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "controller/controller_clock.h"
#include "controller/timers.h"
#include "core/process_image.h"
#include "runtime/runtime.h"
#include "tests/unit/sim_support.h"

namespace {
constexpr int Millis = 600;

struct Moment {
  ProcessImageRecord image;
  uint16_t tickReading;
};

class Maker {
 public:
  explicit Maker(uint32_t seed) : rng_(seed) {}
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  std::string N(int n) { return std::to_string(1 + Pick(n)); }

  std::vector<std::string> Program() {
    static const char* const logic[] = {"U", "UN", "O", "ON"};
    static const char* const kinds[] = {"E", "A", "M", "T", "Z"};
    std::vector<std::string> p;
    int lines = 2 + Pick(14);
    while (static_cast<int>(p.size()) < lines) {
      switch (Pick(9)) {
        case 0: case 1: case 2: p.push_back(std::string(logic[Pick(4)]) + " " + kinds[Pick(5)] + " " + N(4)); break;
        case 3: p.push_back(std::string(Pick(3) ? "= " : Pick(2) ? "S " : "R ") + (Pick(2) ? "A " : "M ") + N(4)); break;
        case 4:
          p.push_back("L KT " + N(8));
          p.push_back(std::string(Pick(2) ? "SE T " : "SI T ") + N(3));
          break;
        case 5: p.push_back(std::string(Pick(2) ? "ZV Z " : "ZR Z ") + N(3)); break;
        case 6:
          p.push_back("L KZ " + N(9));
          p.push_back("S Z " + N(3));
          break;
        case 7: p.push_back(Pick(2) ? "L Z " + N(3) : "L KF " + N(5)); break;
        default: p.push_back(Pick(2) ? ">=F" : Pick(2) ? "T MB 1" : "+F"); break;
      }
    }
    p.push_back("PE");
    return p;
  }
  // Which input changes at each millisecond (0: none).
  std::vector<int> Switches() {
    std::vector<int> s(Millis, 0);
    for (int& e : s)
      if (Pick(100) < 2) e = 1 + Pick(4);
    return s;
  }

 private:
  std::mt19937 rng_;
};

void Store(const std::vector<std::string>& program) {
  ClearStore();
  LineNumber n = 0;
  for (const std::string& s : program) StoreLine(++n) = CanonicalLine(s.c_str());
  LastLine = n;
}

uint32_t TicksAt(int ms) { return static_cast<uint32_t>(ms * 18.2065 / 1000.0); }

std::vector<Moment> RunFor(const std::vector<std::string>& program, const std::vector<int>& switches, bool sleeps,
                        int* scansRun) {
  kxtest::FreshState();
  Store(program);
  RuntimeClockStart(0);
  RuntimeBegin();
  RuntimeNoteSettling(true);
  std::vector<Moment> seen;
  bool settled = false;
  uint32_t lastTicks = 0;
  *scansRun = 0;
  for (int ms = 0; ms < Millis; ++ms) {
    bool moved = false;
    if (switches[ms] != 0) {
      ProcessImage.Input[switches[ms]] ^= 1;
      moved = true;
    }
    if (!sleeps || !settled || moved || TicksAt(ms) != lastTicks) {
      RuntimeClockAt(TicksAt(ms));
      lastTicks = TicksAt(ms);
      do RuntimeRun(MaxLines);
      while (!RuntimeScanEnded());
      settled = RuntimeScanSettled();
      ++*scansRun;
    }
    Moment m;
    std::memcpy(&m.image, &ProcessImage, sizeof ProcessImage);
    m.tickReading = TickReading;
    seen.push_back(m);
  }
  RuntimeNoteSettling(false);
  return seen;
}

TEST(SettledRun, SleepingGivesTheSameImagesAsScanningEveryMillisecond) {
  Maker m(20261225);
  int skippedSomewhere = 0;
  for (int round = 0; round < 150; ++round) {
    std::vector<std::string> program = m.Program();
    std::vector<int> switches = m.Switches();
    int everyMs = 0, sleeping = 0;
    std::vector<Moment> a = RunFor(program, switches, false, &everyMs);
    std::vector<Moment> b = RunFor(program, switches, true, &sleeping);
    for (int ms = 0; ms < Millis; ++ms) {
      bool same = std::memcmp(&a[ms].image, &b[ms].image, sizeof(ProcessImageRecord)) == 0 &&
                  a[ms].tickReading == b[ms].tickReading;
      if (!same) {
        std::string listing;
        for (const std::string& s : program) listing += s + "\n";
        FAIL() << "round " << round << ": the images differ after " << ms << " ms\n" << listing;
      }
    }
    if (sleeping < everyMs) ++skippedSomewhere;
  }
  // The comparison means something only where the waiting run did wait.
  EXPECT_GT(skippedSomewhere, 100);
}

// A program that changes something in every scan never settles: it still
// runs a scan every millisecond.
TEST(SettledRun, AProgramThatCountsEveryScanNeverSettles) {
  std::vector<std::string> program = {"UN M 1", "= M 1", "U M 1", "ZV Z 1", "PE"};
  std::vector<int> none(Millis, 0);
  int scans = 0;
  RunFor(program, none, true, &scans);
  EXPECT_EQ(scans, Millis);
}
}  // namespace
