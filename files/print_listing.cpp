/*
 * Asks for a heading in a dialog and then sends the listing to the printer line by line.
 * PrintListing calls PrintDialog, which copies the screen into the shared ScreenSnapshot, draws
 * the box and edits the heading in a loop that polls both mouse and keyboard. Either way out of
 * that loop puts the screen back before PrintDialog returns. The text "exit" stands for a
 * cancelled dialog, and any other result is printed. The first line the printer refuses stops the
 * listing, the job is ended all the same, and the failure is shown in an error box.
 */
#include "files/print_listing.h"

#include "core/store.h"
#include "files/listing_text.h"
#include "files/screen_snapshot.h"
#include "lang/checker.h"
#include "lang/error_messages.h"
#include "platform/clock.h"
#include "platform/printer.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "ui/text_window.h"

namespace {
// The first cell of the heading field. Its 51 characters take columns 14 to 64, inside the box
// whose frame stands in columns 12 and 66, so a change here or to HeadingLength has to be matched
// in PrintDialogDraw.
constexpr uint8_t FieldRow = 12;
constexpr uint8_t FieldColumn = 14;

// Both ways out of PrintDialog end here. SnapshotTake must have run first, since this writes back
// whatever ScreenSnapshot holds at the moment.
void CloseDialog() {
  ScrCursorOff();
  SnapshotPut();
  ScrCursorOn();
}

// F1 in the heading entry.
void ShowHeadingKeys() {
  TextWindowBegin("Tasten beim Drucken"_cp);
  TextWindowAdd("Zeichen       die Überschrift des Listings"_cp, 14);
  TextWindowAdd("Rücktaste     das letzte Zeichen löschen"_cp, 14);
  TextWindowAdd("Enter         drucken"_cp, 14);
  TextWindowAdd("Esc           abbrechen (auch die rechte Maustaste)"_cp, 14);
  TextWindowAdd("F1            diese Tasten"_cp, 14);
  TextWindowShow(ScanF1);
}

// A false result means the line was not accepted; PrintListing sends nothing further after the
// first one.
bool WriteLine(const Text& t) { return PrinterWriteLine(t.ch, t.len); }

void ReportNotReady() {
  ShowErrorBox(ErrPrinterNotReady, MsgPrinterNotReady, 0);
  WaitEscOrEnter();
}
}  // namespace

// The box covers columns 12 to 66 and rows 10 to 13, and its shadow lies two columns to the right
// and one row below. The title shares row 10 with the top edge of the frame, so it has to be
// written after the frame or the frame would cover it.
void PrintDialogDraw() {
  ScrFillBox(12, 10, 66, 13, 119);
  ScrDoubleFrame(12, 10, 66, 13, 127);
  ScrShadowRow(14, 14, 68);
  ScrShadowBox(67, 11, 68, 13);
  ScrWriteText(18, 10, 113, " Drucken "_cp);
  ScrWriteText(7, 11, 112, " Geben Sie eine Überschrift ein (max 51)"_cp);
}

Text PrintDialog() {
  ScrCursorOff();
  MouseHide();
  // The copy has to be taken before PrintDialogDraw runs; taken later, it would hold the box
  // itself and CloseDialog would put the box back instead of what it covered.
  SnapshotTake();
  ScrCursorOn();
  ScrSetCursor(0, 0, 0);
  MouseShow();

  PrintDialogDraw();
  Text heading;
  // The heading has its full length of 51 blanks from the start, and typing only replaces
  // characters in it. This keeps every write to heading.ch inside the text, and it keeps a heading
  // typed as "exit" apart from the cancel result: the typed one is 51 characters long, the other
  // four.
  for (int i = 0; i < HeadingLength; ++i) heading.Append(' ');

  // The number of characters typed so far, 0 to 51. The next one goes to heading.ch[count] and to
  // screen column 14 + count.
  int count = 0;
  ScrCursorOn();
  ScrPutCellAt(FieldColumn, FieldRow, ' ', 112, 0, 1);

  for (;;) {
    uint16_t x, y;
    bool left, right;
    MousePoll(&x, &y, &left, &right);
    // The reset tells whether a mouse is there at all; it is asked only when
    // the right button was seen down, which gives the same answer without
    // resetting the driver on every pass.
    if (right && MouseReset()) break;
    // Each pass blanks the cell after the last typed character. With a full heading that is column
    // 14 + 51 = 65, which still lies inside the frame at column 66.
    ScrPutCellAt(static_cast<uint8_t>(FieldColumn + count), FieldRow, ' ', 112, 0, 1);
    uint8_t key;
    // Without a key the loop goes round again instead of waiting, so that a press of the right
    // mouse button is noticed as well.
    if (!KbdNextCode(&key, KeyExtended::Kept)) continue;
    // An extended key is read whole; F1 explains the keys.
    if (key == 0) {
      // The second code is fetched whichever extended key it was. Left unread, it would arrive on
      // the next pass as a key of its own and could end up in the heading.
      if (KbdRead() == ScanF1) ShowHeadingKeys();
      continue;
    }
    // Enter accepts the heading as it stands. With nothing typed it is 51 blanks, which is not a
    // cancel, so the listing is printed with an empty heading.
    if (key == 13) {
      CloseDialog();
      return heading;
    }
    // Esc leaves the loop by the same way as the right mouse button and so gives "exit".
    if (key == 27) break;
    // Code 3 (Ctrl-C) is dropped; without this test it would fall through to the end of the loop
    // and be stored as a character.
    if (key == 3) continue;
    // Backspace works with the old count until the last step. With three characters typed, 13 + 3
    // = 16 is the column of the third and heading.ch[2] its place; both become blank, the cursor
    // moves to column 16, and only then does count drop to 2. In an empty field the key does
    // nothing.
    if (key == 8) {
      if (count > 0) {
        ScrPutCellAt(static_cast<uint8_t>(13 + count), FieldRow, ' ', 112, 0, 1);
        heading.ch[count - 1] = ' ';
        ScrSetCursor(0, FieldRow, static_cast<uint8_t>(13 + count));
        --count;
      }
      continue;
    }
    // Once 51 characters are in, further ones are ignored and only Backspace makes room again.
    // Here count rises first, so the first character goes to column 13 + 1 = 14 and to
    // heading.ch[0], and the cursor moves on to column 15.
    if (count < HeadingLength) {
      ++count;
      ScrPutCellAt(static_cast<uint8_t>(13 + count), FieldRow, key, 112, 0, 1);
      heading.ch[count - 1] = key;
      ScrSetCursor(0, FieldRow, static_cast<uint8_t>(FieldColumn + count));
    }
  }
  // Only the two cancel breaks lead here; Enter has returned from inside the loop.
  CloseDialog();
  return "exit"_cp;
}

void PrintListing() {
  Text heading = PrintDialog();
  // A cancelled dialog returns before anything is sent to the printer, so there is no job to end.
  if (heading == "exit"_cp) return;

  // The heading line also shows whether the printer takes anything at all. If it is refused, the
  // job is ended and the error reported at once, before the store is searched for its last line.
  if (!WriteLine(ListingHeadingLine(heading))) {
    PrinterEndJob();
    ReportNotReady();
    return;
  }

  LineNumber last = ListingLastLine();
  // From here ok carries the state of the whole listing. The && skips WriteLine once a line has
  // failed, and the loop condition stops on it too, so a failed line is never followed by later
  // ones.
  bool ok = WriteLine(ListingDateLine(PlatDate()));
  ok = ok && WriteLine(Text{});
  for (LineNumber k = 1; ok && k <= last; ++k) ok = WriteLine(ListingProgramLine(k));
  // A listing that broke off must not pass for a printed one.
  if (!PrinterEndJob() || !ok) ReportNotReady();
}
