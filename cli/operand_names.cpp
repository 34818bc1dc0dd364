/*
 * Turns element names such as "a10" into a letter and a number and back, and reads the element's
 * present value from the process image. ParseOperandName checks letter and range against the
 * operand form; OperandValue indexes the image without a check of its own, so a reference made
 * elsewhere must already be in range.
 */
#include "cli/operand_names.h"

#include "cli/durations.h"
#include "core/process_image.h"
#include "lang/line_format.h"

namespace {
uint8_t Upper(char c) { return static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 32 : c); }

// The name as a message quotes it: control characters as "?", and never
// longer than a line of a terminal needs.
std::string Shown(std::string_view text) {
  std::string s;
  for (char c : text.substr(0, 40)) s += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  return text.size() > 40 ? s + "..." : s;
}

std::string Unknown(std::string_view text) {
  return "unbekannter Operand '" + Shown(text) + "' (E, A, M, T oder Z mit Nummer)";
}
}  // namespace

bool ParseOperandName(std::string_view text, OperandRef* ref, std::string* error) {
  const OperandForm* form = text.empty() ? nullptr : FindOperandForm(Upper(text[0]), ' ');
  // K is a constant, no element of the controller.
  if (form == nullptr || Upper(text[0]) == 'K') {
    *error = Unknown(text);
    return false;
  }
  uint64_t n;
  // The text is not empty here, so substr(1) is valid; "E" alone leaves an empty number.
  if (!ParseCount(text.substr(1), 100000, &n)) {
    *error = Unknown(text);
    return false;
  }
  char letter = static_cast<char>(form->letter);
  // The form holds the limits of each letter: E27 answers "E27 gibt es nicht (E1 bis E26)". *ref
  // is written only after this check.
  if (static_cast<int64_t>(n) < form->lowest || static_cast<int64_t>(n) > form->highest) {
    *error = std::string(1, letter) + std::to_string(n) + " gibt es nicht (" + letter +
             std::to_string(form->lowest) + " bis " + letter + std::to_string(form->highest) + ")";
    return false;
  }
  ref->letter = form->letter;
  ref->number = static_cast<int>(n);
  return true;
}

std::string OperandName(OperandRef ref) {
  return std::string(1, static_cast<char>(ref.letter)) + std::to_string(ref.number);
}

uint32_t OperandValue(OperandRef ref) {
  const ProcessImageRecord& p = ProcessImage;
  switch (ref.letter) {
    case 'E':
      return p.Input[ref.number];
    case 'A':
      return p.Output[ref.number];
    case 'M':
      return p.Flag[ref.number];
    case 'T':
      return p.TimerValue[ref.number];
    // Stands for 'Z'; a letter the parser does not let through would land here too.
    default:
      return p.CounterValue[ref.number];
  }
}

uint32_t OperandMaxValue(OperandRef ref) { return ref.letter == 'T' || ref.letter == 'Z' ? 65535 : 1; }
