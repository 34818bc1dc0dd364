/*
 * Formats the process image as lines of text or as one JSON object. Both forms read ProcessImage
 * at the moment of the call and change nothing, so the caller decides which state they show. The
 * elements are numbered from 1, so the loops start at index 1 and include the count itself.
 */
#include "cli/run_report.h"

#include "cli/headless_run.h"
#include "cli/json.h"
#include "core/process_image.h"

namespace {
std::string NumberList(const uint8_t* bits, int count) {
  std::string list = "[";
  for (int k = 1; k <= count; ++k)
    if (bits[k] != 0) {
      // A list without numbers is just its bracket, so a size above 1 means that a comma is due.
      // With bits 2 and 5 set it grows from "[" to "[2", then "[2,5", and is returned as "[2,5]".
      if (list.size() > 1) list += ',';
      list += std::to_string(k);
    }
  return list + "]";
}

// One "X<n> = <value>" line. Appended piece by piece: a literal put in
// front of a temporary string makes GCC 12 warn of an overlap that is none.
void AddStateLine(std::string& s, char letter, int k, unsigned value) {
  s += letter;
  s += std::to_string(k);
  s += " = ";
  s += std::to_string(value);
  s += '\n';
}

// A JSON array built element by element.
void AddElement(std::string& list, const std::string& element) {
  // The caller starts the list with its opening bracket and adds the closing one after the last
  // element.
  if (list.size() > 1) list += ',';
  list += element;
}
}  // namespace

std::string StateText() {
  const ProcessImageRecord& p = ProcessImage;
  std::string s;
  for (int k = 1; k <= IoCount; ++k)
    if (p.Output[k] != 0) AddStateLine(s, 'A', k, 1);
  for (int k = 1; k <= FlagCount; ++k)
    if (p.Flag[k] != 0) AddStateLine(s, 'M', k, 1);
  for (int k = 1; k <= TimerCount; ++k)
    if (p.TimerValue[k] != 0) AddStateLine(s, 'T', k, p.TimerValue[k]);
  for (int k = 1; k <= CounterCount; ++k)
    if (p.CounterValue[k] != 0) AddStateLine(s, 'Z', k, p.CounterValue[k]);
  // The accumulators are written even when they are 0, unlike the elements above.
  s += "Akku1 = " + std::to_string(p.Accu1) + "\n";
  s += "Akku2 = " + std::to_string(p.Accu2) + "\n";
  return s;
}

std::string StateJson(const std::string& file) {
  const ProcessImageRecord& p = ProcessImage;
  JsonObject o;
  JsonAdd(o, "file", file);
  JsonAddNumber(o, "scans", static_cast<int64_t>(HeadlessRun.scans));
  JsonAddNumber(o, "time_us", static_cast<int64_t>(ControllerMicros()));
  JsonAddRaw(o, "inputs", NumberList(p.Input, IoCount));
  JsonAddRaw(o, "outputs", NumberList(p.Output, IoCount));
  JsonAddRaw(o, "flags", NumberList(p.Flag, FlagCount));
  std::string timers = "[";
  for (int k = 1; k <= TimerCount; ++k) {
    // The value alone decides: a timer at 0 is left out whatever its TimerOut holds.
    if (p.TimerValue[k] == 0) continue;
    JsonObject t;
    JsonAddNumber(t, "number", k);
    JsonAddNumber(t, "value", p.TimerValue[k]);
    JsonAddNumber(t, "output", p.TimerOut[k]);
    AddElement(timers, JsonText(t));
  }
  JsonAddRaw(o, "timers", timers + "]");
  std::string counters = "[";
  for (int k = 1; k <= CounterCount; ++k) {
    if (p.CounterValue[k] == 0) continue;
    JsonObject c;
    JsonAddNumber(c, "number", k);
    JsonAddNumber(c, "value", p.CounterValue[k]);
    AddElement(counters, JsonText(c));
  }
  JsonAddRaw(o, "counters", counters + "]");
  JsonAddNumber(o, "accu1", p.Accu1);
  JsonAddNumber(o, "accu2", p.Accu2);
  return JsonText(o) + "\n";
}
