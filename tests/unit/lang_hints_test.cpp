// The hints on programs that pass but may not mean what they say, and on
// refused lines: which lines get which hint, which programs get none, that
// every instruction a hint quotes is one the checker takes, and that what a
// hint says a program does is what the engine does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/output.h"
#include "controller/controller_clock.h"
#include "controller/engine.h"
#include "core/process_image.h"
#include "lang/check_line.h"
#include "lang/hints.h"
#include "lang/line_format.h"
#include "tests/unit/store_test_support.h"

namespace {
struct Expected {
  LineNumber line;
  const char* says;  // a part of the hint's text that names its cause
};

struct HintCase {
  const char* name;
  std::vector<const char*> program;  // typed lines, checked before the hints
  std::vector<Expected> hints;       // every hint, in line order
};

const HintCase Cases[] = {
    {"OrAfterBracket", {"UE1", "U(", "UE2", ")", "OE3", "=A1", "PE"}, {{5, "nur E3"}}},
    {"OrNotAfterBracketAlone", {"U(", "UE1", ")", "ONE2", "=A1", "PE"}, {{4, "\"ONE2\" direkt nach \")\""}}},
    {"OrStartsAChain", {"UE1", "=A1", "OE2", "=A2", "PE"}, {{3, "wie \"UE2\""}}},
    {"OrOnLineOne", {"ONE1", "=A1", "PE"}, {{1, "wie \"UNE1\""}}},
    {"OrBracketStartsAChain", {"O(", "UE1", ")", "=A1", "PE"}, {{1, "immer 1"}}},
    {"LoadAndTransferUnderALogicLine", {"UE5", "LKF165", "TMB2", "PE"}, {{2, "lädt sie nichts"}, {3, "überträgt"}}},
    {"ArithmeticAfterAComparison",
     {"LKF1", "LKF2", ">F", "LZ1", "LKF1", "+F", "TAB0", "PE"},
     {{4, "lädt"}, {5, "lädt"}, {6, "rechnet"}}},
    {"ConstantsThatWrap", {"LKF70000", "TAB0", "LKT65536", "SET1", "UT1", "=A1", "PE"},
     {{1, "rechnet mit 4464"}, {3, "rechnet mit 0 "}}},
    {"NegativeConstant", {"LKT-1", "SIT2", "UT2", "=A2", "PE"}, {{1, "rechnet mit 65535"}}},
    {"ConstantWithoutNumber", {"LKZ", "SZ1", "UNZ1", "=A1", "PE"}, {{1, "ohne lesbare Zahl"}}},
    {"OutputAssignedTwice", {"UE1", "=A1", "UE2", "=A1", "PE"}, {{2, "Zeile 4 noch einmal"}}},
    {"FlagAssignedThrice",
     {"UE1", "=M 100", "UE2", "=M 100", "UE3", "=M 100", "PE"},
     {{2, "Zeile 6"}, {4, "Zeile 6"}}},
    {"AssignedAndSet", {"UE1", "SA1", "UE2", "=A1", "UE3", "RA1", "PE"}, {{4, "\"RA1\" zurücksetzt"}}},
    {"TimerNeverRead", {"UE1", "LKT10", "SET1", "PE"}, {{3, "nirgends abgefragt"}}},
    {"TimerWithoutConstant", {"UE1", "SET1", "UT1", "=A1", "PE"}, {{2, "ohne \"LKT\""}, {3, "nirgends gestartet"}}},
    {"TimerReadNeverStarted", {"UT5", "=A1", "PE"}, {{1, "nirgends gestartet"}}},
    {"CounterNeverPreset", {"UE1", "ZRZ1", "UNZ1", "=A1", "PE"}, {{2, "nie voreingestellt"}}},
    {"CounterTrueAtZero", {"LKZ3", "SZ2", "UE1", "ZRZ2", "UZ2", "=A1", "PE"}, {{5, "solange Z2 auf 0"}}},
};

// Programs a learner writes as meant: none of them gets a hint.
const std::vector<std::vector<const char*>> Quiet = {
    {"UE1", "UE2", "=A1", "PE"},
    {"U(", "UE1", "UE2", ")", "O(", "UE3", ")", "=A1", "PE"},
    {"UE1", "UE2", "O(", "UE3", ")", "=A1", "PE"},
    {"UE1", "LKT10", "SET1", "UT1", "=A1", "PE"},
    {"LKF5", "LKF3", "+F", "TAB0", "PE"},
    {"UE1", "SA1", "UE2", "RA1", "PE"},
    {"UE1", "LKZ5", "SZ1", "UE2", "ZRZ1", "UNZ1", "=A1", "PE"},
    {"UE3", "ZVZ1", "PE"},
    {"LKF-0", "TMB1", "PE"},
    {"NO", "UE1", "=A1", "=A2", "PE", "OE3", "=A2"},
};

void Load(const std::vector<const char*>& lines) {
  LineNumber n = 0;
  for (const char* l : lines) kxtest::SetLine(++n, l);
  LastLine = n;
  ASSERT_EQ(CheckLines().code, 0);
}

std::string Show(const Hint& h) { return std::to_string(h.line) + ": " + Utf8Of(h.text); }

// Every text between double quotes in a hint is an instruction a learner
// may type as it stands.
void ExpectQuotedInstructionsPass(const Hint& h) {
  std::string t = Utf8Of(h.text);
  for (size_t open = t.find('"'); open != std::string::npos; open = t.find('"', open + 1)) {
    size_t close = t.find('"', open + 1);
    ASSERT_NE(close, std::string::npos) << Show(h);
    ProgramLine line = ProgramLine::From(Cp437Of(t.substr(open + 1, close - open - 1)));
    EXPECT_EQ(CheckLine(line).code, 0) << Show(h) << " quotes " << t.substr(open, close - open + 1);
    open = close;
  }
}

TEST(LangHints, EachProgramGetsItsHints) {
  for (const HintCase& c : Cases) {
    SCOPED_TRACE(c.name);
    kxtest::FreshState();
    Load(c.program);
    FindProgramHints();
    std::string all;
    for (int i = 0; i < HintList.count; ++i) all += Show(HintList.hint[i]) + "\n";
    ASSERT_EQ(HintList.count, static_cast<int>(c.hints.size())) << all;
    for (size_t i = 0; i < c.hints.size(); ++i) {
      const Hint& h = HintList.hint[i];
      EXPECT_EQ(h.line, c.hints[i].line) << all;
      EXPECT_NE(Utf8Of(h.text).find(c.hints[i].says), std::string::npos) << all;
      ExpectQuotedInstructionsPass(h);
    }
  }
}

TEST(LangHints, ProgramsWrittenAsMeantGetNone) {
  for (const auto& program : Quiet) {
    kxtest::FreshState();
    Load(program);
    FindProgramHints();
    std::string all;
    for (int i = 0; i < HintList.count; ++i) all += Show(HintList.hint[i]) + "\n";
    EXPECT_EQ(HintList.count, 0) << program.front() << "...\n" << all;
  }
}

TEST(LangHints, HintsLeaveTheCheckedProgramAsItIs) {
  Load({"UE1", "=A1", "OE2", "LKF70000", "=A1", "PE"});
  std::vector<std::string> before;
  for (LineNumber n = 1; n <= LastLine; ++n) before.push_back(kxtest::Line(n));
  FindProgramHints();
  EXPECT_GT(HintList.count, 0);
  for (LineNumber n = 1; n <= LastLine; ++n) EXPECT_EQ(kxtest::Line(n), before[n - 1]);
}

TEST(LangHints, ManyHintsAreCountedBeyondTheList) {
  // Every assignment but the last one of A1 gets its hint.
  std::vector<const char*> program{"UE1"};
  for (int i = 0; i < MaxHints + 6; ++i) program.push_back("=A1");
  program.push_back("PE");
  Load(program);
  FindProgramHints();
  EXPECT_EQ(HintList.count, MaxHints);
  EXPECT_EQ(HintList.dropped, 5);
}

struct RefusedCase {
  const char* typed;
  ErrorCode code;
  bool endFollows;
  const char* says;  // nullptr: no hint
};

const RefusedCase Refused[] = {
    {"=A10", 2, true, "\"=A 10\""},
    {"SM100", 2, true, "\"SM 100\""},
    {"U E1", 1, true, "\"UE1\""},
    {"L KT 10", 2, true, "\"LKT10\""},
    {"UN  E2", 2, true, "\"UNE2\""},
    {"SE  T1", 2, true, "\"SET1\""},
    {"= A1", 2, true, "\"=A1\""},
    {"u   e1", 2, true, "\"UE1\""},
    {"", 1, false, "fehlt wohl das Programmende"},
    {"", 1, true, "\"NO\""},
    // No retyping makes these right: they get no guess.
    {"NOP", 1, true, nullptr},
    {"U(E1", 1, true, nullptr},
    {"UN(", 2, true, nullptr},
    {"=F", 2, true, nullptr},
    {"U", 2, true, nullptr},
    // Only the refusals of the operation and operand checks are guessed at.
    {"UM1000", 5, true, nullptr},
    {"UE 1 2", 8, true, nullptr},
};

TEST(LangHints, RefusedLinesGetWhatWasProbablyMeant) {
  for (const RefusedCase& c : Refused) {
    SCOPED_TRACE(c.typed);
    ProgramLine typed = ProgramLine::From(Cp437Of(c.typed));
    if (c.code <= 2) {
      // The case is what the checker really says about the line.
      ProgramLine copy = typed;
      ASSERT_EQ(CheckLine(copy).code, c.code);
    }
    Text hint;
    bool given = RefusedLineHint(typed, c.code, c.endFollows, &hint);
    ASSERT_EQ(given, c.says != nullptr) << Utf8Of(hint);
    if (!given) continue;
    EXPECT_NE(Utf8Of(hint).find(c.says), std::string::npos) << Utf8Of(hint);
    ExpectQuotedInstructionsPass({1, hint});
  }
}
}  // namespace

namespace {
// What a hint says a program does, checked on the engine: for every
// combination of E1..E3, after fifty scans with the clock moving a tick
// each, the element named holds what the hint promises.
struct Claim {
  const char* name;
  std::vector<const char*> program;
  const char* hintSays;  // the hint the program gets
  char letter;           // 'A' or 'M'
  int element;
  int (*expected)(int e1, int e2, int e3);
};

const Claim Claims[] = {
    {"O after a bracket follows its operand alone", {"UE1", "U(", "UE2", ")", "OE3", "=A1", "PE"}, "nur E3", 'A', 1,
     [](int, int, int e3) { return e3; }},
    {"the bracket of the suggestion or'ed", {"U(", "UE1", "UE2", ")", "O(", "UE3", ")", "=A1", "PE"}, nullptr, 'A', 1,
     [](int e1, int e2, int e3) { return (e1 & e2) | e3; }},
    {"O at the start of a chain acts as U", {"UE1", "=A1", "OE2", "=A2", "PE"}, "wie \"UE2\"", 'A', 2,
     [](int, int e2, int) { return e2; }},
    {"ON on line 1 acts as UN", {"ONE3", "=A3", "PE"}, "wie \"UNE3\"", 'A', 3,
     [](int, int, int e3) { return 1 - e3; }},
    {"O( at the start is always 1", {"O(", "UE1", "UE2", ")", "=A1", "PE"}, "immer 1", 'A', 1,
     [](int, int, int) { return 1; }},
    {"a load under a result of 0 loads nothing", {"UE1", "LKF165", "TMB2", "UM17", "=A1", "PE"}, "lädt sie nichts",
     'A', 1, [](int e1, int, int) { return e1; }},
    {"70000 runs as 4464", {"LKF70000", "TAB0", "PE"}, "rechnet mit 4464", 'A', 5, [](int, int, int) { return 1; }},
    {"the last assignment wins", {"UE1", "=A1", "UE2", "=A1", "PE"}, "Zeile 4 noch einmal", 'A', 1,
     [](int, int e2, int) { return e2; }},
    {"after S the assignment has no effect", {"UE1", "SA1", "UE2", "=A1", "PE"}, "mit S gesetzt", 'A', 1,
     [](int e1, int e2, int) { return e1 | e2; }},
    {"SE without L KT starts nothing", {"UE1", "SET1", "UT1", "=A1", "PE"}, "ohne \"LKT\"", 'A', 1,
     [](int, int, int) { return 0; }},
    {"a counter contact is true at zero", {"UE1", "ZRZ1", "UZ1", "=M 100", "UM 100", "=A1", "PE"}, "auf 0 steht", 'A', 1,
     [](int e1, int, int) { return 1 - e1; }},
};

int RunAndRead(const Claim& c, int e1, int e2, int e3) {
  BeginRun();
  ProcessImage.Input[1] = static_cast<uint8_t>(e1);
  ProcessImage.Input[2] = static_cast<uint8_t>(e2);
  ProcessImage.Input[3] = static_cast<uint8_t>(e3);
  for (int scan = 0; scan < 50; ++scan) {
    ++ControllerTicks;
    RunSteps(MaxLines + 1);
  }
  return c.letter == 'A' ? ProcessImage.Output[c.element] : ProcessImage.Flag[c.element];
}

TEST(LangHints, WhatAHintSaysIsWhatTheEngineDoes) {
  for (const Claim& c : Claims) {
    SCOPED_TRACE(c.name);
    kxtest::FreshState();
    Load(c.program);
    FindProgramHints();
    if (c.hintSays == nullptr) {
      EXPECT_EQ(HintList.count, 0);
    } else {
      bool hinted = false;
      for (int i = 0; i < HintList.count; ++i)
        hinted |= Utf8Of(HintList.hint[i].text).find(c.hintSays) != std::string::npos;
      EXPECT_TRUE(hinted);
    }
    for (int in = 0; in < 8; ++in) {
      int e1 = in >> 2 & 1, e2 = in >> 1 & 1, e3 = in & 1;
      EXPECT_EQ(RunAndRead(c, e1, e2, e3), c.expected(e1, e2, e3)) << "E1..E3 = " << e1 << e2 << e3;
    }
  }
}
}  // namespace
