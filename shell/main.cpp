// Kalvex: editor, checker and simulator for instruction-list programs.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "cli/command_line.h"
#include "cli/io_map_file.h"
#include "cli/options.h"
#include "core/store.h"
#include "couplers/coupler_links.h"
#include "modbus/modbus_options.h"
#include "modbus/modbus_server.h"
#include "platform/child_process.h"
#include "platform/dos_file.h"
#include "platform/safe_text.h"
#include "platform/classroom.h"
#include "platform/session.h"
#include "platform/state_pipe.h"
#include "runtime/plant_run.h"
#include "serve/serve_options.h"
#include "serve/serve_program.h"
#include "shell/commands.h"
#include "shell/main_program.h"
#include "shell/session_state.h"
#include "shell/recovery.h"

namespace {
void Rescue() { WriteRecoveryFile(); }

// The map of --io is read, and every fault of it named, before the
// terminal is taken or any device is opened; the devices themselves are
// only connected when a run begins.
bool ReadCouplerMap(const CliOptions& o) {
  if (!o.ioGiven) return true;
  IoMap map;
  std::string error;
  if (!ReadIoMapFile(o.ioPath, &map, &error) || !IoMapFitsPlant(map, o.plant, &error)) {
    std::fprintf(stderr, "kalvex: %s\n", SafeText(error).c_str());
    return false;
  }
  CouplersConfigure(map);
  return true;
}

// The classroom server is the program kalvex-serve, so that kalvex itself
// maps none of the web server's libraries: beside kalvex in the build
// tree, in kalvex's private directory when installed. It gets the command
// line as it is and this kalvex's own path for the pupils' sessions.
// Answers only when it could not be started.
int StartServer(char** argv) {
  std::error_code failed;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) {
    std::fprintf(stderr, "kalvex: der eigene Pfad ist nicht lesbar: %s\n", failed.message().c_str());
    return 1;
  }
  std::filesystem::path bin = self.parent_path();
  std::filesystem::path server = bin / ServeProgramName;
  if (!ChildCanStart(server.c_str())) server = (bin / KALVEX_SERVE_FROM_BIN / ServeProgramName).lexically_normal();
  if (!ChildCanStart(server.c_str())) {
    std::fprintf(stderr, "kalvex: der Klassenraum-Server %s fehlt; ohne ihn gibt es kein --serve\n",
                 SafeText(server.string()).c_str());
    return 1;
  }
  setenv(ServeKalvexVariable, self.c_str(), 1);
  execv(server.c_str(), argv);
  int error = errno;
  std::fprintf(stderr, "kalvex: der Klassenraum-Server %s startet nicht: %s\n", SafeText(server.string()).c_str(),
               std::strerror(error));
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  // The descriptor for the classroom server is taken (and its variable
  // cleared) before anything could hand it on to a child program.
  PlatStatePipeFromEnvironment();
  // A session the classroom server started is confined from its first step.
  if (!ClassroomFromEnvironment()) {
    std::fprintf(stderr, "kalvex: %s ist kein gültiger Name eines Schülers\n", ClassroomVariable);
    return 2;
  }
  // "kalvex --serve": the classroom server, a program of its own that
  // never takes the terminal; its options are its own, and a fault in them
  // is named here before the server is looked for.
  if (ServeRequested(argc, argv)) {
    ServeSettings settings;
    std::string error;
    if (!ParseServeOptions(argc, argv, &settings, &error)) {
      std::fprintf(stderr, "kalvex: %s\n", SafeText(error).c_str());
      return 2;
    }
    return StartServer(argv);
  }
  // One reading of the whole command line: the editor's file, --plant,
  // --modbus and the modes without a terminal.
  CliOptions o;
  std::string message;
  if (!ParseCommandLine(argc, argv, &o, &message)) {
    std::fputs(SafeText(message).c_str(), stderr);
    return 2;
  }
  if (!ReadCouplerMap(o)) return 2;
  // The Modbus server starts before the terminal is taken, so that a port
  // that cannot be had is reported on the terminal as it is and nothing of
  // the screen appears.
  std::string error;
  if (o.modbus.enabled && !ModbusStart(o.modbus, &error)) {
    std::fprintf(stderr, "kalvex: Modbus-Server auf %s nicht möglich: %s\n",
                 SafeText(ModbusAddressText(o.modbus.host, o.modbus.port)).c_str(), SafeText(error).c_str());
    return 1;
  }
  if (o.mode != CliMode::None) return RunCommandLine(o);
  // "kalvex --plant NAME FILE" is the editor running FILE with the plant
  // shown; without it the editor opens the file named first.
  if (o.plant >= 0) ShownPlant = static_cast<uint8_t>(o.plant + 1);
  SessionOptions options;
  options.interruptIsBreak = true;
  // A descriptor kept for the rescue, however many the program uses later.
  DosReserveDescriptor();
  if (!SessionStart(options)) return 1;
  SessionOnHangup(Rescue);
  SetCommandLineArg(EditorFile(o));
  SessionStateStart();
  Startup();
  // A file that could not be loaded leaves the editor as "kalvex FILE"
  // leaves it, with nothing to run.
  if (o.plant >= 0 && EditorState.Named == 1) RunProgram();
  MainLoop();
}
