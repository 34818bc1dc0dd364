// What a pupil may be called and what a pupil may upload.
#pragma once
#include <string>

inline constexpr size_t PupilNameMax = 20;

// 1 to 20 letters (a-z, A-Z), digits, "-" and "_".
bool PupilNameValid(const std::string& name);
// The form names are compared in: lower case.
std::string PupilNameKey(const std::string& name);
// An upload's name: a pupil name's characters followed by ".KVX" in any case.
bool UploadNameValid(const std::string& name);
// A scenario of the task as the teacher uploads it: the same characters
// followed by ".scn" in any case, so that it never names a path.
bool TaskNameValid(const std::string& name);
// A file of the pupil's folder that the page lists and lets download: an
// ordinary name of at most 64 bytes without "/" and without a leading dot.
bool ListedNameValid(const std::string& name);
