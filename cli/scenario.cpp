#include "cli/scenario.h"

#include "cli/durations.h"

namespace {
// Lines come without their line ends, so only these separate tokens.
bool Blank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && Blank(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !Blank(line[i])) ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

std::string Lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

// A token as a message quotes it: control characters shown as "?", and
// no longer than a line of a terminal needs.
std::string Quoted(std::string_view token) {
  std::string s;
  for (char c : token.substr(0, 40)) s += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  if (token.size() > 40) s += "...";
  return "'" + s + "'";
}

// "E1=1", "Z3=12": one item of set or expect.
bool ReadItem(std::string_view token, bool inputsOnly, ScenarioItem* item, std::string* error) {
  size_t eq = token.find('=');
  if (eq == std::string_view::npos) {
    *error = Quoted(token) + " ohne Wert (so: E1=1)";
    return false;
  }
  if (!ParseOperandName(token.substr(0, eq), &item->operand, error)) return false;
  std::string name = OperandName(item->operand);
  if (inputsOnly && item->operand.letter != 'E') {
    *error = name + " ist kein Eingang: set schaltet nur Eingänge E1 bis E26";
    return false;
  }
  uint64_t value;
  uint32_t max = OperandMaxValue(item->operand);
  if (!ParseCount(token.substr(eq + 1), max, &value)) {
    *error = "Wert " + Quoted(token.substr(eq + 1)) + " für " + name +
             (max == 1 ? ": 0 oder 1" : ": 0 bis " + std::to_string(max));
    return false;
  }
  item->value = static_cast<uint32_t>(value);
  return true;
}

bool ReadItems(const std::vector<std::string_view>& tokens, bool inputsOnly, ScenarioStep* step,
               std::string* error) {
  if (tokens.size() < 2) {
    *error = std::string(inputsOnly ? "set" : "expect") + " ohne " + (inputsOnly ? "Eingang" : "Operand") +
             " (so: " + (inputsOnly ? "set E1=1" : "expect A1=1") + ")";
    return false;
  }
  for (size_t i = 1; i < tokens.size(); ++i) {
    ScenarioItem item;
    if (!ReadItem(tokens[i], inputsOnly, &item, error)) return false;
    step->items.push_back(item);
  }
  return true;
}

// "wait 600ms", "wait 600 ms", "wait 5 scans", "wait 1 scan".
bool ReadWait(const std::vector<std::string_view>& tokens, ScenarioStep* step, std::string* error) {
  if (tokens.size() < 2) {
    *error = "wait ohne Zeit (so: wait 600ms oder wait 5 scans)";
    return false;
  }
  if (tokens.size() > 3) {
    *error = "wait mit zu vielen Angaben: " + Quoted(tokens[3]);
    return false;
  }
  std::string unit = tokens.size() == 3 ? Lower(tokens[2]) : std::string();
  if (unit == "scans" || unit == "scan") {
    step->kind = StepKind::WaitScans;
    if (!ParseCount(tokens[1], MaxWaitScans, &step->amount)) {
      *error = "keine Anzahl von Zyklen: " + Quoted(tokens[1]) + " (0 bis " + std::to_string(MaxWaitScans) + ")";
      return false;
    }
    return true;
  }
  step->kind = StepKind::WaitSpan;
  bool ok = tokens.size() == 3 ? ParseSpanParts(tokens[1], unit, &step->amount, error)
                               : ParseSpan(Lower(tokens[1]), &step->amount, error);
  if (!ok) *error = "wait " + Quoted(tokens.size() == 3 ? std::string(tokens[1]) + " " + unit : tokens[1]) +
                    ": " + *error;
  return ok;
}

bool ReadStep(std::string_view text, ScenarioStep* step, std::string* error) {
  std::vector<std::string_view> tokens = Tokens(text);
  std::string keyword = Lower(tokens[0]);
  if (keyword == "set") {
    step->kind = StepKind::Set;
    return ReadItems(tokens, true, step, error);
  }
  if (keyword == "expect") {
    step->kind = StepKind::Expect;
    return ReadItems(tokens, false, step, error);
  }
  if (keyword == "wait") return ReadWait(tokens, step, error);
  *error = "unbekannter Schritt " + Quoted(tokens[0]) + " (set, wait oder expect)";
  return false;
}
}  // namespace

Scenario ReadScenario(std::string_view bytes) {
  Scenario s;
  int number = 0;
  size_t at = 0;
  while (at < bytes.size()) {
    // A line ends at LF, CR LF or a CR alone (as an old Mac editor saves;
    // program files take all three as well).
    size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(at, end - at);
    at = end + (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n' ? 2 : 1);
    ++number;
    size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    if (Tokens(line).empty()) continue;
    ScenarioStep step;
    step.line = number;
    std::string error;
    if (ReadStep(line, &step, &error))
      s.steps.push_back(std::move(step));
    else
      s.errors.push_back({number, error});
  }
  return s;
}
