// Runs one of our programs in a pseudo-terminal and reads its screen back
// through a real terminal emulator (libvterm), the way a user would see it:
// CP437 characters and PC attribute bytes, the cursor, the modes the program
// switched on. Keys and mouse events go in exactly as xterm sends them.
//
//   harness::Terminal t;                       // 80 x 25, fresh temp dir
//   t.Start("toolkit_demo", {.args = {"echo"}});
//   t.Press(harness::Key::F2);
//   ASSERT_TRUE(t.WaitForText(0, 23, "K 2:   0  60"));
//   EXPECT_TRUE(t.Matches(0, 0, {"Datei"}, {"rrrrr"}, {{'r', 116}}));
#pragma once
#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace harness {

// How long a wait may take before it fails. Generous, so that a slow CI
// machine and the sanitizer build pass; a passing wait returns as soon as
// its condition holds.
inline constexpr int DefaultTimeoutMs = 8000;
// A lone Esc must be followed by a pause longer than the key decoder's
// escape timeout, else the next byte would make it a prefix. The pause
// counts from the moment the program has read the Esc, not from its write:
// a program the machine keeps waiting would otherwise read both together.
inline constexpr int LoneEscPauseMs = 80;

enum class Key {
  Enter, Esc, Tab, Backspace,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10,
  Home, End, PgUp, PgDn, Ins, Del,
  Up, Down, Left, Right,
  CtrlPgUp, CtrlPgDn,
};

// Every named key, for tables of cases.
const std::vector<Key>& AllKeys();
const char* KeyName(Key key);
// The bytes xterm sends for the key (normal cursor mode).
std::string KeySequence(Key key);

enum class Button { Left, Right };

// What the program asked the terminal to report (DEC private modes 1000,
// 1002 and 1003, as libvterm understood them).
enum class MouseMode { Off, Click, Drag, Move };

enum class CursorShape { Block, Underline, Bar };

struct Cursor {
  int col = 0;
  int row = 0;
  bool visible = true;
  bool blink = true;
  CursorShape shape = CursorShape::Block;
};

// One cell as the user sees it.
struct Cell {
  uint8_t ch = 32;             // CP437 code ('?' when unicode has none)
  uint8_t attr = 7;            // background * 16 + foreground, PC colour numbers
  char32_t unicode = U' ';     // first code point shown (empty cells read as blank)
  bool mapped = true;          // unicode has a CP437 form and nothing is combined with it
  int width = 1;               // 2 for a wide glyph, 0 for the cell it covers
  bool bold = false;
  bool underline = false;
  bool reverse = false;        // already applied to attr
  bool foreignColour = false;  // a colour outside the 16 (RGB or 256-colour index)
};

// Expected attribute per marker letter in an attribute picture.
using Legend = std::map<char, uint8_t>;

struct LaunchOptions {
  std::vector<std::string> args = {};
  // Added to (or replacing in) the environment the program gets.
  std::vector<std::pair<std::string, std::string>> env = {};
  int cols = 80;
  int rows = 25;
};

// PC colour number <-> ANSI colour index: the PC swaps the red and blue bits.
// The mapping is its own inverse.
constexpr int PcColourFromAnsi(int ansi) {
  return (ansi & 8) | ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2);
}

// The cell a CP437 code in an attribute shows as (code 0 shows as a blank).
Cell ExpectedCell(uint8_t ch, uint8_t attr);

// A readable name of an attribute byte, e.g. "31 (white on blue)".
std::string AttrName(uint8_t attr);

// Fixture files and program lines are CP437 on disk; tests write them in
// UTF-8. A character without a CP437 form fails the test.
std::string ToCp437(const std::string& utf8);
std::string FromCp437(const std::string& cp437);

// Where KX_BIN_DIR points: build/bin with kalvex, tulmar and the test programs.
std::string BinDir();

class Terminal {
 public:
  // Creates a fresh temporary working directory; nothing runs yet.
  Terminal();
  // Ends a program still running (SIGTERM, then SIGKILL) and removes the
  // working directory with everything in it.
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // --- the working directory, for fixtures and results ---
  const std::string& Dir() const { return dir_; }
  std::string PathOf(const std::string& name) const;
  void WriteFile(const std::string& name, const std::string& bytes) const;
  std::string ReadFile(const std::string& name) const;
  bool FileExists(const std::string& name) const;

  // Starts the program (a bare name is looked up in BinDir()) at the given
  // size, TERM=xterm-256color, LANG=LC_ALL=C.UTF-8, HOME and the current
  // directory set to Dir(). Fails the test when it cannot start.
  void Start(const std::string& program, const LaunchOptions& options = {});
  bool Running();
  pid_t Pid() const { return pid_; }

  // --- input: each key, text character and mouse event is one write ---
  void Press(Key key);
  void Press(Key key, int times);
  // Alt with a letter or digit: ESC followed by it.
  void Alt(char letter);
  // Ctrl with a letter: its control byte (Ctrl('c') sends 3).
  void Ctrl(char letter);
  // Typed text in UTF-8, one character per write ("Größe").
  void Type(const std::string& utf8);
  // Raw bytes in one write.
  void Send(const std::string& bytes);
  // Mouse at pixel positions (8 pixels per cell), SGR encoding.
  void MousePress(int x, int y, Button button = Button::Left);
  void MouseDrag(int x, int y, Button button = Button::Left);
  void MouseRelease(int x, int y, Button button = Button::Left);
  // Press and release in a single write, as a fast click can arrive.
  void Click(int x, int y, Button button = Button::Left);
  // Pixel position of the middle of nothing in particular: the cell's origin.
  static int PixelOfColumn(int col) { return col * 8; }
  static int PixelOfRow(int row) { return row * 8; }
  void Signal(int sig);
  // Resizes the pty (the program gets SIGWINCH) and the emulator.
  void Resize(int cols, int rows);

  // --- waiting: every wait reads the program's output as it goes ---
  // Reads what the program has written so far, waiting at most ms for the
  // first byte.
  void Pump(int ms = 0);
  bool WaitUntil(const std::function<bool()>& condition, int ms = DefaultTimeoutMs);
  // The text (UTF-8) is on the screen starting at col, row.
  ::testing::AssertionResult WaitForText(int col, int row, const std::string& utf8,
                                         int ms = DefaultTimeoutMs);
  // The text is somewhere on the screen.
  ::testing::AssertionResult WaitForTextAnywhere(const std::string& utf8,
                                                 int ms = DefaultTimeoutMs);
  // The program has read everything sent to it, has been seen waiting
  // (every process of its session asleep) since, and has written nothing
  // for quietMs after that. So a check that a key "does nothing" judges
  // the screen after the key was taken, however slow the machine. Use a
  // condition instead where there is one.
  ::testing::AssertionResult WaitStable(int quietMs = 60, int ms = DefaultTimeoutMs);
  // Nothing sent is left unread on the terminal (the line discipline and
  // the kernel's buffer before it are empty), or the program has ended.
  bool InputRead();
  // Every thread of every process in the program's session sleeps (or is
  // stopped): nothing of it is running or waiting for the processor.
  bool SessionAsleep() const;
  // The command name (as /proc shows it) of the process that leads the
  // terminal's foreground process group: "sleep" once a shell has handed
  // the terminal to its `sleep 30`, so that a Ctrl-C sent then reaches it.
  // Empty when there is none.
  std::string ForegroundCommand() const;
  // The program has ended and its last output is read.
  ::testing::AssertionResult WaitExit(int ms = DefaultTimeoutMs);
  // Exit code once ended; 128 + signal when a signal ended it; -1 while running.
  int ExitCode() const { return exitCode_; }

  // --- reading the screen back ---
  int Cols() const { return cols_; }
  int Rows() const { return rows_; }
  Cell At(int col, int row) const;
  // The text of a row (or of len cells from col) in UTF-8, as shown.
  std::string RowText(int row) const;
  std::string TextAt(int col, int row, int len) const;
  // Position of the first occurrence of text, or {-1, -1}.
  std::pair<int, int> Find(const std::string& utf8) const;
  Cursor CursorState() const;
  bool AltScreen() const { return altScreen_; }
  MouseMode Mouse() const { return mouseMode_; }
  // A DEC private mode (CSI ? n h / l) as last set in the output: 1006 SGR
  // mouse, 2004 bracketed paste... Modes never touched read as `initial`.
  bool PrivateMode(int mode, bool initial = false) const;
  // Every byte the program has written, for tests of the output itself.
  const std::string& Output() const { return output_; }

  // The rectangle from col, row matches rows of expected text (UTF-8, one
  // character per cell; blanks count) and, if given, rows of attribute
  // markers: a letter looked up in the legend, '?' for any attribute.
  ::testing::AssertionResult Matches(int col, int row, const std::vector<std::string>& text,
                                     const std::vector<std::string>& attrs = {},
                                     const Legend& legend = {}) const;
  // Every cell equals the given screen (characters and attributes).
  ::testing::AssertionResult MatchesCells(const std::vector<std::vector<Cell>>& expected) const;
  std::vector<std::vector<Cell>> Snapshot() const;
  // Matches and MatchesCells, waited for: the failure shows the last screen.
  ::testing::AssertionResult WaitForMatch(int col, int row, const std::vector<std::string>& text,
                                          const std::vector<std::string>& attrs = {},
                                          const Legend& legend = {}, int ms = DefaultTimeoutMs);
  ::testing::AssertionResult WaitForCells(const std::vector<std::vector<Cell>>& expected,
                                          int ms = DefaultTimeoutMs);

  // The whole screen as text rows beside attribute rows, with a legend of
  // the attributes and the cursor and modes: what failures print.
  std::string Picture() const;

  // Called from libvterm's callbacks.
  void OnTermOutput(const char* bytes, size_t len);
  void OnTermProp(int prop, const void* value);

 private:
  void WriteAll(const std::string& bytes);
  void Feed(const char* bytes, size_t len);
  void TrackPrivateModes(const char* bytes, size_t len);
  void Reap(bool block);
  void Drain();
  bool WaitInputRead(int ms);
  std::string MouseSequence(int x, int y, int code, bool release) const;

  std::string dir_;
  pid_t pid_ = -1;
  int master_ = -1;
  std::string slavePath_;  // the program's side of the pty, for InputRead
  int exitCode_ = -1;
  int cols_ = 80;
  int rows_ = 25;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool cursorVisible_ = true;
  bool cursorBlink_ = true;
  CursorShape cursorShape_ = CursorShape::Block;
  bool altScreen_ = false;
  MouseMode mouseMode_ = MouseMode::Off;
  std::map<int, bool> privateModes_;
  std::string modeParse_;  // an unfinished CSI ? ... sequence
  int modeState_ = 0;
  std::string output_;
  std::string pendingAnswers_;  // terminal answers not yet written
  long long lastOutputMs_ = 0;
};

}  // namespace harness
