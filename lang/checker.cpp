#include "lang/checker.h"

#include "lang/check_line.h"
#include "lang/line_format.h"
#include "ui/screen.h"

namespace {
ProgramVerdict Fail(ErrorCode code, const Text& message, LineNumber line) {
  ProgramVerdict v;
  v.code = code;
  v.message = &message;
  v.line = line;
  return v;
}

// What a line that failed its checks was meant to be: after the rewriting
// done before the failing check, "U(" and "O(" stand in columns 1 and 2 and
// ")" in column 1, as on every line that passes.
int8_t BracketOfFailedLine(const ProgramLine& line) {
  if ((line.At(1) == 'U' || line.At(1) == 'O') && line.At(2) == '(') return 1;
  return line.At(1) == ')' ? -1 : 0;
}
}  // namespace

CheckWalk BeginCheckWalk() {
  CheckWalk walk;
  // LastLine never exceeds the store; the bound keeps the walk inside it even
  // if it did.
  walk.last = LastLine > MaxLines ? MaxLines : LastLine;
  return walk;
}

ProgramVerdict NextFinding(CheckWalk& walk) {
  if (walk.finished) return ProgramVerdict{};
  if (walk.last < 1) {
    walk.finished = true;
    return Fail(ErrEndMissing, MsgEndMissing, 1);
  }
  while (walk.next <= walk.last) {
    LineNumber n = walk.next++;
    ProgramLine& line = StoreLine(n);
    LineVerdict v = CheckLine(line);
    if (v.programEnd) {
      walk.finished = true;
      // Only the balance at the end counts, not the order of the brackets.
      if (walk.bracketDepth < 0) return Fail(ErrOpenBracketMissing, MsgOpenBracketMissing, n);
      if (walk.bracketDepth > 0) return Fail(ErrCloseBracketMissing, MsgCloseBracketMissing, n);
      return ProgramVerdict{};
    }
    if (v.code != 0) {
      walk.bracketDepth = static_cast<int16_t>(walk.bracketDepth + BracketOfFailedLine(line));
      return Fail(v.code, *v.message, n);
    }
    walk.bracketDepth = static_cast<int16_t>(walk.bracketDepth + v.bracket);
  }
  walk.finished = true;
  return Fail(ErrEndMissing, MsgEndMissing, static_cast<LineNumber>(walk.last + 1));
}

ProgramVerdict CheckLines() {
  CheckWalk walk = BeginCheckWalk();
  return NextFinding(walk);
}

namespace {
// The lines as typed, so that F1 in the error box can say what a refused
// line was probably meant as: the check rewrites them in place.
ProgramLine typedLines[MaxLines + 1];

bool ProgramEndAfter(LineNumber n) {
  for (LineNumber k = static_cast<LineNumber>(n + 1); k <= LastLine && k <= MaxLines; ++k) {
    ProgramLine l = StoreLine(k);
    for (uint8_t& c : l.ch) c = UpperChar(c);
    if (OperationOf(l) == OpProgramEnd) return true;
  }
  return false;
}
}  // namespace

void CheckProgram() {
  ScrSave(SaveSlotError);
  LineNumber last = LastLine > MaxLines ? MaxLines : LastLine;
  for (LineNumber n = 1; n <= last; ++n) typedLines[n] = StoreLine(n);
  ProgramVerdict v = CheckLines();
  if (v.code != 0) {
    // Lines after the one in error are still as typed.
    if (v.line >= 1 && v.line <= last) {
      ErrorBox.typed = typedLines[v.line];
      ErrorBox.programEndFollows = ProgramEndAfter(v.line);
      ErrorBox.typedKnown = true;
    }
    ReportError(v.code, *v.message, v.line);
  }
  ErrorBox.typedKnown = false;
  ScrRestore(SaveSlotError);
}
