// The program files and subdirectories of the current directory, as the
// file-open dialog lists them: ".." first (except at "/"), then the
// subdirectories, then the files whose names end in ".kvx" in any case, each
// group sorted by name; hidden (dot) entries are left out. The table has a
// fixed size: a directory with more entries shows the first DirListCapacity
// of that order.
#pragma once
#include <cstdint>

inline constexpr int DirListCapacity = 1000;
inline constexpr int DirNameCapacity = 256;

struct DirEntry {
  char name[DirNameCapacity];  // UTF-8 as on disk, 0-terminated
  bool isDirectory;
  bool isParent;  // the ".." entry
};

struct DirListing {
  int count;
  bool truncated;  // the directory held more entries than the table
  DirEntry entry[DirListCapacity];
};

// Fills the listing from the current directory; an unreadable directory
// gives only its ".." entry.
void DirListCurrent(DirListing* out);
// Changes the current directory to the named entry (a name of the current
// directory, ".." included); false when it cannot be entered.
bool DirEnter(const char* name);
// The current directory is "/".
bool DirAtRoot();
