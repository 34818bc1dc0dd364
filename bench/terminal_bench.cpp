// What the terminal costs: bytes and time of a whole frame and of one
// changed cell, and how fast the decoder eats input.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <unistd.h>

#include <string>

#include "platform/key_decoder.h"
#include "platform/platform.h"
#include "platform/renderer.h"
#include "platform/session.h"
#include "platform/terminal.h"
#include "platform/video.h"
#include "ui/screen.h"

namespace {

// The editor's kind of screen: desktop shade, a framed box, a menu bar.
void DrawBusyScreen() {
  // Headless start comes first, so that the drawing below goes to the in-memory screen.
  PlatStartHeadless();
  ScrDesktop();
  ScrWriteHotText(0, 0, "    ~Datei    ~Ausführen    ~Port    ~Help    ~DOS shell"_cp);
  ScrFillBox(10, 2, 69, 22, 31);
  ScrDoubleFrame(10, 2, 69, 22, 31);
  // Rows 3 to 21 lie strictly between the frame's top row 2 and bottom row 22, so the text leaves
  // both borders intact.
  for (uint8_t row = 3; row < 22; ++row) ScrWriteText(6, row, 30, "U  E      1"_cp);
  ScrShadowBox(70, 3, 71, 22);
  ScrShadowRow(12, 23, 71);
  VidSetCursor(0, 3, 11);
  VidSetCursorShape(11, 12);
}

// Shared by the render benchmarks and kept from one to the next, which is why each of them
// invalidates it before its first frame.
RenderState state;
char buffer[RenderBufferBytes];

void BM_RenderWholeFrame(benchmark::State& s) {
  DrawBusyScreen();
  size_t bytes = 0;
  for (auto _ : s) {
    // Must stay inside the loop: without it the second pass would find the screen already drawn
    // and time an unchanged frame.
    RenderInvalidate(state);
    bytes = RenderFrame(state, VideoPages[0], VidGetCursorShape(), {16, true}, buffer);
    benchmark::DoNotOptimize(buffer);
  }
  s.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderWholeFrame);

void BM_RenderWholeFrame8Colours(benchmark::State& s) {
  DrawBusyScreen();
  size_t bytes = 0;
  for (auto _ : s) {
    RenderInvalidate(state);
    // Same screen as in the 16-colour benchmark, so the two byte counts can be compared directly.
    bytes = RenderFrame(state, VideoPages[0], VidGetCursorShape(), {8, true}, buffer);
    benchmark::DoNotOptimize(buffer);
  }
  s.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderWholeFrame8Colours);

void BM_RenderOneChangedCell(benchmark::State& s) {
  DrawBusyScreen();
  RenderInvalidate(state);
  // An untimed full frame first, so that the first timed one has only the changed cell to send.
  RenderFrame(state, VideoPages[0], VidGetCursorShape(), {16, true}, buffer);
  size_t bytes = 0;
  uint8_t c = 'A';
  for (auto _ : s) {
    VideoPages[0].ch[12][40] = c;
    // A and B take turns, so each pass differs from the frame before; a fixed letter would change
    // nothing from the second pass on.
    c = c == 'A' ? 'B' : 'A';
    bytes = RenderFrame(state, VideoPages[0], VidGetCursorShape(), {16, true}, buffer);
    benchmark::DoNotOptimize(buffer);
  }
  s.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderOneChangedCell);

void BM_RenderNothingChanged(benchmark::State& s) {
  DrawBusyScreen();
  RenderInvalidate(state);
  RenderFrame(state, VideoPages[0], VidGetCursorShape(), {16, true}, buffer);
  for (auto _ : s) {
    size_t n = RenderFrame(state, VideoPages[0], VidGetCursorShape(), {16, true}, buffer);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_RenderNothingChanged);

// Typing, umlauts, cursor and function keys, Alt letters and mouse reports.
std::string MixedInput() {
  // The literal is split after the last \x1b of its first line because a hex escape takes every
  // hex digit that follows: "\x1be" would be read as one number.
  std::string unit =
      "UE1\r=A1\rPE\r\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\x1b[A\x1b[B\x1bOP\x1b[21~\x1b[6;5~\x1b"
      "e\x1b[<0;10;5M\x1b[<32;11;5M\x1b[<0;11;5m\x7f\t";
  // Whole units only, so no escape sequence is cut at the end: 55 units of 74 bytes make 4070.
  std::string all;
  while (all.size() < 4000) all += unit;
  return all;
}

void BM_DecodeMixedInput(benchmark::State& s) {
  static KeyDecoder decoder;
  static KeyQueue keys;
  static MouseQueue mice;
  // The statics outlive the call, and the library may call this function several times, so decoder
  // and mouse queue are reset here.
  DecoderReset(decoder);
  MouseQueueClear(mice, {0, 0, false, false});
  std::string input = MixedInput();
  uint64_t keyCount = 0;
  for (auto _ : s) {
    // Emptied before each feed, so that count covers this pass alone and keys do not pile up.
    KeyQueueClear(keys);
    DecoderFeed(decoder, reinterpret_cast<const uint8_t*>(input.data()), input.size(), 1, keys, mice);
    keyCount += keys.count;
    // The last mouse state is handed back as the new starting state, so the mouse carries on from
    // pass to pass.
    MouseQueueClear(mice, mice.last);
  }
  s.SetBytesProcessed(static_cast<int64_t>(s.iterations() * input.size()));
}
BENCHMARK(BM_DecodeMixedInput);

void BM_DecodeTypedText(benchmark::State& s) {
  static KeyDecoder decoder;
  static KeyQueue keys;
  static MouseQueue mice;
  DecoderReset(decoder);
  std::string input(200, 'x');
  for (auto _ : s) {
    KeyQueueClear(keys);
    DecoderFeed(decoder, reinterpret_cast<const uint8_t*>(input.data()), input.size(), 1, keys, mice);
    benchmark::DoNotOptimize(keys.count);
  }
  s.SetBytesProcessed(static_cast<int64_t>(s.iterations() * input.size()));
}
BENCHMARK(BM_DecodeTypedText);

}  // namespace

namespace {

// The simulator asks once per step whether a key waits: on a real terminal
// (a pseudo-terminal here) that must stay cheap.
void BM_KeyWaitingOnATerminal(benchmark::State& s) {
  int master, slave;
  winsize ws = {25, 80, 0, 0};
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
    s.SkipWithError("no pseudo-terminal");
    return;
  }
  // The real input and output are kept aside before the pseudo-terminal takes over descriptors 0
  // and 1.
  int savedIn = dup(0), savedOut = dup(1);
  dup2(slave, 0);
  dup2(slave, 1);
  SessionOptions options;
  bool started = SessionStart(options);
  uint64_t calls = 0;
  for (auto _ : s) {
    // Nothing is written to the master, so this times the answer when no key has been typed.
    benchmark::DoNotOptimize(TermKeyWaiting());
    ++calls;
  }
  // Ended while 0 and 1 still lead to the pseudo-terminal, before the real ones return.
  if (started) SessionEnd();
  dup2(savedIn, 0);
  dup2(savedOut, 1);
  close(savedIn);
  close(savedOut);
  close(slave);
  close(master);
  PlatStartHeadless();
  // Reported only here, so that a failed start also passes through the clean-up above.
  if (!started) s.SkipWithError("session did not start");
}
BENCHMARK(BM_KeyWaitingOnATerminal);

}  // namespace
