// A file the command line writes besides its report (a VCD dump, an SVG
// drawing): it never takes the place of a file the same call reads, it
// follows links as the editor's saves do, and it never waits on a pipe or
// writes into a device.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// The file at path, opened for writing from its start; nullptr with the
// German reason in *problem. keep: the files of the call (the program, the
// scenarios) that path must not be.
std::FILE* OpenOutputFile(const std::string& path, const std::vector<std::string>& keep, std::string* problem);
