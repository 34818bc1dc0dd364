// A scenario run counts the scans that would only repeat the last one
// instead of running them. Over random programs, plants and scenarios the
// two ways must agree on every miss, its time and value, the final image
// and the controller time; and a run that stands still really skips.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cli/headless_run.h"
#include "cli/scenario.h"
#include "cli/scenario_run.h"
#include "core/process_image.h"
#include "tests/unit/program_maker.h"
#include "tests/unit/sim_support.h"

namespace {
// A scenario of random steps for plant (-1 none): inputs switched, waits of
// spans and scans across clock ticks, waits for a state, expectations.
std::string RandomScenario(kxtest::ProgramMaker& m, int plant) {
  static const char* const plants[] = {"Ampel", "Tank", "Tor", "Band"};
  std::string s;
  if (plant >= 0) s += std::string("plant ") + plants[plant] + "\n";
  int steps = 4 + m.Pick(14);
  for (int i = 0; i < steps; ++i) {
    switch (m.Pick(7)) {
      case 0:
      case 1: {
        // Inputs the plants leave to the user: E1, E2 (Tank owns E1/E2).
        int e = plant == 1 ? 7 + m.Pick(3) : 1 + m.Pick(2);
        s += "set E" + std::to_string(e) + "=" + std::to_string(m.Pick(2)) + "\n";
        break;
      }
      case 2:
        s += "wait " + std::to_string(1 + m.Pick(400)) + "ms\n";
        break;
      case 3:
        s += "wait " + std::to_string(m.Pick(120)) + " scans\n";
        break;
      case 4:
        s += "wait until A" + std::to_string(1 + m.Pick(4)) + "=" + std::to_string(m.Pick(2)) + " max " +
             std::to_string(1 + m.Pick(900)) + "ms\n";
        break;
      case 5:
        if (plant == 2) {
          s += m.Chance(50) ? "hand on\n" : "hand off\n";
          break;
        }
        [[fallthrough]];
      default:
        s += "expect A" + std::to_string(1 + m.Pick(4)) + "=" + std::to_string(m.Pick(2)) + " Z" +
             std::to_string(1 + m.Pick(4)) + "=" + std::to_string(m.Pick(3)) + " T" + std::to_string(1 + m.Pick(4)) +
             "=0 M" + std::to_string(1 + m.Pick(4)) + "=1\n";
    }
  }
  return s;
}

std::string Describe(const ScenarioOutcome& o) {
  std::string d;
  for (const ScenarioMiss& m : o.misses)
    d += std::to_string(m.line) + "@" + std::to_string(m.micros) + " " + MissWords(m) + "\n";
  return d + "end " + std::to_string(ControllerMicros()) + "\n";
}

TEST(ScenarioRun, SkippingSteadyScansChangesNothing) {
  kxtest::ProgramMaker m(20261225);
  for (int round = 0; round < 160; ++round) {
    kxtest::FreshState();
    std::vector<std::string> program = m.Program(3 + m.Pick(40));
    ClearStore();
    LineNumber n = 0;
    for (const std::string& line : program) StoreLine(++n) = CanonicalLine(line.c_str());
    LastLine = n;
    int plant = m.Pick(6) - 2;  // none more often than each plant
    if (plant < 0) plant = -1;
    std::string text = RandomScenario(m, plant);
    Scenario s = ReadScenario(text);
    ASSERT_TRUE(s.errors.empty()) << text << s.errors[0].message;
    ResolveScenarioPlant(s, -1);
    ASSERT_TRUE(s.errors.empty()) << text << s.errors[0].message;
    ScenarioRunLimits limits;
    limits.cycleMicros = m.Chance(30) ? 1 + m.Pick(20000) : 1000;
    limits.scanBudget = m.Chance(20) ? 1 + m.Pick(3000) : 0;

    limits.skipSteadyScans = false;
    ScenarioOutcome every = RunScenario(s, plant, limits, nullptr, nullptr);
    std::string expected = Describe(every);
    ProcessImageRecord image;
    std::memcpy(&image, &ProcessImage, sizeof image);

    limits.skipSteadyScans = true;
    ScenarioOutcome skipping = RunScenario(s, plant, limits, nullptr, nullptr);
    std::string program_text;
    for (const std::string& line : program) program_text += line + "\n";
    ASSERT_EQ(Describe(skipping), expected) << "round " << round << "\n" << text << program_text;
    ASSERT_EQ(std::memcmp(&image, &ProcessImage, sizeof image), 0) << "round " << round << "\n" << text << program_text;
  }
}

// A latch that stands still for ten seconds (while its timer counts down
// on the clock's ticks): only a few scans of each tick run, the answer is
// the one of every scan run, and a scan budget counts the skipped ones.
TEST(ScenarioRun, AControllerThatStandsStillIsNotRunScanByScan) {
  kxtest::FreshState();
  LoadProgram({"U E 1", "S A 1", "U E 2", "R A 1", "U A 1", "L KT 20", "SE T 1", "PE"});
  Scenario s = ReadScenario("set E1=1\nwait 1 scan\nset E1=0\nwait 10s\nexpect A1=1 T1=0\n");
  ScenarioRunLimits limits;
  ScenarioOutcome o = RunScenario(s, -1, limits, nullptr, nullptr);
  EXPECT_EQ(Describe(o), "end 10001000\n");
  // 10 s are 182 ticks; each needs the scan of the tick and one to see
  // that nothing moves.
  EXPECT_LT(o.scansRun, 3u * 183u);
  limits.skipSteadyScans = false;
  o = RunScenario(s, -1, limits, nullptr, nullptr);
  EXPECT_EQ(Describe(o), "end 10001000\n");
  EXPECT_EQ(o.scansRun, 10001u);
  limits.skipSteadyScans = true;
  limits.scanBudget = 3000;
  o = RunScenario(s, -1, limits, nullptr, nullptr);
  EXPECT_EQ(Describe(o), "4@3000000 Zeitlimit: mehr als 3000 Zyklen\nend 3000000\n");
}

// The trace a grade's timing diagram is drawn from holds, in each sample,
// the inputs a scan read beside the outputs it wrote from them: for a
// program without memory, every sample after the start obeys its logic,
// however the steps set the inputs between scans. An input sampled at its
// set, before the scan that reads it, would show the output a scan late.
TEST(ScenarioRun, EachSampleHoldsTheInputsOfTheScanBesideItsOutputs) {
  struct Case {
    std::initializer_list<const char*> program;
    bool (*a1)(bool e1, bool e2);
  } cases[] = {
      {{"U E 1", "= A 1", "PE"}, [](bool e1, bool) { return e1; }},
      {{"UN E 1", "= A 1", "PE"}, [](bool e1, bool) { return !e1; }},
      {{"U E 1", "U E 2", "= A 1", "PE"}, [](bool e1, bool e2) { return e1 && e2; }},
      {{"U E 1", "O E 2", "= A 1", "PE"}, [](bool e1, bool e2) { return e1 || e2; }},
  };
  Scenario s = ReadScenario(
      "set E1=1\nwait 3 scans\nset E2=1\nwait 5ms\nset E1=0\nwait 1 scan\nset E1=1 E2=0\nwait 2 scans\n"
      "set E2=1\nset E1=0\nwait 40ms\nexpect A1=1\n");
  ASSERT_TRUE(s.errors.empty());
  for (size_t c = 0; c < std::size(cases); ++c) {
    SCOPED_TRACE("case " + std::to_string(c));
    kxtest::FreshState();
    LoadProgram(cases[c].program);
    ScenarioTrace trace;
    trace.operands = {{'E', 1}, {'E', 2}, {'A', 1}};
    ScenarioRunLimits limits;
    RunScenario(s, -1, limits, nullptr, &trace);
    ASSERT_GT(trace.micros.size(), 6u);
    for (size_t i = 1; i < trace.micros.size(); ++i) {
      const std::vector<uint32_t>& v = trace.values[i];
      EXPECT_EQ(v[2] != 0, cases[c].a1(v[0] != 0, v[1] != 0))
          << "sample " << i << " at " << trace.micros[i] << " us: E1=" << v[0] << " E2=" << v[1] << " A1=" << v[2];
      EXPECT_LT(trace.micros[i - 1], trace.micros[i]) << "one sample a scan";
    }
  }
}
}  // namespace
