// The printer stream of the printed listing: the system's default print
// queue. The first line of a listing creates the job, further lines stream
// into it, and the end of the listing hands it to the queue. Lines are code
// page 437 and reach the queue as plain UTF-8 text with CR LF line ends.
#pragma once
#include <cstddef>
#include <cstdint>

// Program start: no job is open.
void PrinterStreamOpen();
// Appends one line and its line end. The first line after the start or after
// PrinterEndJob creates the job on the default destination; false when there
// is no default queue, it does not accept jobs, the print server cannot be
// reached or the data could not be sent.
bool PrinterWriteLine(const uint8_t* text, size_t len);
// Finishes the open job; false when the queue did not take the document (a
// failed line before it also makes the job fail). Safe without an open job.
bool PrinterEndJob();
