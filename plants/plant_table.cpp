// The plants F4 shows, in that order. A new plant is one file with its
// PlantKind and one row here.
#include "plants/plant.h"
#include "platform/text.h"

extern const PlantKind AmpelPlant;
extern const PlantKind TankPlant;
extern const PlantKind TorPlant;
extern const PlantKind BandPlant;

const PlantKind* const PlantTable[] = {
    &AmpelPlant,
    &TankPlant,
    &TorPlant,
    &BandPlant,
};
const int PlantCount = sizeof PlantTable / sizeof PlantTable[0];

int PlantByName(const char* name) {
  if (name == nullptr) return -1;
  for (int i = 0; i < PlantCount; ++i) {
    const Text& n = PlantTable[i]->name;
    int k = 0;
    while (k < n.len && name[k] != '\0' && UpperChar(static_cast<uint8_t>(name[k])) == UpperChar(n.ch[k]))
      ++k;
    if (k == n.len && name[k] == '\0') return i;
  }
  return -1;
}
