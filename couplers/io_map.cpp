/*
 * Turns the map's points into bit masks, leaving bit 0 clear and skipping points whose device is
 * negative.
 */
#include "couplers/io_map.h"

uint32_t MappedInputs(const IoMap& map) {
  uint32_t bits = 0;
  for (int n = 1; n <= IoCount; ++n)
    if (map.input[n].device >= 0) bits |= 1u << n;
  return bits;
}

uint32_t MappedOutputs(const IoMap& map) {
  uint32_t bits = 0;
  for (int n = 1; n <= IoCount; ++n)
    if (map.output[n].device >= 0) bits |= 1u << n;
  return bits;
}
