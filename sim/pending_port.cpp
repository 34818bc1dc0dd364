// Placeholder until the parallel port lands: a port that is not there.
#include "sim/port_io.h"

void PortWriteOutputs(uint8_t) {}
uint8_t PortReadInputs() { return 0; }
void PortExchange() {}
