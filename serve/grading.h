// Grading as pupils save: the server runs "kalvex --grade" on the saved
// program in a child process of its own (never in the pupil's session),
// bounded in time, and keeps the result on the pupil's row for the
// teacher's view. The sweep of the server's loop drives it.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>

inline constexpr int64_t GradeTimeLimitMs = 20000;

struct GradeResult {
  bool known = false;     // a grade was given
  bool running = false;   // a grading is under way
  std::string file;       // the program graded
  int points = 0, maximum = 0;
  bool passed = false;
  std::string comment;    // the first failure as --grade words it
};

// What the row's state line says of a save: the program's file, named and
// without unsaved changes, or empty.
std::string SavedFile(const std::string& stateLine);

// Starts a grading of folder/file against the task folder; true when the
// child runs. Its output comes back through GradePoll.
struct GradeJob {
  pid_t pid = 0;
  int out = -1;
  int64_t startedAt = 0;
  std::string output;
};
bool GradeStart(const std::string& program, const std::string& task, const std::string& path, GradeJob* job,
                int64_t now);
// Reads what the child wrote; true when the job is over (ended or cut off
// by the time limit), with the result filled in.
bool GradePoll(GradeJob* job, int64_t now, GradeResult* result);
// Ends a job that is no longer wanted.
void GradeCancel(GradeJob* job);
// The row of "--grade --format csv" read into a result (tests).
bool GradeFromCsv(const std::string& csv, GradeResult* result);
