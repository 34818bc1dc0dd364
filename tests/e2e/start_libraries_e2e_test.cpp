// What a start maps: the classroom server's libraries belong to
// kalvex-serve alone, and libmodbus is opened only by a Modbus server (or
// an I/O coupler). A kalvex that took them in again would start slower and
// hold more memory than it needs in every terminal.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/terminal_harness.h"

using harness::Terminal;

namespace {
const char* const Libraries[] = {"libwebsockets.so", "libssl.so", "libcrypto.so", "libvterm.so", "libmodbus.so",
                                 "libtinfo.so"};

// Those of the libraries above that the running program has mapped.
std::vector<std::string> Mapped(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::stringstream all;
  all << maps.rdbuf();
  std::vector<std::string> found;
  for (const char* lib : Libraries)
    if (all.str().find(lib) != std::string::npos) found.push_back(lib);
  return found;
}
}  // namespace

TEST(StartLibraries, EachStartMapsOnlyWhatItUses) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool run;  // Alt-A after the editor is up
    std::vector<std::string> mapped;
  };
  const Case cases[] = {
      {"editor", {"prog.kvx"}, false, {}},
      {"run screen", {"prog.kvx"}, true, {}},
      {"plant", {"--plant", "tank", "prog.kvx"}, false, {}},
      {"Modbus server on the run screen", {"--modbus", "0", "prog.kvx"}, true, {"libmodbus.so"}},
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
    EXPECT_EQ(Mapped(t.Pid()), c.mapped);
  }
}
