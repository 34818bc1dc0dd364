// The teacher's JSON API on the real server: the token, and the state each
// pupil's session reports through it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/serve/class_server.h"

using namespace serve_test;

namespace {
const std::string Token = "teacher-secret-0123456789";



HttpReply ClassAs(int port, const std::vector<std::string>& headers) {
  return Http(port, "GET", "/api/class", "", headers);
}

// Asks for the class until the answer holds every part.
bool ClassShows(int port, const std::vector<std::string>& parts, HttpReply* last, int ms = 10000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    *last = ClassAs(port, {"Authorization: Bearer " + Token});
    bool all = last->status == 200;
    for (const std::string& p : parts) all = all && last->body.find(p) != std::string::npos;
    if (all) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    usleep(20000);
  }
}
}  // namespace

TEST(TeacherApi, TheClassNeedsTheTokenAndARefusalTellsNothing) {
  ClassServer server({"--teacher-token", Token});
  std::string cookie = SignIn(server.Port(), "anna");
  WsClient page(server.Port(), cookie);
  ASSERT_TRUE(page.Upgraded());
  HttpReply good;
  ASSERT_TRUE(ClassShows(server.Port(), {R"("name":"anna")", R"("screen":"editor")"}, &good)) << good.body;

  const std::vector<std::vector<std::string>> refused = {
      {},
      {"Authorization: Bearer"},
      {"Authorization: Bearer "},
      {"Authorization: Bearer wrong"},
      {"Authorization: Bearer " + Token + "x"},
      {"Authorization: Bearer " + Token.substr(0, Token.size() - 1)},
      {"Authorization: Basic " + Token},
      {"Authorization: " + Token},
      {"Cookie: kx=" + cookie},
  };
  HttpReply first;
  for (size_t i = 0; i < refused.size(); ++i) {
    SCOPED_TRACE(i);
    HttpReply r = ClassAs(server.Port(), refused[i]);
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(r.body.find("anna"), std::string::npos) << r.body;
    // Every refusal is the same answer, whatever was near.
    if (i == 0) first = r;
    EXPECT_EQ(r.body, first.body);
  }
  // The scheme's name without case, as HTTP allows.
  EXPECT_EQ(ClassAs(server.Port(), {"Authorization: bearer " + Token}).status, 200);
}

TEST(TeacherApi, ThePupilsStateFollowsTheSession) {
  ClassServer server({"--teacher-token", Token});
  std::string anna = SignIn(server.Port(), "anna");
  std::string ben = SignIn(server.Port(), "ben");
  WsClient a(server.Port(), anna), b(server.Port(), ben);
  HttpReply r;
  ASSERT_TRUE(ClassShows(server.Port(), {R"("name":"anna")", R"("name":"ben")", R"("online":true)"}, &r)) << r.body;
  a.Send(2, "UE1\r=A1\rPE");
  ASSERT_TRUE(ClassShows(server.Port(), {R"("changed":true,"lines":3)"}, &r)) << r.body;
  // Alt-A runs it; Space under E1 lights A1.
  a.Send(2, "\x1b" "a");
  ASSERT_TRUE(ClassShows(server.Port(), {R"("screen":"run","file")", R"("running":true)"}, &r)) << r.body;
  a.Send(2, " ");
  ASSERT_TRUE(ClassShows(server.Port(), {R"("outputs":"10000000000000000000000000")"}, &r)) << r.body;
  // Ben's row is his own: still the editor, nothing typed.
  size_t benAt = r.body.find(R"("name":"ben")");
  ASSERT_NE(benAt, std::string::npos);
  std::string benRow = r.body.substr(benAt, r.body.find("}}", benAt) - benAt);
  EXPECT_NE(benRow.find(R"("screen":"editor")"), std::string::npos) << r.body;
  EXPECT_NE(benRow.find(R"("changed":false)"), std::string::npos) << r.body;
}
