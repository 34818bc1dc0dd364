// The example programs through the command line: each passes its scenario
// file, the gates give the truth tables their pages show, the timers and
// counters count exact ticks, and a dump is the same on every run.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/command_line_support.h"
#include "tests/harness/terminal_harness.h"
#include "tests/example_gates.h"

using cli_e2e::Example;
using cli_e2e::Outcome;
using cli_e2e::ProgramBytes;
using cli_e2e::Workspace;

namespace {
const char* const ExampleNames[] = {"UND",      "ODER",     "KLAMO",   "KLAMOM",  "KLAMU",   "KLAMUM",  "UNDVODER",
                                    "ODERVUND", "SELBSTR",  "SELBSTS", "RSR",     "RSS",     "EINVERZ", "AUSVERZ"};

TEST(CommandLineExamples, EveryExamplePassesItsScenario) {
  Workspace w;
  for (const char* name : ExampleNames) {
    std::string base = name;
    Outcome o = w.Kalvex({"--test", Example(base + ".KVX"), Example(base + ".scn")});
    EXPECT_EQ(o.status, 0) << name << "\n" << o.out << o.err;
    EXPECT_EQ(o.out + o.err, "") << name;
  }
}

// A scenario that expects the wrong thing of an example fails, naming the
// line: the scenarios above do test something.
TEST(CommandLineExamples, AWrongExpectationOfAnExampleFails) {
  Workspace w;
  w.Write("falsch.scn", "set E1=1 E2=1\nwait 1 scan\nexpect A10=1\n");
  Outcome o = w.Kalvex({"--test", Example("UND.KVX"), "falsch.scn"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "falsch.scn:3: erwartet A10=1, ist 0\n");
}

// The truth tables of the combinational examples, row for row, against the
// function their diagrams draw.
TEST(CommandLineExamples, GatesGiveTheTablesTheirPagesShow) {
  Workspace w;
  for (const ExampleGate& g : ExampleGates()) {
    Outcome o = w.Kalvex({"--table", "--csv", Example(g.file)});
    ASSERT_EQ(o.status, 0) << g.file << o.err;
    std::string header;
    for (int i = 1; i <= g.inputs; ++i) header += "E" + std::to_string(i) + ",";
    std::string expected = header + "A10,stabil\n";
    for (int bits = 0; bits < (1 << g.inputs); ++bits) {
      std::vector<int> e(static_cast<size_t>(g.inputs) + 1);
      std::string row;
      // The first input is the most significant column, as tables are drawn.
      for (int i = 1; i <= g.inputs; ++i) {
        e[static_cast<size_t>(i)] = (bits >> (g.inputs - i)) & 1;
        row += std::to_string(e[static_cast<size_t>(i)]) + ",";
      }
      expected += row + std::to_string(g.a10(e)) + ",1\n";
    }
    EXPECT_EQ(o.out, expected) << g.file;
  }
  // The examples with memory or time give a table too: each row from a
  // reset controller, every row settling.
  for (const char* file : {"SELBSTR.KVX", "RSS.KVX", "EINVERZ.KVX", "AUSVERZ.KVX"}) {
    Outcome o = w.Kalvex({"--table", "--csv", Example(file)});
    EXPECT_EQ(o.status, 0) << file;
    EXPECT_EQ(o.out.find(",0\n"), std::string::npos) << file << "\n" << o.out;
  }
  EXPECT_EQ(w.Kalvex({"--table", "--csv", Example("RSS.KVX")}).out, "E1,E2,A10,stabil\n0,0,0,1\n0,1,0,1\n1,0,1,1\n1,1,1,1\n");
  EXPECT_EQ(w.Kalvex({"--table", "--csv", Example("EINVERZ.KVX")}).out, "E1,A10,stabil\n0,0,1\n1,1,1\n");
}

// The same timings at other cycles: the tick falls on the first scan that
// begins at or after n / 18.2065 s.
TEST(CommandLineExamples, TimersAndCountersCountExactTicks) {
  struct Case {
    std::vector<std::string> program;
    std::string cycle;
    std::string scenario;
  };
  const Case cases[] = {
      // On-delay of 10 ticks at 10 ms: tick 10 at 549.3 ms, seen at 550 ms.
      {{"UE1", "LKT10", "SET1", "UT1", "=A 1", "PE"},
       "10ms",
       "set E1=1\nwait 55 scans\nexpect A1=0 T1=1\nwait 1 scan\nexpect A1=1 T1=0\n"},
      // At 1 ms the first tick (54.93 ms) is seen by the scan from 55 ms.
      {{"UE1", "LKT3", "SET1", "UT1", "=A 1", "PE"},
       "1ms",
       "set E1=1\nwait 55ms\nexpect T1=3\nwait 1 scan\nexpect T1=2\nwait 109ms\nexpect T1=1 A1=0\n"
       "wait 1ms\nexpect T1=0 A1=1\n"},
      // A pulse of 2 ticks: on from the first scan, off once they have run.
      {{"UE1", "LKT2", "SIT1", "UT1", "=A 1", "PE"},
       "1ms",
       "set E1=1\nwait 1 scan\nexpect A1=1 T1=2\nwait 109ms\nexpect A1=1 T1=1\nwait 1 scan\nexpect A1=0 T1=0\n"},
      // A counter counts rising edges only, up and down.
      {{"UE1", "ZVZ1", "UE2", "ZRZ1", "PE"},
       "1ms",
       "set E1=1\nwait 5 scans\nset E1=0\nwait 1 scan\nset E1=1\nwait 1 scan\nexpect Z1=2\n"
       "set E2=1\nwait 3 scans\nexpect Z1=1\n"},
      // A preset counter: L KZ and S load it; below 0 it wraps to 65535.
      {{"UE1", "LKZ3", "SZ1", "UE2", "ZRZ1", "PE"},
       "1ms",
       "set E1=1\nwait 1 scan\nexpect Z1=3\nset E1=0\n"
       "set E2=1\nwait 1 scan\nset E2=0\nwait 1 scan\nset E2=1\nwait 1 scan\nset E2=0\nwait 1 scan\n"
       "set E2=1\nwait 1 scan\nexpect Z1=0\nset E2=0\nwait 1 scan\nset E2=1\nwait 1 scan\nexpect Z1=65535\n"},
  };
  Workspace w;
  for (const Case& c : cases) {
    w.Write("p.kvx", ProgramBytes(c.program));
    w.Write("s.scn", c.scenario);
    Outcome o = w.Kalvex({"--test", "--cycle", c.cycle, "p.kvx", "s.scn"});
    EXPECT_EQ(o.status, 0) << c.program[1] << " " << c.program[2] << "\n" << o.out << o.err;
  }
}

TEST(CommandLineExamples, TheSameScenarioGivesTheSameDumpEveryTime) {
  Workspace w;
  std::vector<std::string> args = {"--test", "--vcd", "eins.vcd", Example("EINVERZ.KVX"), Example("EINVERZ.scn")};
  ASSERT_EQ(w.Kalvex(args).status, 0);
  args[2] = "zwei.vcd";
  ASSERT_EQ(w.Kalvex(args).status, 0);
  std::string dump = w.Read("eins.vcd");
  EXPECT_EQ(dump, w.Read("zwei.vcd"));
  // The header names the signals; E1 rises at 0 and A10 (id "D") at 551 ms,
  // the end of the scan that saw tick 10, and falls a scan after E1. The
  // timer's value is sixteen bits, T1[15] (id "U") down to T1[0] (id "d").
  EXPECT_NE(dump.find("$timescale 1 us $end"), std::string::npos);
  EXPECT_NE(dump.find("$var wire 1 ! E1 $end"), std::string::npos);
  EXPECT_NE(dump.find("$var wire 1 D A10 $end"), std::string::npos);
  EXPECT_NE(dump.find("$var wire 1 U T1[15] $end"), std::string::npos);
  EXPECT_NE(dump.find("$var wire 1 d T1[0] $end"), std::string::npos);
  EXPECT_EQ(dump.find("$var wire 16"), std::string::npos);
  EXPECT_NE(dump.find("#551000\n1D\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("#552000\n0D\n"), std::string::npos) << dump;

  // --vcd-vectors writes the timer as one vector, as GTKWave alone reads it.
  args = {"--test", "--vcd", "drei.vcd", "--vcd-vectors", Example("EINVERZ.KVX"), Example("EINVERZ.scn")};
  ASSERT_EQ(w.Kalvex(args).status, 0);
  std::string vectors = w.Read("drei.vcd");
  EXPECT_NE(vectors.find("$var wire 16 U T1 $end"), std::string::npos);
  EXPECT_NE(vectors.find("#551000\n1D\nb0 U\n"), std::string::npos) << vectors;

  // --run writes one as well, and never over the program it runs.
  Outcome run = w.Kalvex({"--run", "--set", "E1", "--time", "1s", "--vcd", "run.vcd", Example("EINVERZ.KVX")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "A10 = 1\nAkku1 = 0\nAkku2 = 0\n");
  EXPECT_NE(w.Read("run.vcd").find("#1000000\n"), std::string::npos);
  w.Write("p.kvx", ProgramBytes({"UE1", "=A 1", "PE"}));
  Outcome kept = w.Kalvex({"--run", "--vcd", "p.kvx", "p.kvx"});
  EXPECT_EQ(kept.status, 2);
  EXPECT_EQ(w.Read("p.kvx"), ProgramBytes({"UE1", "=A 1", "PE"}));
}

// "kalvex -- NAME" is the editor on a file whose name begins with "-".
TEST(CommandLineExamples, DoubleDashOpensTheFileInTheEditor) {
  harness::Terminal t;
  t.WriteFile("-motor.kvx", "U  E      7\r\nPE         \r\n");
  t.Start("kalvex", {.args = {"--", "-motor.kvx"}});
  ASSERT_TRUE(t.WaitForText(1, 2, "U  E      7")) << t.Picture();
}
}  // namespace
