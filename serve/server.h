// The classroom server: "kalvex --serve". One process, one loop
// (libwebsockets), one kalvex per pupil in a pseudo-terminal.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "serve/http.h"
#include "serve/serve_options.h"

struct lws_context;
struct lws_vhost;

struct ServerState {
  ServeSettings settings;
  lws_context* context = nullptr;
  lws_vhost* vhost = nullptr;
  std::string classDir;     // absolute
  std::string program;      // the kalvex the sessions run
  std::string examplesDir;  // copied into a new pupil's folder
  std::string webDir;       // the pages, scripts and the font
  std::map<std::string, std::string> files;  // "/static/NAME" -> contents
  std::string taskDir;        // absolute; empty without a task
  bool ownTask = false;       // the server made the task's folder (an upload without --task)
  std::vector<std::string> taskScenarios;  // the task's scenario files, sorted
  std::string teacherCookie;  // the teacher's page's cookie, drawn at start
  bool tls = false;
  int port = 0;
};
extern ServerState Server;

// What a child of the server left when it ended, for the route that
// started it.
struct ChildOutcome {
  std::string output;  // what it wrote, up to the most asked for
  int status = -1;     // as waitpid gives it
  bool tooBig = false;    // it wrote more, and was ended for it
  bool timedOut = false;  // it ran past its limit, and was ended for it
  std::vector<std::string> notes;  // the route's own, handed through
};
// A reply that waits for a child: the route starts the child with its
// output on a pipe and hands both over; the loop reads the pipe as the
// output comes, so that every session goes on meanwhile, and once the
// child has ended, done fills the reply. A request whose connection closes
// first ends the child, and done is not called.
struct ChildReply {
  pid_t pid = 0;
  int out = -1;            // the reading end of the child's output
  size_t most = 64 << 10;  // output beyond this ends the child
  int64_t limitMs = 0;     // 0: none
  std::vector<std::string> notes;
  void (*done)(ChildOutcome& outcome, Reply* reply) = nullptr;
  // The output is the body, sent as it comes with the type and headers
  // the route put into the reply; done answers only when the child ends
  // before it wrote anything. A child that ends badly after that cuts the
  // connection, so a download is never taken for whole.
  bool stream = false;
};
// Takes the child over and marks the reply as deferred; false (the child
// ended and its pipe closed) when the loop cannot take it.
bool ReplyAfterChild(const Request& request, Reply* reply, ChildReply child);
// The task changed: every saved program is graded again, gradings under way
// are started anew.
int GradeEveryoneAgain();

// Runs the server until SIGINT or SIGTERM; answers the exit status.
// kalvex (absolute) is the program every session and grading runs; the
// pages lie beside it as installed (its directory/../share/kalvex/web).
int RunServer(const ServeSettings& settings, const std::string& kalvex);

// Starts the pupil's kalvex when none runs (row of the pupil table); false
// with a message when it cannot be started.
bool PupilSessionStart(int row, std::string* error);
// A signed-in pupil's row, made at the first sign-in; -1 when the class is
// full, with the reason.
int PupilSignIn(const std::string& name, std::string* error);
