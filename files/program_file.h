// Program files: plain CP437 text, one 11-character line per program line,
// each ended by CR LF, up to the last line that holds text.
//
// The program remembers where its file lives (the directory as an absolute
// path and the entry in it) from the moment it is loaded or saved under a
// name, so that moving about in the file dialog later never leads a save of
// that name to another file.
#pragma once
#include <string>
#include "core/store.h"
#include "platform/dos_path.h"
#include "platform/text.h"

// Reads the named file (found from the current directory) into lines 1..n of
// the store and returns n (0..4000); 0 when the file cannot be opened. Lines
// after n are not touched. Line ends may be CR LF, LF or CR. The place read
// becomes the program's file for name.
LineNumber LoadProgramFile(const Text& name);
LineNumber LoadProgramFileAt(const DosPlace& place, const Text& name);
// The first line whose text the last load could not keep (a line longer
// than 11 characters, text after line 4000 or after Ctrl-Z), 0 when it kept
// everything.
LineNumber LastLoadCut();

// The reading rules of LoadProgramFile, byte by byte, for whoever holds the
// file's bytes already: a line ends at CR LF, LF or CR, Ctrl-Z ends the
// file, the first 11 of at most 255 taken characters are stored, and at most
// 4000 lines are read. Bytes fed after done only tell whether text was lost.
struct ProgramReader {
  LineNumber count = 0;  // lines begun so far
  int taken = 0;         // characters taken into the current line
  bool inLine = false;
  bool afterCr = false;
  bool done = false;     // Ctrl-Z, or line 4000 has ended
  LineNumber rest = 0;   // once done: the line any further text would have gone to
  LineNumber cut = 0;    // the first line whose text is not kept, 0 while none
};
// Stores the byte into the store's line count (1-based).
void ReadProgramByte(ProgramReader& reader, uint8_t byte);

// Writes lines 1..LastUsedLine() to the named file, found from the current
// directory, without ever leaving a half-written program behind: on failure
// the previous file stays as it was and the result is false. On success the
// file becomes the program's file for name. Afterwards the first cell of the
// line-number field gets its frame character back and the cursor returns to
// where it was.
bool SaveProgramFile(const Text& name);
// The same, into the program's own file when name is the name it was
// loaded or saved under; otherwise as SaveProgramFile.
bool SaveNamedProgram(const Text& name);
// How many saves reached the disk since the program started: two saves of
// the same text under the same name are still two saves to whoever grades
// them.
uint32_t ProgramSaves();

// True when saving under name (found from the current directory) would
// replace an existing file other than the program's own (a directory of
// that name is no file a save could replace: the save fails instead).
bool SaveReplacesOtherFile(const Text& name);

// The store, without touching the screen, into a new file beside the
// program's file for name: NAME.KVX.save, or NAME.KVX.save.1, ... when that
// name is taken. An existing entry is never written.
// When that fails (every name taken, a directory that takes no new file, no
// such directory), the file goes to the user's private place instead
// (DosPrivateRescuePlace) and *elsewhere is set. *where gets the path used.
bool WriteRescueFile(const Text& name, std::string* where = nullptr, bool* elsewhere = nullptr);

// The program has no file any more (a new program).
void ForgetProgramFile();
