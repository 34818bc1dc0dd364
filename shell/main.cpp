// Kalvex: editor, checker and simulator for instruction-list programs.
#include "cli/command_line.h"
#include "cli/options.h"
#include "platform/session.h"
#include "shell/main_program.h"
#include "shell/recovery.h"

namespace {
void Rescue() { WriteRecoveryFile(); }
}  // namespace

int main(int argc, char** argv) {
  // With an option kalvex works without a terminal; without one it is the
  // editor on the file named first.
  FrontEndChoice choice = ChooseFrontEnd(argc, argv);
  if (choice.commandLine) return RunCommandLine(argc, argv);
  SessionOptions options;
  options.interruptIsBreak = true;
  if (!SessionStart(options)) return 1;
  SessionOnHangup(Rescue);
  SetCommandLineArg(choice.editorFile);
  Startup();
  MainLoop();
}
