#include "platform/classroom.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {
struct Classroom {
  bool active = false;
  std::string root;
  std::string pupil;
};
Classroom classroom;

std::string Resolved(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string r = real;
  std::free(real);
  return r;
}

bool Inside(const std::string& real) {
  const std::string& root = classroom.root;
  if (real.empty()) return false;
  if (real == root) return true;
  if (root == "/") return true;
  return real.size() > root.size() && real.compare(0, root.size(), root) == 0 &&
         real[root.size()] == '/';
}

// The name becomes part of a file name (the printed listing): only the
// characters the server lets a pupil sign in with.
bool PupilNameUsable(const char* pupil) {
  if (pupil == nullptr) return false;
  int n = 0;
  for (const char* p = pupil; *p; ++p, ++n) {
    char c = *p;
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_';
    if (!ok) return false;
  }
  return n >= 1 && n <= 20;
}
}  // namespace

bool ClassroomConfine(const char* root, const char* pupil) {
  std::string real = Resolved(root);
  if (real.empty() || !PupilNameUsable(pupil)) return false;
  classroom.active = true;
  classroom.root = real;
  classroom.pupil = pupil;
  return true;
}

void ClassroomRelease() { classroom = {}; }

bool ClassroomFromEnvironment() {
  const char* pupil = std::getenv(ClassroomVariable);
  if (pupil == nullptr) return true;
  return ClassroomConfine(".", pupil);
}

bool ClassroomActive() { return classroom.active; }
const std::string& ClassroomRoot() { return classroom.root; }
const std::string& ClassroomPupil() { return classroom.pupil; }

bool ClassroomHolds(const std::string& path) {
  if (!classroom.active) return true;
  if (path.empty()) return false;
  struct stat st;
  // An existing entry is judged by where it leads, a link by its target;
  // a name still to be created by the directory it would be created in.
  if (lstat(path.c_str(), &st) == 0) return Inside(Resolved(path));
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  std::string entry = slash == std::string::npos ? path : path.substr(slash + 1);
  if (entry == "." || entry == "..") return false;
  return Inside(Resolved(dir));
}

bool ClassroomAtRoot() {
  if (!classroom.active) return false;
  return Resolved(".") == classroom.root;
}
