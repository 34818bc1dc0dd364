// The main program's body: start-up, the reset and load sequences, the main
// loop and the pieces of the editor screen that the commands and dialogs
// redraw.
#pragma once
#include <cstdint>

#include "platform/dos_path.h"
#include "platform/text.h"

// Cursor of page 0 found at start-up (and after a DOS shell), given back at exit.
struct CursorPlace {
  uint8_t col;
  uint8_t row;
};
extern CursorPlace StartCursor;

extern uint8_t MouseWasDown;
extern int16_t ShownLine;
extern int16_t ShownCol;
extern int16_t ShownMinute;
extern uint8_t ParamDone;

// The command-line argument as typed (CP437), empty when there was none.
extern Text CommandLineArg;
// Converts the UTF-8 argument once at start-up; characters without a CP437
// form become "?" so the open attempt fails cleanly.
void SetCommandLineArg(const char* utf8);

// The window rows TopLine..BottomLine; rows over lines outside 1..4000 blank.
void RedrawWindow();
// The file-name field of row 0: the name padded to 16 characters, placed by
// its length; nothing for an empty text.
void ShowFileName(const Text& t);
// Back to an empty unnamed program with the whole screen redrawn; the first
// time also takes the command-line file.
void ResetSequence();
// Loads the named file as the current program; "0" or empty only takes the
// dialog off the screen.
void LoadSequence(const Text& n);
// The same for a file already found.
void LoadSequenceAt(const DosPlace& place, const Text& n);
// The File menu is about to cover the screen: remember what the
// line/column field shows under it.
void NoteFieldUnderMenu();
// The screen under the File menu has just come back: the line/column field
// shows what it showed when the menu opened, and the next pass writes it
// again if the cursor has moved since.
void FieldUnderMenuShown();
// The clock in row 0, redrawn when the minute changes. Dialogs call it too.
void UpdateClock();

// The start-up steps before the main loop (the terminal is already taken).
void Startup();
// One pass of the main loop; true when it found something to do (a key, a
// mouse change), so the caller may idle otherwise.
bool MainLoopPass();
// The main loop's wait when a pass found nothing to do: until input, a
// signal or the next minute of the clock in row 0.
void IdleUntilClockChanges();
// Never returns: the program ends in ExitPath.
[[noreturn]] void MainLoop();

// Ends the program with exit code 0 after the terminal has been given back.
[[noreturn]] void ProgramEnd();
