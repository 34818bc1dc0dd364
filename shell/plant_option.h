// "kalvex --plant NAME FILE", exactly so: the program loads FILE and runs
// it at once with the plant NAME on the run screen. With any other option
// beside it, --plant belongs to the modes without a screen.
#pragma once

// What the command line asks for.
enum class PlantOption {
  None,   // not this form: the command line is read as without plants
  Run,    // a plant is chosen and *file names the program
  Wrong,  // this form with an unknown plant: the message is written
};

// Reads argv; for Run sets ShownPlant and *file. For Wrong it has written
// the usage to standard error.
PlantOption TakePlantOption(int argc, char** argv, const char** file);
