#include "lang/checker.h"

#include "lang/check_line.h"
#include "ui/screen.h"

namespace {
ProgramVerdict Fail(ErrorCode code, const Text& message, LineNumber line) {
  ProgramVerdict v;
  v.code = code;
  v.message = &message;
  v.line = line;
  return v;
}
}  // namespace

ProgramVerdict CheckLines() {
  // LastLine never exceeds the store; the bound keeps the walk inside it even
  // if it did.
  LineNumber last = LastLine > MaxLines ? MaxLines : LastLine;
  if (last < 1) return Fail(ErrEndMissing, MsgEndMissing, 1);
  int16_t bracketDepth = 0;
  for (LineNumber n = 1; n <= last; ++n) {
    LineVerdict v = CheckLine(StoreLine(n));
    if (v.programEnd) {
      // Only the balance at the end counts, not the order of the brackets.
      if (bracketDepth < 0) return Fail(ErrOpenBracketMissing, MsgOpenBracketMissing, n);
      if (bracketDepth > 0) return Fail(ErrCloseBracketMissing, MsgCloseBracketMissing, n);
      return ProgramVerdict{};
    }
    if (v.code != 0) return Fail(v.code, *v.message, n);
    bracketDepth = static_cast<int16_t>(bracketDepth + v.bracket);
  }
  return Fail(ErrEndMissing, MsgEndMissing, static_cast<LineNumber>(last + 1));
}

void CheckProgram() {
  ScrSave(SaveSlotError);
  ProgramVerdict v = CheckLines();
  if (v.code != 0) ReportError(v.code, *v.message, v.line);
  ScrRestore(SaveSlotError);
}
