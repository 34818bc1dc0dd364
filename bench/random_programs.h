// Random full-size programs of one kind of instruction each, for the engine
// benchmarks: a program that repeats a short block lets the processor learn
// the block's order of handlers and reports two to three times the speed of
// a learner's program, whose lines do not repeat. The seed is fixed, so
// every run measures the same programs.
#pragma once
#include <cstdint>
#include <random>
#include <string>

#include "core/store.h"

namespace bench_programs {

enum class Kind { BitLogic, TimersCounters, Accumulators, Mixed };

// "U E 1" with the operation in columns 1..4, the operand letters in 4..5
// and the number right-aligned to column 11, as the checker leaves a line.
inline ProgramLine Line(const std::string& op, const std::string& operand, int number, bool withNumber) {
  ProgramLine line;
  for (size_t i = 0; i < op.size() && i < 4; ++i) line.Set(static_cast<int>(1 + i), static_cast<uint8_t>(op[i]));
  for (size_t i = 0; i < operand.size() && i < 2; ++i)
    line.Set(static_cast<int>(4 + i), static_cast<uint8_t>(operand[i]));
  if (withNumber) {
    std::string digits = std::to_string(number);
    for (size_t i = 0; i < digits.size(); ++i)
      line.Set(static_cast<int>(12 - digits.size() + i), static_cast<uint8_t>(digits[i]));
  }
  return line;
}

class Maker {
 public:
  explicit Maker(uint32_t seed) : rng_(seed) {}
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  bool Chance(int percent) { return Pick(100) < percent; }

  // Fills lines 1..3999 and "PE" at 4000.
  void Fill(Kind kind) {
    ClearStore();
    n_ = 0;
    depth_ = 0;
    while (n_ < MaxLines - 1) {
      Kind k = kind;
      if (k == Kind::Mixed) k = static_cast<Kind>(Pick(3));
      switch (k) {
        case Kind::BitLogic: BitLogic(); break;
        case Kind::TimersCounters: TimersCounters(); break;
        default: Accumulators(); break;
      }
    }
    StoreLine(MaxLines) = Line("PE", "", 0, false);
    LastLine = MaxLines;
  }

 private:
  void Put(const std::string& op, const std::string& operand = "", int number = 0, bool withNumber = true) {
    if (n_ >= MaxLines - 1) return;
    StoreLine(static_cast<LineNumber>(++n_)) = Line(op, operand, number, withNumber && !operand.empty());
  }
  // Mostly a few elements, so that lines meet each other's results.
  void Bit(const char* op) {
    static const char* const letters[] = {"E", "A", "M"};
    const char* l = letters[Pick(3)];
    Put(op, l, 1 + Pick(std::string(l) == "M" ? 64 : 26));
  }
  void Store() {
    static const char* const ops[] = {"=", "=", "S", "R"};
    Put(ops[Pick(4)], Chance(50) ? "A" : "M", 1 + Pick(26));
  }

  void BitLogic() {
    static const char* const logic[] = {"U", "UN", "O", "ON"};
    int r = Pick(20);
    if (r < 12) {
      Bit(logic[Pick(4)]);
    } else if (r < 16) {
      Store();
    } else if (r < 18 && depth_ < 6) {
      Put(Chance(50) ? "U(" : "O(");
      ++depth_;
    } else if (depth_ > 0) {
      Put(")");
      --depth_;
    } else if (r == 19) {
      Put("NO");
    } else {
      Bit(logic[Pick(4)]);
    }
  }

  void TimersCounters() {
    int r = Pick(10);
    int t = 1 + Pick(64), z = 1 + Pick(64);
    switch (r) {
      case 0: Bit("U"); Put("L", "KT", 1 + Pick(50)); Put(Chance(50) ? "SE" : "SI", "T", t); break;
      case 1: Put(Chance(50) ? "U" : "UN", "T", t); break;
      case 2: Put(Chance(50) ? "ZV" : "ZR", "Z", z); break;
      case 3: Put("L", "KZ", Pick(100)); Put("S", "Z", z); break;
      case 4: Put("R", "Z", z); break;
      case 5: Put(Chance(50) ? "U" : "ON", "Z", z); break;
      case 6: Put("=", "A", 1 + Pick(26)); break;
      default: Bit(Chance(50) ? "U" : "O"); break;
    }
  }

  void Accumulators() {
    static const char* const compares[] = {">=F", "<=F", ">F", "<F", "><F", "!=F"};
    static const char* const bytes[] = {"EB", "AB", "MB"};
    int r = Pick(12);
    if (r < 5) {
      int w = Pick(4);
      if (w == 0) Put("L", "KF", Pick(1000));
      else if (w == 1) Put("L", "Z", 1 + Pick(64));
      else {
        const char* b = bytes[Pick(3)];
        Put("L", b, std::string(b) == "MB" ? Pick(8) : Pick(4));
      }
    } else if (r < 7) {
      Put(Chance(50) ? "+F" : "-F");
    } else if (r < 9) {
      Put(compares[Pick(6)]);
    } else if (r < 11) {
      bool outputs = Chance(50);
      Put("T", outputs ? "AB" : "MB", outputs ? Pick(4) : Pick(8));
    } else {
      Put("=", "M", 1 + Pick(64));
    }
  }

  std::mt19937 rng_;
  int n_ = 0;
  int depth_ = 0;
};

}  // namespace bench_programs
