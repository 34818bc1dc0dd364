#include "lang/check_line.h"

#include "core/number.h"
#include "lang/line_format.h"

namespace {
// Columns are 1-based throughout, as the rewriting rules count them.
struct Columns {
  ProgramLine& line;
  uint8_t operator[](int c) const { return line.At(c); }
  void Set(int c, uint8_t v) { line.Set(c, v); }
  bool Blank(int c) const { return line.At(c) == ' '; }
  bool AnyNonBlank(int from, int to) const {
    for (int c = from; c <= to; ++c)
      if (!Blank(c)) return true;
    return false;
  }
  bool Is(int from, const char* text) const {
    for (int i = 0; text[i] != 0; ++i)
      if (line.At(from + i) != static_cast<uint8_t>(text[i])) return false;
    return true;
  }
};

bool OneOf(uint8_t c, const char* set) {
  for (int i = 0; set[i] != 0; ++i)
    if (c == static_cast<uint8_t>(set[i])) return true;
  return false;
}

// Columns a to b move k to the right; whatever stood right of b is lost.
void MoveRight(Columns& c, int a, int b, int k) {
  uint8_t work[LineLength + 1];
  for (int i = a; i <= LineLength; ++i) work[i] = c[i];
  for (int i = a; i <= LineLength; ++i) c.Set(i, ' ');
  for (int i = a; i <= b && i + k <= LineLength; ++i) c.Set(i + k, work[i]);
}

// The text of columns a to 11, up to its last non-blank character, ends in
// column 11 afterwards; its leading and inner blanks stay part of it.
void RightJustify(Columns& c, int a) {
  int last = LineLength;
  while (last >= a && c.Blank(last)) --last;
  int shift = LineLength - last;
  if (last < a || shift == 0) return;
  for (int i = last; i >= a; --i) c.Set(i + shift, c[i]);
  for (int i = a; i < a + shift; ++i) c.Set(i, ' ');
}

void UpperCase(ProgramLine& line) {
  for (uint8_t& ch : line.ch) ch = UpperChar(ch);
}

// "SL" and "RL" are read as "S" and "R".
void DropStoreL(Columns& c) {
  if (!OneOf(c[1], "SR") || c[2] != 'L') return;
  if (c.Blank(4)) {
    for (int i = 2; i < LineLength; ++i) c.Set(i, c[i + 1]);
    c.Set(LineLength, ' ');
  } else {
    c.Set(2, ' ');
  }
}

// The compact typed forms ('UNE1', '=A1', 'UE1') move their operand letter
// into column 4 and the number behind column 5.
void MoveOperand(Columns& c) {
  static constexpr const char* twoLetter[] = {"ZV", "ZR", "SE", "SI", "UN", "ON", ">F", "<F"};
  for (const char* op : twoLetter)
    if (c.Is(1, op) && !c.Blank(3)) {
      MoveRight(c, 3, 10, 1);
      MoveRight(c, 5, 9, 1);
      break;
    }
  bool oneLetter = OneOf(c[1], "TLR=)") || (c[1] == 'S' && c[2] != 'I' && c[2] != 'E');
  if (oneLetter && (!c.Blank(2) || !c.Blank(3))) MoveRight(c, 2, 9, 2);
  if (OneOf(c[1], "UO") && OneOf(c[2], "EAMTZ")) {
    MoveRight(c, 2, 9, 2);
    MoveRight(c, 5, 9, 1);
  }
}

void AlignNumber(Columns& c) {
  uint8_t letter = c[OperandLetterColumn];
  uint8_t qualifier = c[OperandQualifierColumn];
  bool twoLetter = (OneOf(letter, "EA") && (qualifier == 'B' || c.AnyNonBlank(6, 10))) ||
                   (letter == 'K' && (OneOf(qualifier, "FZT") || c.AnyNonBlank(6, 10))) ||
                   (letter == 'M' && qualifier == 'B' && !c.Blank(6)) || c.AnyNonBlank(7, 10);
  if (twoLetter) RightJustify(c, 6);
  letter = c[OperandLetterColumn];
  qualifier = c[OperandQualifierColumn];
  bool oneLetter = (OneOf(letter, "TZM") && c.AnyNonBlank(5, 10)) ||
                   (OneOf(letter, "EA") && (qualifier != 'B' || c.AnyNonBlank(6, 10)));
  if (oneLetter) RightJustify(c, 5);
}

bool OperandPasses(const Columns& c, OperationId op) {
  if (c.Blank(6) && FindOperandForm(c[4], c[5]) != nullptr) return true;
  switch (Operations[op].operand) {
    case OperandUse::None:
      return true;
    case OperandUse::NoneBlank:
      return !c.AnyNonBlank(4, 6);
    case OperandUse::Required:
      break;
  }
  return false;
}

LineVerdict Fail(ErrorCode code, const Text& message) {
  LineVerdict v;
  v.code = code;
  v.message = &message;
  return v;
}
}  // namespace

LineVerdict CheckLine(ProgramLine& line) {
  line.len = LineLength;
  Columns c{line};
  UpperCase(line);
  DropStoreL(c);
  if (c.Is(1, "PE ")) {
    LineVerdict end;
    end.programEnd = true;
    return end;
  }
  MoveOperand(c);
  OperationId op = FindOperation(line.ch);
  if (op == OperationCount) return Fail(ErrOperationMissing, MsgOperationMissing);
  AlignNumber(c);
  if (!OperandPasses(c, op)) return Fail(ErrOperandMissing, MsgOperandMissing);

  // A line without operand may still carry an operand form (">F E 1"); its
  // number is checked like any other.
  const OperandForm* operand = FindOperandForm(c[OperandLetterColumn], c[OperandQualifierColumn]);
  if (operand != nullptr && operand->ranged) {
    int32_t value;
    if (!ReadNumberField(line, &value)) return Fail(ErrWrongCharacter, MsgWrongCharacter);
    if (value < operand->lowest) return Fail(ErrNumberTooSmall, MsgNumberTooSmall);
    if (value > operand->highest) return Fail(ErrNumberTooLarge, MsgNumberTooLarge);
  }

  if (OneOf(c[1], "SR")) {
    if (c[OperandLetterColumn] == 'E') return Fail(ErrCannotSet, MsgInputCannotBeSet);
    if (c[2] != 'E' && c[2] != 'I' && c[OperandLetterColumn] == 'T')
      return Fail(ErrCannotSet, MsgTimerCannotBeSet);
  }

  LineVerdict passed;
  if (op == OpAndBracket || op == OpOrBracket) passed.bracket = 1;
  if (op == OpCloseBracket) passed.bracket = -1;
  return passed;
}
