#include "platform/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/classroom.h"
#include "platform/cp437.h"

namespace {
struct Choice {
  std::string name;  // the CP437 bytes the dialog handed over
  std::string real;  // the UTF-8 name on disk
  std::string cwd;   // the directory it was chosen in
};
Choice choice;

std::string CurrentDirectory() {
  char buf[4096];
  return getcwd(buf, sizeof buf) != nullptr ? std::string(buf) : std::string();
}

bool Exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// A directory entry whose CP437 form equals the component, case folded; the
// smallest such name in byte order, so the choice does not depend on the
// order in which the file system lists them.
bool FindFolded(const std::string& dir, const std::string& component, std::string* found) {
  std::vector<uint8_t> want(component.size() + 1);
  int wlen = Utf8ToCp437Text(component.c_str(), want.data(), want.size());
  if (wlen < 0) return false;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  std::vector<std::string> matches;
  std::vector<uint8_t> have(256);
  while (dirent* e = readdir(d)) {
    size_t n = std::char_traits<char>::length(e->d_name);
    if (have.size() < n + 1) have.resize(n + 1);
    int hlen = Utf8ToCp437Text(e->d_name, have.data(), have.size());
    if (hlen < 0) continue;
    if (DosSameName(want.data(), wlen, have.data(), hlen)) matches.emplace_back(e->d_name);
  }
  closedir(d);
  if (matches.empty()) return false;
  *found = *std::min_element(matches.begin(), matches.end());
  return true;
}
}  // namespace

bool DosSameName(const uint8_t* a, int alen, const uint8_t* b, int blen) {
  if (alen != blen) return false;
  for (int i = 0; i < alen; ++i)
    if (Cp437Upper(a[i]) != Cp437Upper(b[i])) return false;
  return true;
}

void DosRememberChoice(const uint8_t* name, int len, const char* realUtf8) {
  choice.name.assign(reinterpret_cast<const char*>(name), static_cast<size_t>(len));
  choice.real = realUtf8;
  choice.cwd = CurrentDirectory();
}

DosPath DosResolvePath(const uint8_t* name, int len) {
  if (!choice.real.empty() && len > 0 &&
      choice.name.compare(0, std::string::npos, reinterpret_cast<const char*>(name),
                          static_cast<size_t>(len)) == 0 &&
      choice.cwd == CurrentDirectory()) {
    if (!ClassroomHolds(choice.real)) return {"", false};
    return {choice.real, Exists(choice.real)};
  }
  std::string utf8;
  for (int i = 0; i < len; ++i) {
    if (name[i] == '\\') {
      utf8 += '/';
      continue;
    }
    char buf[4];
    int k = Cp437ToUtf8(name[i], buf);
    utf8.append(buf, static_cast<size_t>(k));
  }
  DosPath result{"", false};
  if (utf8.empty()) return result;

  // Walk the components; "prefix" is the path resolved so far.
  std::string prefix;
  size_t pos = 0;
  if (utf8[0] == '/') {
    prefix = "/";
    pos = 1;
  }
  bool allFound = true;
  bool any = false;
  while (pos <= utf8.size()) {
    size_t slash = utf8.find('/', pos);
    if (slash == std::string::npos) slash = utf8.size();
    std::string component = utf8.substr(pos, slash - pos);
    pos = slash + 1;
    if (component.empty()) {
      if (slash == utf8.size()) break;
      continue;  // "a//b" is "a/b"
    }
    any = true;
    std::string joined = prefix.empty() || prefix.back() == '/' ? prefix : prefix + "/";
    if (allFound && component != "." && component != ".." && !Exists(joined + component)) {
      std::string found;
      if (FindFolded(prefix, component, &found))
        component = found;
      else
        allFound = false;
    }
    prefix = joined + component;
    if (slash == utf8.size()) break;
  }
  // A served session's names end inside the pupil's folder; any other
  // name stands for no file at all, so neither a load nor a save reaches it.
  if (!ClassroomHolds(prefix)) return result;
  result.path = prefix;
  result.exists = any && allFound && Exists(prefix);
  return result;
}

bool DosFindPlace(const uint8_t* name, int len, DosPlace* out) {
  std::string path = DosResolvePath(name, len).path;
  if (path.empty() || path.back() == '/') return false;
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  std::string entry = slash == std::string::npos ? path : path.substr(slash + 1);
  if (entry == "." || entry == ".." || entry.size() >= sizeof out->entry) return false;
  // The directory is taken as it is now, links resolved: moving about later
  // must not lead the name elsewhere.
  char* real = realpath(dir.c_str(), nullptr);
  if (real == nullptr) return false;
  size_t n = std::strlen(real);
  bool fits = n < sizeof out->directory;
  if (fits) {
    std::memcpy(out->directory, real, n + 1);
    std::memcpy(out->entry, entry.c_str(), entry.size() + 1);
  }
  std::free(real);
  return fits;
}

std::string DosPlacePath(const DosPlace& place, const char* suffix) {
  std::string dir = place.directory;
  std::string path = dir == "/" ? "/" : dir + "/";
  return path + place.entry + suffix;
}

bool DosSameFile(const DosPlace& a, const DosPlace& b) {
  struct stat sa, sb;
  return stat(DosPlacePath(a).c_str(), &sa) == 0 && stat(DosPlacePath(b).c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool DosPlaceHoldsFile(const DosPlace& place) {
  struct stat st;
  return stat(DosPlacePath(place).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
