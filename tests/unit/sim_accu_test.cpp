// Loads, arithmetic, comparisons, byte transfers and the counter preset
// from the accumulator.
#include <gtest/gtest.h>

#include <vector>

#include "tests/unit/sim_support.h"

namespace {
// One program, the inputs it sees and what a single scan must leave behind.
struct AccuCase {
  const char* name;
  std::vector<const char*> program;  // "PE" is appended
  std::vector<int> inputsOn;
  // Byte 0 is A1 to A8 with A1 as the lowest bit, so a transferred 8 lights A4 alone.
  std::vector<int> outputsOn;  // exactly these of A1..A26
  uint16_t accu1;
  // How many loaded values are waiting: 0, 1 or 2. A transfer takes it to 0 but leaves the number
  // itself in Accu1.
  uint8_t accuState;
};

// Results are 16 bits wide and a transfer takes the low byte. 3 - 5 wraps to 65534, whose low byte
// 254 lights A2 to A8. 300 is 256 + 44, and 44 = 4 + 8 + 32 lights A3, A4 and A6. Inputs 9, 12 and
// 16 are bits 0, 3 and 7 of byte 1, giving 1 + 8 + 128 = 137.
const std::vector<AccuCase> Cases = {
    {"AddThenTransfer", {"L KF 5", "L KF 3", "+F", "T AB 0"}, {}, {4}, 8, 0},
    {"SubtractIsSecondMinusFirst", {"L KF 5", "L KF 3", "-F", "T AB 0"}, {}, {2, 3, 4, 5, 6, 7, 8}, 65534, 0},
    {"OneValueTransfers", {"L KF 5", "T AB 0"}, {}, {1, 3}, 5, 0},
    {"TwoValuesDoNotTransfer", {"L KF 5", "L KF 3", "T AB 0"}, {}, {}, 5, 2},
    {"LowByteOnly", {"L KF 300", "T AB 0"}, {}, {3, 4, 6}, 300, 0},
    {"SecondOutputByte", {"L KF 129", "T AB 1"}, {}, {9, 16}, 129, 0},
    {"ThirdLoadIgnored", {"L KF 1", "L KF 2", "L KF 3", "+F", "T AB 2"}, {}, {17, 18}, 3, 0},
    {"AddWithoutSecondValueUsesOldAccu2", {"L KF 6", "+F", "T AB 0"}, {}, {2, 3}, 6, 0},
    {"AddWrapsModulo65536", {"L KF 65535", "L KF 2", "+F", "T AB 0"}, {}, {1}, 1, 0},
    {"NegativeConstantModulo", {"L KF -1", "T AB 0"}, {}, {1, 2, 3, 4, 5, 6, 7, 8}, 65535, 0},
    {"LoadUnderZeroResultLoadsNothing", {"U E 1", "L KF 5", "T AB 0"}, {}, {}, 0, 0},
    {"LoadUnderOneResultLoads", {"U E 1", "L KF 5", "T AB 0"}, {1}, {1, 3}, 5, 0},
    {"InputByteToOutputByte", {"L EB 1", "T AB 0"}, {9, 12, 16}, {1, 4, 8}, 137, 0},
    {"OutputByteReadBack", {"L KF 3", "T AB 0", "L AB 0", "T AB 1"}, {}, {1, 2, 9, 10}, 3, 0},
    // L with E, A, M or T does nothing at all, not even pass a 1 on, so the
    // load after them sees the 0 left in its RloIn and loads nothing.
    {"LoadOfSingleElementDoesNothing", {"L E 1", "L A 1", "L M 1", "L T 1", "L KF 4", "T AB 0"}, {1}, {}, 0, 0},
    {"TransferToInputByteDoesNothing", {"L KF 255", "T EB 0"}, {}, {}, 255, 1},
};

class AccuTable : public ::testing::TestWithParam<AccuCase> {};

TEST_P(AccuTable, OneScan) {
  const AccuCase& c = GetParam();
  kxtest::FreshState();
  ClearStore();
  // Program lines are numbered from 1, and LastLine ends up as the number of the appended "PE".
  LineNumber n = 0;
  for (const char* s : c.program) StoreLine(++n) = CanonicalLine(s);
  StoreLine(++n) = CanonicalLine("PE");
  LastLine = n;
  StartRun();
  // Inputs are set between the start of the run and its only scan, so that this scan sees them.
  for (int e : c.inputsOn) ProcessImage.Input[e] = 1;
  RunScan();
  std::vector<int> lit;
  // Collecting every lit output, not just the expected ones, also catches a transfer that spills
  // into another byte.
  for (int k = 1; k <= IoCount; ++k)
    if (ProcessImage.Output[k]) lit.push_back(k);
  EXPECT_EQ(lit, c.outputsOn);
  EXPECT_EQ(ProcessImage.Accu1, c.accu1);
  EXPECT_EQ(ProcessImage.AccuState, c.accuState);
}

// The case's name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Accu, AccuTable, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<AccuCase>& p) { return std::string(p.param.name); });

struct CompareCase {
  const char* op;
  uint16_t first, second;
  uint8_t holds;
};

// The value loaded first stands on the left: 5, then 3, then ">F" asks whether 5 > 3.
TEST(AccuCompare, SixRelationsUnsignedOnFirstAndSecondValue) {
  const CompareCase cases[] = {
      {">F", 5, 3, 1},  {">F", 3, 5, 0},  {">F", 4, 4, 0},  {"<F", 3, 5, 1},   {"<F", 5, 3, 0},
      {"<F", 4, 4, 0},  {">=F", 4, 4, 1}, {">=F", 3, 5, 0}, {"<=F", 4, 4, 1},  {"<=F", 5, 3, 0},
      {"!=F", 4, 4, 1}, {"!=F", 4, 5, 0}, {"><F", 4, 5, 1}, {"><F", 4, 4, 0},
      // Unsigned: 65535 (L KF -1) is the largest value.
      {">F", 65535, 1, 1},
  };
  for (const CompareCase& c : cases) {
    kxtest::FreshState();
    char first[32], second[32];
    std::snprintf(first, sizeof first, "L KF %u", c.first);
    std::snprintf(second, sizeof second, "L KF %u", c.second);
    LoadProgram({first, second, c.op, "= A 1", "PE"});
    StartRun();
    RunScan();
    EXPECT_EQ(ProcessImage.Output[1], c.holds) << c.first << c.op << c.second;
    // A comparison uses up both values, whether or not it holds.
    EXPECT_EQ(ProcessImage.AccuState, 0) << c.op;
  }
}

TEST(AccuCompare, WritesOnlyRloInOfTheNextLineAndNeedsTwoValues) {
  kxtest::FreshState();
  LoadProgram({"L KF 7", ">F", "= A 1", "PE"});
  StartRun();
  ProcessImage.RloIn[3] = 0;
  ProcessImage.RloTerm[3] = 1;
  RunScan();
  // One value loaded: the comparison does nothing, the value stays.
  EXPECT_EQ(ProcessImage.AccuState, 1);
  EXPECT_EQ(ProcessImage.RloTerm[3], 1);
  EXPECT_EQ(ProcessImage.Output[1], 1);
}

TEST(AccuCompare, CounterAgainstConstant) {
  for (uint16_t preset : {5, 3, 2}) {
    kxtest::FreshState();
    char line[32];
    std::snprintf(line, sizeof line, "L KZ %u", preset);
    // "S Z 1" takes the preset out of the accumulator, which makes room for the counter and the 3;
    // otherwise the 3 would be a third load and be ignored. The counter is loaded first, so the
    // question is counter >= 3: yes for 5 and 3, no for 2.
    LoadProgram({"U E 1", line, "S Z 1", "L Z 1", "L KF 3", ">=F", "= A 1", "PE"});
    StartRun();
    ProcessImage.Input[1] = 1;
    RunScan();
    EXPECT_EQ(ProcessImage.Output[1], preset >= 3 ? 1 : 0) << preset;
  }
}

TEST(AccuBytes, InputByteToFlagByteSetsAndClears) {
  kxtest::FreshState();
  LoadProgram({"L EB 0", "T MB 1", "PE"});
  StartRun();
  ProcessImage.Input[1] = 1;
  ProcessImage.Input[3] = 1;
  // Flag byte 1 is M9 to M16. All eight start at 1, so the zeros expected below prove that the
  // transfer clears as well as sets. M8 and M17 are the neighbours it must not touch.
  for (int m = 9; m <= 16; ++m) ProcessImage.Flag[m] = 1;
  ProcessImage.Flag[8] = 1;
  ProcessImage.Flag[17] = 1;
  ProcessImage.FlagLatch[10] = 1;  // transfers ignore the latches
  RunScan();
  const uint8_t expected[] = {1, 0, 1, 0, 0, 0, 0, 0};
  for (int j = 0; j < 8; ++j) EXPECT_EQ(ProcessImage.Flag[9 + j], expected[j]) << 9 + j;
  EXPECT_EQ(ProcessImage.Flag[8], 1);
  EXPECT_EQ(ProcessImage.Flag[17], 1);
}

TEST(AccuBytes, LastFlagByteStopsAtFlag999) {
  kxtest::FreshState();
  // Byte 124 starts at flag 124 * 8 + 1 = 993 and would end at 1000, one past the table, so only
  // seven of its bits exist.
  LoadProgram({"L KF 255", "T MB 124", "L MB 124", "T AB 0", "PE"});
  StartRun();
  RunScan();
  for (int m = 993; m <= 999; ++m) EXPECT_EQ(ProcessImage.Flag[m], 1) << m;
  EXPECT_EQ(ProcessImage.Flag[992], 0);
  // Flag 1000 does not exist: the byte reads 127, and the cell after the
  // flag table is untouched.
  EXPECT_EQ(ProcessImage.FlagLatch[0], 0);
  std::vector<int> lit;
  for (int k = 1; k <= IoCount; ++k)
    if (ProcessImage.Output[k]) lit.push_back(k);
  // 127 is the lower seven bits, hence A1 to A7 without A8.
  EXPECT_EQ(lit, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(AccuBytes, SingleInputBitsFormTheByte) {
  struct {
    int input;
    // Input 9 is the first bit of the next byte, so byte 0 stays 0.
    uint16_t value;
  } cases[] = {{1, 1}, {8, 128}, {9, 0}, {3, 4}};
  for (auto c : cases) {
    kxtest::FreshState();
    LoadProgram({"L EB 0", "T MB 1", "PE"});
    StartRun();
    ProcessImage.Input[c.input] = 1;
    RunScan();
    EXPECT_EQ(ReadImageByte(ElementKind::Flag, 1), c.value) << c.input;
  }
}

TEST(AccuPreset, CounterFromAccumulatorConsumesTheValue) {
  kxtest::FreshState();
  // "S Z 2" takes the 9 and empties the accumulator, so 4 and 5 fill it again and "S Z 3" finds
  // two values.
  LoadProgram({"L KF 9", "S Z 2", "L KF 4", "L KF 5", "S Z 3", "PE"});
  StartRun();
  RunScan();
  EXPECT_EQ(ProcessImage.CounterValue[2], 9);
  // Two values loaded: no preset, both stay.
  EXPECT_EQ(ProcessImage.CounterValue[3], 0);
  EXPECT_EQ(ProcessImage.AccuState, 2);
}

TEST(AccuPreset, ValuesSurviveTheEndOfAScan) {
  kxtest::FreshState();
  LoadProgram({"L KF 1", "PE"});
  StartRun();
  // The second scan runs the same load while the first scan's value is still waiting, so it lands
  // in Accu2. A reset between scans would leave the state at 1.
  RunScans(2);
  EXPECT_EQ(ProcessImage.AccuState, 2);
  EXPECT_EQ(ProcessImage.Accu2, 1);
}
}  // namespace
