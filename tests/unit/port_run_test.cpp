// The port as a run uses it: claimed for the run, 0 on the data lines at the
// start and at Esc whatever PortOn is, the exchange in every step only while
// the port is on.
#include <gtest/gtest.h>

#include "controller/engine.h"
#include "core/globals.h"
#include "core/process_image.h"
#include "core/store.h"
#include "platform/input.h"
#include "platform/parport.h"
#include "platform/platform.h"
#include "runscreen/run_loop.h"
#include "ui/input.h"

namespace {
class PortRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatStartHeadless();
    KbdReset();
    ParUseFake(true);
    ClearStore();
    ClearRloMarks();
    StoreLine(1) = ProgramLine::From("U  E      1"_cp);
    StoreLine(2) = ProgramLine::From("=  A      1"_cp);
    StoreLine(3) = ProgramLine::From("PE         "_cp);
    LastLine = 3;
  }
  void TearDown() override {
    PortOn = 0;
    ParUseFake(false);
  }
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(RunStep());
  }
  static void EndWithEsc() {
    PlatScriptKey(27, 1);
    for (int i = 0; i < 100; ++i)
      if (!RunStep()) return;
    FAIL() << "Esc did not end the run";
  }
};

TEST_F(PortRunTest, PortOnDrivesTheOutputsAndReadsTheInputs) {
  PortOn = 1;
  ParFake.data = 0xAA;
  StartRun();
  EXPECT_TRUE(ParFake.claimed);
  EXPECT_EQ(ParFake.data, 0);
  ParFake.status = 0x3F;  // E1 pulled low
  Steps(3);
  EXPECT_EQ(ProcessImage.Input[1], 1);
  for (int j = 2; j <= 5; ++j) EXPECT_EQ(ProcessImage.Input[j], 0) << j;
  EXPECT_EQ(ProcessImage.Output[1], 1);
  Steps(3);
  // The exchange sends the outputs as they stood after the previous step.
  EXPECT_EQ(ParFake.data, 1);
  EndWithEsc();
  EXPECT_EQ(ParFake.data, 0);
  EXPECT_FALSE(ParFake.claimed);
  EXPECT_EQ(ProcessImage.Output[1], 1) << "the image keeps its outputs";
}

TEST_F(PortRunTest, PortOffWritesOnlyZeroAtStartAndEnd) {
  PortOn = 0;
  ParFake.status = 0x07;  // every input line low: would switch E1..E5 on
  StartRun();
  ProcessImage.Input[1] = 1;  // from the keyboard
  Steps(9);
  EXPECT_EQ(ProcessImage.Output[1], 1);
  EXPECT_EQ(ProcessImage.Input[2], 0);
  EndWithEsc();
  EXPECT_EQ(ParFake.dataWrites, 2u);
  EXPECT_EQ(ParFake.data, 0);
  EXPECT_EQ(ParFake.statusReads, 0u);
  EXPECT_EQ(ProcessImage.Input[1], 1);
  EXPECT_FALSE(ParFake.claimed);
}
}  // namespace
