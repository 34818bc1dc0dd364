/*
 * Splits a program into networks and turns one network at a time into a diagram: a tree of And and
 * Or groups over its contacts, and a flat list of output items. SplitNetworksOf has to run first,
 * because it fills Lines and DiagramNetworks, which NetworkOfLine and BuildNetwork then read.
 * BuildNetwork finds where the output group starts and hands the parts to a Builder, which fills
 * the caller's NetworkDiagram or empties it and leaves a reason. ContactValue and EvaluateNode
 * then read live values through the finished diagram.
 */
#include "diagram/network.h"

#include <cstdio>

#include "core/process_image.h"
#include "controller/line_fields.h"

DiagramNetworkTable DiagramNetworks;

namespace {
// The lines as the engine decodes them when a run starts, kept beside the
// split so that building a network does not decode its lines again.
struct DiagramLineTable {
  // Indexed by program line number, slot 0 unused. A split refills the lines before the program's
  // end, so entries at or after the "PE" line may still hold an earlier split's decoding and must
  // not be read.
  DecodedLine line[MaxLines + 2];
  bool bracketsBalanced;  // every network closes the brackets it opens
  const ProgramLine* source;  // the lines split last: the store's, or a copy
};
DiagramLineTable Lines;

// Has static lifetime because SourceLine hands out a reference to it.
const ProgramLine BlankLine{};

// Line n of the program split last; the lines around the program read blank.
const ProgramLine& SourceLine(int n) {
  if (Lines.source == nullptr) return EngineLine(n);
  return n >= 1 && n <= MaxLines ? Lines.source[n] : BlankLine;
}

// A diagram keeps the bare pointer to its reason, so these texts must live as long as the program
// does.
const char* const ReasonOrAtStart =
    "O am Anfang der Verknüpfung verknüpft ein Ergebnis, das keine Zeile des Netzwerks schrieb";
const char* const ReasonOrAfterClose =
    "O direkt nach \")\" verknüpft ein Ergebnis, das keine Zeile des Netzwerks schrieb";
const char* const ReasonOrAfterOpen =
    "O direkt nach \"(\" verknüpft ein Ergebnis, das keine Zeile des Netzwerks schrieb";
const char* const ReasonOpenOrAtStart = "O( am Anfang der Verknüpfung ist immer erfüllt";
const char* const ReasonEmptyBracket = "leere Klammer";
const char* const ReasonCloseWithoutOpen = "\")\" ohne offene Klammer";
const char* const ReasonUnclosed = "Klammer nicht geschlossen";
const char* const ReasonTooDeep = "Klammern tiefer als 8 Ebenen geschachtelt";
const char* const ReasonTooLarge = "Netzwerk zu groß für die Darstellung";
const char* const ReasonLoadInChain = "Laden oder Transferieren innerhalb einer Verknüpfung";
const char* const ReasonNoResult = "Ausgabe ohne Verknüpfung davor";
const char* const ReasonNoOutput = "Verknüpfung ohne Ausgabe";
const char* const ReasonNoEffect = "Zeile ohne Wirkung unterbricht die Verknüpfung";
const char* const ReasonConstantOne = "erhält nicht das Verknüpfungsergebnis, sondern immer 1";
const char* const ReasonTimerAlone = "L KT ohne SE oder SI danach";
const char* const ReasonStartAlone = "SE oder SI ohne L KT davor";
const char* const ReasonCounterConstantAlone = "L KZ ohne S Z danach";
const char* const ReasonNotWritable = "Operand kann nicht geschrieben werden";
const char* const ReasonAfterSetCounter = "S Z davor gibt sein Ergebnis an diese Verknüpfung weiter";
const char* const ReasonOtherBrackets = "Klammern eines anderen Netzwerks sind nicht geschlossen";
const char* const ReasonAccuOrder = "Akkumulator-Operationen in dieser Folge sind nicht darstellbar";
const char* const ReasonFupOnly = "nur als FUP darstellbar: Akkumulator-Operationen";

// A line with a first operation (bracket, load, comparison) is no contact, whatever its second
// operation says.
bool IsContact(const DecodedLine& d) {
  if (d.first != FirstOp::None) return false;
  switch (d.second) {
    case SecondOp::AndBit:
    case SecondOp::OrBit:
    case SecondOp::AndCounter:
    case SecondOp::OrCounter:
      return true;
    default:
      return false;
  }
}

// Looks at the second operation alone, so callers test IsContact as well.
bool IsOrContact(const DecodedLine& d) { return d.second == SecondOp::OrBit || d.second == SecondOp::OrCounter; }

bool IsLoad(const DecodedLine& d) {
  switch (d.first) {
    case FirstOp::LoadConstant:
    case FirstOp::LoadCounter:
    case FirstOp::LoadInputByte:
    case FirstOp::LoadOutputByte:
    case FirstOp::LoadFlagByte:
      return true;
    default:
      return false;
  }
}

bool IsCompare(const DecodedLine& d) {
  switch (d.first) {
    case FirstOp::CompareEqual:
    case FirstOp::CompareNotEqual:
    case FirstOp::CompareGreater:
    case FirstOp::CompareLess:
    case FirstOp::CompareGreaterEqual:
    case FirstOp::CompareLessEqual:
      return true;
    default:
      return false;
  }
}

bool IsTransfer(const DecodedLine& d) {
  return d.first == FirstOp::TransferFlagByte || d.first == FirstOp::TransferOutputByte;
}
bool IsArithmetic(const DecodedLine& d) { return d.first == FirstOp::Add || d.first == FirstOp::Subtract; }

// A line whose handlers begin with the result carry: the lines of an
// output group. The line after the last of them starts a new chain.
bool Carries(const DecodedLine& d) {
  // These are known by their first operation, so they are tested before the switch on the second.
  if (IsTransfer(d) || IsArithmetic(d)) return true;
  switch (d.second) {
    case SecondOp::Carry:
    case SecondOp::OnDelayStart:
    case SecondOp::PulseStart:
    case SecondOp::CounterConstant:
    case SecondOp::SetBit:
    case SecondOp::ResetBit:
    case SecondOp::SetCounter:
    case SecondOp::ResetCounter:
    case SecondOp::CountUp:
    case SecondOp::CountDown:
    case SecondOp::AssignBit:
      return true;
    default:
      return false;
  }
}

bool IsProgramEnd(const ProgramLine& l) { return l.At(1) == 'P' && l.At(2) == 'E'; }

// Takes columns 1 to 3 without their blanks, so the target needs room for three characters and the
// closing zero, as OutputItem::op has.
void CopyOp(char* to, const ProgramLine& l) {
  int k = 0;
  for (int p = 1; p <= 3 && k < 3; ++p)
    if (l.At(p) != ' ') to[k++] = static_cast<char>(l.At(p));
  to[k] = 0;
}

// One network under construction.
struct Builder {
  NetworkDiagram* d;

  // Gives the network up for both views and drops whatever was built so far, so a reader never
  // meets half a tree. The false it returns lets callers write "return Fail(...)".
  bool Fail(const char* reason, int line) {
    d->kop = d->fup = false;
    d->reason = reason;
    d->reasonLine = static_cast<int16_t>(line);
    d->root = -1;
    d->nodeCount = 0;
    d->outputCount = 0;
    return false;
  }

  // Answers -1 when the table is full; callers must check that before using the index. The links
  // are set to -1 by hand because the cleared value 0 is a valid node index.
  int NewNode(TreeKind kind) {
    if (d->nodeCount >= DiagramNodeCapacity) return -1;
    int k = d->nodeCount++;
    d->nodes[k] = {};
    d->nodes[k].kind = kind;
    d->nodes[k].firstChild = -1;
    d->nodes[k].nextSibling = -1;
    return k;
  }

  int Leaf(int n) {
    int k = NewNode(TreeKind::Contact);
    if (k < 0) return -1;
    const ProgramLine& l = SourceLine(n);
    const DecodedLine& dl = Lines.line[n];
    TreeNode& t = d->nodes[k];
    t.letter = l.At(4);
    t.negated = dl.negate;
    t.line = static_cast<int16_t>(n);
    t.number = dl.number;
    t.counter = dl.second == SecondOp::AndCounter || dl.second == SecondOp::OrCounter ? 1 : 0;
    t.bit = dl.bit;
    return k;
  }

  // Walks to the -1 that ends the parent's list and puts the child there. The child's own
  // nextSibling stays as it is, so passing the first of a linked list moves the whole list over.
  void Append(int parent, int child) {
    int16_t* slot = &d->nodes[parent].firstChild;
    while (*slot >= 0) slot = &d->nodes[*slot].nextSibling;
    *slot = static_cast<int16_t>(child);
  }

  // left AND right (or OR): series and parallel groups are associative, so
  // a group of the same kind takes the new member as one more child.
  int Combine(TreeKind kind, int left, int right) {
    int k = left;
    // A left side that is already a group of this kind is extended in place. The chain E1 AND E2
    // OR E3 makes an And of E1 and E2, then a new Or holding that And and E3; a further OR E4 just
    // becomes the Or's third child.
    if (d->nodes[left].kind != kind) {
      k = NewNode(kind);
      if (k < 0) return -1;
      Append(k, left);
    }
    // A bracket of the same kind draws as members of the group itself.
    if (d->nodes[right].kind == kind) {
      // The members are relinked under k and the bracket's own node is left unreachable, though it
      // still counts against DiagramNodeCapacity.
      Append(k, d->nodes[right].firstChild);
    } else {
      Append(k, right);
    }
    return k;
  }

  // line names the operand; constLine is the L KT or L KZ line that carries the constant, or 0
  // when there is none.
  bool Output(OutputKind kind, int line, int constLine) {
    if (d->outputCount >= DiagramOutputCapacity) return Fail(ReasonTooLarge, line);
    const ProgramLine& l = SourceLine(line);
    const DecodedLine& dl = Lines.line[line];
    OutputItem& o = d->outputs[d->outputCount++];
    o = {};
    o.kind = kind;
    o.letter = l.At(4);
    o.qualifier = l.At(5);
    o.negated = dl.negate;
    o.line = static_cast<int16_t>(line);
    o.constLine = static_cast<int16_t>(constLine);
    o.number = dl.number;
    if (constLine != 0) o.constant = Lines.line[constLine].constant;
    CopyOp(o.op, l);
    return true;
  }

  // The chain first..end-1 as a tree into d->root.
  bool Logic(int first, int end) {
    struct Frame {
      TreeKind kind;  // how the bracket joins its parent (Contact: the chain itself)
      int open;       // the bracket's line
      int expr;       // the tree so far, -1 before the first line
      bool afterClose;
    };
    // One frame for the chain itself plus one for each open bracket, so depth can reach
    // DiagramDepthLimit without overrunning the array.
    Frame stack[DiagramDepthLimit + 1];
    int depth = 0;
    stack[0] = {TreeKind::Contact, 0, -1, false};
    for (int n = first; n < end; ++n) {
      const DecodedLine& dl = Lines.line[n];
      Frame& f = stack[depth];
      if (IsContact(dl)) {
        bool orLine = IsOrContact(dl);
        // An OR needs a left side within its own bracket level; with none there is nothing in the
        // tree to join it to.
        if (orLine && f.expr < 0) return Fail(depth == 0 ? ReasonOrAtStart : ReasonOrAfterOpen, n);
        if (orLine && f.afterClose) return Fail(ReasonOrAfterClose, n);
        int leaf = Leaf(n);
        if (leaf < 0) return Fail(ReasonTooLarge, n);
        // Joins strictly from left to right, with no precedence of AND over OR: U E1, O E2, U E3
        // gives (E1 or E2) and E3. The first contact of a level becomes the tree as it is.
        f.expr = f.expr < 0 ? leaf : Combine(orLine ? TreeKind::Or : TreeKind::And, f.expr, leaf);
        if (f.expr < 0) return Fail(ReasonTooLarge, n);
        f.afterClose = false;
      } else if (dl.first == FirstOp::OpenAnd || dl.first == FirstOp::OpenOr) {
        // "O(" as the chain's first line joins the 1 a chain starts with.
        if (dl.first == FirstOp::OpenOr && f.expr < 0) return Fail(ReasonOpenOrAtStart, n);
        if (depth == DiagramDepthLimit) return Fail(ReasonTooDeep, n);
        // The flag covers the whole program, so one unbalanced network keeps every network that
        // opens a bracket from being drawn.
        if (!Lines.bracketsBalanced) return Fail(ReasonOtherBrackets, n);
        stack[++depth] = {dl.first == FirstOp::OpenAnd ? TreeKind::And : TreeKind::Or, n, -1, false};
      } else if (dl.first == FirstOp::Close) {
        if (depth == 0) return Fail(ReasonCloseWithoutOpen, n);
        // Copied before the outer frame is used. The bracket's kind says how its tree joins the
        // outer one; as the first member of its level it simply becomes that level's tree.
        Frame inner = stack[depth--];
        if (inner.expr < 0) return Fail(ReasonEmptyBracket, n);
        Frame& outer = stack[depth];
        outer.expr = outer.expr < 0 ? inner.expr : Combine(inner.kind, outer.expr, inner.expr);
        if (outer.expr < 0) return Fail(ReasonTooLarge, n);
        // Stays set until the next contact on this level, so an OR contact right after ")" is
        // refused, while one after a further AND contact is accepted.
        outer.afterClose = true;
      } else if (dl.second == SecondOp::PassOn) {
        // NO hands its pair on unchanged.
      } else if (IsLoad(dl) || IsTransfer(dl) || IsCompare(dl) || IsArithmetic(dl)) {
        return Fail(ReasonLoadInChain, n);
      } else {
        return Fail(ReasonNoEffect, n);
      }
    }
    if (depth > 0) return Fail(ReasonUnclosed, stack[depth].open);
    // Reached when the chain held nothing but lines that pass their result on; the reason then
    // names the line after the chain.
    if (stack[0].expr < 0) return Fail(ReasonNoResult, end);
    d->root = static_cast<int16_t>(stack[0].expr);
    return true;
  }

  // The output group group..last. inResult: the line's RloIn holds the
  // chain's result (and so does the line's own pair for the first line).
  bool Outputs(int group, int last) {
    bool inResult = true;
    for (int n = group; n <= last; ++n) {
      const DecodedLine& dl = Lines.line[n];
      // Once lost, the chain's result does not come back within the group, as nothing sets
      // inResult to true again.
      if (n > group && !dl.prevOutput) inResult = false;  // after L KZ, +F, -F: a 1
      // Kept before the switch because L KZ clears inResult for the lines that follow, while its
      // own box still takes the chain's result.
      bool input = inResult;
      const ProgramLine& l = SourceLine(n);
      bool needsResult = true;
      bool ok = true;
      switch (dl.second) {
        case SecondOp::AssignBit: ok = Output(OutputKind::Assign, n, 0); break;
        case SecondOp::SetBit: ok = Output(OutputKind::Set, n, 0); break;
        case SecondOp::ResetBit: ok = Output(OutputKind::Reset, n, 0); break;
        case SecondOp::OnDelayStart:
        case SecondOp::PulseStart:
          // The item names the SE or SI line as its operand and line n as its constant. The extra
          // step keeps the loop from drawing the second line again.
          ok = Output(dl.second == SecondOp::OnDelayStart ? OutputKind::OnDelay : OutputKind::Pulse, n + 1, n);
          ++n;  // the SE or SI line is part of the box
          break;
        case SecondOp::CounterConstant:
          ok = Output(OutputKind::CounterPreset, n + 1, n);
          ++n;
          // The S Z line after L KZ reads the 1 the L KZ line left.
          inResult = false;
          break;
        case SecondOp::SetCounter: ok = Output(OutputKind::CounterSet, n, 0); break;
        case SecondOp::ResetCounter: ok = Output(OutputKind::CounterReset, n, 0); break;
        case SecondOp::CountUp: ok = Output(OutputKind::CountUp, n, 0); break;
        case SecondOp::CountDown: ok = Output(OutputKind::CountDown, n, 0); break;
        case SecondOp::Carry:
          // Lines that only carry are sorted by their columns, just to choose the fitting message;
          // each of them fails the network.
          if (l.At(1) == 'L' && l.At(4) == 'K' && l.At(5) == 'T') return Fail(ReasonTimerAlone, n);
          if (l.At(1) == 'L' && l.At(4) == 'K' && l.At(5) == 'Z') return Fail(ReasonCounterConstantAlone, n);
          if (l.At(1) == 'S' && (l.At(2) == 'E' || l.At(2) == 'I') && l.At(4) == 'T') return Fail(ReasonStartAlone, n);
          return Fail(ReasonNotWritable, n);
        default:
          if (IsTransfer(dl)) {
            ok = Output(OutputKind::Transfer, n, 0);
            // A ladder has no symbol for accumulator lines, but the function block view stays
            // possible. They do not depend on the chain's result, so they are let through even
            // where inResult is false.
            d->kop = false;
            needsResult = false;
          } else if (IsArithmetic(dl)) {
            ok = Output(OutputKind::Arithmetic, n, 0);
            d->kop = false;
            needsResult = false;
          } else {
            return Fail(ReasonNoEffect, n);
          }
      }
      if (!ok) return false;
      // Example: a chain, then L KZ with S Z, then = A1. The counter box gets the chain's result,
      // but = A1 would be driven by a constant 1, which a drawing under the same chain would
      // misstate.
      if (needsResult && !input) return Fail(ReasonConstantOne, n);
    }
    return true;
  }

  // A network that begins with loads: drawn as a row of function blocks,
  // never as a ladder. Loads, then a comparison and U/UN after it.
  bool Accumulator(int first, int group, int last) {
    // Expects a load or comparison somewhere in first..group-1, which BuildNetwork has checked;
    // the unbounded search below relies on it.
    int n = first;
    if (!IsLoad(Lines.line[n])) {
      // Contacts before the loads: the loads sit inside their chain.
      while (!IsLoad(Lines.line[n]) && !IsCompare(Lines.line[n])) ++n;
      return Fail(ReasonLoadInChain, n);
    }
    // Items are listed in program order and no tree is built, so root stays -1. L EB0, L KF 5, a
    // comparison, U E1, = A1 gives Load, Load, Compare, Contact, Assign.
    while (n < group && IsLoad(Lines.line[n])) {
      if (!Output(OutputKind::Load, n, 0)) return false;
      ++n;
    }
    if (n < group && IsCompare(Lines.line[n])) {
      if (!Output(OutputKind::Compare, n, 0)) return false;
      ++n;
      while (n < group && IsContact(Lines.line[n]) && !IsOrContact(Lines.line[n])) {
        if (!Output(OutputKind::Contact, n, 0)) return false;
        ++n;
      }
    }
    // Whatever is left before the output group, such as an OR contact, a bracket or a second
    // comparison, does not fit the row of blocks.
    if (n < group) return Fail(ReasonAccuOrder, n);
    // Without an output group, group is last + 1; the loop in Outputs then does nothing and the
    // loads are still drawn.
    if (!Outputs(group, last)) return false;
    d->kop = false;
    d->reason = ReasonFupOnly;
    d->reasonLine = 0;
    return true;
  }
};
}  // namespace

void SplitNetworks() { SplitNetworksOf(nullptr); }

void SplitNetworksOf(const ProgramLine* lines) {
  // Only the pointer is kept. BuildNetwork reads operand letters through it later, so the caller's
  // copy must outlive the building of its networks.
  Lines.source = lines;
  DiagramNetworkTable& T = DiagramNetworks;
  T.count = 0;
  T.peLine = 0;
  // One past the last line that counts. It stays 1 for a blank program, which then has no
  // networks; the first "PE" line overrides the last non-blank line.
  int end = 1;
  for (int n = MaxLines; n >= 1; --n)
    if (!SourceLine(n).Blank()) {
      end = n + 1;
      break;
    }
  for (int n = 1; n <= MaxLines; ++n)
    if (IsProgramEnd(SourceLine(n))) {
      T.peLine = static_cast<int16_t>(n);
      end = n;
      break;
    }
  // Decoding looks at both neighbours, so a changed line can alter the decoding of the lines
  // around it; hence the whole program is decoded again.
  for (int n = 1; n < end; ++n)
    Lines.line[n] = DecodeLine(SourceLine(n), SourceLine(n - 1), SourceLine(n + 1), n == 1);
  Lines.bracketsBalanced = true;
  int n = 1;
  while (n < end) {
    int start = n;
    int depth = 0;
    while (n < end && !Carries(Lines.line[n])) {
      if (Lines.line[n].first == FirstOp::OpenAnd || Lines.line[n].first == FirstOp::OpenOr) ++depth;
      // Going below 0 is noted at once, because a ")" followed by "U(" ends at depth 0 and the
      // test after the loop would miss it.
      if (Lines.line[n].first == FirstOp::Close && --depth < 0) Lines.bracketsBalanced = false;
      ++n;
    }
    if (depth != 0) Lines.bracketsBalanced = false;
    while (n < end && Carries(Lines.line[n])) ++n;
    T.range[T.count++] = {static_cast<int16_t>(start), static_cast<int16_t>(n - 1)};
  }
}

int NetworkOfLine(int n) {
  const DiagramNetworkTable& T = DiagramNetworks;
  if (T.count == 0) return -1;
  int lo = 0, hi = T.count - 1;
  while (lo < hi) {
    int mid = (lo + hi + 1) / 2;
    if (T.range[mid].first <= n)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

// i must be a valid index from the latest split. The result is told by kop, fup and reason, so the
// Builder's return values matter here only for stopping early.
void BuildNetwork(int i, NetworkDiagram* out) {
  NetworkDiagram& d = *out;
  d.first = DiagramNetworks.range[i].first;
  d.last = DiagramNetworks.range[i].last;
  d.kop = d.fup = true;
  d.reason = nullptr;
  d.reasonLine = 0;
  d.root = -1;
  d.nodeCount = 0;
  d.outputCount = 0;
  Builder b{&d};
  int group = d.first;
  while (group <= d.last && !Carries(Lines.line[group])) ++group;
  // S Z hands its own pair on: a chain right after it goes on from its result.
  if (i > 0) {
    // The previous network's last line is enough to look at, since a range ends with its output
    // group unless the program stops there.
    int before = DiagramNetworks.range[i - 1].last;
    if (Lines.line[before].second == SecondOp::SetCounter && Lines.line[before].prevOutput) {
      b.Fail(ReasonAfterSetCounter, d.first);
      return;
    }
    // Catches an S Z that opens its output group directly after the chain. One that follows L KZ
    // has a carrying line before it and is not caught here.
    if (Lines.line[before].second == SecondOp::SetCounter && before - 1 >= 1 &&
        !Carries(Lines.line[before - 1])) {
      b.Fail(ReasonAfterSetCounter, d.first);
      return;
    }
  }
  // A single load or comparison ahead of the output group sends the whole network to the
  // accumulator form.
  for (int n = d.first; n < group; ++n)
    if (IsLoad(Lines.line[n]) || IsCompare(Lines.line[n])) {
      b.Accumulator(d.first, group, d.last);
      return;
    }
  if (group > d.last) {
    // Run first so that a fault within the chain is reported by its own line, ahead of the general
    // reason that no output follows.
    if (!b.Logic(d.first, group)) return;
    b.Fail(ReasonNoOutput, d.last);
    return;
  }
  if (group == d.first) {
    b.Fail(ReasonNoResult, d.first);
    return;
  }
  if (!b.Logic(d.first, group)) return;
  if (!b.Outputs(group, d.last)) return;
  // A transfer or arithmetic line in the output group cleared kop without giving a reason; fup is
  // still true here.
  if (!d.kop && d.reason == nullptr) d.reason = ReasonFupOnly;
}

// A counter at 0 reads 1 before negation, so UN on a counter at 0 gives 1 ^ 1 = 0. For other
// contacts bit must point at the element.
uint8_t ContactValue(const TreeNode& t) {
  uint8_t v = t.counter ? (ProcessImage.CounterValue[t.number] == 0 ? 1 : 0) : *t.bit;
  return static_cast<uint8_t>(v ^ t.negated);
}

// k must be a real node: root is -1 for failed and accumulator networks, and callers have to check
// that first.
uint8_t EvaluateNode(const NetworkDiagram& d, int k) {
  const TreeNode& t = d.nodes[k];
  if (t.kind == TreeKind::Contact) return ContactValue(t);
  bool all = true, any = false;
  for (int c = t.firstChild; c >= 0; c = d.nodes[c].nextSibling) {
    bool v = EvaluateNode(d, c) != 0;
    all = all && v;
    any = any || v;
  }
  return t.kind == TreeKind::And ? all : any;
}

// size must be at least 1. 'K' is tested first, so a constant keeps its qualifier and a blank:
// 'K', 'F', 5 gives "KF 5", while 'E', 'B', 0 gives "EB0".
int OperandText(uint8_t letter, uint8_t qualifier, int32_t number, char* out, int size) {
  int n;
  if (letter == 'K')
    n = std::snprintf(out, static_cast<size_t>(size), "K%c %d", qualifier, static_cast<int>(number));
  else if (qualifier == 'B')
    n = std::snprintf(out, static_cast<size_t>(size), "%cB%d", letter, static_cast<int>(number));
  else
    n = std::snprintf(out, static_cast<size_t>(size), "%c%d", letter, static_cast<int>(number));
  // snprintf answers the length the full text would need, so a cut text is reported by what was
  // stored: "A10" in a buffer of 3 leaves "A1" and answers 2.
  return n < 0 ? 0 : (n >= size ? size - 1 : n);
}
