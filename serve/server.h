// The classroom server: "kalvex --serve". One process, one loop
// (libwebsockets), one kalvex per pupil in a pseudo-terminal.
#pragma once
#include <cstdint>
#include <map>
#include <string>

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
  std::string teacherCookie;  // the teacher's page's cookie, drawn at start
  bool tls = false;
  int port = 0;
};
extern ServerState Server;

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
