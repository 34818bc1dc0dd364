#include "platform/session.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/renderer.h"
#include "platform/session_tty.h"
#include "platform/signals.h"
#include "platform/tty_foreground.h"
#include "platform/video.h"

namespace {

// Alternate screen (it also saves the cursor), bracketed paste off (a paste
// is typed keys), no autowrap (the last column of a row never scrolls), the
// terminal's cursor hidden until the first frame places it.
constexpr char EnterSequence[] = "\x1b[?1049h\x1b[?2004l\x1b[?7l\x1b[?25l";
constexpr char MouseOnSequence[] = "\x1b[?1002h\x1b[?1006h";
// The terminal as a shell expects it: default colours, no mouse reports,
// autowrap, the default cursor shown, the normal screen and its cursor.
constexpr char RestoreSequence[] =
    "\x1b[0m\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[?7h\x1b[0 q\x1b[?25h\x1b[?1049l";
constexpr char RestoreSequenceNoShape[] =
    "\x1b[0m\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[?7h\x1b[?25h\x1b[?1049l";

// At most about 60 frames a second while a loop polls without pause.
constexpr uint64_t FrameIntervalMicros = 16000;

int inFd = -1;
int outFd = -1;
termios original;
bool active = false;     // taken by SessionStart, until SessionEnd
bool suspended = false;  // handed to a child
bool mouseOn = false;
bool outputDead = false;
bool hangupRunning = false;
void (*rescueRoutine)() = nullptr;
char exitNote[1024] = "";
int exitNoteCode = 0;
bool atExitInstalled = false;

RenderOptions renderOptions = {16, true};
RenderState renderState;
bool tooSmall = false;
bool tooSmallShown = false;
uint32_t sentGeneration = 0;
uint64_t lastFrameMicros = 0;
char frame[RenderBufferBytes];

const char* Restore() { return renderOptions.cursorShapes ? RestoreSequence : RestoreSequenceNoShape; }
size_t RestoreLength() {
  return renderOptions.cursorShapes ? sizeof RestoreSequence - 1 : sizeof RestoreSequenceNoShape - 1;
}

// One write for the whole buffer, retried until it is out; a terminal that
// is gone is noted for the hang-up path.
void WriteAll(const char* p, size_t n) {
  if (outFd < 0 || outputDead) return;
  while (n > 0) {
    ssize_t k = write(outFd, p, n);
    if (k > 0) {
      p += k;
      n -= static_cast<size_t>(k);
    } else if (k < 0 && errno == EINTR) {
      continue;
    } else if (k < 0 && errno == EAGAIN) {
      pollfd pfd = {outFd, POLLOUT, 0};
      poll(&pfd, 1, 100);
    } else {
      outputDead = true;
      Signals.hangup = true;
      return;
    }
  }
}

void WriteText(const char* s) { WriteAll(s, std::strlen(s)); }

termios RawModes(bool interruptIsBreak) {
  termios t = original;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  // ISIG stays: Ctrl-C is the break (or, disabled, the key 3) and Ctrl-Z
  // suspends; no key quits, and Ctrl-C keeps the keys typed before it.
  t.c_lflag |= ISIG | NOFLSH;
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  t.c_cc[VQUIT] = _POSIX_VDISABLE;
  if (!interruptIsBreak) t.c_cc[VINTR] = _POSIX_VDISABLE;
  return t;
}
termios rawModes;

void QuerySize() {
  winsize ws;
  int cols = 80, rows = 25;
  if (ioctl(inFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    cols = ws.ws_col;
    rows = ws.ws_row;
  }
  tooSmall = cols < VidColumns || rows < VidRows;
  tooSmallShown = false;
  // Terminals differ in what a resize does to the cells; draw them all again.
  RenderInvalidate(renderState);
}

// Makes this process group the terminal's foreground again after a child
// (one that took it may not have given it back); without it tcsetattr would
// stop us. Only then: a job the user sent to the background stays there.
void TakeForeground() {
  pid_t group = getpgrp();
  if (tcgetpgrp(inFd) == group) return;
  TtySetForeground(inFd, group);
}

// Raw modes, our screen, and a whole redraw at the next flush.
void TakeTerminal() {
  tcsetattr(inFd, TCSADRAIN, &rawModes);
  WriteText(EnterSequence);
  if (mouseOn) WriteText(MouseOnSequence);
  SignalsTerminalTaken(true);
  QuerySize();
}

void GiveBackTerminal() {
  SignalsTerminalTaken(false);
  // The modes first, then the screen: once our screen is seen to go, what
  // the user types is already read as the shell will read it (a line, Enter
  // as a line end), not as raw bytes that the shell would get as "exit\r".
  tcsetattr(inFd, TCSADRAIN, &original);
  WriteAll(Restore(), RestoreLength());
}

void StopForUser() {
  GiveBackTerminal();
  // Stop the way the terminal's Ctrl-Z would: the whole process group.
  struct sigaction dfl, ours;
  std::memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &ours);
  kill(0, SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
  Signals.continued = false;
  TakeTerminal();
  TermInputRetaken();
  SessionFlush(true);
}

void EndAtExit() { SessionEnd(); }

void Flush(bool force) {
  if (!active || suspended || outputDead) return;
  if (tooSmall) {
    if (!tooSmallShown) {
      WriteAll(frame, RenderTooSmall(renderState, frame));
      tooSmallShown = true;
    }
    return;
  }
  if (renderState.valid && sentGeneration == VidPage0Generation) return;
  uint64_t now = PlatMonotonicMicros();
  if (!force && now - lastFrameMicros < FrameIntervalMicros) return;
  uint32_t generation = VidPage0Generation;
  size_t n = RenderFrame(renderState, VideoPages[0], VidGetCursorShape(), renderOptions, frame);
  WriteAll(frame, n);
  sentGeneration = generation;
  lastFrameMicros = now;
}

void ReadTerminalKind() {
  renderOptions = {16, true};
  const char* term = std::getenv("TERM");
  // The Linux console has a cursor-shape sequence of its own.
  if (term != nullptr && std::strncmp(term, "linux", 5) == 0) renderOptions.cursorShapes = false;
  if (TermColorCount(outFd) == 8) renderOptions.colors = 8;
}

}  // namespace

bool SessionStart(const SessionOptions& options) {
  if (active) return true;
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &original) != 0) {
    std::fprintf(stderr, "%s: kein Terminal an der Standardeingabe\n", program_invocation_short_name);
    return false;
  }
  inFd = STDIN_FILENO;
  // Standard output sent elsewhere: the screen still goes to the terminal.
  outFd = STDOUT_FILENO;
  if (!isatty(outFd)) {
    outFd = open("/dev/tty", O_WRONLY | O_CLOEXEC);
    if (outFd < 0) outFd = STDIN_FILENO;
  }
  outputDead = false;
  ReadTerminalKind();
  rawModes = RawModes(options.interruptIsBreak);
  SignalsPrepareRestore(inFd, outFd, original, Restore(), RestoreLength());
  SignalsInstall(options.interruptIsBreak);
  if (!atExitInstalled) {
    std::atexit(EndAtExit);
    atExitInstalled = true;
  }
  PlatMode = PlatformMode::Terminal;
  VidReset();
  active = true;
  suspended = false;
  mouseOn = false;
  TakeTerminal();
  TermInputRetaken();
  sentGeneration = VidPage0Generation - 1;
  return true;
}

void SessionEnd() {
  if (!active) return;
  if (suspended) {
    active = false;
    SignalsChildRuns(false);
    SignalsUninstall();
    return;
  }
  Flush(true);
  GiveBackTerminal();
  SignalsUninstall();
  active = false;
  mouseOn = false;
}

void SessionSuspend() {
  if (!active || suspended) return;
  Flush(true);
  GiveBackTerminal();
  SignalsChildRuns(true);
  suspended = true;
}

void SessionResume() {
  if (!active || !suspended) return;
  suspended = false;
  SignalsChildRuns(false);
  Signals.stop = false;
  Signals.continued = false;
  Signals.resized = false;
  TakeForeground();
  TakeTerminal();
  TermInputRetaken();
  Flush(true);
}

void SessionWriteText(const char* utf8) {
  if (active && suspended) WriteText(utf8);
}

void SessionFlush(bool force) { Flush(force); }

void SessionInstallBreakFlag(volatile uint8_t* flag) { SignalsSetBreakFlag(flag); }

void SessionOnHangup(void (*rescue)()) { rescueRoutine = rescue; }

void SessionSayAtExit(const char* text, int exitCode) {
  std::snprintf(exitNote, sizeof exitNote, "%s", text);
  exitNoteCode = exitCode;
}

// ---------------------------------------------------------------- for the input side

bool SessionLive() { return active && !suspended; }

int SessionInputFd() { return inFd; }

bool SessionScreenHidden() { return tooSmall; }

void SessionService() {
  if (!active) return;
  if (Signals.hangup && !hangupRunning) SessionHangUp();
  if (suspended) return;
  if (Signals.stop) {
    Signals.stop = false;
    StopForUser();
  }
  if (Signals.continued) {
    // Stopped from outside (kill -STOP, a background job brought back): the
    // shell may have changed the modes and the screen meanwhile.
    Signals.continued = false;
    TakeTerminal();
    Flush(true);
  }
  if (Signals.resized) {
    Signals.resized = false;
    QuerySize();
    Flush(true);
  }
}

void SessionHangUp() {
  if (hangupRunning) return;
  hangupRunning = true;
  if (rescueRoutine) rescueRoutine();
  if (active) {
    // The terminal may be gone: a failing write must not block the exit.
    if (!suspended) GiveBackTerminal();
    SignalsUninstall();
    active = false;
  }
  if (exitNote[0] != 0) {
    ssize_t ignored = write(STDERR_FILENO, exitNote, std::strlen(exitNote));
    (void)ignored;
  }
  // A signal other than a hang-up or a termination ends the program as it
  // would have without the rescue, so whoever sent it sees it.
  if (int sig = Signals.endSignal; sig != 0) {
    signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    sigprocmask(SIG_UNBLOCK, &one, nullptr);
    raise(sig);
  }
  std::exit(exitNoteCode);
}

bool SessionHangingUp() { return hangupRunning; }

void SessionMouseReporting(bool on) {
  bool was = mouseOn;
  mouseOn = on;
  if (SessionLive() && on && !was) WriteText(MouseOnSequence);
}
