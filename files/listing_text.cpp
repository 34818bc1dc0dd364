/*
 * Builds the lines of the listing as Text values and finds the last program line it covers; the
 * program store is only read here, and sending the lines on is left to the caller.
 */
#include "files/listing_text.h"

Text ListingHeadingLine(const Text& heading) {
  Text line = " Anlage : "_cp;
  line.Append(heading);
  return line;
}

Text ListingDateLine(CalendarDate d) {
  Text date = " Datum  : "_cp;
  // The width 0 asks for no padding, so day 5 and month 3 come out as "5.3.".
  date.Append(NumberText(d.day, 0));
  date.Append('.');
  date.Append(NumberText(d.month, 0));
  date.Append('.');
  date.Append(NumberText(d.year, 0));
  return date;
}

LineNumber ListingLastLine() {
  LineNumber last = MaxLines;
  while (last > 1 && StoreLine(last).At(1) == ' ') --last;
  return last;
}

Text ListingProgramLine(LineNumber k) {
  Text l = NumberText(k, 4);
  l.Append(" : "_cp);
  l.Append(StoreLine(k).AsText());
  return l;
}
