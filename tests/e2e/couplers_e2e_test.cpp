// kalvex --io in a real terminal and on the command line, against a
// simulated coupler on the loopback: the device's line on the run screen,
// a switch on the device lighting a lamp on it, a force over the coupler,
// a device that goes away and comes back, the outputs 0 after the run, and
// the calls that are refused before anything starts.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/harness/terminal_harness.h"
#include "tests/unit/coupler_fake.h"

namespace {
using coupler_test::Behaviour;
using coupler_test::Eventually;
using coupler_test::FakeCoupler;
using harness::Key;
using harness::Terminal;

constexpr int LineRow = 3;
constexpr int InputE1[2] = {5, 7};
constexpr int OutputA1[2] = {5, 19};
constexpr int Lit = 116, Off = 71, ForcedZero = 78;

std::string Map(const FakeCoupler& dev) {
  return "device panel tcp 127.0.0.1:" + std::to_string(dev.Port()) +
         " unit 1\npoll 5ms\ntimeout 100ms\nE1-E8 panel di 0\nA1-A8 panel coil 0\n";
}

void StartRunning(Terminal& t, const FakeCoupler& dev) {
  t.WriteFile("panel.map", Map(dev));
  t.WriteFile("prog.kvx", "ue1\r\n=a1\r\npe\r\n");
  t.Start("kalvex", {.args = {"--io", "panel.map", "prog.kvx"}});
  ASSERT_TRUE(t.WaitForTextAnywhere("PROG.KVX"));
  t.Alt('a');
  ASSERT_TRUE(t.WaitForText(1, 1, " Ausführungsteil"));
}
}  // namespace

TEST(CouplersRunScreen, ASwitchOnTheDeviceLightsItsLampAndAForceWinsOverIt) {
  FakeCoupler dev;
  ASSERT_TRUE(dev.StartTcp());
  Terminal t;
  StartRunning(t, dev);
  ASSERT_TRUE(t.WaitForText(2, LineRow, "E/A panel: verbunden")) << t.Picture();
  EXPECT_TRUE(t.Matches(2, LineRow, {"E/A panel"}, {"fffffffff"}, {{'f', 31}})) << t.Picture();

  dev.SetDiscreteInput(0, true);
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(InputE1[0], InputE1[1]).attr == Lit; })) << t.Picture();
  EXPECT_TRUE(t.WaitUntil([&] { return t.At(OutputA1[0], OutputA1[1]).attr == Lit; })) << t.Picture();
  EXPECT_TRUE(Eventually([&] { return dev.Coil(0); }));

  // A key does not switch an input the device holds: the next scan takes
  // the device's value again.
  t.Type(" ");
  t.Press(Key::Right);
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(7, 8).ch == 24; })) << t.Picture();  // the arrow under E2
  EXPECT_EQ(t.At(InputE1[0], InputE1[1]).attr, Lit);

  // E1 forced 0 with the switch still on: the lamp and the device's coil go off.
  t.Press(Key::Left);
  t.Press(Key::F9);
  t.Press(Key::F9);
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(InputE1[0], InputE1[1]).attr == ForcedZero; })) << t.Picture();
  EXPECT_TRUE(t.WaitUntil([&] { return t.At(OutputA1[0], OutputA1[1]).attr == Off; })) << t.Picture();
  EXPECT_TRUE(Eventually([&] { return !dev.Coil(0); }));
  t.Press(Key::F9);  // not forced: the switch again
  EXPECT_TRUE(Eventually([&] { return dev.Coil(0); }));

  // Esc ends the run and every mapped output goes to 0 on the device.
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitForTextAnywhere("PROG.KVX"));
  EXPECT_TRUE(Eventually([&] { return !dev.Coil(0); }));
}

TEST(CouplersRunScreen, ADeviceThatStopsAnsweringIsNamedUntilItIsBack) {
  FakeCoupler dev;
  ASSERT_TRUE(dev.StartTcp());
  Terminal t;
  StartRunning(t, dev);
  ASSERT_TRUE(t.WaitForText(2, LineRow, "E/A panel: verbunden")) << t.Picture();
  dev.SetDiscreteInput(0, true);
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(OutputA1[0], OutputA1[1]).attr == Lit; })) << t.Picture();
  dev.Behave(Behaviour::Silent);
  ASSERT_TRUE(t.WaitForText(2, LineRow, "E/A panel: keine Antwort seit ")) << t.Picture();
  // Its inputs read 0 while it is silent (on-error zero), so the lamp goes out.
  EXPECT_TRUE(t.WaitUntil([&] { return t.At(OutputA1[0], OutputA1[1]).attr == Off; })) << t.Picture();
  EXPECT_TRUE(t.WaitForText(2, LineRow, "E/A panel: keine Antwort seit 1 s")) << t.Picture();
  dev.Behave(Behaviour::Answer);
  EXPECT_TRUE(t.WaitForText(2, LineRow, "E/A panel: verbunden      ")) << t.Picture();
  EXPECT_TRUE(t.WaitUntil([&] { return t.At(OutputA1[0], OutputA1[1]).attr == Lit; })) << t.Picture();
}

TEST(CouplersCommandLine, RunReportsTheDeviceAndLeavesItsOutputsAtZero) {
  FakeCoupler dev;
  ASSERT_TRUE(dev.StartTcp());
  Terminal t;
  t.WriteFile("panel.map", Map(dev));
  t.WriteFile("prog.kvx", "ue1\r\n=a1\r\nue1\r\n=a2\r\npe\r\n");
  dev.SetDiscreteInput(0, true);
  std::string cmd = "cd '" + t.Dir() + "' && '" KX_BIN_DIR "/kalvex' --io panel.map --run --time 500ms prog.kvx 2>err";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  int status = pclose(p);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(out, "A1 = 1\nA2 = 1\nAkku1 = 0\nAkku2 = 0\n");
  EXPECT_EQ(t.ReadFile("err"), "kalvex: E/A panel: verbunden\n");
  EXPECT_FALSE(dev.Coil(0));
  EXPECT_FALSE(dev.Coil(1));
}

TEST(CouplersCommandLine, RefusedCallsEndBeforeAnythingStarts) {
  Terminal t;
  t.WriteFile("good.map", "device a tcp 127.0.0.1:9 unit 1\nE1-E5 a di 0\n");
  t.WriteFile("bad.map", "device a tcp 127.0.0.1:9 unit 1\nE1 a di 0\nE1 a coil 0\n");
  t.WriteFile("prog.kvx", "ue1\r\n=a1\r\npe\r\n");
  struct Case {
    std::string args;
    std::string firstLine;
  } cases[] = {
      {"--io bad.map prog.kvx", "kalvex: bad.map:3: E1 ist schon in Zeile 2 zugeordnet"},
      {"--io good.map --test prog.kvx x.scn", "kalvex: --io gilt nur mit --run, --plant oder im Editor"},
      {"--io good.map --check prog.kvx", "kalvex: --io gilt nur mit --run, --plant oder im Editor"},
      {"--io good.map --plant tor prog.kvx", "kalvex: good.map:2: E4 gehört der Anlage Tor"},
      {"--io good.map --run --plant Tor prog.kvx", "kalvex: good.map:2: E4 gehört der Anlage Tor"},
      {"--io missing.map prog.kvx", "kalvex: missing.map: lässt sich nicht lesen"},
  };
  for (const Case& c : cases) {
    std::string cmd = "cd '" + t.Dir() + "' && '" KX_BIN_DIR "/kalvex' " + c.args + " </dev/null >out 2>err";
    int status = system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2) << c.args;
    std::string err = t.ReadFile("err");
    EXPECT_EQ(err.substr(0, err.find('\n')), c.firstLine) << c.args;
    // Nothing of a screen was written.
    EXPECT_EQ(t.ReadFile("out"), "") << c.args;
  }
}
