#include <vector>

#include "cli/json.h"
#include "cli/modes.h"
#include "cli/output.h"
#include "cli/program_check.h"
#include "cli/program_input.h"
#include "lang/hints.h"
#include "lang/line_format.h"

namespace {
std::string HintText(const std::string& file, const Hint& h) {
  return file + ":" + std::to_string(h.line) + ": Hinweis: " + Utf8Of(h.text) + "\n";
}

std::string HintJson(const std::string& file, const Hint& h) {
  JsonObject o;
  JsonAdd(o, "file", file);
  JsonAddNumber(o, "line", h.line);
  JsonAdd(o, "hint", Utf8Of(h.text));
  return JsonText(o) + "\n";
}

// Whether a line after n, as typed, is the program end the checker stops at.
bool ProgramEndAfter(const std::vector<ProgramLine>& typed, LineNumber n) {
  for (size_t i = n + 1; i < typed.size(); ++i) {
    ProgramLine l = typed[i];
    for (uint8_t& c : l.ch) c = UpperChar(c);
    if (OperationOf(l) == OpProgramEnd) return true;
  }
  return false;
}

// A program that passed gets the hints on what it may not mean; one that
// did not, what its refused lines probably meant.
void CollectHints(const std::vector<ProgramLine>& typed, const std::vector<Finding>& findings) {
  if (findings.empty()) {
    FindProgramHints();
    return;
  }
  HintList = {};
  for (const Finding& f : findings) {
    if (f.line < 1 || static_cast<size_t>(f.line) >= typed.size()) continue;
    Text hint;
    if (RefusedLineHint(typed[f.line], f.code, ProgramEndAfter(typed, f.line), &hint)) AddHint(f.line, hint);
  }
}
}  // namespace

// Each file on its own fresh program, so that no file sees another's lines;
// the file on disk is never written. Hints come after a file's errors and
// leave the exit status alone.
int CheckMode(const CliOptions& o) {
  int status = ExitRight;
  for (const std::string& path : o.operands) {
    ProgramLoad load = LoadProgramArgument(path);
    if (!load.ok) {
      Out(o.json ? UnreadableJson(path, load.problem) : UnreadableText(path, load.problem));
      status = ExitFault;
      continue;
    }
    std::vector<ProgramLine> typed(1);
    for (LineNumber n = 1; n <= LastLine; ++n) typed.push_back(StoreLine(n));
    std::vector<Finding> findings = CheckAllLines();
    for (const Finding& f : findings) {
      Out(o.json ? FindingJson(path, f) : FindingText(path, f));
      status = ExitFault;
    }
    if (!o.hints) continue;
    CollectHints(typed, findings);
    for (int i = 0; i < HintList.count; ++i)
      Out(o.json ? HintJson(path, HintList.hint[i]) : HintText(path, HintList.hint[i]));
    if (HintList.dropped > 0) {
      Hint more{0, {}};
      more.text = Cp437Of("weitere " + std::to_string(HintList.dropped) + " Hinweise nicht gezeigt");
      Out(o.json ? HintJson(path, more) : HintText(path, more));
    }
  }
  return status;
}
