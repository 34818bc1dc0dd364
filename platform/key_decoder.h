// Turns the bytes a terminal sends into BIOS key codes and mouse reports.
// Pure: no system calls; the caller hands in the bytes and the time they
// arrived, and asks again after the Esc timeout so that a lone Esc is told
// apart from the first byte of a sequence.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/input.h"

// The BIOS buffer holds 15 keys; a terminal delivers a burst (a fast typist,
// a paste) in one read, so it holds more here.
inline constexpr int KeyQueueCapacity = 256;

struct KeyQueue {
  BiosKey keys[KeyQueueCapacity];
  uint16_t head;
  uint16_t count;
};

void KeyQueueClear(KeyQueue& q);
// False when the queue is full: the key is dropped, as the BIOS drops it.
bool KeyQueuePush(KeyQueue& q, BiosKey k);
bool KeyQueuePop(KeyQueue& q, BiosKey* k);

// Mouse reports in arrival order. Motion after motion is merged into one
// entry, so only button changes take room and a click is never lost.
inline constexpr int MouseQueueCapacity = 256;

struct MouseEvent {
  MouseReport report;
  bool buttonChange;  // the buttons differ from the entry before it
};

struct MouseQueue {
  MouseEvent events[MouseQueueCapacity];
  uint16_t head;
  uint16_t count;
  MouseReport last;  // the state after every queued entry
};

void MouseQueueClear(MouseQueue& q, MouseReport state);
void MouseQueuePush(MouseQueue& q, MouseReport r);
// The state a poll reports, starting from current: queued motion is taken up
// to and including the next button change, so each change is seen by one poll.
MouseReport MouseQueueTake(MouseQueue& q, MouseReport current);

// How long a lone Esc waits for the rest of a sequence.
inline constexpr uint64_t DecoderEscTimeoutMicros = 25000;
// The longest sequence kept across reads; longer ones are skipped whole.
inline constexpr int DecoderPendingCapacity = 64;
// The most bytes one DecoderFeed call takes in one piece (it loops over more).
inline constexpr int DecoderChunk = 4096;

enum class DecoderMode : uint8_t { Normal, String, SkipCsi };

struct KeyDecoder {
  uint8_t pending[DecoderPendingCapacity];  // an unfinished sequence
  uint8_t pendingLen;
  DecoderMode mode;
  uint64_t lastByteMicros;
  // The program's screen is not on the terminal (it is too small): a click
  // would land on cells the user cannot see, so only releases count.
  bool screenHidden;
  uint8_t work[DecoderPendingCapacity + DecoderChunk];
};

void DecoderReset(KeyDecoder& d);
void DecoderFeed(KeyDecoder& d, const uint8_t* bytes, size_t n, uint64_t nowMicros,
                 KeyQueue& keys, MouseQueue& mouse);
// Settles an unfinished sequence once the timeout has passed: a lone Esc
// becomes the Esc key, Esc O becomes Alt-O, anything else is dropped.
void DecoderExpire(KeyDecoder& d, uint64_t nowMicros, KeyQueue& keys);
// When DecoderExpire has something to settle (0: nothing is unfinished).
uint64_t DecoderDeadline(const KeyDecoder& d);
