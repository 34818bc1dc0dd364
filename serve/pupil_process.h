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
// The descriptor a session reports its state on, named to it in
// KALVEX_STATE_FD (platform/state_pipe.h); only the server opens it, so a
// kalvex started any other way has none.
inline constexpr int SessionStateFd = 3;

// Starts kalvex for the pupil on a new 80 x 25 pseudo-terminal: in the
// folder, confined to it, with a small environment of its own and the
// session's limits. Answers its process id, the master side and the
// reading end of its state pipe (both non-blocking, closed on exec), or 0
// with the reason.
pid_t PupilStart(const PupilLaunch& launch, int* master, int* state, std::string* error);

// What a session reported, one line a message: the lines complete in
// buffer are taken from it, the last one kept in last. A line longer than
// max is dropped whole (skipping says that its end is still to come), so a
// session cannot make the server hold more.
void SessionStateLines(std::string* buffer, std::string* last, bool* skipping, size_t max);
// Asks the session to end the way a closed terminal does: kalvex rescues
// unsaved work into the rescue file and ends.
void PupilHangUp(pid_t pid);
