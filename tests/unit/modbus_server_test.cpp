// The Modbus TCP server against libmodbus clients on a loopback port: every
// area of both maps read and written, writes the program sees in its next
// scan, the exceptions of requests the map cannot serve, and connections
// that misbehave costing the others nothing.
#include <fcntl.h>

#include <cstdlib>
#include <functional>

#include "files/program_file.h"
#include "lang/checker.h"
#include "platform/input.h"
#include "tests/unit/modbus_support.h"
#include "tests/unit/sim_support.h"

using namespace modbus_test;

namespace {
class ModbusServer : public ::testing::Test {
 protected:
  void SetUp() override { kxtest::FreshState(); }
  void TearDown() override { ModbusStop(); }
};

// A pattern in every part of the image the maps show.
void FillImage() {
  for (int n = 1; n <= IoCount; ++n) {
    ProcessImage.Input[n] = n % 3 == 0;
    ProcessImage.Output[n] = n % 2;
  }
  for (int n = 1; n <= FlagCount; ++n) ProcessImage.Flag[n] = n % 5 == 1 || n % 7 == 0;
  for (int m = 1; m <= TimerCount; ++m) {
    ProcessImage.TimerValue[m] = static_cast<uint16_t>(1000 + m);
    ProcessImage.CounterValue[m] = static_cast<uint16_t>(2000 + m);
  }
}

// Flag byte k as bits of M 8k+1 (lowest) to M 8k+8.
uint16_t FlagByte(int k) {
  uint16_t v = 0;
  for (int j = 1; j <= 8; ++j)
    if (8 * k + j <= FlagCount && ProcessImage.Flag[8 * k + j]) v |= static_cast<uint16_t>(1 << (j - 1));
  return v;
}

struct AreaCase {
  ModbusMapKind map;
  ModbusTable table;
  int first;
  int count;
  std::function<uint16_t(int)> element;  // value of the i-th address (0-based)
};

const std::vector<AreaCase>& Areas() {
  using M = ModbusMapKind;
  using T = ModbusTable;
  static const std::vector<AreaCase> cases = {
      {M::Standard, T::DiscreteInputs, 0, 26, [](int i) { return ProcessImage.Input[i + 1]; }},
      {M::Standard, T::Coils, 0, 26, [](int i) { return ProcessImage.Output[i + 1]; }},
      {M::Standard, T::Coils, 100, 999, [](int i) { return ProcessImage.Flag[i + 1]; }},
      {M::Standard, T::InputRegisters, 0, 64, [](int i) { return ProcessImage.TimerValue[i + 1]; }},
      {M::Standard, T::InputRegisters, 100, 64, [](int i) { return ProcessImage.CounterValue[i + 1]; }},
      {M::Standard, T::HoldingRegisters, 0, 125, FlagByte},
      {M::Plant, T::Coils, 0, 26, [](int i) { return ProcessImage.Input[i + 1]; }},
      {M::Plant, T::DiscreteInputs, 0, 26, [](int i) { return ProcessImage.Output[i + 1]; }},
      {M::Plant, T::Coils, 100, 999, [](int i) { return ProcessImage.Flag[i + 1]; }},
      {M::Plant, T::InputRegisters, 0, 64, [](int i) { return ProcessImage.TimerValue[i + 1]; }},
      {M::Plant, T::InputRegisters, 100, 64, [](int i) { return ProcessImage.CounterValue[i + 1]; }},
      {M::Plant, T::HoldingRegisters, 0, 125, FlagByte},
  };
  return cases;
}

// Reads count addresses of a table from first on; -1 entries when refused.
std::vector<int> ReadArea(Client& c, ModbusTable table, int first, int count) {
  std::vector<uint8_t> bits(static_cast<size_t>(count));
  std::vector<uint16_t> regs(static_cast<size_t>(count));
  int rc = c.Do([&](modbus_t* ctx) {
    switch (table) {
      case ModbusTable::Coils:
        return modbus_read_bits(ctx, first, count, bits.data());
      case ModbusTable::DiscreteInputs:
        return modbus_read_input_bits(ctx, first, count, bits.data());
      case ModbusTable::HoldingRegisters:
        return modbus_read_registers(ctx, first, count, regs.data());
      case ModbusTable::InputRegisters:
        return modbus_read_input_registers(ctx, first, count, regs.data());
    }
    return -1;
  });
  std::vector<int> values;
  bool isBits = table == ModbusTable::Coils || table == ModbusTable::DiscreteInputs;
  for (int i = 0; i < count; ++i) values.push_back(rc != count ? -1 : isBits ? bits[i] : regs[i]);
  return values;
}
}  // namespace

TEST_F(ModbusServer, EveryAreaOfBothMapsReadsTheImage) {
  for (const AreaCase& a : Areas()) {
    StartServer(a.map);
    FillImage();
    Client c;
    std::vector<int> got = ReadArea(c, a.table, a.first, a.count);
    for (int i = 0; i < a.count; ++i)
      ASSERT_EQ(got[i], a.element(i)) << ModbusMapName(a.map) << " table " << int(a.table) << " address "
                                      << a.first + i;
  }
}

TEST_F(ModbusServer, EveryWritableAreaWritesTheImage) {
  for (const AreaCase& a : Areas()) {
    bool bits = a.table == ModbusTable::Coils;
    if (!bits && a.table != ModbusTable::HoldingRegisters) continue;
    StartServer(a.map);
    Client c;
    // Several requests of the longest kind a write allows, then one single write.
    std::vector<uint16_t> want(static_cast<size_t>(a.count));
    // MB124 holds the flags M993..M999 only: seven bits.
    auto most = [&](int i) { return a.first + i == 124 ? 127 : 255; };
    for (int i = 0; i < a.count; ++i)
      want[i] = static_cast<uint16_t>(bits ? (i * 7 % 3 == 0) : (i * 37 + 11) % (most(i) + 1));
    int chunk = bits ? 1968 : 123;
    for (int from = 0; from < a.count; from += chunk) {
      int n = std::min(chunk, a.count - from);
      std::vector<uint8_t> b(want.begin() + from, want.begin() + from + n);
      int rc = c.Do([&](modbus_t* ctx) {
        return bits ? modbus_write_bits(ctx, a.first + from, n, b.data())
                    : modbus_write_registers(ctx, a.first + from, n, want.data() + from);
      });
      ASSERT_EQ(rc, n) << modbus_strerror(c.error);
    }
    int last = a.count - 1;
    want[last] = static_cast<uint16_t>(bits ? !want[last] : most(last) - want[last]);
    ASSERT_EQ(c.Do([&](modbus_t* ctx) {
                return bits ? modbus_write_bit(ctx, a.first + last, want[last])
                            : modbus_write_register(ctx, a.first + last, want[last]);
              }),
              1);
    for (int i = 0; i < a.count; ++i)
      ASSERT_EQ(a.element(i), want[i]) << ModbusMapName(a.map) << " table " << int(a.table) << " address "
                                       << a.first + i;
  }
}

TEST_F(ModbusServer, OneRequestWritesAndReadsFlagBytes) {
  StartServer();
  Client c;
  uint16_t written[2] = {0x81, 0x7E};
  uint16_t read[3] = {};
  ASSERT_EQ(c.Do([&](modbus_t* ctx) { return modbus_write_and_read_registers(ctx, 10, 2, written, 9, 3, read); }), 3);
  EXPECT_EQ(read[1], 0x81);
  EXPECT_EQ(read[2], 0x7E);
  EXPECT_EQ(ProcessImage.Flag[81], 1);  // MB 10 bit 0
  EXPECT_EQ(ProcessImage.Flag[88], 1);  // MB 10 bit 7
  EXPECT_EQ(ProcessImage.Flag[89], 0);  // MB 11 bit 0
}

TEST_F(ModbusServer, AnInputAClientSwitchesIsReportedForTheRunScreen) {
  StartServer(ModbusMapKind::Plant);
  ProcessImage.Input[3] = 1;
  Client c;
  uint8_t bits[4] = {1, 0, 1, 1};  // E1 on, E2 stays off, E3 stays on, E4 on
  ModbusServed served{};
  ASSERT_EQ(c.Do([&](modbus_t* ctx) { return modbus_write_bits(ctx, 0, 4, bits); }, true, &served), 4);
  EXPECT_EQ(served.inputsWritten, 0b1001u);
}

TEST_F(ModbusServer, OutsideARunWritesAreRefusedAsBusyAndReadsAnswer) {
  StartServer(ModbusMapKind::Plant);
  FillImage();
  Client c;
  uint8_t bit = 0;
  uint16_t mb3 = FlagByte(3);
  EXPECT_EQ(c.ExceptionOf(c.Do([](modbus_t* ctx) { return modbus_write_bit(ctx, 0, 1); }, false)), 6);
  EXPECT_EQ(c.ExceptionOf(c.Do([](modbus_t* ctx) { return modbus_write_register(ctx, 3, 9); }, false)), 6);
  EXPECT_EQ(ProcessImage.Input[1], 0);
  EXPECT_EQ(FlagByte(3), mb3);
  EXPECT_EQ(c.Do([&](modbus_t* ctx) { return modbus_read_bits(ctx, 2, 1, &bit); }, false), 1);
  EXPECT_EQ(bit, 1);  // E3
}

TEST_F(ModbusServer, AFlagAnOperatorPanelSetsIsSeenInTheNextScan) {
  StartServer();
  LoadProgram({"U M 1", "= A 1", "U M 999", "= A 2", "PE"});
  StartRun();
  RunScan();
  Client c;
  ASSERT_EQ(c.Do([](modbus_t* ctx) { return modbus_write_bit(ctx, 100, 1); }), 1);   // M1
  ASSERT_EQ(c.Do([](modbus_t* ctx) { return modbus_write_bit(ctx, 1098, 1); }), 1);  // M999
  EXPECT_EQ(ProcessImage.Output[1], 0);
  RunScan();
  EXPECT_EQ(ProcessImage.Output[1], 1);
  EXPECT_EQ(ProcessImage.Output[2], 1);
  uint8_t outputs[2] = {};
  ASSERT_EQ(c.Do([&](modbus_t* ctx) { return modbus_read_bits(ctx, 0, 2, outputs); }), 2);
  EXPECT_EQ(outputs[0], 1);
  EXPECT_EQ(outputs[1], 1);
}

TEST_F(ModbusServer, AnOutputAClientWritesLastsUntilTheProgramAssignsIt) {
  StartServer();
  LoadProgram({"U E 1", "= A 1", "PE"});
  StartRun();
  Client c;
  ASSERT_EQ(c.Do([](modbus_t* ctx) { return modbus_write_bit(ctx, 0, 1); }), 1);
  EXPECT_EQ(ProcessImage.Output[1], 1);
  RunScan();
  EXPECT_EQ(ProcessImage.Output[1], 0);
}

TEST_F(ModbusServer, APlantSwitchesTheExampleLatchThroughItsInputs) {
  StartServer(ModbusMapKind::Plant);
  const char* dir = std::getenv("KX_SOURCE_DIR");
  std::string path = std::string(dir ? dir : ".") + "/examples/RSR.KVX";
  Text name;
  for (char ch : path) name.Append(static_cast<uint8_t>(ch));
  LastLine = LoadProgramFile(name);
  PlatScriptKey(27, 1);  // closes an error box, should the checker refuse
  CheckProgram();
  PlatScriptClear();
  ASSERT_EQ(CheckError, 0);
  StartRun();
  Client plant;
  auto a10 = [&] {
    uint8_t bit = 9;
    EXPECT_EQ(plant.Do([&](modbus_t* ctx) { return modbus_read_input_bits(ctx, 9, 1, &bit); }), 1);
    return bit;
  };
  auto setInput = [&](int address, int value) {
    ASSERT_EQ(plant.Do([&](modbus_t* ctx) { return modbus_write_bit(ctx, address, value); }), 1);
    RunScan();
  };
  RunScan();
  EXPECT_EQ(a10(), 0);
  setInput(0, 1);  // E1: set
  EXPECT_EQ(a10(), 1);
  setInput(0, 0);
  EXPECT_EQ(a10(), 1);  // the latch holds
  setInput(1, 1);       // E2: reset
  EXPECT_EQ(a10(), 0);
}

TEST_F(ModbusServer, RequestsTheMapCannotServeGetTheirException) {
  struct Case {
    ModbusMapKind map;
    std::vector<uint8_t> pdu;
    int exception;
  };
  using M = ModbusMapKind;
  const Case cases[] = {
      {M::Standard, {0x07}, 1},                              // read exception status
      {M::Standard, {0x11}, 1},                              // report server id
      {M::Standard, {0x16, 0, 0, 0, 0xFF, 0, 0}, 1},         // mask write register
      {M::Standard, {0x41, 1, 2, 3}, 1},                     // no function at all
      {M::Standard, {0x01, 0, 26, 0, 1}, 2},                 // coil between A26 and M1
      {M::Standard, {0x01, 0, 20, 0, 10}, 2},                // coils past A26
      {M::Standard, {0x01, 0x04, 0x48, 0, 5}, 2},            // coils 1096..1100, past M999
      {M::Standard, {0x02, 0, 26, 0, 1}, 2},                 // discrete input past E26
      {M::Standard, {0x02, 0, 100, 0, 1}, 2},                // no flags among the discrete inputs
      {M::Standard, {0x04, 0, 64, 0, 1}, 2},                 // input register between T64 and Z1
      {M::Standard, {0x04, 0, 160, 0, 5}, 2},                // past Z64
      {M::Standard, {0x03, 0, 120, 0, 6}, 2},                // holding past MB124
      {M::Standard, {0x06, 0, 125, 0, 1}, 2},
      {M::Standard, {0x05, 0, 50, 0xFF, 0}, 2},
      {M::Standard, {0x01, 0, 0, 0, 0}, 3},                  // no coil at all
      {M::Standard, {0x01, 0, 0, 0x07, 0xD1}, 3},            // 2001 coils
      {M::Standard, {0x03, 0, 0, 0, 126}, 3},                // 126 registers
      {M::Standard, {0x05, 0, 0, 0x12, 0x34}, 3},            // a coil is FF00 or 0000
      {M::Standard, {0x06, 0, 5, 0x01, 0x00}, 3},            // 256 does not fit a flag byte
      {M::Standard, {0x0F, 0, 0, 0, 9, 1, 0xFF}, 3},         // 9 coils in one byte
      {M::Standard, {0x10, 0, 0, 0, 2, 4, 0, 1, 0x10, 0}, 3},  // the second value is 4096
      {M::Plant, {0x0F, 0, 100, 0, 2, 1, 3}, 0},             // flags are coils in both maps
      {M::Plant, {0x02, 0, 0, 0, 27}, 2},
      {M::Plant, {0x05, 0, 26, 0xFF, 0}, 2},
  };
  for (const Case& k : cases) {
    StartServer(k.map);
    Client c;
    EXPECT_EQ(c.Raw(k.pdu), k.exception) << "function " << int(k.pdu[0]) << " in " << ModbusMapName(k.map);
  }
}
