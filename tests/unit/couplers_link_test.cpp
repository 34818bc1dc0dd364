// The couplers' links against simulated devices on the loopback and on a
// serial line: what reaches the inputs, what the devices receive, a device
// that stops answering and comes back, and the outputs at the end of a run.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "cli/io_map_file.h"
#include "couplers/coupler_links.h"
#include "tests/unit/coupler_fake.h"

namespace {
using coupler_test::Behaviour;
using coupler_test::Eventually;
using coupler_test::FakeCoupler;

// Has to come before CouplersStart. ASSERT_TRUE needs a function that returns void, and a failure
// leaves only this function, not the test that called it.
void Configure(const std::string& text) {
  IoMap map;
  std::string error;
  ASSERT_TRUE(ParseIoMap(text, "t.map", &map, &error)) << error;
  CouplersConfigure(map);
}

// Bit n of the result is input En, and bit 0 stands for no input. The mask of mapped inputs is
// dropped here; the first test looks at it.
uint32_t Inputs() {
  uint32_t applied;
  return CouplerInputs(&applied);
}

// The links are driven through free functions and outlive a test body, so the fixture ends them
// even when an ASSERT left the test early. TearDown runs after the body's locals are destroyed, so
// the simulated device is already gone by then.
class CouplerLinks : public ::testing::Test {
 protected:
  void TearDown() override {
    CouplersStop();
    CouplersJoin();
  }
  // Call it after StartTcp, because the system chooses the port only there.
  std::string Tcp(const FakeCoupler& f, const std::string& name = "panel") {
    return "device " + name + " tcp 127.0.0.1:" + std::to_string(f.Port()) + " unit 1\n";
  }
};

TEST_F(CouplerLinks, InputsFromDiscreteInputsAndCoilsOutputsToCoilsAndRegisters) {
  FakeCoupler dev;
  ASSERT_TRUE(dev.StartTcp());
  // E1-E3 read discrete inputs 10 to 12, so E2 is address 11. A3-A20 are 18 outputs: A3 to A18
  // fill register 5, A19 and A20 start register 6.
  Configure(Tcp(dev) + "poll 2ms\nE1-E3 panel di 10\nE4 panel coil 7\nA1-A2 panel coil 0\nA3-A20 panel reg 5\n");
  dev.SetDiscreteInput(11, true);
  dev.SetCoil(7, true);
  CouplersStart();
  ASSERT_TRUE(Eventually([] { return CouplerDeviceStatus(0).state == CouplerState::Connected; }));
  EXPECT_TRUE(Eventually([] { return Inputs() == 0b10100u; })) << Inputs();
  uint32_t applied;
  CouplerInputs(&applied);
  // The mask covers all mapped inputs, E1 to E4, whether they are on or off.
  EXPECT_EQ(applied, 0b11110u);

  // A2, A3 (bit 0 of register 5), A18 (bit 15) and A19 (bit 0 of register 6).
  CouplerSetOutputs((1u << 2) | (1u << 3) | (1u << 18) | (1u << 19));
  EXPECT_TRUE(Eventually([&] { return dev.Coil(1) && dev.Register(5) == 0x8001 && dev.Register(6) == 1; }));
  EXPECT_FALSE(dev.Coil(0));
  EXPECT_EQ(CouplerStatusText(0), "E/A panel: verbunden");

  dev.SetDiscreteInput(11, false);
  dev.SetDiscreteInput(10, true);
  // The two changes above take the lock separately, so a poll may see the state between them.
  // Waiting for E1 and E4 together allows for that.
  EXPECT_TRUE(Eventually([] { return Inputs() == 0b10010u; })) << Inputs();

  // Function codes: 2 (discrete inputs), 1 (coils), 15 (coils), 16 (registers).
  std::vector<int> f = dev.Functions();
  // The first loop demands that each of the four codes was used, the second that no other was.
  for (int code : {1, 2, 15, 16}) EXPECT_NE(std::find(f.begin(), f.end(), code), f.end()) << code;
  for (int code : f) EXPECT_TRUE(code == 1 || code == 2 || code == 15 || code == 16) << code;

  // The end of the run writes every mapped output 0.
  CouplersStop();
  // After the join the zeros have been written, so the checks below need no waiting.
  CouplersJoin();
  EXPECT_FALSE(dev.Coil(1));
  EXPECT_EQ(dev.Register(5), 0);
  EXPECT_EQ(dev.Register(6), 0);
}

TEST_F(CouplerLinks, ADeviceThatStopsAnsweringIsNamedReadsZeroAndGetsEveryOutputWhenItIsBack) {
  FakeCoupler dev;
  ASSERT_TRUE(dev.StartTcp());
  Configure(Tcp(dev, "rack") + "poll 2ms\ntimeout 50ms\nE1 rack di 0\nA1-A2 rack coil 0\n");
  dev.SetDiscreteInput(0, true);
  CouplersStart();
  ASSERT_TRUE(Eventually([] { return Inputs() == 2u; }));
  CouplerSetOutputs(0b110);
  ASSERT_TRUE(Eventually([&] { return dev.Coil(0) && dev.Coil(1); }));

  // The device still takes requests but sends nothing back, so the link has to run into its 50 ms
  // timeout.
  dev.Behave(Behaviour::Silent);
  EXPECT_TRUE(Eventually([] { return CouplerDeviceStatus(0).state == CouplerState::Unreachable; }));
  EXPECT_EQ(CouplerDeviceStatus(0).reason, "Zeitüberschreitung");
  EXPECT_EQ(Inputs(), 0u);  // on-error zero
  // The seconds at the end vary, so only the beginning of the text is compared; rfind from
  // position 0 tests for a prefix.
  EXPECT_EQ(CouplerStatusText(0).rfind("E/A rack: keine Antwort seit ", 0), 0u) << CouplerStatusText(0);

  // Meanwhile someone switched the device's coils off by hand; when it is
  // back it gets all of the outputs again, not only those that changed.
  dev.SetCoil(0, false);
  dev.SetCoil(1, false);
  dev.Behave(Behaviour::Answer);
  EXPECT_TRUE(Eventually([] { return CouplerDeviceStatus(0).state == CouplerState::Connected; }));
  EXPECT_TRUE(Eventually([&] { return dev.Coil(0) && dev.Coil(1); }));
  EXPECT_TRUE(Eventually([] { return Inputs() == 2u; }));
  // The link must have connected anew. The count may be higher than 2, since it can try several
  // times during the silence.
  EXPECT_GE(dev.Connections(), 2);
}

TEST_F(CouplerLinks, HoldKeepsTheLastInputsAndExceptionsCountAsNoAnswer) {
  FakeCoupler dev;
  ASSERT_TRUE(dev.StartTcp());
  Configure(Tcp(dev) + "poll 2ms\ntimeout 50ms\non-error hold\nE2 panel coil 3\n");
  dev.SetCoil(3, true);
  CouplersStart();
  ASSERT_TRUE(Eventually([] { return Inputs() == 4u; }));
  // The device does answer now, but with an exception, and that has to count as unreachable too.
  // With hold, E2 stays at its last value, bit 2 or 4.
  dev.Behave(Behaviour::Exception);
  EXPECT_TRUE(Eventually([] { return CouplerDeviceStatus(0).state == CouplerState::Unreachable; }));
  EXPECT_EQ(CouplerDeviceStatus(0).reason, "Ausnahme 02 (Adresse unbekannt)");
  EXPECT_EQ(Inputs(), 4u);
}

TEST_F(CouplerLinks, NobodyListeningIsNamedAndCostsTheScanNothing) {
  uint16_t freePort;
  {
    FakeCoupler probe;
    ASSERT_TRUE(probe.StartTcp());
    // The port was just free, and leaving the block closes it, so a connection to it is refused.
    freePort = probe.Port();
  }
  Configure("device dead tcp 127.0.0.1:" + std::to_string(freePort) + " unit 1\nE1 dead di 0\nA1 dead coil 0\n");
  CouplersStart();
  EXPECT_TRUE(Eventually([] { return CouplerDeviceStatus(0).state == CouplerState::Unreachable; }));
  EXPECT_EQ(CouplerDeviceStatus(0).reason, "Verbindung abgewiesen");
  CouplerSetOutputs(2);
  EXPECT_EQ(Inputs(), 0u);
}

TEST_F(CouplerLinks, AnRtuBoardOnASerialLineInBothParities) {
  for (char parity : {'E', 'N'}) {
    // mkdtemp overwrites the X characters in place, so this is a writable array, made afresh for
    // each parity.
    char dir[] = "/tmp/kx-rtu-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    {
      // Declared before the board so that it is destroyed after it: the serial line outlives its
      // user, and socat has ended before the directory is removed.
      coupler_test::SerialPair line(dir);
      ASSERT_TRUE(line.Ready());
      FakeCoupler board;
      ASSERT_TRUE(board.StartRtu(line.B(), 19200, parity, 7));
      Configure("device board rtu " + line.A() + " 19200 8" + std::string(1, parity) +
                "1 unit 7\npoll 5ms\nE1-E8 board di 0\nA1-A8 board coil 0\n");
      board.SetDiscreteInput(2, true);
      board.SetDiscreteInput(7, true);
      CouplersStart();
      // Address 2 is E3 and address 7 is E8, hence bits 3 and 8. The outputs below are A1 and A7,
      // which are coils 0 and 6.
      EXPECT_TRUE(Eventually([] { return Inputs() == 0b100001000u; })) << parity << " " << Inputs();
      CouplerSetOutputs(0b010000010u);
      EXPECT_TRUE(Eventually([&] { return board.Coil(0) && board.Coil(6); })) << parity;
      EXPECT_FALSE(board.Coil(1));
      // Stopped while the board still runs, so that it receives the zeros, and before the next
      // round configures the links again.
      CouplersStop();
      CouplersJoin();
      EXPECT_FALSE(board.Coil(0));
      board.Stop();
    }
    std::string cleanup = std::string("rm -rf ") + dir;
    ASSERT_EQ(system(cleanup.c_str()), 0);
  }
}
}  // namespace
