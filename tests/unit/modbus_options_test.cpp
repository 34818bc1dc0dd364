// The server's command-line options: what they set, what they leave for
// the front end, and the values they refuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/options.h"
#include "modbus/modbus_options.h"

namespace {
struct Parsed {
  bool ok;
  ModbusSettings settings;
  // Holds "--run" first when the parsed mode is Run, then the operands in order, so one comparison
  // covers both: "--run P.KVX" gives {"--run", "P.KVX"}.
  std::vector<std::string> rest;
  std::string error;
};

Parsed Parse(std::vector<std::string> args) {
  // The program name goes in before any pointer is taken: inserting moves the strings and may
  // reallocate, which would leave earlier data() pointers dangling.
  args.insert(args.begin(), "kalvex");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Counted from args, not argv, so the closing null is left out: {"--modbus", "1502"} gives argc
  // 3 and four entries in argv.
  int argc = static_cast<int>(args.size());
  Parsed p;
  CliOptions o;
  p.ok = ParseCommandLine(argc, argv.data(), &o, &p.error);
  p.settings = o.modbus;
  if (o.mode == CliMode::Run) p.rest.emplace_back("--run");
  p.rest.insert(p.rest.end(), o.operands.begin(), o.operands.end());
  return p;
}
}  // namespace

TEST(ModbusOptions, TakeTheServerAndLeaveTheRest) {
  struct Case {
    std::vector<std::string> args;
    bool enabled;
    std::string host;
    uint16_t port;
    ModbusMapKind map;
    std::vector<std::string> rest;
  };
  using M = ModbusMapKind;
  const Case cases[] = {
      {{"PROG.KVX"}, false, "127.0.0.1", 0, M::Standard, {"PROG.KVX"}},
      {{}, false, "127.0.0.1", 0, M::Standard, {}},
      {{"--modbus", "1502", "PROG.KVX"}, true, "127.0.0.1", 1502, M::Standard, {"PROG.KVX"}},
      {{"PROG.KVX", "--modbus=0.0.0.0:502"}, true, "0.0.0.0", 502, M::Standard, {"PROG.KVX"}},
      {{"--modbus-map", "plant", "--modbus", "localhost:1502"}, true, "localhost", 1502, M::Plant, {}},
      {{"--modbus", "1502", "--modbus-map=standard", "A", "B"}, true, "127.0.0.1", 1502, M::Standard, {"A", "B"}},
      {{"--modbus", "0"}, true, "127.0.0.1", 0, M::Standard, {}},
      {{"--modbus", "1502", "--run", "P.KVX"}, true, "127.0.0.1", 1502, M::Standard, {"--run", "P.KVX"}},
      {{"--", "--modbus", "1502"}, false, "127.0.0.1", 0, M::Standard, {"--modbus", "1502"}},
  };
  for (const Case& c : cases) {
    Parsed p = Parse(c.args);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.settings.enabled, c.enabled);
    EXPECT_EQ(p.settings.host, c.host);
    EXPECT_EQ(p.settings.port, c.port);
    EXPECT_EQ(p.settings.map, c.map);
    EXPECT_EQ(p.rest, c.rest);
  }
}

TEST(ModbusOptions, RefuseWhatIsNoServer) {
  // 70000 and 123456 exceed 65535, the largest 16-bit port. "--modbus-map plant" is a valid pair
  // above, but is refused here because no --modbus goes with it.
  const std::vector<std::string> cases[] = {
      {"--modbus"},           {"--modbus", "abc"},           {"--modbus", "70000"},
      {"--modbus", ":1502"},  {"--modbus", "host:"},         {"--modbus", "123456"},
      {"--modbus-map", "plant"}, {"--modbus", "1502", "--modbus-map", "hmi"}, {"--modbus", "1502", "--modbus-map"},
      {"--modbusx", "1"},
  };
  for (const auto& args : cases) {
    Parsed p = Parse(args);
    // The last argument labels a failure, so each case needs at least one; the empty command line
    // parses and belongs to the test above.
    EXPECT_FALSE(p.ok) << args.back();
    EXPECT_FALSE(p.error.empty());
  }
}
