// A kalvex that the classroom server starts for a pupil keeps to that
// pupil's folder: the server names the pupil in KALVEX_CLASSROOM_PUPIL and
// starts the program in the folder. Then the folder is the top of every
// name the program resolves, the open dialog lists nothing above it and no
// link out of it, the DOS shell stays shut and the printer is a file.
// Without the variable nothing here changes anything.
#pragma once
#include <string>

inline constexpr const char* ClassroomVariable = "KALVEX_CLASSROOM_PUPIL";

// Program start: takes the variable, and the current directory as the
// pupil's folder. False when the variable is set but unusable (no name, or
// a folder that cannot be resolved): the program must not run unconfined.
bool ClassroomFromEnvironment();
// Confines to root (resolved now) for the pupil named; false when root
// cannot be resolved. Release lifts it again (tests).
bool ClassroomConfine(const char* root, const char* pupil);
void ClassroomRelease();

bool ClassroomActive();
// The pupil's folder, absolute with links resolved, and the pupil's name.
const std::string& ClassroomRoot();
const std::string& ClassroomPupil();

// The path (absolute or from the current directory, existing or about to
// be created) stays inside the pupil's folder, links resolved. Always true
// when no confinement is active.
bool ClassroomHolds(const std::string& path);
// The current directory is the pupil's folder itself.
bool ClassroomAtRoot();
