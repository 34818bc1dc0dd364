// The I/O couplers' states on standard error while --run --io runs: one
// line each time a device answers again or stops answering, with why.
#pragma once

// At each scan's start; says nothing while nothing changed.
void ReportCouplerChanges();
