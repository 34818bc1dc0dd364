// The class: one row per pupil signed in, with the pupil's kalvex in a
// pseudo-terminal, the page attached to it and the server's copy of its
// screen. One table, owned by the server's loop; the teacher's overview
// reads the same rows.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "serve/grading.h"
#include "serve/screen_copy.h"
#include "serve/serve_options.h"

struct lws;

inline constexpr int PupilSlots = MaxPupilsLimit;
inline constexpr int ScreenCols = 80, ScreenRows = 25;

struct PupilSession {
  bool used = false;
  std::string name;    // as the folder is called
  std::string key;     // lower case: names are compared without case
  std::string folder;  // absolute
  std::string token;   // the page's cookie
  pid_t pid = 0;       // the pupil's kalvex, 0 when none runs
  int master = -1;     // its pseudo-terminal
  lws* pty = nullptr;  // the pseudo-terminal in the server's loop
  lws* page = nullptr;  // the pupil's page, when one is attached
  ScreenCopy screen;
  std::string toPage;   // terminal output the page has not been sent yet
  bool replayDue = false;  // the page gets the whole screen before anything else
  std::string toPty;       // keys the pseudo-terminal has not taken yet
  int64_t offlineSince = 0;  // ms on the monotonic clock; 0 while a page is attached
  int64_t hungUpAt = 0;      // when the session was told to end (SIGHUP)
  bool ended = false;        // the kalvex ended; the page is still to be told
  std::string endText;       // what the page says about it
  lws* statePipe = nullptr;  // the session's state pipe in the server's loop
  int stateFd = -1;
  std::string stateBuffer;   // the start of a state line still coming
  bool stateSkipping = false;
  std::string state;         // the last whole line the session reported
  std::string savedFile;     // the program as last seen saved, for grading
  long savesSeen = 0;        // the session's count of saves as last reported
  bool gradeDue = false;     // a grading waits for a free slot
  std::string message;       // the teacher's last message to this pupil
  bool messageDue = false;   // the page is still to be sent it
  GradeJob gradeJob;
  GradeResult grade;
};

struct PupilTable {
  PupilSession row[PupilSlots];
};
extern PupilTable Pupils;

// Slots in use.
int PupilCount();
// The row of a name (any case), or -1.
int PupilFind(const std::string& name);
// The row whose cookie is token, compared in constant time, or -1.
int PupilByToken(const std::string& token);
