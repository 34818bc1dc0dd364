// The key decoder against any bytes a terminal could send, split into reads
// at any points and with any gaps between them: it must never read or write
// outside its tables, and every queue stays within its capacity.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/key_decoder.h"

namespace {
KeyDecoder decoder;
KeyQueue keys;
MouseQueue mouse;
}  // namespace

// The first byte of each piece is its length (0..255), the second the gap
// before it in milliseconds; the rest is what the terminal sent.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecoderReset(decoder);
  KeyQueueClear(keys);
  MouseQueueClear(mouse, MouseReport{});
  uint64_t now = 1000000;
  size_t at = 0;
  while (at + 2 <= size) {
    size_t n = data[at];
    now += static_cast<uint64_t>(data[at + 1]) * 1000;
    at += 2;
    if (n > size - at) n = size - at;
    decoder.screenHidden = (n & 1) != 0;
    DecoderExpire(decoder, now, keys);
    DecoderFeed(decoder, data + at, n, now, keys, mouse);
    at += n;
    if (keys.count > KeyQueueCapacity || mouse.count > MouseQueueCapacity) std::abort();
    // Some reads are taken out of the queues before the next arrives.
    if ((n & 2) != 0) {
      BiosKey k;
      while (KeyQueuePop(keys, &k)) {
      }
      MouseReport state{};
      while (mouse.count > 0) state = MouseQueueTake(mouse, state);
    }
  }
  DecoderExpire(decoder, now + DecoderEscTimeoutMicros * 2, keys);
  if (DecoderDeadline(decoder) != 0) std::abort();  // nothing left unsettled
  return 0;
}
