/*
 * Writes the operands' values over time as a VCD file. VcdSignalsOf lists the signals, VcdOpen
 * writes the header from them, VcdSample adds what changed since the last sample, and VcdClose
 * ends the file. Text gathers in pending and goes to the file in large pieces; a failed write is
 * only remembered in failed and reported by VcdClose. With a null file, sampling and closing do
 * nothing.
 */
#include "cli/vcd.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "cli/options.h"
#include "cli/output_file.h"
#include "platform/dos_file.h"

namespace {
// Short names from the printable characters "!" to "~", as VCD has them.
std::string IdOf(size_t index) {
  // Digits in base 94, the lowest first: 0 gives "!", 93 gives "~", and 94 gives "!" followed by
  // the character after it. Different indexes therefore never share a name.
  std::string id;
  do {
    id += static_cast<char>('!' + index % 94);
    index /= 94;
  } while (index > 0);
  return id;
}

void Flush(VcdDump& d, bool always) {
  // Short of 64 KiB the text waits, unless always is set. It is cleared even after a failed write,
  // so a full disk does not make pending grow through a long run.
  if (d.file == nullptr || (!always && d.pending.size() < 65536)) return;
  if (!d.pending.empty() && std::fwrite(d.pending.data(), 1, d.pending.size(), d.file) != d.pending.size())
    d.failed = true;
  d.pending.clear();
}

// "#<micros>" on a line of its own, appended piece by piece (see Value).
void AddStamp(VcdDump& d, uint64_t micros) {
  d.pending += '#';
  d.pending += std::to_string(micros);
  d.pending += '\n';
}

// Appended piece by piece: a literal put in front of a temporary string
// makes GCC 12 warn of an overlap that is none.
void Value(VcdDump& d, const VcdSignal& s, uint32_t v) {
  if (s.width == 1) {
    d.pending += v ? '1' : '0';
  } else {
    std::string bits;
    // Each pass puts the lowest bit in front: 5 grows from "1" to "01" to "101". Leading zeros are
    // left out, and 0 itself leaves bits empty, hence the "0" below.
    for (uint32_t rest = v; rest > 0; rest >>= 1) bits.insert(bits.begin(), static_cast<char>('0' + (rest & 1)));
    d.pending += 'b';
    d.pending += bits.empty() ? std::string("0") : bits;
    d.pending += ' ';
  }
  d.pending += s.id + "\n";
}

const char* ScopeOf(uint8_t letter) {
  switch (letter) {
    case 'E':
      return "Eingaenge";
    case 'A':
      return "Ausgaenge";
    case 'M':
      return "Merker";
    case 'T':
      return "Zeiten";
    default:
      return "Zaehler";
  }
}
}  // namespace

std::vector<VcdSignal> VcdSignalsOf(const ProgramFacts& facts, bool vectors) {
  std::vector<VcdSignal> signals;
  auto add = [&](uint8_t letter, int number, int width, int bit) {
    VcdSignal s;
    s.operand = {letter, number};
    s.id = IdOf(signals.size());
    s.width = width;
    s.bit = bit;
    signals.push_back(s);
  };
  auto value = [&](uint8_t letter, int number) {
    // Either one signal of 16 bits, where bit -1 means the whole value, or 16 signals of one bit
    // each, the highest first.
    if (vectors) return add(letter, number, 16, -1);
    for (int bit = 15; bit >= 0; --bit) add(letter, number, 1, bit);
  };
  // Signals of one letter must stay together, since VcdOpen starts a new scope at each change of
  // letter. Inputs and outputs are all listed, the rest only where the program uses them.
  for (int n = 1; n <= 26; ++n) add('E', n, 1, -1);
  for (int n = 1; n <= 26; ++n) add('A', n, 1, -1);
  for (int n : facts.flagsUsed) add('M', n, 1, -1);
  for (int n : facts.timersUsed) value('T', n);
  for (int n : facts.countersUsed) value('Z', n);
  return signals;
}

bool VcdOpen(VcdDump& d, const std::string& path, std::vector<VcdSignal> signals,
             const std::vector<std::string>& keep, std::string* problem) {
  d = VcdDump{};
  // The dump never takes the place of the program or a scenario.
  d.file = OpenOutputFile(path, keep, problem);
  if (d.file == nullptr) return false;
  d.signals = std::move(signals);
  d.last.assign(d.signals.size(), 0);
  // The header only goes into pending here; it reaches the file with a later flush.
  d.pending = "$version Kalvex " + std::string(KalvexVersion) + " $end\n$timescale 1 us $end\n$scope module kalvex $end\n";
  uint8_t scope = 0;
  for (const VcdSignal& s : d.signals) {
    if (s.operand.letter != scope) {
      if (scope != 0) d.pending += "$upscope $end\n";
      scope = s.operand.letter;
      d.pending += std::string("$scope module ") + ScopeOf(scope) + " $end\n";
    }
    std::string name = OperandName(s.operand) + (s.bit >= 0 ? "[" + std::to_string(s.bit) + "]" : std::string());
    d.pending += "$var wire " + std::to_string(s.width) + " " + s.id + " " + name + " $end\n";
  }
  if (scope != 0) d.pending += "$upscope $end\n";
  d.pending += "$upscope $end\n$enddefinitions $end\n";
  return true;
}

void VcdSample(VcdDump& d, uint64_t micros) {
  if (d.file == nullptr) return;
  bool stamped = false;
  for (size_t i = 0; i < d.signals.size(); ++i) {
    const VcdSignal& s = d.signals[i];
    uint32_t v = OperandValue(s.operand);
    if (s.bit >= 0) v = (v >> s.bit) & 1u;
    // The first sample writes every signal, as the starting values in $dumpvars. After that a
    // signal appears only when it differs from last, and a sample without changes adds nothing,
    // not even a stamp.
    if (d.sampled && v == d.last[i]) continue;
    if (!stamped) {
      // Changes at the time of the last stamp (inputs set before the next
      // scan) join it.
      if (!d.sampled || micros > d.stamp) AddStamp(d, micros);
      d.stamp = micros;
      if (!d.sampled) d.pending += "$dumpvars\n";
      stamped = true;
    }
    Value(d, d.signals[i], v);
    d.last[i] = v;
  }
  if (!d.sampled && stamped) d.pending += "$end\n";
  // Set only after the loop, because every signal in it must still see that this is the first
  // sample.
  d.sampled = true;
  Flush(d, false);
}

bool VcdClose(VcdDump& d, uint64_t micros) {
  if (d.file == nullptr) return true;
  // A last stamp carries the dump on to the end of the run, even if nothing changed for a while
  // before it.
  if (micros > d.stamp) AddStamp(d, micros);
  Flush(d, true);
  // fclose may still have buffered data to write, so its failure counts as a failed dump too.
  if (std::fclose(d.file) != 0) d.failed = true;
  d.file = nullptr;
  return !d.failed;
}
