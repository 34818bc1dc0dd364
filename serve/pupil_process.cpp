#include "serve/pupil_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/classroom.h"
#include "platform/state_pipe.h"
#include "serve/names.h"

namespace {
bool EndsWithKvx(const std::string& n) { return n.size() > 4 && PupilNameKey(n.substr(n.size() - 4)) == ".kvx"; }

bool CopyFile(const std::string& from, int dirFd, const std::string& name) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return false;
  int out = openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  bool ok = out >= 0;
  char buf[8192];
  while (ok) {
    ssize_t k = read(in, buf, sizeof buf);
    if (k == 0) break;
    if (k < 0) {
      ok = errno == EINTR;
      continue;
    }
    ok = write(out, buf, static_cast<size_t>(k)) == k;
  }
  close(in);
  if (out >= 0) close(out);
  return ok;
}

// The user's processes now: the limit of a session's processes is counted
// from here, as the kernel counts processes per user.
long ProcessesOfUser() {
  long n = 0;
  uid_t me = getuid();
  if (DIR* d = opendir("/proc")) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
      struct stat st;
      if (stat((std::string("/proc/") + e->d_name).c_str(), &st) == 0 && st.st_uid == me) ++n;
    }
    closedir(d);
  }
  return n;
}

void Limit(int resource, rlim_t value) {
  struct rlimit r;
  if (getrlimit(resource, &r) != 0) return;
  if (r.rlim_max != RLIM_INFINITY && r.rlim_max < value) value = r.rlim_max;
  r.rlim_cur = value;
  r.rlim_max = value;
  setrlimit(resource, &r);
}
}  // namespace

bool PupilFolder(const std::string& classDir, const std::string& name, const std::string& examplesDir,
                 std::string* folder, std::string* folderName, std::string* error) {
  std::string key = PupilNameKey(name);
  std::string found;
  if (DIR* d = opendir(classDir.c_str())) {
    while (dirent* e = readdir(d))
      if (PupilNameValid(e->d_name) && PupilNameKey(e->d_name) == key && (found.empty() || e->d_name < found))
        found = e->d_name;
    closedir(d);
  } else {
    *error = "Ordner der Klasse nicht lesbar: " + classDir;
    return false;
  }
  *folderName = found.empty() ? name : found;
  *folder = classDir + "/" + *folderName;
  struct stat st;
  if (!found.empty()) {
    // A link planted in the class folder must not lead a session elsewhere.
    if (lstat(folder->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      *error = "kein Ordner: " + *folder;
      return false;
    }
    return true;
  }
  if (mkdir(folder->c_str(), 0755) != 0) {
    *error = "Ordner nicht angelegt: " + *folder + ": " + std::strerror(errno);
    return false;
  }
  int dirFd = open(folder->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (dirFd < 0) return true;
  if (DIR* d = opendir(examplesDir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n[0] != '.' && EndsWithKvx(n)) CopyFile(examplesDir + "/" + n, dirFd, n);
    }
    closedir(d);
  }
  close(dirFd);
  return true;
}

pid_t PupilStart(const PupilLaunch& launch, int* master, int* state, std::string* error) {
  struct winsize size {};
  size.ws_col = 80;
  size.ws_row = 25;
  long processes = ProcessesOfUser();
  // Everything the child needs is made before the fork: after it only
  // async-signal-safe calls.
  std::string home = "HOME=" + launch.folder;
  std::string pupil = std::string(ClassroomVariable) + "=" + launch.name;
  std::string stateFd = std::string(StatePipeVariable) + "=" + std::to_string(SessionStateFd);
  const char* env[] = {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                       "PATH=/usr/local/bin:/usr/bin:/bin", home.c_str(), pupil.c_str(), stateFd.c_str(),
                       nullptr};
  const char* argv[] = {"kalvex", nullptr};
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    *error = std::string("pipe: ") + std::strerror(errno);
    return 0;
  }
  int fd = -1;
  pid_t pid = forkpty(&fd, nullptr, nullptr, &size);
  if (pid < 0) {
    *error = std::string("forkpty: ") + std::strerror(errno);
    close(pipeFds[0]);
    close(pipeFds[1]);
    return 0;
  }
  if (pid == 0) {
    if (chdir(launch.folder.c_str()) != 0) _exit(126);
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD}) signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves terabytes of address space up front; its
    // builds run the sessions without this one limit.
    Limit(RLIMIT_AS, rlim_t{256} << 20);
#endif
    Limit(RLIMIT_NPROC, static_cast<rlim_t>(processes + 8));
    Limit(RLIMIT_NOFILE, 64);
    Limit(RLIMIT_FSIZE, rlim_t{16} << 20);
    Limit(RLIMIT_CORE, 0);
    // The state pipe's writing end, blocking as a pipe a program writes
    // to is; nothing else of the server (its sockets, the other pupils'
    // terminals) reaches the session.
    if (dup2(pipeFds[1], SessionStateFd) != SessionStateFd) _exit(126);
    fcntl(SessionStateFd, F_SETFL, 0);
    close_range(SessionStateFd + 1, ~0U, 0);
    execve(launch.program.c_str(), const_cast<char* const*>(argv), const_cast<char* const*>(env));
    _exit(127);
  }
  close(pipeFds[1]);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  *master = fd;
  *state = pipeFds[0];
  return pid;
}

void SessionStateLines(std::string* buffer, std::string* last, bool* skipping, size_t max) {
  size_t start = 0;
  for (size_t nl; (nl = buffer->find('\n', start)) != std::string::npos; start = nl + 1) {
    if (!*skipping && nl - start <= max) *last = buffer->substr(start, nl - start);
    *skipping = false;
  }
  buffer->erase(0, start);
  // A line too long to keep is dropped as it comes, up to its end.
  if (buffer->size() > max) {
    buffer->clear();
    *skipping = true;
  }
}

void PupilHangUp(pid_t pid) {
  if (pid > 0) kill(pid, SIGHUP);
}
