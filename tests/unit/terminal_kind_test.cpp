// The terminal's colour count is read from the compiled terminfo entry
// without libtinfo. ncurses is the oracle: for every entry installed, for
// entries compiled here by tic (wide numbers, absent and cancelled colours,
// generic and hard-copy terminals), for every truncation of an entry, for
// the places ncurses searches in its order, and for names it refuses, both
// readings must give the same count.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/session_tty.h"

// Last: <term.h> defines a macro for every capability.
#include <term.h>

namespace fs = std::filesystem;

// ncurses keeps a list of the places it searched and leaks the old one when
// the variables change between two calls: the oracle's leak, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:_nc_first_db\n"; }

namespace {
int NcursesColors() {
  int err = 0;
  int colors = setupterm(nullptr, STDOUT_FILENO, &err) == 0 ? tigetnum("colors") : -1;
  // A refused generic or hard-copy entry is left as the current terminal.
  if (cur_term != nullptr) del_curterm(cur_term);
  cur_term = nullptr;
  return colors;
}

// The variables terminfo is found by, set for one comparison and given back.
class Environment {
 public:
  Environment() {
    for (const char* v : Names)
      if (const char* value = std::getenv(v)) saved_[v] = value;
  }
  ~Environment() {
    for (const char* v : Names) {
      auto it = saved_.find(v);
      if (it == saved_.end()) unsetenv(v);
      else setenv(v, it->second.c_str(), 1);
    }
  }
  // Unset every variable but those given.
  static void Only(const std::map<std::string, std::optional<std::string>>& values) {
    for (const char* v : Names) unsetenv(v);
    for (const auto& [name, value] : values)
      if (value) setenv(name.c_str(), value->c_str(), 1);
  }

 private:
  static constexpr const char* Names[] = {"TERM", "TERMINFO", "TERMINFO_DIRS", "HOME"};
  std::map<std::string, std::string> saved_;
};

class TerminalKindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kx-terminfo-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Compiles terminfo source into the directory (tic writes it there).
  bool Compile(const std::string& place, const std::string& source) {
    fs::create_directories(place);
    std::string file = dir_ + "/entry.src";
    std::ofstream(file) << source;
    std::string command = "tic -x -o " + place + " " + file + " 2>/dev/null";
    return std::system(command.c_str()) == 0;
  }
  void ExpectSame(const std::string& what) {
    int ours = TermColorCount(STDOUT_FILENO);
    int theirs = NcursesColors();
    EXPECT_EQ(ours, theirs) << what;
  }
  std::string dir_;
  Environment environment_;
};

const char Sources[] =
    "kx-eight|eight colours, colors#8, pairs#64, cup=\\E[%i%p1%d;%p2%dH, clear=\\E[H\\E[2J,\n"
    "kx-sixteen|sixteen, colors#16, use=kx-eight,\n"
    "kx-wide|more colours than two bytes hold, colors#0x1000000, pairs#0x10000, use=kx-eight,\n"
    "kx-large|the largest two-byte count, colors#32767, use=kx-eight,\n"
    "kx-none|no colours, cup=\\E[%i%p1%d;%p2%dH,\n"
    "kx-cancelled|colours cancelled, colors@, use=kx-eight,\n"
    "kx-generic|generic, gn, colors#8,\n"
    "kx-almost|generic in name only, gn, use=kx-eight,\n"
    "kx-paper|hard copy, hc, colors#8,\n"
    "kx-few|a short table of numbers, cols#80,\n";
const char* const Names[] = {"kx-eight", "kx-sixteen", "kx-wide",    "kx-large", "kx-none",
                             "kx-cancelled", "kx-generic", "kx-almost", "kx-paper", "kx-few"};
}  // namespace

TEST_F(TerminalKindTest, EveryInstalledEntryGivesNcursesCount) {
  int compared = 0;
  for (const char* place : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(place, ec)) {
      if (!e.is_regular_file()) continue;
      Environment::Only({{"TERM", e.path().filename().string()}});
      ExpectSame(e.path());
      ++compared;
    }
  }
  EXPECT_GT(compared, 0);
}

TEST_F(TerminalKindTest, CompiledEntriesOfEveryKind) {
  std::string place = dir_ + "/own";
  ASSERT_TRUE(Compile(place, Sources)) << "tic failed";
  for (const char* name : Names) {
    Environment::Only({{"TERM", name}, {"TERMINFO", place}});
    ExpectSame(name);
  }
  // Spot checks that the oracle itself reads what the sources say.
  Environment::Only({{"TERM", "kx-wide"}, {"TERMINFO", place}});
  EXPECT_EQ(TermColorCount(STDOUT_FILENO), 0x1000000);
  Environment::Only({{"TERM", "kx-eight"}, {"TERMINFO", place}});
  EXPECT_EQ(TermColorCount(STDOUT_FILENO), 8);
}

TEST_F(TerminalKindTest, EveryTruncationAndAWrongMagic) {
  std::string place = dir_ + "/own";
  ASSERT_TRUE(Compile(place, Sources));
  std::ifstream in(place + "/k/kx-eight", std::ios::binary);
  std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(whole.size(), 40u);
  std::string cut = dir_ + "/cut";
  fs::create_directories(cut + "/k");
  // A broken entry in the first place is passed over for the next one.
  std::string next = dir_ + "/next";
  ASSERT_TRUE(Compile(next, "kx-eight|the next place's, colors#16,\n"));
  auto check = [&](const std::string& bytes, const std::string& what) {
    std::ofstream(cut + "/k/kx-eight", std::ios::binary | std::ios::trunc) << bytes;
    Environment::Only({{"TERM", "kx-eight"}, {"TERMINFO", cut}, {"TERMINFO_DIRS", next}});
    ExpectSame(what);
  };
  for (size_t n = 0; n <= whole.size(); ++n) check(whole.substr(0, n), "cut to " + std::to_string(n));
  std::string wrong = whole;
  wrong[0] = 0x1B;
  check(wrong, "wrong magic");
  // Bytes after the table are read as user-defined capabilities: zeros are
  // none, letters a header that promises too much. (Small counts over
  // bytes that are no capabilities make ncurses read past its own buffers,
  // so it is no oracle there.)
  for (char fill : {'\0', 'x'})
    for (size_t size : {whole.size() + 1, whole.size() + 10, whole.size() + 11, size_t{4097}, size_t{40000}})
      check(whole + std::string(size - whole.size(), fill),
            "a tail of " + std::to_string(int{fill}) + " to " + std::to_string(size));
}

// An entry with user-defined capabilities (tic -x), cut anywhere, and one
// longer than a terminal of the old format may be.
TEST_F(TerminalKindTest, UserDefinedCapabilitiesCutAnywhere) {
  std::string place = dir_ + "/own", next = dir_ + "/next";
  std::string caps;
  for (int i = 0; i < 300; ++i) caps += " Xs" + std::to_string(i) + "=\\E[" + std::to_string(i) + "q,";
  ASSERT_TRUE(Compile(place, std::string(Sources) +
                                 "kx-user|user-defined, Tc, XM#3, Ms=\\E]52;%p1%s;%p2%s\\007, use=kx-sixteen,\n"
                                 "kx-big|long, colors#256," + caps + " use=kx-user,\n"));
  ASSERT_TRUE(Compile(next, "kx-user|next, colors#88,\nkx-big|next, colors#89,\n"));
  std::string cut = dir_ + "/cut";
  fs::create_directories(cut + "/k");
  for (const char* name : {"kx-user", "kx-big"}) {
    std::ifstream in(place + "/k/" + name, std::ios::binary);
    std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 40u);
    bool big = std::string(name) == "kx-big";
    if (big) {
      EXPECT_GT(whole.size(), 4096u);
    }
    for (size_t n = 0; n <= whole.size(); n += big && n > 200 && n + 200 < whole.size() ? 7 : 1) {
      std::ofstream(cut + "/k/" + name, std::ios::binary | std::ios::trunc) << whole.substr(0, n);
      Environment::Only({{"TERM", name}, {"TERMINFO", cut}, {"TERMINFO_DIRS", next}});
      ExpectSame(std::string(name) + " cut to " + std::to_string(n) + " of " + std::to_string(whole.size()));
    }
  }
}

TEST_F(TerminalKindTest, ThePlacesAreSearchedInNcursesOrder) {
  // The same name with a different count in each place.
  std::string a = dir_ + "/a", home = dir_ + "/home", b = dir_ + "/b", c = dir_ + "/c";
  ASSERT_TRUE(Compile(a, "kx-place|a, colors#8,\n"));
  ASSERT_TRUE(Compile(home + "/.terminfo", "kx-place|home, colors#16,\n"));
  ASSERT_TRUE(Compile(b, "kx-place|b, colors#88,\nlinux|b's own, colors#88,\n"));
  ASSERT_TRUE(Compile(c, "kx-place|c, colors#256,\n"));
  ASSERT_TRUE(Compile(c, "kx-only-c|c alone, colors#8,\n"));
  struct Case {
    std::optional<std::string> terminfo, home, dirs;
    const char* name;
  };
  const Case cases[] = {
      {a, home, b + ":" + c, "kx-place"},
      {std::nullopt, home, b + ":" + c, "kx-place"},
      {std::nullopt, std::nullopt, b + ":" + c, "kx-place"},
      {std::nullopt, std::nullopt, c + ":" + b, "kx-place"},
      {dir_ + "/missing", std::nullopt, ":" + c, "kx-place"},
      {std::nullopt, std::nullopt, b + "::" + c, "kx-only-c"},
      {std::nullopt, std::nullopt, b, "kx-only-c"},
      {"", "", "", "kx-place"},
      {std::nullopt, home, std::nullopt, "linux"},
      // An empty element is one system place only, not all of them.
      {std::nullopt, std::nullopt, ":" + b, "linux"},
      {std::nullopt, std::nullopt, b + ":", "linux"},
      {c, std::nullopt, std::nullopt, "linux"},
  };
  for (const Case& k : cases) {
    Environment::Only({{"TERM", k.name}, {"TERMINFO", k.terminfo}, {"HOME", k.home}, {"TERMINFO_DIRS", k.dirs}});
    ExpectSame(std::string(k.name) + " TERMINFO=" + k.terminfo.value_or("-") + " HOME=" + k.home.value_or("-") +
               " TERMINFO_DIRS=" + k.dirs.value_or("-"));
  }
}

TEST_F(TerminalKindTest, NamesNcursesRefusesOrDoesNotKnow) {
  std::string place = dir_ + "/own";
  ASSERT_TRUE(Compile(place, Sources));
  // An entry that a name with a path in it would reach.
  ASSERT_TRUE(Compile(place + "/k/sub", "x|reached through a path, colors#8,\n"));
  const std::optional<std::string> names[] = {
      std::nullopt, "", ".", "..", "k/sub/x/x", "../own/k/kx-eight", "kx-eight:x", "kx-nothing", std::string(600, 'k'),
      "KX-EIGHT"};
  for (const auto& name : names) {
    Environment::Only({{"TERM", name}, {"TERMINFO", place}});
    ExpectSame("TERM=" + name.value_or("(unset)"));
  }
}
