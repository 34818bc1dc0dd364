// A pupil's folder and the pupil's kalvex in a pseudo-terminal.
#pragma once
#include <sys/types.h>

#include <string>

// The folder of the pupil in the class folder: one that exists under the
// name in any case, else a new one under the name as typed, with a copy of
// every example program from examplesDir. False with the reason when the
// folder cannot be had (a file or link of that name, no room).
bool PupilFolder(const std::string& classDir, const std::string& name, const std::string& examplesDir,
                 std::string* folder, std::string* folderName, std::string* error);

struct PupilLaunch {
  std::string program;  // the kalvex to run
  std::string folder;
  std::string name;
};
// Starts kalvex for the pupil on a new 80 x 25 pseudo-terminal: in the
// folder, confined to it, with a small environment of its own and the
// session's limits. Answers its process id and the master side
// (non-blocking, closed on exec), or 0 with the reason.
pid_t PupilStart(const PupilLaunch& launch, int* master, std::string* error);
// Asks the session to end the way a closed terminal does: kalvex rescues
// unsaved work into the rescue file and ends.
void PupilHangUp(pid_t pid);
