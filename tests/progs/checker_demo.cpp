// Runs the checker in a real terminal on the program lines given as
// arguments, so the end-to-end tests can see the error box and the store
// afterwards.
//
//   checker_demo LINE...   the lines 1..n as typed; LastLine is n
//
// The desktop is drawn with the typed lines in rows 2 onwards from column 3,
// then CheckProgram runs. Afterwards the lines as the checker left them stand
// in rows 2 onwards from column 41, "CheckError N" in row 22; q ends.
#include <cstring>

#include "lang/checker.h"
#include "platform/session.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace {
void ShowLines(uint8_t pos, TextAttribute attr) {
  for (LineNumber n = 1; n <= LastLine && n <= 19; ++n)
    ScrWriteText(pos, static_cast<uint8_t>(n + 1), attr, StoreLine(n).AsText());
}
}  // namespace

int main(int argc, char** argv) {
  if (!SessionStart(SessionOptions{})) return 0;
  KbdReset();
  ClearStore();
  LastLine = 0;
  for (int i = 1; i < argc && i <= MaxLines; ++i) {
    LastLine = static_cast<LineNumber>(i);
    StoreLine(LastLine) = ProgramLine::From(MakeText(reinterpret_cast<const uint8_t*>(argv[i]),
                                                     static_cast<int>(std::strlen(argv[i]))));
  }
  ScrDesktop();
  ShowLines(2, 31);
  CheckError = 0;
  CheckProgram();
  ShowLines(21, 30);
  Text result = "CheckError "_cp;
  result.Append(NumberText(CheckError, 1));
  ScrWriteText(2, 22, 31, result);
  for (;;) {
    if (!KbdPressed()) {
      KbdIdle();
      continue;
    }
    if (KbdRead() == 'q') break;
  }
  SessionEnd();
  return 0;
}
