// What takes part in a run besides the engine: the port, a Modbus client,
// a plant, the forces, the status column's notes, and whatever comes next
// (an I/O coupler, a browser). Each is one row of plain data and function
// pointers; the scan cycle (runtime/runtime.h) calls the rows in table
// order and knows nothing else about them. A null pointer: nothing to do.
//
// The order of the rows is the precedence of the writers of an input: the
// user's key or click (a command, served at the poll point before the
// step), then the port, then a Modbus client, then an I/O coupler, then a
// plant, then a force.
// Every row that writes an input in a step writes it after the rows above
// it, so the later row's value is the one the line sees.
#pragma once
#include <cstdint>

// How a row stands while a run has settled (runtime.h): Still, nothing of
// it moves until something wakes the run's wait (a key, a socket, a
// device's thread, the clock's next tick); Looks, what it reads may move
// without a wake-up, and a look at it every millisecond tells (the port);
// Moves, it moved in the scan or moves by itself, so the run scans on (a
// plant in motion).
enum class SettledMotion : uint8_t { Still, Looks, Moves };

struct Attachment {
  const char* name;
  // The inputs the row writes as things stand (bit n: E n): E1..E5 for the
  // port while it is switched on, a plant's sensors while it is connected.
  uint32_t (*inputs)();
  // The run begins: after the engine's reset, before the first step.
  void (*begin)();
  // Before the first line of a scan, the controller's clock moved on by
  // ticks since the scan before (0 at the first scan): a device's inputs
  // are read here, a plant moves on.
  void (*beforeScan)(uint32_t ticks);
  // Every step that runs on its own, and every held step: the exchange of
  // the port, then the later rows' inputs again over it.
  void (*afterExchange)();
  // After line n has run on its own.
  void (*afterLine)(int n);
  // After the step that ended a scan: the outputs are final; a device's
  // outputs are written here.
  void (*afterScan)();
  // Between steps, at the front end's poll points, at its moment now.
  void (*pollPoint)(uint64_t nowMicros);
  // The run ends: a device's outputs back to 0.
  void (*end)();
  // How many steps from line next on may run in one engine call before
  // this row has to see a step on its own: count when it need not see one,
  // 0 when the next step must run alone.
  int (*together)(int next, int count);
  // At the end of a scan that a front end notes (RuntimeNoteSettling): how
  // the row stands should the scan have settled. Null: Still.
  SettledMotion (*motion)();
  // While a settled run waits, at least every millisecond for a row that
  // Looks: true when what it reads has moved since its last step, so that
  // the next scan must run.
  bool (*moved)();
};

// The rows in the order of precedence; AttachmentCount of them.
extern const Attachment* const AttachmentTable[];
extern const int AttachmentCount;
