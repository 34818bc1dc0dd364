// The command line against files and names made to hurt: what a pupil's
// scenario or a planted name holds never reaches the terminal as control
// characters, a scenario reads however its lines end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/command_line_support.h"

using cli_e2e::Outcome;
using cli_e2e::ProgramBytes;
using cli_e2e::Workspace;

namespace {
constexpr uid_t Nobody = 65534;

// kalvex run to its end, or killed after a generous deadline: a dump that
// waits for a reader must fail the test, not hang the suite.
Outcome KalvexWithin(const Workspace& w, const std::vector<std::string>& args, int seconds = 20) {
  pid_t pid = w.Spawn(args);
  int wstatus = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  Outcome o;
  while (waitpid(pid, &wstatus, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      o.err = w.Read(".stderr");
      return o;  // status -1: it hung
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  o.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  o.out = w.Read(".stdout");
  o.err = w.Read(".stderr");
  return o;
}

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
      {{"--test", "gut.kvx", "schritt.scn"}, "schritt.scn:1: unbekannter Schritt '?]0;pwn?' (set, wait, expect, hand, plant oder points)\n"},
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

namespace {
// The dump is written as the editor saves: through no link another user
// planted in a shared directory, and never into a pipe, a device or a
// directory, each refused at once.
TEST(CommandLineHardening, DumpTargetsThatAreNoFileOfTheUsersAreRefusedAtOnce) {
  Workspace w;
  w.Write("gut.kvx", ProgramBytes({"UE1", "UE2", "=A 10", "PE"}));
  ASSERT_EQ(mkfifo(w.Path("pipe.vcd").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(w.Path("ordner.vcd").c_str(), 0700), 0);
  struct Case {
    std::string dump;
    std::string err;
  } cases[] = {
      {"pipe.vcd", "pipe.vcd: ist keine gewöhnliche Datei\n"},
      {"ordner.vcd", "ordner.vcd: ist keine gewöhnliche Datei\n"},
      {"/dev/null", "/dev/null: ist keine gewöhnliche Datei\n"},
  };
  for (const Case& c : cases) {
    Outcome o = KalvexWithin(w, {"--run", "--scans", "3", "--vcd", c.dump, "gut.kvx"});
    EXPECT_EQ(o.status, 2) << c.dump << " (-1: it did not end)";
    EXPECT_EQ(o.err, c.err);
  }
  // The user's own link is followed, as by a save.
  ASSERT_EQ(symlink("echt.vcd", w.Path("link.vcd").c_str()), 0);
  Outcome o = KalvexWithin(w, {"--run", "--scans", "3", "--vcd", "link.vcd", "gut.kvx"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(w.Read("echt.vcd").rfind("$version", 0), 0u);
}

TEST(CommandLineHardening, DumpFollowsNoLinkPlantedInASharedDirectory) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to plant a link as another user";
  Workspace w;
  w.Write("gut.kvx", ProgramBytes({"UE1", "UE2", "=A 10", "PE"}));
  w.Write("opfer.kvx", "VICTIM\r\n");
  ASSERT_EQ(chmod(w.Dir().c_str(), 0755), 0);
  ASSERT_EQ(mkdir(w.Path("shared").c_str(), 0777), 0);
  ASSERT_EQ(chmod(w.Path("shared").c_str(), 01777), 0);
  ASSERT_EQ(symlink("../opfer.kvx", w.Path("shared/trace.vcd").c_str()), 0);
  ASSERT_EQ(lchown(w.Path("shared/trace.vcd").c_str(), Nobody, Nobody), 0);
  Outcome o = KalvexWithin(w, {"--run", "--scans", "3", "--vcd", "shared/trace.vcd", "gut.kvx"});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "shared/trace.vcd: ist eine Verknüpfung eines anderen Benutzers: ihr wird nicht gefolgt\n");
  EXPECT_EQ(w.Read("opfer.kvx"), "VICTIM\r\n");
}
}  // namespace

namespace {
// The run is under way once its dump has grown past the first block the
// writer gives the file: the blinking program changes A1 every scan.
bool WaitForScans(const Workspace& w, const std::string& name) {
  for (int i = 0; i < 4000; ++i) {
    struct stat st;
    if (stat(w.Path(name).c_str(), &st) == 0 && st.st_size >= 65536) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// A record of a value change dump: a time stamp, a one-bit change, a
// vector change or the end of the first values.
bool CompleteRecord(const std::string& line) {
  if (line == "$end") return true;
  if (line.size() >= 2 && line[0] == '#') return line.find_first_not_of("0123456789", 1) == std::string::npos;
  if (line.size() >= 2 && (line[0] == '0' || line[0] == '1')) return line.find(' ') == std::string::npos;
  return line.size() >= 4 && line[0] == 'b' && line.find(' ') != std::string::npos;
}

// A run or test with an end that Ctrl-C, SIGTERM or SIGHUP cuts short stops
// at the end of the scan under way: the report so far, a dump that ends
// with a whole record, and 128 + the signal.
TEST(CommandLineHardening, AStopSignalEndsARunWithItsReportAndAClosedDump) {
  struct Case {
    std::vector<std::string> args;
    int sig;
  } cases[] = {
      {{"--run", "--time", "80000s", "--vcd", "t.vcd", "blink.kvx"}, SIGINT},
      {{"--run", "--scans", "1000000000", "--vcd", "t.vcd", "blink.kvx"}, SIGTERM},
      {{"--run", "--json", "--time", "80000s", "--vcd", "t.vcd", "blink.kvx"}, SIGHUP},
      {{"--test", "--vcd", "t.vcd", "blink.kvx", "lang.scn"}, SIGINT},
      {{"--test", "--json", "--vcd", "t.vcd", "blink.kvx", "lang.scn"}, SIGHUP},
  };
  for (const Case& c : cases) {
    Workspace w;
    w.Write("blink.kvx", ProgramBytes({"UNA1", "=A1", "PE"}));
    // The expectation after the long wait is never reached, so not judged.
    w.Write("lang.scn", "set E1=1\nwait 80000s\nexpect A1=0 A2=1\n");
    std::string line;
    for (const std::string& a : c.args) line += " " + a;
    pid_t pid = w.Spawn(c.args);
    ASSERT_TRUE(WaitForScans(w, "t.vcd")) << line;
    kill(pid, c.sig);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    ASSERT_TRUE(WIFEXITED(wstatus)) << line << ": ended by signal " << WTERMSIG(wstatus);
    EXPECT_EQ(WEXITSTATUS(wstatus), 128 + c.sig) << line;
    std::string out = w.Read(".stdout"), err = w.Read(".stderr");
    if (c.args[0] == "--test" && c.args[1] == "--json") {
      EXPECT_NE(out.find("\"result\":\"abgebrochen\""), std::string::npos) << line << "\n" << out;
      // The scenario cut short in its wait has not passed.
      EXPECT_NE(out.find("\"scenarios\":1,\"passed\":0,"), std::string::npos) << line << "\n" << out;
    } else if (c.args[0] == "--test") {
      EXPECT_EQ(out, "") << line;
    } else if (c.args[1] == "--json") {
      EXPECT_EQ(out.rfind("{\"file\":\"blink.kvx\"", 0), 0u) << line << "\n" << out;
    } else {
      EXPECT_NE(out.find("Akku1 = 0\nAkku2 = 0\n"), std::string::npos) << line << "\n" << out;
    }
    const char* name = c.sig == SIGINT ? "SIGINT" : c.sig == SIGTERM ? "SIGTERM" : "SIGHUP";
    EXPECT_EQ(err.rfind(std::string("kalvex: durch ") + name + " nach ", 0), 0u) << line << "\n" << err;
    std::string vcd = w.Read("t.vcd");
    ASSERT_GT(vcd.size(), 65536u) << line;
    EXPECT_EQ(vcd.back(), '\n') << line;
    size_t last = vcd.rfind('\n', vcd.size() - 2);
    ASSERT_NE(last, std::string::npos) << line;
    std::string lastLine = vcd.substr(last + 1, vcd.size() - last - 2);
    EXPECT_TRUE(CompleteRecord(lastLine)) << line << ": the dump ends with \"" << lastLine << "\"";
  }
}
}  // namespace
