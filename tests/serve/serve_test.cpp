// The classroom server without a browser: sign-in, the WebSocket of the
// pupil's page byte by byte, sessions coming and going, the limits.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "serve/screen_copy.h"
#include "tests/serve/class_server.h"

using namespace serve_test;
namespace fs = std::filesystem;

namespace {
// A page: the WebSocket and the screen it has been sent.
struct Page {
  Page(int port, const std::string& cookie, int receiveBuffer = 0) : ws(port, cookie, "", "/pty", receiveBuffer) {
    ScreenCopyOpen(&screen, 80, 25);
  }
  ~Page() { ScreenCopyClose(&screen); }
  // Reads frames until the screen shows the text in the row; texts go to
  // the list of control messages.
  bool WaitForRow(int row, const std::string& text, int ms = 10000) {
    return WaitFor([&] { return ScreenCopyRowText(screen, row).find(text) != std::string::npos; }, ms);
  }
  bool WaitForText(const std::string& text, int ms = 10000) {
    return WaitFor([&] {
      for (const std::string& m : texts)
        if (m.find(text) != std::string::npos) return true;
      return false;
    }, ms);
  }
  bool WaitFor(const std::function<bool()>& done, int ms) {
    while (!done()) {
      Frame f = ws.Read(ms);
      if (f.opcode == 2) {
        ScreenCopyFeed(&screen, f.payload.data(), f.payload.size());
        binary += f.payload;
        if (f.payload.find(WholeScreenMark) != std::string::npos) ++wholeScreens;
      } else if (f.opcode == 1) {
        texts.push_back(f.payload);
      } else {
        closed = true;
        return done();
      }
    }
    return true;
  }
  std::string Screen() const {
    std::string s;
    for (int r = 0; r < 25; ++r) s += ScreenCopyRowText(screen, r) + "\n";
    return s;
  }
  WsClient ws;
  ScreenCopy screen;
  std::string binary;
  std::vector<std::string> texts;
  bool closed = false;
  // How the server's copy of the screen starts when it is sent whole.
  static constexpr const char* WholeScreenMark = "\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
  int wholeScreens = 0;  // frames that held the whole screen
};

pid_t SessionPid(ClassServer& server, const std::string& name) {
  std::smatch m;
  std::string log = server.Log();
  std::regex re("Sitzung von " + name + " gestartet \\(Prozess ([0-9]+)\\)");
  pid_t pid = 0;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), re); it != std::sregex_iterator(); ++it)
    pid = std::stoi((*it)[1]);
  return pid;
}

bool HasRescueFile(const std::string& folder) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().string().find(".save") != std::string::npos) return true;
  return false;
}
}  // namespace

TEST(ServeSignIn, OnlyGoodNamesWithTheClassCodeGetASessionAndAFolder) {
  ClassServer server;
  ASSERT_GT(server.Port(), 0) << server.Log();
  struct Case {
    std::string name, code;
    int status;
    std::string folder;  // created, or empty when nothing may be created
  };
  const Case cases[] = {
      {"anna", "ABC123", 303, "anna"},
      {"Bert_2-x", "abc123", 303, "Bert_2-x"},  // the code is read off the board: any case
      {"ANNA", "ABC123", 303, "anna"},          // the same pupil, the folder as first made
      {"carl", "ABC124", 403, ""},
      {"carl", "", 403, ""},
      {"", "ABC123", 400, ""},
      {"a%20b", "ABC123", 400, ""},
      {"..", "ABC123", 400, ""},
      {"..%2Fetc", "ABC123", 400, ""},
      {"abcdefghijklmnopqrstu", "ABC123", 400, ""},
      {"%C3%BCber", "ABC123", 400, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " / " + c.code);
    HttpReply r;
    std::string cookie = SignIn(server.Port(), c.name, c.code, &r);
    EXPECT_EQ(r.status, c.status) << r.body;
    EXPECT_EQ(cookie.empty(), c.status != 303);
    if (c.status == 303) {
      EXPECT_EQ(r.headers["location"], "/pupil");
      EXPECT_NE(r.headers["set-cookie"].find("HttpOnly"), std::string::npos);
      EXPECT_NE(r.headers["set-cookie"].find("SameSite=Strict"), std::string::npos);
      EXPECT_TRUE(fs::is_directory(server.ClassDir() + "/" + c.folder));
      EXPECT_TRUE(fs::exists(server.ClassDir() + "/" + c.folder + "/UND.KVX"));
    } else {
      EXPECT_NE(r.body.find("class=\"message\""), std::string::npos) << r.body;
    }
  }
  std::vector<std::string> folders;
  for (const auto& e : fs::directory_iterator(server.ClassDir())) folders.push_back(e.path().filename());
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(folders, (std::vector<std::string>{"Bert_2-x", "anna"}));
}

// A whole class may come from one address: good sign-ins are not counted,
// and after ten refused ones even the right code is turned away.
TEST(ServeSignIn, TenRefusedAttemptsAMinuteFromOneAddress) {
  ClassServer server;
  for (int i = 0; i < 30; ++i) EXPECT_FALSE(SignIn(server.Port(), "p" + std::to_string(i)).empty()) << i;
  for (int i = 0; i < 10; ++i) {
    HttpReply r;
    SignIn(server.Port(), i % 2 ? "q" + std::to_string(i) : "schlecht name", i % 2 ? "FALSCH" : "ABC123", &r);
    EXPECT_NE(r.status, 429) << i;
  }
  HttpReply r;
  EXPECT_TRUE(SignIn(server.Port(), "late", "ABC123", &r).empty());
  EXPECT_EQ(r.status, 429);
  EXPECT_NE(r.body.find("Zu viele Anmeldungen"), std::string::npos);
  EXPECT_FALSE(fs::exists(server.ClassDir() + "/late"));
}

TEST(ServeSignIn, ThePupilPageNeedsTheCookie) {
  ClassServer server;
  EXPECT_EQ(Http(server.Port(), "GET", "/pupil").status, 303);
  EXPECT_EQ(Http(server.Port(), "GET", "/pupil", "", {"Cookie: kx_pupil=0123456789abcdef0123456789abcdef"}).status,
            303);
  std::string cookie = SignIn(server.Port(), "anna");
  HttpReply r = Http(server.Port(), "GET", "/pupil", "", {"Cookie: kx_pupil=" + cookie});
  EXPECT_EQ(r.status, 200);
  EXPECT_NE(r.body.find("anna"), std::string::npos);
  EXPECT_EQ(Http(server.Port(), "GET", "/files").status, 401);
}

TEST(ServeWebSocket, TheUpgradeNeedsTheRightOriginCookieAndPath) {
  ClassServer server;
  std::string cookie = SignIn(server.Port(), "anna");
  std::string own = "http://127.0.0.1:" + std::to_string(server.Port());
  struct Case {
    const char* what;
    std::string cookie, origin, path;
    bool upgraded;
  };
  const Case cases[] = {
      {"all right", cookie, own, "/pty", true},
      {"foreign origin", cookie, "http://evil.example", "/pty", false},
      {"origin of another port", cookie, "http://127.0.0.1:1", "/pty", false},
      {"https origin on http", cookie, "https://127.0.0.1:" + std::to_string(server.Port()), "/pty", false},
      {"no cookie", "", own, "/pty", false},
      {"a guessed cookie", "00000000000000000000000000000000", own, "/pty", false},
      {"another path", cookie, own, "/shell", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WsClient ws(server.Port(), c.cookie, c.origin, c.path);
    EXPECT_EQ(ws.Upgraded(), c.upgraded) << ws.HandshakeStatus();
  }
  EXPECT_NE(server.Log().find("fremdem Origin abgelehnt"), std::string::npos);
}

TEST(ServeWebSocket, KeysInFramesSplitAndJoinedAllReachTheSession) {
  ClassServer server;
  std::string cookie = SignIn(server.Port(), "anna");
  Page page(server.Port(), cookie);
  ASSERT_TRUE(page.ws.Upgraded());
  ASSERT_TRUE(page.WaitForRow(0, "Datei")) << page.Screen();
  // Three keys in three frames of one write, then one message in three
  // fragments, then an escape sequence cut inside.
  page.ws.SendJoined({{2, "U"}, {2, "E"}, {2, "1"}});
  ASSERT_TRUE(page.WaitForRow(2, "UE1")) << page.Screen();
  page.ws.Send(2, "=A2", {1, 2});
  ASSERT_TRUE(page.WaitForRow(2, "UE1=A2")) << page.Screen();
  page.ws.Send(2, "\r\x1b[A\x1b[BPE", {2, 4, 5});
  ASSERT_TRUE(page.WaitForRow(3, "PE")) << page.Screen();
  // A control message in fragments with keys between them is read whole.
  std::string resize = "{\"resize\":[90,30]}";
  page.ws.Send(1, resize, {3, 11});
  page.ws.Send(2, "X");
  ASSERT_TRUE(page.WaitForRow(3, "PEX")) << page.Screen();
  // The next page is sent a screen of the new size.
  std::string again = SignIn(server.Port(), "anna");
  Page next(server.Port(), again);
  ASSERT_TRUE(next.WaitForRow(3, "PEX")) << next.Screen();
  EXPECT_NE(next.binary.find("\x1b[30;1H"), std::string::npos);
  EXPECT_EQ(next.binary.find("\x1b[31;1H"), std::string::npos);
}

TEST(ServeWebSocket, ASecondSignInTakesTheSessionOverWithTheScreenAtOnce) {
  ClassServer server;
  std::string first = SignIn(server.Port(), "anna");
  Page old(server.Port(), first);
  ASSERT_TRUE(old.WaitForRow(0, "Datei"));
  old.ws.Send(2, "UE1");
  ASSERT_TRUE(old.WaitForRow(2, "UE1"));
  std::string second = SignIn(server.Port(), "Anna");
  Page now(server.Port(), second);
  // The first frame already holds the whole screen, typed line included.
  Frame f = now.ws.Read();
  ASSERT_EQ(f.opcode, 2);
  ScreenCopyFeed(&now.screen, f.payload.data(), f.payload.size());
  EXPECT_NE(ScreenCopyRowText(now.screen, 2).find("UE1"), std::string::npos) << now.Screen();
  EXPECT_NE(ScreenCopyRowText(now.screen, 0).find("Datei"), std::string::npos) << now.Screen();
  ASSERT_TRUE(old.WaitForText("anderswo angemeldet")) << server.Log();
  old.WaitFor([] { return false; }, 3000);
  EXPECT_TRUE(old.closed);
  // The old cookie is spent; the new page goes on typing in the same session.
  EXPECT_FALSE(WsClient(server.Port(), first).Upgraded());
  now.ws.Send(2, "X");
  ASSERT_TRUE(now.WaitForRow(2, "UE1X")) << now.Screen();
}

// A page that stops reading: its socket's window is kept tiny, so that the
// kernel holds little of what the session draws and the server's own
// backlog for the page fills and is dropped. The other pupil goes on
// meanwhile, the server's memory stays put, and when the page reads again
// it is given the whole screen instead of everything it missed.
TEST(ServeWebSocket, AClientThatNeverReadsHoldsUpNobodyAndLaterGetsTheWholeScreen) {
  ClassServer server;
  Page slow(server.Port(), SignIn(server.Port(), "langsam"), 4096);
  ASSERT_TRUE(slow.ws.Upgraded());
  Page quick(server.Port(), SignIn(server.Port(), "flink"));
  ASSERT_TRUE(quick.WaitForRow(0, "Datei")) << quick.Screen();
  const long before = server.RssKiB();
  // The first example program (F3, Enter), then the run screen and back,
  // over and over: each turn redraws most of the screen. A burst of turns
  // is drawn once, so they go in one by one; nothing here is timed, the
  // test goes on when the server says that the page fell behind.
  slow.ws.Send(2, "\x1bOR\r");
  const std::string turn = "\x1b" "a\x1b";  // Alt-A, Esc
  int turns = 0;
  while (!server.WaitForLog("Seite von langsam liest nicht mit", 20) && turns < 3000) {
    slow.ws.Send(2, turn);
    ++turns;
  }
  ASSERT_NE(server.Log().find("Seite von langsam liest nicht mit"), std::string::npos)
      << "no backlog dropped after " << turns << " turns";
  // The other pupil types while the stalled page's session keeps drawing.
  for (const char* key : {"U", "E", "7"}) {
    for (int i = 0; i < 20; ++i) slow.ws.Send(2, turn);
    quick.ws.Send(2, key);
  }
  ASSERT_TRUE(quick.WaitForRow(2, "UE7")) << quick.Screen();
  EXPECT_LT(server.RssKiB() - before, 2 * 1024) << "the server keeps what a page does not read";
  // Back in the editor, a line of its own: once the page shows it, the
  // page has everything the session drew.
  slow.ws.Send(2, "\x1b[BZ9");
  ASSERT_TRUE(slow.WaitFor([&] { return slow.Screen().find("Z9") != std::string::npos; }, 30000)) << slow.Screen();
  // Once at the start and once instead of the backlog (again only if this
  // reader itself fell behind once more).
  EXPECT_GE(slow.wholeScreens, 2);
  EXPECT_NE(ScreenCopyRowText(slow.screen, 0).find("AMPEL.KVX"), std::string::npos) << slow.Screen();
}

TEST(ServeSessions, FortyPupilsAtOnceAndTheNextIsToldTheClassIsFull) {
  ClassServer server;
  std::vector<std::unique_ptr<Page>> pages;
  for (int i = 0; i < 40; ++i) {
    HttpReply r;
    std::string cookie = SignIn(server.Port(), "p" + std::to_string(i), "ABC123", &r);
    ASSERT_FALSE(cookie.empty()) << i << " " << r.status << r.body;
    pages.push_back(std::make_unique<Page>(server.Port(), cookie));
  }
  for (auto& p : pages) ASSERT_TRUE(p->WaitForRow(0, "Datei")) << p->Screen();
  for (size_t i = 0; i < pages.size(); ++i) pages[i]->ws.Send(2, "U" + std::to_string(i));
  for (size_t i = 0; i < pages.size(); ++i)
    ASSERT_TRUE(pages[i]->WaitForRow(2, "U" + std::to_string(i))) << i << pages[i]->Screen();
  HttpReply r;
  EXPECT_TRUE(SignIn(server.Port(), "p40", "ABC123", &r).empty());
  EXPECT_EQ(r.status, 503);
  EXPECT_NE(r.body.find("Die Klasse ist voll"), std::string::npos);
  EXPECT_FALSE(fs::exists(server.ClassDir() + "/p40"));
  // One already in the class still gets back in.
  EXPECT_FALSE(SignIn(server.Port(), "P7").empty());
}

TEST(ServeSessions, ASessionKilledFromOutsideIsReportedAndStartsAgainAtSignIn) {
  ClassServer server;
  Page page(server.Port(), SignIn(server.Port(), "anna"));
  ASSERT_TRUE(page.WaitForRow(0, "Datei"));
  pid_t pid = SessionPid(server, "anna");
  ASSERT_GT(pid, 0);
  kill(pid, SIGKILL);
  ASSERT_TRUE(page.WaitForText("Kalvex ist beendet")) << server.Log();
  page.ws.Close();
  Page again(server.Port(), SignIn(server.Port(), "anna"));
  ASSERT_TRUE(again.WaitForRow(0, "Datei")) << again.Screen();
  EXPECT_NE(SessionPid(server, "anna"), pid);
}

// The session as the kernel sees it: in the pupil's folder, in a clean
// environment, within its limits, and holding none of the server's sockets
// (the listening one, the pages', the other pupils' terminals).
TEST(ServeSessions, EachSessionRunsInItsFolderWithinItsLimits) {
  ClassServer server;
  Page other(server.Port(), SignIn(server.Port(), "andere"));
  Page page(server.Port(), SignIn(server.Port(), "anna"));
  ASSERT_TRUE(other.WaitForRow(0, "Datei"));
  ASSERT_TRUE(page.WaitForRow(0, "Datei"));
  pid_t pid = SessionPid(server, "anna");
  ASSERT_GT(pid, 0);
  const std::string proc = "/proc/" + std::to_string(pid);
  EXPECT_EQ(fs::read_symlink(proc + "/cwd"), fs::canonical(server.ClassDir() + "/anna"));

  std::ifstream environFile(proc + "/environ", std::ios::binary);
  std::vector<std::string> env;
  for (std::string v; std::getline(environFile, v, '\0');) env.push_back(v);
  for (const char* want : {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "KALVEX_CLASSROOM_PUPIL=anna"}) {
    SCOPED_TRACE(want);
    EXPECT_NE(std::find(env.begin(), env.end(), want), env.end());
  }

  // The soft limit of each line of /proc/PID/limits, by its name.
  std::ifstream limitsFile(proc + "/limits");
  std::map<std::string, std::string> limits;
  for (std::string line; std::getline(limitsFile, line);) {
    std::smatch m;
    if (std::regex_search(line, m, std::regex("^(Max [a-z ]+?)  +(\\S+)"))) limits[m[1]] = m[2];
  }
  struct Limit {
    const char* name;
    std::string soft;  // empty: any bound, only not unlimited
  };
  std::vector<Limit> want = {{"Max open files", "64"}, {"Max file size", std::to_string(16 << 20)},
                             {"Max core file size", "0"}, {"Max processes", ""}};
#if !defined(__SANITIZE_ADDRESS__)
  want.push_back({"Max address space", std::to_string(256 << 20)});
#endif
  for (const Limit& l : want) {
    SCOPED_TRACE(l.name);
    ASSERT_TRUE(limits.count(l.name));
    EXPECT_NE(limits[l.name], "unlimited");
    if (!l.soft.empty()) {
      EXPECT_EQ(limits[l.name], l.soft);
    }
  }

  for (const auto& fd : fs::directory_iterator(proc + "/fd")) {
    std::error_code ec;
    std::string target = fs::read_symlink(fd.path(), ec).string();
    EXPECT_EQ(target.rfind("socket:", 0), std::string::npos) << fd.path() << " " << target;
  }
}

TEST(ServeSessions, AClosedPageIsHungUpAfterTheKeepTimeAndTheWorkRescued) {
  ClassServer server({"--keep", "0"});
  {
    Page page(server.Port(), SignIn(server.Port(), "anna"));
    ASSERT_TRUE(page.WaitForRow(0, "Datei"));
    page.ws.Send(2, "UE1");
    ASSERT_TRUE(page.WaitForRow(2, "UE1"));
  }
  ASSERT_TRUE(server.WaitForLog("Sitzung von anna beendet")) << server.Log();
  EXPECT_TRUE(HasRescueFile(server.ClassDir() + "/anna"));
}

TEST(ServeSessions, SigtermHangsUpEverySessionAndEndsWithStatusZero) {
  ClassServer server;
  Page a(server.Port(), SignIn(server.Port(), "anna"));
  Page b(server.Port(), SignIn(server.Port(), "bert"));
  for (Page* p : {&a, &b}) {
    ASSERT_TRUE(p->WaitForRow(0, "Datei"));
    p->ws.Send(2, "UE1");
    ASSERT_TRUE(p->WaitForRow(2, "UE1"));
  }
  pid_t pa = SessionPid(server, "anna"), pb = SessionPid(server, "bert");
  EXPECT_EQ(server.Stop(), 0);
  EXPECT_TRUE(HasRescueFile(server.ClassDir() + "/anna"));
  EXPECT_TRUE(HasRescueFile(server.ClassDir() + "/bert"));
  EXPECT_NE(kill(pa, 0), 0);
  EXPECT_NE(kill(pb, 0), 0);
}

TEST(ServeFiles, UploadKeepsToTheRulesAndDownloadGivesTheBytes) {
  ClassServer server;
  std::string cookie = SignIn(server.Port(), "anna");
  std::vector<std::string> auth = {"Cookie: kx_pupil=" + cookie};
  std::string folder = server.ClassDir() + "/anna";
  struct Case {
    std::string target, body;
    int status;
  };
  const std::string program = "U  E      1\r\n=  A      1\r\nPE\r\n";
  const Case cases[] = {
      {"/upload?name=MEIN.KVX", program, 200},
      {"/upload?name=MEIN.KVX", "PE\r\n", 409},          // never replaced unasked
      {"/upload?name=mein.kvx", "PE\r\n", 409},          // nor under another case
      {"/upload?name=MEIN.KVX&replace=1", program + "PE\r\n", 200},
      {"/upload?name=..%2FMEIN.KVX", program, 400},
      {"/upload?name=MEIN.TXT", program, 400},
      {"/upload?name=.KVX", program, 400},
      {"/upload?name=GROSS.KVX", std::string((1 << 20) + 1, 'x'), 413},
      {"/upload?name=GROSS.KVX", std::string(6 << 20, 'x'), 413},  // answered, not cut off
      {"/upload", program, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    HttpReply r = Http(server.Port(), "POST", c.target, c.body, auth);
    EXPECT_EQ(r.status, c.status) << r.body;
  }
  EXPECT_FALSE(fs::exists(server.ClassDir() + "/MEIN.KVX"));
  EXPECT_FALSE(fs::exists(folder + "/GROSS.KVX"));
  EXPECT_EQ(Http(server.Port(), "POST", "/upload?name=X.KVX", program).status, 401);

  HttpReply list = Http(server.Port(), "GET", "/files", "", auth);
  EXPECT_NE(list.body.find("{\"name\":\"MEIN.KVX\",\"size\":" + std::to_string(program.size() + 4) + "}"),
            std::string::npos)
      << list.body;
  HttpReply got = Http(server.Port(), "GET", "/file?name=MEIN.KVX", "", auth);
  EXPECT_EQ(got.status, 200);
  EXPECT_EQ(got.body, program + "PE\r\n");
  EXPECT_NE(got.headers["content-disposition"].find("attachment"), std::string::npos);

  // Nothing outside the folder: no path, no link out.
  fs::create_symlink("/etc/passwd", folder + "/PASS.KVX");
  EXPECT_EQ(list.body.find("PASS"), std::string::npos);
  for (const char* name : {"PASS.KVX", "..%2F..%2Fetc%2Fpasswd", "%2Fetc%2Fpasswd", ""}) {
    SCOPED_TRACE(name);
    HttpReply r = Http(server.Port(), "GET", std::string("/file?name=") + name, "", auth);
    EXPECT_GE(r.status, 400);
    EXPECT_EQ(r.body.find("root:"), std::string::npos);
  }
  EXPECT_EQ(Http(server.Port(), "GET", "/files", "", auth).body.find("PASS"), std::string::npos);
}

// Frames no browser sends: the page is closed (a Close frame first where
// the WebSocket can say why), the server logs it, the other pupil and the
// server go on.
TEST(ServeBadInput, MalformedFramesCloseThePageWithALine) {
  ClassServer server;
  Page other(server.Port(), SignIn(server.Port(), "andere"));
  ASSERT_TRUE(other.WaitForRow(0, "Datei"));
  struct Case {
    const char* what;
    std::string frame;
  };
  const Case cases[] = {
      {"an opcode nobody defined", std::string("\x83\x81\0\0\0\0x", 7)},
      {"reserved bits set", std::string("\xc2\x81\0\0\0\0x", 7)},
      {"a ping in fragments", std::string("\x09\x80\0\0\0\0", 6)},
      {"a continuation of nothing", std::string("\x80\x81\0\0\0\0x", 7)},
      {"a ping longer than a control frame may be", std::string("\x89\xfe\x00\xc8\0\0\0\0", 8) + std::string(200, 'p')},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = "bad" + std::to_string(n++);
    Page page(server.Port(), SignIn(server.Port(), name));
    ASSERT_TRUE(page.WaitForRow(0, "Datei"));
    ::send(page.ws.Fd(), c.frame.data(), c.frame.size(), MSG_NOSIGNAL);
    // Whatever comes, the next thing of note is the end of the connection.
    Frame f;
    do f = page.ws.Read(); while (f.opcode == 2 || f.opcode == 1);
    char byte;
    bool hungUp = f.opcode == -1 && recv(page.ws.Fd(), &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
    EXPECT_TRUE(f.opcode == 8 || hungUp) << "the page was left open";
    page.ws.Close();
    EXPECT_TRUE(server.WaitForLog("Seite von " + name + " getrennt")) << server.Log();
  }
  other.ws.Send(2, "U");
  ASSERT_TRUE(other.WaitForRow(2, "U")) << other.Screen();
  EXPECT_EQ(Http(server.Port(), "GET", "/").status, 200);
}

TEST(ServeBadInput, MalformedRequestsAndFramesGetAnErrorAndTheServerGoesOn) {
  ClassServer server;
  std::string cookie = SignIn(server.Port(), "anna");
  {
    Page page(server.Port(), cookie);
    ASSERT_TRUE(page.WaitForRow(0, "Datei"));
    // A control message longer than any the page sends closes the page.
    page.ws.Send(1, std::string(4000, '{'));
    page.WaitFor([] { return false; }, 3000);
    EXPECT_TRUE(page.closed);
  }
  EXPECT_EQ(Http(server.Port(), "DELETE", "/").status / 100, 4);
  EXPECT_EQ(Http(server.Port(), "GET", "/nichts").status, 404);
  EXPECT_EQ(Http(server.Port(), "GET", "/login").status, 405);
  EXPECT_EQ(Http(server.Port(), "POST", "/login", std::string(2 << 20, 'n')).status / 100, 4);
  // Unknown JSON is dropped, the page stays.
  Page page(server.Port(), SignIn(server.Port(), "anna"));
  ASSERT_TRUE(page.WaitForRow(0, "Datei"));
  page.ws.Send(1, "{\"sonst\":1}");
  page.ws.Send(2, "U");
  ASSERT_TRUE(page.WaitForRow(2, "U")) << page.Screen();
  EXPECT_EQ(Http(server.Port(), "GET", "/").status, 200);
}
