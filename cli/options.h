// The command line of kalvex: which front end it asks for, and the options
// of the modes without a screen, read with getopt_long.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "cli/headless_run.h"

// The version --version names and the dumps carry.
inline constexpr const char* KalvexVersion = "2.1";

// Without any option kalvex is the editor, exactly as it always was:
// "kalvex FILE", or "kalvex -- FILE" for a name that begins with "-".
struct FrontEndChoice {
  bool commandLine = false;        // an option was given: the modes below
  const char* editorFile = nullptr;  // the editor's file argument, if any
};
FrontEndChoice ChooseFrontEnd(int argc, char** argv);

enum class CliMode : uint8_t { None, Check, List, Run, Table, Test, Help, Version };

struct CliOptions {
  CliMode mode = CliMode::None;
  uint32_t given = 0;  // one bit per option of the table that was given
  bool json = false;
  bool hints = false;  // --check --hints
  bool csv = false;
  bool flags = false;
  bool headingGiven = false;
  std::string heading;
  std::vector<int> setInputs;  // --set: the inputs switched on
  int plant = -1;              // --plant: its index in the plant table
  bool scansGiven = false;
  uint64_t scans = 0;
  bool timeGiven = false;
  uint64_t timeMicros = 0;
  bool cycleGiven = false;
  uint64_t cycleMicros = DefaultCycleMicros;
  bool vcdGiven = false;
  std::string vcdPath;
  std::vector<std::string> operands;  // program file, then scenarios
};

// The limits of --cycle and --scans.
inline constexpr uint64_t MinCycleMicros = 1;
inline constexpr uint64_t MaxCycleMicros = 1000000;
inline constexpr uint64_t MaxScans = 1000000000;

// False with a German message naming the fault; the caller adds the usage.
bool ParseCliOptions(int argc, char** argv, CliOptions* options, std::string* error);

// The text of --help.
std::string UsageText();
