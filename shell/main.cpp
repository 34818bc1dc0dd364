// Kalvex: editor, checker and simulator for instruction-list programs.
#include "cli/command_line.h"
#include "cli/options.h"
#include "core/store.h"
#include "platform/session.h"
#include "shell/commands.h"
#include "shell/main_program.h"
#include "shell/plant_option.h"
#include "shell/recovery.h"

namespace {
void Rescue() { WriteRecoveryFile(); }
}  // namespace

int main(int argc, char** argv) {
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
