// The one scan cycle without a screen: which writer of an input the line
// sees when several write it, and what each command of the front ends does.
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "cli/io_map_file.h"
#include "controller/controller_clock.h"
#include "couplers/coupler_links.h"
#include "core/globals.h"
#include "platform/parport.h"
#include "plants/plant.h"
#include "runtime/attachment.h"
#include "runtime/commands.h"
#include "runtime/line_notes.h"
#include "runtime/plant_run.h"
#include "runtime/port_io.h"
#include "runtime/run_view.h"
#include "runtime/runtime.h"
#include "tests/unit/coupler_fake.h"
#include "tests/unit/modbus_support.h"
#include "tests/unit/sim_support.h"

namespace {
void Scan() {
  do RuntimeRun(MaxLines);
  while (!RuntimeScanEnded());
}

// --- precedence ---

// The writers of an input, in the order of the attachment table; the
// user's key comes first, at the poll point before the scan.
enum class Writer { Key, Port, Modbus, Coupler, Plant, Force };

const char* Name(Writer w) {
  switch (w) {
    case Writer::Key: return "key";
    case Writer::Port: return "port";
    case Writer::Modbus: return "modbus";
    case Writer::Coupler: return "coupler";
    case Writer::Plant: return "plant";
    case Writer::Force: return "force";
  }
  return "?";
}

// The door plant writes E5 (door closed) 1 while the door stands still.
constexpr int Input = 5;
constexpr uint8_t PlantValue = 1;

// A client's write of E5 (coil 4 of the plant map), served at the
// runtime's poll points as a front end serves them.
void ClientWrites(uint8_t v) {
  modbus_test::Client c;
  std::atomic<bool> done{false};
  std::thread t([&] {
    EXPECT_EQ(modbus_write_bit(c.ctx, Input - 1, v), 1);
    done = true;
  });
  uint64_t now = 0;
  while (!done) {
    now += ModbusPollMicros;
    RuntimePollPoint(now);
    usleep(100);
  }
  t.join();
}

// The simulated coupler whose discrete input 0 is E5.
coupler_test::FakeCoupler* device = nullptr;

// The coupler's input to v: its thread reads it in its next poll, the next
// scan takes it.
void DeviceSwitches(uint8_t v) {
  device->SetDiscreteInput(0, v == 1);
  EXPECT_TRUE(coupler_test::Eventually([&] {
    uint32_t applied;
    return ((CouplerInputs(&applied) >> Input) & 1u) == v;
  }));
}

// Each writer puts value v on E5 in its place: the key and the client at
// the poll point, the port through its status lines, the plant by itself
// at the scan's start, the force by F9 (once: 1, twice: 0).
void Prepare(Writer w, uint8_t v) {
  switch (w) {
    case Writer::Key: RuntimeSetInput(Input, v); break;
    case Writer::Port: ParFake.status = StatusDecodeTable[v == 1 ? 1u << (Input - 1) : 0]; break;
    case Writer::Modbus: ClientWrites(v); break;
    case Writer::Coupler: DeviceSwitches(v); break;
    case Writer::Plant: break;
    case Writer::Force:
      RuntimeCycleForce(false, Input);
      if (v == 0) RuntimeCycleForce(false, Input);
      break;
  }
}

struct Pair {
  Writer earlier;
  Writer later;
};

class Precedence : public ::testing::TestWithParam<Pair> {
 protected:
  void SetUp() override {
    kxtest::FreshState();
    ParUseFake(true);
  }
  void TearDown() override {
    ModbusStop();
    PortOn = 0;
    ParUseFake(false);
  }
};

TEST_P(Precedence, TheLaterRowWins) {
  const Pair p = GetParam();
  bool uses[6] = {};
  uses[static_cast<int>(p.earlier)] = uses[static_cast<int>(p.later)] = true;
  LoadProgram({"U E 5", "= M 1", "PE"});
  if (uses[static_cast<int>(Writer::Port)]) PortOn = 1;
  if (uses[static_cast<int>(Writer::Modbus)]) modbus_test::StartServer(ModbusMapKind::Plant);
  coupler_test::FakeCoupler dev;
  if (uses[static_cast<int>(Writer::Coupler)]) {
    ASSERT_TRUE(dev.StartTcp());
    device = &dev;
    IoMap map;
    std::string error;
    ASSERT_TRUE(ParseIoMap("device d tcp 127.0.0.1:" + std::to_string(dev.Port()) + " unit 1\npoll 1ms\nE5 d di 0\n",
                           "t.map", &map, &error))
        << error;
    CouplersConfigure(map);
  }
  if (uses[static_cast<int>(Writer::Plant)]) ShownPlant = static_cast<uint8_t>(PlantByName("Tor") + 1);
  RuntimeClockStart(0);
  RuntimeBegin();
  if (uses[static_cast<int>(Writer::Coupler)]) {
    ASSERT_TRUE(coupler_test::Eventually([] { return CouplerDeviceStatus(0).state == CouplerState::Connected; }));
  }
  Scan();
  // The later writer's value is the other one than the earlier's; the
  // plant's is fixed.
  uint8_t later = p.earlier == Writer::Plant ? 1 - PlantValue : p.later == Writer::Plant ? PlantValue : 1;
  Prepare(p.earlier, 1 - later);
  Prepare(p.later, later);
  Scan();
  // What the line saw: a client's write stands over the port's reading for
  // the step after the poll point, the port reads its lines again later.
  EXPECT_EQ(ProcessImage.Flag[1], later) << Name(p.earlier) << " before " << Name(p.later);
  RuntimeEnd();
  CouplersUnconfigure();
  device = nullptr;
}

std::string PairName(const ::testing::TestParamInfo<Pair>& info) {
  return std::string(Name(info.param.earlier)) + "_then_" + Name(info.param.later);
}

INSTANTIATE_TEST_SUITE_P(EveryPair, Precedence,
                         ::testing::Values(Pair{Writer::Key, Writer::Port}, Pair{Writer::Key, Writer::Modbus},
                                           Pair{Writer::Key, Writer::Plant}, Pair{Writer::Key, Writer::Force},
                                           Pair{Writer::Key, Writer::Coupler}, Pair{Writer::Port, Writer::Modbus},
                                           Pair{Writer::Port, Writer::Coupler}, Pair{Writer::Port, Writer::Plant},
                                           Pair{Writer::Port, Writer::Force}, Pair{Writer::Modbus, Writer::Coupler},
                                           Pair{Writer::Modbus, Writer::Plant}, Pair{Writer::Modbus, Writer::Force},
                                           Pair{Writer::Coupler, Writer::Plant}, Pair{Writer::Coupler, Writer::Force},
                                           Pair{Writer::Plant, Writer::Force}),
                         PairName);

TEST(AttachmentTable, RowsStandInTheOrderOfPrecedence) {
  const char* order[] = {"port", "modbus", "couplers", "plant", "force", "notes"};
  ASSERT_EQ(AttachmentCount, 6);
  for (int i = 0; i < AttachmentCount; ++i) EXPECT_STREQ(AttachmentTable[i]->name, order[i]);
}

// --- commands ---

class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    kxtest::FreshState();
    LoadProgram({"U E 1", "= A 1", "U E 2", "= A 2", "PE"});
    RuntimeClockStart(0);
    RuntimeBegin();
  }
};

TEST_F(Commands, SetInputReachesTheNextScanAndIgnoresANumberOutOfRange) {
  RuntimeSetInput(1, 1);
  RuntimeSetInput(0, 1);
  RuntimeSetInput(27, 1);
  Scan();
  EXPECT_EQ(ProcessImage.Output[1], 1);
  RuntimeSetInput(1, 7);  // any value but 0 is on
  EXPECT_EQ(ProcessImage.Input[1], 1);
  for (int n = 2; n <= IoCount; ++n) EXPECT_EQ(ProcessImage.Input[n], 0) << n;
}

TEST_F(Commands, ToggleInputSwitchesOverAndAnswersTheNewValue) {
  EXPECT_EQ(RuntimeToggleInput(2), 1);
  Scan();
  EXPECT_EQ(ProcessImage.Output[2], 1);
  EXPECT_EQ(RuntimeToggleInput(2), 0);
  Scan();
  EXPECT_EQ(ProcessImage.Output[2], 0);
}

TEST_F(Commands, CycleForceHoldsAnInputAgainstKeysThenLetsGo) {
  EXPECT_EQ(RuntimeCycleForce(false, 1), Force::One);
  RuntimeSetInput(1, 0);
  Scan();
  EXPECT_EQ(ProcessImage.Output[1], 1);
  EXPECT_NE(TakeViewInputs() & (1u << 1), 0u);
  EXPECT_EQ(RuntimeCycleForce(false, 1), Force::Zero);
  RuntimeSetInput(1, 1);
  Scan();
  EXPECT_EQ(ProcessImage.Output[1], 0);
  EXPECT_EQ(RuntimeCycleForce(false, 1), Force::None);
  RuntimeSetInput(1, 1);
  Scan();
  EXPECT_EQ(ProcessImage.Output[1], 1);
}

TEST_F(Commands, CycleForceHoldsAnOutputAgainstTheProgram) {
  RuntimeSetInput(2, 1);
  EXPECT_EQ(RuntimeCycleForce(true, 2), Force::One);
  EXPECT_EQ(RuntimeCycleForce(true, 2), Force::Zero);
  Scan();
  EXPECT_EQ(ProcessImage.Output[2], 0);
  EXPECT_EQ(RuntimeCycleForce(true, 0), Force::None);
}

TEST_F(Commands, PauseHoldsTheLinesAndTheClock) {
  Scan();
  RuntimeTogglePause(0);
  EXPECT_TRUE(RuntimeHeld());
  EXPECT_TRUE(TakeViewHoldChanged());
  RuntimeSetInput(1, 1);
  uint32_t ticks = ControllerTicks;
  RuntimeClockAt(ticks + 50);
  EXPECT_EQ(RuntimeRun(100), 0);
  EXPECT_EQ(ProcessImage.Output[1], 0);
  EXPECT_EQ(ControllerTicks, ticks);
  RuntimeTogglePause(ticks + 50);
  EXPECT_FALSE(RuntimeHeld());
  Scan();
  EXPECT_EQ(ProcessImage.Output[1], 1);
}

TEST_F(Commands, StepRunsOneLineOrOneScanThenHoldsAgain) {
  RuntimeSetInput(1, 1);
  RuntimeStep(StepAsked::Line);  // not paused: nothing
  EXPECT_FALSE(RuntimeHeld());
  RuntimeTogglePause(0);
  RuntimeStep(StepAsked::Line);
  EXPECT_EQ(RuntimeRun(100), 1);
  EXPECT_EQ(LineCounter, 1);
  EXPECT_TRUE(RuntimeHeld());
  RuntimeStep(StepAsked::Scan);
  EXPECT_EQ(RuntimeRun(100), 4);
  EXPECT_TRUE(RuntimeScanEnded());
  EXPECT_TRUE(RuntimeHeld());
  EXPECT_EQ(ProcessImage.Output[1], 1);
}

TEST_F(Commands, ChoosePlantUnplugsTheOldOnesSensors) {
  RuntimeChoosePlant(static_cast<uint8_t>(PlantByName("Tor") + 1));
  Scan();
  ASSERT_EQ(ProcessImage.Input[5], 1);  // the door stands closed
  TakeViewInputs();
  EXPECT_TRUE(TakeViewPlantMoved());
  RuntimeChoosePlant(0);
  EXPECT_EQ(ConnectedPlant(), nullptr);
  EXPECT_EQ(ProcessImage.Input[5], 0);
  EXPECT_EQ(TakeViewInputs(), PlantTable[PlantByName("Tor")]->sensors);
}

TEST_F(Commands, PlantHandAndLookMoveNoTime) {
  RuntimeChoosePlant(static_cast<uint8_t>(PlantByName("Tor") + 1));
  Scan();
  RuntimePlantHand();  // the barrier blocked
  EXPECT_EQ(ProcessImage.Input[6], 0);
  RuntimePlantLook();
  EXPECT_EQ(ProcessImage.Input[6], 1);
  EXPECT_EQ(ProcessImage.Input[5], 1);
}

TEST_F(Commands, WatchLinesNotesOnlyWhileWatchingAndForgetsWhenItStarts) {
  RuntimeSetInput(1, 1);
  Scan();
  RuntimeWatchLines(1, 2);
  EXPECT_FALSE(ShowsValues(1));
  Scan();
  EXPECT_EQ(Notes.result[1], 1);
  EXPECT_TRUE(ShowsValues(2));
  EXPECT_FALSE(ShowsValues(3));  // not among the lines watched
  RuntimeWatchLines(0, 0);
  RuntimeSetInput(1, 0);
  Scan();
  EXPECT_EQ(Notes.result[1], 1);  // no longer noted
}
}  // namespace
