// A run that waits while it has settled against one that scans every
// millisecond: random programs of logic, stores, timers, counters and
// accumulators, inputs switched at random milliseconds, the controller's
// clock moving on. The waiting run skips a millisecond's scan whenever the
// scan before it settled and neither an input nor the clock has moved
// since, as the run screen sleeps; with the parallel port on it reads the
// port every millisecond instead and scans when the port's lines moved.
// After every millisecond both must show the same image, and with a plant
// the same picture and fault.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "controller/controller_clock.h"
#include "controller/timers.h"
#include "core/globals.h"
#include "core/process_image.h"
#include "plants/plant.h"
#include "platform/parport.h"
#include "runtime/commands.h"
#include "runtime/plant_run.h"
#include "runtime/port_io.h"
#include "runtime/runtime.h"
#include "tests/unit/sim_support.h"

namespace {
constexpr int Millis = 600;

// What a run is connected to, and how fast its clock goes.
struct RunSetup {
  const char* name;
  int plant;  // plant table index, -1 for none
  bool port;
  int millis;
  // Milliseconds per controller tick; 0: the real rate. A faster clock lets
  // a plant fill, travel and empty within a short run.
  int msPerTick;
  // Inputs and outputs the programs use: 1..io.
  int io;
  // Of 100 rounds, at least this many must have slept after the plant had
  // been in motion (the lights move only to their fault).
  int sleptAfterMotion;
};

// What happens before the scan of a millisecond: an input switched (0
// none), a line of the port switched (0 none), the plant's hand.
struct Event {
  int input = 0;
  int portLine = 0;
  bool hand = false;
};

struct Moment {
  ProcessImageRecord image;
  uint16_t tickReading;
  PlantPicture picture;
  uint8_t fault;
};

class Maker {
 public:
  explicit Maker(uint32_t seed) : rng_(seed) {}
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  std::string N(int n) { return std::to_string(1 + Pick(n)); }

  // With drive, a few outputs follow inputs directly as well, so that a
  // plant is driven through motion and rest as the inputs switch.
  std::vector<std::string> Program(int io = 4, bool drive = false) {
    static const char* const logic[] = {"U", "UN", "O", "ON"};
    static const char* const kinds[] = {"E", "A", "M", "T", "Z"};
    std::vector<std::string> p;
    int lines = 2 + Pick(14);
    while (static_cast<int>(p.size()) < lines) {
      switch (Pick(9)) {
        case 0: case 1: case 2: p.push_back(std::string(logic[Pick(4)]) + " " + kinds[Pick(5)] + " " + N(io)); break;
        case 3: p.push_back(std::string(Pick(3) ? "= " : Pick(2) ? "S " : "R ") + (Pick(2) ? "A " : "M ") + N(io)); break;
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
    for (int k = drive ? 1 + Pick(3) : 0; k > 0; --k) {
      p.push_back(std::string(Pick(2) ? "U E " : Pick(2) ? "UN E " : "U M ") + N(io));
      // Mostly A1 and A2, which every plant but the lights drives with.
      p.push_back(std::string(Pick(4) ? "= A " : Pick(2) ? "S A " : "R A ") + N(Pick(4) ? 2 : io));
    }
    p.push_back("PE");
    return p;
  }
  // Which input changes at each millisecond (0: none).
  std::vector<int> Switches(int millis = Millis, int io = 4) {
    std::vector<int> s(millis, 0);
    for (int& e : s)
      if (Pick(100) < 2) e = 1 + Pick(io);
    return s;
  }
  std::vector<Event> Events(const RunSetup& setup) {
    std::vector<int> inputs = Switches(setup.millis, setup.io);
    std::vector<Event> events(setup.millis);
    bool hand = setup.plant >= 0 && PlantTable[setup.plant]->hand != nullptr;
    for (int ms = 0; ms < setup.millis; ++ms) {
      events[ms].input = inputs[ms];
      if (setup.port && Pick(100) < 2) events[ms].portLine = 1 + Pick(5);
      if (hand && Pick(1000) < 5) events[ms].hand = true;
    }
    return events;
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

uint32_t TicksAt(const RunSetup& setup, int ms) {
  if (setup.msPerTick > 0) return static_cast<uint32_t>(ms / setup.msPerTick);
  return static_cast<uint32_t>(ms * 18.2065 / 1000.0);
}

// The fake port's status register with the input code's line switched.
void SwitchPortLine(int line) {
  uint8_t code = static_cast<uint8_t>(DecodeStatus(ParFake.status) ^ (1u << (line - 1)));
  ParFake.status = StatusDecodeTable[code];
}

struct Counts {
  int scans = 0;
  // Milliseconds skipped after the plant had been in motion.
  int skippedAfterMotion = 0;
  // The first scan (1, 2, ...) that changed the plant's picture or fault
  // but did not say so: the run screen would sleep on a stale picture.
  int unseenChange = 0;
  // Milliseconds at which the waiting run scanned only because its look at
  // the port found the lines moved.
  int portWakes = 0;
};

// The moments go into seen, whose room the rounds share: a moment holds a
// whole image.
void RunFor(const RunSetup& setup, const std::vector<std::string>& program, const std::vector<Event>& events,
            bool sleeps, Counts* counts, std::vector<Moment>& seen) {
  kxtest::FreshState();
  if (setup.port) {
    ParUseFake(true);
    PortOn = 1;
  }
  Store(program);
  RuntimeClockStart(0);
  RuntimeBegin(setup.port);
  if (setup.plant >= 0) PlantConnect(setup.plant);
  RuntimeNoteSettling(true);
  seen.resize(static_cast<size_t>(setup.millis));
  bool settled = false, looks = false;
  uint32_t lastTicks = 0;
  bool plantMoved = false;
  *counts = {};
  PlantPicture shown = {};
  uint8_t shownFault = 0;
  for (int ms = 0; ms < setup.millis; ++ms) {
    const Event& e = events[ms];
    // A key or a click wakes the waiting run; the port's lines do not.
    bool woken = false;
    if (e.input != 0) {
      RuntimeToggleInput(e.input);
      woken = true;
    }
    if (e.hand) {
      RuntimePlantHand();
      woken = true;
    }
    if (e.portLine != 0) SwitchPortLine(e.portLine);
    bool clockMoved = TicksAt(setup, ms) != lastTicks;
    bool scan = !sleeps || !settled || woken || clockMoved;
    if (!scan && looks && RuntimeSettledInputsMoved()) {
      scan = true;
      ++counts->portWakes;
    }
    if (scan) {
      RuntimeClockAt(TicksAt(setup, ms));
      lastTicks = TicksAt(setup, ms);
      do RuntimeRun(MaxLines);
      while (!RuntimeScanEnded());
      settled = RuntimeScanSettled();
      looks = RuntimeSettledLooks();
      ++counts->scans;
      if (const PlantKind* p = ConnectedPlant()) {
        PlantPicture now = {};
        p->paint(now);
        bool changed = std::memcmp(&now, &shown, sizeof now) != 0 || p->fault() != shownFault;
        if (changed && !RuntimeScanChangedView() && counts->unseenChange == 0) counts->unseenChange = counts->scans;
        shown = now;
        shownFault = p->fault();
      }
    } else if (plantMoved) {
      ++counts->skippedAfterMotion;
    }
    if (const PlantKind* p = ConnectedPlant()) plantMoved |= !p->atRest();
    Moment& m = seen[static_cast<size_t>(ms)];
    std::memcpy(&m.image, &ProcessImage, sizeof ProcessImage);
    m.tickReading = TickReading;
    m.picture = {};
    m.fault = 0;
    if (const PlantKind* p = ConnectedPlant()) {
      p->paint(m.picture);
      m.fault = p->fault();
    }
  }
  RuntimeNoteSettling(false);
  RuntimeEnd();
  if (setup.port) {
    PortOn = 0;
    ParUseFake(false);
  }
}

// The first millisecond at which the two runs differ, or -1.
int FirstDifference(const std::vector<Moment>& a, const std::vector<Moment>& b) {
  for (size_t ms = 0; ms < a.size(); ++ms) {
    bool same = std::memcmp(&a[ms].image, &b[ms].image, sizeof(ProcessImageRecord)) == 0 &&
                a[ms].tickReading == b[ms].tickReading &&
                std::memcmp(&a[ms].picture, &b[ms].picture, sizeof(PlantPicture)) == 0 &&
                a[ms].fault == b[ms].fault;
    if (!same) return static_cast<int>(ms);
  }
  return -1;
}

std::string Listing(const std::vector<std::string>& program) {
  std::string listing;
  for (const std::string& s : program) listing += s + "\n";
  return listing;
}

TEST(SettledRun, SleepingGivesTheSameImagesAsScanningEveryMillisecond) {
  const RunSetup plain = {"none", -1, false, Millis, 0, 4, 0};
  Maker m(20261225);
  int skippedSomewhere = 0;
  std::vector<Moment> a, b;
  for (int round = 0; round < 150; ++round) {
    std::vector<std::string> program = m.Program();
    std::vector<int> switches = m.Switches();
    std::vector<Event> events(Millis);
    for (int ms = 0; ms < Millis; ++ms) events[ms].input = switches[ms];
    Counts everyMs, sleeping;
    RunFor(plain, program, events, false, &everyMs, a);
    RunFor(plain, program, events, true, &sleeping, b);
    int ms = FirstDifference(a, b);
    if (ms >= 0) FAIL() << "round " << round << ": the images differ after " << ms << " ms\n" << Listing(program);
    if (sleeping.scans < everyMs.scans) ++skippedSomewhere;
  }
  // The comparison means something only where the waiting run did wait.
  EXPECT_GT(skippedSomewhere, 100);
}

// Each plant, the port, and a plant whose sensors lie on the port's lines:
// programs on E1..E6 and A1..A6 drive the plants through motion and rest,
// the hand blocks the door's barrier at random.
const RunSetup Connected[] = {
    {"Ampel", 0, false, 2400, 8, 6, 0},
    {"Tank", 1, false, 2400, 8, 6, 20},
    {"Tor", 2, false, 2400, 8, 6, 20},
    {"Band", 3, false, 2400, 8, 6, 20},
    {"port", -1, true, 1200, 0, 6, 0},
    {"port and Tank", 1, true, 2400, 8, 6, 20},
};

class SettledConnected : public ::testing::TestWithParam<RunSetup> {};

TEST_P(SettledConnected, SleepingGivesTheSameRunAsScanningEveryMillisecond) {
  const RunSetup& setup = GetParam();
  Maker m(20261226 + static_cast<uint32_t>(setup.plant) * 7 + (setup.port ? 1000 : 0));
  int skipped = 0, sleptAfterMotion = 0, portWakes = 0;
  constexpr int Rounds = 100;
  std::vector<Moment> a, b;
  for (int round = 0; round < Rounds; ++round) {
    std::vector<std::string> program = m.Program(setup.io, setup.plant >= 0);
    std::vector<Event> events = m.Events(setup);
    Counts everyMs, sleeping;
    RunFor(setup, program, events, false, &everyMs, a);
    RunFor(setup, program, events, true, &sleeping, b);
    int ms = FirstDifference(a, b);
    if (ms >= 0)
      FAIL() << setup.name << ", round " << round << ": the runs differ after " << ms << " ms\n" << Listing(program);
    if (everyMs.unseenChange != 0 || sleeping.unseenChange != 0)
      FAIL() << setup.name << ", round " << round << ": scan " << everyMs.unseenChange << "/" << sleeping.unseenChange
             << " moved the plant without saying so\n"
             << Listing(program);
    if (sleeping.scans < everyMs.scans) ++skipped;
    portWakes += sleeping.portWakes;
    if (sleeping.skippedAfterMotion > 0) ++sleptAfterMotion;
  }
  // The comparison means something only where the waiting run did wait,
  // with the plant come to rest after moving in some rounds, and the
  // port's look waking it.
  EXPECT_GT(skipped, Rounds / 2) << setup.name;
  EXPECT_GE(sleptAfterMotion, setup.sleptAfterMotion) << setup.name;
  if (setup.port) {
    EXPECT_GT(portWakes, 0) << setup.name;
  }
}

std::string SetupName(const ::testing::TestParamInfo<RunSetup>& p) {
  std::string name;
  for (const char* c = p.param.name; *c != '\0'; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
}
INSTANTIATE_TEST_SUITE_P(Table, SettledConnected, ::testing::ValuesIn(Connected), SetupName);

// With the port on, a settled run looks at the port every millisecond, but
// only where there is a port: a simulated one reads off all run long.
TEST(SettledRun, OnlyAPortThatIsThereIsLookedAt) {
  struct Case {
    bool fake;  // the tests' register pair, which holds as a port does
    bool looks;
  };
  for (Case c : {Case{true, true}, Case{false, false}}) {
    kxtest::FreshState();
    ParSetDevicePath("/nonexistent-directory/parport0");
    ParUseFake(c.fake);
    PortOn = 1;
    Store({"U E 1", "= A 1", "PE"});
    RuntimeClockStart(0);
    RuntimeBegin(true);
    RuntimeNoteSettling(true);
    for (int scan = 0; scan < 3; ++scan) {
      do RuntimeRun(MaxLines);
      while (!RuntimeScanEnded());
    }
    EXPECT_TRUE(RuntimeScanSettled()) << c.fake;
    EXPECT_EQ(RuntimeSettledLooks(), c.looks) << c.fake;
    RuntimeNoteSettling(false);
    RuntimeEnd();
    PortOn = 0;
    ParUseFake(false);
    ParSetDevicePath("/dev/parport0");
  }
}

// A program that changes something in every scan never settles: it still
// runs a scan every millisecond.
TEST(SettledRun, AProgramThatCountsEveryScanNeverSettles) {
  const RunSetup plain = {"none", -1, false, Millis, 0, 4, 0};
  std::vector<std::string> program = {"UN M 1", "= M 1", "U M 1", "ZV Z 1", "PE"};
  std::vector<Event> none(Millis);
  Counts counts;
  std::vector<Moment> seen;
  RunFor(plain, program, none, true, &counts, seen);
  EXPECT_EQ(counts.scans, Millis);
}
}  // namespace
