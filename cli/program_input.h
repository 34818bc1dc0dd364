// A program file named on the command line, read into the store as
// "Öffnen" loads it. The name is taken exactly as given (no ".kvx" added,
// no matching of case), so a script gets the file it names and no other.
#pragma once
#include <cstddef>
#include <string>

// Every file the loader could use whole fits: 4000 lines of the 255
// characters a line may carry, with their line ends.
inline constexpr size_t MaxProgramFileBytes = 1024 * 1024;

struct ProgramLoad {
  bool ok = false;
  std::string problem;  // German, without the file name: "ist ein Verzeichnis"
};

// A fresh program, then the file's lines into the store and LastLine set
// to their count. Refuses what is no program file: a missing or unreadable
// file, a directory or device, a file above MaxProgramFileBytes, and one
// with a zero byte before the Ctrl-Z that would end it (a binary file: no
// program line holds one).
ProgramLoad LoadProgramArgument(const std::string& path);

// The file's bytes, at most limit + 1 of them so the caller sees an excess;
// the problem when it is no regular readable file.
bool ReadRegularFile(const std::string& path, size_t limit, std::string* bytes, std::string* problem);
