// The program files in examples/: each is what its help page lists, passes
// the checker, and when run gives the truth table or the timing that its
// diagram shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "files/program_file.h"
#include "help/example_pages.h"
#include "help/help_page.h"
#include "lang/checker.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "tests/unit/example_lists.h"
#include "tests/unit/help_support.h"
#include "tests/unit/sim_support.h"
#include "tests/example_gates.h"

using namespace help_test;

namespace {
std::string SourceDir() {
  if (const char* dir = std::getenv("KX_SOURCE_DIR")) return dir;
  std::string here = __FILE__;
  return here.substr(0, here.rfind("/tests/unit/"));
}

std::string ExamplePath(const std::string& name) { return SourceDir() + "/examples/" + name; }

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> FileLines(const std::string& name) {
  std::string bytes = ReadBytes(ExamplePath(name));
  std::vector<std::string> lines;
  for (size_t at = 0; at < bytes.size(); at += 13) lines.push_back(bytes.substr(at, 11));
  return lines;
}

struct ProgramFile {
  const char* name;
  char page;    // the page whose table lists it (G and V show typing slips)
  int column;   // 0: the single table, 1: the bracket list, 2: the flag list
};

const ProgramFile Files[] = {
    {"UND.KVX", 'A', 0},      {"ODER.KVX", 'C', 0},     {"KLAMO.KVX", 'E', 1},
    {"KLAMOM.KVX", 'E', 2},   {"KLAMU.KVX", 'H', 1},    {"KLAMUM.KVX", 'H', 2},
    {"UNDVODER.KVX", 'I', 0}, {"ODERVUND.KVX", 'K', 0}, {"SELBSTR.KVX", 'M', 0},
    {"SELBSTS.KVX", 'O', 0},  {"RSR.KVX", 'Q', 0},      {"RSS.KVX", 'S', 0},
    {"EINVERZ.KVX", 'U', 0},  {"AUSVERZ.KVX", 'W', 0},
};

class ExamplePrograms : public ::testing::Test {
 protected:
  void SetUp() override { kxtest::FreshState(); }

  // Loads, checks and starts the program; false when the checker refused it.
  static bool LoadCheckAndStart(const std::string& name) {
    ClearStore();
    Text path;
    for (char c : ExamplePath(name)) path.Append(static_cast<uint8_t>(c));
    LastLine = LoadProgramFile(path);
    // A refused program waits in the error box; this key closes it.
    PlatScriptKey(27, 1);
    CheckError = 0;
    CheckProgram();
    PlatScriptClear();
    if (CheckError != 0) return false;
    ClearRloMarks();
    StartRun();
    return true;
  }

  static void SetInputs(int bits, int count) {
    for (int i = 1; i <= count; ++i) ProcessImage.Input[i] = static_cast<uint8_t>((bits >> (i - 1)) & 1);
  }

  static uint8_t A10() { return ProcessImage.Output[10]; }

  // Output A10 for every combination of inputs E1..En after a few scans.
  static std::vector<int> TruthTable(int count) {
    std::vector<int> table;
    for (int bits = 0; bits < (1 << count); ++bits) {
      SetInputs(bits, count);
      RunScans(3);
      table.push_back(A10());
    }
    return table;
  }
};

TEST_F(ExamplePrograms, FilesAreProgramFilesWithDosNames) {
  for (const ProgramFile& f : Files) {
    std::string name = f.name;
    std::string base = name.substr(0, name.find('.'));
    EXPECT_LE(base.size(), 8u) << name;
    EXPECT_EQ(name.substr(base.size()), ".KVX") << name;
    for (char c : base) EXPECT_TRUE(c >= 'A' && c <= 'Z') << name;
    std::string bytes = ReadBytes(ExamplePath(name));
    ASSERT_FALSE(bytes.empty()) << name;
    ASSERT_EQ(bytes.size() % 13, 0u) << name;
    for (size_t at = 0; at < bytes.size(); at += 13) {
      EXPECT_EQ(bytes.substr(at + 11, 2), "\r\n") << name << " line " << at / 13 + 1;
      EXPECT_EQ(bytes.find_first_of("\r\n", at), at + 11) << name;
    }
    std::vector<std::string> lines = FileLines(name);
    EXPECT_EQ(lines.back(), "PE         ") << name;
  }
}

// The files hold the lists as the pages show them, typed into the editor;
// only an output with a two-digit number needs a blank before the number,
// because the checker splits "=A10" into A1 and 0.
TEST_F(ExamplePrograms, FilesHoldTheListsOfTheirPages) {
  for (const ProgramFile& f : Files) {
    std::vector<std::string> page = ListOnPages(f.page, f.column);
    ASSERT_FALSE(page.empty()) << f.name;
    std::vector<std::string> lines = FileLines(f.name);
    ASSERT_EQ(lines.size(), page.size()) << f.name;
    for (size_t i = 0; i < page.size(); ++i) {
      std::string typed = page[i];
      for (const char* shortForm : {"=A10", "SA10", "RA10"})
        if (typed == shortForm) typed = std::string(shortForm, 2) + " 10";
      typed.resize(11, ' ');
      EXPECT_EQ(lines[i], typed) << f.name << " line " << i + 1;
    }
  }
}

TEST_F(ExamplePrograms, EveryFilePassesTheChecker) {
  for (const ProgramFile& f : Files) {
    kxtest::FreshState();
    EXPECT_TRUE(LoadCheckAndStart(f.name)) << f.name;
  }
}

TEST_F(ExamplePrograms, GatesGiveTheirTruthTables) {
  for (const ExampleGate& c : ExampleGates()) {
    kxtest::FreshState();
    ASSERT_TRUE(LoadCheckAndStart(c.file)) << c.file;
    std::vector<int> table = TruthTable(c.inputs);
    for (int bits = 0; bits < (1 << c.inputs); ++bits) {
      std::vector<int> e(static_cast<size_t>(c.inputs) + 1);
      for (int i = 1; i <= c.inputs; ++i) e[static_cast<size_t>(i)] = (bits >> (i - 1)) & 1;
      EXPECT_EQ(table[static_cast<size_t>(bits)], c.a10(e)) << c.file << " inputs " << bits;
    }
  }
}

TEST_F(ExamplePrograms, BracketAndFlagListsAgreeEverywhere) {
  for (auto [bracket, flags] : {std::pair{"KLAMO.KVX", "KLAMOM.KVX"}, std::pair{"KLAMU.KVX", "KLAMUM.KVX"}}) {
    kxtest::FreshState();
    ASSERT_TRUE(LoadCheckAndStart(bracket));
    std::vector<int> withBrackets = TruthTable(6);
    kxtest::FreshState();
    ASSERT_TRUE(LoadCheckAndStart(flags));
    EXPECT_EQ(TruthTable(6), withBrackets) << bracket << " and " << flags;
  }
}

// Latches: from each state of A10, each combination of E1 (on) and E2 (off).
TEST_F(ExamplePrograms, LatchesHoldAndTheDominantInputWins) {
  struct Case {
    const char* name;
    bool resetWins;
  };
  for (const Case& c : {Case{"SELBSTR.KVX", true}, Case{"SELBSTS.KVX", false}, Case{"RSR.KVX", true},
                        Case{"RSS.KVX", false}}) {
    for (int state = 0; state <= 1; ++state)
      for (int in = 0; in < 4; ++in) {
        kxtest::FreshState();
        ASSERT_TRUE(LoadCheckAndStart(c.name)) << c.name;
        SetInputs(state ? 1 : 2, 2);  // switch on, or switch off
        RunScans(3);
        SetInputs(0, 2);
        RunScans(3);
        ASSERT_EQ(A10(), state) << c.name << " holds its state with both inputs off";
        SetInputs(in, 2);
        RunScans(3);
        int on = in & 1, off = (in >> 1) & 1;
        int expected = on && off ? (c.resetWins ? 0 : 1) : on ? 1 : off ? 0 : state;
        EXPECT_EQ(A10(), expected) << c.name << " from " << state << " with E1 " << on << " E2 " << off;
      }
  }
}

class TimerExamples : public ExamplePrograms {
 protected:
  // One tick of the 18.2 Hz clock, then a scan that sees it.
  static void Tick() {
    PlatScriptTicks(1);
    RunScans(2);
  }
};

TEST_F(TimerExamples, SwitchOnDelay) {
  ASSERT_TRUE(LoadCheckAndStart("EINVERZ.KVX"));
  ProcessImage.Input[1] = 1;
  RunScans(2);
  int ticks = 0;
  while (A10() == 0 && ticks < 50) {
    Tick();
    ++ticks;
  }
  EXPECT_EQ(ticks, 10) << "A10 follows E1 after T1 = 10 ticks";
  ProcessImage.Input[1] = 0;
  RunScans(2);
  EXPECT_EQ(A10(), 0) << "and falls with E1";
  // A phase shorter than T1 leaves A10 off.
  ProcessImage.Input[1] = 1;
  for (int i = 0; i < 5; ++i) Tick();
  ProcessImage.Input[1] = 0;
  for (int i = 0; i < 20; ++i) {
    Tick();
    EXPECT_EQ(A10(), 0) << i;
  }
}

TEST_F(TimerExamples, SwitchOffDelay) {
  ASSERT_TRUE(LoadCheckAndStart("AUSVERZ.KVX"));
  RunScans(2);
  EXPECT_EQ(A10(), 0);
  for (int phase = 0; phase < 2; ++phase) {
    ProcessImage.Input[1] = 1;
    RunScans(2);
    EXPECT_EQ(A10(), 1) << "A10 rises with E1, phase " << phase;
    for (int i = 0; i < 15; ++i) Tick();
    EXPECT_EQ(A10(), 1) << "and stays while E1 is on";
    ProcessImage.Input[1] = 0;
    RunScans(2);
    int ticks = 0;
    while (A10() == 1 && ticks < 50) {
      Tick();
      ++ticks;
    }
    EXPECT_EQ(ticks, 10) << "A10 falls T1 after E1, phase " << phase;
    for (int i = 0; i < 15; ++i) Tick();
    EXPECT_EQ(A10(), 0) << "and stays off";
  }
}
}  // namespace
