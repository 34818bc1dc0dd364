// The keyboard buffer and the mouse driver on a terminal: bytes from the
// tty through the decoder into the key and mouse queues.
#include "platform/terminal.h"

#include <cerrno>
#include <poll.h>
#include <ctime>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/key_decoder.h"
#include "platform/session.h"
#include "platform/session_tty.h"
#include "platform/signals.h"
#include "platform/state_pipe.h"
#include "platform/wait_sources.h"

namespace {

// The simulator asks for a key once per step; the tty is looked at no more
// often than this, and in between the answer comes from the buffer.
constexpr uint64_t LookIntervalMicros = 250;

KeyQueue keys;
MouseQueue mice;
KeyDecoder decoder;
MouseReport mouseNow = {0, 0, false, false};
bool mouseReporting = false;
uint64_t lastLook = 0;
uint8_t readBuffer[DecoderChunk];

// Waits up to timeoutMicros (-1: no limit, 0: just look) for bytes or a
// signal and decodes what came; true when something arrived. The wait has
// microsecond resolution, so a pace deadline is met, not rounded up.
// waiting: the program has nothing to do and gives the processor back.
bool ReadInput(int64_t timeoutMicros, bool waiting) {
  uint64_t deadline = DecoderDeadline(decoder);
  if (deadline != 0) {
    uint64_t now = PlatMonotonicMicros();
    int64_t left = now >= deadline ? 0 : static_cast<int64_t>(deadline - now);
    if (timeoutMicros < 0 || left < timeoutMicros) timeoutMicros = left;
  }
  // No byte gives more than one key, so reading no more bytes than the
  // buffer has room for loses nothing while the program takes its keys: the
  // rest of a paste waits in the tty. An unfinished Esc may still become a
  // key of its own: room for it too.
  int room = KeyQueueCapacity - keys.count - (deadline != 0 ? 1 : 0);
  // A program that waits while its buffer is full is not taking keys (the
  // main loop skips the keyboard while a mouse button is held down). The tty
  // is read all the same, so that the release and every later report still
  // arrive; the keys that find no room are dropped, as a full BIOS buffer
  // dropped them.
  bool readAnyway = room <= 0 && waiting;
  // The other watched descriptors (a server's sockets) are served within
  // the same wait, as they become ready; unless serving one ends the wait,
  // it goes on for the time that is left.
  uint64_t until = timeoutMicros < 0 ? 0 : PlatMonotonicMicros() + static_cast<uint64_t>(timeoutMicros);
  pollfd fds[2 + PlatWaitSourceMost] = {{room > 0 || readAnyway ? SessionInputFd() : -1, POLLIN, 0},
                                        {SignalsWakeFd(), POLLIN, 0}};
  int ready = 0;
  bool served = false;
  for (;;) {
    int extra = PlatWaitSourcesFill(fds + 2, PlatWaitSourceMost);
    int64_t left = timeoutMicros;
    uint64_t now = PlatMonotonicMicros();
    if (timeoutMicros > 0) left = now >= until ? 0 : static_cast<int64_t>(until - now);
    if (PlatWaitSourcesPending()) left = 0;
    // What the screen shows now goes to the classroom server; a change held
    // back by the gap wakes this wait when it may be sent.
    PlatStatePipeLook(now);
    uint64_t lookDue = PlatStatePipeDue();
    bool wakeForLook = false;
    if (lookDue != 0) {
      int64_t toLook = lookDue > now ? static_cast<int64_t>(lookDue - now) : 0;
      if (left < 0 || toLook < left) {
        left = toLook;
        wakeForLook = true;
      }
    }
    timespec wait = {static_cast<time_t>(left / 1000000), static_cast<long>(left % 1000000) * 1000};
    fds[0].revents = fds[1].revents = 0;
    ready = ppoll(fds, static_cast<nfds_t>(2 + extra), left < 0 ? nullptr : &wait, nullptr);
    if (ready < 0) break;
    bool own = (fds[0].revents | fds[1].revents) != 0;
    if (extra > 0 && (ready > (own ? 1 : 0) || PlatWaitSourcesPending()))
      served |= PlatWaitSourcesServe(fds + 2, extra);
    if (own || served) break;
    // Woken only to send the state: the caller's wait goes on.
    if (wakeForLook && ready == 0 && timeoutMicros != 0) continue;
    // Only a socket was served: wait on for what is left of the time.
    if (timeoutMicros == 0 || (timeoutMicros > 0 && PlatMonotonicMicros() >= until)) {
      ready = 0;
      break;
    }
  }
  if (ready > 0) {
    if (fds[1].revents) SignalsDrainWake();
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      size_t want = room > 0 && static_cast<size_t>(room) < sizeof readBuffer ? static_cast<size_t>(room)
                                                                             : sizeof readBuffer;
      ssize_t n = read(SessionInputFd(), readBuffer, want);
      if (n > 0) {
        // An Esc read earlier and left alone past its timeout was a lone Esc,
        // whatever follows it now.
        uint64_t now = PlatMonotonicMicros();
        DecoderExpire(decoder, now, keys);
        // A resize noted meanwhile decides whether these clicks can land.
        SessionService();
        decoder.screenHidden = SessionScreenHidden();
        DecoderFeed(decoder, readBuffer, static_cast<size_t>(n), now, keys, mice);
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        SessionHangUp();
      }
    }
  }
  DecoderExpire(decoder, PlatMonotonicMicros(), keys);
  SessionService();
  return ready > 0 || served;
}

// A look at the tty when one is due; true when it looked.
bool LookWhenDue() {
  uint64_t now = PlatMonotonicMicros();
  if (now - lastLook < LookIntervalMicros) return false;
  lastLook = now;
  SessionService();
  if (!SessionLive()) return true;
  SessionFlush(false);
  ReadInput(0, false);
  return true;
}

}  // namespace

void TermInputRetaken() {
  DecoderReset(decoder);
  mouseNow.left = mouseNow.right = false;
  MouseQueueClear(mice, mouseNow);
}

bool TermKeyWaiting() {
  LookWhenDue();
  return keys.count > 0;
}

BiosKey TermKeyTake() {
  BiosKey k;
  for (;;) {
    SessionService();
    // No terminal to wait on (or it is going away while the rescue runs):
    // Esc, the answer that cancels.
    if (!SessionLive() || SessionHangingUp()) return {27, 1};
    if (KeyQueuePop(keys, &k)) {
      SessionFlush(false);
      return k;
    }
    SessionFlush(true);
    ReadInput(-1, false);
  }
}

bool TermMouseReset() {
  if (!SessionLive()) return false;
  if (!mouseReporting) {
    // A reset driver puts its pointer in the middle of the screen. Later
    // resets (the print dialog resets on every pass) change nothing: the
    // terminal knows where the pointer really is, and a button held down
    // stays down, as the hardware under a DOS driver does.
    mouseReporting = true;
    SessionMouseReporting(true);
    mouseNow = {320, 96, false, false};
    MouseQueueClear(mice, mouseNow);
  }
  return true;
}

void TermMouseMoveTo(uint16_t x, uint16_t y) {
  // The terminal draws its own pointer and cannot be told where; the report
  // says the new place until the mouse moves.
  mouseNow.x = x;
  mouseNow.y = y;
  mice.last.x = x;
  mice.last.y = y;
}

MouseReport TermMousePoll() {
  LookWhenDue();
  if (!mouseReporting) return {mouseNow.x, mouseNow.y, false, false};
  mouseNow = MouseQueueTake(mice, mouseNow);
  return mouseNow;
}

void TermIdleWait(int maxMillis) {
  SessionService();
  if (!SessionLive()) return;
  SessionFlush(true);
  ReadInput(maxMillis < 0 ? 0 : static_cast<int64_t>(maxMillis) * 1000, true);
}

bool TermIdleUntil(uint64_t untilMicros) {
  SessionService();
  if (!SessionLive()) return false;
  SessionFlush(true);
  uint64_t now = PlatMonotonicMicros();
  bool arrived = ReadInput(now >= untilMicros ? 0 : static_cast<int64_t>(untilMicros - now), false);
  // The wait has just looked at the tty: the next key poll needs no look of
  // its own.
  lastLook = arrived ? PlatMonotonicMicros() : untilMicros;
  return arrived;
}
