// The command line of kalvex: which front end it asks for (the editor, or
// a mode without a screen) and the options of each, read with getopt_long.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "cli/headless_run.h"
#include "modbus/modbus_server.h"

// The version --version names and the dumps carry.
inline constexpr const char* KalvexVersion = "2.1";

// None: the editor, with the program file named first, if any.
enum class CliMode : uint8_t { None, Check, List, Run, Table, Test, Grade, Help, Version, Diagram };

// The forms --grade writes its results in.
enum class GradeFormat : uint8_t { Text, Csv, Junit, Tap, Json };

struct CliOptions {
  CliMode mode = CliMode::None;
  uint64_t given = 0;  // one bit per option of the table that was given
  bool json = false;
  bool hints = false;  // --check --hints
  bool csv = false;
  bool flags = false;
  bool headingGiven = false;
  std::string heading;
  std::vector<int> setInputs;  // --set: the inputs switched on
  bool plantGiven = false;
  std::string plantName;       // --plant as given
  int plant = -1;              // --plant: its index in the plant table
  bool scansGiven = false;
  uint64_t scans = 0;
  bool timeGiven = false;
  uint64_t timeMicros = 0;
  bool cycleGiven = false;
  uint64_t cycleMicros = DefaultCycleMicros;
  bool vcdGiven = false;
  std::string vcdPath;
  int diagramView = 0;  // --diagram: 0 the ladder where it draws, 1 --kop, 2 --fup
  bool svgGiven = false;
  std::string svgPath;
  bool vcdVectors = false;     // --vcd-vectors: timer and counter values as 16-bit vectors
  GradeFormat format = GradeFormat::Text;
  ModbusSettings modbus;       // --modbus, --modbus-map
  bool modbusMapGiven = false;
  bool ioGiven = false;        // --io: the map file of the I/O couplers
  std::string ioPath;
  std::vector<std::string> operands;  // program file, then scenarios; for --grade the task, then programs
};

// The limits of --cycle and --scans.
inline constexpr uint64_t MinCycleMicros = 1;
inline constexpr uint64_t MaxCycleMicros = 1000000;
inline constexpr uint64_t MaxScans = 1000000000;

// The whole command line of kalvex, read with one table: the editor's file
// (kalvex FILE, kalvex -- -FILE), --plant and --modbus for the editor and
// the modes, the modes and their settings. "--opt=value" and "--opt value"
// both work, options may stand before or after the files, "--" ends them.
// False with the complete message for standard error in *message (a
// German line naming the fault, and the usage).
bool ParseCommandLine(int argc, char** argv, CliOptions* options, std::string* message);
// The names of the options in the table, without their dashes.
std::vector<std::string> OptionNames();
// The editor's file: the first name on the command line, or nullptr.
const char* EditorFile(const CliOptions& options);

// The text of --help.
std::string UsageText();
