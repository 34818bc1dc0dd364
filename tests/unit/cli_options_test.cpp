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
  // The name "kalvex" goes in first, because argv[0] is the program name and reading starts at
  // argv[1]. The pointers are gathered only after that insert, as it can move the strings and
  // their characters. They point into this object's own strings, so a copied Argv would still
  // point into the one it was copied from.
  explicit Argv(std::vector<std::string> args) : strings(std::move(args)) {
    strings.insert(strings.begin(), "kalvex");
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
  }
  // Counts the strings, not the pointers, so the closing null pointer stays out of argc.
  int argc() const { return static_cast<int>(strings.size()); }
  char** argv() { return pointers.data(); }
  std::vector<std::string> strings;
  std::vector<char*> pointers;
};

bool Parse(Argv& a, CliOptions* o, std::string* error) { return ParseCommandLine(a.argc(), a.argv(), o, error); }

// When two files are given the first is the editor's, and "-" counts as a file name. After "--"
// even "--check" is only a name.
TEST(CliOptions, WithoutAModeKalvexIsTheEditor) {
  struct Case {
    std::vector<std::string> args;
    bool editor;
    const char* editorFile;  // nullptr: none
  } cases[] = {
      {{}, true, nullptr},
      {{"P.KVX"}, true, "P.KVX"},
      {{"P.KVX", "Q.KVX"}, true, "P.KVX"},
      {{"-"}, true, "-"},
      {{"--", "-P.KVX"}, true, "-P.KVX"},
      {{"--", "--check"}, true, "--check"},
      {{"P.KVX", "--", "-Q"}, true, "P.KVX"},
      {{"--plant", "Tor", "P.KVX"}, true, "P.KVX"},
      {{"--plant=tor", "P.KVX"}, true, "P.KVX"},
      {{"--plant", "Tor", "--", "-P.KVX"}, true, "-P.KVX"},
      {{"--modbus", "0", "P.KVX"}, true, "P.KVX"},
      {{"--check", "P.KVX"}, false, nullptr},
      {{"P.KVX", "--run"}, false, nullptr},
      {{"-x"}, false, nullptr},
  };
  for (Case& c : cases) {
    Argv a(c.args);
    CliOptions o;
    std::string error;
    bool read = Parse(a, &o, &error);
    // Taken from the strings rather than from argv(), so the failure text names the first argument
    // as typed even if the parser reorders the pointers.
    std::string line = a.argc() > 1 ? a.strings[1] : "";
    // Both conditions are needed: a row with editor false may be a command line that asks for a
    // mode or one that is refused, and either must count as not being the editor.
    EXPECT_EQ(read && o.mode == CliMode::None, c.editor) << line << error;
    if (!c.editor) continue;
    if (c.editorFile == nullptr)
      EXPECT_EQ(EditorFile(o), nullptr) << line;
    else
      EXPECT_STREQ(EditorFile(o), c.editorFile) << line;
  }
}

// Repeated --set options add up in the order given: "E1,e3" and then "E26" give 1, 3, 26, with a
// small e accepted. Times are held in microseconds, so "2.5s" becomes 2500000.
TEST(CliOptions, ValuesOfTheOptions) {
  Argv a({"--run", "--set", "E1,e3", "--set", "E26", "--time", "2.5s", "--cycle=250us", "--vcd", "o.vcd",
          "--json", "P.KVX"});
  CliOptions o;
  std::string error;
  ASSERT_TRUE(Parse(a, &o, &error)) << error;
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
  ASSERT_TRUE(Parse(b, &o, &error)) << error;
  EXPECT_EQ(o.mode, CliMode::Test);
  // The same CliOptions still holds the inputs 1, 3, 26 and the 250 us cycle from the first parse.
  // This check and the next fail if a parse merely writes over what its own command line names.
  EXPECT_TRUE(o.setInputs.empty());
  EXPECT_EQ(o.cycleMicros, DefaultCycleMicros);
  EXPECT_EQ(o.operands, (std::vector<std::string>{"P.KVX", "A.SCN", "B.SCN"}));

  Argv c({"--table", "--scans", "0", "--flags", "--csv", "P.KVX"});
  ASSERT_TRUE(Parse(c, &o, &error)) << error;
  // The value 0 is also what an absent count could look like, so scansGiven has to tell an
  // explicit "--scans 0" from no --scans.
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
    // A start value that no row expects. Without it, the "0us" row would pass even if ParseSpan
    // returned true and wrote nothing.
    uint64_t micros = 12345;
    std::string error;
    bool ok = ParseSpan(c.text, &micros, &error);
    EXPECT_EQ(ok, c.error == nullptr) << c.text << ": " << error;
    if (ok)
      EXPECT_EQ(micros, c.micros) << c.text;
    else
      EXPECT_EQ(error, c.error) << c.text;
  }
  // The text uses the largest unit that leaves at least 1 before the point: 600000 us is shown as
  // 600 ms, not 0.6 s, and 1500 us as 1.5 ms.
  EXPECT_EQ(SpanText(2500000), "2.5 s");
  EXPECT_EQ(SpanText(600000), "600 ms");
  EXPECT_EQ(SpanText(1500), "1.5 ms");
  EXPECT_EQ(SpanText(7), "7 us");
}
}  // namespace

namespace {
// Everything a reading of the command line leaves, as one comparable text.
std::string Summary(const CliOptions& o) {
  // A new field of CliOptions must be added here too, or two readings could differ in it and still
  // compare equal.
  std::string s = std::to_string(static_cast<int>(o.mode)) + (o.json ? " json" : "") + (o.hints ? " hints" : "") +
                  (o.csv ? " csv" : "") + (o.flags ? " flags" : "") + (o.headingGiven ? " heading=" + o.heading : "");
  for (int k : o.setInputs) s += " set=" + std::to_string(k);
  if (o.scansGiven) s += " scans=" + std::to_string(o.scans);
  if (o.timeGiven) s += " time=" + std::to_string(o.timeMicros);
  s += " cycle=" + std::to_string(o.cycleMicros) + " plant=" + std::to_string(o.plant);
  // The vectors flag shows only together with a VCD path, which is why the "vcd-vectors" row below
  // brings its own --vcd.
  if (o.vcdGiven) s += " vcd=" + o.vcdPath + (o.vcdVectors ? " vectors" : "");
  s += " format=" + std::to_string(static_cast<int>(o.format));
  if (o.diagramView != 0) s += " view=" + std::to_string(o.diagramView);
  if (o.svgGiven) s += " svg=" + o.svgPath;
  if (o.modbus.enabled) s += " modbus=" + o.modbus.host + ":" + std::to_string(o.modbus.port);
  s += " map=" + std::to_string(static_cast<int>(o.modbus.map));
  if (o.ioGiven) s += " io=" + o.ioPath;
  // The brackets mark where each name starts and ends, so one name with a space does not look like
  // two.
  for (const std::string& f : o.operands) s += " [" + f + "]";
  return s;
}

// Each option of the table with a value it takes (nullptr: it takes none)
// and what else the command line needs for it to stand there.
struct OptionCase {
  // Stored without the leading dashes, as OptionNames() gives it; the tests put "--" in front.
  const char* name;
  const char* value;
  std::vector<std::string> around;
};

// The order matters: the next test compares the names as a list with OptionNames(), so a new
// option needs its row at the same position as in the parser's table.
const OptionCase OptionCases[] = {
    {"check", nullptr, {"P.KVX"}},
    {"list", nullptr, {"P.KVX"}},
    {"run", nullptr, {"P.KVX"}},
    {"table", nullptr, {"P.KVX"}},
    {"test", nullptr, {"P.KVX", "S.SCN"}},
    {"grade", nullptr, {"AUFGABE", "P.KVX"}},
    {"help", nullptr, {}},
    {"version", nullptr, {}},
    {"json", nullptr, {"--run", "P.KVX"}},
    {"csv", nullptr, {"--table", "P.KVX"}},
    {"flags", nullptr, {"--table", "P.KVX"}},
    {"heading", "Kopf", {"--list", "P.KVX"}},
    {"set", "E1,E4", {"--run", "P.KVX"}},
    {"scans", "12", {"--run", "P.KVX"}},
    {"time", "2s", {"--run", "P.KVX"}},
    {"cycle", "5ms", {"--test", "P.KVX", "S.SCN"}},
    {"vcd", "o.vcd", {"--run", "P.KVX"}},
    {"plant", "Tank", {"P.KVX"}},
    {"format", "junit", {"--grade", "AUFGABE", "P.KVX"}},
    {"vcd-vectors", nullptr, {"--vcd", "o.vcd", "--test", "P.KVX", "S.SCN"}},
    {"hints", nullptr, {"--check", "P.KVX"}},
    {"modbus", "127.0.0.1:1502", {"--run", "P.KVX"}},
    {"modbus-map", "plant", {"--modbus", "0", "P.KVX"}},
    {"io", "k.map", {"--run", "P.KVX"}},
    {"diagram", nullptr, {"P.KVX"}},
    {"kop", nullptr, {"--diagram", "P.KVX"}},
    {"fup", nullptr, {"--diagram", "P.KVX"}},
    {"svg", "p.svg", {"--diagram", "P.KVX"}},
};
}  // namespace

TEST(CliOptions, EveryOptionOfTheTableHasACase) {
  std::vector<std::string> covered;
  for (const OptionCase& c : OptionCases) covered.push_back(c.name);
  EXPECT_EQ(OptionNames(), covered);
}

// "--opt=value" and "--opt value" read alike, before or after the files;
// after "--" the option is a file name like any other.
TEST(CliOptions, BothFormsOfAValueAndTheEndOfTheOptions) {
  for (const OptionCase& c : OptionCases) {
    std::string dashed = std::string("--") + c.name;
    // For "heading" the three forms are "--heading=Kopf --list P.KVX", "--heading Kopf --list
    // P.KVX" and "--list P.KVX --heading Kopf".
    std::vector<std::string> joined = c.around, apart = c.around, behind = c.around;
    if (c.value != nullptr) {
      joined.insert(joined.begin(), dashed + "=" + c.value);
      apart.insert(apart.begin(), {dashed, c.value});
      behind.insert(behind.end(), {dashed, c.value});
    } else {
      // Without a value the joined and apart forms are the same command line, so only the place
      // before or behind the files is really compared.
      joined.insert(joined.begin(), dashed);
      apart.insert(apart.begin(), dashed);
      behind.push_back(dashed);
    }
    CliOptions a, b, d;
    std::string error;
    Argv ja(joined), aa(apart), ba(behind);
    ASSERT_TRUE(Parse(ja, &a, &error)) << dashed << ": " << error;
    ASSERT_TRUE(Parse(aa, &b, &error)) << dashed << ": " << error;
    ASSERT_TRUE(Parse(ba, &d, &error)) << dashed << ": " << error;
    EXPECT_EQ(Summary(a), Summary(b)) << dashed;
    EXPECT_EQ(Summary(a), Summary(d)) << dashed;
    // Matters most for help and version, which have no file around them: something other than a
    // file name must differ from untouched options.
    EXPECT_NE(Summary(a), Summary(CliOptions{})) << dashed;

    // After "--" it is a name: the editor (or the mode around it) gets it
    // as a file.
    std::vector<std::string> ended = {"--", dashed};
    Argv ea(ended);
    CliOptions e;
    ASSERT_TRUE(Parse(ea, &e, &error)) << dashed << ": " << error;
    EXPECT_EQ(e.mode, CliMode::None) << dashed;
    EXPECT_STREQ(EditorFile(e), dashed.c_str());
  }
}

TEST(CliOptions, AValueWhereNoneBelongsAndNoneWhereOneIsNeeded) {
  for (const OptionCase& c : OptionCases) {
    std::string dashed = std::string("--") + c.name;
    std::vector<std::string> args = c.around;
    // The surplus value has to be joined with "=", since a separate "1" would be read as a file
    // name.
    args.insert(args.begin(), c.value == nullptr ? dashed + "=1" : dashed);
    // The surrounding arguments are dropped here, because the option would take the next one as
    // its value: in "--plant P.KVX" the plant would be P.KVX.
    if (c.value != nullptr) args = {dashed};
    Argv a(args);
    CliOptions o;
    std::string message;
    EXPECT_FALSE(Parse(a, &o, &message)) << dashed;
    std::string first = message.substr(0, message.find('\n'));
    EXPECT_EQ(first, "kalvex: Option " + dashed + (c.value == nullptr ? " nimmt keinen Wert" : " braucht einen Wert"));
    // One message, then the usage.
    EXPECT_NE(message.find("\n\nAufruf: kalvex [DATEI]\n"), std::string::npos) << dashed;
  }
}

// The same mistake is worded according to its surroundings: the unknown plant "kran" gets one
// message when the editor is asked for and another, listing the known plants, under --run.
TEST(CliOptions, MalformedCommandLinesGetOneMessage) {
  struct Case {
    std::vector<std::string> args;
    const char* first;
  } cases[] = {
      {{"--plant", "tank"}, "kalvex: keine Betriebsart: --check, --list, --run, --table, --test oder --grade"},
      {{"--plant", "Tor", "A.KVX", "B.KVX"}, "kalvex: kalvex --plant ANLAGE DATEI nimmt genau eine Programmdatei"},
      {{"--plant=kran", "X.KVX"}, "kalvex: keine Anlage namens \"kran\""},
      {{"--run", "--plant=kran", "X.KVX"}, "kalvex: --plant: keine Anlage 'kran' (Ampel, Tank, Tor, Band)"},
      {{"--json", "X.KVX"}, "kalvex: keine Betriebsart: --check, --list, --run, --table, --test oder --grade"},
      {{"--check", "--modbus", "0", "X.KVX"}, "kalvex: --modbus gilt nur mit --run, --test oder im Editor"},
      {{"--modbus-map", "plant", "X.KVX"}, "kalvex: --modbus-map gilt nur zusammen mit --modbus"},
      {{"--modbus=70000"}, "kalvex: --modbus erwartet [HOST:]PORT, nicht \"70000\""},
      {{"--modbus", "0", "--modbus-map", "hmi"}, "kalvex: --modbus-map erwartet standard oder plant, nicht \"hmi\""},
      {{"--modbusx", "1"}, "kalvex: unbekannte Option --modbusx"},
      {{"--diagram", "--kop", "--fup", "X.KVX"}, "kalvex: --kop und --fup schließen einander aus"},
      {{"--diagram", "--json", "--svg", "x.svg", "X.KVX"}, "kalvex: --svg und --json schließen einander aus"},
      {{"--run", "--fup", "X.KVX"}, "kalvex: --fup gilt nur mit --diagram"},
      {{"--diagram", "A.KVX", "B.KVX"}, "kalvex: --diagram nimmt genau eine Programmdatei"},
  };
  for (const Case& c : cases) {
    Argv a(c.args);
    CliOptions o;
    std::string message;
    EXPECT_FALSE(Parse(a, &o, &message)) << c.first;
    // Only the first line is compared. If the message has no line break, find returns npos and
    // substr keeps the whole text.
    EXPECT_EQ(message.substr(0, message.find('\n')), c.first);
  }
}
