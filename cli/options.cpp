/*
 * Reads argv into CliOptions with one table that drives getopt_long, the choice of the mode, the
 * storing of values and the check of which setting goes with which mode. Parse first walks all
 * options, each row's take function storing its value, and only then, with the mode known, looks
 * for misplaced settings, conflicts, an unknown plant and a wrong number of files. It stops at the
 * first fault with a German message, to which ParseCommandLine adds the program's name and, as a
 * rule, the usage. A row's index is both its bit in CliOptions::given and its id for getopt_long.
 */
#include "cli/options.h"

#include <getopt.h>

#include <cstring>

#include "cli/durations.h"
#include "cli/operand_names.h"
#include "cli/output.h"
#include "modbus/modbus_map.h"
#include "modbus/modbus_options.h"
#include "plants/plant.h"

namespace {
// The modes an option serves, as a set; Editor: the editor's front end,
// where no mode is given.
constexpr unsigned In(CliMode m) { return 1u << static_cast<unsigned>(m); }
// None is 0, so the editor is bit 0 of such a set, and ValidForMode can test it in the same way as
// a real mode.
constexpr unsigned Editor = In(CliMode::None);
// The modes that take --cycle: Run to Grade are 3 to 6, so the set is 8 + 16 + 32 + 64 = 120.
constexpr unsigned RunModes = In(CliMode::Run) | In(CliMode::Table) | In(CliMode::Test) | In(CliMode::Grade);

std::string Dashed(const char* name) { return std::string("--") + name; }

// An option as the messages quote it: up to its "=", shown safely.
std::string OptionText(const char* arg) {
  // With the cut at "=", an argument --format=xml is quoted as --format; the limit of 40
  // characters keeps a long argument from swamping the message.
  std::string s;
  for (const char* p = arg; *p != 0 && *p != '=' && s.size() < 40; ++p)
    s += static_cast<unsigned char>(*p) < 0x20 ? '?' : *p;
  return s;
}

// "E1,E3": the inputs --set switches on.
bool ReadInputList(const char* text, CliOptions* o, std::string* error) {
  std::string list = text;
  size_t at = 0;
  // The body runs at least once, so an empty text still reaches ParseOperandName, which refuses an
  // empty name. Inputs read before a bad name stay in setInputs, but the whole parse has failed by
  // then.
  do {
    size_t comma = list.find(',', at);
    std::string name = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    OperandRef ref;
    if (!ParseOperandName(name, &ref, error)) {
      *error = "--set: " + *error;
      return false;
    }
    if (ref.letter != 'E') {
      *error = "--set: " + OperandName(ref) + " ist kein Eingang (E1 bis E26)";
      return false;
    }
    o->setInputs.push_back(ref.number);
    // After the last name the position goes one past the length, which ends the loop. "E1,E3" has
    // length 5: the position goes 0, 3, 6. "E1," has length 3: the position goes 0, 3, and 3 is
    // still inside the loop, so the empty name behind the comma is refused.
    at = comma == std::string::npos ? list.size() + 1 : comma + 1;
  } while (at <= list.size());
  return true;
}

// What each option does with its value (nullptr for one without): false
// with the message in *error.
bool TakeJson(const char*, CliOptions* o, std::string*) { return o->json = true; }
// The assignment has the value true, so one expression both stores the switch and reports success.
bool TakeHints(const char*, CliOptions* o, std::string*) { return o->hints = true; }
bool TakeCsv(const char*, CliOptions* o, std::string*) { return o->csv = true; }
bool TakeFlags(const char*, CliOptions* o, std::string*) { return o->flags = true; }

// The separate flag tells an empty heading, --heading=, from no heading at all.
bool TakeHeading(const char* v, CliOptions* o, std::string*) {
  o->heading = v;
  return o->headingGiven = true;
}

bool TakeSet(const char* v, CliOptions* o, std::string* error) { return ReadInputList(v, o, error); }

// A count of 0 is accepted and is also the field's default, so scansGiven, not the number, says
// whether the option was there.
bool TakeScans(const char* v, CliOptions* o, std::string* error) {
  if (!ParseCount(v, MaxScans, &o->scans)) {
    *error = "--scans: keine Anzahl von Zyklen: '" + std::string(v) + "' (0 bis " + std::to_string(MaxScans) + ")";
    return false;
  }
  return o->scansGiven = true;
}

bool TakeTime(const char* v, CliOptions* o, std::string* error) {
  if (!ParseSpan(v, &o->timeMicros, error)) {
    *error = "--time: " + *error;
    return false;
  }
  return o->timeGiven = true;
}

bool TakeCycle(const char* v, CliOptions* o, std::string* error) {
  // Read into a local first, so that cycleMicros keeps its default until the value has passed both
  // checks.
  uint64_t value = 0;
  if (!ParseSpan(v, &value, error)) {
    *error = "--cycle: " + *error;
    return false;
  }
  // Both limits are allowed values: 1 s is 1000000 and passes, 2 s is 2000000 and is refused.
  if (value < MinCycleMicros || value > MaxCycleMicros) {
    *error = "--cycle: " + SpanText(value) + " liegt nicht zwischen 1 us und 1 s";
    return false;
  }
  o->cycleMicros = value;
  return o->cycleGiven = true;
}

// 0 means no view chosen yet. The same option twice is accepted; --kop sets 1, and a later --fup
// with 2 then fails.
bool TakeView(int view, CliOptions* o, std::string* error) {
  if (o->diagramView != 0 && o->diagramView != view) {
    *error = "--kop und --fup schließen einander aus";
    return false;
  }
  o->diagramView = view;
  return true;
}
bool TakeKop(const char*, CliOptions* o, std::string* error) { return TakeView(1, o, error); }
bool TakeFup(const char*, CliOptions* o, std::string* error) { return TakeView(2, o, error); }

bool TakeSvg(const char* v, CliOptions* o, std::string*) {
  o->svgPath = v;
  return o->svgGiven = true;
}

bool TakeVcd(const char* v, CliOptions* o, std::string*) {
  o->vcdPath = v;
  return o->vcdGiven = true;
}

// The plant is looked up once the mode is known: the editor's form and
// the modes name an unknown one in their own words.
bool TakePlant(const char* v, CliOptions* o, std::string*) {
  o->plantName = v;
  return o->plantGiven = true;
}

// The names --format takes, in the order of GradeFormat.
const char* const FormatNames[] = {"text", "csv", "junit", "tap", "json"};

bool TakeFormat(const char* v, CliOptions* o, std::string* error) {
  for (size_t i = 0; i < std::size(FormatNames); ++i)
    if (std::strcmp(v, FormatNames[i]) == 0) {
      // The position in FormatNames is the enum's value: "tap" is found at 3, which is
      // GradeFormat::Tap. A new format needs its place in both lists and in the message below. The
      // comparison is exact, so "CSV" is refused.
      o->format = static_cast<GradeFormat>(i);
      return true;
    }
  *error = "--format: kein Format '" + OptionText(v) + "' (text, csv, junit, tap, json)";
  return false;
}

// Stored without asking for --vcd, which may still follow on the command line; Parse checks the
// pair after the last option. TakeModbusMap leaves --modbus to Parse for the same reason.
bool TakeVcdVectors(const char*, CliOptions* o, std::string*) { return o->vcdVectors = true; }

bool TakeModbus(const char* v, CliOptions* o, std::string* error) {
  if (!ParseModbusAddress(v, &o->modbus.host, &o->modbus.port)) {
    std::string text = v;
    // This only picks the wording for an address already refused. "::1:x" has a second colon and
    // no bracket and gets the hint about brackets; "host:x" has one colon and gets the general
    // message.
    size_t colon = text.find(':');
    // Two colons and no brackets: an IPv6 address, whose port could not be told apart.
    if (colon != std::string::npos && text.find(':', colon + 1) != std::string::npos && text[0] != '[')
      *error = std::string("--modbus: eine IPv6-Adresse steht in eckigen Klammern, [ADRESSE]:PORT, nicht \"") + v +
               "\"";
    else
      *error = std::string("--modbus erwartet [HOST:]PORT, nicht \"") + v + "\"";
    return false;
  }
  // Set only after host and port were read; Parse takes this flag as the sign that --modbus was
  // given.
  return o->modbus.enabled = true;
}

bool TakeIo(const char* v, CliOptions* o, std::string*) {
  o->ioPath = v;
  return o->ioGiven = true;
}

bool TakeModbusMap(const char* v, CliOptions* o, std::string* error) {
  if (!ModbusMapByName(v, &o->modbus.map)) {
    *error = std::string("--modbus-map erwartet standard oder plant, nicht \"") + v + "\"";
    return false;
  }
  return o->modbusMapGiven = true;
}

// Every option of the command line, once: its name, whether it takes a
// value, which mode it selects, or for a setting the modes it serves (the
// editor's among them), where the message about a misplaced one says it
// belongs when that is not just the list of those modes, and what it does
// with its value. A new option is one row here.
struct OptionRow {
  const char* name;
  int argument;     // no_argument or required_argument
  CliMode selects;  // the mode the option selects, None for a setting
  unsigned serves;  // for a setting: the front ends it applies to
  // With nullptr, ValidForMode builds the list from serves; a text here replaces it, as the editor
  // has no option name that a built list could show.
  const char* where;
  // nullptr in the rows that select a mode, where Parse skips the call.
  bool (*take)(const char* value, CliOptions* o, std::string* error);
};

// The order of rows is free: ids and bits are derived from it anew, and HelpRow searches for its
// row. It does decide which of several misplaced settings is reported first, and the order of the
// modes in that message.
const OptionRow OptionTable[] = {
    {"check", no_argument, CliMode::Check, 0, nullptr, nullptr},
    {"list", no_argument, CliMode::List, 0, nullptr, nullptr},
    {"run", no_argument, CliMode::Run, 0, nullptr, nullptr},
    {"table", no_argument, CliMode::Table, 0, nullptr, nullptr},
    {"test", no_argument, CliMode::Test, 0, nullptr, nullptr},
    {"grade", no_argument, CliMode::Grade, 0, nullptr, nullptr},
    {"help", no_argument, CliMode::Help, 0, nullptr, nullptr},
    {"version", no_argument, CliMode::Version, 0, nullptr, nullptr},
    {"json", no_argument, CliMode::None,
     In(CliMode::Check) | In(CliMode::Run) | In(CliMode::Test) | In(CliMode::Diagram), nullptr, TakeJson},
    {"csv", no_argument, CliMode::None, In(CliMode::Table), nullptr, TakeCsv},
    {"flags", no_argument, CliMode::None, In(CliMode::Table), nullptr, TakeFlags},
    {"heading", required_argument, CliMode::None, In(CliMode::List), nullptr, TakeHeading},
    {"set", required_argument, CliMode::None, In(CliMode::Run), nullptr, TakeSet},
    {"scans", required_argument, CliMode::None, In(CliMode::Run) | In(CliMode::Table), nullptr, TakeScans},
    {"time", required_argument, CliMode::None, In(CliMode::Run) | In(CliMode::Table), nullptr, TakeTime},
    {"cycle", required_argument, CliMode::None, RunModes, nullptr, TakeCycle},
    {"vcd", required_argument, CliMode::None, In(CliMode::Run) | In(CliMode::Test), nullptr, TakeVcd},
    {"plant", required_argument, CliMode::None, Editor | In(CliMode::Run) | In(CliMode::Test) | In(CliMode::Grade),
     "--run, --test, --grade", TakePlant},
    {"format", required_argument, CliMode::None, In(CliMode::Grade), nullptr, TakeFormat},
    {"vcd-vectors", no_argument, CliMode::None, In(CliMode::Run) | In(CliMode::Test), nullptr, TakeVcdVectors},
    {"hints", no_argument, CliMode::None, In(CliMode::Check), nullptr, TakeHints},
    {"modbus", required_argument, CliMode::None, Editor | In(CliMode::Run) | In(CliMode::Test),
     "--run, --test oder im Editor", TakeModbus},
    {"modbus-map", required_argument, CliMode::None, Editor | In(CliMode::Run) | In(CliMode::Test),
     "--run, --test oder im Editor", TakeModbusMap},
    // Real devices need real time: the modes on simulated time refuse them.
    {"io", required_argument, CliMode::None, Editor | In(CliMode::Run), "--run, --plant oder im Editor", TakeIo},
    {"diagram", no_argument, CliMode::Diagram, 0, nullptr, nullptr},
    {"kop", no_argument, CliMode::None, In(CliMode::Diagram), nullptr, TakeKop},
    {"fup", no_argument, CliMode::None, In(CliMode::Diagram), nullptr, TakeFup},
    {"svg", required_argument, CliMode::None, In(CliMode::Diagram), nullptr, TakeSvg},
};
constexpr int OptionCount = sizeof OptionTable / sizeof OptionTable[0];
// given is a uint64_t, and a shift by 64 or more would be undefined, so a 65th row needs a wider
// set first.
static_assert(OptionCount <= 64, "CliOptions::given has a bit per row");

// The table as getopt_long reads it: each option answers its row's index
// plus FirstId.
constexpr int FirstId = 256;
// Ids from 256 up cannot collide with the character codes getopt_long also returns, here 'h', ':'
// and '?'. Parse gets the row back by subtracting FirstId.
struct LongOptionList {
  // The extra element stays all zero; getopt_long needs it to find the end of the list.
  option list[OptionCount + 1] = {};
  LongOptionList() {
    for (int i = 0; i < OptionCount; ++i)
      list[i] = {OptionTable[i].name, OptionTable[i].argument, nullptr, FirstId + i};
  }
};

// Searched by mode, so that -h keeps meaning --help wherever that row stands. The 0 at the end is
// reached only if no row selects Help.
int HelpRow() {
  for (int i = 0; i < OptionCount; ++i)
    if (OptionTable[i].selects == CliMode::Help) return i;
  return 0;
}

// Every setting has None in selects, so without the second test None would be named after the
// first setting, "json".
const char* ModeName(CliMode m) {
  for (const OptionRow& r : OptionTable)
    if (r.selects == m && m != CliMode::None) return r.name;
  return "";
}

// Naming the same mode twice is accepted; --run followed by --test is refused with both names in
// the message.
bool SetMode(CliOptions* o, CliMode m, std::string* error) {
  if (o->mode != CliMode::None && o->mode != m) {
    *error = Dashed(ModeName(o->mode)) + " und " + Dashed(ModeName(m)) + " schließen einander aus";
    return false;
  }
  o->mode = m;
  return true;
}

// A setting given for a front end it does not serve is a slip worth naming.
bool ValidForMode(const CliOptions& o, std::string* error) {
  for (int i = 0; i < OptionCount; ++i) {
    const OptionRow& r = OptionTable[i];
    // Looks only at settings that were given: modes are skipped, and bit i belongs to row i.
    if (r.selects != CliMode::None || (o.given & (uint64_t{1} << i)) == 0) continue;
    if ((r.serves & In(o.mode)) != 0) continue;
    // Without a mode, a setting the editor does not serve, such as --json, most likely means that
    // the mode was forgotten, so the message lists modes instead of blaming the setting.
    if (o.mode == CliMode::None) {
      *error = "keine Betriebsart: --check, --list, --run, --table, --test oder --grade";
      return false;
    }
    std::string allowed;
    if (r.where != nullptr) allowed = r.where;
    // Collects the modes in table order: --json with --table answers "--json gilt nur mit --check,
    // --run, --test, --diagram".
    for (const OptionRow& m : OptionTable)
      if (r.where == nullptr && m.selects != CliMode::None && (r.serves & In(m.selects)) != 0)
        allowed += (allowed.empty() ? "" : ", ") + Dashed(m.name);
    *error = Dashed(r.name) + " gilt nur mit " + allowed;
    return false;
  }
  return true;
}

// Needs o.plant, so ResolvePlant must have run. The message is set exactly in the cases that
// return false.
bool CheckOperands(const CliOptions& o, std::string* error) {
  size_t n = o.operands.size();
  switch (o.mode) {
    case CliMode::None:
      // The editor opens the file named first; with a plant it runs it.
      if (o.plant >= 0 && n != 1)
        *error = n == 0 ? "keine Betriebsart: --check, --list, --run, --table, --test oder --grade"
                        : "kalvex --plant ANLAGE DATEI nimmt genau eine Programmdatei";
      // Without a plant the number of files is not limited here, and EditorFile picks the first;
      // with one there must be exactly one file.
      return o.plant < 0 || n == 1;
    case CliMode::Help:
    case CliMode::Version:
      if (n > 0) *error = Dashed(ModeName(o.mode)) + " nimmt keine Datei";
      return n == 0;
    case CliMode::Check:
      if (n == 0) *error = "--check ohne Programmdatei";
      return n > 0;
    case CliMode::Grade:
      if (n < 2) *error = "--grade braucht einen Aufgabenordner und mindestens ein Programm";
      return n >= 2;
    case CliMode::Test:
      if (n < 2) *error = "--test braucht eine Programmdatei und mindestens eine Szenariodatei";
      // The operands count the program too, so n > 2 means two scenarios or more. One dump holds
      // one timeline, and each scenario would start it again at 0.
      if (n > 2 && o.vcdGiven) *error = "--vcd mit mehr als einer Szenariodatei: jedes Szenario beginnt bei 0";
      return n >= 2 && !(n > 2 && o.vcdGiven);
    // List, Run, Table and Diagram each take one program file.
    default:
      if (n != 1) *error = Dashed(ModeName(o.mode)) + (n == 0 ? " ohne Programmdatei" : " nimmt genau eine Programmdatei");
      return n == 1;
  }
}

// The plant named: the editor's form answers with its short usage and the
// plants' names, the modes with the names in one line.
bool ResolvePlant(CliOptions* o, std::string* error, bool* withUsage) {
  // Without --plant the index stays -1, which CheckOperands reads as no plant.
  if (!o->plantGiven) return true;
  o->plant = PlantByName(o->plantName.c_str());
  if (o->plant >= 0) return true;
  if (o->mode == CliMode::None) {
    *error = "keine Anlage namens \"" + OptionText(o->plantName.c_str()) + "\"\nAufruf: kalvex --plant ANLAGE DATEI\nAnlagen:";
    for (int i = 0; i < PlantCount; ++i) {
      // Appended apart: a literal before a temporary string makes GCC 12
      // see an overlap that is not there (-Wrestrict).
      *error += ' ';
      *error += Utf8Of(PlantTable[i]->name);
    }
    *withUsage = false;
    // The message built above brings its own short usage, so withUsage was cleared to keep the
    // long one from following it.
    return false;
  }
  *error = "--plant: keine Anlage '" + OptionText(o->plantName.c_str()) + "' (";
  for (int i = 0; i < PlantCount; ++i) {
    if (i > 0) *error += ", ";
    *error += Utf8Of(PlantTable[i]->name);
  }
  *error += ")";
  return false;
}

// Starts from fresh defaults, so nothing of an earlier call remains in *o. After a failure *o
// holds whatever was read up to the fault and must not be used.
bool Parse(int argc, char** argv, CliOptions* o, std::string* error, bool* withUsage) {
  *o = CliOptions{};
  // Keeps getopt_long from printing its own English messages; all faults are worded here.
  opterr = 0;
  optind = 0;  // a fresh scan, also when called more than once
  for (;;) {
    int longIndex = -1;
    static const LongOptionList longOptions;
    // The leading colon makes a missing value come back as ':' instead of '?'. GNU getopt_long
    // also accepts an unambiguous beginning of a name: --hel is --help, while --he could be
    // --heading too and is refused. An exact name wins, so --modbus works beside --modbus-map. A
    // new row can thus make an abbreviation ambiguous that worked before.
    int c = getopt_long(argc, argv, ":h", longOptions.list, &longIndex);
    if (c == -1) break;
    if (c == 'h') c = FirstId + HelpRow();  // -h is --help
    if (c >= FirstId && c < FirstId + OptionCount) {
      const OptionRow& r = OptionTable[c - FirstId];
      o->given |= uint64_t{1} << (c - FirstId);
      // The mode is set before any take function runs, but take functions must not rely on it,
      // since the mode may also come after its settings.
      if (r.selects != CliMode::None && !SetMode(o, r.selects, error)) return false;
      if (r.take != nullptr && !r.take(optarg, o, error)) return false;
      continue;
    }
    // Only faults arrive here: ':' for a missing value, otherwise '?', where optopt tells the
    // case. It holds the row's id for a value that was not wanted, the character of an unknown
    // short option, or 0 for an unknown or ambiguous long one.
    if (c == ':') {
      *error = "Option " + OptionText(argv[optind - 1]) + " braucht einen Wert";
      return false;
    }
    // A long option given a value it does not take reports its own id.
    if (optopt >= FirstId)
      *error = "Option " + OptionText(argv[optind - 1]) + " nimmt keinen Wert";
    else if (optopt != 0)
      *error = "unbekannte Option -" + std::string(1, static_cast<char>(optopt));
    else
      *error = "unbekannte Option " + OptionText(argv[optind - 1]);
    return false;
  }
  // getopt_long has moved the files behind the options by now, so everything from optind on is a
  // file, also when options stood after it.
  for (int i = optind; i < argc; ++i) o->operands.push_back(argv[i]);
  // The checks on pairs wait until all options are read, so that the order on the command line
  // does not matter.
  if (o->scansGiven && o->timeGiven) {
    *error = "--scans und --time schließen einander aus";
    return false;
  }
  // Help and Version skip this check, so --help --csv still shows the help.
  if (o->mode != CliMode::Help && o->mode != CliMode::Version && !ValidForMode(*o, error)) return false;
  if (o->svgGiven && o->json) {
    *error = "--svg und --json schließen einander aus";
    return false;
  }
  if (o->vcdVectors && !o->vcdGiven) {
    *error = "--vcd-vectors gilt nur mit --vcd";
    return false;
  }
  if (o->modbusMapGiven && !o->modbus.enabled) {
    *error = "--modbus-map gilt nur zusammen mit --modbus";
    return false;
  }
  // Must come before CheckOperands, whose rule for the editor depends on the plant's index.
  if (!ResolvePlant(o, error, withUsage)) return false;
  return CheckOperands(*o, error);
}
}  // namespace

bool ParseCommandLine(int argc, char** argv, CliOptions* o, std::string* message) {
  std::string error;
  // The usage follows unless ResolvePlant clears this. *message is written only on failure.
  bool withUsage = true;
  if (Parse(argc, argv, o, &error, &withUsage)) return true;
  *message = "kalvex: " + error + "\n" + (withUsage ? "\n" + UsageText() : "");
  return false;
}

std::vector<std::string> OptionNames() {
  std::vector<std::string> names;
  for (const OptionRow& r : OptionTable) names.push_back(r.name);
  return names;
}

// Points into the options' own string, so it is valid only while they live unchanged.
const char* EditorFile(const CliOptions& o) { return o.operands.empty() ? nullptr : o.operands[0].c_str(); }

// A fixed text, not built from OptionTable: a new option needs its lines here by hand, and the
// limits and defaults named do not follow the constants.
std::string UsageText() {
  return "Aufruf: kalvex [DATEI]\n"
         "        kalvex --plant ANLAGE DATEI\n"
         "        kalvex --check [--hints] [--json] DATEI...\n"
         "        kalvex --list [--heading TEXT] DATEI\n"
         "        kalvex --run [--set E1,E3] [--scans N | --time ZEIT] [--cycle ZEIT] [--json]\n"
         "                     [--vcd VCD] [--plant ANLAGE] DATEI\n"
         "        kalvex --table [--flags] [--csv] [--scans N | --time ZEIT] [--cycle ZEIT] DATEI\n"
         "        kalvex --test [--cycle ZEIT] [--json] [--vcd VCD [--vcd-vectors]] [--plant ANLAGE]\n"
         "                     DATEI SZENARIO...\n"
         "        kalvex --grade [--format text|csv|junit|tap|json] [--cycle ZEIT] [--plant ANLAGE]\n"
         "                     AUFGABE PROGRAMM...\n"
         "        kalvex --diagram [--kop | --fup] [--json | --svg SVG] DATEI\n"
         "        kalvex --help | --version\n"
         "        kalvex --modbus [HOST:]PORT [--modbus-map standard|plant]\n"
         "                     [DATEI | --run ... | --test ...]\n"
         "        kalvex --io ZUORDNUNG [DATEI | --plant ANLAGE DATEI | --run ...]\n"
         "        kalvex --serve [HOST:]PORT --class ORDNER [--keep MINUTEN] [--max-pupils N]\n"
         "                     [--class-code CODE] [--teacher-token TOKEN] [--tls ZERT SCHLÜSSEL]\n"
         "                     [--task AUFGABE] [--grade-limit SEKUNDEN]\n"
         "\n"
         "Ohne Option öffnet kalvex die Programmdatei DATEI im Editor; kalvex -- DATEI\n"
         "öffnet eine Datei, deren Name mit \"-\" beginnt. Die Optionen brauchen kein\n"
         "Terminal:\n"
         "\n"
         "  --check     prüft jede DATEI wie \"Ausführen\", ohne sie zu ändern, und meldet\n"
         "              jede fehlerhafte Zeile als DATEI:ZEILE: Fehler N: Text\n"
         "  --hints     dazu Hinweise als DATEI:ZEILE: Hinweis: Text, wo eine Zeile\n"
         "              vielleicht nicht tut, was sie sagt, oder was bei einem Fehler\n"
         "              wohl gemeint war; der Exit-Status bleibt derselbe\n"
         "  --list      schreibt das Listing, das \"Drucken\" druckt (Überschrift: der\n"
         "              Dateiname oder --heading TEXT)\n"
         "  --run       lässt das Programm laufen (ein Zyklus, N Zyklen oder eine Zeit) und\n"
         "              zeigt die gesetzten Ausgänge, Merker, Zeiten, Zähler und Akkus\n"
         "  --table     Wahrheitstabelle über die gelesenen Eingänge (höchstens 16);\n"
         "              --flags zeigt auch die Merker, --csv schreibt CSV; jede Zeile\n"
         "              läuft höchstens --scans N Zyklen oder --time ZEIT (10 s)\n"
         "  --test      führt Szenariodateien aus (set, wait, expect) und meldet jede\n"
         "              verfehlte Erwartung als SZENARIO:ZEILE: erwartet ..., ist ...\n"
         "  --diagram   zeigt jedes Netzwerk des Programms als Kontaktplan (KOP) oder\n"
         "              Funktionsplan (FUP) neben seinen Zeilen; --kop, --fup wählen die\n"
         "              Darstellung, --json eine JSON-Zeile je Netzwerk, --svg SVG schreibt\n"
         "              die Zeichnung als SVG-Datei\n"
         "  --grade     bewertet jedes PROGRAMM (Datei oder Ordner mit *.kvx) mit den\n"
         "              Szenarien *.scn des Ordners AUFGABE: Punkte je Szenario (points N),\n"
         "              die erste Abweichung und ein Zeitverlauf dazu; --format csv für\n"
         "              die Notenliste, junit, tap oder json für CI\n"
         "  --set E1,E3 die genannten Eingänge sind von Anfang an an\n"
         "  --cycle ZEIT  Dauer eines Zyklus in Steuerungszeit (1ms)\n"
         "  --json      eine JSON-Zeile je Befund, bei --run der Endzustand als JSON\n"
         "  --vcd VCD   schreibt den Verlauf als Value Change Dump (GTKWave, PulseView,\n"
         "              sigrok-cli); Zeiten und Zähler als 16 Bits T1[15]..T1[0],\n"
         "              --vcd-vectors als 16-Bit-Vektoren (nur GTKWave)\n"
         "  --plant ANLAGE  die Anlage Ampel, Tank, Tor oder Band antwortet mit ihren\n"
         "              Sensoren; eine Störung der Anlage ist ein Fehler (Exit-Status 1).\n"
         "              Allein (kalvex --plant ANLAGE DATEI) läuft DATEI gleich im Editor\n"
         "              mit der Anlage auf dem Bildschirm\n"
         "  --modbus [HOST:]PORT  Modbus-TCP-Server (127.0.0.1) für Bedienpanel oder Anlage,\n"
         "              im Editor, mit --run und --test; die Steuerungszeit läuft dann in\n"
         "              Echtzeit, --run ohne --scans und --time bis SIGINT, SIGTERM, SIGHUP\n"
         "  --modbus-map standard|plant  die Belegung der Modbus-Adressen (siehe man kalvex)\n"
         "  --io ZUORDNUNG  Ein- und Ausgänge auf Modbus-Kopplern (TCP oder RTU), wie die\n"
         "              Zuordnungsdatei sie nennt (siehe man kalvex); im Editor, mit --plant\n"
         "              und mit --run, dann in Echtzeit\n"
         "  --serve [HOST:]PORT  der Klassenraum-Server (127.0.0.1): jede Schülerin und jeder\n"
         "              Schüler arbeitet im Browser mit einem eigenen kalvex in ORDNER/NAME;\n"
         "              --task bewertet jedes Speichern mit den Szenarien von AUFGABE, wie\n"
         "              --grade, abgebrochen nach --grade-limit (20 s) (siehe man kalvex)\n"
         "\n"
         "ZEIT ist eine Zahl mit Einheit: 250us, 600ms, 2.5s. Die Steuerungszeit ist\n"
         "simuliert: jeder Zyklus dauert --cycle, ein Zeitschritt 1/18,2 s davon.\n"
         "\n"
         "Exit-Status: 0 alles richtig, 1 Fehler im Programm, Datei nicht lesbar oder\n"
         "Erwartung verfehlt, 2 falscher Aufruf oder fehlerhafte Szenariodatei,\n"
         "128 + Signal: --run oder --test vor seinem Ende durch SIGINT (130), SIGTERM\n"
         "oder SIGHUP abgebrochen, nach dem Bericht bis dahin. --grade:\n"
         "0 alle Programme bestehen alles, 1 nicht alle, 2 falscher Aufruf oder Aufgabe.\n";
}
