// Bit logic, assignments, latches and brackets, run scan by scan: each case
// switches inputs, runs scans and expects the exact set of lit outputs.
#include <gtest/gtest.h>

#include <vector>

#include "runscreen/run_screen.h"
#include "tests/unit/sim_support.h"

namespace {
struct Phase {
  std::vector<int> inputsOn;  // every other input is off
  int scans;
  std::vector<int> outputsOn;  // every other output must be off
};

struct LogicCase {
  const char* name;
  std::vector<const char*> program;
  std::vector<Phase> phases;
};

void LoadVector(const std::vector<const char*>& program) {
  ClearStore();
  LineNumber n = 0;
  for (const char* s : program) StoreLine(++n) = CanonicalLine(s);
  LastLine = n;
}

std::vector<int> LitOutputs() {
  std::vector<int> lit;
  for (int n = 1; n <= IoCount; ++n)
    if (ProcessImage.Output[n]) lit.push_back(n);
  return lit;
}

void SetInputs(const std::vector<int>& on) {
  for (int n = 1; n <= IoCount; ++n) ProcessImage.Input[n] = 0;
  for (int n : on) ProcessImage.Input[n] = 1;
}

const std::vector<LogicCase> Cases = {
    {"AndFollowsInput",
     {"U E 1", "= A 1", "PE"},
     {{{}, 1, {}}, {{1}, 1, {1}}, {{}, 1, {}}}},
    {"AndOfTwoInputs",
     {"U E 1", "U E 2", "= A 1", "PE"},
     {{{1}, 1, {}}, {{2}, 1, {}}, {{1, 2}, 1, {1}}}},
    {"AndNot",
     {"UN E 1", "= A 1", "PE"},
     {{{}, 1, {1}}, {{1}, 1, {}}}},
    {"OrOfTwoInputs",
     {"U E 1", "O E 2", "= A 1", "PE"},
     {{{}, 1, {}}, {{1}, 1, {1}}, {{2}, 1, {1}}, {{1, 2}, 1, {1}}}},
    {"OrNot",
     {"U E 1", "ON E 2", "= A 1", "PE"},
     {{{2}, 1, {}}, {{}, 1, {1}}, {{1, 2}, 1, {1}}}},
    // The virtual line 0 counts as an "=" line with result 1.
    {"FirstLineAssignmentSeesVirtualLineZero", {"= A 1", "PE"}, {{{}, 1, {1}}}},
    // A second "=" copies the first one's pair: both get the group result.
    {"ConsecutiveAssignmentsShareOneResult",
     {"U E 1", "= A 1", "= A 2", "= M 5", "U M 5", "= A 3", "PE"},
     {{{1}, 1, {1, 2, 3}}, {{}, 1, {}}}},
    // After an output line the next chain starts afresh: U sees RloIn 1.
    {"ChainRestartsAfterOutputLine",
     {"U E 1", "= A 1", "U E 2", "= A 2", "PE"},
     {{{1}, 1, {1}}, {{2}, 1, {2}}}},
    // O right after an assignment reads its own RloTerm, 0 after a reset.
    {"OrRightAfterAssignment",
     {"U E 2", "= A 2", "O E 1", "= A 1", "PE"},
     {{{}, 1, {}}, {{1}, 1, {1}}, {{2}, 1, {2}}}},
    {"SetStaysUntilReset",
     {"U E 1", "S A 1", "U E 2", "= A 1", "U E 3", "R A 1", "PE"},
     {{{1}, 1, {1}}, {{}, 2, {1}}, {{2}, 1, {1}}, {{3}, 1, {}}, {{2}, 1, {1}}, {{}, 1, {}}}},
    {"SetAndResetFlag",
     {"U E 1", "S M 7", "U E 2", "R M 7", "U M 7", "= A 5", "PE"},
     {{{1}, 1, {5}}, {{}, 1, {5}}, {{2}, 1, {}}, {{}, 1, {}}}},
    {"AndBracketGroup",
     {"U(", "U E 1", ")", "U E 2", "= A 1", "PE"},
     {{{1}, 1, {}}, {{2}, 1, {}}, {{1, 2}, 1, {1}}, {{}, 1, {}}}},
    {"OrBracketGroup",
     {"U E 1", "O(", "U E 2", "U E 3", ")", "= A 1", "PE"},
     {{{}, 1, {}}, {{1}, 1, {1}}, {{2}, 1, {}}, {{2, 3}, 1, {1}}, {{}, 1, {}}}},
    // The closing line writes only RloIn of the next line, so an O after it
    // combines with that line's untouched RloTerm, not with the group.
    {"OrAfterClosingBracketIgnoresGroup",
     {"U(", "U E 1", ")", "O E 2", "= A 1", "PE"},
     {{{1}, 1, {}}, {{2}, 1, {1}}, {{1, 2}, 1, {1}}}},
    {"CounterOperandTrueAtZero",
     {"U E 1", "ZV Z 1", "U Z 1", "= A 1", "UN Z 1", "= A 2", "PE"},
     {{{}, 1, {1}}, {{1}, 1, {2}}, {{}, 1, {2}}}},
    // A byte operand on a bit operation names the single element.
    {"ByteOperandNamesSingleElement",
     {"U EB 2", "= AB 2", "U EB 0", "= A 3", "PE"},
     {{{2}, 1, {2}}, {{}, 1, {}}}},
    {"LinesAfterProgramEndNeverRun", {"U E 1", "PE", "= A 2"}, {{{1}, 3, {}}}},
    {"NoOperationPassesResultOn",
     {"U E 1", "NO", "= A 1", "PE"},
     {{{1}, 1, {1}}, {{}, 1, {}}}},
    {"AssignmentToInputOnlyCarries",
     {"U E 1", "= E 2", "U E 2", "= A 1", "PE"},
     {{{1}, 1, {}}}},
};

class LogicTable : public ::testing::TestWithParam<LogicCase> {};

TEST_P(LogicTable, OutputsPerPhase) {
  const LogicCase& c = GetParam();
  kxtest::FreshState();
  LoadVector(c.program);
  StartRun();
  int phase = 0;
  for (const Phase& p : c.phases) {
    SetInputs(p.inputsOn);
    RunScans(p.scans);
    EXPECT_EQ(LitOutputs(), p.outputsOn) << "phase " << phase;
    ++phase;
  }
}

INSTANTIATE_TEST_SUITE_P(Engine, LogicTable, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<LogicCase>& p) { return std::string(p.param.name); });

TEST(EngineEdit, PairsLeftByAnEarlierRunMeetTheEditedProgram) {
  kxtest::FreshState();
  // Line 3 of the first program writes RloTerm 3 := 1 under E1.
  LoadProgram({"U E 1", "U E 1", "U E 1", "PE"});
  StartRun();
  ProcessImage.Input[1] = 1;
  RunScan();
  ASSERT_EQ(ProcessImage.RloTerm[3], 1);
  // Edited program: the O on line 3 combines with that leftover 1, because
  // neither a run start nor the edit clears the per-line pairs.
  LoadProgram({"U E 2", "= A 2", "O E 1", "= A 1", "PE"});
  StartRun();
  RunScan();
  EXPECT_EQ(ProcessImage.Output[1], 1);
  // After the store is cleared ("Neu", loading) the entries are 0 again.
  ClearRloMarks();
  StartRun();
  RunScan();
  EXPECT_EQ(ProcessImage.Output[1], 0);
}

TEST(EngineEdit, InsertedLineMeetsEntriesWrittenAtItsNumber) {
  kxtest::FreshState();
  LoadProgram({"U E 1", "= A 1", "PE"});
  StartRun();
  ProcessImage.Input[1] = 1;
  RunScan();
  EXPECT_EQ(ProcessImage.RloIn[2], 1);
  EXPECT_EQ(ProcessImage.RloTerm[2], 1);
  InsertBlankLine(1);
  StoreLine(1) = CanonicalLine("NO");
  StartRun();
  // Line 2 is now U E 1; its entries are still those of the old "=" line.
  EXPECT_EQ(ProcessImage.RloTerm[2], 1);
}

TEST(EngineReset, RunStartClearsImageButNotPairsOrOutputShown) {
  kxtest::FreshState();
  LoadProgram({"U E 1", "S A 3", "S M 999", "L KF 5", "PE"});
  StartRun();
  ProcessImage.Input[1] = 1;
  RunScan();
  ASSERT_EQ(ProcessImage.Output[3], 1);
  ProcessImage.TimerMode[64] = 2;
  ProcessImage.BracketStack[75] = {7, 1};
  StartRun();
  for (int n = 1; n <= IoCount; ++n) {
    EXPECT_EQ(ProcessImage.Input[n], 0);
    EXPECT_EQ(ProcessImage.Output[n], 0);
    EXPECT_EQ(ProcessImage.OutputLatch[n], 0);
  }
  EXPECT_EQ(ProcessImage.Flag[999], 0);
  EXPECT_EQ(ProcessImage.FlagLatch[999], 0);
  EXPECT_EQ(ProcessImage.TimerMode[64], 0);
  EXPECT_EQ(ProcessImage.BracketStack[75].OpenLine, 0);
  EXPECT_EQ(ProcessImage.AccuState, 0);
  EXPECT_EQ(ProcessImage.Accu1, 0);
  EXPECT_EQ(ProcessImage.RloIn[2], 1);  // written by line 1, kept
  EXPECT_EQ(ProcessImage.RloIn[0], 1);
  EXPECT_EQ(ProcessImage.RloTerm[0], 1);
  EXPECT_EQ(ProcessImage.RloIn[1], 1);
  // A3 was drawn lit and is only drawn off again by the first step.
  EXPECT_EQ(OutputShown[3], 1);
}

TEST(EngineBrackets, SeventySixthOpenBracketTouchesNothing) {
  kxtest::FreshState();
  ClearStore();
  for (int n = 1; n <= 76; ++n) StoreLine(static_cast<LineNumber>(n)) = CanonicalLine("U(");
  StoreLine(77) = CanonicalLine("PE");
  LastLine = 77;
  StartRun();
  ProcessImage.Accu1 = 0x1234;
  ProcessImage.Accu2 = 0x5678;
  ProcessImage.AccuState = 2;
  RunScan();
  for (int s = 1; s <= BracketSlots; ++s) {
    EXPECT_EQ(ProcessImage.BracketStack[s].OpenLine, s) << s;
    EXPECT_EQ(ProcessImage.BracketStack[s].BracketKind, 1) << s;
  }
  EXPECT_EQ(ProcessImage.BracketStack[0].OpenLine, 0);
  EXPECT_EQ(ProcessImage.Accu1, 0x1234);
  EXPECT_EQ(ProcessImage.Accu2, 0x5678);
  EXPECT_EQ(ProcessImage.AccuState, 2);
}

TEST(EngineBrackets, ClosingWithEmptyStackWritesNothing) {
  kxtest::FreshState();
  LoadProgram({")", "U(", "PE"});
  StartRun();
  ProcessImage.RloIn[2] = 0;
  RunStep();
  EXPECT_EQ(ProcessImage.RloIn[2], 0);
  RunStep();
  // The bracket opened on line 2 is closed by line 1 of the next scan.
  EXPECT_EQ(ProcessImage.BracketStack[1].OpenLine, 2);
  RunStep();
  RunStep();
  EXPECT_EQ(ProcessImage.BracketStack[1].OpenLine, 0);
}
}  // namespace
