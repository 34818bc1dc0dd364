// The checker's error box in a real terminal: drawn over the screen, deaf
// to every key but Esc and Enter, and gone again with the screen restored.
#include <string>

#include "tests/harness/terminal_harness.h"

using harness::Key;
using harness::Legend;
using harness::Terminal;

namespace {
const Legend BoxColours = {{'f', 127}, {'b', 119}, {'r', 116}, {'k', 112}, {'s', 8}, {'d', 113}};

::testing::AssertionResult BoxShown(const Terminal& t, const std::string& head,
                                    const std::string& message) {
  std::string messageRow = "║ " + message + std::string(33 - message.size(), ' ') + "║░░";
  return t.Matches(21, 10,
                   {
                       "╔═════════ Fehlermeldung ══════════╗░░",
                       "║ " + head + "║░░",
                       messageRow,
                       "╚══════════════════════════════════╝░░",
                       "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
                   },
                   {
                       "ffffffffffrrrrrrrrrrrrrrrfffffffffffdd",
                       "fbkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkfss",
                       "fb" + std::string(message.size(), 'k') +
                           std::string(33 - message.size(), 'b') + "fss",
                       "ffffffffffffffffffffffffffffffffffffss",
                       "ddssssssssssssssssssssssssssssssssssss",
                   },
                   BoxColours);
}

TEST(CheckerBox, ShownUntilEscOrEnterThenTheScreenComesBack) {
  Terminal t;
  t.Start("checker_demo", {.args = {"ue1", "=A10", "pe"}});
  ASSERT_TRUE(t.WaitForText(31, 10, " Fehlermeldung "));
  EXPECT_TRUE(BoxShown(t, "Fehler   2             Linie:   2", " 'Operant' Fehlt "));
  EXPECT_FALSE(t.CursorState().visible);

  // Letters, arrows and function keys other than F1 (which explains the
  // error) do nothing.
  t.Type("x");
  t.Press(Key::Up);
  t.Press(Key::F2);
  t.Type(" ");
  ASSERT_TRUE(t.WaitStable(150));
  EXPECT_TRUE(BoxShown(t, "Fehler   2             Linie:   2", " 'Operant' Fehlt "));

  t.Press(Key::Enter);
  ASSERT_TRUE(t.WaitForText(3, 22, "CheckError 1"));
  // The desktop under the box is back, and the store holds what the checker
  // left: the first line rewritten, the line in error partly, "pe" untouched.
  EXPECT_TRUE(t.Matches(21, 10, {"░░░░"}, {"dddd"}, BoxColours));
  EXPECT_TRUE(t.Matches(41, 2, {"U  E      1", "=  A1     0", "pe         "}));
  EXPECT_TRUE(t.Matches(3, 2, {"ue1        ", "=A10       "}));
  t.Type("q");
  ASSERT_TRUE(t.WaitExit());
  EXPECT_EQ(t.ExitCode(), 0);
}

TEST(CheckerBox, EscClosesAndACleanProgramShowsNoBox) {
  Terminal t;
  t.Start("checker_demo", {.args = {"u(", "ue1", "pe"}});
  ASSERT_TRUE(t.WaitForText(31, 10, " Fehlermeldung "));
  EXPECT_TRUE(BoxShown(t, "Fehler   7             Linie:   3", " )  Klammer fehlt "));
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitForText(3, 22, "CheckError 1"));
  t.Type("q");
  ASSERT_TRUE(t.WaitExit());

  Terminal clean;
  clean.Start("checker_demo", {.args = {"UE1", "=A1", "PE"}});
  ASSERT_TRUE(clean.WaitForText(3, 22, "CheckError 0"));
  EXPECT_TRUE(clean.Matches(41, 2, {"U  E      1", "=  A      1", "PE         "}));
  EXPECT_TRUE(clean.Matches(21, 10, {"░░░░"}, {"dddd"}, BoxColours));
  clean.Type("q");
  ASSERT_TRUE(clean.WaitExit());
}
}  // namespace
