// kalvex-serve: the classroom server, which "kalvex --serve" starts in its
// own place. A program of its own so that the web server's libraries are
// mapped by the server alone, never by the kalvex a user or a pupil works in.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/safe_text.h"
#include "serve/serve_options.h"
#include "serve/serve_program.h"
#include "serve/server.h"

int main(int argc, char** argv) {
  // The kalvex that started the server is the one the sessions run; the
  // variable goes before any child could inherit it.
  const char* named = std::getenv(ServeKalvexVariable);
  std::string kalvex = named != nullptr ? named : "";
  unsetenv(ServeKalvexVariable);
  if (kalvex.empty() || kalvex[0] != '/') {
    std::fprintf(stderr, "%s: wird mit kalvex --serve gestartet\n", ServeProgramName);
    return 2;
  }
  ServeSettings settings;
  std::string error;
  if (!ParseServeOptions(argc, argv, &settings, &error)) {
    std::fprintf(stderr, "kalvex: %s\n", SafeText(error).c_str());
    return 2;
  }
  return RunServer(settings, kalvex);
}
