// "Öffnen": the list of program files and directories of the current
// directory, 14 rows at a time with a scroll indicator. Entering a
// directory changes the current directory for good.
#pragma once
#include <cstdint>

#include "platform/dir_list.h"
#include "platform/text.h"

inline constexpr int OpenListRows = 14;

// The chosen file's name (no directory part), an empty text for a row
// without an entry, or "0" when the dialog was left with Esc or its close box.
Text OpenDialog();

// The 19 columns of a list row for an entry; exact is false when the name
// had to be shortened or has characters the screen cannot show.
Text OpenEntryText(const DirEntry& e, bool* exact);

// The name of an entry as the program holds it (code page 437); false when
// it has no such form or is longer than a file name can be.
bool OpenEntryName(const DirEntry& e, Text* name);

// The dialog's state, for the tests.
struct OpenDialogState {
  int entryCount;   // entries in the list, at least 1
  int selIndex;     // 1-based selected entry
  int firstShown;   // entry in list row 1
  int highlightRow; // 1..14
  int thumbRow;     // 1..10, 199 before the first drawing
  uint8_t clickLatch;
};
extern OpenDialogState OpenState;
extern DirListing OpenListing;
