// The Modbus server as the run screen serves it: a paused run still
// answers and shows a client's input, which the next step sees; a forced
// input keeps its value and its label against a client.
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include "runscreen/force_marks.h"
#include "runscreen/run_screen.h"
#include "tests/unit/modbus_support.h"
#include "tests/unit/sim_watch_support.h"

using namespace modbus_test;

namespace {
class ModbusRunScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    kxtest::FreshState();
    StartServer(ModbusMapKind::Plant);
    LoadProgram({"U E 1", "= A 1", "PE"});
    StartRun();
    RunScan();
  }
  void TearDown() override { ModbusStop(); }

  // A client's call while the run loop goes on from poll point to poll
  // point (held steps while paused), as on the screen.
  static int WhileRunning(const std::function<int(modbus_t*)>& call) {
    Client c;
    std::atomic<bool> done{false};
    int rc = 0;
    std::thread t([&] {
      rc = call(c.ctx);
      done = true;
    });
    // A held step idles for keys without waiting in a headless run; the
    // pause keeps the loop from counting out the script's idle polls
    // while the client's thread waits to be scheduled.
    while (!done) {
      RunToPollPoint();
      usleep(50);
    }
    t.join();
    return rc;
  }
};

constexpr int E1Column = 5, InputRow = 7;
}  // namespace

TEST_F(ModbusRunScreen, APausedRunAnswersAndTheNextStepSeesTheWrite) {
  watch::Press(watch::F6);
  ASSERT_TRUE(RunPaused);
  ASSERT_EQ(WhileRunning([](modbus_t* ctx) { return modbus_write_bit(ctx, 0, 1); }), 1);
  EXPECT_EQ(ProcessImage.Input[1], 1);
  EXPECT_EQ(watch::Attr(InputRow, E1Column), OnAttribute);
  EXPECT_EQ(ProcessImage.Output[1], 0);  // nothing executed while paused
  watch::Press(watch::F6);
  RunScan();
  EXPECT_EQ(ProcessImage.Output[1], 1);
}

TEST_F(ModbusRunScreen, AForcedInputKeepsItsValueAndLabel) {
  watch::Press(watch::F9);
  watch::Press(watch::F9);  // E1 forced 0
  ASSERT_EQ(InputForce[1], Force::Zero);
  ASSERT_EQ(WhileRunning([](modbus_t* ctx) { return modbus_write_bit(ctx, 0, 1); }), 1);
  RunScan();
  EXPECT_EQ(ProcessImage.Input[1], 0);
  EXPECT_EQ(ProcessImage.Output[1], 0);
  EXPECT_EQ(watch::Attr(InputRow, E1Column), ForcedOffAttribute);
}
