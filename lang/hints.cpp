#include "lang/hints.h"

#include "core/number.h"
#include "core/process_image.h"
#include "lang/check_line.h"
#include "lang/line_format.h"

HintListRecord HintList;

namespace {
// A hint is built from pieces: fixed phrases, operands and line numbers.
struct Say {
  Text t;
  Say& operator<<(const Text& s) {
    t.Append(s);
    return *this;
  }
  Say& operator<<(long n) {
    t.Append(NumberText(n, 0));
    return *this;
  }
  Say& Char(uint8_t c) {
    t.Append(c);
    return *this;
  }
};

const ProgramLine& Line(int n) { return StoreLine(static_cast<LineNumber>(n)); }
OperationId Op(int n) { return OperationOf(Line(n)); }
uint8_t Letter(int n) { return OperandLetter(Line(n)); }
uint8_t Qualifier(int n) { return OperandQualifier(Line(n)); }
int32_t Number(int n) { return NumberFieldValue(Line(n)); }

bool IsLogic(OperationId op) { return op == OpAnd || op == OpAndNot || op == OpOr || op == OpOrNot; }
bool IsComparison(OperationId op) { return op >= OpEqual && op <= OpLessEqual; }
bool Single(int n, uint8_t letter) { return Letter(n) == letter && Qualifier(n) == ' '; }

// The lines whose handlers begin with the result carry: the line after
// one of them starts a new chain with a result of 1.
bool RunsCarry(int n) {
  uint8_t c4 = Letter(n), c5 = Qualifier(n);
  switch (Op(n)) {
    case OpSet:
    case OpReset:
    case OpAssign:
    case OpTimerOnDelay:
    case OpTimerPulse:
    case OpAdd:
    case OpSubtract:
      return true;
    case OpLoad:
      return c4 == 'K' && (c5 == 'T' || c5 == 'Z');
    case OpTransfer:
      return c5 == 'B' && (c4 == 'A' || c4 == 'M');
    case OpCountUp:
    case OpCountDown:
      return c4 == 'Z';
    default:
      return false;
  }
}

bool ChainStart(int n) { return n == 1 || RunsCarry(n - 1); }

// Whether line n can be entered with a result of 0: after a logic line,
// a closing bracket or a comparison; loads, empty steps and an opening
// AND bracket pass on what they were entered with. Worked out for every
// line in the one walk of FindProgramHints, so that a long chain of loads
// costs no more than a short one.
bool EntryCanBeZeroAfter(int p, bool entryOfPCanBeZero) {
  OperationId op = Op(p);
  if (RunsCarry(p)) return false;
  if (IsLogic(op) || op == OpCloseBracket || IsComparison(op)) return true;
  if (op == OpLoad || op == OpEmptyStep || op == OpAndBracket) return entryOfPCanBeZero;
  return false;
}

// Per program, what each output, flag, timer and counter meets: the last
// "=" line, the first S line, the timer's start and read, the counter's
// preset and first use. Filled by one walk before the hints that need it.
struct ElementUse {
  LineNumber lastAssignOutput[IoCount + 1];
  LineNumber firstSetOutput[IoCount + 1];
  LineNumber lastAssignFlag[FlagCount + 1];
  LineNumber firstSetFlag[FlagCount + 1];
  LineNumber timerStarted[TimerCount + 1];  // an SE/SI line after L KT
  LineNumber timerRead[TimerCount + 1];
  LineNumber counterPreset[CounterCount + 1];
  LineNumber counterUsed[CounterCount + 1];
  bool entryCanBeZero[MaxLines + 1];
};
ElementUse Use;

// An instruction as a learner types it so that the checker takes it: the
// operation, the operand and its number, with a blank where a number
// would otherwise be cut off the operand letter.
Text Typed(const char* op, uint8_t letter, uint8_t qualifier, int32_t number) {
  Say s;
  for (const char* p = op; *p != 0; ++p) s.Char(static_cast<uint8_t>(*p));
  s.Char(letter);
  if (qualifier != ' ') s.Char(qualifier);
  bool wide = qualifier == ' ' && ((letter == 'M' && number > 99) || ((letter == 'E' || letter == 'A') && number > 9));
  if (wide) s.Char(' ');
  s << number;
  return s.t;
}

Text Operand(uint8_t letter, int32_t number) {
  Say s;
  s.Char(letter) << number;
  return s.t;
}

Text Quoted(const Text& t) {
  Say s;
  s.Char('"') << t;
  s.Char('"');
  return s.t;
}

const char* MnemonicOf(OperationId op) { return Operations[op].mnemonic; }

// What the operand reads as, for "wirkt wie UE1".
Text SameLineAs(int n, const char* op) { return Typed(op, Letter(n), Qualifier(n), Number(n)); }

void OrHints(int n) {
  OperationId op = Op(n);
  // The bracket's result is its opening line's or'ed with its last line's,
  // and the opening line of a fresh chain holds a 1.
  if (op == OpOrBracket && ChainStart(n))
    AddHint(n, "\"O(\" am Anfang einer Verknüpfung: die Klammer ergibt immer 1, was auch in ihr steht; am Anfang steht \"U(\"."_cp);
  if (op != OpOr && op != OpOrNot) return;
  const char* asAnd = op == OpOr ? "U" : "UN";
  if (Op(n - 1) == OpCloseBracket) {
    AddHint(n, (Say() << Quoted(SameLineAs(n, MnemonicOf(op)))
                      << " direkt nach \")\" liest das Ergebnis der Klammer nicht: ab hier gilt nur "_cp
                      << Operand(Letter(n), Number(n)) << ", die Klammer geht verloren. Für ODER mit der Klammer steht "_cp
                      << Operand(Letter(n), Number(n)) << " in einer eigenen: \"O(\", "_cp
                      << Quoted(SameLineAs(n, op == OpOr ? "U" : "UN")) << ", \")\"."_cp)
                         .t);
  } else if (ChainStart(n)) {
    AddHint(n, (Say() << Quoted(SameLineAs(n, MnemonicOf(op)))
                      << " beginnt eine Verknüpfung: es gibt kein Ergebnis davor, mit dem ODER verknüpft; die Zeile wirkt wie "_cp
                      << Quoted(SameLineAs(n, asAnd)) << "."_cp)
                         .t);
  }
}

// L KF, L Z, L EB/AB/MB, T AB/MB, +F and -F act only under a result of 1.
void ConditionalHints(int n) {
  OperationId op = Op(n);
  uint8_t c4 = Letter(n), c5 = Qualifier(n);
  Text does;
  if (op == OpLoad && ((c4 == 'K' && c5 == 'F') || (c4 == 'Z' && c5 == ' ') || (c5 == 'B' && c4 != 'K')))
    does = "lädt sie nichts"_cp;
  else if (op == OpTransfer && c5 == 'B' && (c4 == 'A' || c4 == 'M'))
    does = "überträgt sie nichts"_cp;
  else if (op == OpAdd || op == OpSubtract)
    does = "rechnet sie nicht"_cp;
  else
    return;
  if (!Use.entryCanBeZero[n]) return;
  AddHint(n, (Say() << "Die Zeile wirkt nur, solange das Verknüpfungsergebnis davor 1 ist; ist es 0, "_cp << does
                    << ". Soll sie immer wirken: an den Anfang einer Verknüpfung (Zeile 1 oder nach einer Zuweisung)."_cp)
                 .t);
}

void ConstantHints(int n) {
  if (Letter(n) != 'K') return;
  uint8_t q = Qualifier(n);
  if (q != 'F' && q != 'T' && q != 'Z') return;
  int32_t v = 0;
  Say s;
  s.Char('K').Char(q);
  if (!ReadNumberField(Line(n), &v)) {
    AddHint(n, (s << " ohne lesbare Zahl: die Zeile rechnet mit 0."_cp).t);
    return;
  }
  uint16_t runs = ConstantOfNumber(v);
  if (runs == v) return;
  s.Char(' ') << v << " liegt nicht zwischen 0 und 65535: die Zeile rechnet mit "_cp << static_cast<long>(runs)
                << " (Konstanten sind vorzeichenlose 16-Bit-Zahlen, der Rest nach 65536 zählt)."_cp;
  AddHint(n, s.t);
}

bool InRange(int32_t k, int highest) { return k >= 1 && k <= highest; }

void NoteUse(int n) {
  OperationId op = Op(n);
  int32_t k = Number(n);
  LineNumber ln = static_cast<LineNumber>(n);
  if (op == OpAssign && Single(n, 'A') && InRange(k, IoCount)) Use.lastAssignOutput[k] = ln;
  if (op == OpAssign && Single(n, 'M') && InRange(k, FlagCount)) Use.lastAssignFlag[k] = ln;
  if (op == OpSet && Single(n, 'A') && InRange(k, IoCount) && Use.firstSetOutput[k] == 0) Use.firstSetOutput[k] = ln;
  if (op == OpSet && Single(n, 'M') && InRange(k, FlagCount) && Use.firstSetFlag[k] == 0) Use.firstSetFlag[k] = ln;
  if ((op == OpTimerOnDelay || op == OpTimerPulse) && Single(n, 'T') && InRange(k, TimerCount) && n > 1 &&
      Op(n - 1) == OpLoad && Letter(n - 1) == 'K' && Qualifier(n - 1) == 'T' && Use.timerStarted[k] == 0)
    Use.timerStarted[k] = ln;
  if (IsLogic(op) && Single(n, 'T') && InRange(k, TimerCount) && Use.timerRead[k] == 0) Use.timerRead[k] = ln;
  // S, SE and SI with a counter operand all preset it.
  if (Line(n).At(1) == 'S' && Single(n, 'Z') && InRange(k, CounterCount) && Use.counterPreset[k] == 0)
    Use.counterPreset[k] = ln;
  // A counter that only counts up from 0 needs no preset; one that counts
  // down or is asked for its zero does.
  bool counts = (op == OpCountDown || IsLogic(op)) && Single(n, 'Z');
  if (counts && InRange(k, CounterCount) && Use.counterUsed[k] == 0) Use.counterUsed[k] = ln;
}

void AssignHints(int n) {
  if (Op(n) != OpAssign) return;
  int32_t k = Number(n);
  uint8_t letter = Letter(n);
  LineNumber last = 0, set = 0;
  if (Single(n, 'A') && InRange(k, IoCount)) {
    last = Use.lastAssignOutput[k];
    set = Use.firstSetOutput[k];
  } else if (Single(n, 'M') && InRange(k, FlagCount)) {
    last = Use.lastAssignFlag[k];
    set = Use.firstSetFlag[k];
  } else {
    return;
  }
  Text element = Operand(letter, k);
  if (last != n)
    AddHint(n, (Say() << element << " wird in Zeile "_cp << static_cast<long>(last)
                      << " noch einmal zugewiesen: am Ende des Zyklus gilt Zeile "_cp << static_cast<long>(last)
                      << ", diese Zuweisung wirkt nur bis dorthin."_cp)
                   .t);
  if (set != 0)
    AddHint(n, (Say() << element << " wird in Zeile "_cp << static_cast<long>(set)
                      << " mit S gesetzt: danach wirkt diese Zuweisung nicht mehr, bis "_cp
                      << Quoted(Typed("R", letter, ' ', k)) << " zurücksetzt."_cp)
                   .t);
}

void TimerHints(int n) {
  OperationId op = Op(n);
  int32_t k = Number(n);
  if (!Single(n, 'T') || !InRange(k, TimerCount)) return;
  Text start = Typed(MnemonicOf(op == OpTimerPulse ? OpTimerPulse : OpTimerOnDelay), 'T', ' ', k);
  if (op == OpTimerOnDelay || op == OpTimerPulse) {
    bool afterConstant = n > 1 && Op(n - 1) == OpLoad && Letter(n - 1) == 'K' && Qualifier(n - 1) == 'T';
    if (!afterConstant)
      AddHint(n, (Say() << Quoted(start) << " ohne \"LKT\" in der Zeile davor startet "_cp << Operand('T', k)
                        << " nicht: die Zeit steht in der Zeile davor, etwa \"LKT10\" und dann "_cp << Quoted(start)
                        << "."_cp)
                     .t);
    else if (Use.timerStarted[k] == n && Use.timerRead[k] == 0)
      AddHint(n, (Say() << Operand('T', k) << " wird gestartet, aber nirgends abgefragt (etwa "_cp
                        << Quoted(Typed("U", 'T', ' ', k)) << "): die Zeit läuft ohne Wirkung."_cp)
                     .t);
  }
  if (IsLogic(op) && Use.timerRead[k] == n && Use.timerStarted[k] == 0)
    AddHint(n, (Say() << Operand('T', k) << " wird nirgends gestartet (\"LKT10\", dann "_cp
                      << Quoted(Typed("SE", 'T', ' ', k)) << "): sein Ausgang bleibt 0."_cp)
                   .t);
}

void CounterHints(int n) {
  int32_t k = Number(n);
  if (!Single(n, 'Z') || !InRange(k, CounterCount)) return;
  OperationId op = Op(n);
  if (Use.counterUsed[k] == n && Use.counterPreset[k] == 0)
    AddHint(n, (Say() << Operand('Z', k) << " wird nie voreingestellt (\"LKZ5\", dann "_cp
                      << Quoted(Typed("S", 'Z', ' ', k)) << "): er beginnt bei 0."_cp)
                   .t);
  if (op == OpAnd || op == OpOr)
    AddHint(n, (Say() << Quoted(SameLineAs(n, MnemonicOf(op))) << " ist wahr, solange "_cp << Operand('Z', k)
                      << " auf 0 steht, nicht wenn er gezählt hat; "_cp
                      << Quoted(SameLineAs(n, op == OpAnd ? "UN" : "ON")) << " fragt ab, ob er nicht 0 ist."_cp)
                   .t);
}

// The first "PE" line of a checked program, 0 without one.
int ProgramEndLine() {
  for (int n = 1; n <= LastLine; ++n)
    if (Op(n) == OpProgramEnd) return n;
  return 0;
}

// A typed line rewritten by the checker as a learner would retype it: the
// candidate passes and keeps what the operation says about its operand.
bool Retyped(const Text& candidate, Text* canonical) {
  ProgramLine line = ProgramLine::From(candidate);
  LineVerdict v = CheckLine(line);
  if (v.code != 0 || v.programEnd) return false;
  OperationId op = OperationOf(line);
  if (op == OperationCount) return false;
  bool hasOperand = OperandOf(line) != nullptr;
  if ((Operations[op].operand == OperandUse::Required) != hasOperand) return false;
  if (!hasOperand)
    for (int c = Operations[op].width + 1; c <= LineLength; ++c)
      if (line.At(c) != ' ') return false;
  *canonical = TrimRight(line.AsText());
  return true;
}
}  // namespace

void AddHint(LineNumber line, const Text& text) {
  HintListRecord& h = HintList;
  if (h.count == MaxHints) {
    ++h.dropped;
    return;
  }
  int at = h.count;
  while (at > 0 && h.hint[at - 1].line > line) {
    h.hint[at] = h.hint[at - 1];
    --at;
  }
  h.hint[at] = {line, text};
  ++h.count;
}

void FindProgramHints() {
  HintList = {};
  Use = {};
  int end = ProgramEndLine();
  for (int n = 1; n < end; ++n) {
    NoteUse(n);
    Use.entryCanBeZero[n] = n > 1 && EntryCanBeZeroAfter(n - 1, Use.entryCanBeZero[n - 1]);
  }
  for (int n = 1; n < end; ++n) {
    OrHints(n);
    ConditionalHints(n);
    ConstantHints(n);
    AssignHints(n);
    TimerHints(n);
    CounterHints(n);
  }
}

bool RefusedLineHint(const ProgramLine& typed, ErrorCode code, bool programEndFollows, Text* hint) {
  if (code != 1 && code != 2) return false;
  if (typed.Blank()) {
    if (code != 1) return false;
    *hint = programEndFollows
                ? "Eine leere Zeile ist keine Anweisung: ein leerer Schritt heißt \"NO\", sonst die Zeile löschen."_cp
                : "Eine leere Zeile und kein \"PE\" danach: hier fehlt wohl das Programmende \"PE\"."_cp;
    return true;
  }
  // The typed characters without blanks, then with one blank at each place
  // in turn: the first form the checker takes is what was probably meant.
  Text compact;
  for (uint8_t c : typed.ch)
    if (c != ' ') compact.Append(UpperChar(c));
  Text canonical;
  Text found;
  bool ok = Retyped(compact, &canonical);
  if (ok) found = compact;
  for (int at = 1; !ok && at < compact.len; ++at) {
    Text t;
    for (int i = 0; i < compact.len; ++i) {
      if (i == at) t.Append(' ');
      t.Append(compact.ch[i]);
    }
    ok = Retyped(t, &canonical);
    if (ok) found = t;
  }
  if (!ok) return false;
  *hint = (Say() << "Gemeint ist wohl "_cp << Quoted(found) << " (geprüft: "_cp << Quoted(canonical)
                 << "): die Leerzeichen entscheiden, wie die Prüfung eine Zeile liest."_cp)
              .t;
  return true;
}
