#include "cli/modes.h"
#include "cli/output.h"
#include "cli/program_check.h"
#include "cli/program_input.h"

// Each file on its own fresh program, so that no file sees another's lines;
// the file on disk is never written.
int CheckMode(const CliOptions& o) {
  int status = ExitRight;
  for (const std::string& path : o.operands) {
    ProgramLoad load = LoadProgramArgument(path);
    if (!load.ok) {
      Out(o.json ? UnreadableJson(path, load.problem) : UnreadableText(path, load.problem));
      status = ExitFault;
      continue;
    }
    for (const Finding& f : CheckAllLines()) {
      Out(o.json ? FindingJson(path, f) : FindingText(path, f));
      status = ExitFault;
    }
  }
  return status;
}
