/*
 * Composes one JSON object from the editor, check and run state and registers the composer with
 * the state pipe. The pieces go in order through a Line over the caller's buffer, which remembers
 * an overflow, so the composer tests for it once at the end. The run's details are read only while
 * inRun is set; otherwise they come out as null, false or empty.
 */
#include "shell/session_state.h"

#include <cstdio>
#include <cstring>

#include "core/process_image.h"
#include "files/program_file.h"
#include "plants/plant.h"
#include "platform/cp437.h"
#include "platform/state_pipe.h"
#include "runtime/forcing.h"
#include "runtime/plant_run.h"
#include "runtime/stepping.h"
#include "shell/commands.h"

SessionStateRecord SessionState = {};

namespace {
struct Line {
  char* buf;
  int room;
  int n = 0;
  bool full = false;
  // A piece goes in whole or not at all, and after the first that does not fit nothing more is
  // added: with room 10 and n 8, 3 bytes set full, and a later single byte is dropped too.
  void Add(const char* s, size_t len) {
    if (full || n + static_cast<int>(len) > room) {
      full = true;
      return;
    }
    std::memcpy(buf + n, s, len);
    n += static_cast<int>(len);
  }
  void Add(const char* s) { Add(s, std::strlen(s)); }
  void Number(long v) {
    char t[24];
    int k = std::snprintf(t, sizeof t, "%ld", v);
    Add(t, static_cast<size_t>(k));
  }
  void Flag(const char* key, bool v) {
    Add(key);
    Add(v ? "true" : "false");
  }
  // A CP437 text as a JSON string: UTF-8, quotes, backslashes and control
  // characters escaped (a file name may hold any of them).
  void String(const Text& t) {
    Add("\"");
    for (int i = 1; i <= t.len; ++i) {
      uint8_t c = t.At(i);
      if (c == '"' || c == '\\') {
        char e[2] = {'\\', static_cast<char>(c)};
        Add(e, 2);
      } else if (c < 0x20 || c == 0x7F) {
        char e[8];
        std::snprintf(e, sizeof e, "\\u%04x", c);
        Add(e, 6);
      } else {
        char u[4];
        int k = Cp437ToUtf8(c, u);
        Add(u, static_cast<size_t>(k));
      }
    }
    Add("\"");
  }
};

// The order matters: during a run started by a key, handling is above zero as well, so help and
// run are tested before dialog.
const char* Screen() {
  if (SessionState.inHelp) return "help";
  if (SessionState.inRun) return "run";
  if (SessionState.handling > 0) return "dialog";
  return MenuOpen != 0 ? "menu" : "editor";
}
}  // namespace

int ComposeSessionState(char* buf, int room) {
  Line l{buf, room};
  l.Add("{\"screen\":\"");
  l.Add(Screen());
  l.Add("\",\"file\":");
  l.String(EditorState.FileName);
  l.Flag(",\"named\":", EditorState.Named != 0);
  l.Flag(",\"changed\":", EditorState.Modified != 0);
  l.Add(",\"lines\":");
  l.Number(LastLine);
  l.Add(",\"check\":");
  if (!SessionState.checked) {
    l.Add("null");
  } else {
    l.Add("{\"code\":");
    l.Number(SessionState.checkCode);
    l.Add(",\"line\":");
    l.Number(SessionState.checkLine);
    l.Add("}");
  }
  bool running = SessionState.inRun;
  l.Flag(",\"running\":", running);
  l.Add(",\"plant\":");
  const PlantKind* plant = running ? ConnectedPlant() : nullptr;
  if (plant)
    l.String(plant->name);
  else
    l.Add("null");
  l.Flag(",\"paused\":", running && RunPaused);
  l.Flag(",\"stepping\":", running && StepRequest != StepAsked::None);
  l.Flag(",\"forces\":", running && AnyForced());
  // A1 first; only a run has outputs worth showing.
  l.Add(",\"outputs\":\"");
  if (running) {
    char bits[IoCount];
    // Output counts from 1, bits from 0.
    for (int i = 0; i < IoCount; ++i) bits[i] = ProcessImage.Output[i + 1] ? '1' : '0';
    l.Add(bits, sizeof bits);
  }
  l.Add("\"");
  // A save that leaves the rest of the line as it was still makes a new
  // line: the server grades each one.
  l.Add(",\"saves\":");
  l.Number(ProgramSaves());
  l.Add("}");
  // 0 means the line did not fit; a cut one would be broken JSON.
  return l.full ? 0 : l.n;
}

void SessionStateStart() { PlatStatePipeSetComposer(ComposeSessionState); }
