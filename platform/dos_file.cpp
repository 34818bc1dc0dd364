#include "platform/dos_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/classroom.h"
#include "platform/signals.h"

namespace {
int readFd = -1;
int reserveFd = -1;
uint8_t readBuf[8192];
size_t readLen = 0;
size_t readPos = 0;

// Links in a chain longer than this are taken for a loop, as the kernel does.
constexpr int MaxLinkHops = 40;
// The old content of a file rewritten in place is kept to put it back, up
// to this size (a program file holds 52 000 bytes at most).
constexpr off_t MaxUndoBytes = 16 << 20;

std::string DirOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The kernel's protected-symlinks rule for the link at path.
bool MayFollow(const std::string& path, const struct stat& link) {
  struct stat dir;
  if (stat(DirOf(path).c_str(), &dir) != 0) return false;
  bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
  return !shared || link.st_uid == geteuid() || link.st_uid == dir.st_uid;
}

// The path that path leads to through the links the rule allows; false
// when a link may not be followed, cannot be read or the chain loops. A
// name that does not exist (yet) is its own end.
bool FollowAllowedLinks(std::string path, std::string* end) {
  for (int hop = 0; hop < MaxLinkHops; ++hop) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      // A link out of a pupil's folder leads nowhere in a served session.
      if (!ClassroomHolds(path)) return false;
      *end = path;
      return true;
    }
    if (!MayFollow(path, st)) return false;
    char target[PATH_MAX];
    ssize_t k = readlink(path.c_str(), target, sizeof target - 1);
    if (k <= 0) return false;
    std::string next(target, static_cast<size_t>(k));
    path = next[0] == '/' ? next : DirOf(path) + "/" + next;
  }
  return false;
}

// Only an ordinary file is a program: a named pipe without a writer or a
// terminal device would block the open or the first read for good, so the
// open itself must not wait and anything else is refused.
int OpenProgramForReading(const DosPlace& place) {
  std::string path;
  if (!FollowAllowedLinks(DosPlacePath(place), &path)) return -1;
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t k = write(fd, p, n);
    if (k < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

bool WriteAllAt(int fd, const uint8_t* p, size_t n, off_t at) {
  while (n > 0) {
    ssize_t k = pwrite(fd, p, n, at);
    if (k < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += k;
    at += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

bool ReadAllAt(int fd, uint8_t* p, size_t n) {
  off_t at = 0;
  while (n > 0) {
    ssize_t k = pread(fd, p, n, at);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    at += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

// A rename or a new entry reaches the disk with its directory.
void SyncDirectory(const std::string& dir) {
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The file size limit (ulimit -f) lets no file grow beyond it.
bool WithinSizeLimit(size_t n) {
  struct rlimit limit;
  return getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || n <= limit.rlim_cur;
}

// A save killed between making its temporary file and the rename leaves
// ".NAME.XXXXXX" behind. Those of ours (our own, an ordinary file with no
// other name, untouched for a while so that no save under way loses its
// file) go before a new one is made.
constexpr time_t StaleTempSeconds = 60;

void RemoveStaleTemps(const std::string& dir, const std::string& base) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  std::string prefix = "." + base + ".";
  time_t now = time(nullptr);
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string path = (dir == "/" ? "/" : dir + "/") + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1 ||
        now - st.st_mtime < StaleTempSeconds)
      continue;
    unlink(path.c_str());
  }
  closedir(d);
}

enum class Replaced { Done, Failed, NotThisWay };

// The new content in a temporary file renamed over target. NotThisWay when
// the directory takes no new file or the new file cannot be given the old
// one's owner and group; the temporary file is gone then as on every failure.
Replaced ReplaceByRename(const std::string& target, const struct stat* old, const uint8_t* bytes,
                         size_t n) {
  std::string dir = DirOf(target);
  RemoveStaleTemps(dir, BaseOf(target));
  std::string temp = (dir == "/" ? "/" : dir + "/") + "." + BaseOf(target) + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return Replaced::NotThisWay;
  SignalsRemoveOnFatal(temp.c_str());
  Replaced result = Replaced::Done;
  struct stat made;
  if (!WriteAll(fd, bytes, n) || fstat(fd, &made) != 0) {
    result = Replaced::Failed;
  } else if (old != nullptr && (made.st_uid != old->st_uid || made.st_gid != old->st_gid) &&
             fchown(fd, old->st_uid, old->st_gid) != 0) {
    result = Replaced::NotThisWay;
  } else if (fchmod(fd, old != nullptr ? old->st_mode & 07777 : NewFileMode()) != 0 || fsync(fd) != 0) {
    result = Replaced::Failed;
  }
  if (close(fd) != 0 && result == Replaced::Done) result = Replaced::Failed;
  if (result == Replaced::Done && rename(temp.c_str(), target.c_str()) != 0) result = Replaced::Failed;
  if (result != Replaced::Done) unlink(temp.c_str());
  SignalsRemoveOnFatal(nullptr);
  if (result == Replaced::Done) SyncDirectory(dir);
  return result;
}

// The new content written over the file itself (write, sync, truncate),
// which keeps its owner, group, mode and links. The room is reserved first;
// a write that fails all the same puts the old content back.
bool RewriteInPlace(const std::string& target, const struct stat& old, const uint8_t* bytes, size_t n) {
  if (!WithinSizeLimit(n)) return false;
  int fd = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat now;
  if (fstat(fd, &now) != 0 || now.st_dev != old.st_dev || now.st_ino != old.st_ino || !S_ISREG(now.st_mode)) {
    close(fd);
    return false;
  }
  if (static_cast<off_t>(n) > now.st_size && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(n)) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS) {
    close(fd);
    return false;
  }
  std::vector<uint8_t> before;
  bool undo = false;
  if (now.st_size <= MaxUndoBytes) {
    int rfd = open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (rfd >= 0) {
      before.resize(static_cast<size_t>(now.st_size));
      undo = ReadAllAt(rfd, before.data(), before.size());
      close(rfd);
    }
  }
  // Killed in the middle of the rewrite (SIGKILL, a power cut), the file
  // holds part new, part old content: the old content goes to the disk
  // first, in a file of its own beside it (NAME.vorher), or in the user's
  // own place when the directory takes no new file, and goes again once
  // the rewrite is complete.
  std::string backup;
  if (undo) {
    DosPlace place;
    std::string dir = DirOf(target), base = BaseOf(target);
    if (dir.size() < sizeof place.directory && base.size() < sizeof place.entry) {
      std::memcpy(place.directory, dir.c_str(), dir.size() + 1);
      std::memcpy(place.entry, base.c_str(), base.size() + 1);
      if (!DosWriteNewFile(place, ".vorher", before.data(), before.size(), &backup) &&
          (!DosPrivateRescuePlace(base.c_str(), &place) ||
           !DosWriteNewFile(place, ".vorher", before.data(), before.size(), &backup)))
        backup.clear();
    }
  }
  bool ok = WriteAllAt(fd, bytes, n, 0) && fsync(fd) == 0 && ftruncate(fd, static_cast<off_t>(n)) == 0 &&
            fsync(fd) == 0;
  bool restored = false;
  if (!ok && undo) {
    restored = WriteAllAt(fd, before.data(), before.size(), 0) &&
               ftruncate(fd, static_cast<off_t>(before.size())) == 0 && fsync(fd) == 0;
  }
  if (close(fd) != 0) ok = false;
  // The file holds a whole content again (the new one, or the old one put
  // back): the copy has done its work.
  if (!backup.empty() && (ok || restored)) {
    unlink(backup.c_str());
    SyncDirectory(DirOf(backup));
  }
  return ok;
}
}  // namespace

bool DosPlaceReadable(const DosPlace& place) {
  int fd = OpenProgramForReading(place);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool DosReadOpenAt(const DosPlace& place) {
  DosReadClose();
  readFd = OpenProgramForReading(place);
  return readFd >= 0;
}

int DosReadByte() {
  if (readFd < 0) return -1;
  if (readPos == readLen) {
    ssize_t k;
    do {
      k = read(readFd, readBuf, sizeof readBuf);
    } while (k < 0 && errno == EINTR);
    if (k <= 0) return -1;
    readLen = static_cast<size_t>(k);
    readPos = 0;
  }
  return readBuf[readPos++];
}

void DosReadClose() {
  if (readFd >= 0) close(readFd);
  readFd = -1;
  readLen = readPos = 0;
}

bool DosWriteFile(const DosPlace& place, const uint8_t* bytes, size_t n) {
  std::string target;
  if (!FollowAllowedLinks(DosPlacePath(place), &target)) return false;
  struct stat st;
  bool exists = lstat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return false;
  if (exists) {
    // Only an ordinary file is replaced; a file the user may not write stays
    // as it is, as it would with an overwrite in place (the rename alone
    // would replace it regardless).
    if (!S_ISREG(st.st_mode) || access(target.c_str(), W_OK) != 0) return false;
    // A rename would leave the other names with the old content.
    if (st.st_nlink > 1) return RewriteInPlace(target, st, bytes, n);
  }
  Replaced r = ReplaceByRename(target, exists ? &st : nullptr, bytes, n);
  if (r == Replaced::NotThisWay && exists) return RewriteInPlace(target, st, bytes, n);
  return r == Replaced::Done;
}

int OpenStreamForWriting(const std::string& path, StreamRefusal* why) {
  *why = StreamRefusal::None;
  std::string target;
  if (!FollowAllowedLinks(path, &target)) {
    *why = StreamRefusal::PlantedLink;
    return -1;
  }
  struct stat st;
  if (lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    *why = StreamRefusal::NotAFile;
    return -1;
  }
  // Not truncated by the open: what turns out to be no ordinary file after
  // all (swapped in meanwhile) is left as it is. O_NOFOLLOW: a link put in
  // its place meanwhile is not followed; O_NONBLOCK: a pipe does not wait.
  int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    *why = errno == ELOOP ? StreamRefusal::PlantedLink : errno == ENXIO ? StreamRefusal::NotAFile
                                                                         : StreamRefusal::CannotWrite;
    return -1;
  }
  int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    *why = StreamRefusal::NotAFile;
    return -1;
  }
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ftruncate(fd, 0) != 0) {
    close(fd);
    *why = StreamRefusal::CannotWrite;
    return -1;
  }
  return fd;
}

bool DosPrivateRescuePlace(const char* entry, DosPlace* out) {
  std::string home;
  if (const char* h = std::getenv("HOME"); h != nullptr && h[0] == '/') {
    home = h;
  } else if (const passwd* pw = getpwuid(geteuid()); pw != nullptr && pw->pw_dir != nullptr) {
    home = pw->pw_dir;
  }
  if (home.empty()) return false;
  std::string dir = (home == "/" ? "" : home) + "/.kalvex";
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
  size_t entryLen = std::strlen(entry);
  if (dir.size() >= sizeof out->directory || entryLen == 0 || entryLen >= sizeof out->entry) return false;
  std::memcpy(out->directory, dir.c_str(), dir.size() + 1);
  std::memcpy(out->entry, entry, entryLen + 1);
  return true;
}

void DosReserveDescriptor() {
  if (reserveFd < 0) reserveFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
}

bool DosWriteNewFile(const DosPlace& place, const char* suffix, const uint8_t* bytes, size_t n,
                     std::string* written) {
  std::string base = DosPlacePath(place, suffix);
  // The rescue is as private as the program it keeps.
  struct stat program;
  mode_t mode = stat(DosPlacePath(place).c_str(), &program) == 0 ? program.st_mode & 0666 : 0666;
  for (int k = 0; k < 1000; ++k) {
    std::string name = k == 0 ? base : base + "." + std::to_string(k);
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && (errno == EMFILE || errno == ENFILE) && reserveFd >= 0) {
      // The descriptor kept for this moment makes room.
      close(reserveFd);
      reserveFd = -1;
      fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    }
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    SignalsRemoveOnFatal(name.c_str());
    bool ok = WriteAll(fd, bytes, n) && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (!ok) unlink(name.c_str());
    SignalsRemoveOnFatal(nullptr);
    if (!ok) return false;
    SyncDirectory(place.directory);
    if (written != nullptr) *written = name;
    return true;
  }
  return false;
}
