// Whatever the lines hold, the engine stays inside the image: programs of
// random columns (numbers out of every range, half-written operands) run
// under the sanitizers, and every bit cell still holds 0 or 1 afterwards.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/clock.h"
#include "tests/unit/sim_support.h"

namespace {
// The fixed start value makes the generated programs repeat from run to run. Both tests draw from
// this one sequence, so an extra draw anywhere changes all the programs after it.
uint32_t seed = 12345;
uint32_t Next() {
  // Unsigned arithmetic wraps at 32 bits by definition. The low bits of such a generator repeat
  // after very few draws, so the shift drops them; callers use % and & 1, which depend on the low
  // bits.
  seed = seed * 1103515245u + 12345u;
  return seed >> 8;
}

// Draws operation, operand and number independently, so most combinations are ones no checker
// would pass.
ProgramLine RandomLine() {
  static const char ops[][4] = {"U  ", "UN ", "O  ", "ON ", "U( ", "O( ", ")  ", "S  ", "R  ", "=  ",
                                "L  ", "T  ", "SE ", "SI ", "ZV ", "ZR ", "!=F", "><F", ">F ", "<F ",
                                ">=F", "<=F", "+F ", "-F ", "NO "};
  static const char operands[][3] = {"E ", "A ", "M ", "T ", "Z ", "EB", "AB", "MB", "KF", "KT", "KZ", "  ", "X?"};
  static const char* numbers[] = {"0", "1", "26", "27", "64", "65", "124", "125", "999", "1000",
                                  "-1", "-9999", "99999", "$FFFF", "$7FFF", "", "1 2", "x"};
  ProgramLine line;
  const char* op = ops[Next() % (sizeof ops / sizeof ops[0])];
  for (int i = 0; i < 3; ++i) line.Set(1 + i, static_cast<uint8_t>(op[i]));
  const char* operand = operands[Next() % (sizeof operands / sizeof operands[0])];
  line.Set(4, static_cast<uint8_t>(operand[0]));
  line.Set(5, static_cast<uint8_t>(operand[1]));
  const char* number = numbers[Next() % (sizeof numbers / sizeof numbers[0])];
  int len = 0;
  while (number[len]) ++len;
  // Right-aligns the number to end in column 11: "-9999" fills columns 7 to 11, "x" only column
  // 11, and "" leaves the field as it was.
  for (int i = 0; i < len; ++i) line.Set(12 - len + i, static_cast<uint8_t>(number[i]));
  return line;
}

// A failing ASSERT leaves only this function; the calling test carries on with its next program.
void ExpectBitsAreBits() {
  const ProcessImageRecord& p = ProcessImage;
  for (int n = 0; n <= IoCount; ++n) {
    ASSERT_LE(p.Input[n], 1);
    ASSERT_LE(p.Output[n], 1);
    ASSERT_LE(p.OutputLatch[n], 1);
  }
  for (int n = 0; n <= FlagCount; ++n) {
    ASSERT_LE(p.Flag[n], 1);
    ASSERT_LE(p.FlagLatch[n], 1);
  }
  for (int n = 0; n < RloLines; ++n) {
    ASSERT_LE(p.RloIn[n], 1);
    ASSERT_LE(p.RloTerm[n], 1);
  }
  ASSERT_LE(p.AccuState, 2);
  // Index 0 of the element tables is never an element.
  EXPECT_EQ(p.Input[0], 0);
  EXPECT_EQ(p.Output[0], 0);
  EXPECT_EQ(p.Flag[0], 0);
  EXPECT_EQ(p.FlagLatch[0], 0);
  EXPECT_EQ(p.OutputLatch[0], 0);
}

TEST(EngineRobustness, RandomProgramsStayInsideTheImage) {
  for (int program = 0; program < 300; ++program) {
    kxtest::FreshState();
    ClearStore();
    int lines = 1 + static_cast<int>(Next() % 60);
    for (int n = 1; n <= lines; ++n) StoreLine(static_cast<LineNumber>(n)) = RandomLine();
    StoreLine(static_cast<LineNumber>(lines + 1)) = CanonicalLine("PE");
    LastLine = static_cast<LineNumber>(lines + 1);
    StartRun();
    for (int scan = 0; scan < 4; ++scan) {
      // New inputs before each scan give edge-triggered operations both rising and falling edges.
      for (int e = 1; e <= IoCount; ++e) ProcessImage.Input[e] = Next() & 1;
      // Ticks come before the second and fourth scans only, so timers meet scans with and without
      // a tick.
      if (scan % 2) PlatScriptTicks(1);
      RunScan();
    }
    ExpectBitsAreBits();
  }
}

TEST(EngineRobustness, FullStoreWithoutProgramEndWrapsAtTheLastLine) {
  kxtest::FreshState();
  ClearStore();
  for (int n = 1; n <= MaxLines; ++n) StoreLine(static_cast<LineNumber>(n)) = RandomLine();
  // No "PE" anywhere: the scan still ends after line 4000.
  for (int n = 1; n <= MaxLines; ++n)
    if (StoreLine(static_cast<LineNumber>(n)).At(1) == 'P') StoreLine(static_cast<LineNumber>(n)) = CanonicalLine("NO");
  LastLine = MaxLines;
  StartRun();
  // Two full passes plus ten steps, so the wrap after the last line happens twice.
  for (int step = 0; step < 2 * MaxLines + 10; ++step) {
    RunStep();
    // After the last line's step the counter must already be back at 0, never resting at MaxLines.
    ASSERT_LT(LineCounter, MaxLines);
  }
  ExpectBitsAreBits();
}
}  // namespace
