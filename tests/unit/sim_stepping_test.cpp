// Pausing and stepping a run: nothing executes and the controller's time
// stands still while paused, one scan or one line runs per key, and every
// stepped scan moves the clock by exactly one tick.
#include <gtest/gtest.h>

#include "controller/controller_clock.h"
#include "runscreen/run_screen.h"
#include "tests/e2e/run_screen_layout.h"
#include "tests/unit/sim_watch_support.h"

namespace {
using namespace watch;

const std::initializer_list<const char*> OnDelay = {"U E 1", "L KT 10", "SE T 1", "U T 1", "= A 1", "PE"};

TEST(ControllerClock, HeldStandsStillAndGoesOnWhereItStood) {
  FollowRealClock(100);
  EXPECT_EQ(ControllerTicks, 100u);
  HoldControllerClock();
  FollowRealClock(180);
  EXPECT_EQ(ControllerTicks, 100u);
  AdvanceHeldClock();
  AdvanceHeldClock();
  EXPECT_EQ(ControllerTicks, 102u);
  ReleaseControllerClock(200);
  FollowRealClock(205);
  EXPECT_EQ(ControllerTicks, 107u);
  AdvanceHeldClock();  // only a held clock is stepped
  EXPECT_EQ(ControllerTicks, 107u);
  FollowRealClock(204);  // a reading from before the release: no step back
  EXPECT_EQ(ControllerTicks, 107u);
  // Across the wrap of the tick count.
  HoldControllerClock();
  ReleaseControllerClock(0xFFFFFFF0u);
  FollowRealClock(0x10u);
  EXPECT_EQ(ControllerTicks, 107u + 0x20u);
  ResetControllerClock();
  FollowRealClock(5);
  EXPECT_EQ(ControllerTicks, 5u);
}

TEST(Stepping, PausedNothingExecutesTimeStandsStillInputsStillSwitch) {
  LoadProgram(OnDelay);
  StartRun();
  Type(' ');  // E1 on
  RunScans(3);
  PlatScriptTicks(3);
  RunScan();
  uint16_t value = ProcessImage.TimerValue[1];
  ASSERT_LT(value, 10);
  Press(F6);
  EXPECT_TRUE(RunPaused);
  EXPECT_EQ(RowText(HaltRow, HaltColumn, HaltColumn + 3), "HALT");
  EXPECT_EQ(Attr(HaltRow, HaltColumn), HaltAttribute);
  uint16_t line = LineCounter;
  uint32_t ticks = ControllerTicks;
  PlatScriptTicks(50);
  for (int i = 0; i < 40; ++i) RunStep();
  EXPECT_EQ(LineCounter, line);
  EXPECT_EQ(ControllerTicks, ticks);
  EXPECT_EQ(ProcessImage.TimerValue[1], value);
  // E1 off while paused: the image takes it, the program sees it later.
  Type(' ');
  EXPECT_EQ(ProcessImage.Input[1], 0);
  EXPECT_EQ(Attr(7, 5), OffAttribute);
  EXPECT_EQ(ProcessImage.TimerMode[1], 1);
  Press(F6);
  EXPECT_FALSE(RunPaused);
  EXPECT_EQ(RowText(HaltRow, HaltColumn, HaltColumn + 3), "    ");
  EXPECT_EQ(Attr(HaltRow, HaltColumn), 31);
  RunScans(2);
  EXPECT_EQ(ProcessImage.TimerMode[1], 0);
  EXPECT_EQ(ProcessImage.TimerValue[1], 10);
  // The clock went on from where it stood: the 50 ticks are left out.
  PlatScriptTicks(2);
  RunStep();
  EXPECT_EQ(ControllerTicks, ticks + 2);
}

TEST(Stepping, OnDelayRunsOutInExactlyItsNumberOfSteppedScans) {
  LoadProgram(OnDelay);
  StartRun();
  Press(F6);
  Type(' ');
  // The scan that sees E1 on starts the timer.
  for (int i = 0; i < 3 && ProcessImage.TimerMode[1] == 0; ++i) StepOneScan();
  ASSERT_EQ(ProcessImage.TimerMode[1], 1);
  ASSERT_EQ(ProcessImage.TimerValue[1], 10);
  uint32_t ticks = ControllerTicks;
  for (int i = 1; i <= 10; ++i) {
    PlatScriptTicks(7);  // real time passing counts for nothing
    StepOneScan();
    EXPECT_EQ(LineCounter, 0);
    EXPECT_EQ(ControllerTicks, ticks + static_cast<uint32_t>(i));
    EXPECT_EQ(ProcessImage.TimerValue[1], 10 - i) << i;
    EXPECT_EQ(ProcessImage.Output[1], i == 10 ? 1 : 0) << i;
  }
  EXPECT_TRUE(RunPaused);
}

TEST(Stepping, OneLinePerKeyAndTheScanStartMovesTheClock) {
  LoadProgram({"U E 1", "= A 1", "PE"});
  StartRun();
  Press(F6);  // served at the end of the first scan
  ASSERT_EQ(LineCounter, 0);
  Type(' ');
  uint32_t ticks = ControllerTicks;
  StepOneLine();  // the first line of a scan: the tick of that scan
  EXPECT_EQ(LineCounter, 1);
  EXPECT_EQ(ProcessImage.Output[1], 0);
  EXPECT_EQ(ControllerTicks, ticks + 1);
  StepOneLine();
  EXPECT_EQ(LineCounter, 2);
  EXPECT_EQ(ProcessImage.Output[1], 1);
  StepOneLine();  // "PE"
  EXPECT_EQ(LineCounter, 0);
  EXPECT_EQ(ControllerTicks, ticks + 1);
  EXPECT_TRUE(ExecutionHeld());
  StepOneLine();
  EXPECT_EQ(ControllerTicks, ticks + 2);
}

TEST(Stepping, StepKeysWhileRunningDoNothingAndEscEndsAHeldRun) {
  LoadProgram({"U E 1", "= A 1", "PE"});
  StartRun();
  Press(F7);
  Press(F8);
  EXPECT_FALSE(RunPaused);
  EXPECT_FALSE(ExecutionHeld());
  RunStep();
  RunStep();
  EXPECT_EQ(LineCounter, 2);
  RunStep();
  Press(F6);
  PlatScriptKey(27, 1);
  EXPECT_FALSE(RunStep());
  // A new run starts running, on the real clock.
  StartRun();
  EXPECT_FALSE(RunPaused);
  PlatScriptTicks(4);
  RunStep();
  EXPECT_EQ(ControllerTicks, PlatTimerTicks());
}

TEST(Stepping, PauseAndResumeGiveBackTheScreen) {
  LoadProgram({"U E 1", "= A 1", "PE"});
  StartRun();
  Press(F6);
  Press(F6);
  RunScan();
  RunScreenLayout s = RunScreenAtStart();
  int wrong = 0;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) wrong += Ch(r, c) != s.ch[r][c] || Attr(r, c) != s.attr[r][c];
  EXPECT_EQ(wrong, 0);
}
}  // namespace
