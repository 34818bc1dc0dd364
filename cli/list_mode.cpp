#include "cli/modes.h"
#include "cli/output.h"
#include "cli/program_check.h"
#include "cli/program_input.h"
#include "files/listing_text.h"
#include "files/print_listing.h"

// The listing of "Drucken" after "Ausführen": the lines in canonical layout
// up to "PE" (a faulty line as far as the checker rewrote it). The lines
// end in LF as text on a pipe does; lp prints them as the print queue gets
// the listing of the editor.
int ListMode(const CliOptions& o) {
  const std::string& path = o.operands[0];
  ProgramLoad load = LoadProgramArgument(path);
  if (!load.ok) {
    Err(UnreadableText(path, load.problem));
    return ExitFault;
  }
  CheckAllLines();
  // The heading as the dialog gives it: 51 characters, padded with blanks.
  Text heading = Cp437Of(o.headingGiven ? o.heading : path);
  if (heading.len > HeadingLength) heading.len = HeadingLength;
  while (heading.len < HeadingLength) heading.Append(' ');
  std::string listing = Utf8Of(ListingHeadingLine(heading)) + "\n";
  listing += Utf8Of(ListingDateLine(PlatSystemDate())) + "\n\n";
  LineNumber last = ListingLastLine();
  for (LineNumber k = 1; k <= last; ++k) listing += Utf8Of(ListingProgramLine(k)) + "\n";
  Out(listing);
  return ExitRight;
}
