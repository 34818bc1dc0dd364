/*
 * Turns the platform's whole keys into single codes or Key values; KbdRead and KbdTake share the
 * pending pair, so either can finish an extended key the other read began.
 */
#include "platform/input.h"
#include "ui/input.h"
#include "ui/keys.h"

uint8_t KbdPending = 0;
uint8_t KbdPendingScan = 0;

void KbdReset() {
  KbdPending = 0;
  KbdPendingScan = 0;
}

uint8_t KbdRead() {
  if (KbdPending == 1) {
    KbdPending = 0;
    return KbdPendingScan;
  }
  BiosKey k = PlatKeyTake();
  if (k.ch != 0) return k.ch;
  KbdPending = 1;
  KbdPendingScan = k.scan;
  return 0;
}

bool KbdPressed() { return PlatKeyWaiting(); }

void KbdIdle() { PlatIdleWait(10); }

bool KbdNextCode(uint8_t* code, KeyExtended extended) {
  if (!KbdPressed()) {
    KbdIdle();
    return false;
  }
  *code = KbdRead();
  if (*code == 0 && extended == KeyExtended::Dropped) {
    // Takes the scan code left pending, which the next read would otherwise return as a character:
    // F2's 60 would pass for '<'.
    KbdRead();
    return false;
  }
  return true;
}

Key KbdTake() {
  if (KbdPending == 1) {
    KbdPending = 0;
    return {0, KbdPendingScan};
  }
  BiosKey k = PlatKeyTake();
  if (k.ch != 0) return {k.ch, 0};
  return {0, k.scan};
}
