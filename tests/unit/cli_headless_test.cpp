// The command line's program input and its controller: a file reads into
// the store exactly as "Öffnen" reads it, and the headless run counts
// scans and ticks on simulated time.
#include <gtest/gtest.h>

#include <string>

#include "cli/headless_run.h"
#include "cli/program_input.h"
#include "files/program_file.h"
#include "tests/unit/sim_support.h"
#include "tests/unit/store_test_support.h"

using namespace kxtest;

namespace {
class CliInput : public TempDirTest {};

std::string StoreText(LineNumber count) {
  std::string s;
  for (int k = 1; k <= count + 1 && k <= MaxLines; ++k) s += Line(static_cast<LineNumber>(k)) + "|";
  return s;
}

// Random files of the bytes that matter to the reader: both loaders must
// leave the same lines and count.
TEST_F(CliInput, ReadsEveryFileAsTheEditorsLoaderDoes) {
  uint32_t seed = 1;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  const char pool[] = "UE1 =A\r\n\r\r\n\x1a\x84\t";
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    size_t length = next() % (round < 290 ? 200 : 70000);
    for (size_t i = 0; i < length; ++i) bytes += pool[(next() >> 16) % (sizeof pool - 1)];
    WriteFile("IN.KVX", bytes);
    FreshState();
    Text name;
    for (char c : std::string("IN.KVX")) name.Append(static_cast<uint8_t>(c));
    LineNumber editor = LoadProgramFile(name);
    std::string expected = StoreText(editor);
    FreshState();
    ProgramLoad load = LoadProgramArgument("IN.KVX");
    ASSERT_TRUE(load.ok) << load.problem;
    EXPECT_EQ(LastLine, editor) << "round " << round;
    EXPECT_EQ(StoreText(editor), expected) << "round " << round;
  }
}

TEST_F(CliInput, RefusesWhatIsNoProgramFile) {
  WriteFile("NUL.KVX", std::string("UE1\r\n\0PE\r\n", 10));
  WriteFile("NACHZ.KVX", std::string("UE1\r\nPE\r\n\x1a\0\0", 12));
  WriteFile("VOLL.KVX", std::string(MaxProgramFileBytes, 'x'));
  WriteFile("ZUVIEL.KVX", std::string(MaxProgramFileBytes + 1, 'x'));
  std::filesystem::create_directory("DIR");
  struct Case {
    const char* path;
    const char* problem;  // "" when it loads
  } cases[] = {
      {"NUL.KVX", "enthält Nullbytes: keine Programmdatei"},
      {"NACHZ.KVX", ""},  // after Ctrl-Z nothing is read
      {"VOLL.KVX", ""},
      {"ZUVIEL.KVX", "Datei zu groß (mehr als 1 MiB): keine Programmdatei"},
      {"DIR", "ist ein Verzeichnis, keine Datei"},
      {"FEHLT.KVX", "Datei nicht gefunden"},
      {"/dev/null", "ist keine gewöhnliche Datei"},
  };
  for (const Case& c : cases) {
    SetLine(1, "KEEP");
    ProgramLoad load = LoadProgramArgument(c.path);
    EXPECT_EQ(load.ok, c.problem[0] == 0) << c.path;
    EXPECT_EQ(load.problem, c.problem) << c.path;
    // A refused file leaves the program as it was.
    if (!load.ok) {
      EXPECT_EQ(Line(1), Padded("KEEP")) << c.path;
    }
  }
}

TEST(HeadlessRun, TicksFallOnTheirMicrosecond) {
  struct Case {
    uint64_t micros;
    uint32_t ticks;
  } cases[] = {
      {0, 0},       {54925, 0},   {54926, 1},    {549254, 9}, {549255, 10},
      {1000000, 18}, {10000000, 182}, {86400000000, 1573041},
  };
  for (const Case& c : cases) EXPECT_EQ(TicksAtMicros(c.micros), c.ticks) << c.micros;
}

// A scan is one pass from line 1 to "PE", also when "PE" is the store's
// last line, and the controller time moves by one cycle per scan.
TEST(HeadlessRun, AScanIsOnePassEvenOverTheWholeStore) {
  for (LineNumber k = 1; k <= MaxLines - 4; ++k) StoreLine(k) = CanonicalLine("U E 1");
  StoreLine(MaxLines - 3) = CanonicalLine("= M 2");
  StoreLine(MaxLines - 2) = CanonicalLine("UN M 1");
  StoreLine(MaxLines - 1) = CanonicalLine("= M 1");
  StoreLine(MaxLines) = CanonicalLine("PE");
  LastLine = MaxLines;
  StartHeadlessRun(1500);
  EXPECT_EQ(ControllerMicros(), 0u);
  HeadlessScan();
  EXPECT_EQ(ProcessImage.Flag[1], 1);
  EXPECT_EQ(LineCounter, 0);
  HeadlessScan();
  EXPECT_EQ(ProcessImage.Flag[1], 0);
  EXPECT_EQ(HeadlessRun.scans, 2u);
  HeadlessRunUntil(10000);
  EXPECT_EQ(ControllerMicros(), 10500u);
  HeadlessRunUntil(10000);
  EXPECT_EQ(HeadlessRun.scans, 7u);
}

// A new run starts from a reset controller and its own clock, whatever the
// run before it left.
TEST(HeadlessRun, EachRunStartsAfresh) {
  LoadProgram({"U E 1", "L KT 3", "SE T 1", "U T 1", "= A 1", "PE"});
  for (int run = 0; run < 2; ++run) {
    StartHeadlessRun(DefaultCycleMicros);
    EXPECT_EQ(ProcessImage.Output[1], 0) << run;
    ProcessImage.Input[1] = 1;
    HeadlessRunUntil(164000);
    EXPECT_EQ(ProcessImage.TimerValue[1], 1) << run;
    HeadlessRunUntil(166000);
    EXPECT_EQ(ProcessImage.Output[1], 1) << run;
  }
}
}  // namespace

namespace {
// Restarting without reading the lines again leaves the controller exactly
// as a start that reads them, whatever the run before it did.
TEST(HeadlessRun, ARestartIsAFreshStartOfTheSameProgram) {
  LoadProgram({"U E 1", "ZV Z 1", "U E 2", "L KT 5", "SI T 2", "U T 2", "S M 3", "U(", "O E 3", ")", "= A 4",
               "L Z 1", "T AB 0", "PE"});
  auto runAndRecord = [](bool restart) {
    if (restart)
      RestartHeadlessRun(DefaultCycleMicros);
    else
      StartHeadlessRun(DefaultCycleMicros);
    std::string trace;
    for (int scan = 0; scan < 400; ++scan) {
      ProcessImage.Input[1] = static_cast<uint8_t>(scan % 7 == 0);
      ProcessImage.Input[2] = static_cast<uint8_t>(scan % 150 < 3);
      ProcessImage.Input[3] = static_cast<uint8_t>(scan % 5 == 0);
      HeadlessScan();
      trace += std::to_string(ProcessImage.CounterValue[1]) + "," + std::to_string(ProcessImage.TimerValue[2]) +
               "," + std::to_string(ProcessImage.Flag[3]) + "," + std::to_string(ProcessImage.Output[4]) + "," +
               std::to_string(ProcessImage.Output[1]) + ";";
    }
    return trace;
  };
  std::string fresh = runAndRecord(false);
  EXPECT_EQ(runAndRecord(true), fresh);
  EXPECT_EQ(runAndRecord(true), fresh);
  EXPECT_NE(fresh.find("1,"), std::string::npos);
}
}  // namespace
