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

// The file-open dialog hands over a name as the screen shows it: a name on
// disk without a CP437 form shows "?" for each character the screen lacks,
// and a "\" in a name on disk is a character of that name, no separator.
// The dialog remembers the real name of its choice here, so that the name it
// handed over leads to that entry and no other while the current directory
// stays the one it was chosen in.
void DosRememberChoice(const uint8_t* name, int len, const char* realUtf8);

// Where a file lives, fixed when it is found: the directory as an absolute
// path and the entry's name in it as on disk. A later change of the current
// directory changes nothing about it.
inline constexpr int DosDirectoryCapacity = 4096;
inline constexpr int DosEntryCapacity = 256;
struct DosPlace {
  char directory[DosDirectoryCapacity];  // absolute, no trailing "/" but for the root
  char entry[DosEntryCapacity];          // UTF-8, no "/"
};

// The place of a CP437 name as DosResolvePath finds it from the current
// directory. False when the name ends in no entry (empty, ".", "..", a
// trailing "/") or its directory does not exist.
bool DosFindPlace(const uint8_t* name, int len, DosPlace* out);
// The whole path, with suffix appended to the entry's name.
std::string DosPlacePath(const DosPlace& place, const char* suffix = "");
// An ordinary file (through links) has the place's name: what a save there
// would replace.
bool DosPlaceHoldsFile(const DosPlace& place);
// Both places hold the same existing file (links followed).
bool DosSameFile(const DosPlace& a, const DosPlace& b);

// Case-insensitive comparison of two CP437 names the way DOS compared them:
// a..z and the umlauts fold to upper case.
bool DosSameName(const uint8_t* a, int alen, const uint8_t* b, int blen);
