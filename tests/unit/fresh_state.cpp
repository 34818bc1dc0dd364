#include "tests/unit/fresh_state.h"

#include <gtest/gtest.h>

#include "cli/headless_run.h"
#include "controller/controller_clock.h"
#include "controller/engine.h"
#include "controller/timers.h"
#include "core/fresh_program.h"
#include "core/globals.h"
#include "core/process_image.h"
#include "couplers/coupler_links.h"
#include "files/program_file.h"
#include "help/help_state.h"
#include "lang/checker.h"
#include "lang/hints.h"
#include "modbus/modbus_server.h"
#include "platform/parport.h"
#include "platform/platform.h"
#include "runscreen/force_marks.h"
#include "runscreen/run_loop.h"
#include "runscreen/run_screen.h"
#include "runscreen/status_column.h"
#include "runscreen/timer_panel.h"
#include "runtime/plant_run.h"
#include "runtime/runtime.h"
#include "runtime/stepping.h"
#include "shell/commands.h"
#include "shell/main_program.h"
#include "ui/input.h"
#include "ui/text_window.h"

namespace kxtest {

void FreshState() {
  // Platform and toolkit: blank pages, no scripted input, the simulated
  // port, the pointer as a mouse reset leaves it.
  PlatStartHeadless();
  ParUseFake(false);
  KbdReset();
  MouseReset();

  // No Modbus server is left listening by the test before, and no coupler
  // map is left configured.
  ModbusStop();
  CouplersUnconfigure();

  // The program and the controller.
  FreshProgram();
  HeadlessRun = HeadlessRunState{};
  ForgetProgramFile();
  InitSimulatorFlags();
  MouseX = MouseY = 0;
  MouseL = MouseR = 0;
  BreakRequest = 0;
  CheckError = 0;
  HintList = {};
  TextWindow = {};
  LineCounter = 0;
  TickReading = 0;
  ControllerTicks = 0;
  // The run's owners: the runtime (stepping, forces, the plant, notes,
  // the view, the clock's holds) and the run screen (its fields, the
  // panel, the column, the marks, the loop).
  RuntimeResetState();
  ResetRunScreenState();

  // The main program's loop, menu and fields.
  MenuOpen = 0;
  MenuItem = 1;
  PressedItem = 0;
  SkipRestore = 0;
  MouseWasDown = 0;
  ShownLine = 0;
  ShownCol = 0;
  ShownMinute = 999;
  ParamDone = 0;
  SetCommandLineArg(nullptr);
  StartCursor = {0, 0};

  // The help viewer.
  HelpMode = HelpModeStart;
  ContinuationPage = NoContinuation;
}

namespace {
class FreshStateListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { FreshState(); }
};

// Installed before main runs the tests, so that no test sees what an
// earlier one left behind.
const bool installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStateListener);
  return true;
}();
}  // namespace

}  // namespace kxtest
