/*
 * Plays back queued key and mouse events and a hand-set clock, so that input can be driven without
 * a terminal. Time is a shared poll counter: key checks, mouse polls and idle waits each advance
 * it by one, and an event is ready once the counter reaches its due value. The state outlives a
 * single script, so clear it before queueing the next.
 */
#include "platform/script.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

namespace {
struct ScriptedKey {
  BiosKey key;
  uint64_t due;
};
struct ScriptedMouse {
  MouseReport report;
  uint64_t due;
};

std::deque<ScriptedKey> keys;
std::deque<ScriptedMouse> mice;
uint64_t polls = 0;
int lastIdleWait = 0;
MouseReport mouse = {0, 0, false, false};
TimeOfDay timeOfDay = {12, 0, 0, 0};
CalendarDate date = {2001, 3, 5};
uint32_t ticks = 0;
uint64_t idleWithoutScript = 0;

// Looks at the front only: a key due at 5 queued behind one due at 9 waits until 9.
bool KeyDue() { return !keys.empty() && keys.front().due <= polls; }
}  // namespace

void PlatScriptKey(uint8_t ch, uint8_t scan, uint64_t afterPolls) {
  // The delay counts from now, not from the previous key: at poll 10, a delay of 5 gives due 15.
  keys.push_back({{ch, scan}, polls + afterPolls});
}

void PlatScriptMouse(uint16_t x, uint16_t y, bool left, bool right, uint64_t afterPolls) {
  mice.push_back({{x, y, left, right}, polls + afterPolls});
}

void PlatScriptClear() {
  keys.clear();
  mice.clear();
  polls = 0;
  mouse = {0, 0, false, false};
  timeOfDay = {12, 0, 0, 0};
  date = {2001, 3, 5};
  ticks = 0;
  idleWithoutScript = 0;
  lastIdleWait = 0;
}

uint64_t PlatScriptPollCount() { return polls; }
int PlatScriptLastIdleWait() { return lastIdleWait; }
int PlatScriptPendingKeys() { return static_cast<int>(keys.size()); }

bool ScriptKeyWaiting() {
  ++polls;
  return KeyDue();
}

BiosKey ScriptKeyTake() {
  if (keys.empty()) {
    std::fprintf(stderr, "headless key script exhausted: a blocking key read found no key\n");
    std::abort();
  }
  // A blocking read waits for a key that is not due yet.
  if (keys.front().due > polls) polls = keys.front().due;
  BiosKey k = keys.front().key;
  keys.pop_front();
  return k;
}

bool ScriptMouseReset() { return true; }

void ScriptMouseMoveTo(uint16_t x, uint16_t y) {
  mouse.x = x;
  mouse.y = y;
}

MouseReport ScriptMousePoll() {
  ++polls;
  // Motion is taken up to and including the first change of a button.
  while (!mice.empty() && mice.front().due <= polls) {
    MouseReport next = mice.front().report;
    mice.pop_front();
    // With a press and a release both due, this poll returns the press and the next the release;
    // merging them would lose the click.
    bool buttonChange = next.left != mouse.left || next.right != mouse.right;
    mouse = next;
    if (buttonChange) break;
  }
  return mouse;
}

void ScriptIdleWait(int maxMillis) {
  ++polls;
  lastIdleWait = maxMillis;
  // A polling loop that waits while the script has nothing left to give
  // would wait forever; end the test program instead of spinning.
  if (keys.empty() && mice.empty()) {
    // An event still queued, even one not yet due, restarts this count.
    if (++idleWithoutScript > 2000000) {
      std::fprintf(stderr, "headless script exhausted: a polling loop waits for input the script does not give\n");
      std::abort();
    }
  } else {
    idleWithoutScript = 0;
  }
}

void PlatScriptTime(TimeOfDay t) { timeOfDay = t; }
void PlatScriptDate(CalendarDate d) { date = d; }
// Adds to the count; a negative n wraps modulo 2^32 and so steps it back.
void PlatScriptTicks(int n) { ticks += static_cast<uint32_t>(n); }

TimeOfDay ScriptTimeOfDay() { return timeOfDay; }
CalendarDate ScriptDate() { return date; }

uint32_t ScriptTimerTicks() { return ticks; }
