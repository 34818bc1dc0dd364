/*
 * Turns the current plant fault into a line of text or a JSON object. Both forms ask FaultyPlant
 * first and are empty when it returns nullptr.
 */
#include "cli/plant_report.h"

#include "cli/json.h"
#include "cli/output.h"
#include "plants/plant.h"
#include "runtime/plant_run.h"

namespace {
const PlantKind* FaultyPlant() {
  uint8_t f = PlantFault();
  if (f == 0 || ShownPlant < 1 || ShownPlant > PlantCount) return nullptr;
  // ShownPlant counts from 1, PlantTable from 0: plant 1 is entry 0.
  return PlantTable[ShownPlant - 1];
}

// Call it only after FaultyPlant has returned a plant: a fault of 0 would index faultTexts at -1.
// A fault above PlantFaultTexts gives an empty text.
std::string FaultOf(const PlantKind& p) {
  uint8_t f = PlantFault();
  return f <= PlantFaultTexts ? Utf8Of(p.faultTexts[f - 1]) : std::string();
}
}  // namespace

std::string PlantFaultText() {
  const PlantKind* p = FaultyPlant();
  if (p == nullptr) return {};
  return "Anlage " + Utf8Of(p->name) + ": Störung: " + FaultOf(*p);
}

std::string PlantFaultJson(const std::string& file, int line) {
  const PlantKind* p = FaultyPlant();
  if (p == nullptr) return {};
  JsonObject o;
  if (line > 0) {
    JsonAdd(o, "file", file);
    JsonAddNumber(o, "line", line);
  }
  JsonAdd(o, "plant", Utf8Of(p->name));
  JsonAdd(o, "fault", FaultOf(*p));
  return JsonText(o);
}
