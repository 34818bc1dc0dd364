#include "cli/options.h"

#include <getopt.h>

#include <cstring>

#include "cli/durations.h"
#include "cli/operand_names.h"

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
};

const option LongOptions[] = {
    {"check", no_argument, nullptr, OptCheck},     {"list", no_argument, nullptr, OptList},
    {"run", no_argument, nullptr, OptRun},         {"table", no_argument, nullptr, OptTable},
    {"test", no_argument, nullptr, OptTest},       {"help", no_argument, nullptr, OptHelp},
    {"version", no_argument, nullptr, OptVersion}, {"json", no_argument, nullptr, OptJson},
    {"csv", no_argument, nullptr, OptCsv},         {"flags", no_argument, nullptr, OptFlags},
    {"heading", required_argument, nullptr, OptHeading},
    {"set", required_argument, nullptr, OptSet},   {"scans", required_argument, nullptr, OptScans},
    {"time", required_argument, nullptr, OptTime}, {"cycle", required_argument, nullptr, OptCycle},
    {"vcd", required_argument, nullptr, OptVcd},   {nullptr, 0, nullptr, 0},
};

const char* ModeName(CliMode m) {
  switch (m) {
    case CliMode::Check:
      return "--check";
    case CliMode::List:
      return "--list";
    case CliMode::Run:
      return "--run";
    case CliMode::Table:
      return "--table";
    case CliMode::Test:
      return "--test";
    case CliMode::Help:
      return "--help";
    case CliMode::Version:
      return "--version";
    default:
      return "";
  }
}

// An option as the messages quote it: up to its "=", shown safely.
std::string OptionText(const char* arg) {
  std::string s;
  for (const char* p = arg; *p != 0 && *p != '=' && s.size() < 40; ++p)
    s += static_cast<unsigned char>(*p) < 0x20 ? '?' : *p;
  return s;
}

bool SetMode(CliOptions* o, CliMode m, std::string* error) {
  if (o->mode != CliMode::None && o->mode != m) {
    *error = std::string(ModeName(o->mode)) + " und " + ModeName(m) + " schließen einander aus";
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

// Which option belongs to which modes.
struct OptionUse {
  const char* name;
  bool given;
  std::vector<CliMode> modes;
};

bool ValidForMode(const CliOptions& o, const std::vector<OptionUse>& uses, std::string* error) {
  for (const OptionUse& u : uses) {
    if (!u.given) continue;
    bool fits = false;
    std::string allowed;
    for (CliMode m : u.modes) {
      fits = fits || m == o.mode;
      allowed += (allowed.empty() ? "" : ", ") + std::string(ModeName(m));
    }
    if (!fits) {
      *error = std::string(u.name) + " gilt nur mit " + allowed;
      return false;
    }
  }
  return true;
}

bool CheckOperands(const CliOptions& o, std::string* error) {
  size_t n = o.operands.size();
  switch (o.mode) {
    case CliMode::Help:
    case CliMode::Version:
      if (n > 0) *error = std::string(ModeName(o.mode)) + " nimmt keine Datei";
      return n == 0;
    case CliMode::Check:
      if (n == 0) *error = "--check ohne Programmdatei";
      return n > 0;
    case CliMode::Test:
      if (n < 2) *error = "--test braucht eine Programmdatei und mindestens eine Szenariodatei";
      if (n > 2 && o.vcdGiven) *error = "--vcd mit mehr als einer Szenariodatei: jedes Szenario beginnt bei 0";
      return n >= 2 && !(n > 2 && o.vcdGiven);
    default:
      if (n != 1) *error = std::string(ModeName(o.mode)) + (n == 0 ? " ohne Programmdatei" : " nimmt genau eine Programmdatei");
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
    int c = getopt_long(argc, argv, ":h", LongOptions, &longIndex);
    if (c == -1) break;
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
  using M = CliMode;
  std::vector<OptionUse> uses = {
      {"--json", o->json, {M::Check, M::Run, M::Test}},
      {"--csv", o->csv, {M::Table}},
      {"--flags", o->flags, {M::Table}},
      {"--heading", o->headingGiven, {M::List}},
      {"--set", !o->setInputs.empty(), {M::Run}},
      {"--scans", o->scansGiven, {M::Run, M::Table}},
      {"--time", o->timeGiven, {M::Run, M::Table}},
      {"--cycle", o->cycleGiven, {M::Run, M::Table, M::Test}},
      {"--vcd", o->vcdGiven, {M::Run, M::Test}},
  };
  if (o->mode != M::Help && o->mode != M::Version && !ValidForMode(*o, uses, error)) return false;
  return CheckOperands(*o, error);
}

std::string UsageHint() { return "Aufruf: kalvex --help zeigt alle Optionen.\n"; }

std::string UsageText() {
  return "Aufruf: kalvex [DATEI]\n"
         "        kalvex --check [--json] DATEI...\n"
         "        kalvex --list [--heading TEXT] DATEI\n"
         "        kalvex --run [--set E1,E3] [--scans N | --time ZEIT] [--cycle ZEIT] [--json]\n"
         "                     [--vcd VCD] DATEI\n"
         "        kalvex --table [--flags] [--csv] [--scans N | --time ZEIT] [--cycle ZEIT] DATEI\n"
         "        kalvex --test [--cycle ZEIT] [--json] [--vcd VCD] DATEI SZENARIO...\n"
         "        kalvex --help | --version\n"
         "\n"
         "Ohne Option öffnet kalvex die Programmdatei DATEI im Editor; kalvex -- DATEI\n"
         "öffnet eine Datei, deren Name mit \"-\" beginnt. Die Optionen brauchen kein\n"
         "Terminal:\n"
         "\n"
         "  --check     prüft jede DATEI wie \"Ausführen\", ohne sie zu ändern, und meldet\n"
         "              jede fehlerhafte Zeile als DATEI:ZEILE: Fehler N: Text\n"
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
         "\n"
         "ZEIT ist eine Zahl mit Einheit: 250us, 600ms, 2.5s. Die Steuerungszeit ist\n"
         "simuliert: jeder Zyklus dauert --cycle, ein Zeitschritt 1/18,2 s davon.\n"
         "\n"
         "Exit-Status: 0 alles richtig, 1 Fehler im Programm, Datei nicht lesbar oder\n"
         "Erwartung verfehlt, 2 falscher Aufruf oder fehlerhafte Szenariodatei.\n";
}
