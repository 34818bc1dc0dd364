// The run loop's pacing: headless it neither waits nor polls, so scripted
// keys stay at the step they were placed at.
#include <gtest/gtest.h>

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

TEST(Pace, EveryStepPollsKeyboardAndMouseOnceEach) {
  kxtest::FreshState();
  LoadProgram({"U E 1", "= A 1", "PE"});
  StartRun();
  uint64_t polls = PlatScriptPollCount();
  RunScans(5);
  EXPECT_EQ(PlatScriptPollCount() - polls, 2u * 15u);
  // So a key placed 2k polls ahead is taken in step k + 1: here in line 2
  // of the second scan.
  PlatScriptKey(' ', 0, 2 * 4);
  for (int i = 0; i < 4; ++i) RunStep();
  EXPECT_EQ(ProcessImage.Input[1], 0);
  RunStep();
  EXPECT_EQ(ProcessImage.Input[1], 1);
  EXPECT_EQ(LineCounter, 2);
}
}  // namespace
