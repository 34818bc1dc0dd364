#include "cli/options.h"

#include <getopt.h>

#include <cstring>

#include "cli/durations.h"
#include "cli/operand_names.h"
#include "cli/output.h"
#include "plants/plant.h"

namespace {
enum OptionId : int {
  OptCheck = 256,
  OptList,
  OptRun,
  OptTable,
  OptTest,
  OptHelp,
  OptVersion,
  OptJson,
  OptCsv,
  OptFlags,
  OptHeading,
  OptSet,
  OptScans,
  OptTime,
  OptCycle,
  OptVcd,
  OptPlant,
  OptHints,
};

// The modes an option serves, as a set.
constexpr unsigned In(CliMode m) { return 1u << static_cast<unsigned>(m); }
constexpr unsigned RunModes = In(CliMode::Run) | In(CliMode::Table) | In(CliMode::Test);

// Every option of the command line, once: its name, whether it takes a
// value, which mode it selects or which modes it serves. A new option is a
// row here and a case in ParseCliOptions.
struct OptionRow {
  const char* name;
  int argument;  // no_argument or required_argument
  OptionId id;
  CliMode selects;  // the mode the option selects, None for a setting
  unsigned serves;  // for a setting: the modes it applies to
};

const OptionRow OptionTable[] = {
    {"check", no_argument, OptCheck, CliMode::Check, 0},
    {"list", no_argument, OptList, CliMode::List, 0},
    {"run", no_argument, OptRun, CliMode::Run, 0},
    {"table", no_argument, OptTable, CliMode::Table, 0},
    {"test", no_argument, OptTest, CliMode::Test, 0},
    {"help", no_argument, OptHelp, CliMode::Help, 0},
    {"version", no_argument, OptVersion, CliMode::Version, 0},
    {"json", no_argument, OptJson, CliMode::None, In(CliMode::Check) | In(CliMode::Run) | In(CliMode::Test)},
    {"csv", no_argument, OptCsv, CliMode::None, In(CliMode::Table)},
    {"flags", no_argument, OptFlags, CliMode::None, In(CliMode::Table)},
    {"heading", required_argument, OptHeading, CliMode::None, In(CliMode::List)},
    {"set", required_argument, OptSet, CliMode::None, In(CliMode::Run)},
    {"scans", required_argument, OptScans, CliMode::None, In(CliMode::Run) | In(CliMode::Table)},
    {"time", required_argument, OptTime, CliMode::None, In(CliMode::Run) | In(CliMode::Table)},
    {"cycle", required_argument, OptCycle, CliMode::None, RunModes},
    {"vcd", required_argument, OptVcd, CliMode::None, In(CliMode::Run) | In(CliMode::Test)},
    {"plant", required_argument, OptPlant, CliMode::None, In(CliMode::Run) | In(CliMode::Test)},
    {"hints", no_argument, OptHints, CliMode::None, In(CliMode::Check)},
};
constexpr size_t OptionCount = sizeof OptionTable / sizeof OptionTable[0];

// The table as getopt_long reads it.
struct LongOptionList {
  option list[OptionCount + 1] = {};
  LongOptionList() {
    for (size_t i = 0; i < OptionCount; ++i)
      list[i] = {OptionTable[i].name, OptionTable[i].argument, nullptr, OptionTable[i].id};
  }
};

const char* ModeName(CliMode m) {
  for (const OptionRow& r : OptionTable)
    if (r.selects == m && m != CliMode::None) return r.name;
  return "";
}

std::string Dashed(const char* name) { return std::string("--") + name; }

// An option as the messages quote it: up to its "=", shown safely.
std::string OptionText(const char* arg) {
  std::string s;
  for (const char* p = arg; *p != 0 && *p != '=' && s.size() < 40; ++p)
    s += static_cast<unsigned char>(*p) < 0x20 ? '?' : *p;
  return s;
}

bool SetMode(CliOptions* o, CliMode m, std::string* error) {
  if (o->mode != CliMode::None && o->mode != m) {
    *error = Dashed(ModeName(o->mode)) + " und " + Dashed(ModeName(m)) + " schließen einander aus";
    return false;
  }
  o->mode = m;
  return true;
}

// "E1,E3": the inputs --set switches on.
bool ReadInputList(const char* text, CliOptions* o, std::string* error) {
  std::string list = text;
  size_t at = 0;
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
    at = comma == std::string::npos ? list.size() + 1 : comma + 1;
  } while (at <= list.size());
  return true;
}

// A setting given for a mode it does not serve is a slip worth naming.
bool ValidForMode(const CliOptions& o, std::string* error) {
  for (const OptionRow& r : OptionTable) {
    if (r.selects != CliMode::None || (o.given & (1u << (r.id - OptCheck))) == 0) continue;
    if ((r.serves & In(o.mode)) != 0) continue;
    std::string allowed;
    for (const OptionRow& m : OptionTable)
      if (m.selects != CliMode::None && (r.serves & In(m.selects)) != 0)
        allowed += (allowed.empty() ? "" : ", ") + Dashed(m.name);
    *error = Dashed(r.name) + " gilt nur mit " + allowed;
    return false;
  }
  return true;
}

bool CheckOperands(const CliOptions& o, std::string* error) {
  size_t n = o.operands.size();
  switch (o.mode) {
    case CliMode::Help:
    case CliMode::Version:
      if (n > 0) *error = Dashed(ModeName(o.mode)) + " nimmt keine Datei";
      return n == 0;
    case CliMode::Check:
      if (n == 0) *error = "--check ohne Programmdatei";
      return n > 0;
    case CliMode::Test:
      if (n < 2) *error = "--test braucht eine Programmdatei und mindestens eine Szenariodatei";
      if (n > 2 && o.vcdGiven) *error = "--vcd mit mehr als einer Szenariodatei: jedes Szenario beginnt bei 0";
      return n >= 2 && !(n > 2 && o.vcdGiven);
    default:
      if (n != 1) *error = Dashed(ModeName(o.mode)) + (n == 0 ? " ohne Programmdatei" : " nimmt genau eine Programmdatei");
      return n == 1;
  }
}
}  // namespace

FrontEndChoice ChooseFrontEnd(int argc, char** argv) {
  FrontEndChoice c;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--") == 0) {
      // Everything after "--" is a name; the first is the editor's file.
      if (c.editorFile == nullptr && i + 1 < argc) c.editorFile = argv[i + 1];
      return c;
    }
    // An option anywhere, before or after the file, as getopt_long finds it.
    if (a[0] == '-' && a[1] != 0) {
      c.commandLine = true;
      return c;
    }
    if (c.editorFile == nullptr) c.editorFile = a;
  }
  return c;
}

bool ParseCliOptions(int argc, char** argv, CliOptions* o, std::string* error) {
  *o = CliOptions{};
  opterr = 0;
  optind = 0;  // a fresh scan, also when called more than once
  for (;;) {
    int longIndex = -1;
    static const LongOptionList longOptions;
    int c = getopt_long(argc, argv, ":h", longOptions.list, &longIndex);
    if (c == -1) break;
    if (c >= OptCheck) o->given |= 1u << (c - OptCheck);
    uint64_t value;
    switch (c) {
      case OptCheck:
        if (!SetMode(o, CliMode::Check, error)) return false;
        break;
      case OptList:
        if (!SetMode(o, CliMode::List, error)) return false;
        break;
      case OptRun:
        if (!SetMode(o, CliMode::Run, error)) return false;
        break;
      case OptTable:
        if (!SetMode(o, CliMode::Table, error)) return false;
        break;
      case OptTest:
        if (!SetMode(o, CliMode::Test, error)) return false;
        break;
      case 'h':
      case OptHelp:
        if (!SetMode(o, CliMode::Help, error)) return false;
        break;
      case OptVersion:
        if (!SetMode(o, CliMode::Version, error)) return false;
        break;
      case OptJson:
        o->json = true;
        break;
      case OptHints:
        o->hints = true;
        break;
      case OptCsv:
        o->csv = true;
        break;
      case OptFlags:
        o->flags = true;
        break;
      case OptHeading:
        o->headingGiven = true;
        o->heading = optarg;
        break;
      case OptSet:
        if (!ReadInputList(optarg, o, error)) return false;
        break;
      case OptScans:
        if (!ParseCount(optarg, MaxScans, &value)) {
          *error = "--scans: keine Anzahl von Zyklen: '" + std::string(optarg) + "' (0 bis " +
                   std::to_string(MaxScans) + ")";
          return false;
        }
        o->scansGiven = true;
        o->scans = value;
        break;
      case OptTime:
        if (!ParseSpan(optarg, &o->timeMicros, error)) {
          *error = "--time: " + *error;
          return false;
        }
        o->timeGiven = true;
        break;
      case OptCycle:
        if (!ParseSpan(optarg, &value, error)) {
          *error = "--cycle: " + *error;
          return false;
        }
        if (value < MinCycleMicros || value > MaxCycleMicros) {
          *error = "--cycle: " + SpanText(value) + " liegt nicht zwischen 1 us und 1 s";
          return false;
        }
        o->cycleGiven = true;
        o->cycleMicros = value;
        break;
      case OptVcd:
        o->vcdGiven = true;
        o->vcdPath = optarg;
        break;
      case OptPlant:
        o->plant = PlantByName(optarg);
        if (o->plant < 0) {
          *error = "--plant: keine Anlage '" + OptionText(optarg) + "' (";
          for (int i = 0; i < PlantCount; ++i) *error += (i > 0 ? ", " : "") + Utf8Of(PlantTable[i]->name);
          *error += ")";
          return false;
        }
        break;
      case ':':
        *error = "Option " + OptionText(argv[optind - 1]) + " braucht einen Wert";
        return false;
      default:
        // A long option given a value it does not take reports its own id.
        if (optopt >= OptCheck)
          *error = "Option " + OptionText(argv[optind - 1]) + " nimmt keinen Wert";
        else if (optopt != 0)
          *error = "unbekannte Option -" + std::string(1, static_cast<char>(optopt));
        else
          *error = "unbekannte Option " + OptionText(argv[optind - 1]);
        return false;
    }
  }
  for (int i = optind; i < argc; ++i) o->operands.push_back(argv[i]);
  if (o->mode == CliMode::None) {
    *error = "keine Betriebsart: --check, --list, --run, --table oder --test";
    return false;
  }
  if (o->scansGiven && o->timeGiven) {
    *error = "--scans und --time schließen einander aus";
    return false;
  }
  if (o->mode != CliMode::Help && o->mode != CliMode::Version && !ValidForMode(*o, error)) return false;
  return CheckOperands(*o, error);
}

std::string UsageText() {
  return "Aufruf: kalvex [DATEI]\n"
         "        kalvex --plant ANLAGE DATEI\n"
         "        kalvex --check [--hints] [--json] DATEI...\n"
         "        kalvex --list [--heading TEXT] DATEI\n"
         "        kalvex --run [--set E1,E3] [--scans N | --time ZEIT] [--cycle ZEIT] [--json]\n"
         "                     [--vcd VCD] [--plant ANLAGE] DATEI\n"
         "        kalvex --table [--flags] [--csv] [--scans N | --time ZEIT] [--cycle ZEIT] DATEI\n"
         "        kalvex --test [--cycle ZEIT] [--json] [--vcd VCD] [--plant ANLAGE] DATEI SZENARIO...\n"
         "        kalvex --help | --version\n"
         "        kalvex --modbus [HOST:]PORT [--modbus-map standard|plant]\n"
         "                     [DATEI | --run ... | --test ...]\n"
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
         "  --set E1,E3 die genannten Eingänge sind von Anfang an an\n"
         "  --cycle ZEIT  Dauer eines Zyklus in Steuerungszeit (1ms)\n"
         "  --json      eine JSON-Zeile je Befund, bei --run der Endzustand als JSON\n"
         "  --vcd VCD   schreibt den Verlauf als Value Change Dump (GTKWave, PulseView)\n"
         "  --plant ANLAGE  die Anlage Ampel, Tank, Tor oder Band antwortet mit ihren\n"
         "              Sensoren; eine Störung der Anlage ist ein Fehler (Exit-Status 1).\n"
         "              Allein (kalvex --plant ANLAGE DATEI) läuft DATEI gleich im Editor\n"
         "              mit der Anlage auf dem Bildschirm\n"
         "  --modbus [HOST:]PORT  Modbus-TCP-Server (127.0.0.1) für Bedienpanel oder Anlage,\n"
         "              im Editor, mit --run und --test; die Steuerungszeit läuft dann in\n"
         "              Echtzeit, --run ohne --scans und --time bis SIGINT oder SIGTERM\n"
         "  --modbus-map standard|plant  die Belegung der Modbus-Adressen (siehe man kalvex)\n"
         "\n"
         "ZEIT ist eine Zahl mit Einheit: 250us, 600ms, 2.5s. Die Steuerungszeit ist\n"
         "simuliert: jeder Zyklus dauert --cycle, ein Zeitschritt 1/18,2 s davon.\n"
         "\n"
         "Exit-Status: 0 alles richtig, 1 Fehler im Programm, Datei nicht lesbar oder\n"
         "Erwartung verfehlt, 2 falscher Aufruf oder fehlerhafte Szenariodatei.\n";
}
