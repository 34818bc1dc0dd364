// The map file of --io: which device every input and output of the
// controller lives on. One statement a line, "#" starts a comment:
//   device NAME tcp HOST:PORT unit N
//   device NAME rtu PATH BAUD FORM unit N      (FORM such as 8E1, 8N1)
//   poll SPAN | timeout SPAN | on-error zero|hold
//   E1-E8 NAME di ADDR | E1 NAME coil ADDR      (inputs)
//   A1-A8 NAME coil ADDR | A1-A16 NAME reg ADDR (outputs)
#pragma once
#include <string>
#include <string_view>

#include "couplers/io_map.h"

// Reads the file at path into *map. False with "FILE:LINE: text" (German)
// in *error for the first fault; a serial path that is no terminal is a
// fault of the file too. Opens no device.
bool ReadIoMapFile(const std::string& path, IoMap* map, std::string* error);
// The same for the file's text, named file in the messages.
bool ParseIoMap(std::string_view text, const std::string& file, IoMap* map, std::string* error);

// A fault of the map against the rest of the command line: an element a
// plant also writes. sensors: bit n for each input E n the plant writes.
bool CheckIoMapAgainstPlant(const IoMap& map, uint32_t sensors, const std::string& plantName,
                            std::string* error);

// The same for the plant of --plant (its index in the plant table).
bool IoMapFitsPlant(const IoMap& map, int plant, std::string* error);
