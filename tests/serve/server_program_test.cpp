// "kalvex --serve" is the program kalvex-serve in kalvex's place: it serves
// with the web server's libraries, and the sessions it starts are the
// kalvex that started it, without them. Without the server program, kalvex
// says so instead of failing in some other way.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "serve/screen_copy.h"
#include "tests/serve/class_server.h"

using namespace serve_test;
namespace fs = std::filesystem;

namespace {
bool Maps(pid_t pid, const std::string& library) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::stringstream all;
  all << maps.rdbuf();
  return all.str().find(library) != std::string::npos;
}

std::string Executable(pid_t pid) {
  std::error_code ec;
  return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string();
}

pid_t SessionPid(ClassServer& server, const std::string& name) {
  std::smatch m;
  std::string log = server.Log();
  if (!std::regex_search(log, m, std::regex("Sitzung von " + name + " gestartet \\(Prozess ([0-9]+)\\)"))) return 0;
  return std::stoi(m[1]);
}

struct Outcome {
  int status = -1;
  std::string output;  // standard output and error
};

// Runs the program with the arguments (environment as it is, less the
// variable given) and collects what it writes.
Outcome RunProgram(const std::vector<std::string>& args, const char* without = nullptr) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    if (without != nullptr) unsetenv(without);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  Outcome o;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) o.output.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}
}  // namespace

TEST(ServerProgram, KalvexServeServesAndItsSessionsAreTheKalvexThatStartedIt) {
  ClassServer server;
  ASSERT_GT(server.Port(), 0) << server.Log();
  // The same process, now the server program with its libraries.
  EXPECT_EQ(fs::path(Executable(server.Pid())).filename(), "kalvex-serve");
  EXPECT_TRUE(Maps(server.Pid(), "libwebsockets.so"));
  EXPECT_EQ(Http(server.Port(), "GET", "/").status, 200);

  WsClient ws(server.Port(), SignIn(server.Port(), "anna"));
  ASSERT_TRUE(ws.Upgraded());
  ScreenCopy screen;
  ScreenCopyOpen(&screen, 80, 25);
  while (ScreenCopyRowText(screen, 0).find("Datei") == std::string::npos) {
    Frame f = ws.Read();
    ASSERT_NE(f.opcode, -1) << server.Log();
    if (f.opcode == 2) ScreenCopyFeed(&screen, f.payload.data(), f.payload.size());
  }
  ScreenCopyClose(&screen);
  pid_t session = SessionPid(server, "anna");
  ASSERT_GT(session, 0) << server.Log();
  EXPECT_EQ(Executable(session), fs::canonical(KX_BIN_DIR "/kalvex").string());
  for (const char* lib : {"libwebsockets.so", "libssl.so", "libcrypto.so", "libvterm.so"})
    EXPECT_FALSE(Maps(session, lib)) << lib;
  EXPECT_EQ(server.Stop(), 0);
}

TEST(ServerProgram, WithoutTheServerProgramKalvexSaysSoAndTheOptionsAreStillChecked) {
  // A kalvex alone in a directory: no server beside it and none installed
  // from there.
  char tmpl[] = "/tmp/kx-lone-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::string lone = dir + "/bin/kalvex";
  fs::create_directory(dir + "/bin");
  fs::copy_file(KX_BIN_DIR "/kalvex", lone);
  std::string missing = dir + "/libexec/kalvex/kalvex-serve";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string output;
  };
  const Case cases[] = {
      {{lone, "--serve", "127.0.0.1:0", "--class", dir}, 1,
       "kalvex: der Klassenraum-Server " + missing + " fehlt; ohne ihn gibt es kein --serve\n"},
      {{lone, "--serve=0", "--class=" + dir, "--task", dir}, 1,
       "kalvex: der Klassenraum-Server " + missing + " fehlt; ohne ihn gibt es kein --serve\n"},
      // A faulty call is named as before, server or not.
      {{lone, "--serve", "127.0.0.1:0"}, 2, "kalvex: --serve braucht --class DIR, den Ordner der Klasse\n"},
      {{lone, "--serve", "0", "--class", dir, "--wrong"}, 2, "kalvex: unbekannte Option beim Server: --wrong\n"},
      // The server program itself is started by kalvex only.
      {{KX_BIN_DIR "/kalvex-serve", "--serve", "0", "--class", dir}, 2,
       "kalvex-serve: wird mit kalvex --serve gestartet\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    Outcome o = RunProgram(c.args, "KALVEX_SERVE_KALVEX");
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.output, c.output);
  }
  // Found, the server program reports what it finds wrong itself.
  Outcome o = RunProgram({KX_BIN_DIR "/kalvex", "--serve", "0", "--class", dir + "/none"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.output, "kalvex: Der Ordner der Klasse fehlt: " + dir + "/none\n");
  fs::remove_all(dir);
}
