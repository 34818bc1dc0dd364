// The classroom server's parts that need no network: its options, the
// names it accepts, its secrets and the copy of a screen it replays.
#include <gtest/gtest.h>
#include <vterm.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "serve/grading.h"
#include "serve/names.h"
#include "serve/pupil_process.h"
#include "serve/screen_copy.h"
#include "serve/secrets.h"
#include "serve/serve_options.h"

namespace {
// Runs the parser the way main would, with a program name in front. The name is inserted before
// the pointers are taken, because an insertion moves the strings and would leave earlier pointers
// dangling. args is a copy, so the parser gets writable text that lives until it returns.
bool Parse(std::vector<std::string> args, ServeSettings* s, std::string* error) {
  args.insert(args.begin(), "kalvex");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The count comes from args, not argv, so the closing null pointer is present but not counted.
  return ParseServeOptions(static_cast<int>(args.size()), argv.data(), s, error);
}
}  // namespace

// Each case is a whole command line. A refused one must leave a message, and its host and port are
// placeholders that are not compared.
TEST(ServeOptions, AddressesLimitsAndSecrets) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    std::string host;
    int port;
  };
  // A bare port means loopback, and the brackets around an IPv6 address are stripped from the
  // host. "--tls" needs two values: in "--tls=cert key" the first follows the equals sign and the
  // second is the next argument. A closing "--" is fine, but anything behind it is refused, even
  // "--class k".
  const Case cases[] = {
      {{"--serve", "8080", "--class", "k"}, true, "127.0.0.1", 8080},
      {{"--serve", "0.0.0.0:80", "--class", "k"}, true, "0.0.0.0", 80},
      {{"--serve", "[::1]:8080", "--class", "k"}, true, "::1", 8080},
      {{"--serve", "8080"}, false, "", 0},                      // no class folder
      {{"--serve", "70000", "--class", "k"}, false, "", 0},     // no such port
      {{"--serve", ":80", "--class", "k"}, false, "", 0},
      {{"--serve", "x", "--class", "k"}, false, "", 0},
      {{"--serve", "80", "--class", "k", "--keep", "-1"}, false, "", 0},
      {{"--serve", "80", "--class", "k", "--max-pupils", "0"}, false, "", 0},
      {{"--serve", "80", "--class", "k", "--max-pupils", "201"}, false, "", 0},
      {{"--serve", "80", "--class", "k", "--teacher-token", "kurz"}, false, "", 0},
      {{"--serve", "80", "--class", "k", "--teacher-token", "0123456789abcdef"}, true, "127.0.0.1", 80},
      {{"--serve", "80", "--class", "k", "--class-code", "a b"}, false, "", 0},
      {{"--serve", "80", "--class", "k", "--tls", "cert"}, false, "", 0},
      {{"--serve", "80", "--class", "k", "--modbus", "502"}, false, "", 0},
      // "--name=value" as well as "--name value", and "--" ends the options.
      {{"--serve=0.0.0.0:81", "--class=k", "--keep=5", "--"}, true, "0.0.0.0", 81},
      {{"--class", "k", "--serve=[::1]:82", "--tls=cert", "key"}, true, "::1", 82},
      {{"--serve=", "--class=k"}, false, "", 0},
      {{"--serve", "80", "--class", "k", "--", "x.kvx"}, false, "", 0},
      {{"--serve", "80", "--", "--class", "k"}, false, "", 0},
  };
  for (const Case& c : cases) {
    // The joined line names the case in a failure and is also searched below for "--keep=5".
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    ServeSettings s;
    std::string error;
    EXPECT_EQ(Parse(c.args, &s, &error), c.ok) << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(s.host, c.host);
    EXPECT_EQ(s.port, c.port);
    // Accepted cases that do not contain exactly "--keep=5" must show the default of 30. An
    // accepted case written as "--keep 5" would need this search widened. No accepted case sets
    // "--max-pupils", so the next check expects its default of 40 throughout.
    EXPECT_EQ(s.keepMinutes, joined.find("--keep=5") == std::string::npos ? 30 : 5);
    EXPECT_EQ(s.maxPupils, 40);
  }
}

// The grading's time limit: whole seconds within bounds, 20 unless given.
// What the start lines call the server: on every interface, the machine's
// addresses that another device can reach, not a name it may not know.
TEST(ServeOptions, TheHostsThePupilsAreGiven) {
  struct Case {
    std::string host;
    std::vector<std::string> own;
    std::string name;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"127.0.0.1", {"127.0.0.1", "192.168.1.20"}, "lehrer", {"127.0.0.1"}},
      {"192.168.1.20", {"127.0.0.1", "192.168.1.20"}, "lehrer", {"192.168.1.20"}},
      {"::1", {}, "lehrer", {"[::1]"}},
      {"0.0.0.0", {"127.0.0.1", "192.168.1.20"}, "lehrer", {"192.168.1.20"}},
      {"0.0.0.0", {"127.0.0.1", "10.0.0.5", "172.17.0.1", "10.0.0.5"}, "lehrer", {"10.0.0.5", "172.17.0.1"}},
      {"::", {"127.0.0.1", "10.0.0.5"}, "lehrer", {"10.0.0.5"}},
      {"0.0.0.0", {"127.0.0.1"}, "lehrer", {"lehrer"}},
      {"0.0.0.0", {}, "", {"localhost"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host + " " + std::to_string(c.own.size()));
    EXPECT_EQ(ShownHosts(c.host, c.own, c.name), c.shown);
  }
}

TEST(ServeOptions, TheGradingsTimeLimit) {
  // The second value is the expected limit, with -1 for a refused line. Both ends, 1 and 600, are
  // accepted and their neighbours 0 and 601 are not. "2s" is refused as a whole instead of being
  // read as 2.
  const std::vector<std::pair<std::vector<std::string>, int>> cases = {
      {{}, 20},
      {{"--grade-limit", "1"}, 1},
      {{"--grade-limit=600"}, 600},
      {{"--grade-limit", "0"}, -1},
      {{"--grade-limit", "601"}, -1},
      {{"--grade-limit", "2s"}, -1},
      {{"--grade-limit"}, -1},
  };
  for (const auto& [extra, limit] : cases) {
    // These arguments are enough for a valid start, so a refusal can only come from the extra
    // ones.
    std::vector<std::string> args = {"--serve", "80", "--class", "k"};
    args.insert(args.end(), extra.begin(), extra.end());
    SCOPED_TRACE(args.back());
    ServeSettings s;
    std::string error;
    ASSERT_EQ(Parse(args, &s, &error), limit > 0) << error;
    if (limit > 0) {
      EXPECT_EQ(s.gradeLimitSeconds, limit);
    }
  }
}

// A save is what the session's count of saves says, with the file it went
// to; a line that is not of that shape gives no file to grade.
TEST(ServeGrading, TheSavesOfAStateLine) {
  struct Case {
    std::string line;
    long saves;
    std::string file;
  };
  // The start of a state line, left open so that each case can append its own ending.
  const std::string named = R"({"screen":"editor","file":"A.KVX","named":true,)";
  // A count that can be read decides alone, so "changed":true with one save still gives the file.
  // A missing or unreadable count is reported as -1, and then "changed" decides. A name with a
  // path gives no file, yet its count is still reported.
  const std::vector<Case> cases = {
      {named + R"("changed":false,"lines":3,"outputs":"","saves":2})", 2, "A.KVX"},
      // Typed on since the save: the file on the disk is still the save.
      {named + R"("changed":true,"lines":3,"outputs":"","saves":1})", 1, "A.KVX"},
      {R"({"screen":"editor","file":"NONAME.KVX","named":false,"changed":true,"saves":0})", 0, ""},
      // Without the count only an unchanged, named program counts.
      {named + R"("changed":false,"lines":3})", -1, "A.KVX"},
      {named + R"("changed":true,"lines":3})", -1, ""},
      {named + R"("changed":false,"saves":x})", -1, "A.KVX"},
      {named + R"("changed":false,"saves":})", -1, "A.KVX"},
      // A name with a path never reaches the grading.
      {R"({"file":"../B.KVX","named":true,"changed":false,"saves":1})", 1, ""},
      {R"({"file":"..","named":true,"changed":false,"saves":1})", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // No case expects 99, so a call that left the count unwritten would fail.
    long saves = 99;
    EXPECT_EQ(SavedFile(c.line, &saves), c.file);
    EXPECT_EQ(saves, c.saves);
  }
}

TEST(ServeNames, PupilsAndUploads) {
  struct Case {
    const char* name;
    bool pupil, upload;
  };
  // A pupil's name may have up to 20 characters: the alphabet to "t" passes, to "u" it is one too
  // long. The umlaut is refused, being two bytes outside ASCII. Its literal is split because "b"
  // and "e" are hex digits and would otherwise be read into the escape before them. An upload
  // needs a stem and a single ".KVX", in either case.
  const Case cases[] = {
      {"anna", true, false},          {"A-b_9", true, false},        {"", false, false},
      {"a b", false, false},          {"..", false, false},          {"a/b", false, false},
      {"abcdefghijklmnopqrst", true, false}, {"abcdefghijklmnopqrstu", false, false},
      {"\xc3\xbc" "ber", false, false},  {"MEIN.KVX", false, true},   {"mein.kvx", false, true},
      {".KVX", false, false},         {"../A.KVX", false, false},    {"A.KVX.KVX", false, false},
      {"A.TXT", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PupilNameValid(c.name), c.pupil);
    EXPECT_EQ(UploadNameValid(c.name), c.upload);
  }
  // The key folds case, so spellings that differ only in case share one key.
  EXPECT_EQ(PupilNameKey("AnNa_X"), "anna_x");
  // A task's scenario: the same rules with ".scn".
  const std::vector<std::pair<std::string, bool>> scenarios = {
      {"lampe.scn", true}, {"Tor-2_b.SCN", true}, {".scn", false}, {"lampe.kvx", false},
      {"../lampe.scn", false}, {"a/b.scn", false}, {"lampe.scn.scn", false}, {"lampe", false},
      {"abcdefghijklmnopqrstu.scn", false}, {"lam pe.scn", false}, {std::string("la\0m.scn", 8), false},
  };
  // The name with a zero byte is built with its length, 8. Without it the string would end at "la"
  // and be refused merely for lacking the extension.
  for (const auto& [name, ok] : scenarios) EXPECT_EQ(TaskNameValid(name), ok) << name;
}

TEST(ServeSecrets, CodesTokensAndTheirComparison) {
  std::string code = RandomClassCode();
  ASSERT_EQ(code.size(), 6u);
  // No look-alikes on the board.
  EXPECT_EQ(code.find_first_of("01OIL"), std::string::npos) << code;
  // Sixteen random bytes make 32 hex digits. Two equal draws are so unlikely that equality would
  // mean a generator that repeats itself.
  std::string a = RandomHex(16), b = RandomHex(16);
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(SecretsEqual(a, a));
  EXPECT_FALSE(SecretsEqual(a, b));
  // Length counts as well as content: a prefix one digit short, the same text one digit longer and
  // an empty string must all compare unequal.
  EXPECT_FALSE(SecretsEqual(a, a.substr(0, 31)));
  EXPECT_FALSE(SecretsEqual(a, a + "0"));
  EXPECT_FALSE(SecretsEqual("", a));
}

// Whatever the session drew, the replay draws the same cells on a fresh
// terminal: random screens of text, colours, modes and cursor moves,
// compared cell for cell.
TEST(ServeScreenCopy, TheReplayDrawsEveryCellAsTheSessionDid) {
  // With a fixed seed, and the remainder taken directly instead of through a library distribution,
  // the rounds are the same on every platform, so a failing round can be repeated.
  std::mt19937 rng(22);
  // Each piece is a complete character or escape sequence, so the stream never ends in the middle
  // of one. The jump to 25;80 brings in the last cell, where a further character has to wrap, and
  // a line feed on the bottom row scrolls.
  const std::vector<std::string> pieces = {"A", "x", " ", "\xe2\x95\x94", "\xe2\x96\x91", "\xc3\xa4", "\xe2\x96\xa0",
                                           "\x1b[1m", "\x1b[0m", "\x1b[7m", "\x1b[31m", "\x1b[44m", "\x1b[93m",
                                           "\x1b[105m", "\x1b[38;5;200m", "\x1b[H", "\x1b[5;70H", "\x1b[25;80H",
                                           "\x1b[2J", "\x1b[K", "\r\n", "\x1b[?25l", "\x1b[?25h", "\x1b[4m"};
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    ScreenCopy session, page;
    ScreenCopyOpen(&session, 80, 25);
    ScreenCopyOpen(&page, 80, 25);
    // Odd rounds first switch to the alternate screen and turn on mouse reports; even rounds stay
    // on the main screen with the mouse off.
    std::string out = round % 2 ? "\x1b[?1049h\x1b[?1002h\x1b[?1006h" : "";
    for (int i = 0; i < 3000; ++i) out += pieces[rng() % pieces.size()];
    ScreenCopyFeed(&session, out.data(), out.size());
    // The page sees none of the original output. All it shows has to come from the state the
    // session's copy holds.
    std::string replay = ScreenCopyReplay(session);
    ScreenCopyFeed(&page, replay.data(), replay.size());
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) {
        VTermScreenCell a, b;
        std::memset(&a, 0, sizeof a);
        std::memset(&b, 0, sizeof b);
        vterm_screen_get_cell(session.screen, VTermPos{r, c}, &a);
        vterm_screen_get_cell(page.screen, VTermPos{r, c}, &b);
        // A cell never drawn holds 0 and a drawn blank holds a space. They look alike, so both
        // count as a space.
        uint32_t ca = a.chars[0] == 0 ? ' ' : a.chars[0], cb = b.chars[0] == 0 ? ' ' : b.chars[0];
        ASSERT_EQ(ca, cb) << r << "," << c;
        ASSERT_EQ(a.attrs.bold, b.attrs.bold) << r << "," << c;
        ASSERT_EQ(a.attrs.reverse, b.attrs.reverse) << r << "," << c;
        ASSERT_EQ(a.attrs.underline, b.attrs.underline) << r << "," << c;
        // Colours go through the library's comparison because a colour is a union, whose unused
        // bytes may differ between equal colours.
        ASSERT_TRUE(vterm_color_is_equal(&a.fg, &b.fg)) << r << "," << c;
        ASSERT_TRUE(vterm_color_is_equal(&a.bg, &b.bg)) << r << "," << c;
      }
    VTermPos pa, pb;
    // The cells do not show the cursor, yet output that follows the replay continues from there,
    // so its place must match too.
    vterm_state_get_cursorpos(vterm_obtain_state(session.vt), &pa);
    vterm_state_get_cursorpos(vterm_obtain_state(page.vt), &pb);
    EXPECT_EQ(pa.row, pb.row);
    EXPECT_EQ(pa.col, pb.col);
    EXPECT_EQ(session.cursorVisible, page.cursorVisible);
    EXPECT_EQ(session.mouse, page.mouse);
    EXPECT_EQ(session.altScreen, page.altScreen);
    ScreenCopyClose(&session);
    ScreenCopyClose(&page);
  }
}

// A session's state reports, however the pipe cuts them: whole lines only,
// the last one kept, an overlong one dropped to its end.
TEST(ServeStateLines, WholeLinesOnlyAndNothingOverlong) {
  struct Case {
    std::vector<std::string> chunks;
    std::string last, left;
  };
  // The limit is 16 bytes without the newline, so the line of exactly 16 is kept. In the fourth
  // case 40 bytes arrive in two chunks: both are dropped, the newline ends the skipping, "neu"
  // stays as the start of the next line and "kurz" remains the last whole one.
  const Case cases[] = {
      {{"{\"a\":1}\n"}, "{\"a\":1}", ""},
      {{"{\"a\"", ":1}\n{\"b\""}, "{\"a\":1}", "{\"b\""},
      {{"x\ny\nz\n"}, "z", ""},
      {{"kurz\n", std::string(20, 'L'), std::string(20, 'L'), "\nneu"}, "kurz", "neu"},
      {{"kurz\n", std::string(40, 'L') + "\n"}, "kurz", ""},
      {{"genau16zeichen!!\n"}, "genau16zeichen!!", ""},
  };
  for (const Case& c : cases) {
    // These three carry over from chunk to chunk, as a line may be cut anywhere, and start afresh
    // for each case.
    std::string buffer, last;
    bool skipping = false;
    for (const std::string& chunk : c.chunks) {
      buffer += chunk;
      SessionStateLines(&buffer, &last, &skipping, 16);
      // Checked after every chunk, so an endless line cannot make the buffer grow between calls.
      EXPECT_LE(buffer.size(), 16u);
    }
    EXPECT_EQ(last, c.last);
    EXPECT_EQ(buffer, c.left);
  }
}
