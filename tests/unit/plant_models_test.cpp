// The plant models on their own: for each plant a table of output settings
// held for a number of ticks, with the sensor inputs and the fault expected
// afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/process_image.h"
#include "plants/plant.h"
#include "tests/unit/fresh_state.h"

namespace {
// Bit n stands for element n, as the sensor masks count.
constexpr uint32_t Bit(int n) { return 1u << n; }

// One step of a machine's life, and rows build on each other: the plant is reset once per Case, so
// level, door height and fault carry over from the row before.
struct Row {
  uint32_t outputs;  // A n on for bit n, all others off
  // Zero ticks still lets the plant look at its outputs and the hand: the Ampel row with A3 and A5
  // on and 0 ticks expects fault 1 at once.
  uint32_t ticks;
  bool hand;        // the user's hand before the step
  uint32_t inputs;  // the sensor inputs expected on (bit n: E n)
  // 0 for none, otherwise the plant's own number: Tank expects 1 after overflowing and 2 after
  // running dry. A marked fault stays, as in the Tor row that turns both motors off and still
  // expects 1.
  uint8_t fault;
};

struct Case {
  const char* plant;
  const char* what;
  std::vector<Row> rows;
};

// Neighbouring rows often stand one tick either side of a threshold. In the first Tank case 19
// ticks of A1 leave E1 off and the 20th turns it on; 60 more, 80 in all, turn E2 on. With A1 and
// A2 together the level holds for 50 ticks, 20 more of A1 reach 100 without a fault, and the next
// tick overflows.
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

// The plants read and write the one global ProcessImage, so every case must start from a fresh
// state or it would see the inputs and outputs of the case before.
class PlantModels : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { kxtest::FreshState(); }
};

TEST_P(PlantModels, SensorsAndFaultsFollowTheOutputs) {
  const Case& c = GetParam();
  int index = PlantByName(c.plant);
  // PlantByName answers -1 for an unknown name; the assertion leaves the test before that could
  // index PlantTable.
  ASSERT_GE(index, 0) << c.plant;
  const PlantKind& p = *PlantTable[index];
  p.reset();
  int line = 0;
  for (const Row& r : c.rows) {
    ++line;
    // Every output is written, not just those switched on, so nothing from the row before stays
    // on.
    for (int n = 1; n <= IoCount; ++n) ProcessImage.Output[n] = (r.outputs & Bit(n)) != 0 ? 1 : 0;
    // Before the step, so hand and ticks count as one scan. In the last Tor case the obstacle
    // comes with 3 ticks of closing and only lights E6; the fault follows in the next row's single
    // tick. Only plants with a hand may set this, since the pointer is null for the others.
    if (r.hand) p.hand();
    p.step(r.ticks);
    uint32_t inputs = 0;
    for (int n = 1; n <= IoCount; ++n)
      if (ProcessImage.Input[n] == 1) inputs |= Bit(n);
    // The mask leaves out inputs that are the user's, so a row can only expect bits the plant
    // names as its sensors.
    EXPECT_EQ(inputs & p.sensors, r.inputs) << c.what << ", row " << line;
    EXPECT_EQ(p.fault(), r.fault) << c.what << ", row " << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, PlantModels, ::testing::ValuesIn(Cases));

// What a plant shows and senses: its picture, its sensor inputs, its fault.
struct Seen {
  PlantPicture picture;
  uint32_t inputs;
  uint8_t fault;
  bool operator==(const Seen& o) const {
    // Compares raw bytes, including any that paint leaves alone; both sides must therefore start
    // out cleared, as Look does.
    return std::memcmp(&picture, &o.picture, sizeof picture) == 0 && inputs == o.inputs && fault == o.fault;
  }
};

Seen Look(const PlantKind& p) {
  Seen s = {};
  p.paint(s.picture);
  // Takes all inputs without the sensor mask; between two looks only the plant runs, so any
  // difference comes from it.
  for (int n = 1; n <= IoCount; ++n)
    if (ProcessImage.Input[n] == 1) s.inputs |= Bit(n);
  s.fault = p.fault();
  return s;
}

void SetOutputs(uint32_t outputs) {
  for (int n = 1; n <= IoCount; ++n) ProcessImage.Output[n] = (outputs & Bit(n)) != 0 ? 1 : 0;
}

// Rest depends on the machine's state and on the outputs together: a full Tank rests with the
// valve closed, but not with A1 on, where the next tick overflows.
struct RestCase {
  const char* plant;
  const char* what;
  std::vector<Row> before;  // brings the machine there (inputs and fault not checked)
  uint32_t outputs;         // the outputs from then on
  bool rest;
};

const RestCase RestCases[] = {
    {"Ampel", "lights without conflict", {{Bit(1) | Bit(5), 3, false, 0, 0}}, Bit(1) | Bit(5), true},
    {"Ampel", "green for both, not yet marked", {{0, 1, false, 0, 0}}, Bit(3) | Bit(5), false},
    {"Ampel", "green for both, marked", {{Bit(3) | Bit(5), 1, false, 0, 0}}, Bit(3) | Bit(5), true},
    {"Tank", "empty, everything off", {{0, 5, false, 0, 0}}, 0, true},
    {"Tank", "filling", {{Bit(1), 50, false, 0, 0}}, Bit(1), false},
    {"Tank", "full, the valve closed", {{Bit(1), 100, false, 0, 0}}, 0, true},
    {"Tank", "full, the valve still open: it overflows", {{Bit(1), 100, false, 0, 0}}, Bit(1), false},
    {"Tank", "emptying", {{Bit(1), 50, false, 0, 0}}, Bit(2), false},
    {"Tank", "empty, the pump on: it runs dry", {{0, 5, false, 0, 0}}, Bit(2), false},
    {"Tank", "half full, as much in as out", {{Bit(1), 50, false, 0, 0}}, Bit(1) | Bit(2), true},
    {"Tor", "closed, the motors off", {{0, 5, false, 0, 0}}, 0, true},
    {"Tor", "opening", {{Bit(1), 10, false, 0, 0}}, Bit(1), false},
    {"Tor", "open, the motor up still on", {{Bit(1), 60, false, 0, 0}}, Bit(1), true},
    {"Tor", "closing", {{Bit(1), 60, false, 0, 0}}, Bit(2), false},
    {"Tor", "both motors: marked, the door stands", {{Bit(1) | Bit(2), 1, false, 0, 0}}, Bit(1) | Bit(2), true},
    {"Band", "stopped with parts on it", {{Bit(1), 40, false, 0, 0}}, 0, true},
    {"Band", "running", {{Bit(1), 40, false, 0, 0}}, Bit(1), false},
    {"Band", "running empty, the first part not yet fed", {{0, 5, false, 0, 0}}, Bit(1), false},
};

class PlantRest : public ::testing::TestWithParam<RestCase> {
 protected:
  void SetUp() override { kxtest::FreshState(); }
};

// A plant at rest shows and senses the same however many ticks pass; one
// in motion shows it within a few seconds.
TEST_P(PlantRest, AtRestMeansTheTicksChangeNothing) {
  const RestCase& c = GetParam();
  int index = PlantByName(c.plant);
  ASSERT_GE(index, 0) << c.plant;
  const PlantKind& p = *PlantTable[index];
  p.reset();
  for (const Row& r : c.before) {
    SetOutputs(r.outputs);
    if (r.hand) p.hand();
    p.step(r.ticks);
  }
  // Set without a step, so atRest has to judge the new outputs before the plant has acted on them.
  SetOutputs(c.outputs);
  EXPECT_EQ(p.atRest(), c.rest) << c.what;
  Seen was = Look(p);
  bool same = true;
  // The ticks add up to 0, 1, 8 and 68. The step of 0 matters too, since it can already mark a
  // fault.
  for (uint32_t ticks : {0u, 1u, 7u, 60u}) {
    p.step(ticks);
    // Once false it stays false, so a moving plant that happens to look as before again still
    // counts as changed.
    same = same && Look(p) == was;
    // Asked of resting plants only, because a moving one may come to rest on the way: the door
    // opening from 10 ticks reaches the top after 50 of the 68.
    if (c.rest) {
      EXPECT_TRUE(p.atRest()) << c.what << ", after " << ticks;
    }
  }
  EXPECT_EQ(same, c.rest) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, PlantRest, ::testing::ValuesIn(RestCases));

// Every plant writes only its sensors, and only the hand of a plant that
// has one does anything.
TEST(PlantTable, PlantsWriteOnlyTheirSensors) {
  kxtest::FreshState();
  for (int i = 0; i < PlantCount; ++i) {
    const PlantKind& p = *PlantTable[i];
    p.reset();
    // All on beforehand, so that an input the plant clears without naming it as a sensor shows up
    // as 0.
    for (int n = 1; n <= IoCount; ++n) ProcessImage.Input[n] = 1;
    for (int n = 1; n <= IoCount; ++n) ProcessImage.Output[n] = n == 1 ? 1 : 0;
    p.step(5);
    for (int n = 1; n <= IoCount; ++n)
      if ((p.sensors & Bit(n)) == 0) {
        EXPECT_EQ(ProcessImage.Input[n], 1) << i << " E" << n;
      }
    // A hand and a spot for it come together or not at all.
    EXPECT_EQ(p.hand != nullptr, p.handSpot.to > 0) << i;
  }
}

TEST(PlantTable, NamesInAnyCaseAndLegendsFitTheRow) {
  // These indices fix the order of the table, the same order in which the run screen test expects
  // F4 to bring up the plants.
  EXPECT_EQ(PlantByName("tank"), 1);
  EXPECT_EQ(PlantByName("TOR"), 2);
  EXPECT_EQ(PlantByName("Ampel"), 0);
  EXPECT_EQ(PlantByName("band"), 3);
  // The whole name has to match: neither a longer word nor a mere beginning finds a plant.
  EXPECT_EQ(PlantByName("Tanks"), -1);
  EXPECT_EQ(PlantByName("Ta"), -1);
  EXPECT_EQ(PlantByName(""), -1);
  for (int i = 0; i < PlantCount; ++i) {
    EXPECT_LE(PlantTable[i]->legend.len, 75) << i;
    for (const Text& t : PlantTable[i]->faultTexts) EXPECT_LE(t.len, 21) << i;  // behind "Störung: " in the frame
  }
}
}  // namespace
