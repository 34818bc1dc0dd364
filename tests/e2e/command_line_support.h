// Runs the real kalvex without a terminal: standard input from /dev/null,
// standard output and standard error each into a file of a private
// directory, so a test sees exactly what a script or a CI job would.
#pragma once
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace cli_e2e {

struct Outcome {
  int status = -1;  // the exit status; -1 when the program did not exit
  std::string out;
  std::string err;
};

class Workspace {
 public:
  Workspace() {
    char tmpl[] = "/tmp/kx-cli-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  ~Workspace() { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  const std::string& Dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // kalvex with args started, in the workspace as its current directory;
  // its output goes to the workspace's .stdout and .stderr. Answers its pid.
  pid_t Spawn(const std::vector<std::string>& args) const {
    std::string outPath = Path(".stdout"), errPath = Path(".stderr");
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(127);
      int in = open("/dev/null", O_RDONLY);
      int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(in, 0);
      dup2(out, 1);
      dup2(err, 2);
      // Not a session leader with a terminal: no controlling terminal.
      setsid();
      std::string bin = std::string(KX_BIN_DIR) + "/kalvex";
      std::vector<char*> argv{bin.data()};
      std::vector<std::string> copy = args;
      for (std::string& a : copy) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(bin.c_str(), argv.data());
      _exit(127);
    }
    return pid;
  }

  // kalvex with args, run to its end.
  Outcome Kalvex(const std::vector<std::string>& args) const {
    pid_t pid = Spawn(args);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    Outcome o;
    o.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    o.out = Read(".stdout");
    o.err = Read(".stderr");
    return o;
  }

 private:
  std::string dir_;
};

inline std::string Example(const std::string& name) { return std::string(KX_SOURCE_DIR) + "/examples/" + name; }

// Program lines as a file holds them.
inline std::string ProgramBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& l : lines) bytes += l + "\r\n";
  return bytes;
}

}  // namespace cli_e2e
