// The plants in the run loop, headless: a run that starts with a plant,
// its sensors against the port and the keyboard, its time on the
// controller's clock, F4 back to the panel as a run start draws it.
#include <gtest/gtest.h>

#include "core/globals.h"
#include "plants/plant.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/parport.h"
#include "platform/video.h"
#include "runscreen/plant_screen.h"
#include "ui/keys.h"
#include "runscreen/run_screen.h"
#include "runtime/plant_run.h"
#include "tests/e2e/run_screen_layout.h"
#include "tests/unit/sim_support.h"
#include "tests/unit/sim_watch_support.h"

namespace {

class PlantRunScreen : public ::testing::Test {
 protected:
  void SetUp() override { kxtest::FreshState(); }
  void TearDown() override {
    PortOn = 0;
    ParUseFake(false);
  }
  static uint8_t Ch(int r, int c) { return VideoPages[0].ch[r][c]; }
  static uint8_t Attr(int r, int c) { return VideoPages[0].attr[r][c]; }
  static void Polls(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(RunToPollPoint());
  }
  static bool Shows(const char* name) {
    Text n = PlantTable[PlantByName(name)]->name;
    for (int i = 0; i < n.len; ++i)
      if (Ch(9, 8 + i) != n.ch[i]) return false;
    return Ch(9, 5) == 201;
  }
};

TEST_F(PlantRunScreen, ARunStartsWithTheChosenPlantAndItsSensorsLight) {
  LoadProgram({"U E 1", "= A 1", "PE"});
  ShownPlant = static_cast<uint8_t>(PlantByName("Tor") + 1);
  StartRun();
  EXPECT_TRUE(Shows("Tor"));
  EXPECT_EQ(Ch(23, 2), 'T');
  Polls(2);
  EXPECT_EQ(ProcessImage.Input[5], 1);
  EXPECT_EQ(Attr(7, LabelColumn(5)), OnAttribute);
  // Space on the bottom switch: the label flips for a moment, the plant
  // puts both back at the next scan.
  for (int i = 0; i < 4; ++i) PlatScriptKey(0, 77);
  PlatScriptKey(' ', 0);
  Polls(6);
  EXPECT_EQ(ProcessImage.Input[5], 1);
  EXPECT_EQ(Attr(7, LabelColumn(5)), OnAttribute);
}

TEST_F(PlantRunScreen, TheDoorMovesOnlyWhileTheClockDoes) {
  LoadProgram({"UN E 4", "= A 1", "PE"});
  ShownPlant = static_cast<uint8_t>(PlantByName("Tor") + 1);
  StartRun();
  Polls(20);  // the clock stands: the door stays shut
  EXPECT_EQ(ProcessImage.Output[1], 1);
  EXPECT_EQ(ProcessImage.Input[5], 1);
  PlatScriptTicks(1);
  Polls(2);
  EXPECT_EQ(ProcessImage.Input[5], 0);
  EXPECT_EQ(ProcessImage.Input[4], 0);
  for (int t = 1; t < 60; ++t) {
    PlatScriptTicks(1);
    Polls(1);
  }
  Polls(1);
  EXPECT_EQ(ProcessImage.Input[4], 1);
  Polls(1);
  EXPECT_EQ(ProcessImage.Output[1], 0);
  EXPECT_EQ(PlantFault(), 0);
}

TEST_F(PlantRunScreen, ThePortDoesNotOverwriteThePlantsSensors) {
  ParUseFake(true);
  PortOn = 1;
  ParFake.status = 0x3F;  // E1 on, E2..E5 off at the port
  LoadProgram({"U E 1", "= A 1", "U E 5", "= A 2", "PE"});
  ShownPlant = static_cast<uint8_t>(PlantByName("Tor") + 1);
  StartRun();
  Polls(3);
  EXPECT_EQ(ProcessImage.Input[1], 1);  // the user's input, from the port
  EXPECT_EQ(ProcessImage.Input[5], 1);  // the plant's bottom switch
  EXPECT_EQ(ProcessImage.Output[2], 1);
}

TEST_F(PlantRunScreen, F4ThroughEveryPlantGivesBackTheStartScreen) {
  LoadProgram({"U E 1", "= A 1", "PE"});
  StartRun();
  const char* order[] = {"Ampel", "Tank", "Tor", "Band"};
  for (const char* name : order) {
    PlatScriptKey(0, ScanF4);
    Polls(2);
    EXPECT_TRUE(Shows(name)) << name;
    EXPECT_FALSE(PanelShown());
  }
  PlatScriptKey(0, ScanF4);
  Polls(2);
  EXPECT_TRUE(PanelShown());
  RunScreenLayout s = RunScreenAtStart();
  int wrong = 0;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c)
      if ((Ch(r, c) != s.ch[r][c] || Attr(r, c) != s.attr[r][c]) && ++wrong <= 10)
        ADD_FAILURE() << "row " << r << " col " << c;
  for (int n = 1; n <= IoCount; ++n) EXPECT_EQ(ProcessImage.Input[n], 0) << n;
}
}  // namespace

namespace {
// The plant lives on the controller's clock: paused, it stands; each
// stepped scan moves it by one tick. The status column stands beside it.
TEST_F(PlantRunScreen, PauseHoldsThePlantAndOneScanMovesItOneTick) {
  LoadProgram({"UN E 4", "= A 1", "PE"});
  ShownPlant = static_cast<uint8_t>(PlantByName("Tor") + 1);
  StartRun();
  Polls(2);
  watch::Press(watch::F6);
  ASSERT_TRUE(ExecutionHeld());
  PlatScriptTicks(30);  // real time passes while the run is held
  Polls(5);
  EXPECT_EQ(ProcessImage.Input[5], 1);  // the door has not moved
  // The door needs 60 ticks from the bottom to the top: 60 stepped scans.
  for (int scan = 1; scan < 60; ++scan) watch::StepOneScan();
  EXPECT_EQ(ProcessImage.Input[5], 0);
  EXPECT_EQ(ProcessImage.Input[4], 0);
  watch::StepOneScan();
  EXPECT_EQ(ProcessImage.Input[4], 1);
  watch::Press(watch::F5);
  EXPECT_TRUE(Shows("Tor"));
  EXPECT_EQ(Ch(9, 40), 201);  // the status column's frame beside the plant
  EXPECT_EQ(PlantFault(), 0);
}
}  // namespace

namespace {
// A forced input is the user's word against a plant's sensor too.
TEST_F(PlantRunScreen, AForcedInputWinsOverTheSensor) {
  LoadProgram({"U E 5", "= A 2", "PE"});
  ShownPlant = static_cast<uint8_t>(PlantByName("Tor") + 1);
  StartRun();
  Polls(2);
  EXPECT_EQ(ProcessImage.Output[2], 1);  // the door is shut: E5
  for (int i = 0; i < 4; ++i) watch::Press(watch::Right);
  watch::Press(watch::F9);  // forced 1
  watch::Press(watch::F9);  // forced 0
  Polls(3);
  EXPECT_EQ(ProcessImage.Input[5], 0);
  EXPECT_EQ(ProcessImage.Output[2], 0);
  watch::Press(watch::F9);  // not forced: the plant's again
  Polls(3);
  EXPECT_EQ(ProcessImage.Input[5], 1);
}
}  // namespace
