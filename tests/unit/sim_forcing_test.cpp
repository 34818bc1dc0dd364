// Forcing on the run screen: a forced input against Space, the mouse and
// the port; a forced output against the program, on the screen and on the
// port; the arrow between the two rows; forces end with the run.
#include <gtest/gtest.h>

#include "core/globals.h"
#include "platform/parport.h"
#include "runscreen/force_marks.h"
#include "runscreen/run_screen.h"
#include "tests/unit/sim_watch_support.h"

namespace {
using namespace watch;

class ForcingTest : public ::testing::Test {
 protected:
  void SetUp() override { ParUseFake(true); }
  void TearDown() override {
    PortOn = 0;
    ParUseFake(false);
  }
};

TEST_F(ForcingTest, ForcedInputHoldsAgainstSpaceMouseAndPort) {
  LoadProgram({"U E 1", "= A 1", "PE"});
  PortOn = 1;
  StartRun();
  Press(F9);  // E1 forced 1
  EXPECT_EQ(InputForce[1], Force::One);
  EXPECT_EQ(ProcessImage.Input[1], 1);
  EXPECT_EQ(Attr(7, 5), ForcedOnAttribute);
  Type(' ');
  RunScans(2);
  EXPECT_EQ(ProcessImage.Input[1], 1);
  EXPECT_EQ(ProcessImage.Output[1], 1);
  EXPECT_EQ(Attr(7, 5), ForcedOnAttribute);
  // A click draws the label switched; the next step puts the force back.
  PlatScriptMouse(5 * 8, 56, true, false);
  RunToPollPoint();
  EXPECT_EQ(ProcessImage.Input[1], 0);
  PlatScriptMouse(5 * 8, 56, false, false);
  RunScans(2);
  EXPECT_EQ(ProcessImage.Input[1], 1);
  EXPECT_EQ(ProcessImage.Output[1], 1);
  EXPECT_EQ(Attr(7, 5), ForcedOnAttribute);
  // Forced 0 against the port pulling E1 low (on).
  Press(F9);
  EXPECT_EQ(Attr(7, 5), ForcedOffAttribute);
  ParFake.status = 0x3F;
  RunScans(3);
  EXPECT_EQ(ProcessImage.Input[1], 0);
  EXPECT_EQ(ProcessImage.Output[1], 0);
  // Not forced: the port has E1 again.
  Press(F9);
  EXPECT_EQ(InputForce[1], Force::None);
  EXPECT_EQ(Attr(7, 5), OffAttribute);
  RunScans(2);
  EXPECT_EQ(ProcessImage.Input[1], 1);
  EXPECT_EQ(ProcessImage.Output[1], 1);
}

TEST_F(ForcingTest, ForcedOutputHoldsAgainstTheProgramOnScreenAndPort) {
  LoadProgram({"U E 1", "= A 1", "U A 1", "= A 2", "PE"});
  PortOn = 1;
  StartRun();
  Press(Right);  // the arrow under E2, then to the outputs
  Type(9);
  EXPECT_TRUE(ArrowOnOutputs);
  Press(Left);
  Press(F9);  // A1 forced 1
  RunScans(3);
  EXPECT_EQ(ProcessImage.Output[1], 1);
  EXPECT_EQ(ProcessImage.Output[2], 1);  // later lines read the forced value
  EXPECT_EQ(ParFake.data, 3);
  EXPECT_EQ(Attr(19, 5), ForcedOnAttribute);
  EXPECT_EQ(Attr(19, 7), OnAttribute);
  Press(F9);  // forced 0, with E1 on at the port
  ParFake.status = 0x3F;
  RunScans(3);
  EXPECT_EQ(ProcessImage.Input[1], 1);
  EXPECT_EQ(ProcessImage.Output[1], 0);
  EXPECT_EQ(ProcessImage.Output[2], 0);
  EXPECT_EQ(ParFake.data, 0);
  EXPECT_EQ(Attr(19, 5), ForcedOffAttribute);
  EXPECT_EQ(Attr(19, 7), OffAttribute);
  // Not forced: the program has A1 again and the label shows it plainly.
  Press(F9);
  RunScans(3);
  EXPECT_EQ(ProcessImage.Output[1], 1);
  EXPECT_EQ(Attr(19, 5), OnAttribute);
  EXPECT_EQ(ParFake.data, 3);
}

TEST_F(ForcingTest, TabMovesTheArrowBetweenTheRows) {
  LoadProgram({"NO", "PE"});
  StartRun();
  Press(Right);
  Type(9);
  EXPECT_EQ(Ch(8, 7), 205);
  EXPECT_EQ(Ch(OutputArrowRow, 7), 25);
  EXPECT_EQ(Attr(OutputArrowRow, 7), OffAttribute);
  // Under the outputs the arrow keys move it there, and Space switches nothing.
  Press(Left);
  Press(Left);
  EXPECT_EQ(Ch(OutputArrowRow, 7), 205);
  EXPECT_EQ(Ch(OutputArrowRow, 71), 25);
  Type(' ');
  Press(32);  // an extended key with scan code 32
  for (int n = 1; n <= IoCount; ++n) EXPECT_EQ(ProcessImage.Input[n], 0) << n;
  Type(9);
  EXPECT_EQ(Ch(OutputArrowRow, 71), 205);
  EXPECT_EQ(Ch(8, 71), 24);
  Type(' ');
  EXPECT_EQ(ProcessImage.Input[26], 1);
}

TEST_F(ForcingTest, EscEndsEveryForce) {
  LoadProgram({"U E 1", "= A 1", "PE"});
  StartRun();
  Press(F9);
  Type(9);
  Press(F9);
  PlatScriptKey(27, 1);
  ASSERT_FALSE(RunToPollPoint());
  StartRun();
  EXPECT_FALSE(ArrowOnOutputs);
  EXPECT_EQ(InputForce[1], Force::None);
  EXPECT_EQ(OutputForce[1], Force::None);
  RunScans(2);
  EXPECT_EQ(ProcessImage.Input[1], 0);
  EXPECT_EQ(ProcessImage.Output[1], 0);
  EXPECT_EQ(Attr(7, 5), OffAttribute);
  EXPECT_EQ(Attr(19, 5), OffAttribute);
}

TEST_F(ForcingTest, ForcesApplyWhilePaused) {
  LoadProgram({"U E 1", "= A 1", "PE"});
  PortOn = 1;
  StartRun();
  Press(F6);
  Type(9);
  Press(F9);
  RunStep();
  EXPECT_EQ(ProcessImage.Output[1], 1);
  EXPECT_EQ(ParFake.data, 1);
  EXPECT_EQ(Attr(19, 5), ForcedOnAttribute);
}
}  // namespace
