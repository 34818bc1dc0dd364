/*
 * Recognises the one command line that runs a file with a named plant, and either records the
 * plant or prints the usage with the known names.
 */
#include "shell/plant_option.h"

#include <cstdio>
#include <cstring>

#include "platform/safe_text.h"
#include "plants/plant.h"
#include "runtime/plant_run.h"

namespace {
void Usage(const char* name) {
  std::fprintf(stderr, "kalvex: keine Anlage namens \"%s\"\n", SafeText(name).c_str());
  std::fprintf(stderr, "Aufruf: kalvex --plant ANLAGE DATEI\nAnlagen:");
  for (int i = 0; i < PlantCount; ++i) {
    const Text& n = PlantTable[i]->name;
    // Printed by its length, so the name needs no terminating zero.
    std::fprintf(stderr, " %.*s", n.len, reinterpret_cast<const char*>(n.ch));
  }
  std::fprintf(stderr, "\n");
}
}  // namespace

PlantOption TakePlantOption(int argc, char** argv, const char** file) {
  // Any other command line with --plant is the headless modes' to read.
  if (argc != 4 || std::strcmp(argv[1], "--plant") != 0 || argv[3][0] == '-') return PlantOption::None;
  int plant = PlantByName(argv[2]);
  if (plant < 0) {
    Usage(argv[2]);
    return PlantOption::Wrong;
  }
  // Stored one higher than the lookup's result: 0 becomes 1.
  ShownPlant = static_cast<uint8_t>(plant + 1);
  *file = argv[3];
  return PlantOption::Run;
}
