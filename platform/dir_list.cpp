#include "platform/dir_list.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/classroom.h"

namespace {
bool EndsWithKvx(const std::string& n) {
  if (n.size() < 4) return false;
  std::string ext = n.substr(n.size() - 4);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext == ".kvx";
}

// Learners see MOTOR.KVX and ampel.kvx side by side, so case decides only
// between names that are otherwise equal.
bool NameBefore(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    auto fold = [](char c) {
      return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    };
    if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

void Add(DirListing* out, const std::string& name, bool dir, bool parent) {
  DirEntry& e = out->entry.emplace_back();
  ++out->count;
  std::strncpy(e.name, name.c_str(), DirNameCapacity - 1);
  e.name[DirNameCapacity - 1] = 0;
  e.isDirectory = dir;
  e.isParent = parent;
}
}  // namespace

bool DirAtRoot() {
  char buf[4096];
  if (!getcwd(buf, sizeof buf)) return false;
  // A pupil's folder is the top of a served session's world.
  return std::strcmp(buf, "/") == 0 || ClassroomAtRoot();
}

void DirListCurrent(DirListing* out) {
  out->count = 0;
  out->entry.clear();
  if (!DirAtRoot()) Add(out, "..", true, true);
  std::vector<std::string> dirs, files;
  if (DIR* d = opendir(".")) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n.empty() || n[0] == '.' || n.size() >= DirNameCapacity) continue;
      // A link out of a pupil's folder is not shown, so it cannot be followed.
      if (!ClassroomHolds(n)) continue;
      struct stat st;
      if (stat(n.c_str(), &st) != 0) continue;
      if (S_ISDIR(st.st_mode))
        dirs.push_back(n);
      else if (S_ISREG(st.st_mode) && EndsWithKvx(n))
        files.push_back(n);
    }
    closedir(d);
  }
  std::sort(dirs.begin(), dirs.end(), NameBefore);
  std::sort(files.begin(), files.end(), NameBefore);
  out->entry.reserve(out->entry.size() + dirs.size() + files.size());
  for (const auto& n : dirs) Add(out, n, true, false);
  for (const auto& n : files) Add(out, n, false, false);
}

bool DirEnter(const char* name) { return ClassroomHolds(name) && chdir(name) == 0; }
