// The instruction language: the canonical column layout of a checked line,
// the 26 operation forms and the operand kinds with their number ranges.
// Everything here is constant data in the header, so the checker, the scan
// engine, the listing and the help program read the same tables without
// linking anything.
#pragma once
#include <cstdint>

#include "core/store.h"

// Columns of a checked line, 1-based as ProgramLine::At counts them.
inline constexpr int OperationFieldFirst = 1;
inline constexpr int OperationFieldLast = 3;
inline constexpr int OperandLetterColumn = 4;
inline constexpr int OperandQualifierColumn = 5;
inline constexpr int NumberFieldFirst = 7;
inline constexpr int NumberFieldLast = 11;
inline constexpr int NumberFieldWidth = NumberFieldLast - NumberFieldFirst + 1;

// Whether the operand check demands an operand after the operation.
enum class OperandUse : uint8_t {
  Required,   // columns 4 to 6 must hold an operand form
  None,       // passes whatever follows
  NoneBlank,  // passes without operand only when columns 4 to 6 are blank
};

// The role under which the user documentation lists an operation.
enum class OperationRole : uint8_t {
  And,
  AndNot,
  Or,
  OrNot,
  AndBracket,
  OrBracket,
  CloseBracket,
  Set,
  Reset,
  Assign,
  Load,
  Transfer,
  TimerStart,
  CounterOperation,
  CompareEqual,
  CompareNotEqual,
  CompareGreater,
  CompareLess,
  CompareGreaterEqual,
  CompareLessEqual,
  Add,
  Subtract,
  EmptyStep,
  ProgramEnd,
};

struct OperationForm {
  const char* mnemonic;  // as the user writes it: "U", "!=F"
  const char* columns;   // what columns 1 to width must hold: "U  ", "!=F "
  uint8_t width;         // 3, or 4 for the three-character comparisons
  OperandUse operand;
  OperationRole role;
};

// Indexes into Operations, in the order of the table.
enum OperationId : uint8_t {
  OpAnd,
  OpAndNot,
  OpOr,
  OpOrNot,
  OpAndBracket,
  OpOrBracket,
  OpCloseBracket,
  OpSet,
  OpReset,
  OpAssign,
  OpLoad,
  OpTransfer,
  OpTimerOnDelay,
  OpTimerPulse,
  OpCountUp,
  OpCountDown,
  OpEqual,
  OpNotEqual,
  OpGreater,
  OpLess,
  OpGreaterEqual,
  OpLessEqual,
  OpAdd,
  OpSubtract,
  OpEmptyStep,
  OpProgramEnd,
  OperationCount
};

inline constexpr OperationForm Operations[OperationCount] = {
    {"U", "U  ", 3, OperandUse::Required, OperationRole::And},
    {"UN", "UN ", 3, OperandUse::Required, OperationRole::AndNot},
    {"O", "O  ", 3, OperandUse::Required, OperationRole::Or},
    {"ON", "ON ", 3, OperandUse::Required, OperationRole::OrNot},
    {"U(", "U( ", 3, OperandUse::NoneBlank, OperationRole::AndBracket},
    {"O(", "O( ", 3, OperandUse::NoneBlank, OperationRole::OrBracket},
    {")", ")  ", 3, OperandUse::NoneBlank, OperationRole::CloseBracket},
    {"S", "S  ", 3, OperandUse::Required, OperationRole::Set},
    {"R", "R  ", 3, OperandUse::Required, OperationRole::Reset},
    {"=", "=  ", 3, OperandUse::Required, OperationRole::Assign},
    {"L", "L  ", 3, OperandUse::Required, OperationRole::Load},
    {"T", "T  ", 3, OperandUse::Required, OperationRole::Transfer},
    {"SE", "SE ", 3, OperandUse::Required, OperationRole::TimerStart},
    {"SI", "SI ", 3, OperandUse::Required, OperationRole::TimerStart},
    {"ZV", "ZV ", 3, OperandUse::Required, OperationRole::CounterOperation},
    {"ZR", "ZR ", 3, OperandUse::Required, OperationRole::CounterOperation},
    {"!=F", "!=F ", 4, OperandUse::None, OperationRole::CompareEqual},
    {"><F", "><F ", 4, OperandUse::None, OperationRole::CompareNotEqual},
    {">F", ">F ", 3, OperandUse::None, OperationRole::CompareGreater},
    {"<F", "<F ", 3, OperandUse::None, OperationRole::CompareLess},
    {">=F", ">=F ", 4, OperandUse::None, OperationRole::CompareGreaterEqual},
    {"<=F", "<=F ", 4, OperandUse::None, OperationRole::CompareLessEqual},
    {"+F", "+F ", 3, OperandUse::None, OperationRole::Add},
    {"-F", "-F ", 3, OperandUse::None, OperationRole::Subtract},
    {"NO", "NO ", 3, OperandUse::None, OperationRole::EmptyStep},
    {"PE", "PE ", 3, OperandUse::None, OperationRole::ProgramEnd},
};

// The operation whose form the first columns of the 11 characters match,
// or OperationCount when they match none.
constexpr OperationId FindOperation(const uint8_t* line) {
  for (int id = 0; id < OperationCount; ++id) {
    const OperationForm& f = Operations[id];
    bool same = true;
    for (int i = 0; i < f.width && same; ++i) same = line[i] == static_cast<uint8_t>(f.columns[i]);
    if (same) return static_cast<OperationId>(id);
  }
  return OperationCount;
}

enum class OperandKind : uint8_t {
  Input,
  Output,
  Flag,
  Timer,
  Counter,
  InputByte,
  OutputByte,
  FlagByte,
  FixedConstant,
  TimeConstant,
  CounterConstant,
};

struct OperandForm {
  uint8_t letter;     // column 4
  uint8_t qualifier;  // column 5, blank for a single element
  OperandKind kind;
  bool ranged;  // false for constants: the checker does not read their number
  int32_t lowest;
  int32_t highest;
};

inline constexpr int OperandFormCount = 11;

inline constexpr OperandForm OperandForms[OperandFormCount] = {
    {'E', ' ', OperandKind::Input, true, 1, 26},
    {'A', ' ', OperandKind::Output, true, 1, 26},
    {'M', ' ', OperandKind::Flag, true, 1, 999},
    {'T', ' ', OperandKind::Timer, true, 1, 64},
    {'Z', ' ', OperandKind::Counter, true, 1, 64},
    // Byte 0 is allowed, so only a negative number is too small.
    {'E', 'B', OperandKind::InputByte, true, 0, 2},
    {'A', 'B', OperandKind::OutputByte, true, 0, 2},
    {'M', 'B', OperandKind::FlagByte, true, 1, 124},
    {'K', 'F', OperandKind::FixedConstant, false, 0, 0},
    {'K', 'T', OperandKind::TimeConstant, false, 0, 0},
    {'K', 'Z', OperandKind::CounterConstant, false, 0, 0},
};

// The operand form of a letter and qualifier, or nullptr.
constexpr const OperandForm* FindOperandForm(uint8_t letter, uint8_t qualifier) {
  for (const OperandForm& f : OperandForms)
    if (f.letter == letter && f.qualifier == qualifier) return &f;
  return nullptr;
}

// The fields of a line in the canonical layout.
// The OperationField's three characters (a comparison reaches into column 4).
inline const uint8_t* OperationField(const ProgramLine& line) { return line.ch + OperationFieldFirst - 1; }
inline uint8_t OperandLetter(const ProgramLine& line) { return line.At(OperandLetterColumn); }
inline uint8_t OperandQualifier(const ProgramLine& line) { return line.At(OperandQualifierColumn); }
// The NumberField's five characters; ReadNumberField (lang/number.h) reads them.
inline const uint8_t* NumberField(const ProgramLine& line) { return line.ch + NumberFieldFirst - 1; }
// The operation in the OperationField, OperationCount for none.
inline OperationId OperationOf(const ProgramLine& line) { return FindOperation(line.ch); }
// The operand form of columns 4 and 5, nullptr for none.
inline const OperandForm* OperandOf(const ProgramLine& line) {
  return FindOperandForm(OperandLetter(line), OperandQualifier(line));
}
