// The example programs of the help viewer open in kalvex and run there as
// their pages say.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/harness/terminal_harness.h"

namespace {
using harness::Key;
using harness::Terminal;

std::string ExampleFile(const std::string& name) {
  std::ifstream in(std::string(KX_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// On the run screen the labels of inputs (row 7) and outputs (row 19) light
// up in red on grey.
constexpr int InputRow = 7, OutputRow = 19;
constexpr uint8_t Lit = 116;
int LabelColumn(int n) { return n <= 9 ? 2 * n + 3 : 3 * n - 7; }

void OpenAndRun(Terminal& t, const std::string& name) {
  t.WriteFile(name, ExampleFile(name));
  t.Start("kalvex", {.args = {name}});
  ASSERT_TRUE(t.WaitForTextAnywhere(name));
  t.Alt('a');
  ASSERT_TRUE(t.WaitForText(1, 1, " Ausführungsteil")) << t.Picture();
}

bool Lamp(const Terminal& t, int row, int n) { return t.At(LabelColumn(n), row).attr == Lit; }

TEST(HelpExamplesInKalvex, AndExampleLightsA10OnlyWithAllThreeInputs) {
  Terminal t;
  OpenAndRun(t, "UND.KVX");
  for (int n = 1; n <= 3; ++n) {
    EXPECT_FALSE(Lamp(t, OutputRow, 10)) << "before E" << n;
    t.Type(" ");
    ASSERT_TRUE(t.WaitUntil([&] { return Lamp(t, InputRow, n); })) << n << "\n" << t.Picture();
    if (n < 3) t.Press(Key::Right);
  }
  EXPECT_TRUE(t.WaitUntil([&] { return Lamp(t, OutputRow, 10); })) << t.Picture();
  t.Type(" ");  // E3 off again
  EXPECT_TRUE(t.WaitUntil([&] { return !Lamp(t, OutputRow, 10); })) << t.Picture();
  t.Press(Key::Esc);
  // Back in the editor with the lines in the checker's columns.
  ASSERT_TRUE(t.WaitForText(1, 2, "U  E      1")) << t.Picture();
  EXPECT_TRUE(t.Matches(1, 5, {"=  A     10", "PE         "}));
}

TEST(HelpExamplesInKalvex, SwitchOnDelayLightsA10AfterTheDelay) {
  Terminal t;
  OpenAndRun(t, "EINVERZ.KVX");
  t.Type(" ");
  ASSERT_TRUE(t.WaitUntil([&] { return Lamp(t, InputRow, 1); })) << t.Picture();
  // T1 is 10 ticks of the 18.2 Hz clock, about half a second.
  EXPECT_FALSE(Lamp(t, OutputRow, 10)) << "A10 follows E1 only after T1";
  EXPECT_TRUE(t.WaitUntil([&] { return Lamp(t, OutputRow, 10); })) << t.Picture();
  t.Type(" ");
  EXPECT_TRUE(t.WaitUntil([&] { return !Lamp(t, OutputRow, 10); })) << "and falls with E1";
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitForText(1, 3, "L  KT    10")) << t.Picture();
}
}  // namespace
