#include "controller/decode.h"

#include "controller/line_fields.h"

DecodedLine Decoded[MaxLines + 1];

namespace {
ProcessImageRecord& P = ProcessImage;

// What a bit operation reads for an element that does not exist, and the
// eight elements a load reads when it loads no byte of the image; nothing
// ever writes them.
alignas(8) uint8_t NoElement[8] = {};

// The element a bit operation names by column 4 alone: a byte operand
// (EB 3) names the single element of its number (E 3). Null for a letter
// that names no element kind.
uint8_t* ElementOf(uint8_t letter, int32_t k, bool* known) {
  *known = true;
  switch (letter) {
    case 'E':
      return k >= 1 && k <= IoCount ? &P.Input[k] : NoElement;
    case 'A':
      return k >= 1 && k <= IoCount ? &P.Output[k] : NoElement;
    case 'M':
      return k >= 1 && k <= FlagCount ? &P.Flag[k] : NoElement;
    case 'T':
      return k >= 1 && k <= TimerCount ? &P.TimerOut[k] : NoElement;
    case 'Z':
      return NoElement;
    default:
      *known = false;
      return nullptr;
  }
}

// The output or flag that = S R write, with its latch; false for any other
// operand (those lines only carry the result).
bool StoredElement(uint8_t letter, int32_t k, DecodedLine* d) {
  if (letter == 'A' && k >= 1 && k <= IoCount) {
    d->bit = &P.Output[k];
    d->latch = &P.OutputLatch[k];
    return true;
  }
  if (letter == 'M' && k >= 1 && k <= FlagCount) {
    d->bit = &P.Flag[k];
    d->latch = &P.FlagLatch[k];
    return true;
  }
  return false;
}

// The elements of byte k of a byte operand: where the first one lies and
// which of the eight exist (MB 124 has no eighth, numbers beyond the
// image none at all).
void DecodeByte(FirstOp op, DecodedLine* d) {
  uint8_t* table;
  int count;
  switch (op) {
    case FirstOp::LoadInputByte:
      table = P.Input, count = IoCount;
      break;
    case FirstOp::LoadOutputByte:
    case FirstOp::TransferOutputByte:
      table = P.Output, count = IoCount;
      break;
    case FirstOp::LoadFlagByte:
    case FirstOp::TransferFlagByte:
      table = P.Flag, count = FlagCount;
      break;
    case FirstOp::LoadConstant:
    case FirstOp::LoadCounter:
      // Eight elements that read 0: the engine's one load handler reads a
      // byte for every load, and takes the constant or the counter instead.
      d->byteMask = 0xFF;
      return;
    default:
      return;
  }
  int32_t k = d->number;
  d->byteMask = 0;
  if (k >= 0 && k <= FlagCount / 8)
    for (int j = 0; j < 8; ++j)
      if (8 * k + j + 1 <= count) d->byteMask = static_cast<uint8_t>(d->byteMask | 1u << j);
  if (d->byteMask != 0)
    d->bit = &table[8 * k + 1];
  else if (op == FirstOp::LoadInputByte || op == FirstOp::LoadOutputByte || op == FirstOp::LoadFlagByte)
    d->byteMask = 0xFF;  // a byte beyond the image loads the eight zeros
}

FirstOp DecodeFirst(uint8_t c1, uint8_t c2, uint8_t c3, uint8_t c4, uint8_t c5) {
  switch (c1) {
    case '+':
      return c2 == 'F' ? FirstOp::Add : FirstOp::None;
    case '-':
      return c2 == 'F' ? FirstOp::Subtract : FirstOp::None;
    case 'O':
      return c2 == '(' ? FirstOp::OpenOr : FirstOp::None;
    case ')':
      return FirstOp::Close;
    case 'U':
      return c2 == '(' ? FirstOp::OpenAnd : FirstOp::None;
    case 'T':
      if (c4 == 'M' && c5 == 'B') return FirstOp::TransferFlagByte;
      if (c4 == 'A' && c5 == 'B') return FirstOp::TransferOutputByte;
      return FirstOp::None;
    case 'L':
      if (c4 == 'M' && c5 == 'B') return FirstOp::LoadFlagByte;
      if (c4 == 'K' && c5 == 'F') return FirstOp::LoadConstant;
      if (c4 == 'Z') return FirstOp::LoadCounter;
      if (c4 == 'E' && c5 == 'B') return FirstOp::LoadInputByte;
      if (c4 == 'A' && c5 == 'B') return FirstOp::LoadOutputByte;
      return FirstOp::None;
    case '>':
      if (c2 == '=' && c3 == 'F') return FirstOp::CompareGreaterEqual;
      if (c2 == 'F') return FirstOp::CompareGreater;
      if (c2 == '<' && c3 == 'F') return FirstOp::CompareNotEqual;
      return FirstOp::None;
    case '<':
      if (c2 == '=' && c3 == 'F') return FirstOp::CompareLessEqual;
      if (c2 == 'F') return FirstOp::CompareLess;
      return FirstOp::None;
    case '!':
      return c2 == '=' && c3 == 'F' ? FirstOp::CompareEqual : FirstOp::None;
    default:
      return FirstOp::None;
  }
}

// U, UN, O, ON: the operand's kind decides how the value is read.
void DecodeLogic(bool orLine, uint8_t c4, DecodedLine* d) {
  bool known;
  int32_t k = d->number;
  if (c4 == 'Z' && k >= 1 && k <= CounterCount) {
    d->second = orLine ? SecondOp::OrCounter : SecondOp::AndCounter;
    return;
  }
  d->bit = ElementOf(c4, k, &known);
  if (!known) return;  // any other letter: the handlers do nothing
  d->second = orLine ? SecondOp::OrBit : SecondOp::AndBit;
}

void DecodeSecond(const ProgramLine& line, const ProgramLine& after, DecodedLine* d) {
  uint8_t c2 = line.At(2), c4 = line.At(4), c5 = line.At(5);
  switch (line.At(1)) {
    case 'L':
      if (c4 == 'K' && c5 == 'T') {
        // The timer is the one the next line starts.
        d->second = SecondOp::Carry;
        if (after.At(1) == 'S' && after.At(4) == 'T' && d->nextNumber >= 1 && d->nextNumber <= TimerCount) {
          if (after.At(2) == 'E') d->second = SecondOp::OnDelayStart;
          if (after.At(2) == 'I') d->second = SecondOp::PulseStart;
        }
      }
      if (c4 == 'K' && c5 == 'Z') {
        bool preset = after.At(1) == 'S' && after.At(4) == 'Z' && d->nextNumber >= 1 && d->nextNumber <= CounterCount;
        d->second = preset ? SecondOp::CounterConstant : SecondOp::Carry;
      }
      break;
    case 'S':
      if (c4 == 'Z')
        d->second = SecondOp::SetCounter;
      else
        d->second = StoredElement(c4, d->number, d) ? SecondOp::SetBit : SecondOp::Carry;
      break;
    case 'R':
      if (c4 == 'Z')
        d->second = SecondOp::ResetCounter;
      else
        d->second = StoredElement(c4, d->number, d) ? SecondOp::ResetBit : SecondOp::Carry;
      break;
    case 'N':
      if (c2 == 'O') d->second = SecondOp::PassOn;
      break;
    case 'Z':
      if (c2 == 'V' && c4 == 'Z') d->second = SecondOp::CountUp;
      if (c2 == 'R' && c4 == 'Z') d->second = SecondOp::CountDown;
      break;
    case 'U':
      d->negate = c2 == 'N' ? 1 : 0;
      DecodeLogic(false, c4, d);
      break;
    case 'O':
      d->negate = c2 == 'N' ? 1 : 0;
      DecodeLogic(true, c4, d);
      break;
    case '=':
      d->second = StoredElement(c4, d->number, d) ? SecondOp::AssignBit : SecondOp::Carry;
      break;
    default:
      break;
  }
}
}  // namespace

DecodedLine DecodeLine(const ProgramLine& line, const ProgramLine& before, const ProgramLine& after, bool first) {
  DecodedLine d{};
  d.number = LineNumberValue(line);
  d.constant = LineConstant(line);
  d.nextNumber = LineNumberValue(after);
  // Line 1 follows the virtual line 0, which counts as an "=" line.
  d.prevOutput = first || IsOutputTypeLine(before) ? 1 : 0;
  d.endsScan = line.At(1) == 'P' && line.At(2) == 'E' ? 1 : 0;
  d.bit = NoElement;
  d.latch = NoElement;
  d.first = DecodeFirst(line.At(1), line.At(2), line.At(3), line.At(4), line.At(5));
  DecodeByte(d.first, &d);
  d.second = SecondOp::None;
  DecodeSecond(line, after, &d);
  return d;
}

void DecodeProgram() {
  for (int n = 1; n <= MaxLines; ++n)
    Decoded[n] = DecodeLine(EngineLine(n), EngineLine(n - 1), EngineLine(n + 1), n == 1);
  // Without a "PE" (which the checker never lets through) the scan ends
  // with the store.
  Decoded[MaxLines].endsScan = 1;
}
