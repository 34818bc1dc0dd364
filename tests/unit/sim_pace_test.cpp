// The run loop's pacing and poll points: headless it neither waits nor
// polls while pacing, so scripted keys stay at the poll point they were
// placed at.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/pace.h"
#include "tests/unit/sim_support.h"

namespace {
TEST(Pace, HeadlessReturnsAtOnceWithoutPolling) {
  PlatStartHeadless();
  uint64_t polls = PlatScriptPollCount();
  PlatPaceUntil(PlatMonotonicMicros() + 60u * 1000000u);  // a minute ahead
  EXPECT_EQ(PlatScriptPollCount(), polls);
}

TEST(Pace, KeyboardAndMouseArePolledOnceAtTheEndOfEveryScan) {
  kxtest::FreshState();
  LoadProgram({"U E 1", "= A 1", "PE"});
  StartRun();
  uint64_t polls = PlatScriptPollCount();
  RunScans(5);
  EXPECT_EQ(PlatScriptPollCount() - polls, 2u * 5u);
  // So a key placed 2k polls ahead is taken at the end of scan k + 1, and
  // the line after it sees the input.
  PlatScriptKey(' ', 0, 2 * 1);
  RunScan();
  EXPECT_EQ(ProcessImage.Input[1], 0);
  RunStep();
  RunStep();
  EXPECT_EQ(ProcessImage.Input[1], 0);
  RunStep();
  EXPECT_EQ(ProcessImage.Input[1], 1);
  EXPECT_EQ(LineCounter, 0);
}

TEST(Pace, ALongScanIsInterruptedForKeysEveryFixedNumberOfSteps) {
  kxtest::FreshState();
  ClearStore();
  for (int n = 1; n < 3000; ++n) StoreLine(static_cast<LineNumber>(n)) = CanonicalLine("U E 1");
  StoreLine(3000) = CanonicalLine("PE");
  LastLine = 3000;
  StartRun();
  uint64_t polls = PlatScriptPollCount();
  // 3000 lines: poll points after step 1024, 2048 and at the end.
  RunScan();
  EXPECT_EQ(PlatScriptPollCount() - polls, 2u * 3u);
  // A key waiting is taken within the scan, not at its end.
  PlatScriptKey(' ', 0);
  for (int i = 0; i < PollEverySteps; ++i) RunStep();
  EXPECT_EQ(ProcessImage.Input[1], 1);
  EXPECT_EQ(LineCounter, PollEverySteps);
}

// The run screen's loop runs the steps between poll points in one call of
// the engine; the run it gives is the run of single steps.
TEST(Pace, StepsUpToThePollPointInOneCallAreTheSingleSteps) {
  const char* program[] = {"U E 1", "L KT 3", "SE T 1", "U T 1", "= A 1", "UN A 1", "ZV Z 2", "PE"};
  ProcessImageRecord single{};
  for (int pass = 0; pass < 2; ++pass) {
    kxtest::FreshState();
    LoadProgram({program[0], program[1], program[2], program[3], program[4], program[5], program[6], program[7]});
    PlatScriptKey(' ', 0, 4);
    PlatScriptKey(' ', 0, 30);
    StartRun();
    for (int scan = 0; scan < 40; ++scan) {
      if (scan % 5 == 0) PlatScriptTicks(1);
      if (pass == 0) {
        RunScan();
      } else {
        RunToPollPoint();
      }
    }
    if (pass == 0) {
      single = ProcessImage;
    } else {
      auto same = [](const auto& a, const auto& b) { return std::memcmp(a, b, sizeof a) == 0; };
      EXPECT_TRUE(same(single.Input, ProcessImage.Input));
      EXPECT_TRUE(same(single.Output, ProcessImage.Output));
      EXPECT_TRUE(same(single.TimerValue, ProcessImage.TimerValue));
      EXPECT_TRUE(same(single.CounterValue, ProcessImage.CounterValue));
      EXPECT_TRUE(same(single.RloIn, ProcessImage.RloIn));
      EXPECT_TRUE(same(single.RloTerm, ProcessImage.RloTerm));
    }
  }
  EXPECT_EQ(single.Input[1], 0);  // switched on and off again
  EXPECT_GT(single.CounterValue[2], 0);
}
}  // namespace
