// What tulmar does with its first command-line parameter.
#pragma once

enum class HelpLaunch {
  Usage,   // "/?": print the one line and end
  Silent,  // not started by Kalvex: end without a word
  Show,    // the launch token: take the terminal and show the help
};

// firstParameter may be nullptr (no parameter).
HelpLaunch ClassifyLaunch(const char* firstParameter);
// The line that "/?" prints (UTF-8, without the line end).
extern const char HelpUsageLine[];
