// "kalvex --plant NAME FILE": the program loads FILE and runs it at once
// with the plant NAME on the run screen.
#pragma once

// What the command line asks for.
enum class PlantOption {
  None,   // no --plant: the command line is the editor's as always
  Run,    // a plant is chosen and *file names the program
  Wrong,  // --plant without a known plant and one file: the message is written
};

// Reads argv; for Run sets ShownPlant and *file. For Wrong it has written
// the usage to standard error.
PlantOption TakePlantOption(int argc, char** argv, const char** file);
