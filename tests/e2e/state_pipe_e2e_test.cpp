// The state a served session tells the classroom server over the pipe the
// server names in KALVEX_STATE_FD: read here as the server reads it, from
// a real kalvex in a pseudo-terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "tests/harness/terminal_harness.h"

using harness::Key;
using harness::Terminal;

namespace {
// The reading end stays with the test; the writing end goes to kalvex only.
struct StateReader {
  int readEnd = -1;
  int writeEnd = -1;
  std::string pending;
  std::vector<std::string> lines;

  StateReader() {
    int ends[2];
    if (pipe(ends) != 0) return;
    readEnd = ends[0];
    writeEnd = ends[1];
    fcntl(readEnd, F_SETFD, FD_CLOEXEC);
    fcntl(readEnd, F_SETFL, O_NONBLOCK);
  }
  ~StateReader() {
    if (readEnd >= 0) close(readEnd);
    CloseWriteEnd();
  }
  void CloseWriteEnd() {
    if (writeEnd >= 0) close(writeEnd);
    writeEnd = -1;
  }
  // Reads what is there, waiting at most ms; false at the end of the pipe.
  bool Read(int ms) {
    pollfd p = {readEnd, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return true;
    char buf[4096];
    ssize_t n = read(readEnd, buf, sizeof buf);
    if (n <= 0) return n < 0;
    pending.append(buf, static_cast<size_t>(n));
    for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
      lines.push_back(pending.substr(0, nl));
      pending.erase(0, nl + 1);
    }
    return true;
  }
  // Waits for a line after the first `from` that holds every part.
  bool WaitFor(const std::vector<std::string>& parts, size_t from = 0, int ms = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (size_t seen = from;;) {
      for (; seen < lines.size(); ++seen) {
        bool all = true;
        for (const std::string& p : parts) all = all && lines[seen].find(p) != std::string::npos;
        if (all) return true;
      }
      if (std::chrono::steady_clock::now() >= end || !Read(50)) return false;
    }
  }
  std::string All() const {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
  }
};

void StartServed(Terminal& t, StateReader& r, const std::vector<std::string>& args = {}) {
  t.Start("kalvex", {.args = args, .env = {{"KALVEX_STATE_FD", std::to_string(r.writeEnd)}}});
  r.CloseWriteEnd();
  ASSERT_TRUE(t.WaitForTextAnywhere("Datei"));
}
}  // namespace

TEST(StatePipe, TheEditorMenuAndProgramAreReportedAsTheyChange) {
  Terminal t;
  StateReader r;
  StartServed(t, r);
  ASSERT_TRUE(r.WaitFor({R"("screen":"editor")", R"("file":"NONAME.KVX","named":false)", R"("changed":false)", R"("check":null)",
                         R"("running":false)", R"("outputs":"")"}))
      << r.All();
  t.Type("ue1");
  ASSERT_TRUE(r.WaitFor({R"("screen":"editor")", R"("changed":true)"})) << r.All();
  t.Alt('d');
  ASSERT_TRUE(t.WaitForTextAnywhere("Speichern"));
  ASSERT_TRUE(r.WaitFor({R"("screen":"menu")"})) << r.All();
  t.Press(Key::Esc);
  ASSERT_TRUE(r.WaitFor({R"("screen":"editor")", R"("changed":true)"}, r.lines.size())) << r.All();
}

TEST(StatePipe, ARunReportsItsOutputsAndTheCheckItsError) {
  Terminal t;
  StateReader r;
  t.WriteFile("prog.kvx", "ue1\r\n=a2\r\npe\r\n");
  StartServed(t, r, {"prog.kvx"});
  ASSERT_TRUE(r.WaitFor({R"("file":"PROG.KVX","named":true)", R"("lines":3)", R"("changed":false)"})) << r.All();
  t.Alt('a');
  ASSERT_TRUE(t.WaitForText(1, 1, " Ausführungsteil"));
  ASSERT_TRUE(r.WaitFor({R"("screen":"run")", R"("running":true)", R"("check":{"code":0,"line":0})",
                         R"("paused":false)", R"("outputs":"00000000000000000000000000")"}))
      << r.All();
  // Space under E1 lights A2 through the "=" line.
  t.Type(" ");
  ASSERT_TRUE(r.WaitFor({R"("screen":"run")", R"("outputs":"01000000000000000000000000")"})) << r.All();
  t.Press(Key::Esc);
  ASSERT_TRUE(r.WaitFor({R"("screen":"editor")", R"("running":false)", R"("outputs":"")"}, r.lines.size()))
      << r.All();

  // A line the checker refuses: the box is a dialog, its error the check's.
  t.Press(Key::Up, 4);
  t.Type("x");
  t.Alt('a');
  ASSERT_TRUE(t.WaitForTextAnywhere("Fehler"));
  ASSERT_TRUE(r.WaitFor({R"("screen":"dialog")"}, r.lines.size())) << r.All();
  t.Press(Key::Esc);
  ASSERT_TRUE(r.WaitFor({R"("screen":"editor")", R"("check":{"code":)", R"("line":1})", R"("changed":true)"},
                        r.lines.size()))
      << r.All();
  EXPECT_EQ(r.lines.back().find(R"("code":0,)"), std::string::npos) << r.All();
}

// Changes quicker than the gap are sent together once it is over, even when
// the pupil then sits still; a key that changes nothing sends nothing.
TEST(StatePipe, HeldBackChangesArriveAndNothingRepeats) {
  Terminal t;
  StateReader r;
  StartServed(t, r);
  ASSERT_TRUE(r.WaitFor({R"("screen":"editor")"})) << r.All();
  auto start = std::chrono::steady_clock::now();
  t.Alt('d');
  t.Press(Key::Esc);
  t.Type("u");
  ASSERT_TRUE(t.WaitForText(1, 2, "u"));
  ASSERT_TRUE(r.WaitFor({R"("screen":"editor")", R"("changed":true)"})) << r.All();
  size_t settled = r.lines.size();
  // The cursor's moves are no part of the state: the next line is the menu's.
  t.Press(Key::Down);
  t.Press(Key::Up);
  t.Alt('d');
  ASSERT_TRUE(r.WaitFor({R"("screen":"menu")"}, settled)) << r.All();
  EXPECT_NE(r.lines[settled].find(R"("screen":"menu")"), std::string::npos) << r.All();
  // At most one line per fifth of a second.
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LE(static_cast<double>(r.lines.size()), 2 + seconds * 5) << r.All();
  for (size_t i = 1; i < r.lines.size(); ++i) EXPECT_NE(r.lines[i], r.lines[i - 1]) << r.All();
}

// Every save that reached the disk counts, also one that leaves the rest
// of the state as it was (F2 on an unchanged program) and one that follows
// a change within the gap: the server grades each save by this count.
TEST(StatePipe, EverySaveIsCounted) {
  Terminal t;
  StateReader r;
  t.WriteFile("prog.kvx", "ue1\r\n=a2\r\npe\r\n");
  StartServed(t, r, {"prog.kvx"});
  ASSERT_TRUE(r.WaitFor({R"("file":"PROG.KVX","named":true,"changed":false)", R"("saves":0})"})) << r.All();
  struct Step {
    const char* what;
    std::string typed;  // before the saves
    int saves;          // F2 pressed this often
    int total;          // the count afterwards
  };
  const std::vector<Step> steps = {
      {"a save of the unchanged program", "", 1, 1},
      {"a change and its save within one gap", "x", 1, 2},
      {"two saves in a row", "", 2, 4},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    size_t from = r.lines.size();
    t.Type(s.typed);
    for (int i = 0; i < s.saves; ++i) t.Press(Key::F2);
    ASSERT_TRUE(r.WaitFor({R"("changed":false)", "\"saves\":" + std::to_string(s.total) + "}"}, from)) << r.All();
  }
  EXPECT_NE(t.ReadFile("prog.kvx").find("x"), std::string::npos);
  for (size_t i = 1; i < r.lines.size(); ++i) EXPECT_NE(r.lines[i], r.lines[i - 1]) << r.All();
}

// Only a pipe or socket named by the variable is written to; without the
// variable the descriptor the session inherits gets nothing.
TEST(StatePipe, WithoutAUsablePipeNothingIsWritten) {
  struct Case {
    const char* what;
    bool named;
    std::string value;
  };
  const std::vector<Case> cases = {
      {"no variable", false, ""},
      {"not a number", true, "x7"},
      {"the terminal", true, "1"},
      {"a closed descriptor", true, "999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StateReader pipe;
    Terminal t;
    harness::LaunchOptions o;
    if (c.named) o.env = {{"KALVEX_STATE_FD", c.value}};
    t.Start("kalvex", o);
    pipe.CloseWriteEnd();
    ASSERT_TRUE(t.WaitForTextAnywhere("Datei"));
    t.Type("ue1");
    ASSERT_TRUE(t.WaitForText(1, 2, "ue1"));
    t.Signal(SIGKILL);
    ASSERT_TRUE(t.WaitUntil([&] { return !t.Running(); }));
    // The end of the pipe comes with nothing before it.
    char b;
    fcntl(pipe.readEnd, F_SETFL, 0);
    EXPECT_EQ(read(pipe.readEnd, &b, 1), 0);
  }
  // A regular file, writable, named by the variable stays empty.
  Terminal t;
  t.WriteFile("state.txt", "");
  int fd = open(t.PathOf("state.txt").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  t.Start("kalvex", {.env = {{"KALVEX_STATE_FD", std::to_string(fd)}}});
  close(fd);
  ASSERT_TRUE(t.WaitForTextAnywhere("Datei"));
  t.Type("ue1");
  ASSERT_TRUE(t.WaitForText(1, 2, "ue1"));
  t.Alt('d');
  ASSERT_TRUE(t.WaitForTextAnywhere("Speichern"));
  EXPECT_EQ(t.ReadFile("state.txt"), "");
}

// The help viewer is a child program: its wait reports it all the same,
// and the editor's return is reported too.
TEST(StatePipe, TheHelpViewerIsReportedWhileItRuns) {
  Terminal t;
  StateReader r;
  StartServed(t, r);
  ASSERT_TRUE(r.WaitFor({R"("screen":"editor")"})) << r.All();
  t.Alt('h');
  ASSERT_TRUE(t.WaitForTextAnywhere("Hilfe Menü")) << t.Picture();
  ASSERT_TRUE(r.WaitFor({R"("screen":"help")"})) << r.All();
  t.Press(Key::Esc);
  ASSERT_TRUE(r.WaitFor({R"("screen":"editor")"}, r.lines.size())) << r.All();
}
