/*
 * Notes what watched lines leave behind and decides which of those notes are recent enough to
 * show. Together splits the engine's batches so that a watched line runs alone; AfterLine then has
 * NoteLineResult copy the line's result, ACCU 1 and operand value out of the process image before
 * a later line changes them. AfterScan counts the scans, and ShowsValues compares that count with
 * the scan stored for the line.
 */
#include "runtime/line_notes.h"

#include "core/process_image.h"
#include "runtime/attachment.h"

LineNotes Notes;

namespace {
int FindScanLastLine() {
  for (int n = 1; n < MaxLines; ++n)
    if (Decoded[n].endsScan) return n;
  return MaxLines;
}

// A run starts without watching; after BeginRun, which decodes the lines.
void Begin() {
  // With watching off, the run's first RuntimeWatchLines with a count above 0 clears the results
  // of the run before.
  Notes.watching = false;
  Notes.first = 1;
  Notes.scanLast = FindScanLastLine();
}

void AfterLine(int n) {
  if (Notes.watching) NoteLineResult(n);
}

void AfterScan() {
  if (Notes.watching) ++Notes.scansSeen;
}

// The lines watched run one at a time; the ones before them and after them
// in one engine call.
int Together(int next, int count) {
  if (!Notes.watching) return count;
  if (LineWatched(next)) return 0;
  if (next < Notes.first && Notes.first - next < count) return Notes.first - next;
  return count;
}
}  // namespace

extern const Attachment NotesAttachment = {
    .name = "notes",
    .inputs = nullptr,
    .begin = Begin,
    .beforeScan = nullptr,
    .afterExchange = nullptr,
    .afterLine = AfterLine,
    .afterScan = AfterScan,
    .pollPoint = nullptr,
    .end = nullptr,
    .together = Together,
    .motion = nullptr,
    .moved = nullptr,
};

ResultSource ResultSourceOf(const DecodedLine& d) {
  // The second operation is tested first: bit logic there hands the result on, whatever the first
  // operation is.
  switch (d.second) {
    case SecondOp::AndBit:
    case SecondOp::OrBit:
    case SecondOp::AndCounter:
    case SecondOp::OrCounter:
    case SecondOp::PassOn: return ResultSource::HandedOn;
    default: break;
  }
  switch (d.first) {
    case FirstOp::Close:
    case FirstOp::CompareGreaterEqual:
    case FirstOp::CompareGreater:
    case FirstOp::CompareNotEqual:
    case FirstOp::CompareLessEqual:
    case FirstOp::CompareLess:
    case FirstOp::CompareEqual: return ResultSource::HandedOn;
    default: break;
  }
  if (d.first == FirstOp::None && d.second == SecondOp::None) return ResultSource::None;
  return ResultSource::ActedOn;
}

bool ShowsAccu(const DecodedLine& d) {
  switch (d.first) {
    case FirstOp::Add:
    case FirstOp::Subtract:
    case FirstOp::TransferFlagByte:
    case FirstOp::TransferOutputByte:
    case FirstOp::LoadFlagByte:
    case FirstOp::LoadConstant:
    case FirstOp::LoadCounter:
    case FirstOp::LoadInputByte:
    case FirstOp::LoadOutputByte: return true;
    default: return false;
  }
}

ValueShown ValueShownOf(const ProgramLine& line, const DecodedLine& d) {
  if (ShowsAccu(d)) return ValueShown::Accu1;
  switch (d.first) {
    case FirstOp::CompareGreaterEqual:
    case FirstOp::CompareGreater:
    case FirstOp::CompareNotEqual:
    case FirstOp::CompareLessEqual:
    case FirstOp::CompareLess:
    case FirstOp::CompareEqual: return ValueShown::Accu2;
    default: break;
  }
  uint8_t c1 = line.At(1), c4 = line.At(4), c5 = line.At(5);
  // Must come before the blank test on column 5, which would answer None for KT and KZ.
  if (c1 == 'L' && c4 == 'K' && (c5 == 'T' || c5 == 'Z')) return ValueShown::Constant;
  if (c5 != ' ') return ValueShown::None;
  int32_t k = d.number;
  // NoteValue indexes the image's arrays with this number unchecked, so an operand outside its
  // range has to answer None here.
  switch (c4) {
    case 'E':
    case 'A': return k >= 1 && k <= IoCount ? ValueShown::Element : ValueShown::None;
    case 'M': return k >= 1 && k <= FlagCount ? ValueShown::Element : ValueShown::None;
    case 'T': return k >= 1 && k <= TimerCount ? ValueShown::Timer : ValueShown::None;
    case 'Z': return k >= 1 && k <= CounterCount ? ValueShown::Counter : ValueShown::None;
    default: return ValueShown::None;
  }
}

namespace {
void NoteValue(int n, const DecodedLine& d) {
  const ProgramLine& line = StoreLine(static_cast<LineNumber>(n));
  const ProcessImageRecord& P = ProcessImage;
  int32_t k = d.number;
  uint16_t v = 0;
  switch (ValueShownOf(line, d)) {
    case ValueShown::Accu1: v = P.Accu1; break;
    case ValueShown::Accu2: v = P.Accu2; break;
    case ValueShown::Constant: v = d.constant; break;
    case ValueShown::Element:
      v = line.At(4) == 'E' ? P.Input[k] : line.At(4) == 'A' ? P.Output[k] : P.Flag[k];
      break;
    case ValueShown::Timer:
      v = P.TimerValue[k];
      Notes.timerOut[n] = P.TimerOut[k];
      break;
    case ValueShown::Counter: v = P.CounterValue[k]; break;
    case ValueShown::None: break;
  }
  Notes.value[n] = v;
}
}  // namespace

void NoteLineResult(int n) {
  if (n < 1 || n > MaxLines) return;
  const DecodedLine& d = Decoded[n];
  switch (ResultSourceOf(d)) {
    case ResultSource::HandedOn: Notes.result[n] = ProcessImage.RloIn[n + 1]; break;
    case ResultSource::ActedOn: Notes.result[n] = LineRlo(n); break;
    // Accu, value and inScan keep their old contents; NoValue alone keeps them from being shown.
    case ResultSource::None: Notes.result[n] = NoValue; return;
  }
  Notes.accu[n] = ProcessImage.Accu1;
  NoteValue(n, d);
  // The scan under way is not yet counted in scansSeen, hence the 1 added.
  Notes.inScan[n] = Notes.scansSeen + 1;
}

// A line run in the third scan has inScan 3. It shows through that scan and the fourth, while
// scansSeen is 2 and then 3; if the fourth skips it, scansSeen reaches 4 and its values disappear.
bool ShowsValues(int n) { return Notes.result[n] != NoValue && Notes.inScan[n] >= Notes.scansSeen; }
