// kalvex --run and --test with --modbus, without a terminal: a plant
// drives a running program until SIGTERM (SIGINT, SIGHUP) ends it with its report and
// status 0; the modes that run nothing refuse the server.
#include <gtest/gtest.h>
#include <modbus.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/e2e/command_line_support.h"

namespace {
using cli_e2e::Example;
using cli_e2e::Workspace;

// kalvex started in the background, its output in the workspace's files.
struct Background {
  const Workspace& w;
  pid_t pid = -1;
  Background(const Workspace& ws, const std::vector<std::string>& args) : w(ws), pid(ws.Spawn(args)) {}
  ~Background() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  // The port kalvex names on standard error once it serves; 0 when it
  // does not within a few seconds.
  int Port() const {
    for (int i = 0; i < 800; ++i) {
      std::string err = w.Read(".stderr");
      size_t at = err.find("127.0.0.1:");
      if (at != std::string::npos && err.find('\n', at) != std::string::npos) return std::atoi(err.c_str() + at + 10);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
  }
  int Stop(int sig) {
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
};
}  // namespace

TEST(ModbusCommandLine, APlantDrivesARunUntilSigtermEndsItWithTheReport) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    Workspace w;
    Background k(w, {"--modbus", "0", "--modbus-map", "plant", "--run", Example("RSR.KVX")});
    int port = k.Port();
    ASSERT_NE(port, 0) << w.Read(".stderr");
    EXPECT_NE(w.Read(".stderr").find("(plant)"), std::string::npos);
    modbus_t* plant = modbus_new_tcp("127.0.0.1", port);
    ASSERT_EQ(modbus_connect(plant), 0);
    ASSERT_EQ(modbus_write_bit(plant, 0, 1), 1);  // E1 sets A10
    uint8_t a10 = 0;
    // The write takes effect at the next scan; a read may come before it.
    for (int i = 0; i < 1000 && a10 == 0; ++i) ASSERT_EQ(modbus_read_input_bits(plant, 9, 1, &a10), 1);
    EXPECT_EQ(a10, 1);
    ASSERT_EQ(modbus_write_bit(plant, 0, 0), 1);
    modbus_close(plant);
    modbus_free(plant);
    EXPECT_EQ(k.Stop(sig), 0);
    EXPECT_NE(w.Read(".stdout").find("A10 = 1"), std::string::npos) << w.Read(".stdout");
  }
}

TEST(ModbusCommandLine, ATestRunsItsScenarioWithTheServerOn) {
  Workspace w;
  cli_e2e::Outcome o = w.Kalvex({"--modbus", "0", "--test", Example("RSR.KVX"), Example("RSR.scn")});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "");
}

TEST(ModbusCommandLine, ModesThatRunNothingRefuseTheServer) {
  for (const char* mode : {"--check", "--list", "--table"}) {
    Workspace w;
    cli_e2e::Outcome o = w.Kalvex({"--modbus", "0", mode, Example("RSR.KVX")});
    EXPECT_EQ(o.status, 2) << mode;
    EXPECT_NE(o.err.find("--modbus gilt nur mit --run, --test"), std::string::npos) << o.err;
  }
}
