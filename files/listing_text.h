// The lines of the printed listing, as "Drucken" sends them to the printer
// and the command line writes them: the heading line, the date line, an
// empty line, then one numbered line per program line.
#pragma once
#include "core/store.h"
#include "platform/clock.h"
#include "platform/text.h"

// " Anlage : " and the heading as the dialog gives it (51 characters).
Text ListingHeadingLine(const Text& heading);
// " Datum  : " and day.month.year without leading zeros.
Text ListingDateLine(CalendarDate d);
// The last line listed: the last one with a character in column 1, at
// least line 1. Only column 1 is looked at.
LineNumber ListingLastLine();
// Line k right-aligned in 4 columns, " : ", its 11 characters.
Text ListingProgramLine(LineNumber k);
