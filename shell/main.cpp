// Kalvex: editor, checker and simulator for instruction-list programs.
#include "platform/session.h"
#include "shell/main_program.h"
#include "shell/recovery.h"

namespace {
void Rescue() { WriteRecoveryFile(); }
}  // namespace

int main(int argc, char** argv) {
  SessionOptions options;
  options.interruptIsBreak = true;
  if (!SessionStart(options)) return 1;
  SessionOnHangup(Rescue);
  SetCommandLineArg(argc > 1 ? argv[1] : nullptr);
  Startup();
  MainLoop();
}
