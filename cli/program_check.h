// The checker of "Ausführen" over a program file from the command line:
// every faulty line, not only the first, in the forms editors and CI read.
#pragma once
#include <string>
#include <vector>

#include "core/store.h"
#include "lang/error_messages.h"

struct Finding {
  LineNumber line = 0;
  ErrorCode code = 0;
  std::string message;  // the error box's text, trimmed, in UTF-8
};

// Rewrites the program in the store as the run command's check does and
// collects every finding up to "PE" (or the end of the lines).
std::vector<Finding> CheckAllLines();

// "FILE:LINE: Fehler N: text" and its line end.
std::string FindingText(const std::string& file, const Finding& f);
// {"file":...,"line":...,"code":...,"message":...}
std::string FindingJson(const std::string& file, const Finding& f);
// A program file that could not be read, in either form.
std::string UnreadableText(const std::string& file, const std::string& problem);
std::string UnreadableJson(const std::string& file, const std::string& problem);

// Loads the file and checks it; when it cannot run, says why on standard
// error (the unreadable file, or every finding) and returns false.
bool LoadRunnableProgram(const std::string& path);
