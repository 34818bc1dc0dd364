// File names as DOS found them. Inside the programs a name is code page 437
// and "\" separates directories like "/"; on disk names are UTF-8 and the
// file system is case-sensitive, so each component that does not exist as
// written is matched case-insensitively in its directory (an exact match
// wins). Load, save, the start-up test and the dialogs all go through here.
#pragma once
#include <cstdint>
#include <string>

struct DosPath {
  std::string path;  // UTF-8 path on disk
  bool exists;       // the whole path names an existing entry
};

// The on-disk path of a CP437 name. When no file matches, the components that
// do exist are resolved and the rest is kept as written, so a save creates the
// name the program holds in the directory found.
DosPath DosResolvePath(const uint8_t* name, int len);

// The file-open dialog hands over a name as the screen shows it, and a name
// on disk without a CP437 form shows "?" for each character the screen lacks.
// The dialog remembers the real name of its choice here, so that the name it
// handed over keeps leading to that file (load, and later saves under the
// same name) while the current directory stays the one it was chosen in.
void DosRememberChoice(const uint8_t* name, int len, const char* realUtf8);

// Case-insensitive comparison of two CP437 names the way DOS compared them:
// a..z and the umlauts fold to upper case.
bool DosSameName(const uint8_t* a, int alen, const uint8_t* b, int blen);
