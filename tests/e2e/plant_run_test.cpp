// The plants on the run screen in a real terminal: F4 through the plants
// and back to the timer panel, one plant cell for cell at two moments, the
// hand key and click of the door's light barrier, and kalvex --plant.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/run_screen_layout.h"
#include "tests/harness/terminal_harness.h"

namespace {
using harness::Key;
using harness::Terminal;

constexpr char Title[] = " Ausführungsteil";
constexpr int InputRow = 7;

std::string Example(const std::string& name) {
  std::ifstream in(std::string(KX_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void RunProgram(Terminal& t, const std::string& program) {
  t.WriteFile("prog.kvx", program);
  t.Start("kalvex", {.args = {"prog.kvx"}});
  ASSERT_TRUE(t.WaitForTextAnywhere("PROG.KVX"));
  t.Alt('a');
  ASSERT_TRUE(t.WaitForText(1, 1, Title));
}

std::vector<std::vector<harness::Cell>> Cells(const RunScreenLayout& s) {
  std::vector<std::vector<harness::Cell>> expected(25);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) expected[r].push_back(harness::ExpectedCell(s.ch[r][c], s.attr[r][c]));
  return expected;
}

uint8_t InputLabelAttr(const Terminal& t, int n) { return t.At(RunScreenLabelColumn(n), InputRow).attr; }

TEST(PlantRun, F4GoesThroughThePlantsAndBackToTheRunScreenAtStart) {
  Terminal t;
  RunProgram(t, "U  E      1\r\n=  A      1\r\nPE\r\n");
  ASSERT_TRUE(t.WaitForCells(Cells(RunScreenAtStart())));

  const std::vector<std::pair<std::string, std::string>> plants = {
      {"Ampel", "Ampel: A1 rot A2 gelb A3 grün (Autos), A4 rot A5 grün (Fußgänger), E1 Taste"},
      {"Tank", "Tank: A1 Zulauf, A2 Pumpe; E1 unten, E2 oben (Schalter 1 = Wasser erreicht)"},
      {"Tor", "Tor: A1 auf, A2 zu; E1 auf E2 zu E3 halt; E4 oben E5 unten E6 Schranke (F3)"},
      {"Band", "Band: A1 Bandmotor; E1 Start, E2 Stopp; E3 Lichtschranke (1 = Teil davor)"},
  };
  for (const auto& [name, legend] : plants) {
    t.Press(Key::F4);
    ASSERT_TRUE(t.WaitForText(5, 9, "╔═ " + name + " ═")) << t.Picture();
    EXPECT_TRUE(t.WaitForText(2, 23, legend)) << t.Picture();
    // Up and Down have no panel to scroll while a plant stands there.
    t.Press(Key::Down, 2);
    if (name == "Tor") {
      // The closed door's bottom switch lights E5 in the input row.
      EXPECT_TRUE(t.WaitUntil([&] { return InputLabelAttr(t, 5) == 116; })) << t.Picture();
    }
  }
  // Back at the panel: the screen of a run start, cell for cell; the door's
  // switch went with the door.
  t.Press(Key::F4);
  EXPECT_TRUE(t.WaitForCells(Cells(RunScreenAtStart()))) << t.Picture();

  // The panel works as before: Down scrolls it.
  t.Press(Key::Down);
  EXPECT_TRUE(t.WaitForText(7, 10, " T  2 =     0    Z  2 =     0 ")) << t.Picture();
  t.Press(Key::Esc);
  EXPECT_TRUE(t.WaitForText(1, 2, "U  E      1")) << t.Picture();
}

TEST(PlantRun, TheCrossingCellForCellBeforeAndAfterTheRequest) {
  Terminal t;
  // E1 off: red for the cars, red for the pedestrians. E1 on: green for
  // both, which the plant marks as a fault.
  RunProgram(t,
             "UN E      1\r\n=  A      1\r\nUN E      1\r\n=  A      4\r\n"
             "U  E      1\r\n=  A      3\r\nU  E      1\r\n=  A      5\r\nPE\r\n");
  t.Press(Key::F4);
  const std::vector<std::string> text = {
      "╔═ Ampel ═════════════════════════╗",
      "║ Autos           Fußgänger       ║",
      "║  ╔══╗            ╔══╗           ║",
      "║  ║██║ A1 rot     ║██║ A4 rot    ║",
      "║  ║██║ A2 gelb    ║██║ A5 grün   ║",
      "║  ║██║ A3 grün    ╚══╝           ║",
      "║  ╚══╝                           ║",
      "║                 Taste E1 ■      ║",
  };
  std::vector<std::string> before = text;
  before.push_back("╚═════════════════════════════════╝");
  const harness::Legend legend = {{'a', 31}, {'d', 24}, {'r', 28}, {'y', 30}, {'g', 26}, {'f', 79}};
  EXPECT_TRUE(t.WaitForMatch(5, 9, before,
                             {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                              "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                              "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                              "aaaarraaaaaaaaaaaaaarraaaaaaaaaaaaa",
                              "aaaaddaaaaaaaaaaaaaaddaaaaaaaaaaaaa",
                              "aaaaddaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                              "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                              "aaaaaaaaaaaaaaaaaaaaaaaaaaadaaaaaaa",
                              "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
                             legend));

  t.Type(" ");
  std::vector<std::string> after = text;
  after.push_back("╚═ Störung: Autos+Fußgänger grün ═╝");
  EXPECT_TRUE(t.WaitForMatch(5, 9, after,
                             {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                              "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                              "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                              "aaaaddaaaaaaaaaaaaaaddaaaaaaaaaaaaa",
                              "aaaaddaaaaaaaaaaaaaaggaaaaaaaaaaaaa",
                              "aaaaggaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                              "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                              "aaaaaaaaaaaaaaaaaaaaaaaaaaayaaaaaaa",
                              "aafffffffffffffffffffffffffffffffaa"},
                             legend));
  // The fault stays after the lights are right again.
  t.Type(" ");
  EXPECT_TRUE(t.WaitUntil([&] { return t.At(9, 12).attr == 28; })) << t.Picture();
  EXPECT_TRUE(t.WaitForText(7, 17, " Störung: Autos+Fußgänger grün ")) << t.Picture();
}

TEST(PlantRun, TheDoorsBarrierIsBlockedByF3AndFreedByAClick) {
  Terminal t;
  RunProgram(t, "U  E      1\r\n=  A      1\r\nPE\r\n");
  t.Press(Key::F4, 3);
  ASSERT_TRUE(t.WaitForText(5, 9, "╔═ Tor ═")) << t.Picture();
  t.Press(Key::F3);
  EXPECT_TRUE(t.WaitUntil([&] { return InputLabelAttr(t, 6) == 116; })) << t.Picture();
  EXPECT_EQ(t.At(28, 16).attr, 30);  // "E6 Schranke" lit
  // Space under E6 cannot free it: the plant owns that input.
  t.Press(Key::Right, 5);
  t.Type(" ");
  t.WaitStable();
  EXPECT_EQ(InputLabelAttr(t, 6), 116) << t.Picture();
  t.Click(Terminal::PixelOfColumn(20), Terminal::PixelOfRow(16));
  EXPECT_TRUE(t.WaitUntil([&] { return InputLabelAttr(t, 6) == 71; })) << t.Picture();
  EXPECT_EQ(t.At(28, 16).attr, 31);
}

TEST(PlantRun, PlantOptionRunsTheProgramWithThePlantShown) {
  Terminal t;
  t.WriteFile("TANK.KVX", Example("TANK.KVX"));
  t.Start("kalvex", {.args = {"--plant", "tank", "TANK.KVX"}});
  ASSERT_TRUE(t.WaitForText(5, 9, "╔═ Tank ═")) << t.Picture();
  EXPECT_TRUE(t.WaitForText(1, 1, Title));
  // The inlet is open from the start; the tank fills to the high switch,
  // and the pump takes over.
  EXPECT_EQ(InputLabelAttr(t, 2), 71);
  EXPECT_TRUE(t.WaitUntil([&] { return InputLabelAttr(t, 2) == 116; })) << t.Picture();
  EXPECT_TRUE(t.WaitUntil([&] { return t.At(RunScreenLabelColumn(2), 19).attr == 116; })) << t.Picture();
  t.Press(Key::Esc);
  EXPECT_TRUE(t.WaitForText(1, 2, "UN E      1")) << t.Picture();
  EXPECT_TRUE(t.WaitForTextAnywhere("TANK.KVX"));
}

// The option's value joined by "=", and a file after "--", start the same.
TEST(PlantRun, PlantOptionInEitherFormAndBeforeTheEndOfOptions) {
  const std::vector<std::string> forms[] = {{"--plant=tor", "TANK.KVX"}, {"--plant", "Tor", "--", "TANK.KVX"}};
  for (const auto& args : forms) {
    Terminal t;
    t.WriteFile("TANK.KVX", Example("TANK.KVX"));
    t.Start("kalvex", {.args = args});
    ASSERT_TRUE(t.WaitForText(5, 9, "╔═ Tor ═")) << args[0] << "\n" << t.Picture();
    EXPECT_TRUE(t.WaitForText(1, 1, Title));
    t.Press(Key::Esc);
    EXPECT_TRUE(t.WaitForTextAnywhere("TANK.KVX")) << t.Picture();
  }
}

TEST(PlantRun, PlantOptionRefusesAnUnknownPlant) {
  Terminal t;
  t.Start("kalvex", {.args = {"--plant", "kran", "X.KVX"}});
  ASSERT_TRUE(t.WaitExit());
  EXPECT_EQ(t.ExitCode(), 2);
  EXPECT_NE(t.Output().find("Aufruf: kalvex --plant ANLAGE DATEI"), std::string::npos) << t.Output();
  EXPECT_NE(t.Output().find("Ampel Tank Tor Band"), std::string::npos) << t.Output();
}
}  // namespace
