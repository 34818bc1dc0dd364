// The command line against files and names made to hurt: what a pupil's
// scenario or a planted name holds never reaches the terminal as control
// characters, a scenario reads however its lines end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/command_line_support.h"

using cli_e2e::Outcome;
using cli_e2e::ProgramBytes;
using cli_e2e::Workspace;

namespace {
// The bytes a terminal would act on: C0 controls but the line end, DEL,
// and C1 controls in UTF-8.
bool HasControl(const std::string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) <= 0x9F) return true;
  }
  return false;
}

TEST(CommandLineHardening, MessagesCarryNoControlCharactersOfFilesOrNames) {
  Workspace w;
  w.Write("gut.kvx", ProgramBytes({"UE1", "UE2", "=A 10", "PE"}));
  // Each fault of a scenario quotes what the file holds.
  w.Write("einheit.scn", std::string("wait 5 \x1b[2J\x07\0min\n", 16));
  w.Write("schritt.scn", "\x1b]0;pwn\x07 E1=1\n");
  w.Write("operand.scn", "expect \x1b[31mA1=1\n");
  w.Write("wert.scn", "set E1=\x1b[5m\n");
  w.Write("zyklen.scn", "wait \x9b\x32J scans\n");
  struct Case {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"--test", "gut.kvx", "einheit.scn"}, "einheit.scn:1: wait '5 ?[2j??min': unbekannte Zeiteinheit '?[2j??min' (us, ms oder s)\n"},
      {{"--test", "gut.kvx", "schritt.scn"}, "schritt.scn:1: unbekannter Schritt '?]0;pwn?' (set, wait oder expect)\n"},
      {{"--test", "gut.kvx", "operand.scn"}, nullptr},
      {{"--test", "gut.kvx", "wert.scn"}, nullptr},
      {{"--test", "gut.kvx", "zyklen.scn"}, nullptr},
      // Names from the command line.
      {{"--check", "\x1b]2;x\x07.kvx"}, nullptr},
      {{"--run", "--time", "5\x1b[H", "gut.kvx"}, nullptr},
      {{"--run", "--set", "E\x07", "gut.kvx"}, nullptr},
  };
  for (const Case& c : cases) {
    Outcome o = w.Kalvex(c.args);
    std::string line;
    for (const std::string& a : c.args) line += " " + a;
    EXPECT_NE(o.status, 0) << line;
    EXPECT_FALSE(o.err.empty() && o.out.empty()) << line;
    EXPECT_FALSE(HasControl(o.err)) << line << "\n" << o.err;
    EXPECT_FALSE(HasControl(o.out)) << line << "\n" << o.out;
    if (c.err != nullptr) {
      EXPECT_EQ(o.err, c.err) << line;
    }
  }
}

TEST(CommandLineHardening, ScenarioWithCrLineEndsRunsLineByLine) {
  Workspace w;
  w.Write("gut.kvx", ProgramBytes({"UE1", "UE2", "=A 10", "PE"}));
  w.Write("ok.scn", "set E1=1 E2=1\rwait 1 scan\rexpect A10=1\r");
  w.Write("miss.scn", "# A10 braucht beide\rset E1=1\rwait 1 scan\rexpect A10=1\r");
  Outcome ok = w.Kalvex({"--test", "gut.kvx", "ok.scn"});
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(ok.err, "");
  Outcome miss = w.Kalvex({"--test", "gut.kvx", "miss.scn"});
  EXPECT_EQ(miss.status, 1) << miss.err;
  EXPECT_EQ(miss.out, "miss.scn:4: erwartet A10=1, ist 0\n");
}
}  // namespace
