/*
 * Runs a program on a pseudo-terminal and lets a test type at it, click in it and check the screen
 * it draws. Start forks the child; Pump reads what it writes and hands it to Feed, which updates
 * the libvterm screen that At, Find, Picture and the match functions read. Keys and mouse events
 * travel the other way through WriteAll. The waiting functions are built on WaitUntil, which
 * alternates pumping with testing a condition. Nothing runs in the background, so the screen and
 * the exit code advance only while a call pumps or reaps.
 */
#include "tests/harness/terminal_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/cp437.h"

// Start copies this list into the child's environment after filtering it.
extern char** environ;

namespace harness {

namespace {

// The steady clock keeps deadlines right when the system time is changed during a test. Fractions
// of a millisecond are cut off.
long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Indexed by PC colour number, where blue is 1 and red is 4, not by ANSI number, where red is 1
// and blue is 4.
const char* const ColourNames[16] = {
    "black", "blue",        "green",       "cyan",       "red",         "magenta",
    "brown", "light grey",  "dark grey",   "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow", "white"};

// One row ties a key to its printable name and to the bytes a terminal sends for it. The bytes are
// a NUL-terminated string, so a sequence cannot contain a zero byte.
struct KeyEntry {
  Key key;
  const char* name;
  const char* bytes;
};

// xterm in its default modes (normal cursor keys, no modifyOtherKeys).
const KeyEntry KeyTable[] = {
    {Key::Enter, "Enter", "\r"},         {Key::Esc, "Esc", "\x1b"},
    {Key::Tab, "Tab", "\t"},             {Key::Backspace, "Backspace", "\x7f"},
    {Key::F1, "F1", "\x1bOP"},           {Key::F2, "F2", "\x1bOQ"},
    {Key::F3, "F3", "\x1bOR"},           {Key::F4, "F4", "\x1bOS"},
    {Key::F5, "F5", "\x1b[15~"},         {Key::F6, "F6", "\x1b[17~"},
    {Key::F7, "F7", "\x1b[18~"},         {Key::F8, "F8", "\x1b[19~"},
    {Key::F9, "F9", "\x1b[20~"},         {Key::F10, "F10", "\x1b[21~"},
    {Key::Home, "Home", "\x1b[H"},       {Key::End, "End", "\x1b[F"},
    {Key::PgUp, "PgUp", "\x1b[5~"},      {Key::PgDn, "PgDn", "\x1b[6~"},
    {Key::Ins, "Ins", "\x1b[2~"},        {Key::Del, "Del", "\x1b[3~"},
    {Key::Up, "Up", "\x1b[A"},           {Key::Down, "Down", "\x1b[B"},
    {Key::Left, "Left", "\x1b[D"},       {Key::Right, "Right", "\x1b[C"},
    {Key::CtrlPgUp, "Ctrl-PgUp", "\x1b[5;5~"}, {Key::CtrlPgDn, "Ctrl-PgDn", "\x1b[6;5~"},
};

// A linear search. A key that has no row gets the first entry, Enter, so a new Key value needs its
// own row in the table.
const KeyEntry& EntryOf(Key key) {
  for (const KeyEntry& e : KeyTable)
    if (e.key == key) return e;
  return KeyTable[0];
}

// The user pointer is the Terminal that Start registered. libvterm keeps that address, so the
// object must stay where it is while vt_ exists.
void OutputCallback(const char* s, size_t len, void* user) {
  static_cast<Terminal*>(user)->OnTermOutput(s, len);
}

// Returning 1 tells libvterm that the property change was accepted.
int SetTermProp(VTermProp prop, VTermValue* val, void* user) {
  static_cast<Terminal*>(user)->OnTermProp(static_cast<int>(prop), val);
  return 1;
}

// Scrolled-off lines are not kept; the programs never scroll the screen.
int PushLine(int, const VTermScreenCell*, void*) { return 0; }

// The initialisers go by position, so their order must follow libvterm's struct. A null entry
// means the event is not reported; cell contents are fetched on demand in At instead.
const VTermScreenCallbacks ScreenCallbacks = {
    nullptr,      // damage
    nullptr,      // moverect
    nullptr,      // movecursor
    SetTermProp,  // settermprop
    nullptr,      // bell
    nullptr,      // resize
    PushLine,     // sb_pushline
    nullptr,      // sb_popline
};

// A colour as a PC colour number; `foreign` when it is none of the 16.
int PcColourOf(const VTermColor& c, bool isForeground, bool* foreign) {
  // Default colours are tested first and count as light grey on black, so a program that sets no
  // colours yields attribute 7.
  if (isForeground && VTERM_COLOR_IS_DEFAULT_FG(&c)) return 7;
  if (!isForeground && VTERM_COLOR_IS_DEFAULT_BG(&c)) return 0;
  if (VTERM_COLOR_IS_INDEXED(&c)) {
    // The ANSI and PC palettes order their colours differently, so the index has to be translated,
    // not copied.
    if (c.indexed.idx < 16) return PcColourFromAnsi(c.indexed.idx);
    *foreign = true;
    // An index above 15 still needs some value for the attribute byte: 200 becomes 200 & 15 = 8.
    // The foreign flag tells callers not to trust it. The flag is only ever set here, so the
    // caller must clear it first.
    return c.indexed.idx & 15;
  }
  *foreign = true;
  return isForeground ? 7 : 0;
}

// Decoding stops at the first malformed or cut-off sequence: one U+FFFD stands for it and
// everything after it is dropped. Stopping also keeps the loop from spinning when the decoder
// consumes nothing.
std::vector<char32_t> CodePoints(const std::string& utf8) {
  std::vector<char32_t> out;
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  size_t n = utf8.size();
  size_t i = 0;
  while (i < n) {
    char32_t cp = 0;
    int used = DecodeUtf8(s + i, n - i, &cp);
    if (used <= 0) {
      out.push_back(U'\uFFFD');
      break;
    }
    out.push_back(cp);
    i += static_cast<size_t>(used);
  }
  return out;
}

// Encodes by range into one to four bytes. U+2500 takes the three-byte branch: 0xE0 | 2, 0x80 |
// 0x14 and 0x80 | 0 give E2 94 80.
std::string Utf8Of(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// The glyph a cell shows, as the CP437 table draws it: 0 shows as a blank.
char32_t GlyphOfCode(uint8_t ch) { return ch == 0 ? U' ' : Cp437ToUnicode[ch]; }

}  // namespace

// Built once, on the first call, in table order. The returned reference stays valid for later
// calls.
const std::vector<Key>& AllKeys() {
  static const std::vector<Key> keys = [] {
    std::vector<Key> v;
    for (const KeyEntry& e : KeyTable) v.push_back(e.key);
    return v;
  }();
  return keys;
}

const char* KeyName(Key key) { return EntryOf(key).name; }
std::string KeySequence(Key key) { return EntryOf(key).bytes; }

// The low four bits are the foreground and the high four the background, so both indexes stay
// within 0 to 15. Attribute 31 is 0x1F and reads "31 (white on blue)".
std::string AttrName(uint8_t attr) {
  std::ostringstream s;
  s << int(attr) << " (" << ColourNames[attr & 15] << " on " << ColourNames[attr >> 4] << ")";
  return s.str();
}

std::string ToCp437(const std::string& utf8) {
  std::string out;
  for (char32_t cp : CodePoints(utf8)) {
    // Control characters pass through as their own codes, so line ends and tabs survive and are
    // not looked up as glyphs.
    int code = cp < 0x20 ? static_cast<int>(cp) : UnicodeToCp437(cp);
    if (code < 0) {
      // The failure is recorded but the conversion goes on without the character, so the result is
      // shorter than the input.
      ADD_FAILURE() << "U+" << std::hex << int(cp) << " has no CP437 form";
      continue;
    }
    out += static_cast<char>(code);
  }
  return out;
}

std::string FromCp437(const std::string& cp437) {
  std::string out;
  for (char c : cp437) {
    // char may be signed; without the cast a code such as 0xC4 would become a negative table
    // index.
    auto code = static_cast<uint8_t>(c);
    // Line ends and tabs stay what they are in a text file.
    out += code < 0x20 ? std::string(1, c) : Utf8Of(Cp437ToUnicode[code]);
  }
  return out;
}

// A directory compiled in through the macro wins. Otherwise the environment variable of the same
// name is read at run time, and the current directory is the last resort.
std::string BinDir() {
#ifdef KX_BIN_DIR
  return KX_BIN_DIR;
#else
  const char* d = std::getenv("KX_BIN_DIR");
  return d ? d : ".";
#endif
}

Terminal::Terminal() {
  std::string base = std::filesystem::temp_directory_path().string() + "/kx-e2e-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable, NUL-terminated copy of the
  // template.
  std::vector<char> buf(base.begin(), base.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) {
    // A constructor has no result to return, so the test is marked as failed here and dir_ stays
    // empty, which the destructor checks before it removes anything.
    ADD_FAILURE() << "cannot create a temporary directory: " << std::strerror(errno);
    return;
  }
  dir_ = buf.data();
}

Terminal::~Terminal() {
  // A program that is still running first gets SIGTERM and up to two seconds to end, then SIGKILL.
  // It is reaped before the directory is removed, so no zombie stays behind.
  if (pid_ > 0 && exitCode_ < 0) {
    kill(pid_, SIGTERM);
    long long deadline = NowMs() + 2000;
    while (exitCode_ < 0 && NowMs() < deadline) {
      // Reading on matters here: a program blocked on writing to a full pty could not get to its
      // own shutdown.
      Pump(5);
      Reap(false);
    }
    if (exitCode_ < 0) {
      kill(pid_, SIGKILL);
      Reap(true);
    }
  }
  if (master_ >= 0) close(master_);
  if (vt_) vterm_free(vt_);
  if (!dir_.empty()) {
    // With an error code passed in, remove_all reports a failure there and does not throw, which
    // must not happen in a destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

std::string Terminal::PathOf(const std::string& name) const { return dir_ + "/" + name; }

// Binary mode keeps the bytes as given. The stream is checked after the write, which also catches
// a file that could not be opened.
void Terminal::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream f(PathOf(name), std::ios::binary);
  f << bytes;
  if (!f) ADD_FAILURE() << "cannot write " << PathOf(name);
}

// A missing file gives an empty string, just as an empty file does; FileExists tells the two
// apart.
std::string Terminal::ReadFile(const std::string& name) const {
  std::ifstream f(PathOf(name), std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool Terminal::FileExists(const std::string& name) const {
  return std::filesystem::exists(PathOf(name));
}

void Terminal::Start(const std::string& program, const LaunchOptions& options) {
  // One Terminal runs one program: pid_ keeps its value after the program ends, so a second Start
  // is refused even then.
  if (pid_ > 0) {
    ADD_FAILURE() << "Start called twice";
    return;
  }
  cols_ = options.cols;
  rows_ = options.rows;
  // The emulator is set up before the fork, so it is ready for the first byte the child writes.
  // libvterm takes rows before columns.
  vt_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, OutputCallback, this);
  screen_ = vterm_obtain_screen(vt_);
  // Without this libvterm would not keep a separate buffer for programs that switch to the
  // alternate screen.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_set_callbacks(screen_, &ScreenCallbacks, this);
  vterm_screen_reset(screen_, 1);

  // A bare name is looked up in BinDir; a name with a slash is used as it stands.
  std::string path = program.find('/') == std::string::npos ? BinDir() + "/" + program : program;
  if (access(path.c_str(), X_OK) != 0) {
    ADD_FAILURE() << "cannot run " << path << ": " << std::strerror(errno);
    return;
  }

  // Everything the child needs is built before the fork.
  std::vector<std::string> argStore{path};
  for (const std::string& a : options.args) argStore.push_back(a);
  std::map<std::string, std::string> envMap;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    size_t eq = kv.find('=');
    if (eq == std::string::npos) continue;
    std::string key = kv.substr(0, eq);
    // The host's locale, screen size and terminal variables are dropped, so a test sees the same
    // surroundings on each machine. Fixed values replace some of them below.
    if (key.rfind("LC_", 0) == 0 || key == "LANG" || key == "COLUMNS" || key == "LINES" ||
        key == "TERMCAP" || key == "COLORTERM")
      continue;
    envMap[key] = kv.substr(eq + 1);
  }
  envMap["TERM"] = "xterm-256color";
  envMap["LANG"] = "C.UTF-8";
  envMap["LC_ALL"] = "C.UTF-8";
  envMap["HOME"] = dir_;
  // Applied last, so a test can override anything above, including TERM and HOME.
  for (const auto& [k, v] : options.env) envMap[k] = v;
  std::vector<std::string> envStore;
  for (const auto& [k, v] : envMap) envStore.push_back(k + "=" + v);
  // These arrays hold pointers into the strings of argStore and envStore, so neither store may
  // change from here until execve. Both arrays must end with a null pointer.
  std::vector<char*> argv, envp;
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows_);
  ws.ws_col = static_cast<unsigned short>(cols_);
  // Cells count as 8 by 8 pixels, the same scale MouseSequence uses to turn pixels into cells.
  ws.ws_xpixel = static_cast<unsigned short>(cols_ * 8);
  ws.ws_ypixel = static_cast<unsigned short>(rows_ * 8);
  int master = -1;
  // forkpty returns twice. The child gets the slave side as its controlling terminal and standard
  // streams; the parent gets the master descriptor.
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) {
    ADD_FAILURE() << "forkpty: " << std::strerror(errno);
    return;
  }
  if (pid == 0) {
    // The program starts in the test's own directory, so relative file names meet the files made
    // by WriteFile. _exit skips the exit handlers and the stdio buffers copied from the test
    // runner.
    if (chdir(dir_.c_str()) != 0) _exit(126);
    // The test runner may ignore or block signals; the program starts clean.
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(argv[0], argv.data(), envp.data());
    // Reached only if execve fails. The parent then sees the program exit with 127.
    _exit(127);
  }
  pid_ = pid;
  master_ = master;
  if (const char* name = ptsname(master)) slavePath_ = name;
  // Pump reads until the pty is empty and WriteAll must notice a full one; both rely on EAGAIN,
  // which a blocking descriptor would not give.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  lastOutputMs_ = NowMs();
  if (!pendingAnswers_.empty()) {
    WriteAll(pendingAnswers_);
    pendingAnswers_.clear();
  }
}

// Reaps first, so a program that ended since the last call is not reported as running.
bool Terminal::Running() {
  Reap(false);
  return pid_ > 0 && exitCode_ < 0;
}

// exitCode_ below zero means not yet reaped. The first check keeps waitpid from being called again
// for a child that has already been collected.
void Terminal::Reap(bool block) {
  if (pid_ <= 0 || exitCode_ >= 0) return;
  int status = 0;
  // Unless asked to block, this returns 0 at once while the child runs, and exitCode_ is left
  // alone.
  pid_t r = waitpid(pid_, &status, block ? 0 : WNOHANG);
  if (r == pid_) {
    // Death by a signal is reported the way a shell does it: SIGTERM, number 15, gives 143. Both
    // forms are zero or more, so they cannot be mistaken for the running state.
    if (WIFEXITED(status))
      exitCode_ = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
      exitCode_ = 128 + WTERMSIG(status);
  }
}

// Sends all the bytes, however many writes that takes, and fails the test if the program leaves
// the pty full past the default timeout.
void Terminal::WriteAll(const std::string& bytes) {
  // With no pty open the bytes are queued, and Start sends what was queued before it.
  if (master_ < 0) {
    pendingAnswers_ += bytes;
    return;
  }
  size_t done = 0;
  long long deadline = NowMs() + DefaultTimeoutMs;
  while (done < bytes.size()) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Two full buffers could otherwise block both sides for good: the program waits for its output
    // to be read while this waits for its input to be read.
    if (n < 0 && errno == EAGAIN && NowMs() < deadline) {
      // The program is not reading; keep its output flowing meanwhile.
      Pump(1);
      continue;
    }
    ADD_FAILURE() << "write to the pty failed: " << std::strerror(errno);
    return;
  }
}

void Terminal::OnTermOutput(const char* bytes, size_t len) {
  // Answers to the program's queries (device attributes, cursor reports).
  // They are sent once libvterm has finished the input at hand: writing may
  // have to read, and libvterm must not be fed from inside its callback.
  pendingAnswers_.append(bytes, len);
}

// The property decides which member of the value holds the data: boolean for the on/off
// properties, number for the cursor shape and the mouse mode.
void Terminal::OnTermProp(int prop, const void* value) {
  const auto* v = static_cast<const VTermValue*>(value);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE: cursorVisible_ = v->boolean != 0; break;
    case VTERM_PROP_CURSORBLINK: cursorBlink_ = v->boolean != 0; break;
    case VTERM_PROP_ALTSCREEN: altScreen_ = v->boolean != 0; break;
    case VTERM_PROP_CURSORSHAPE:
      cursorShape_ = v->number == VTERM_PROP_CURSORSHAPE_UNDERLINE ? CursorShape::Underline
                     : v->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT ? CursorShape::Bar
                                                                    : CursorShape::Block;
      break;
    case VTERM_PROP_MOUSE:
      mouseMode_ = v->number == VTERM_PROP_MOUSE_CLICK  ? MouseMode::Click
                   : v->number == VTERM_PROP_MOUSE_DRAG ? MouseMode::Drag
                   : v->number == VTERM_PROP_MOUSE_MOVE ? MouseMode::Move
                                                        : MouseMode::Off;
      break;
    default: break;
  }
}

void Terminal::TrackPrivateModes(const char* bytes, size_t len) {
  // A tiny parser for CSI ? Pn ; ... h/l that survives sequences split
  // across reads. Everything else is libvterm's business.
  for (size_t i = 0; i < len; ++i) {
    char c = bytes[i];
    // The states are: 0 plain text, 1 after Esc, 2 after Esc [, 3 inside the numbers after the
    // question mark. They live in members, so a sequence may begin in one read and end in the
    // next.
    switch (modeState_) {
      case 0:
        if (c == '\x1b') modeState_ = 1;
        break;
      case 1:
        // An Esc in the middle of a sequence starts a new one, here and in the states below.
        modeState_ = c == '[' ? 2 : (c == '\x1b' ? 1 : 0);
        break;
      case 2:
        modeState_ = c == '?' ? 3 : (c == '\x1b' ? 1 : 0);
        modeParse_.clear();
        break;
      case 3:
        if ((c >= '0' && c <= '9') || c == ';') {
          modeParse_ += c;
        } else {
          if (c == 'h' || c == 'l') {
            // Several modes may share one sequence: Esc [?1000;1006h collects "1000;1006" and
            // switches both 1000 and 1006 on. Empty parts are skipped, and any other final byte
            // discards the numbers.
            std::stringstream s(modeParse_);
            std::string part;
            while (std::getline(s, part, ';'))
              if (!part.empty()) privateModes_[std::atoi(part.c_str())] = c == 'h';
          }
          modeState_ = c == '\x1b' ? 1 : 0;
        }
        break;
    }
  }
}

// The single entry for program output. It keeps the raw bytes, tracks the modes, updates the
// screen and then sends the answers libvterm produced.
void Terminal::Feed(const char* bytes, size_t len) {
  output_.append(bytes, len);
  TrackPrivateModes(bytes, len);
  vterm_input_write(vt_, bytes, len);
  vterm_screen_flush_damage(screen_);
  // WaitStable measures its quiet time from this stamp.
  lastOutputMs_ = NowMs();
  if (!pendingAnswers_.empty() && master_ >= 0) {
    std::string answers;
    // The queue is emptied before sending because WriteAll may pump, which comes back into Feed.
    // Answers added meanwhile go to the fresh queue, and none is sent twice.
    answers.swap(pendingAnswers_);
    WriteAll(answers);
  }
}

// Waits up to ms for the first output, then reads until nothing is left. It can return early, so
// callers that need a full delay must loop.
void Terminal::Pump(int ms) {
  if (master_ < 0) {
    // Sleeping keeps the waiting loops from spinning once the pty is closed.
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  pollfd p{master_, POLLIN, 0};
  int r = poll(&p, 1, ms);
  // A hang-up also makes poll return a positive count, so the read below runs and meets the EIO
  // case.
  if (r <= 0) return;
  char buf[65536];
  for (;;) {
    ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0) {
      Feed(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EIO) {
      // Every slave descriptor is closed: the program is gone (or detached).
      // Poll would report this for ever; stop polling and just wait for it.
      Reap(true);
      close(master_);
      master_ = -1;
    }
    return;
  }
}

// Takes in what has already arrived without waiting for more. Output may come in while Pump feeds
// the last batch, hence the repeated poll. It also ends when Pump closes the master.
void Terminal::Drain() {
  while (master_ >= 0) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return;
    Pump(0);
  }
}

// The condition is tested before the time is checked, so it is tried at least once even with ms at
// 0, and once more after the last pump.
bool Terminal::WaitUntil(const std::function<bool()>& condition, int ms) {
  long long deadline = NowMs() + ms;
  Drain();
  for (;;) {
    if (condition()) return true;
    long long left = deadline - NowMs();
    if (left <= 0) return false;
    // Slices of at most 10 ms let conditions that depend on time or on the program's end be tested
    // again even when no output arrives.
    Pump(static_cast<int>(std::min<long long>(left, 10)));
    Drain();
    // The pty may outlive the program when a child of it holds the slave side open, so the exit is
    // also looked for directly.
    Reap(false);
  }
}

::testing::AssertionResult Terminal::WaitForText(int col, int row, const std::string& utf8,
                                                 int ms) {
  // The length is counted in code points, because TextAt yields one per cell: a box character is
  // three bytes but one column.
  if (WaitUntil([&] { return TextAt(col, row, static_cast<int>(CodePoints(utf8).size())) == utf8; },
                ms))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "waited " << ms << " ms for \"" << utf8 << "\" at column " << col << ", row " << row
         << "; it shows \"" << TextAt(col, row, static_cast<int>(CodePoints(utf8).size()))
         << "\"\n"
         << Picture();
}

::testing::AssertionResult Terminal::WaitForTextAnywhere(const std::string& utf8, int ms) {
  // Find returns column -1 when the text is on no row.
  if (WaitUntil([&] { return Find(utf8).first >= 0; }, ms)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "waited " << ms << " ms for \"" << utf8
                                       << "\" anywhere on the screen\n"
                                       << Picture();
}

// Opens the slave side and asks whether input is still queued there. A program that has ended, or
// was not started, counts as having read everything, so that waiters do not sit out their timeout.
bool Terminal::InputRead() {
  Reap(false);
  if (master_ < 0 || exitCode_ >= 0 || slavePath_.empty()) return true;
  // Opened for each look and closed at once: a descriptor kept open here
  // would keep the pty from reporting the program's end.
  int fd = open(slavePath_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return true;  // the program's side is gone: nothing can be read any more
  // poll on a tty pushes what the kernel still holds between the master's
  // write and the line discipline before it answers, so "nothing to read"
  // is not a byte in flight. FIONREAD also counts a partial line the
  // program could read in raw mode but poll does not report in cooked mode.
  pollfd p{fd, POLLIN, 0};
  int ready = poll(&p, 1, 0);
  int queued = 0;
  if (ioctl(fd, FIONREAD, &queued) != 0) queued = 0;
  close(fd);
  // Both signs must agree that nothing is queued: poll reports no input and the byte count is
  // zero.
  return !(ready > 0 && (p.revents & POLLIN)) && queued == 0;
}

namespace {

// The fields of /proc/PID/stat after the command name: state, ppid, pgrp,
// session. False when the process is gone.
bool ReadStat(const std::string& path, char* state, long* session) {
  std::ifstream f(path);
  std::string line;
  if (!std::getline(f, line)) return false;
  // The command name stands in parentheses and may itself hold spaces or parentheses, so the last
  // one marks its end. From "42 (a) b) S 1 42 42" the rest is "S 1 42 42": state S, parent 1,
  // group 42, session 42.
  size_t close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size()) return false;
  std::istringstream rest(line.substr(close + 2));
  long ppid = 0, pgrp = 0;
  rest >> *state >> ppid >> pgrp >> *session;
  // False also when a field is missing or is not a number.
  return static_cast<bool>(rest);
}

bool Asleep(char state) {
  // R runs or waits for the processor; D is in the kernel on its way
  // somewhere. Sleeping, stopped, traced, dead and idle are all waiting.
  return state != 'R' && state != 'D';
}

}  // namespace

// Scans /proc for the processes of the session and looks at each of their threads; one thread that
// is running is enough for false. Without /proc the answer is true, and WaitStable then rests on
// output timing alone.
bool Terminal::SessionAsleep() const {
  if (pid_ <= 0 || exitCode_ >= 0) return true;
  // The program is the session leader (forkpty), so its session's id is its
  // pid; children it starts (the help viewer, a shell) share the session.
  DIR* proc = opendir("/proc");
  if (!proc) return true;
  bool asleep = true;
  while (dirent* e = readdir(proc)) {
    // Process entries are named by number; this skips the dot entries and names such as "self".
    if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
    std::string base = std::string("/proc/") + e->d_name;
    char state = 0;
    long session = 0;
    // A process may end between the listing and the read. It then has no stat line and is passed
    // over.
    if (!ReadStat(base + "/stat", &state, &session) || session != pid_) continue;
    // A process's own line tells of its main thread only.
    DIR* tasks = opendir((base + "/task").c_str());
    if (!tasks) continue;
    while (dirent* t = readdir(tasks)) {
      if (t->d_name[0] < '1' || t->d_name[0] > '9') continue;
      char ts = 0;
      long tsession = 0;
      // A thread that vanished during the scan counts as not running.
      if (ReadStat(base + "/task/" + t->d_name + "/stat", &ts, &tsession) && !Asleep(ts)) {
        asleep = false;
        break;
      }
    }
    closedir(tasks);
    if (!asleep) break;
  }
  closedir(proc);
  return asleep;
}

// The foreground group's id is the pid of its leader, whose name is read from /proc. Linux cuts
// that name to 15 characters, so a longer program name comes back shortened. The result is empty
// when the program or the leader is gone.
std::string Terminal::ForegroundCommand() const {
  if (master_ < 0 || exitCode_ >= 0) return {};
  // The master side answers for the terminal it drives.
  pid_t group = 0;
  if (ioctl(master_, TIOCGPGRP, &group) != 0 || group <= 0) return {};
  std::ifstream f("/proc/" + std::to_string(group) + "/comm");
  std::string name;
  std::getline(f, name);
  return name;
}

bool Terminal::WaitInputRead(int ms) { return WaitUntil([&] { return InputRead(); }, ms); }

::testing::AssertionResult Terminal::WaitStable(int quietMs, int ms) {
  // One deadline covers both stages: whatever the wait for the input uses up is taken off the time
  // left for the screen to settle.
  long long deadline = NowMs() + ms;
  if (!WaitInputRead(ms))
    return ::testing::AssertionFailure() << "the program did not read its input within " << ms
                                         << " ms\n"
                                         << Picture();
  // Quiet counts from a moment the program was seen waiting after it read
  // the input: whatever the input makes it write has begun by then or is
  // on its way, however long the machine kept it from running.
  long long asleepAt = -1;
  bool stable = WaitUntil(
      [&] {
        // The sleeping moment is recorded once. Later activity counts only through the output it
        // causes.
        if (asleepAt < 0) {
          if (!SessionAsleep()) return false;
          asleepAt = NowMs();
        }
        // The later of the two moments starts the quiet period. With quietMs 50, asleep at 1000
        // and last output at 1030, the screen counts as stable from 1080.
        return NowMs() - std::max(asleepAt, lastOutputMs_) >= quietMs;
      },
      static_cast<int>(std::max<long long>(deadline - NowMs(), 0)));
  if (stable) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the screen kept changing for " << ms << " ms\n"
                                       << Picture();
}

::testing::AssertionResult Terminal::WaitExit(int ms) {
  if (pid_ <= 0) return ::testing::AssertionFailure() << "no program was started";
  if (WaitUntil([&] { return exitCode_ >= 0; }, ms)) {
    // The last output can still be in the pty when the exit is noticed; reading it lets a test
    // check the final screen.
    Drain();
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the program still runs after " << ms << " ms\n"
                                       << Picture();
}

void Terminal::Press(Key key) {
  WriteAll(KeySequence(key));
  if (key == Key::Esc) {
    // The decoder takes an Esc as a key of its own when the next byte
    // comes in a later read past its timeout; so the pause starts once the
    // program has read the Esc. One more millisecond: NowMs truncates.
    WaitInputRead(DefaultTimeoutMs);
    // Pump returns as soon as output arrives, so the loop repeats until the whole pause has
    // passed.
    long long until = NowMs() + LoneEscPauseMs + 1;
    while (NowMs() < until) Pump(static_cast<int>(until - NowMs()));
  }
}

void Terminal::Press(Key key, int times) {
  for (int i = 0; i < times; ++i) Press(key);
}

// Esc and the letter are handed over together, without the pause Press makes after a lone Esc, so
// that they can be decoded as one key.
void Terminal::Alt(char letter) { WriteAll(std::string("\x1b") + letter); }

void Terminal::Ctrl(char letter) {
  // Keeping the low five bits gives the control code for either case: 'C' is 0x43 and 'c' is 0x63,
  // and both become 3.
  WriteAll(std::string(1, static_cast<char>(letter & 0x1F)));
}

// Each character is written on its own, as separate keystrokes would be. Malformed UTF-8 ends the
// text with U+FFFD, as in CodePoints; Send passes raw bytes unchanged.
void Terminal::Type(const std::string& utf8) {
  for (char32_t cp : CodePoints(utf8)) WriteAll(Utf8Of(cp));
}

void Terminal::Send(const std::string& bytes) { WriteAll(bytes); }

// Builds an SGR mouse report. x and y are pixels at 8 per cell, and the report counts cells from
// 1: x 20, y 9, code 0 gives Esc [<0;3;2M. A lower-case m at the end marks a release, so the
// button code can stay the same.
std::string Terminal::MouseSequence(int x, int y, int code, bool release) const {
  std::ostringstream s;
  s << "\x1b[<" << code << ';' << x / 8 + 1 << ';' << y / 8 + 1 << (release ? 'm' : 'M');
  return s.str();
}

void Terminal::MousePress(int x, int y, Button button) {
  // In this protocol 0 is the left button and 2 the right one; any button other than Left is sent
  // as 2.
  WriteAll(MouseSequence(x, y, button == Button::Left ? 0 : 2, false));
}

void Terminal::MouseDrag(int x, int y, Button button) {
  // Adding 32 marks the report as motion with the button held, so a left drag is 32 and a right
  // drag 34.
  WriteAll(MouseSequence(x, y, 32 + (button == Button::Left ? 0 : 2), false));
}

void Terminal::MouseRelease(int x, int y, Button button) {
  WriteAll(MouseSequence(x, y, button == Button::Left ? 0 : 2, true));
}

void Terminal::Click(int x, int y, Button button) {
  int code = button == Button::Left ? 0 : 2;
  // Press and release go out as one string, so the program may get both in a single read.
  WriteAll(MouseSequence(x, y, code, false) + MouseSequence(x, y, code, true));
}

void Terminal::Signal(int sig) {
  // Once the child has been reaped its pid may be given to another process, so no signal is sent
  // after that.
  if (pid_ > 0 && exitCode_ < 0) kill(pid_, sig);
}

// The emulator is resized before the kernel is told, so it already has the new size when the
// program redraws in answer to SIGWINCH. Start takes its size from the options, so a resize made
// before it is overridden.
void Terminal::Resize(int cols, int rows) {
  cols_ = cols;
  rows_ = rows;
  if (vt_) vterm_set_size(vt_, rows, cols);
  if (master_ >= 0) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_xpixel = static_cast<unsigned short>(cols * 8);
    ws.ws_ypixel = static_cast<unsigned short>(rows * 8);
    // The kernel sends SIGWINCH to the program's process group.
    ioctl(master_, TIOCSWINSZ, &ws);
  }
}

// Translates a libvterm cell into the CP437 character and attribute byte the tests compare.
// Outside the screen, or before Start, it returns a default Cell.
Cell Terminal::At(int col, int row) const {
  Cell out;
  if (!screen_ || col < 0 || row < 0 || col >= cols_ || row >= rows_) return out;
  VTermScreenCell c;
  std::memset(&c, 0, sizeof c);
  VTermPos pos{row, col};
  vterm_screen_get_cell(screen_, pos, &c);
  // One flag serves both calls: the cell is foreign if either of its colours is.
  bool foreign = false;
  int fg = PcColourOf(c.fg, true, &foreign);
  int bg = PcColourOf(c.bg, false, &foreign);
  out.reverse = c.attrs.reverse != 0;
  // Reverse video is folded into the attribute. Foreground 7 on background 1 is 1 * 16 + 7 = 23;
  // reversed it is 7 * 16 + 1 = 113.
  if (out.reverse) std::swap(fg, bg);
  out.attr = static_cast<uint8_t>(bg * 16 + fg);
  out.foreignColour = foreign;
  out.bold = c.attrs.bold != 0;
  out.underline = c.attrs.underline != 0;
  out.width = c.width;
  uint32_t first = c.chars[0];
  // libvterm stores all ones in the column that a wide glyph covers with its right half, and zero
  // in an empty cell. Both read as a space; only the right half gets width 0.
  if (first == 0 || first == 0xFFFFFFFFu) {
    // Never written, erased, or the right half of a wide glyph.
    out.unicode = U' ';
    out.ch = 32;
    if (first == 0xFFFFFFFFu) out.width = 0;
    return out;
  }
  out.unicode = first;
  int code = UnicodeToCp437(first);
  // A cell with a combining character after its base is not counted as mapped, since one CP437
  // code cannot stand for both.
  out.mapped = code >= 0 && c.chars[1] == 0;
  // The question mark is only a filler; mapped tells it apart from a real one.
  out.ch = code >= 0 ? static_cast<uint8_t>(code) : static_cast<uint8_t>('?');
  return out;
}

// Takes one code point per cell. A wide glyph is followed by the blank of its right half, and
// combining characters are left out.
std::string Terminal::TextAt(int col, int row, int len) const {
  std::string out;
  for (int i = 0; i < len; ++i) out += Utf8Of(At(col + i, row).unicode);
  return out;
}

std::string Terminal::RowText(int row) const { return TextAt(0, row, cols_); }

// Searches the rows from the top and returns column and row of the first hit, or -1 and -1. Text
// that runs over a row's end is not found.
std::pair<int, int> Terminal::Find(const std::string& utf8) const {
  for (int r = 0; r < rows_; ++r) {
    // The hit is a byte offset, not a column. If a row starts with a box character and then "ab",
    // the search for "ab" gives offset 3, but the column is 1.
    size_t at = RowText(r).find(utf8);
    if (at != std::string::npos) {
      // Byte offset to column: count code points before it.
      return {static_cast<int>(CodePoints(RowText(r).substr(0, at)).size()), r};
    }
  }
  return {-1, -1};
}

// The position comes from libvterm at the time of the call; visibility, blinking and shape are
// what OnTermProp last recorded.
Cursor Terminal::CursorState() const {
  Cursor c;
  if (vt_) {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    c.col = pos.col;
    c.row = pos.row;
  }
  c.visible = cursorVisible_;
  c.blink = cursorBlink_;
  c.shape = cursorShape_;
  return c;
}

// A mode the program has not set or reset has no entry, so the caller says which value the
// terminal starts with.
bool Terminal::PrivateMode(int mode, bool initial) const {
  auto it = privateModes_.find(mode);
  return it == privateModes_.end() ? initial : it->second;
}

// Indexed by row first, then column: the layout MatchesCells and WaitForCells expect, so a saved
// screen can be compared with a later one.
std::vector<std::vector<Cell>> Terminal::Snapshot() const {
  std::vector<std::vector<Cell>> out(static_cast<size_t>(rows_));
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < cols_; ++c) out[static_cast<size_t>(r)].push_back(At(c, r));
  return out;
}

namespace {

// Letters for the attributes of a picture, in order of first appearance.
struct AttrLetters {
  std::map<int, char> letterOf;
  std::vector<int> order;
  char LetterFor(int attr) {
    auto it = letterOf.find(attr);
    if (it != letterOf.end()) return it->second;
    static const char pool[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    size_t i = order.size();
    // The array's size includes the closing NUL, hence the minus one: 62 letters and digits are
    // available. Attributes after that share '*' but still get their own legend lines.
    char letter = i < sizeof pool - 1 ? pool[i] : '*';
    letterOf[attr] = letter;
    order.push_back(attr);
    return letter;
  }
  std::string LegendText() const {
    std::ostringstream s;
    for (int a : order) s << "  " << letterOf.at(a) << " = " << AttrName(static_cast<uint8_t>(a)) << "\n";
    return s.str();
  }
};

std::string PrintableGlyph(char32_t cp) {
  // Keep the picture one column per cell even for glyphs a log would eat.
  if (cp < 0x20 || cp == 0x7F) return "?";
  return Utf8Of(cp);
}

const char* ShapeName(CursorShape s) {
  return s == CursorShape::Block ? "block" : s == CursorShape::Underline ? "underline" : "bar";
}

const char* MouseName(MouseMode m) {
  return m == MouseMode::Off ? "off" : m == MouseMode::Click ? "click" : m == MouseMode::Drag ? "drag" : "move";
}

// Two header lines whose margin is as wide as the "%3d |" row numbers in Picture. The tens digit
// stands only over each tenth column: column 20 shows 2 above 0, column 23 a blank above 3. Past
// column 99 the tens start again at 0.
std::string Ruler(int cols) {
  std::string tens = "    |", ones = "    |";
  for (int c = 0; c < cols; ++c) {
    tens += c % 10 == 0 ? static_cast<char>('0' + (c / 10) % 10) : ' ';
    ones += static_cast<char>('0' + c % 10);
  }
  return tens + "|\n" + ones + "|\n";
}

}  // namespace

// Draws the screen as two grids of equal size, glyphs and attribute letters, so a cell is found at
// the same place in both. The failure messages end with it.
std::string Terminal::Picture() const {
  AttrLetters letters;
  std::ostringstream text, attrs;
  for (int r = 0; r < rows_; ++r) {
    char num[16];
    std::snprintf(num, sizeof num, "%3d |", r);
    text << num;
    attrs << num;
    for (int c = 0; c < cols_; ++c) {
      Cell cell = At(c, r);
      text << PrintableGlyph(cell.unicode);
      attrs << letters.LetterFor(cell.attr);
    }
    text << "|\n";
    attrs << "|\n";
  }
  Cursor cur = CursorState();
  std::ostringstream s;
  s << "screen " << cols_ << " x " << rows_ << ", cursor at column " << cur.col << ", row "
    << cur.row << (cur.visible ? ", visible " : ", hidden ") << ShapeName(cur.shape)
    << (cur.blink ? " (blinking)" : "") << ", " << (altScreen_ ? "alternate" : "normal")
    << " screen, mouse " << MouseName(mouseMode_) << (PrivateMode(1006) ? " (SGR)" : "");
  if (exitCode_ >= 0) s << ", exited with " << exitCode_;
  s << "\n" << Ruler(cols_) << text.str() << "attributes:\n" << attrs.str() << letters.LegendText();
  return s.str();
}

::testing::AssertionResult Terminal::Matches(int col, int row,
                                             const std::vector<std::string>& text,
                                             const std::vector<std::string>& attrs,
                                             const Legend& legend) const {
  std::ostringstream diffs;
  int failures = 0;
  // The two lists may differ in length, so a caller can check only text or only attributes by
  // leaving the other empty.
  size_t rowCount = std::max(text.size(), attrs.size());
  for (size_t i = 0; i < rowCount; ++i) {
    int r = row + static_cast<int>(i);
    if (i < text.size()) {
      // Text is placed by code point, one per column, while the attribute strings below use one
      // byte per column.
      std::vector<char32_t> want = CodePoints(text[i]);
      for (size_t k = 0; k < want.size(); ++k) {
        int c = col + static_cast<int>(k);
        int wantCode = UnicodeToCp437(want[k]);
        Cell got = At(c, r);
        // Glyphs are compared by CP437 code. The mapped check keeps a filler '?' from matching a
        // real one, and an expected character without a CP437 code is a difference of its own.
        if (wantCode < 0 || got.ch != wantCode || !got.mapped) {
          // Every difference is counted, but only the first 20 are written out, to keep the report
          // readable.
          if (++failures <= 20)
            diffs << "  column " << c << ", row " << r << ": expected '" << Utf8Of(want[k])
                  << "' (" << wantCode << "), shows '" << PrintableGlyph(got.unicode) << "' ("
                  << int(got.ch) << ")\n";
        }
      }
    }
    if (i < attrs.size()) {
      for (size_t k = 0; k < attrs[i].size(); ++k) {
        char m = attrs[i][k];
        // A question mark means that this cell's attribute does not matter, so it cannot serve as
        // a legend key.
        if (m == '?') continue;
        int c = col + static_cast<int>(k);
        auto it = legend.find(m);
        // A marker missing from the legend fails the match, so a typing error in a test cannot
        // pass unnoticed.
        if (it == legend.end()) {
          ++failures;
          diffs << "  marker '" << m << "' is not in the legend\n";
          continue;
        }
        Cell got = At(c, r);
        // A foreign colour fails even when its reduced number happens to equal the expected
        // attribute.
        if (got.attr != it->second || got.foreignColour) {
          if (++failures <= 20)
            diffs << "  column " << c << ", row " << r << ": expected attribute "
                  << AttrName(it->second) << ", shows " << AttrName(got.attr)
                  << (got.foreignColour ? " (not one of the 16 colours)" : "") << "\n";
        }
      }
    }
  }
  if (failures == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << failures << " cells differ from column " << col
                                       << ", row " << row << ":\n"
                                       << diffs.str() << Picture();
}

::testing::AssertionResult Terminal::MatchesCells(
    const std::vector<std::vector<Cell>>& expected) const {
  std::ostringstream diffs;
  int failures = 0;
  // Compares from the top left corner and covers only the cells given; the rest of the screen is
  // not looked at.
  for (size_t r = 0; r < expected.size(); ++r)
    for (size_t c = 0; c < expected[r].size(); ++c) {
      Cell want = expected[r][c];
      Cell got = At(static_cast<int>(c), static_cast<int>(r));
      // Bold, underline, width and the foreign flag take no part in this comparison.
      if (got.ch != want.ch || got.attr != want.attr || got.unicode != want.unicode) {
        if (++failures <= 20)
          diffs << "  column " << c << ", row " << r << ": expected '"
                << PrintableGlyph(want.unicode) << "' (" << int(want.ch) << ") in "
                << AttrName(want.attr) << ", shows '" << PrintableGlyph(got.unicode) << "' ("
                << int(got.ch) << ") in " << AttrName(got.attr) << "\n";
      }
    }
  if (failures == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << failures << " cells differ:\n"
                                       << diffs.str() << Picture();
}

::testing::AssertionResult Terminal::WaitForMatch(int col, int row,
                                                  const std::vector<std::string>& text,
                                                  const std::vector<std::string>& attrs,
                                                  const Legend& legend, int ms) {
  // The wait's own result is dropped. Matching again gives the full report, and since nothing is
  // pumped in between, it judges the same screen as the last try.
  WaitUntil([&] { return bool(Matches(col, row, text, attrs, legend)); }, ms);
  return Matches(col, row, text, attrs, legend);
}

::testing::AssertionResult Terminal::WaitForCells(const std::vector<std::vector<Cell>>& expected,
                                                  int ms) {
  // Same pattern as WaitForMatch: wait first, then compare once more for the message.
  WaitUntil([&] { return bool(MatchesCells(expected)); }, ms);
  return MatchesCells(expected);
}

// Makes a cell to compare with what At returns. Code 0 shows as a blank, so it becomes 32 with a
// space glyph, exactly what At reports for an empty cell.
Cell ExpectedCell(uint8_t ch, uint8_t attr) {
  Cell c;
  c.ch = ch == 0 ? 32 : ch;
  c.attr = attr;
  c.unicode = GlyphOfCode(ch);
  return c;
}

}  // namespace harness
