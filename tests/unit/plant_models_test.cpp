// The plant models on their own: for each plant a table of output settings
// held for a number of ticks, with the sensor inputs and the fault expected
// afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/process_image.h"
#include "plants/plant.h"
#include "tests/unit/fresh_state.h"

namespace {
// Bit n stands for element n, as the sensor masks count.
constexpr uint32_t Bit(int n) { return 1u << n; }

struct Row {
  uint32_t outputs;  // A n on for bit n, all others off
  uint32_t ticks;
  bool hand;        // the user's hand before the step
  uint32_t inputs;  // the sensor inputs expected on (bit n: E n)
  uint8_t fault;
};

struct Case {
  const char* plant;
  const char* what;
  std::vector<Row> rows;
};

const Case Cases[] = {
    {"Ampel", "lights without conflict, then green for both",
     {{0, 0, false, 0, 0},
      {Bit(3) | Bit(4), 10, false, 0, 0},
      {Bit(2) | Bit(4), 10, false, 0, 0},
      {Bit(1) | Bit(5), 10, false, 0, 0},
      {Bit(3) | Bit(5), 0, false, 0, 1},
      {Bit(1) | Bit(4), 5, false, 0, 1}}},

    {"Tank", "fills past both switches and overflows",
     {{0, 0, false, 0, 0},
      {Bit(1), 19, false, 0, 0},
      {Bit(1), 1, false, Bit(1), 0},
      {Bit(1), 59, false, Bit(1), 0},
      {Bit(1), 1, false, Bit(1) | Bit(2), 0},
      {Bit(1) | Bit(2), 50, false, Bit(1) | Bit(2), 0},
      {Bit(1), 20, false, Bit(1) | Bit(2), 0},
      {Bit(1), 1, false, Bit(1) | Bit(2), 1},
      {Bit(2), 100, false, 0, 1}}},
    {"Tank", "the pump empties it and runs dry",
     {{Bit(1), 25, false, Bit(1), 0},
      {Bit(2), 5, false, Bit(1), 0},
      {Bit(2), 1, false, 0, 0},
      {Bit(2), 19, false, 0, 0},
      {0, 30, false, 0, 0},
      {Bit(2), 1, false, 0, 2}}},

    {"Tor", "opens to the top switch, closes to the bottom one",
     {{0, 0, false, Bit(5), 0},
      {Bit(1), 30, false, 0, 0},
      {Bit(1), 29, false, 0, 0},
      {Bit(1), 1, false, Bit(4), 0},
      {Bit(1), 5, false, Bit(4), 0},
      {Bit(2), 59, false, 0, 0},
      {Bit(2), 1, false, Bit(5), 0},
      {Bit(2), 3, false, Bit(5), 0}}},
    {"Tor", "both motors at once",
     {{Bit(1), 10, false, 0, 0}, {Bit(1) | Bit(2), 5, false, 0, 1}, {0, 1, false, 0, 1}}},
    {"Tor", "the barrier blocked high up lets the door pass, low down it stops it",
     {{Bit(1), 60, false, Bit(4), 0},
      {0, 0, true, Bit(4) | Bit(6), 0},
      {Bit(2), 10, false, Bit(6), 0},
      {Bit(2), 44, false, Bit(6), 0},
      {0, 0, true, 0, 0},
      {Bit(2), 6, false, Bit(5), 0}}},
    {"Tor", "closing onto the obstacle: it rests, then is crushed once reported",
     {{Bit(1), 6, false, 0, 0},
      {Bit(2), 0, true, Bit(6), 0},
      {Bit(2), 4, false, Bit(6), 2}}},
    {"Tor", "an obstacle that comes in the same scan is not yet a fault",
     {{Bit(1), 6, false, 0, 0}, {Bit(2), 3, true, Bit(6), 0}, {Bit(2), 1, false, Bit(6), 2}}},

    {"Band", "the feeder waits for the belt; a part passes the barrier; a standing belt holds the feeder",
     {{0, 100, false, 0, 0},
      {Bit(1), 25, false, 0, 0},
      {Bit(1), 1, false, Bit(3), 0},
      {Bit(1), 1, false, Bit(3), 0},
      {Bit(1), 1, false, 0, 0},
      {0, 500, false, 0, 0},
      // 28 ticks of running since the first part: the second comes after
      // two more, and reaches the barrier 26 later.
      {Bit(1), 27, false, 0, 0},
      {Bit(1), 1, false, Bit(3), 0}}},
    {"Band", "stopped with a part in the barrier, it stays there; started again, no jam",
     {{Bit(1), 26, false, Bit(3), 0},
      {0, 1000, false, Bit(3), 0},
      {Bit(1), 2, false, 0, 0},
      {Bit(1), 2000, false, 0, 0},
      {0, 3000, false, 0, 0},
      {Bit(1), 2000, false, 0, 0}}},
    {"Band", "a running belt carries every part off without a jam",
     {{Bit(1), 2000, false, 0, 0}, {Bit(1), 6, false, Bit(3), 0}, {Bit(1), 2, false, 0, 0}}},
};

class PlantModels : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { kxtest::FreshState(); }
};

TEST_P(PlantModels, SensorsAndFaultsFollowTheOutputs) {
  const Case& c = GetParam();
  int index = PlantByName(c.plant);
  ASSERT_GE(index, 0) << c.plant;
  const PlantKind& p = *PlantTable[index];
  p.reset();
  int line = 0;
  for (const Row& r : c.rows) {
    ++line;
    for (int n = 1; n <= IoCount; ++n) ProcessImage.Output[n] = (r.outputs & Bit(n)) != 0 ? 1 : 0;
    if (r.hand) p.hand();
    p.step(r.ticks);
    uint32_t inputs = 0;
    for (int n = 1; n <= IoCount; ++n)
      if (ProcessImage.Input[n] == 1) inputs |= Bit(n);
    EXPECT_EQ(inputs & p.sensors, r.inputs) << c.what << ", row " << line;
    EXPECT_EQ(p.fault(), r.fault) << c.what << ", row " << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, PlantModels, ::testing::ValuesIn(Cases));

// Every plant writes only its sensors, and only the hand of a plant that
// has one does anything.
TEST(PlantTable, PlantsWriteOnlyTheirSensors) {
  kxtest::FreshState();
  for (int i = 0; i < PlantCount; ++i) {
    const PlantKind& p = *PlantTable[i];
    p.reset();
    for (int n = 1; n <= IoCount; ++n) ProcessImage.Input[n] = 1;
    for (int n = 1; n <= IoCount; ++n) ProcessImage.Output[n] = n == 1 ? 1 : 0;
    p.step(5);
    for (int n = 1; n <= IoCount; ++n)
      if ((p.sensors & Bit(n)) == 0) {
        EXPECT_EQ(ProcessImage.Input[n], 1) << i << " E" << n;
      }
    EXPECT_EQ(p.hand != nullptr, p.handSpot.to > 0) << i;
  }
}

TEST(PlantTable, NamesInAnyCaseAndLegendsFitTheRow) {
  EXPECT_EQ(PlantByName("tank"), 1);
  EXPECT_EQ(PlantByName("TOR"), 2);
  EXPECT_EQ(PlantByName("Ampel"), 0);
  EXPECT_EQ(PlantByName("band"), 3);
  EXPECT_EQ(PlantByName("Tanks"), -1);
  EXPECT_EQ(PlantByName("Ta"), -1);
  EXPECT_EQ(PlantByName(""), -1);
  for (int i = 0; i < PlantCount; ++i) {
    EXPECT_LE(PlantTable[i]->legend.len, 75) << i;
    for (const Text& t : PlantTable[i]->faultTexts) EXPECT_LE(t.len, 21) << i;  // behind "Störung: " in the frame
  }
}
}  // namespace
