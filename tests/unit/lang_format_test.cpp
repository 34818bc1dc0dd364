// The canonical layout is what the checker produces and what it leaves
// alone: built from the tables and from many generated typed lines.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/number.h"
#include "lang/check_line.h"
#include "lang/line_format.h"

namespace {
// Copies at most 11 bytes, the width of a program line, and drops the rest. A shorter string
// leaves the remaining columns as ProgramLine constructs them.
ProgramLine Line(const std::string& s) {
  ProgramLine l;
  for (size_t i = 0; i < s.size() && i < 11; ++i) l.ch[i] = static_cast<uint8_t>(s[i]);
  return l;
}

std::string Show(const ProgramLine& l) { return std::string(l.ch, l.ch + 11); }

// Builds the expected layout by hand, independent of the checker: operation in columns 1 to 3,
// operand letter and qualifier in 4 and 5, a blank, then the number right-aligned in 7 to 11. L
// with KT and 10 gives "L  KT    10". The number may have at most five characters, since 5 -
// number.size() is unsigned and would wrap.
std::string Canonical(const OperationForm& op, const OperandForm* operand, const std::string& number) {
  std::string s = op.columns;
  s.resize(3, ' ');
  if (operand != nullptr) {
    s += static_cast<char>(operand->letter);
    s += static_cast<char>(operand->qualifier);
    s += ' ';
    s += std::string(5 - number.size(), ' ') + number;
  }
  s.resize(11, ' ');
  return s;
}

// Predicts the checker's refusal from the letters alone: an operation starting with S or R never
// takes an E operand, and takes a T operand only when its second character is E or I. So S with T
// is refused, while SE with T passes.
bool StoreRefuses(const OperationForm& op, const OperandForm& operand) {
  char c1 = op.columns[0], c2 = op.columns[1];
  if (c1 != 'S' && c1 != 'R') return false;
  if (operand.letter == 'E') return true;
  return operand.letter == 'T' && c2 != 'E' && c2 != 'I';
}

TEST(CanonicalLayout, EveryOperationWithEveryOperandIsAFixedPoint) {
  int checked = 0;
  for (const OperationForm& op : Operations) {
    if (op.role == OperationRole::ProgramEnd) continue;
    // An operation with an optional operand is checked bare here and then goes on to the operand
    // loop as well.
    if (op.operand != OperandUse::Required) {
      ProgramLine l = Line(Canonical(op, nullptr, ""));
      // CheckLine may rewrite the line it is given, so the comparison needs a copy taken
      // beforehand.
      ProgramLine before = l;
      EXPECT_EQ(CheckLine(l).code, 0) << op.mnemonic;
      EXPECT_EQ(Show(l), Show(before));
      ++checked;
    }
    // The comparisons of three characters hold column 4 themselves.
    if (op.operand == OperandUse::NoneBlank || op.width == 4) continue;
    for (const OperandForm& operand : OperandForms) {
      std::string numbers[4];
      if (operand.ranged) {
        numbers[0] = std::to_string(operand.lowest);
        numbers[1] = std::to_string(operand.highest);
        // Both limits, the middle and the upper limit in hex must all pass; an upper limit of 255
        // would be tried as "$FF".
        numbers[2] = std::to_string((operand.lowest + operand.highest) / 2);
        char hex[8];
        std::snprintf(hex, sizeof hex, "$%X", static_cast<unsigned>(operand.highest));
        numbers[3] = hex;
      } else {
        numbers[0] = "-5";
        numbers[1] = "32767";
        numbers[2] = "$FF";
        numbers[3] = "0";
      }
      for (const std::string& number : numbers) {
        ProgramLine l = Line(Canonical(op, &operand, number));
        ProgramLine before = l;
        LineVerdict v = CheckLine(l);
        // Whether a pair is refused depends on operation and operand, not on the number, and even
        // a refused line must keep its layout.
        EXPECT_EQ(v.code, StoreRefuses(op, operand) ? ErrCannotSet : 0) << Show(before);
        EXPECT_EQ(Show(l), Show(before));
        ++checked;
      }
    }
  }
  // Guards against loops that pass because the tables or the skips left almost nothing to check.
  EXPECT_GT(checked, 800);
}

TEST(CanonicalLayout, ProgramEndIsTheOnlyEnd) {
  for (const OperationForm& op : Operations) {
    ProgramLine l = Line(Canonical(op, nullptr, ""));
    // Operations that require an operand are incomplete here, so only programEnd is compared, not
    // the code.
    EXPECT_EQ(CheckLine(l).programEnd, op.role == OperationRole::ProgramEnd) << op.mnemonic;
  }
}

// Typed lines as a learner might write them, in every case and spacing.
std::string TypedLine(std::mt19937& rng) {
  // Yields 0 to n-1. The standard fixes the raw output of mt19937 but not that of its
  // distributions.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  static const char* const operands[] = {"E", "A", "M", "T", "Z", "EB", "AB", "MB",
                                         "KF", "KT", "KZ", "X", "(", ""};
  static const char* const junk[] = {"", "", "", "X", " 1", "$", "+", "-"};
  // The bound leaves out the last table entry.
  std::string s = Operations[pick(OperationCount - 1)].mnemonic;
  s.append(static_cast<size_t>(pick(4)), ' ');
  // The bounds 14 here and 8 for the junk must match the array lengths.
  s += operands[pick(14)];
  s.append(static_cast<size_t>(pick(3)), ' ');
  switch (pick(4)) {
    case 0:
      s += std::to_string(pick(30));
      break;
    case 1:
      s += std::to_string(pick(1200) - 100);
      break;
    case 2: {
      char hex[8];
      // The longest result is five characters, such as "+$12b" for 299, so it fits the buffer.
      std::snprintf(hex, sizeof hex, "%s$%x", pick(2) ? "" : "+", pick(300));
      s += hex;
      break;
    }
    default:
      break;
  }
  s += junk[pick(8)];
  for (char& c : s)
    if (pick(3) == 0 && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // Pads short lines and cuts long ones, which can remove part of the number or the junk.
  s.resize(11, ' ');
  return s;
}

TEST(CanonicalLayout, AcceptedLinesAreFixedPointsAndReadBack) {
  std::mt19937 rng(20011);
  int accepted = 0;
  for (int i = 0; i < 40000; ++i) {
    std::string typed = TypedLine(rng);
    ProgramLine l = Line(typed);
    LineVerdict v = CheckLine(l);
    if (v.code != 0 || v.programEnd) continue;
    ++accepted;
    // The first check has already normalised l, so this copy, not the typed text, is what the
    // second check must reproduce.
    ProgramLine once = l;
    LineVerdict again = CheckLine(l);
    ASSERT_EQ(again.code, 0) << "typed '" << typed << "' became '" << Show(once) << "'";
    ASSERT_EQ(Show(l), Show(once)) << "typed '" << typed << "'";
    // OperationCount is the result for a line whose operation is not in the table.
    ASSERT_NE(OperationOf(l), OperationCount) << Show(l);
    // What the checker accepted, the scan engine reads back in range.
    const OperandForm* operand = OperandOf(l);
    if (operand != nullptr && operand->ranged) {
      int32_t value;
      ASSERT_TRUE(ReadNumberField(l, &value)) << Show(l);
      ASSERT_GE(value, operand->lowest) << Show(l);
      ASSERT_LE(value, operand->highest) << Show(l);
    }
  }
  EXPECT_GT(accepted, 4000);
}

TEST(LineFields, ReadTheCanonicalColumns) {
  ProgramLine l = Line("L  KT    10");
  EXPECT_EQ(OperationOf(l), OpLoad);
  EXPECT_EQ(std::string(OperationField(l), OperationField(l) + 3), "L  ");
  EXPECT_EQ(OperandLetter(l), 'K');
  EXPECT_EQ(OperandQualifier(l), 'T');
  EXPECT_EQ(OperandOf(l)->kind, OperandKind::TimeConstant);
  EXPECT_EQ(std::string(NumberField(l), NumberField(l) + NumberFieldWidth), "   10");
  EXPECT_EQ(OperationOf(Line(">=F")), OpGreaterEqual);
  // A further character in column 4 makes the operation unknown, although ">=F" alone is found.
  EXPECT_EQ(OperationOf(Line(">=FE")), OperationCount);
  EXPECT_EQ(OperationOf(Line("UN(")), OperationCount);
  // The letter E is known, but together with the qualifier X it matches no operand form.
  EXPECT_EQ(OperandOf(Line("U  EX     1")), nullptr);
}
}  // namespace
