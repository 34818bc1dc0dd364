// The command line's reading: which front end a command line asks for, and
// what the options of the modes without a screen come to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/durations.h"
#include "cli/options.h"

namespace {
// argv as getopt_long wants it: writable, ending in a null pointer.
struct Argv {
  explicit Argv(std::vector<std::string> args) : strings(std::move(args)) {
    strings.insert(strings.begin(), "kalvex");
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(strings.size()); }
  char** argv() { return pointers.data(); }
  std::vector<std::string> strings;
  std::vector<char*> pointers;
};

TEST(CliOptions, WithoutAnOptionKalvexIsTheEditor) {
  struct Case {
    std::vector<std::string> args;
    bool commandLine;
    const char* editorFile;  // nullptr: none
  } cases[] = {
      {{}, false, nullptr},
      {{"P.KVX"}, false, "P.KVX"},
      {{"P.KVX", "Q.KVX"}, false, "P.KVX"},
      {{"-"}, false, "-"},
      {{"--", "-P.KVX"}, false, "-P.KVX"},
      {{"--", "--check"}, false, "--check"},
      {{"P.KVX", "--", "-Q"}, false, "P.KVX"},
      {{"--check", "P.KVX"}, true, nullptr},
      {{"P.KVX", "--run"}, true, "P.KVX"},
      {{"-x"}, true, nullptr},
  };
  for (Case& c : cases) {
    Argv a(c.args);
    FrontEndChoice f = ChooseFrontEnd(a.argc(), a.argv());
    std::string line = a.argc() > 1 ? a.strings[1] : "";
    EXPECT_EQ(f.commandLine, c.commandLine) << line;
    if (c.commandLine) continue;
    if (c.editorFile == nullptr)
      EXPECT_EQ(f.editorFile, nullptr) << line;
    else
      EXPECT_STREQ(f.editorFile, c.editorFile) << line;
  }
}

TEST(CliOptions, ValuesOfTheOptions) {
  Argv a({"--run", "--set", "E1,e3", "--set", "E26", "--time", "2.5s", "--cycle=250us", "--vcd", "o.vcd",
          "--json", "P.KVX"});
  CliOptions o;
  std::string error;
  ASSERT_TRUE(ParseCliOptions(a.argc(), a.argv(), &o, &error)) << error;
  EXPECT_EQ(o.mode, CliMode::Run);
  EXPECT_EQ(o.setInputs, (std::vector<int>{1, 3, 26}));
  EXPECT_TRUE(o.timeGiven);
  EXPECT_EQ(o.timeMicros, 2500000u);
  EXPECT_EQ(o.cycleMicros, 250u);
  EXPECT_EQ(o.vcdPath, "o.vcd");
  EXPECT_TRUE(o.json);
  EXPECT_EQ(o.operands, (std::vector<std::string>{"P.KVX"}));

  // Options after the files, and a second parse that starts afresh.
  Argv b({"P.KVX", "A.SCN", "B.SCN", "--test"});
  ASSERT_TRUE(ParseCliOptions(b.argc(), b.argv(), &o, &error)) << error;
  EXPECT_EQ(o.mode, CliMode::Test);
  EXPECT_TRUE(o.setInputs.empty());
  EXPECT_EQ(o.cycleMicros, DefaultCycleMicros);
  EXPECT_EQ(o.operands, (std::vector<std::string>{"P.KVX", "A.SCN", "B.SCN"}));

  Argv c({"--table", "--scans", "0", "--flags", "--csv", "P.KVX"});
  ASSERT_TRUE(ParseCliOptions(c.argc(), c.argv(), &o, &error)) << error;
  EXPECT_TRUE(o.scansGiven);
  EXPECT_EQ(o.scans, 0u);
  EXPECT_TRUE(o.flags && o.csv);
}

TEST(CliOptions, SpansOfControllerTime) {
  struct Case {
    const char* text;
    uint64_t micros;      // when it reads
    const char* error;    // otherwise
  } cases[] = {
      {"600ms", 600000, nullptr},
      {"2.5s", 2500000, nullptr},
      {"250us", 250, nullptr},
      {"0.0015s", 1500, nullptr},
      {"1.000000s", 1000000, nullptr},
      {"0us", 0, nullptr},
      {"86400s", 86400000000, nullptr},
      {"5", 0, "Zeit ohne Einheit (us, ms oder s)"},
      {"5min", 0, "unbekannte Zeiteinheit 'min' (us, ms oder s)"},
      {"5MS", 0, "unbekannte Zeiteinheit 'MS' (us, ms oder s)"},
      {"1.5us", 0, "Zeit feiner als 1 us: '1.5us'"},
      {"1.0000001s", 0, "Zeit feiner als 1 us: '1.0000001s'"},
      {"86400.000001s", 0, "Zeit länger als ein Tag: '86400.000001s'"},
      {"99999999999999999999s", 0, "Zeit länger als ein Tag: '99999999999999999999s'"},
      {".5s", 0, "keine Zeit: '.5s'"},
      {"5.s", 0, "keine Zeit: '5.s'"},
      {"ms", 0, "keine Zeit: 'ms'"},
      {"-5ms", 0, "unbekannte Zeiteinheit '-5ms' (us, ms oder s)"},
  };
  for (const Case& c : cases) {
    uint64_t micros = 12345;
    std::string error;
    bool ok = ParseSpan(c.text, &micros, &error);
    EXPECT_EQ(ok, c.error == nullptr) << c.text << ": " << error;
    if (ok)
      EXPECT_EQ(micros, c.micros) << c.text;
    else
      EXPECT_EQ(error, c.error) << c.text;
  }
  EXPECT_EQ(SpanText(2500000), "2.5 s");
  EXPECT_EQ(SpanText(600000), "600 ms");
  EXPECT_EQ(SpanText(1500), "1.5 ms");
  EXPECT_EQ(SpanText(7), "7 us");
}
}  // namespace
