// Timers on the scripted DOS clock, counters on rising results.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "controller/timers.h"
#include "platform/clock.h"
#include "platform/video.h"
#include "runscreen/timer_panel.h"
#include "tests/unit/sim_support.h"

namespace {
class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { kxtest::FreshState(); }
  // One clock tick, then one scan: the tick is seen in the first step.
  // Panel row i (rows 10..15, columns 7..36) as text.
  static std::string PanelRow(int i) {
    std::string s;
    for (int c = 7; c <= 36; ++c) s += static_cast<char>(VideoPages[0].ch[10 + i][c]);
    return s;
  }
  static void TickScan() {
    PlatScriptTicks(1);
    RunScan();
  }
};

TEST_F(TimerTest, EveryScriptedTickChangesTheHundredths) {
  // The timers count changes of this reading; it must move with every tick
  // of the 18.2 Hz clock, by 5 or 6 hundredths.
  uint8_t last = PlatTickHundredths();
  for (int i = 0; i < 40; ++i) {
    PlatScriptTicks(1);
    uint8_t now = PlatTickHundredths();
    int step = (now - last + 100) % 100;
    EXPECT_TRUE(step == 5 || step == 6) << i << ": " << step;
    last = now;
  }
}

TEST_F(TimerTest, OnDelayCountsDownWhileResultStaysAndReloadsOnZero) {
  LoadProgram({"U E 1", "L KT 10", "SE T 1", "U T 1", "= A 1", "PE"});
  StartRun();
  ProcessImage.Input[1] = 1;
  RunScan();
  EXPECT_EQ(ProcessImage.TimerMode[1], 1);
  EXPECT_EQ(ProcessImage.TimerValue[1], 10);
  EXPECT_EQ(PanelRow(0), " T  1 =    10    Z  1 =     0 ");
  for (int left = 9; left >= 1; --left) {
    TickScan();
    EXPECT_EQ(ProcessImage.TimerValue[1], left);
    EXPECT_EQ(ProcessImage.Output[1], 0) << left;
    char row[40];
    std::snprintf(row, sizeof row, " T  1 = %5d    Z  1 =     0 ", left);
    EXPECT_EQ(PanelRow(0), row);
  }
  TickScan();
  EXPECT_EQ(ProcessImage.TimerValue[1], 0);
  EXPECT_EQ(ProcessImage.Output[1], 1);
  TickScan();  // a running timer is left alone: stays at 0, output on
  EXPECT_EQ(ProcessImage.Output[1], 1);
  ProcessImage.Input[1] = 0;
  RunScan();
  EXPECT_EQ(ProcessImage.TimerValue[1], 10);
  EXPECT_EQ(ProcessImage.TimerMode[1], 0);
  EXPECT_EQ(ProcessImage.Output[1], 0);
  RunScan();
  EXPECT_EQ(PanelRow(0), " T  1 =    10    Z  1 =     0 ");
}

TEST_F(TimerTest, NoTickWithoutAClockChange) {
  LoadProgram({"U E 1", "L KT 3", "SE T 1", "PE"});
  StartRun();
  ProcessImage.Input[1] = 1;
  RunScans(50);
  EXPECT_EQ(ProcessImage.TimerValue[1], 3);
  // Two clock changes within one scan give one count per step at most;
  // here they fall into one step, so one count is lost.
  PlatScriptTicks(2);
  RunScan();
  EXPECT_EQ(ProcessImage.TimerValue[1], 2);
}

TEST_F(TimerTest, ZeroConstantSwitchesAtTheFirstTickNotAtOnce) {
  LoadProgram({"U E 1", "L KT 0", "SE T 1", "U T 1", "= A 1", "PE"});
  StartRun();
  ProcessImage.Input[1] = 1;
  RunScans(3);
  EXPECT_EQ(ProcessImage.Output[1], 0);
  TickScan();
  EXPECT_EQ(ProcessImage.Output[1], 1);
}

TEST_F(TimerTest, PulseIsOnAtOnceAndEndsWhileResultStays) {
  LoadProgram({"U E 1", "L KT 3", "SI T 1", "U T 1", "= A 1", "PE"});
  StartRun();
  ProcessImage.Input[1] = 1;
  RunScan();
  EXPECT_EQ(ProcessImage.Output[1], 1);
  TickScan();
  TickScan();
  EXPECT_EQ(ProcessImage.Output[1], 1);
  TickScan();
  EXPECT_EQ(ProcessImage.Output[1], 0);
  TickScan();
  EXPECT_EQ(ProcessImage.Output[1], 0);
  ProcessImage.Input[1] = 0;
  RunScan();
  EXPECT_EQ(ProcessImage.Output[1], 0);
  ProcessImage.Input[1] = 1;
  RunScan();
  EXPECT_EQ(ProcessImage.Output[1], 1);  // a new pulse
}

struct ConstantCase {
  const char* line;
  uint16_t loaded;
};

TEST_F(TimerTest, ConstantsAreTakenModulo65536) {
  const ConstantCase cases[] = {
      {"L KT -1", 65535}, {"L KT 65537", 1}, {"L KT 99999", 34463}, {"L KT $FFFF", 65535},
      {"L KT -9999", 55537}, {"L KT 0", 0},
  };
  for (const ConstantCase& c : cases) {
    kxtest::FreshState();
    LoadProgram({"U E 1", c.line, "SE T 7", "PE"});
    StartRun();
    ProcessImage.Input[1] = 1;
    RunScan();
    EXPECT_EQ(ProcessImage.TimerValue[7], c.loaded) << c.line;
  }
}

TEST_F(TimerTest, TimerNumberComesFromTheLineAfterTheConstant) {
  // L KT without SE/SI after it starts nothing; SE T 5 alone starts nothing.
  LoadProgram({"U E 1", "L KT 4", "NO", "SE T 5", "L KT 6", "SE T 9", "PE"});
  StartRun();
  ProcessImage.Input[1] = 1;
  RunScan();
  EXPECT_EQ(ProcessImage.TimerMode[5], 0);
  EXPECT_EQ(ProcessImage.TimerMode[9], 1);
  EXPECT_EQ(ProcessImage.TimerValue[9], 6);
}

TEST_F(TimerTest, IdleTimerDropsItsOutput) {
  LoadProgram({"NO", "PE"});
  StartRun();
  ProcessImage.TimerOut[3] = 1;
  ProcessImage.TimerOut[4] = 1;
  ProcessImage.TimerMode[4] = 2;
  ProcessImage.TimerValue[4] = 5;
  RunStep();
  EXPECT_EQ(ProcessImage.TimerOut[3], 0);
  EXPECT_EQ(ProcessImage.TimerOut[4], 1);
}

TEST_F(TimerTest, CountUpOncePerRisingResult) {
  LoadProgram({"U E 1", "ZV Z 1", "PE"});
  StartRun();
  ProcessImage.Input[1] = 1;
  RunScans(5);
  EXPECT_EQ(ProcessImage.CounterValue[1], 1);
  ProcessImage.Input[1] = 0;
  RunScan();
  ProcessImage.Input[1] = 1;
  RunScans(2);
  EXPECT_EQ(ProcessImage.CounterValue[1], 2);
}

TEST_F(TimerTest, CountDownFromZeroShows65535InThePanel) {
  LoadProgram({"U E 1", "ZR Z 1", "PE"});
  StartRun();
  ProcessImage.Input[1] = 1;
  RunScans(2);
  EXPECT_EQ(PanelRow(0), " T  1 =     0    Z  1 = 65535 ");
}

// One scan of a counter program: the inputs it sets first, and the value
// one counter must then hold.
struct CounterStep {
  std::vector<std::pair<int, uint8_t>> inputs;
  int counter;
  uint16_t value;
};

void ExpectCounterSteps(const std::vector<CounterStep>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    for (const auto& [input, level] : steps[i].inputs) ProcessImage.Input[input] = level;
    RunScan();
    EXPECT_EQ(ProcessImage.CounterValue[steps[i].counter], steps[i].value) << "scan " << i + 1;
  }
}

TEST_F(TimerTest, CountersWrapBothWays) {
  LoadProgram({"U E 1", "ZR Z 1", "U E 2", "L KZ 65535", "S Z 2", "U E 3", "ZV Z 2", "PE"});
  StartRun();
  ExpectCounterSteps({
      {{{1, 1}}, 1, 65535},      // down from 0
      {{{2, 1}}, 2, 65535},      // set to the top
      {{{2, 0}, {3, 1}}, 2, 0},  // up from the top
  });
}

TEST_F(TimerTest, PresetAndResetFollowTheResult) {
  LoadProgram({"U E 1", "L KZ 7", "S Z 3", "U E 2", "R Z 3", "PE"});
  StartRun();
  ExpectCounterSteps({
      {{}, 3, 0},
      {{{1, 1}}, 3, 7},
      {{{1, 0}, {2, 1}}, 3, 0},
  });
}

TEST_F(TimerTest, CountDownOnlyAfterAZeroResult) {
  LoadProgram({"U E 1", "L KZ 3", "S Z 1", "U E 2", "ZR Z 1", "PE"});
  StartRun();
  ProcessImage.Input[1] = 1;
  RunScan();
  ProcessImage.Input[1] = 0;
  for (int i = 0; i < 3; ++i) {
    ProcessImage.Input[2] = 1;
    RunScans(2);
    ProcessImage.Input[2] = 0;
    RunScan();
  }
  EXPECT_EQ(ProcessImage.CounterValue[1], 0);
}
}  // namespace
