#include "cli/run_report.h"

#include "cli/headless_run.h"
#include "cli/json.h"
#include "core/process_image.h"

namespace {
std::string NumberList(const uint8_t* bits, int count) {
  std::string list = "[";
  for (int k = 1; k <= count; ++k)
    if (bits[k] != 0) list += (list.size() > 1 ? "," : "") + std::to_string(k);
  return list + "]";
}
}  // namespace

std::string StateText() {
  const ProcessImageRecord& p = ProcessImage;
  std::string s;
  for (int k = 1; k <= IoCount; ++k)
    if (p.Output[k] != 0) s += "A" + std::to_string(k) + " = 1\n";
  for (int k = 1; k <= FlagCount; ++k)
    if (p.Flag[k] != 0) s += "M" + std::to_string(k) + " = 1\n";
  for (int k = 1; k <= TimerCount; ++k)
    if (p.TimerValue[k] != 0) s += "T" + std::to_string(k) + " = " + std::to_string(p.TimerValue[k]) + "\n";
  for (int k = 1; k <= CounterCount; ++k)
    if (p.CounterValue[k] != 0) s += "Z" + std::to_string(k) + " = " + std::to_string(p.CounterValue[k]) + "\n";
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
    if (p.TimerValue[k] == 0) continue;
    JsonObject t;
    JsonAddNumber(t, "number", k);
    JsonAddNumber(t, "value", p.TimerValue[k]);
    JsonAddNumber(t, "output", p.TimerOut[k]);
    timers += (timers.size() > 1 ? "," : "") + JsonText(t);
  }
  JsonAddRaw(o, "timers", timers + "]");
  std::string counters = "[";
  for (int k = 1; k <= CounterCount; ++k) {
    if (p.CounterValue[k] == 0) continue;
    JsonObject c;
    JsonAddNumber(c, "number", k);
    JsonAddNumber(c, "value", p.CounterValue[k]);
    counters += (counters.size() > 1 ? "," : "") + JsonText(c);
  }
  JsonAddRaw(o, "counters", counters + "]");
  JsonAddNumber(o, "accu1", p.Accu1);
  JsonAddNumber(o, "accu2", p.Accu2);
  return JsonText(o) + "\n";
}
