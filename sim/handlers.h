// The line handlers of the two groups, dispatched by the scan engine.
#pragma once
#include <cstdint>

// Bit logic, assignment, set and reset, brackets, passing the result on.
void LogicAnd(int n, bool negate);
void LogicOr(int n, bool negate);
void AssignOperand(int n);
void SetOperand(int n);
void ResetOperand(int n);
void OpenBracket(int n, uint16_t kind);
void CloseBracket(int n);
void PassResultOn(int n);

// The accumulators, byte loads, transfers and comparisons.
void AccuLoad(uint16_t v);
void LoadConstant(int n);
void LoadCounter(int n);
void LoadInputByte(int n);
void LoadOutputByte(int n);
void LoadFlagByte(int n);
void AccuAdd(int n);
void AccuSubtract(int n);
enum class Relation : uint8_t { Equal, NotEqual, Greater, Less, GreaterEqual, LessEqual };
void AccuCompare(int n, Relation relation);
void TransferOutputByte(int n);
void TransferFlagByte(int n);
void CounterPresetFromAccu(int n);
