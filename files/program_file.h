// Program files: plain CP437 text, one 11-character line per program line,
// each ended by CR LF, up to the last line that holds text.
#pragma once
#include "core/store.h"
#include "ui/text.h"

// Reads the named file into lines 1..n of the store and returns n (0..4000);
// 0 when the file cannot be opened. Lines after n are not touched.
LineNumber LoadProgramFile(const Text& name);

// The reading rules of LoadProgramFile, byte by byte, for whoever holds the
// file's bytes already: a line ends at CR (an LF right after it belongs to
// the line end), Ctrl-Z ends the file, the first 11 of at most 255 taken
// characters are stored, and at most 4000 lines are read.
struct ProgramReader {
  LineNumber count = 0;  // lines begun so far
  int taken = 0;         // characters taken into the current line
  bool inLine = false;
  bool afterCr = false;
  bool done = false;     // Ctrl-Z, or line 4000 has ended
};
// Stores the byte into the store's line count (1-based).
void ReadProgramByte(ProgramReader& reader, uint8_t byte);

// Writes lines 1..LastUsedLine() to the named file without ever leaving a
// half-written program behind: on failure the previous file stays as it was
// and the result is false. Afterwards the first cell of the line-number field
// gets its frame character back and the cursor returns to where it was.
bool SaveProgramFile(const Text& name);

// The same content into the file found for name with suffix added (the
// recovery file), without touching the screen.
bool WriteStoreFile(const Text& name, const char* suffix);
