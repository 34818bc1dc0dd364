// kalvex on a loopback port found free a moment ago, for a test that must
// name the port before the program starts (the editor shows none to
// read). Another program on the machine may take the port between the
// probe and the start; kalvex then ends before its screen with "Port schon
// belegt", and another port is tried, a few times at most.
#pragma once
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "tests/harness/terminal_harness.h"

namespace e2e {

inline int FreePort() {
  int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  getsockname(probe, reinterpret_cast<sockaddr*>(&a), &len);
  close(probe);
  return ntohs(a.sin_port);
}

// A fresh terminal for each try: prepare(t, port) writes the fixtures and
// answers the launch options; the start counts once `ready` is on the
// screen. Null (with the test failed) when no try got that far.
template <class Prepare>
std::unique_ptr<harness::Terminal> KalvexOnAFreePort(Prepare prepare, const std::string& ready, int* port) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    auto t = std::make_unique<harness::Terminal>();
    *port = FreePort();
    t->Start("kalvex", prepare(*t, *port));
    bool shown = t->WaitUntil([&] { return t->Find(ready).first >= 0 || !t->Running(); });
    if (shown && t->Running()) return t;
    if (!shown || !t->WaitExit() || t->Find("Port schon belegt").first < 0) {
      ADD_FAILURE() << "kalvex did not show \"" << ready << "\"\n" << t->Picture();
      return nullptr;
    }
  }
  ADD_FAILURE() << "every free port was taken before kalvex could bind it";
  return nullptr;
}

}  // namespace e2e
