// The solution program of each plant in examples/ controls its plant on the
// engine without a fault, and an obviously wrong program breaks it: the
// plant steps once per scan on a controller clock moved by the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "controller/controller_clock.h"
#include "controller/engine.h"
#include "core/process_image.h"
#include "core/store.h"
#include "files/program_file.h"
#include "lang/checker.h"
#include "plants/plant.h"
#include "platform/platform.h"
#include "platform/script.h"
#include "runtime/commands.h"
#include "runtime/plant_run.h"
#include "runtime/runtime.h"
#include "tests/unit/fresh_state.h"
#include "tests/unit/sim_support.h"

namespace {
std::string SourceDir() {
  if (const char* dir = std::getenv("KX_SOURCE_DIR")) return dir;
  std::string here = __FILE__;
  return here.substr(0, here.rfind("/tests/unit/"));
}

bool LoadAndCheck(const std::string& name) {
  ClearStore();
  Text path;
  for (char c : SourceDir() + "/examples/" + name) path.Append(static_cast<uint8_t>(c));
  LastLine = LoadProgramFile(path);
  PlatScriptKey(27, 1);  // closes the error box of a refused program
  CheckError = 0;
  CheckProgram();
  PlatScriptClear();
  return CheckError == 0;
}

// What the user does at a tick: input n to value, or the plant's hand
// (n = 0).
struct Action {
  uint32_t tick;
  int input;
  uint8_t value;
};

// A check at a tick: output or input n is value (inputs as negative n).
struct Expect {
  uint32_t tick;
  int element;
  uint8_t value;
};

constexpr int ScansPerTick = 5;

struct Story {
  const char* plant;
  std::vector<Action> actions;
  uint32_t ticks;
  std::vector<Expect> expects;
  uint8_t fault;  // at the end
};

uint8_t Element(int e) { return e > 0 ? ProcessImage.Output[e] : ProcessImage.Input[-e]; }

// Runs the loaded program against the plant; counts the rising edges of
// input edgeInput on the way.
::testing::AssertionResult Play(const Story& s, int edgeInput = 0, int* edges = nullptr) {
  RuntimeClockStart(1000);
  RuntimeBegin();
  PlantConnect(PlantByName(s.plant));
  uint8_t before = 0;
  size_t nextAction = 0;
  for (uint32_t tick = 0; tick <= s.ticks; ++tick) {
    for (; nextAction < s.actions.size() && s.actions[nextAction].tick == tick; ++nextAction) {
      const Action& a = s.actions[nextAction];
      if (a.input == 0)
        RuntimePlantHand();
      else
        RuntimeSetInput(a.input, a.value);
    }
    for (int scan = 0; scan < ScansPerTick; ++scan) {
      do RuntimeRun(MaxLines);
      while (!RuntimeScanEnded());
      if (edgeInput != 0) {
        uint8_t now = ProcessImage.Input[edgeInput];
        if (now == 1 && before == 0) ++*edges;
        before = now;
      }
    }
    for (const Expect& e : s.expects)
      if (e.tick == tick && Element(e.element) != e.value)
        return ::testing::AssertionFailure() << (e.element > 0 ? "A" : "E") << std::abs(e.element) << " is "
                                             << int{Element(e.element)} << " at tick " << tick;
    RuntimeClockAt(ControllerTicks + 1);
  }
  if (PlantFault() != s.fault)
    return ::testing::AssertionFailure() << "fault " << int{PlantFault()} << ", expected " << int{s.fault};
  return ::testing::AssertionSuccess();
}

class PlantSolutions : public ::testing::Test {
 protected:
  void SetUp() override { kxtest::FreshState(); }
};

TEST_F(PlantSolutions, AmpelGivesPedestriansGreenOnRequestAndCarsAfterwards) {
  ASSERT_TRUE(LoadAndCheck("AMPEL.KVX"));
  // Yellow 36 ticks from the request, red 18 more, then pedestrians green
  // for 72, red again 18, red-yellow 18, and the cars have green again.
  Story s = {"Ampel",
             {{10, 1, 1}, {20, 1, 0}},
             300,
             {{5, 3, 1}, {5, 4, 1}, {5, 5, 0},
              {12, 2, 1}, {12, 3, 0},
              {80, 1, 1}, {80, 2, 0}, {80, 4, 0}, {80, 5, 1},
              {150, 5, 0}, {150, 4, 1}, {150, 1, 1},
              {166, 1, 1}, {166, 2, 1},
              {200, 3, 1}, {200, 1, 0}, {200, 2, 0}, {200, 4, 1}, {200, 5, 0}},
             0};
  EXPECT_TRUE(Play(s));
}

TEST_F(PlantSolutions, TankFillsAndEmptiesBetweenItsSwitches) {
  ASSERT_TRUE(LoadAndCheck("TANK.KVX"));
  // 80 ticks from empty to the high switch, 61 back under the low one,
  // then 61 up again.
  Story s = {"Tank",
             {},
             400,
             {{2, 1, 1}, {2, 2, 0},
              {82, 1, 0}, {82, 2, 1},
              {150, 1, 1}, {150, 2, 0},
              {210, 1, 0}, {210, 2, 1}},
             0};
  EXPECT_TRUE(Play(s));
}

TEST_F(PlantSolutions, TorOpensStopsForTheBarrierAndCloses) {
  ASSERT_TRUE(LoadAndCheck("TOR.KVX"));
  Story s = {"Tor",
             {{5, 1, 1}, {80, 1, 0}, {100, 2, 1}, {130, 0, 0}, {150, 0, 0}, {250, 2, 0}},
             260,
             {{4, -5, 1},
              {10, 1, 1}, {10, -5, 0},
              {70, -4, 1}, {70, 1, 0},
              {110, 2, 1},
              {135, -6, 1}, {135, 2, 0}, {135, -4, 0}, {135, -5, 0},
              {155, 2, 1},
              {240, -5, 1}, {240, 2, 0}, {240, 1, 0}},
             0};
  EXPECT_TRUE(Play(s));
  // The stop button holds it half way.
  Story halt = {"Tor", {{5, 1, 1}, {30, 3, 1}}, 100, {{100, 1, 0}, {100, -4, 0}, {100, -5, 0}}, 0};
  EXPECT_TRUE(Play(halt));
}

TEST_F(PlantSolutions, BandCountsEveryPartThatPassesTheBarrier) {
  ASSERT_TRUE(LoadAndCheck("BAND.KVX"));
  Story s = {"Band", {{5, 1, 1}, {10, 1, 0}}, 600, {{20, 1, 1}, {600, 1, 1}}, 0};
  int edges = 0;
  EXPECT_TRUE(Play(s, 3, &edges));
  EXPECT_GE(edges, 18);
  EXPECT_EQ(ProcessImage.CounterValue[1], edges);
}

// Programs a learner might write first, each one obviously wrong: the plant
// shows the fault.
TEST_F(PlantSolutions, WrongProgramsBreakTheirPlants) {
  struct Wrong {
    const char* plant;
    std::vector<const char*> lines;
    std::vector<Action> actions;
    uint8_t fault;
  };
  const Wrong cases[] = {
      {"Ampel", {"U E 1", "= A 3", "U E 1", "= A 5", "PE"}, {{3, 1, 1}}, 1},
      {"Tank", {"UN E 2", "= A 1", "PE"}, {}, 0},  // fills and stops: no fault
      {"Tank", {"UN E 1", "S A 1", "PE"}, {}, 1},  // the inlet never closes
      {"Tank", {"UN E 2", "= A 2", "PE"}, {}, 2},
      {"Tor", {"U E 1", "= A 1", "U E 2", "= A 2", "PE"}, {{3, 1, 1}, {6, 2, 1}}, 1},
      {"Tor", {"U E 2", "S M 1", "U M 1", "= A 2", "UN E 1", "R M 1", "PE"}, {}, 0},
      {"Tor", {"U E 1", "= A 1", "U E 2", "= A 2", "PE"}, {{3, 1, 1}, {30, 1, 0}, {31, 0, 0}, {32, 2, 1}}, 2},
      // A tap on start and the belt stands again: the feeder stands with it.
      {"Band", {"U E 1", "= A 1", "PE"}, {{5, 1, 1}, {10, 1, 0}}, 0},
  };
  for (const Wrong& w : cases) {
    kxtest::FreshState();
    ClearStore();
    LineNumber n = 0;
    for (const char* l : w.lines) StoreLine(++n) = CanonicalLine(l);
    LastLine = n;
    Story s = {w.plant, w.actions, 200, {}, w.fault};
    EXPECT_TRUE(Play(s)) << w.plant << " " << w.lines[0] << " ... " << w.lines.size() << " lines";
  }
}
}  // namespace
