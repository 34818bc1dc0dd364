// Kalvex: editor, checker and simulator for instruction-list programs.
#include <cstdio>
#include <string>

#include "cli/command_line.h"
#include "cli/options.h"
#include "core/store.h"
#include "modbus/modbus_options.h"
#include "modbus/modbus_server.h"
#include "platform/safe_text.h"
#include "platform/session.h"
#include "shell/commands.h"
#include "shell/main_program.h"
#include "shell/plant_option.h"
#include "shell/recovery.h"

namespace {
void Rescue() { WriteRecoveryFile(); }

// The Modbus server starts before the terminal is taken, so that a port
// that cannot be had is reported on the terminal as it is and nothing of
// the screen appears. Its options leave the command line; what remains
// chooses the front end as before. Answers the exit status to end with,
// or -1 to go on.
int StartModbus(int* argc, char** argv) {
  ModbusSettings settings;
  std::string error;
  if (!TakeModbusOptions(argc, argv, &settings, &error)) {
    std::fprintf(stderr, "kalvex: %s\n", SafeText(error).c_str());
    return 2;
  }
  if (settings.enabled && !ModbusStart(settings, &error)) {
    std::fprintf(stderr, "kalvex: Modbus-Server auf %s:%u nicht möglich: %s\n", SafeText(settings.host).c_str(),
                 static_cast<unsigned>(settings.port), SafeText(error).c_str());
    return 1;
  }
  return -1;
}
}  // namespace

int main(int argc, char** argv) {
  if (int status = StartModbus(&argc, argv); status >= 0) return status;
  // "kalvex --plant NAME FILE" is the editor running FILE with a plant; any
  // other option makes kalvex work without a terminal; without one it is
  // the editor on the file named first.
  const char* file = nullptr;
  PlantOption plant = TakePlantOption(argc, argv, &file);
  if (plant == PlantOption::Wrong) return 2;
  if (plant == PlantOption::None) {
    FrontEndChoice choice = ChooseFrontEnd(argc, argv);
    if (choice.commandLine) return RunCommandLine(argc, argv);
    file = choice.editorFile;
  }
  SessionOptions options;
  options.interruptIsBreak = true;
  if (!SessionStart(options)) return 1;
  SessionOnHangup(Rescue);
  SetCommandLineArg(file);
  Startup();
  // A file that could not be loaded leaves the editor as "kalvex FILE"
  // leaves it, with nothing to run.
  if (plant == PlantOption::Run && EditorState.Named == 1) RunProgram();
  MainLoop();
}
