// The plants without a screen: each solution program passes its scenario
// against its plant, a wrong program fails with the plant's fault at the
// scenario line during which it came, --run reports it after the state,
// and --plant takes only a known plant and only with --run or --test.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/command_line_support.h"

using cli_e2e::Example;
using cli_e2e::Outcome;
using cli_e2e::ProgramBytes;
using cli_e2e::Workspace;

namespace {
TEST(CommandLinePlants, EverySolutionPassesItsScenarioWithItsPlant) {
  Workspace w;
  for (const char* name : {"AMPEL", "TANK", "TOR", "BAND"}) {
    std::string base = name;
    Outcome o = w.Kalvex({"--test", "--plant", name, Example(base + ".KVX"), Example(base + ".scn")});
    EXPECT_EQ(o.status, 0) << name << "\n" << o.out << o.err;
    EXPECT_EQ(o.out + o.err, "") << name;
  }
}

// The scenario names its plant, so the command needs no --plant; without
// the plant the tank's program sees no switch and the same steps fail, so
// the scenario does test the plant.
TEST(CommandLinePlants, TheScenarioConnectsItsPlantAndWithoutItTheStepsFail) {
  Workspace w;
  Outcome o = w.Kalvex({"--test", Example("TANK.KVX"), Example("TANK.scn")});
  EXPECT_EQ(o.status, 0) << o.out << o.err;
  std::ifstream in(Example("TANK.scn"), std::ios::binary);
  std::string scenario{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  size_t plant = scenario.find("plant Tank\n");
  ASSERT_NE(plant, std::string::npos);
  w.Write("ohne.scn", scenario.erase(plant, 11));
  o = w.Kalvex({"--test", Example("TANK.KVX"), "ohne.scn"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.out.find("ohne.scn:8: erwartet E1=1, ist 0"), std::string::npos) << o.out;
}

TEST(CommandLinePlants, AWrongProgramBreaksThePlantAndSaysWhen) {
  Workspace w;
  // The inlet is opened and never closed: 200 l after 100 ticks (5.49 s),
  // the overflow comes during the wait of line 12 (4.6 s to 6.0 s).
  w.Write("zulauf.kvx", ProgramBytes({"UN E      1", "S  A      1", "PE"}));
  w.Write("fuellen.scn", "wait 4600ms\nexpect A1=1\nwait 1400ms\nexpect E2=1\n");
  Outcome o = w.Kalvex({"--test", "--plant", "Tank", "zulauf.kvx", "fuellen.scn"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "fuellen.scn:3: Anlage Tank: Störung: Überlauf\n");
  o = w.Kalvex({"--test", "--json", "--plant", "Tank", "zulauf.kvx", "fuellen.scn"});
  EXPECT_EQ(o.out,
            "{\"program\":\"zulauf.kvx\",\"file\":\"fuellen.scn\",\"line\":3,\"plant\":\"Tank\",\"fault\":\"Überlauf\"}\n"
            "{\"program\":\"zulauf.kvx\",\"summary\":true,\"scenarios\":1,\"passed\":0,\"misses\":1,"
            "\"result\":\"fehlgeschlagen\"}\n");

  // Both greens at once: the crossing's fault after the run's state.
  w.Write("gruen.kvx", ProgramBytes({"U  E      1", "=  A      3", "U  E      1", "=  A      5", "PE"}));
  o = w.Kalvex({"--run", "--plant", "ampel", "--set", "E1", "gruen.kvx"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.out.find("A3 = 1"), std::string::npos) << o.out;
  EXPECT_EQ(o.out.substr(o.out.rfind('\n', o.out.size() - 2) + 1), "Anlage Ampel: Störung: Autos+Fußgänger grün\n");
  o = w.Kalvex({"--run", "--plant", "ampel", "gruen.kvx"});
  EXPECT_EQ(o.status, 0) << o.out;
}

TEST(CommandLinePlants, OnlyAKnownPlantAndOnlyWithRunOrTest) {
  Workspace w;
  struct Case {
    std::vector<std::string> args;
    std::string firstLine;
  };
  const Case cases[] = {
      {{"--run", "--plant", "kran", Example("TANK.KVX")}, "kalvex: --plant: keine Anlage 'kran' (Ampel, Tank, Tor, Band)"},
      {{"--table", "--plant", "tank", Example("TANK.KVX")}, "kalvex: --plant gilt nur mit --run, --test, --grade"},
      {{"--plant", "tank"}, "kalvex: keine Betriebsart: --check, --list, --run, --table, --test oder --grade"},
      {{"--plant", "kran", "X.KVX"}, "kalvex: keine Anlage namens \"kran\""},
  };
  for (const Case& c : cases) {
    Outcome o = w.Kalvex(c.args);
    EXPECT_EQ(o.status, 2) << c.firstLine;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err.substr(0, o.err.find('\n')), c.firstLine);
  }
}
}  // namespace
