// Grading as pupils save: the server runs "kalvex --grade" on the saved
// program in a child process of its own (never in the pupil's session),
// bounded in time, and keeps the result on the pupil's row for the
// teacher's view. The sweep of the server's loop drives it.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>


struct GradeResult {
  bool known = false;     // a grade was given
  bool running = false;   // a grading is under way
  std::string file;       // the program graded
  long save = 0;          // which of the session's saves it was (its count then)
  int points = 0, maximum = 0;
  bool passed = false;
  std::string comment;    // the first failure as --grade words it
};

// What the row's state line says of saves: the session's count of saves
// (-1 when the line has none) and the program's file when it is named
// (without a count: named and without unsaved changes; else empty). A count that moved is a save to
// grade, even when nothing else on the line did.
std::string SavedFile(const std::string& stateLine, long* saves);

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
// Reads what the child wrote; true when the job is over (ended, or cut off
// limitMs after its start as "Zeitlimit"), with the result filled in.
bool GradePoll(GradeJob* job, int64_t now, int64_t limitMs, GradeResult* result);
// Ends a job that is no longer wanted.
void GradeCancel(GradeJob* job);
// The row of "--grade --format csv" read into a result (tests).
bool GradeFromCsv(const std::string& csv, GradeResult* result);
