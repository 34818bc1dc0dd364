/*
 * Decides which names are accepted and how they are compared. The checks for pupils, uploads and
 * tasks share one set of characters, while a listed file only has to be an ordinary name.
 */
#include "serve/names.h"

namespace {
bool NameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}
}  // namespace

bool PupilNameValid(const std::string& name) {
  if (name.empty() || name.size() > PupilNameMax) return false;
  for (char c : name)
    if (!NameChar(c)) return false;
  return true;
}

std::string PupilNameKey(const std::string& name) {
  std::string key = name;
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

namespace {
bool NameWithExtension(const std::string& name, const char* ext) {
  // One character must remain before the four of the extension: "a.kvx" passes, ".kvx" does not.
  if (name.size() < 5) return false;
  return PupilNameKey(name.substr(name.size() - 4)) == ext && PupilNameValid(name.substr(0, name.size() - 4));
}
}  // namespace

bool UploadNameValid(const std::string& name) { return NameWithExtension(name, ".kvx"); }

bool TaskNameValid(const std::string& name) { return NameWithExtension(name, ".scn"); }

bool ListedNameValid(const std::string& name) {
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  // The cast keeps UTF-8 bytes from 128 up from counting as negative and so as control characters.
  for (char c : name)
    if (c == '/' || static_cast<unsigned char>(c) < 32 || c == 127) return false;
  return true;
}
