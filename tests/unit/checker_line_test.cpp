// One typed line through the checker: what it is rewritten into, or which
// error it gives and what is left of it.
#include <gtest/gtest.h>

#include <string>

#include "lang/check_line.h"

namespace {
ProgramLine Line(const std::string& typed) {
  ProgramLine l;
  for (size_t i = 0; i < typed.size() && i < 11; ++i) l.ch[i] = static_cast<uint8_t>(typed[i]);
  return l;
}

std::string Show(const ProgramLine& l) { return std::string(l.ch, l.ch + 11); }

std::string Pad(const std::string& s) { return s + std::string(11 - s.size(), ' '); }

struct Case {
  const char* typed;
  int code;            // 0: accepted
  const char* stored;  // the line afterwards; nullptr when not of interest
};

void Expect(const Case& c) {
  ProgramLine l = Line(c.typed);
  LineVerdict v = CheckLine(l);
  EXPECT_EQ(v.code, c.code) << "typed '" << c.typed << "' left '" << Show(l) << "'";
  if (c.stored != nullptr) {
    EXPECT_EQ(Show(l), Pad(c.stored)) << "typed '" << c.typed << "'";
  }
  EXPECT_EQ(v.code == 0, v.message == nullptr) << c.typed;
}

// The typing conventions as the learner meets them.
TEST(CheckLine, TypedForms) {
  const Case cases[] = {
      {"UE1", 0, "U  E      1"},
      {"U E1", 1, "U E1"},
      {"U  E1", 0, "U  E      1"},
      {"U   E1", 2, "U   E1"},
      {"UNE1", 0, "UN E      1"},
      {"UN E1", 0, "UN E      1"},
      {"UN  E1", 2, "UN  E1"},
      {"=A1", 0, "=  A      1"},
      {"=A10", 2, "=  A1     0"},
      {"=A 10", 0, "=  A     10"},
      {"= A1", 2, "=   A1"},
      {"SM10", 0, "S  M     10"},
      {"SM100", 2, "S  M1    00"},
      {"SM 100", 0, "S  M    100"},
      {"LKT10", 0, "L  KT    10"},
      {"L KT10", 2, "L   K   T10"},
      {"LKF-5", 0, "L  KF    -5"},
      {"LEB3", 5, "L  EB     3"},
      {"LMB0", 4, "L  MB     0"},
      {"LMB124", 0, "L  MB   124"},
      {"UM1000", 5, "U  M   1000"},
      {"UT64", 0, "U  T     64"},
      {"UZ0", 4, "U  Z      0"},
      {"UE-1", 4, "U  E     -1"},
      {"UE 1 2", 8, "U  E    1 2"},
      {"UE", 8, "U  E"},
      {"U", 2, "U"},
      {"NOP", 1, "NOP"},
      {"", 1, ""},
      {"U(", 0, "U("},
      {") E1", 2, ")   E1"},
      {")E1", 0, ")  E      1"},
      {"U(E1", 1, "U(E1"},
      {"UN(", 2, "UN ("},
      {"!=F", 0, "!=F"},
      {"=F", 2, "=  F"},
      {">FE1", 0, ">F E      1"},
      {"SEE1", 9, "SE E      1"},
      {"ST1", 9, "S  T      1"},
      {"SET1", 0, "SE T      1"},
      {"ZVE1", 0, "ZV E      1"},
      {"=E1", 0, "=  E      1"},
      {"UE $1A", 0, "U  E    $1A"},
      {"UE123456", 5, "U  E  12345"},
      {"UE1X", 8, "U  E     1X"},
      {"sEe1", 9, "SE E      1"},
      {"ue1", 0, "U  E      1"},
  };
  for (const Case& c : cases) Expect(c);
}

TEST(CheckLine, ProgramEndIsRecognisedAfterUpperCase) {
  for (const char* typed : {"pe", "PE", "Pe  xyz", "PE E1"}) {
    ProgramLine l = Line(typed);
    LineVerdict v = CheckLine(l);
    EXPECT_TRUE(v.programEnd) << typed;
    EXPECT_EQ(v.code, 0) << typed;
  }
  // "PE" must be followed by a blank in column 3.
  ProgramLine l = Line("PEX");
  EXPECT_FALSE(CheckLine(l).programEnd);
}

// Each rewriting rule on its own, including the forms the table above does
// not reach.
TEST(CheckLine, RewritingRules) {
  const Case cases[] = {
      // "SL"/"RL" with an operand in column 4: the L becomes a blank.
      {"SL A1", 0, "S  A      1"},
      {"RL Z1", 0, "R  Z      1"},
      // ... without: the L is deleted and the rest moves left.
      {"SLA 1", 0, "S  A      1"},
      {"RLM 12", 0, "R  M     12"},
      {"slA1", 2, "S   A1"},
      // Two-character operations: the operand moves into column 4, the
      // number behind column 5.
      {"ZRZ64", 0, "ZR Z     64"},
      {"SIT2", 0, "SI T      2"},
      {"ONA26", 0, "ON A     26"},
      {"<FM5", 0, "<F M      5"},
      // One-character operations move by two columns.
      {"TAB1", 0, "T  AB     1"},
      {"RA1", 0, "R  A      1"},
      {"LKZ 999", 0, "L  KZ   999"},
      {"SZ10", 0, "S  Z     10"},
      {"LKT", 0, "L  KT"},
      // "U" and "O" followed directly by the letter.
      {"OA10", 0, "O  A     10"},
      {"UM999", 0, "U  M    999"},
      {"OM 12", 0, "O  M     12"},
      // Byte operands.
      {"LEB 2", 0, "L  EB     2"},
      {"LAB0", 0, "L  AB     0"},
      {"LAB-1", 4, "L  AB    -1"},
      {"TMB 7", 0, "T  MB     7"},
      {"TMB125", 5, "T  MB   125"},
      // A constant's number is not read by the checker.
      {"LKFxyz", 0, "L  KF   XYZ"},
      {"LKT $ff", 0, "L  KT   $FF"},
      // Numbers of every syntax.
      {"UE+5", 0, "U  E     +5"},
      {"UE $1a", 0, "U  E    $1A"},
      {"UE $1b", 5, "U  E    $1B"},
      {"UE 0027", 5, "U  E   0027"},
      {"UE $", 8, "U  E      $"},
      {"UE +", 8, "U  E      +"},
      {"UE -$1", 4, "U  E    -$1"},
      // Comparisons and arithmetic pass whatever follows them.
      {">=F", 0, ">=F"},
      {"<=F", 0, "<=F"},
      {"><F", 0, "><F"},
      {"+F", 0, "+F"},
      {"-F", 0, "-F"},
      {"NO", 0, "NO"},
      {">F X 1", 0, ">F X 1"},
      // An operand that is there is checked; '+F E99' splits like '=A10'
      // but, needing no operand, passes.
      {"+F E1", 0, "+F E      1"},
      {"+F E99", 0, "+F E9     9"},
      {">=FE", 1, ">=FE"},
      {"*F", 1, "*F"},
      // Brackets take no operand, but a valid one passes.
      {"O(", 0, "O("},
      {"O( E1", 0, "O( E      1"},
      {")", 0, ")"},
      // Rule 5: the store operations.
      {"RE1", 9, "R  E      1"},
      {"R E1", 2, "R   E1"},
      {"R  E1", 9, "R  E      1"},
      {"SIE1", 9, "SI E      1"},
      {"RT3", 9, "R  T      3"},
      {"SIT3", 0, "SI T      3"},
      {"=T3", 0, "=  T      3"},
      {"RZ3", 0, "R  Z      3"},
  };
  for (const Case& c : cases) Expect(c);
}

TEST(CheckLine, StoreErrorsNameInputOrTimer) {
  ProgramLine input = Line("SEE1");
  EXPECT_EQ(*CheckLine(input).message, " Eingang kann nicht gesetz werden "_cp);
  ProgramLine timer = Line("ST1");
  EXPECT_EQ(*CheckLine(timer).message, " T  kann nicht gesetz werden "_cp);
}

TEST(CheckLine, UpperCaseCoversUmlautsOnly) {
  ProgramLine l = ProgramLine::From("NO äüö"_cp);
  EXPECT_EQ(CheckLine(l).code, 0);
  EXPECT_EQ(l.AsText(), "NO ÄÜÖ     "_cp);
  ProgramLine sharp = ProgramLine::From("no ß"_cp);
  EXPECT_EQ(CheckLine(sharp).code, 0);
  EXPECT_EQ(sharp.AsText(), "NO ß       "_cp);
}

TEST(CheckLine, BracketsAreCounted) {
  const struct {
    const char* typed;
    int bracket;
  } cases[] = {{"U(", 1}, {"o(", 1}, {")", -1}, {")E1", -1}, {"NO", 0}, {"UE1", 0}};
  for (const auto& c : cases) {
    ProgramLine l = Line(c.typed);
    EXPECT_EQ(CheckLine(l).bracket, c.bracket) << c.typed;
  }
}
}  // namespace
