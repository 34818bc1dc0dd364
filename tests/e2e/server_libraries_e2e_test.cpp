// The classroom server's libraries belong to kalvex-serve alone: a kalvex
// in the editor or on the run screen, with or without a Modbus server or a
// plant, maps none of them. A kalvex that took them in again would start
// slower and hold megabytes more than it needs in every terminal.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/terminal_harness.h"

using harness::Terminal;

namespace {
const char* const ServerLibraries[] = {"libwebsockets.so", "libssl.so", "libcrypto.so", "libvterm.so"};

// The server's libraries the running program has mapped, by name.
std::vector<std::string> ServerLibrariesMapped(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::stringstream all;
  all << maps.rdbuf();
  std::vector<std::string> found;
  for (const char* lib : ServerLibraries)
    if (all.str().find(lib) != std::string::npos) found.push_back(lib);
  return found;
}
}  // namespace

TEST(ServerLibraries, NoKalvexAtTheTerminalMapsThem) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool run;  // Alt-A after the editor is up
  };
  const Case cases[] = {
      {"editor", {"prog.kvx"}, false},
      {"run screen", {"prog.kvx"}, true},
      {"Modbus server on the run screen", {"--modbus", "0", "prog.kvx"}, true},
      {"plant", {"--plant", "tank", "prog.kvx"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Terminal t;
    t.WriteFile("prog.kvx", "ue1\r\n=a1\r\npe\r\n");
    t.Start("kalvex", {.args = c.args});
    if (c.args[0] == "--plant") {
      ASSERT_TRUE(t.WaitForText(1, 1, " Ausführungsteil")) << t.Picture();
    } else {
      ASSERT_TRUE(t.WaitForTextAnywhere("PROG.KVX")) << t.Picture();
    }
    if (c.run) {
      t.Alt('a');
      ASSERT_TRUE(t.WaitForText(1, 1, " Ausführungsteil")) << t.Picture();
    }
    EXPECT_EQ(ServerLibrariesMapped(t.Pid()), std::vector<std::string>{});
  }
}
