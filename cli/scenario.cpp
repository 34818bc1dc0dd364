/*
 * Turns scenario text into steps and errors, then fits them to a plant. ReadScenario cuts the
 * bytes into lines and the lines into tokens, offers each line to ReadSetting and passes what that
 * does not claim to ReadStep. A faulty line gives an error instead of a step and reading goes on,
 * so one pass reports them all. ResolveScenarioPlant has to run after it, because a plant line may
 * stand below the steps it affects; it adds its errors to the same list.
 */
#include "cli/scenario.h"

#include <algorithm>

#include "cli/durations.h"
#include "cli/output.h"
#include "cli/tokens.h"
#include "plants/plant.h"

namespace {
// "E1=1", "Z3=12": one item of set or expect.
bool ReadItem(std::string_view token, bool inputsOnly, ScenarioItem* item, std::string* error) {
  size_t eq = token.find('=');
  if (eq == std::string_view::npos) {
    *error = QuotedToken(token) + " ohne Wert (so: E1=1)";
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
    *error = "Wert " + QuotedToken(token.substr(eq + 1)) + " für " + name +
             (max == 1 ? ": 0 oder 1" : ": 0 bis " + std::to_string(max));
    return false;
  }
  // The cast loses nothing, since ParseCount was given max, a uint32_t, as the upper limit.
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
  // Token 0 is the keyword. When a later item is bad, the step already holds the ones before it,
  // but ReadScenario drops a step whose reading failed.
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
    *error = "wait mit zu vielen Angaben: " + QuotedToken(tokens[3]);
    return false;
  }
  // With three tokens the third is the unit; with two the unit stays empty and the number carries
  // its own. So "wait 5 scans" becomes WaitScans with amount 5, "wait 600 ms" goes to
  // ParseSpanParts and "wait 600ms" to ParseSpan.
  std::string unit = tokens.size() == 3 ? LowerAscii(tokens[2]) : std::string();
  if (unit == "scans" || unit == "scan") {
    step->kind = StepKind::WaitScans;
    if (!ParseCount(tokens[1], MaxWaitScans, &step->amount)) {
      *error = "keine Anzahl von Zyklen: " + QuotedToken(tokens[1]) + " (0 bis " + std::to_string(MaxWaitScans) + ")";
      return false;
    }
    return true;
  }
  step->kind = StepKind::WaitSpan;
  bool ok = tokens.size() == 3 ? ParseSpanParts(tokens[1], unit, &step->amount, error)
                               : ParseSpan(LowerAscii(tokens[1]), &step->amount, error);
  // The right side still reads the parser's message from *error before the assignment replaces it.
  if (!ok) *error = "wait " + QuotedToken(tokens.size() == 3 ? std::string(tokens[1]) + " " + unit : tokens[1]) +
                    ": " + *error;
  return ok;
}

// "wait until A1=1 E4=1 max 5s": the items, then the longest wait.
bool ReadUntil(const std::vector<std::string_view>& tokens, ScenarioStep* step, std::string* error) {
  step->kind = StepKind::WaitUntil;
  // Stays in force when the loop below finds no "max".
  step->amount = DefaultUntilMicros;
  size_t end = tokens.size();
  // Tokens 0 and 1 are "wait" and "until". In "wait until A1=1 max 5s" the word max is token 3 of
  // 5, so size is i + 2 and the span is one token; "max 5 s" makes 6 tokens, size is i + 3 and the
  // span comes in two parts. Either way end is 3, which leaves token 2 as the only item.
  for (size_t i = 2; i < tokens.size(); ++i) {
    if (LowerAscii(tokens[i]) != "max") continue;
    end = i;
    bool ok = false;
    if (tokens.size() == i + 2)
      ok = ParseSpan(LowerAscii(tokens[i + 1]), &step->amount, error);
    else if (tokens.size() == i + 3)
      ok = ParseSpanParts(tokens[i + 1], LowerAscii(tokens[i + 2]), &step->amount, error);
    else
      *error = "Zeit fehlt oder ist nicht eine";
    if (!ok) {
      *error = "wait until ... max: " + *error + " (so: max 5s)";
      return false;
    }
    break;
  }
  // A bare "wait until" has two tokens and no max, so end is 2; it is also 2 when max follows
  // until directly.
  if (end <= 2) {
    *error = "wait until ohne Operand (so: wait until A1=1 max 5s)";
    return false;
  }
  for (size_t i = 2; i < end; ++i) {
    ScenarioItem item;
    if (!ReadItem(tokens[i], false, &item, error)) return false;
    step->items.push_back(item);
  }
  return true;
}

std::string PlantNames() {
  std::string names;
  for (int i = 0; i < PlantCount; ++i) names += (i > 0 ? ", " : "") + Utf8Of(PlantTable[i]->name);
  return names;
}

// The lines that describe the scenario rather than a step of it; true when
// the line was one of them (well formed or not).
bool ReadSetting(const std::vector<std::string_view>& tokens, int number, Scenario* s, std::string* error,
                 bool* ok) {
  // *error has to be empty on entry: for a keyword known here, *ok is simply whether it still is.
  std::string keyword = LowerAscii(tokens[0]);
  *ok = false;
  if (keyword == "plant") {
    if (tokens.size() != 2) {
      *error = "plant braucht genau einen Namen (" + PlantNames() + ")";
    } else if (s->plantLine != 0) {
      *error = "plant steht schon in Zeile " + std::to_string(s->plantLine);
    } else {
      std::string name(tokens[1]);
      // An unknown name leaves plantLine at 0, so the scenario counts as naming no plant and a
      // later plant line can still take effect.
      s->plant = PlantByName(name.c_str());
      if (s->plant < 0)
        *error = "keine Anlage " + QuotedToken(tokens[1]) + " (" + PlantNames() + ")";
      else
        s->plantLine = number;
    }
    *ok = error->empty();
    return true;
  }
  if (keyword == "points") {
    uint64_t n = 0;
    if (tokens.size() != 2 || !ParseCount(tokens[1], MaxScenarioPoints, &n)) {
      *error = "points braucht eine Zahl von 0 bis " + std::to_string(MaxScenarioPoints) + " (so: points 2)";
    } else if (s->pointsLine != 0) {
      // Which of two would count is no guess to make for a teacher.
      *error = "points steht schon in Zeile " + std::to_string(s->pointsLine);
    } else {
      s->points = static_cast<uint32_t>(n);
      s->pointsLine = number;
    }
    *ok = error->empty();
    return true;
  }
  return false;
}

bool ReadStep(const std::vector<std::string_view>& tokens, ScenarioStep* step, std::string* error) {
  std::string keyword = LowerAscii(tokens[0]);
  if (keyword == "set") {
    step->kind = StepKind::Set;
    return ReadItems(tokens, true, step, error);
  }
  if (keyword == "expect") {
    step->kind = StepKind::Expect;
    return ReadItems(tokens, false, step, error);
  }
  if (keyword == "wait") {
    // Has to be asked before ReadWait, which would take "until" for a time.
    if (tokens.size() >= 2 && LowerAscii(tokens[1]) == "until") return ReadUntil(tokens, step, error);
    return ReadWait(tokens, step, error);
  }
  if (keyword == "hand") {
    // Any other number of tokens leaves how empty, so "hand" alone and "hand on now" fail the same
    // test as a wrong word.
    std::string how = tokens.size() == 2 ? LowerAscii(tokens[1]) : std::string();
    if (how != "on" && how != "off") {
      *error = "hand braucht on oder off (so: hand on)";
      return false;
    }
    step->kind = StepKind::Hand;
    step->on = how == "on";
    return true;
  }
  *error = "unbekannter Schritt " + QuotedToken(tokens[0]) + " (set, wait, expect, hand, plant oder points)";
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
    // Steps over the line end, two bytes for CR LF and one otherwise: in "a\r\nb" end is 1 and at
    // becomes 3, in "a\rb" it becomes 2. Counted singly, the LF would make an empty line of its
    // own and the line numbers after it would be too high. A last line without an end puts at past
    // the size, which ends the loop.
    at = end + (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n' ? 2 : 1);
    ++number;
    // Cut off before the line is split, so "E1=1#on" still gives the item E1=1.
    size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    // ReadSetting and ReadStep use tokens[0] without asking, so a line with no tokens must not
    // reach them. Its number has been counted already.
    if (LineTokens(line).empty()) continue;
    std::vector<std::string_view> tokens = LineTokens(line);
    std::string error;
    bool ok = false;
    if (ReadSetting(tokens, number, &s, &error, &ok)) {
      if (!ok) s.errors.push_back({number, error});
      // A faulty setting must not go on to ReadStep, which would report it as an unknown step.
      continue;
    }
    ScenarioStep step;
    step.line = number;
    if (ReadStep(tokens, &step, &error))
      s.steps.push_back(std::move(step));
    else
      s.errors.push_back({number, error});
  }
  return s;
}

int ResolveScenarioPlant(Scenario& s, int commandLine) {
  if (s.plantLine != 0 && commandLine >= 0 && commandLine != s.plant)
    s.errors.push_back({s.plantLine, "plant " + Utf8Of(PlantTable[s.plant]->name) + ", aber --plant " +
                                         Utf8Of(PlantTable[commandLine]->name)});
  // When the two disagree, the scenario's own plant is used, so the steps below are still checked
  // against the plant they were written for.
  int plant = s.plantLine != 0 ? s.plant : commandLine;
  const PlantKind* p = plant >= 0 ? PlantTable[plant] : nullptr;
  for (const ScenarioStep& step : s.steps) {
    if (step.kind == StepKind::Hand && (p == nullptr || p->hand == nullptr)) {
      s.errors.push_back({step.line, p == nullptr ? std::string("hand ohne Anlage (plant NAME oder --plant)")
                                                  : "die Anlage " + Utf8Of(p->name) + " hat keine Hand"});
      continue;
    }
    if (step.kind != StepKind::Set || p == nullptr) continue;
    for (const ScenarioItem& item : step.items) {
      int n = item.operand.number;
      // Bit n of sensors stands for input n: E3 is tested with 1u << 3, which is 8. The letter
      // needs no test, as ReadItem lets only inputs into a set.
      if ((p->sensors & (1u << n)) == 0) continue;
      // The plant writes its sensors before every scan: a set of one would
      // be overwritten unseen, and the test would prove nothing.
      std::string message = OperandName(item.operand) + " gehört der Anlage " + Utf8Of(p->name) +
                            (n == p->handInput ? ": 'hand' benutzen" : ": die Anlage setzt ihn selbst");
      s.errors.push_back({step.line, message});
      // One error is enough for a set; its remaining items are not looked at.
      break;
    }
  }
  // The errors in the order of their lines, as the reader gave its own.
  std::stable_sort(s.errors.begin(), s.errors.end(),
                   [](const ScenarioError& a, const ScenarioError& b) { return a.line < b.line; });
  return plant;
}
