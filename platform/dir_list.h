// The program files and subdirectories of the current directory, as the
// file-open dialog lists them: ".." first (except at "/"), then the
// subdirectories, then the files whose names end in ".kvx" in any case, each
// group sorted by name; hidden (dot) entries are left out. Every entry is
// listed, however many the directory holds.
#pragma once
#include <cstdint>
#include <vector>

inline constexpr int DirNameCapacity = 256;

struct DirEntry {
  char name[DirNameCapacity];  // UTF-8 as on disk, 0-terminated
  bool isDirectory;
  bool isParent;  // the ".." entry
};

struct DirListing {
  int count;                    // entry.size()
  std::vector<DirEntry> entry;  // a directory may hold any number
};

// Fills the listing from the current directory; an unreadable directory
// gives only its ".." entry.
void DirListCurrent(DirListing* out);
// Changes the current directory to the named entry (a name of the current
// directory, ".." included); false when it cannot be entered.
bool DirEnter(const char* name);
// The current directory is "/".
bool DirAtRoot();
