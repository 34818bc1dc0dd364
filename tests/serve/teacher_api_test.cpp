// The teacher's JSON API on the real server: the token, and the state each
// pupil's session reports through it.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/serve/class_server.h"

using namespace serve_test;

namespace {
const std::string Token = "teacher-secret-0123456789";



HttpReply ClassAs(int port, const std::vector<std::string>& headers) {
  return Http(port, "GET", "/api/class", "", headers);
}

std::string ToUpper(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return s;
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

// With a task folder, a save is graded in a child of the server: the
// card's grade says passed with the points, or names the first failure as
// --grade words it.
TEST(TeacherApi, ASaveIsGradedAgainstTheTask) {
  char tmpl[] = "/tmp/kx-task-XXXXXX";
  std::string task = mkdtemp(tmpl);
  {
    FILE* f = std::fopen((task + "/lampe.scn").c_str(), "w");
    std::fputs("points 3\nset E1=1\nwait 1 scan\nexpect A1=1\n", f);
    std::fclose(f);
  }
  ClassServer server({"--teacher-token", Token, "--task", task});
  struct Pupil {
    const char* name;
    const char* program;
    std::vector<std::string> grade;
  };
  const std::vector<Pupil> pupils = {
      {"anna", "UE1\r=A1\rPE", {R"("points":3,"maximum":3,"passed":true,"comment":"")"}},
      {"ben", "UE1\r=A2\rPE", {R"("points":0,"maximum":3,"passed":false)", "erwartet A1=1, ist 0"}},
  };
  std::vector<std::unique_ptr<WsClient>> pages;
  for (const Pupil& p : pupils) {
    SCOPED_TRACE(p.name);
    pages.push_back(std::make_unique<WsClient>(server.Port(), SignIn(server.Port(), p.name)));
    WsClient& page = *pages.back();
    HttpReply r;
    std::string row = std::string(R"({"name":")") + p.name + "\"";
    ASSERT_TRUE(ClassShows(server.Port(), {row + R"(,"online":true)"}, &r)) << r.body;
    page.Send(2, p.program);
    page.Send(2, "\x1bOQ");  // F2: "Speichern unter"
    ASSERT_TRUE(ClassShows(server.Port(), {R"("screen":"dialog")"}, &r)) << r.body;
    page.Send(2, std::string(p.name) + "\r");
    std::vector<std::string> want = {R"("file":")" + ToUpper(p.name) + R"(.KVX","points")"};
    want.insert(want.end(), p.grade.begin(), p.grade.end());
    ASSERT_TRUE(ClassShows(server.Port(), want, &r)) << r.body << server.Log();
  }

  // The pupil's folder through the API, byte for byte.
  const std::string bearer = "Authorization: Bearer " + Token;
  HttpReply files = Http(server.Port(), "GET", "/api/pupil/anna/files", "", {bearer});
  EXPECT_EQ(files.status, 200);
  EXPECT_NE(files.body.find(R"("name":"ANNA.KVX")"), std::string::npos) << files.body;
  HttpReply file = Http(server.Port(), "GET", "/api/pupil/anna/file/ANNA.KVX", "", {bearer});
  EXPECT_EQ(file.status, 200);
  std::ifstream saved(server.ClassDir() + "/anna/ANNA.KVX", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(bytes.empty());
  EXPECT_EQ(file.body, bytes);
  // A name that would climb out of the folder gets nothing.
  for (const char* sneaky : {"/api/pupil/anna/file/..%2Fben%2FBEN.KVX", "/api/pupil/anna/file/%2E%2E",
                             "/api/pupil/anna/file/"})
    EXPECT_NE(Http(server.Port(), "GET", sneaky, "", {bearer}).status, 200) << sneaky;
  EXPECT_EQ(Http(server.Port(), "GET", "/api/pupil/nobody/files", "", {bearer}).status, 404);

  // The grades as CSV: the header and a row per pupil, a comment with a
  // comma quoted.
  HttpReply csv = Http(server.Port(), "GET", "/api/grades.csv", "", {bearer});
  EXPECT_EQ(csv.status, 200);
  EXPECT_EQ(csv.body.rfind("name,points,maximum,comment\r\nanna,3,3,\r\nben,0,3,\"", 0), 0u) << csv.body;
  EXPECT_NE(csv.body.find("erwartet A1=1, ist 0\"\r\n"), std::string::npos) << csv.body;

  // Every folder in one .tar.gz, unpacked to the same files byte for byte.
  HttpReply tarball = Http(server.Port(), "GET", "/api/class.tar.gz", "", {bearer});
  ASSERT_EQ(tarball.status, 200);
  {
    namespace fs = std::filesystem;
    fs::path out = task + "/unpacked";
    fs::create_directories(out);
    std::ofstream(task + "/klasse.tar.gz", std::ios::binary) << tarball.body;
    ASSERT_EQ(std::system(("tar -xzf " + task + "/klasse.tar.gz -C " + out.string()).c_str()), 0);
    auto read = [](const fs::path& p) {
      std::ifstream in(p, std::ios::binary);
      return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    int compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(server.ClassDir())) {
      if (!e.is_regular_file()) continue;
      fs::path rel = fs::relative(e.path(), server.ClassDir());
      EXPECT_EQ(read(out / rel), read(e.path())) << rel;
      ++compared;
    }
    int unpacked = 0;
    for (const auto& e : fs::recursive_directory_iterator(out)) unpacked += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(unpacked, compared);
    EXPECT_GE(compared, 2);
  }

  // Every route without the token: 401, and nothing of the class.
  const std::vector<std::pair<std::string, std::string>> routes = {
      {"GET", "/api/class"}, {"GET", "/api/pupil/anna/files"}, {"GET", "/api/pupil/anna/file/ANNA.KVX"},
      {"GET", "/api/grades.csv"}, {"GET", "/api/class.tar.gz"}, {"POST", "/api/grade"},
      {"GET", "/api/task"},       {"PUT", "/api/task/lampe.scn"}};
  for (const auto& [method, path] : routes) {
    SCOPED_TRACE(path);
    for (const std::vector<std::string>& headers :
         std::vector<std::vector<std::string>>{{}, {"Authorization: Bearer nicht-der-schluessel"}}) {
      HttpReply refused = Http(server.Port(), method, path, "", headers);
      EXPECT_EQ(refused.status, 401);
      EXPECT_EQ(refused.body.find("anna"), std::string::npos);
      EXPECT_EQ(refused.body.find("UE1"), std::string::npos);
    }
  }
  // With the token, every saved program is graded again.
  HttpReply again = Http(server.Port(), "POST", "/api/grade", "", {bearer});
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.body, R"({"grading":2})");
  std::filesystem::remove_all(task);
}

// A grading that outruns the server's time limit is cut off: the card says
// "Zeitlimit" and the child is gone. The program below never settles (M1
// flips at every scan), so each of the task's scenarios runs the scan budget
// of --grade out, far longer together than the limit of one second.
TEST(TeacherApi, AGradingPastTheTimeLimitIsCutOff) {
  char tmpl[] = "/tmp/kx-task-XXXXXX";
  std::string task = mkdtemp(tmpl);
  for (int i = 0; i < 60; ++i) {
    FILE* f = std::fopen((task + "/warten" + std::to_string(i) + ".scn").c_str(), "w");
    std::fputs("wait until A1=1 max 80000s\n", f);
    std::fclose(f);
  }
  ClassServer server({"--teacher-token", Token, "--task", task, "--grade-limit", "1"});
  WsClient page(server.Port(), SignIn(server.Port(), "anna"));
  HttpReply r;
  ASSERT_TRUE(ClassShows(server.Port(), {R"("screen":"editor")"}, &r)) << r.body;
  page.Send(2, "UNM1\r=M1\rPE");
  page.Send(2, "\x1bOQ");
  ASSERT_TRUE(ClassShows(server.Port(), {R"("screen":"dialog")"}, &r)) << r.body;
  page.Send(2, "lauf\r");
  ASSERT_TRUE(ClassShows(server.Port(), {R"("grade":{"running":true,"file":"LAUF.KVX")"}, &r)) << r.body;
  ASSERT_TRUE(ClassShows(server.Port(), {R"("file":"LAUF.KVX","points":0,"maximum":0,"passed":false,"comment":"Zeitlimit","save":1})"},
                         &r))
      << r.body << server.Log();
  // The server's only child left is anna's session.
  std::ifstream children("/proc/" + std::to_string(server.Pid()) + "/task/" + std::to_string(server.Pid()) + "/children");
  int count = 0;
  for (pid_t child; children >> child; ++count) {
    std::ifstream cmdline("/proc/" + std::to_string(child) + "/cmdline");
    std::string args((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    EXPECT_EQ(args.find("--grade"), std::string::npos) << child;
  }
  EXPECT_EQ(count, 1);
  std::filesystem::remove_all(task);
}

namespace {
// Signs anna in, and she saves a program that lights A2 when E1 is on.
std::unique_ptr<WsClient> AnnaSaves(ClassServer& server) {
  auto page = std::make_unique<WsClient>(server.Port(), SignIn(server.Port(), "anna"));
  HttpReply r;
  EXPECT_TRUE(ClassShows(server.Port(), {R"("screen":"editor")"}, &r)) << r.body;
  page->Send(2, "UE1\r=A2\rPE");
  page->Send(2, "\x1bOQ");
  EXPECT_TRUE(ClassShows(server.Port(), {R"("screen":"dialog")"}, &r)) << r.body;
  page->Send(2, "anna\r");
  EXPECT_TRUE(ClassShows(server.Port(), {R"("file":"ANNA.KVX","named":true,"changed":false)"}, &r)) << r.body;
  return page;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
}  // namespace

// PUT /api/task/NAME.scn adds a scenario to the task or replaces the one of
// that name: read first by kalvex --test's own reader, refused with its
// message and the line, or for its size, its name or a missing token, and
// then the old task stays; a scenario taken grades everyone again.
TEST(TeacherApi, TheTaskTakesAnUploadedScenario) {
  char tmpl[] = "/tmp/kx-task-XXXXXX";
  std::string task = mkdtemp(tmpl);
  const std::string lampe = "points 3\nset E1=1\nwait 1 scan\nexpect A1=1\n";
  std::ofstream(task + "/Lampe.scn") << lampe;
  ClassServer server({"--teacher-token", Token, "--task", task});
  auto anna = AnnaSaves(server);
  HttpReply r;
  const std::string failed = R"("points":0,"maximum":3,"passed":false,"comment":"Lampe.scn:4: erwartet A1=1, ist 0")";
  ASSERT_TRUE(ClassShows(server.Port(), {failed}, &r)) << r.body;

  const std::string bearer = "Authorization: Bearer " + Token;
  const std::string good = "points 2\nset E1=1\nwait 1 scan\nexpect A2=1\n";
  struct Refused {
    const char* what;
    std::string path;
    std::vector<std::string> headers;
    std::string body;
    int status;
    std::string says;
  };
  const std::vector<Refused> refused = {
      {"no token", "/api/task/lampe.scn", {}, good, 401, "Schlüssel"},
      {"a wrong token", "/api/task/lampe.scn", {"Authorization: Bearer falsch-falsch-falsch"}, good, 401, "Schlüssel"},
      {"no name", "/api/task", {bearer}, good, 400, "NAME.scn"},
      {"no scenario's name", "/api/task/lampe.txt", {bearer}, good, 400, "NAME.scn"},
      {"a name with dots", "/api/task/a.b.scn", {bearer}, good, 400, "NAME.scn"},
      {"too big", "/api/task/lampe.scn", {bearer}, good + std::string(256 << 10, '#'), 413, "256 KiB"},
      {"far too big to be read", "/api/task/lampe.scn", {bearer}, good + std::string(5 << 20, '#'), 413, "256 KiB"},
      {"empty", "/api/task/lampe.scn", {bearer}, "", 400, "leer"},
      {"an unknown step", "/api/task/lampe.scn", {bearer}, "set E1=1\nwarte 1 scan\n", 422,
       "lampe.scn:2: unbekannter Schritt 'warte'"},
      {"an unknown operand", "/api/task/neu.scn", {bearer}, "# E1 an\nset E1=1\nexpect Q1=1\n", 422,
       "neu.scn:3: unbekannter Operand 'Q1'"},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.what);
    HttpReply put = Http(server.Port(), "PUT", c.path, c.body, c.headers);
    EXPECT_EQ(put.status, c.status) << put.body;
    EXPECT_NE(put.body.find(c.says), std::string::npos) << put.body;
    EXPECT_EQ(put.body.find("anna"), std::string::npos) << put.body;
    // The old task stays, as the teacher's folder has it.
    EXPECT_EQ(Http(server.Port(), "GET", "/api/task", "", {bearer}).body, R"({"scenarios":["Lampe.scn"]})");
    EXPECT_EQ(ReadAll(task + "/Lampe.scn"), lampe);
  }
  ASSERT_TRUE(ClassShows(server.Port(), {failed}, &r)) << r.body;

  // The same name in another case replaces the teacher's file; anna is
  // graded again at once and passes.
  HttpReply put = Http(server.Port(), "PUT", "/api/task/LAMPE.SCN", good, {bearer});
  EXPECT_EQ(put.status, 200) << put.body;
  EXPECT_EQ(put.body, R"({"scenario":"Lampe.scn","scenarios":["Lampe.scn"],"grading":1})");
  EXPECT_EQ(ReadAll(task + "/Lampe.scn"), good);
  ASSERT_TRUE(ClassShows(server.Port(), {R"("points":2,"maximum":2,"passed":true,"comment":"")"}, &r)) << r.body;
  // A new name adds a scenario beside it.
  put = Http(server.Port(), "PUT", "/api/task/aus.scn", "points 5\nset E1=0\nwait 1 scan\nexpect A1=1\n", {bearer});
  EXPECT_EQ(put.status, 200) << put.body;
  ASSERT_TRUE(ClassShows(server.Port(), {R"("scenarios":["Lampe.scn","aus.scn"])",
                                         R"("points":2,"maximum":7,"passed":false,"comment":"aus.scn:4: erwartet A1=1, ist 0")"},
                         &r))
      << r.body;
  std::filesystem::remove_all(task);
}

// Without --task the first upload makes the task, in a folder of the
// server's own that goes when the server does.
TEST(TeacherApi, AnUploadWithoutATaskMakesOne) {
  ClassServer server({"--teacher-token", Token});
  auto anna = AnnaSaves(server);
  HttpReply r;
  ASSERT_TRUE(ClassShows(server.Port(), {R"("task":false,"scenarios":[])", R"("grade":null)"}, &r)) << r.body;
  HttpReply put = Http(server.Port(), "PUT", "/api/task/lampe.scn", "set E1=1\nwait 1 scan\nexpect A2=1\n",
                       {"Authorization: Bearer " + Token});
  EXPECT_EQ(put.status, 200) << put.body;
  ASSERT_TRUE(ClassShows(server.Port(), {R"("task":true,"scenarios":["lampe.scn"])",
                                         R"("file":"ANNA.KVX","points":1,"maximum":1,"passed":true)"},
                         &r))
      << r.body;
  std::string log = server.Log();
  EXPECT_NE(log.find("Aufgabe: lampe.scn"), std::string::npos) << log;
  std::vector<std::string> before;
  for (const auto& e : std::filesystem::directory_iterator("/tmp"))
    if (e.path().filename().string().rfind("kalvex-aufgabe-", 0) == 0) before.push_back(e.path());
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(server.Stop(), 0);
  int left = 0;
  for (const std::string& b : before) left += std::filesystem::exists(b + "/lampe.scn") ? 1 : 0;
  // Other servers' folders may be there; this one's scenario is not.
  EXPECT_LT(left, static_cast<int>(before.size()));
}

namespace {
// The teacher's cookie, as the teacher's page gets it for the token.
std::string TeacherCookie(int port) {
  HttpReply r = Http(port, "GET", "/teacher?token=" + Token);
  std::string c = r.headers["set-cookie"];
  size_t end = c.find(';');
  return c.rfind("kx_teacher=", 0) == 0 ? c.substr(0, end) : std::string();
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}
}  // namespace

// Thirty pupils signed in, one save a second in the class: every save is
// graded, each card ends with the grade of its pupil's newest save, nothing
// is left running, and the teacher's page's feed ends with that class too.
// Each pupil's next save comes long after the grading's limit, so every
// grading ends before it (the limit, not the machine's speed, bounds it).
TEST(TeacherApi, ThirtyPupilsSavingAreAllGraded) {
  char tmpl[] = "/tmp/kx-task-XXXXXX";
  std::string task = mkdtemp(tmpl);
  std::ofstream(task + "/lampe.scn") << "points 3\nset E1=1\nwait 1 scan\nexpect A1=1\n";
  ClassServer server({"--teacher-token", Token, "--task", task, "--grade-limit", "10"});
  WsClient grid(server.Port(), TeacherCookie(server.Port()), "", "/teacher-ws");
  ASSERT_TRUE(grid.Upgraded());
  constexpr int Pupils = 30;
  std::vector<std::unique_ptr<WsClient>> pages;
  std::vector<std::string> names;
  for (int i = 0; i < Pupils; ++i) {
    names.push_back("p" + std::to_string(i));
    pages.push_back(std::make_unique<WsClient>(server.Port(), SignIn(server.Port(), names.back())));
    ASSERT_TRUE(pages.back()->Upgraded()) << i;
  }
  HttpReply r;
  ASSERT_TRUE(ClassShows(server.Port(), {R"("name":"p29","online":true)"}, &r)) << r.body;
  for (int i = 0; i < Pupils; ++i) {
    // Without its PE the program fails the check; typed later, it passes.
    pages[i]->Send(2, "UE1\r=A1\r");
    ASSERT_TRUE(ClassShows(server.Port(), {"{\"name\":\"" + names[i] + R"(",)", R"("changed":true,"lines":3)"}, &r))
        << r.body;
  }
  // The saves, one a second: fifteen pupils save their program under a
  // name, then five of them add the PE and save again with F2.
  struct Save {
    int pupil;
    bool second;
  };
  std::vector<Save> saves;
  for (int i = 0; i < 15; ++i) saves.push_back({i, false});
  for (int i = 0; i < 5; ++i) saves.push_back({i, true});
  std::vector<int> savesOf(Pupils, 0);
  for (const Save& s : saves) {
    WsClient& page = *pages[s.pupil];
    if (s.second) {
      page.Send(2, "PE\x1bOQ");
    } else {
      page.Send(2, "\x1bOQ");
      page.Send(2, names[s.pupil] + "\r");
    }
    ++savesOf[s.pupil];
    usleep(1000000);
  }
  // Each pupil's card: the grade of the newest save, not running.
  auto finalGrade = [&](int i) {
    std::string grade = savesOf[i] == 2 ? R"("points":3,"maximum":3,"passed":true,"comment":"","save":2})"
                                        : R"("points":0,"maximum":3,"passed":false,"comment":"Programmfehler: Zeile 3: Fehler 3: 'PE' Fehlt","save":1})";
    std::string file = names[i];
    for (char& c : file) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return R"({"running":false,"file":")" + file + R"(.KVX",)" + grade;
  };
  std::vector<std::string> want;
  for (int i = 0; i < Pupils; ++i) {
    std::string row = "{\"name\":\"" + names[i] + "\",";
    if (savesOf[i] == 0) want.push_back(row + R"("online":true,"offlineSeconds":null,"session":true,"state":{"screen":"editor","file":"NONAME.KVX")");
    else want.push_back(finalGrade(i));
  }
  ASSERT_TRUE(ClassShows(server.Port(), want, &r, 60000)) << r.body << server.Log();
  EXPECT_EQ(Count(r.body, R"("running":true)"), 0) << r.body;
  EXPECT_EQ(Count(r.body, R"("grade":null)"), Pupils - 15) << r.body;
  // Every save was graded to its end, once.
  std::string log = server.Log();
  for (int i = 0; i < Pupils; ++i)
    for (int k = 1; k <= 2; ++k)
      EXPECT_EQ(Count(log, "Bewertung von " + names[i] + " (Speichern " + std::to_string(k) + "):"), k <= savesOf[i] ? 1 : 0)
          << names[i] << " " << k << "\n" << log;
  // The teacher's feed follows: its newest frame is that class.
  Frame last;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool current = false;
  while (!current && std::chrono::steady_clock::now() < end) {
    Frame f = grid.Read(1000);
    if (f.opcode != 1) continue;
    last = f;
    current = true;
    for (int i = 0; i < Pupils; ++i) current = current && (savesOf[i] == 0 || last.payload.find(finalGrade(i)) != std::string::npos);
  }
  EXPECT_TRUE(current) << last.payload;
  std::filesystem::remove_all(task);
}

namespace {
// The server's children whose command line holds part.
int ChildrenRunning(pid_t server, const std::string& part) {
  std::ifstream children("/proc/" + std::to_string(server) + "/task/" + std::to_string(server) + "/children");
  int n = 0;
  for (pid_t child; children >> child;) {
    std::ifstream cmdline("/proc/" + std::to_string(child) + "/cmdline");
    std::string args((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    n += args.find(part) != std::string::npos ? 1 : 0;
  }
  return n;
}
}  // namespace

// While tar collects the class, the sessions and the API go on, and the
// archive goes to the teacher as tar writes it: the loop never waits for
// the child. A folder with a file of 64 GiB (sparse: nothing on the disk,
// but tar reads it all) keeps tar busy for minutes; a teacher who gives up
// waiting ends it.
TEST(TeacherApi, CollectingTheClassHoldsNothingUp) {
  ClassServer server({"--teacher-token", Token});
  WsClient anna(server.Port(), SignIn(server.Port(), "anna"));
  HttpReply r;
  ASSERT_TRUE(ClassShows(server.Port(), {R"("screen":"editor")"}, &r)) << r.body;
  {
    int fd = open((server.ClassDir() + "/anna/GROSS.BIN").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t{64} << 30), 0);
    close(fd);
  }
  int collect = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(server.Port()));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(collect, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  std::string get = "GET /api/class.tar.gz HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + Token + "\r\n\r\n";
  ASSERT_EQ(write(collect, get.data(), get.size()), static_cast<ssize_t>(get.size()));
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ChildrenRunning(server.Pid(), "/bin/tar") == 0 && std::chrono::steady_clock::now() < end) usleep(10000);
  ASSERT_EQ(ChildrenRunning(server.Pid(), "/bin/tar"), 1);

  // The head and the archive's first bytes come while tar still runs.
  std::string got;
  end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (got.find("\r\n\r\n\x1f\x8b") == std::string::npos && std::chrono::steady_clock::now() < end) {
    pollfd p = {collect, POLLIN, 0};
    char buf[4096];
    ssize_t k = poll(&p, 1, 100) > 0 ? recv(collect, buf, sizeof buf, 0) : 0;
    if (k > 0) got.append(buf, static_cast<size_t>(k));
  }
  EXPECT_EQ(got.rfind("HTTP/1.1 200", 0), 0u) << got.substr(0, 200);
  EXPECT_NE(got.find("\r\n\r\n\x1f\x8b"), std::string::npos) << got.substr(0, 200);
  EXPECT_EQ(got.find("content-length"), std::string::npos) << got.substr(0, 200);
  EXPECT_EQ(ChildrenRunning(server.Pid(), "/bin/tar"), 1);
  // Anna types on and the teacher's API sees it, while tar still runs.
  anna.Send(2, "UE1");
  ASSERT_TRUE(ClassShows(server.Port(), {R"("changed":true,"lines":1)"}, &r)) << r.body;
  EXPECT_EQ(ChildrenRunning(server.Pid(), "/bin/tar"), 1);
  // The teacher closes the download: tar is ended, and nothing is left.
  close(collect);
  end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ChildrenRunning(server.Pid(), "/bin/tar") > 0 && std::chrono::steady_clock::now() < end) usleep(10000);
  EXPECT_EQ(ChildrenRunning(server.Pid(), "/bin/tar"), 0) << server.Log();
  unlink((server.ClassDir() + "/anna/GROSS.BIN").c_str());
  // The next collect answers whole.
  HttpReply tarball = Http(server.Port(), "GET", "/api/class.tar.gz", "", {"Authorization: Bearer " + Token});
  EXPECT_EQ(tarball.status, 200);
  EXPECT_EQ(tarball.body.rfind("\x1f\x8b", 0), 0u);
}

// A save is graded even when it leaves everything else as it was: F2 on
// the unchanged program, and a change saved within the state's gap, each
// get a grading of their own.
TEST(TeacherApi, EverySaveIsGradedAlsoOneThatChangesNothing) {
  char tmpl[] = "/tmp/kx-task-XXXXXX";
  std::string task = mkdtemp(tmpl);
  std::ofstream(task + "/lampe.scn") << "set E1=1\nwait 1 scan\nexpect A2=1\n";
  ClassServer server({"--teacher-token", Token, "--task", task});
  auto anna = AnnaSaves(server);
  HttpReply r;
  ASSERT_TRUE(ClassShows(server.Port(), {R"("passed":true,"comment":"","save":1})"}, &r)) << r.body;
  anna->Send(2, "\x1bOQ");
  ASSERT_TRUE(ClassShows(server.Port(), {R"("running":false,"file":"ANNA.KVX","points":1,"maximum":1,"passed":true,"comment":"","save":2})"}, &r))
      << r.body << server.Log();
  // A line more (after PE, so it still passes) and F2 at once.
  anna->Send(2, "\rUE2\x1bOQ");
  ASSERT_TRUE(ClassShows(server.Port(), {R"("changed":false,"lines":4)", R"("passed":true,"comment":"","save":3})"}, &r))
      << r.body << server.Log();
  std::string log = server.Log();
  for (const char* k : {"1", "2", "3"})
    EXPECT_NE(log.find(std::string("Bewertung von anna (Speichern ") + k + "): 1/1"), std::string::npos) << log;
  std::filesystem::remove_all(task);
}
