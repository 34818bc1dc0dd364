#include "lang/checker.h"

#include "lang/check_line.h"
#include "ui/screen.h"

void CheckProgram() {
  ScrSave(SaveSlotError);
  // LastLine never exceeds the store; the bound keeps the walk inside it even
  // if it did.
  LineNumber last = LastLine > MaxLines ? MaxLines : LastLine;
  if (last < 1) {
    ReportError(ErrEndMissing, MsgEndMissing, 1);
  } else {
    int16_t bracketDepth = 0;
    for (LineNumber n = 1; n <= last; ++n) {
      LineVerdict v = CheckLine(StoreLine(n));
      if (v.programEnd) {
        // Only the balance at the end counts, not the order of the brackets.
        if (bracketDepth < 0)
          ReportError(ErrOpenBracketMissing, MsgOpenBracketMissing, n);
        else if (bracketDepth > 0)
          ReportError(ErrCloseBracketMissing, MsgCloseBracketMissing, n);
        break;
      }
      if (v.code != 0) {
        ReportError(v.code, *v.message, n);
        break;
      }
      bracketDepth = static_cast<int16_t>(bracketDepth + v.bracket);
      if (n == last) ReportError(ErrEndMissing, MsgEndMissing, static_cast<LineNumber>(last + 1));
    }
  }
  ScrRestore(SaveSlotError);
}
