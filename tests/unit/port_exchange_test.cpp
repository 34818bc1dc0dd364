// The port exchange against the fake register pair, the status decoding and
// the simulated port of a machine without one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "core/process_image.h"
#include "platform/parport.h"
#include "runtime/port_io.h"

namespace {
class PortTest : public ::testing::Test {
 protected:
  void SetUp() override { ParUseFake(true); }
  void TearDown() override { ParUseFake(false); }
};

// Code c <-> status byte, E1..E5 as printed in the wiring table.
struct TableRow {
  uint8_t status;
  const char* inputs;  // E1 E2 E3 E4 E5
};
const TableRow Table[32] = {
    {127, "00000"}, {63, "10000"},  {255, "01000"}, {191, "11000"}, {95, "00100"},
    {31, "10100"},  {223, "01100"}, {159, "11100"}, {111, "00010"}, {47, "10010"},
    {239, "01010"}, {175, "11010"}, {79, "00110"},  {15, "10110"},  {207, "01110"},
    {143, "11110"}, {119, "00001"}, {55, "10001"},  {247, "01001"}, {183, "11001"},
    {87, "00101"},  {23, "10101"},  {215, "01101"}, {151, "11101"}, {103, "00011"},
    {39, "10011"},  {231, "01011"}, {167, "11011"}, {71, "00111"},  {7, "10111"},
    {199, "01111"}, {135, "11111"}};

TEST_F(PortTest, EveryTableValueGivesItsInputs) {
  for (int code = 0; code < 32; ++code) {
    EXPECT_EQ(StatusDecodeTable[code], Table[code].status) << code;
    ParFake.status = Table[code].status;
    EXPECT_EQ(PortReadInputs(), code) << int(Table[code].status);
    uint8_t a[8] = {};
    uint8_t e[5] = {9, 9, 9, 9, 9};
    PortExchangeBits(a, e);
    for (int j = 0; j < 5; ++j)
      EXPECT_EQ(e[j], Table[code].inputs[j] - '0') << "status " << int(Table[code].status) << " E"
                                                    << j + 1;
  }
}

TEST_F(PortTest, BytesOutsideTheTableAreReadByTheWiring) {
  // E1 = not bit 6, E2 = bit 7, E3 = not bit 5, E4 = not bit 4, E5 = not bit 3;
  // bits 0..2 do not matter.
  struct Case {
    uint8_t status;
    uint8_t code;
  } cases[] = {{0x00, 29}, {0x78, 0}, {0x7E, 0}, {0x80, 31}, {0xF8, 2},
               {0x3E, 1},  {0xB8, 3}, {0x40, 28}, {0x20, 25}, {0x10, 21},
               {0x08, 13}, {0x01, 29}, {0xFE, 2}, {0x06, 29}};
  for (const Case& c : cases) EXPECT_EQ(DecodeStatus(c.status), c.code) << int(c.status);
}

TEST_F(PortTest, TableAndWiringAgreeOnEveryByte) {
  // Every byte decodes to a defined code, and a status that differs only in
  // bits 0..2 from a table value gives that value's code.
  for (int s = 0; s < 256; ++s) {
    uint8_t code = DecodeStatus(static_cast<uint8_t>(s));
    EXPECT_LT(code, 32) << s;
    EXPECT_EQ(code, DecodeStatus(static_cast<uint8_t>(s | 7))) << s;
  }
}

TEST_F(PortTest, OutputsBecomeTheDataByte) {
  struct Case {
    uint8_t a[8];
    uint8_t data;
  } cases[] = {{{1, 0, 0, 0, 0, 0, 0, 1}, 129}, {{0, 0, 0, 0, 0, 0, 0, 0}, 0},
               {{1, 0, 0, 0, 0, 0, 0, 0}, 1},   {{0, 0, 0, 0, 0, 0, 0, 1}, 128},
               {{1, 1, 1, 1, 1, 1, 1, 1}, 255}, {{0, 1, 0, 1, 0, 0, 0, 0}, 10}};
  for (const Case& c : cases) {
    uint8_t e[5];
    PortExchangeBits(c.a, e);
    EXPECT_EQ(ParFake.data, c.data);
  }
}

TEST_F(PortTest, ExchangeOnTheImageTouchesOnlyA1ToA8AndE1ToE5) {
  ResetProcessImage();
  ProcessImage.Output[1] = 1;
  ProcessImage.Output[8] = 1;
  ProcessImage.Output[9] = 1;  // not on the port
  for (int n = 1; n <= IoCount; ++n) ProcessImage.Input[n] = 1;
  ParFake.status = 0x3F;  // E1 only
  PortExchange();
  EXPECT_EQ(ParFake.data, 129);
  EXPECT_EQ(ParFake.dataWrites, 1u);
  EXPECT_EQ(ParFake.statusReads, 1u);
  const uint8_t e1to5[5] = {1, 0, 0, 0, 0};
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(ProcessImage.Input[n], e1to5[n - 1]) << n;
  for (int n = 6; n <= IoCount; ++n) EXPECT_EQ(ProcessImage.Input[n], 1) << n;
  EXPECT_EQ(ProcessImage.Output[1], 1);
  EXPECT_EQ(ProcessImage.Output[9], 1);
}

TEST_F(PortTest, AToggleOfE1LastsOnlyUntilTheNextExchange) {
  ResetProcessImage();
  ParFake.status = ParIdleStatus;
  PortExchange();
  ProcessImage.Input[1] = 1;  // switched from the keyboard
  ProcessImage.Input[6] = 1;
  PortExchange();
  EXPECT_EQ(ProcessImage.Input[1], 0);
  EXPECT_EQ(ProcessImage.Input[6], 1);
}

// Without hardware the port is simulated: nothing fails, inputs read off.
class SimulatedPortTest : public ::testing::Test {
 protected:
  void TearDown() override { ParSetDevicePath("/dev/parport0"); }
  static void ExpectSimulated() {
    EXPECT_FALSE(ParBeginRun());
    ParWriteData(0xFF);
    EXPECT_EQ(ParReadStatus(), ParIdleStatus);
    EXPECT_EQ(PortReadInputs(), 0);
    ParEndRun();
    ParWriteData(0);
    EXPECT_EQ(ParReadStatus(), ParIdleStatus);
  }
};

TEST_F(SimulatedPortTest, NoDevice) {
  ParSetDevicePath("/nonexistent-directory/parport0");
  ExpectSimulated();
}

TEST_F(SimulatedPortTest, ADeviceThatIsNoParallelPort) {
  // A regular file opens but refuses the claim.
  char dir[] = "/tmp/kx_port_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string path = std::string(dir) + "/parport0";
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  ParSetDevicePath(path.c_str());
  ExpectSimulated();
  ParSetDevicePath("/dev/parport0");
  std::remove(path.c_str());
  rmdir(dir);
}
}  // namespace
