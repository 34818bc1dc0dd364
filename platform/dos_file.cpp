#include "platform/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/dos_path.h"

namespace {
int readFd = -1;
uint8_t readBuf[8192];
size_t readLen = 0;
size_t readPos = 0;

int writeFd = -1;
bool writeOk = false;
std::string writeTarget;
std::string writeTemp;
uint8_t writeBuf[8192];
size_t writeLen = 0;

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

bool FlushWriteBuf() {
  if (writeLen == 0) return writeOk;
  if (writeOk && !WriteAll(writeFd, writeBuf, writeLen)) writeOk = false;
  writeLen = 0;
  return writeOk;
}

std::string DirOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A symbolic link keeps pointing at the program: the new content replaces the
// file it names, not the link.
std::string FinalTarget(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char* real = realpath(path.c_str(), nullptr);
    if (real != nullptr) {
      std::string r(real);
      free(real);
      return r;
    }
  }
  return path;
}

// Only an ordinary file is a program: a named pipe without a writer or a
// terminal device would block the open or the first read for good, so the
// open itself must not wait and anything else is refused.
int OpenProgramForReading(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}
}  // namespace

bool DosFileReadable(const uint8_t* name, int len) {
  DosPath p = DosResolvePath(name, len);
  if (!p.exists) return false;
  int fd = OpenProgramForReading(p.path);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool DosReadOpen(const uint8_t* name, int len) {
  DosReadClose();
  DosPath p = DosResolvePath(name, len);
  if (!p.exists) return false;
  readFd = OpenProgramForReading(p.path);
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

bool DosWriteBegin(const uint8_t* name, int len, const char* suffix) {
  DosWriteAbort();
  DosPath p = DosResolvePath(name, len);
  if (p.path.empty()) return false;
  std::string target = p.path + suffix;
  target = FinalTarget(target);
  // A file the user may not write stays as it is, as it would with an
  // overwrite in place; the rename alone would replace it regardless.
  if (access(target.c_str(), F_OK) == 0 && access(target.c_str(), W_OK) != 0) return false;
  std::string dir = DirOf(target);
  std::string base = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
  if (base.empty()) return false;
  std::string temp = (dir == "/" ? "/" : dir + "/") + "." + base + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  writeFd = fd;
  writeOk = true;
  writeTarget = target;
  writeTemp = temp;
  writeLen = 0;
  return true;
}

bool DosWriteBytes(const uint8_t* bytes, size_t n) {
  if (writeFd < 0 || !writeOk) return false;
  for (size_t i = 0; i < n; ++i) {
    if (writeLen == sizeof writeBuf && !FlushWriteBuf()) return false;
    writeBuf[writeLen++] = bytes[i];
  }
  return writeOk;
}

bool DosWriteCommit() {
  if (writeFd < 0) return false;
  bool ok = FlushWriteBuf();
  // The permissions of the file being replaced, or those a new file gets.
  mode_t mode;
  struct stat st;
  if (stat(writeTarget.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) ok = false;
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  if (ok && fchmod(writeFd, mode) != 0) ok = false;
  if (ok && fsync(writeFd) != 0) ok = false;
  if (close(writeFd) != 0) ok = false;
  writeFd = -1;
  if (ok && rename(writeTemp.c_str(), writeTarget.c_str()) != 0) ok = false;
  if (!ok) {
    unlink(writeTemp.c_str());
    writeTemp.clear();
    return false;
  }
  writeTemp.clear();
  // The rename itself reaches the disk with the directory.
  int dfd = open(DirOf(writeTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return true;
}

void DosWriteAbort() {
  if (writeFd >= 0) close(writeFd);
  writeFd = -1;
  if (!writeTemp.empty()) unlink(writeTemp.c_str());
  writeTemp.clear();
  writeOk = false;
  writeLen = 0;
}
