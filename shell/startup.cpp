#include <string>

#include "core/fresh_program.h"
#include "core/globals.h"
#include "core/process_image.h"
#include "core/store.h"
#include "files/program_file.h"
#include "lang/checker.h"
#include "lang/error_messages.h"
#include "platform/dos_file.h"
#include "platform/printer.h"
#include "platform/session.h"
#include "runscreen/run_screen.h"
#include "shell/commands.h"
#include "shell/main_program.h"
#include "ui/input.h"
#include "ui/screen.h"

CursorPlace StartCursor = {0, 0};
uint8_t MouseWasDown = 0;
int16_t ShownLine = 0;
int16_t ShownCol = 0;
int16_t ShownMinute = 999;
uint8_t ParamDone = 0;
Text CommandLineArg;

namespace {
constexpr Text MenuBarText = "    ~Datei    ~Ausführen    ~Help                       DOS ~shell    "_cp;
constexpr Text TitleText = "    Kalvex  V 2.1"_cp;
constexpr Text NoName = "NONAME.KVX"_cp;

void DrawEditorFrame() {
  ScrFillBox(0, 1, 12, 23, 18);
  ScrDoubleFrame(0, 1, 12, 23, 31);
  Text title = TitleText;
  while (title.len < 80) title.Append(' ');
  ScrWriteHotText(0, 24, title);
  ScrWriteHotText(0, 0, MenuBarText);
}

Text Blanks(int n) {
  Text t;
  for (int i = 0; i < n; ++i) t.Append(' ');
  return t;
}

bool IsSeparator(uint8_t c) { return c == '\\' || c == '/'; }

// The name shown in row 0: the path up to its last separator blanked, then
// trimmed, so C:\PROG\MOTOR.KVX shows as MOTOR.KVX.
Text DisplayName(const Text& n) {
  Text d = n;
  int last = 0;
  for (int i = 1; i <= d.len; ++i)
    if (IsSeparator(d.At(i))) last = i;
  for (int i = 0; i < last; ++i) d.ch[i] = ' ';
  return TrimLeft(TrimRight(d));
}

// The last n characters of t.
Text Tail(const Text& t, int n) {
  if (t.len <= n) return t;
  Text r;
  for (int i = t.len - n; i < t.len; ++i) r.Append(t.ch[i]);
  return r;
}

void ReportLoadCut(LineNumber line) {
  MouseHide();
  ScrSave(SaveSlotError);
  MouseShow();
  ShowErrorBox(ErrFileCut, MsgFileCut, line);
  WaitEscOrEnter();
  MouseHide();
  ScrRestore(SaveSlotError);
  MouseShow();
}
}  // namespace

void SetCommandLineArg(const char* utf8) {
  CommandLineArg = Text{};
  if (utf8 == nullptr) return;
  const auto* s = reinterpret_cast<const uint8_t*>(utf8);
  size_t n = std::char_traits<char>::length(utf8);
  CommandLineArg.len = static_cast<uint8_t>(Utf8ToCp437Lossy(s, n, CommandLineArg.ch, 255));
}

void ShowFileName(const Text& t) {
  if (t.len == 0) return;
  Text shown = t;
  shown.Append(Blanks(16));
  shown.len = 16;
  uint8_t col;
  if (t.len <= 2)
    col = 39;
  else if (t.len <= 4)
    col = 38;
  else if (t.len <= 6)
    col = 37;
  else if (t.len <= 8)
    col = 36;
  else if (t.len <= 10)
    col = 35;
  else
    col = 34;
  for (int i = 0; i < shown.len; ++i) ScrPutCellAt(static_cast<uint8_t>(col + i), 0, shown.ch[i], 112, 0, 1);
}

void ResetSequence() {
  MouseHide();
  // The store, the editor state and the controller of an empty program;
  // none of it is drawn before the window below.
  FreshProgram();
  EditorStateRecord& e = EditorState;
  ShownCol = 0;
  ShownLine = 0;
  ScrDesktop();
  MouseWasDown = 0;
  PressedItem = 0;
  SkipRestore = 0;
  BreakRequest = 0;
  DrawEditorFrame();
  ShownMinute = 999;
  MenuOpen = 0;
  RedrawWindow();
  ShowFileName(e.FileName);
  ScrWriteHotText(0, 24, "[ ]"_cp);
  MouseShow();
  if (ParamDone == 0) {
    e.FileName = CommandLineArg;
    ParamDone = 1;
  }
  ForgetProgramFile();
  ScrSave(SaveSlotBase);
  // Without an argument there is no name to try: an empty base name is no
  // file DOS could open.
  if (e.FileName.len == 0) {
    e.FileName = NoName;
    return;
  }
  Text& n = e.FileName;
  if (n.len < 4 || n.At(n.len - 3) != '.') n.Append(".kvx"_cp);
  // The name as typed finds the file (an entry of exactly that name before
  // any in another case); the program holds it in capitals, and a path
  // longer than the name's 40 characters by its end, which keeps the name
  // shown in the title.
  DosPlace place;
  if (!DosFindPlace(n.ch, n.len, &place) || !DosPlaceReadable(place)) {
    n = NoName;
    return;
  }
  n = UpperText(TrimRight(Tail(n, FileNameCapacity)));
  Text name = n;
  LoadSequenceAt(place, name);
}

void LoadSequence(const Text& n) {
  // A file that cannot be read is not loaded at all: an empty program under
  // its name would replace the real file at the next save.
  DosPlace place;
  if (n.len == 0 || (n.len == 1 && n.At(1) == '0') || !DosFindPlace(n.ch, n.len, &place) ||
      !DosPlaceReadable(place)) {
    MouseHide();
    ScrRestore(SaveSlotBase);
    MouseShow();
    return;
  }
  LoadSequenceAt(place, n);
}

void LoadSequenceAt(const DosPlace& place, const Text& n) {
  ClearStore();
  ClearRloMarks();
  EditorStateRecord& e = EditorState;
  e.FileName = n;
  Text d = DisplayName(e.FileName);
  MouseHide();
  ScrRestore(SaveSlotBase);
  MouseShow();
  // The screen brought back may hold the field of an older cursor position;
  // the cursor goes home below, so the next pass writes the field afresh.
  ShownLine = 0;
  ShownCol = 0;
  ResetProcessImage();
  e.Named = 1;
  LastLine = LoadProgramFileAt(place, e.FileName);
  e.TopLine = 1;
  e.BottomLine = 21;
  RedrawWindow();
  ShowFileName(Blanks(12));
  ShowFileName(d);
  ScrPutCellAt(1, 24, ' ', 112, 0, 1);
  e.Modified = 0;
  e.CurCol = 0;
  e.CurLine = 1;
  e.WinRow = 1;
  // What the file held beyond what the store takes is named before anyone
  // can save the shorter program over it.
  if (LastLoadCut() != 0) ReportLoadCut(LastLoadCut());
}

void Startup() {
  KbdReset();
  InitSimulatorFlags();
  PrinterStreamOpen();
  ScrGetCursor(0, &StartCursor.col, &StartCursor.row);
  SessionInstallBreakFlag(&BreakRequest);
  ScrSave(SaveSlotDos);
  ParamDone = 0;
  ScrClear();
  MenuItem = 1;
  MouseReset();
  MouseMoveTo(0, 0);
  ResetSequence();
}
