// A print server of the test's own for the printing tests: cupsd on a Unix
// socket in a temporary directory, one default queue "kx" whose device
// hands each job's bytes to a file, and nothing left behind.
#pragma once
#include <cups/cups.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace menutest {

// A print server of the test's own: a Unix socket, a spool in a temporary
// directory, and one queue "kx" whose device hands every job's bytes to a
// file the test reads.
class PrivateCups {
 public:
  bool Start() {
    if (access("/usr/sbin/cupsd", X_OK) != 0) return false;
    char tmpl[] = "/tmp/kx_cups_XXXXXX";
    dir_ = mkdtemp(tmpl);
    chmod(dir_.c_str(), 0755);
    for (const char* sub : {"spool", "cache", "state", "log", "tmp", "bin", "bin/backend", "out"})
      std::filesystem::create_directories(dir_ / sub);
    chmod((dir_ / "out").c_str(), 01777);
    std::filesystem::create_directory_symlink("/usr/lib/cups/daemon", dir_ / "bin/daemon");
    std::filesystem::create_directory_symlink("/usr/lib/cups/filter", dir_ / "bin/filter");
    socket_ = (dir_ / "cups.sock").string();
    std::ofstream(dir_ / "cupsd.conf") << "Listen " << socket_ << "\nWebInterface No\n"
                                        << "Browsing No\nLogLevel warn\n"
                                        << "<Location />\n  Order allow,deny\n  Allow all\n"
                                        << "</Location>\n";
    std::ofstream(dir_ / "cups-files.conf")
        << "FileDevice Yes\nServerRoot " << dir_.string() << "\nServerBin " << (dir_ / "bin").string()
        << "\nRequestRoot " << (dir_ / "spool").string() << "\nCacheDir "
        << (dir_ / "cache").string() << "\nStateDir " << (dir_ / "state").string()
        << "\nTempDir " << (dir_ / "tmp").string() << "\nErrorLog "
        << (dir_ / "log/error_log").string() << "\nAccessLog " << (dir_ / "log/access_log").string()
        << "\nPageLog " << (dir_ / "log/page_log").string() << "\n";
    std::filesystem::path backend = dir_ / "bin/backend/kxtest";
    std::ofstream(backend) << "#!/bin/sh\n"
                           << "[ $# -eq 0 ] && { echo 'direct kxtest \"Unknown\" \"test\"'; exit 0; }\n"
                           << "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > "
                           << (dir_ / "out/job.tmp").string() << " && mv "
                           << (dir_ / "out/job.tmp").string() << " " << Output().string() << "\n";
    chmod(backend.c_str(), 0700);

    pid_ = fork();
    if (pid_ == 0) {
      // The server goes with the test, however the test ends.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      setpgid(0, 0);
      execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", (dir_ / "cupsd.conf").c_str(), "-s",
            (dir_ / "cups-files.conf").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    setenv("CUPS_SERVER", socket_.c_str(), 1);
    cupsSetServer(nullptr);
    for (int i = 0; i < 200 && !std::filesystem::exists(socket_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return Admin("lpadmin -p kx -E -v kxtest:/job -m raw") && Admin("lpadmin -d kx");
  }
  bool Admin(const std::string& command) {
    std::string c = "CUPS_SERVER='" + socket_ + "' " + command + " >/dev/null 2>&1";
    return std::system(c.c_str()) == 0;
  }
  std::filesystem::path Output() const { return dir_ / "out/job.txt"; }
  const std::string& Socket() const { return socket_; }
  // The bytes of the first job, once the device has them.
  std::string WaitForJob() {
    for (int i = 0; i < 400; ++i) {
      if (std::filesystem::exists(Output())) {
        std::ifstream in(Output(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return "(no job arrived)";
  }
  ~PrivateCups() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    unsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::filesystem::path dir_;
  std::string socket_;
  pid_t pid_ = -1;
};

}  // namespace menutest
