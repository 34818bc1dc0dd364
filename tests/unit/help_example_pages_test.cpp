// The 24 example pages: a fresh frame, the prompt exactly on the first page
// of a two-page example, the instruction-list table with its entries on
// their rows, the titles and headings, nothing reaching the frame, wires
// that connect, and timing diagrams that show the delay they are about.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "help/example_pages.h"
#include "help/help_page.h"
#include "platform/platform.h"
#include "tests/unit/help_support.h"

using namespace help_test;

namespace {
// Picks the row of positions that LayoutOf hands out. The letters sharing a variant share their
// heading and table positions, so moving one number moves the expectation for the whole group;
// Variant::O serves the letter O alone, whose table and "(AWL)" stand one column left of the
// Timers positions.
enum class Variant { TwoTitles, Timers, O, Bracket };

// Screen cells counted from 0, rows up to 24 and columns up to 79. entry1 is not independent: it
// has to be tableTop + 3 for a single table and tableTop + 6 for a double one, because the table
// head is that tall, and TableEntriesStandOnTheirRows checks the sum.
struct VariantLayout {
  int headingRow, formCol, listHeadingCol, awlRow, awlCol, tableTop, tableCol, entry1;
};

VariantLayout LayoutOf(Variant v) {
  switch (v) {
    case Variant::TwoTitles: return {4, 18, 43, 5, 47, 6, 43, 9};
    case Variant::Timers: return {3, 18, 43, 4, 47, 5, 43, 8};
    case Variant::O: return {3, 18, 43, 4, 46, 5, 42, 8};
    case Variant::Bracket: return {3, 15, 45, 4, 49, 5, 38, 11};
  }
  // Reached by no enumerator of Variant. It gives the function a value on every path, so a new
  // enumerator without a case would get a layout of zeros.
  return {};
}

using List = std::vector<std::string>;

// The lists hold the text of the table cells exactly as drawn, blanks included, and the position
// in the list plus one is the number in the address column. An entry may be at most 7 characters
// long in a single table and 5 in a double one, see Cell.
const List AndList = {"UE1", "UE2", "UE3", "=A10", "PE"};
const List OrList = {"UE1", "OE2", "OE3", "=A10", "PE"};
const List OBracket = {"UE1", "UE2", "O(", "UE3", "UE4", ")", "=A10", "PE"};
// Two entries longer than OBracket, which it stands beside in the double table. The row count of
// that table comes from this longer list; rows 9 and 10 have an empty left half.
const List OFlags = {"UE1", "UE2", "=M1", "UE3", "UE4", "=M2", "UM1", "OM2", "=A10", "PE"};
const List UBracket = {"UE1", "U(", "UE2", "OE3", ")", "UE4", "=A10", "PE"};
// Differs from UBracket in the blank inside "=A1 0" and is used for G, while H uses UBracket. The
// comparison is exact, so the two lists can't be merged unless the page texts change too.
const List UBracketG = {"UE1", "U(", "UE2", "OE3", ")", "UE4", "=A1 0", "PE"};
const List UFlags = {"UE2", "OE3", "=M1", "UE1", "UE4", "=M2", "UM1", "UM2", "=A10", "PE"};
// The second "O(" opens inside the first, hence the two closing brackets in a row before "=A10".
// With 12 entries it is the longest list and the one that brings two-digit addresses into the
// table.
const List AndOr = {"UE1", "UE2", "O(", "UE3", "UE4", "O(", "UE5", "UE6", ")", ")", "=A10", "PE"};
const List OrAnd = {"UE1", "O(", "UE2", "OE4", "UE3", ")", "=A10", "PE"};
const List LatchReset = {"UE1", "OA10", "UNE2", "=A10", "PE"};
const List LatchSet = {"UA10", "UNE2", "OE1", "=A10", "PE"};
const List RsReset = {"UE1", "SA10", "UE2", "RA10", "PE"};
const List RsSet = {"UE2", "RA10", "UE1", "SA10", "PE"};
const List OnDelay = {"UE1", "LKT10", "SET1", "UT1", "=A10", "PE"};
// Like OnDelay but for the blank in the first entry, which page V shows and page U doesn't.
const List OnDelayV = {"U E1", "LKT10", "SET1", "UT1", "=A10", "PE"};
const List OffDelay = {"UNE1", "UA10", "LKT10", "SET1", "UA10", "UNT1", "OE1", "=A10", "PE"};

// One row per letter: what the page shows and how it is split. The row numbers of the second page
// count on that page, not onwards from the first.
struct Example {
  char letter;
  Variant variant;
  const char* form;
  int title1Row;
  const char* title1;
  int title2Row;  // 0: one title line
  const char* title2;
  const List* list;        // the single table, or the bracket list
  // Null means a single table. Non-null switches to the double table, where list fills the left
  // half and flags the right one, and flags must then be at least as long as list, since its size
  // sets the number of rows.
  const List* flags;       // the flag list of a double table
  // When this equals the list's size, the table tests don't look at a second page, even if the
  // example has one. Otherwise the remaining entries start at secondEntry1Row: J has 12 entries
  // with 7 on the first page, so entry 8 stands on row 2 and entry 12 on row 2 + 2 * 4 = 10.
  int firstPageEntries;    // entries on the first page
  int secondEntry1Row;     // row of the first entry on the second page
  int diagramTop, diagramBottom;          // diagram rows, first page
  int secondDiagramTop, secondDiagramBottom;  // on the second page (0: none)
};

const char SL[] = "Stromlaufplan";
const char LP[] = "Logikplan";
const char RUECK[] = "dominierendem Ruecksetzen";

// Titles are compared letter for letter, including case: O and P end in "Setzen", S and T in
// "setzen". Variant must fit the pointers too, because the Bracket layout leaves room for the
// taller head of a double table, and the four Bracket rows are the ones with a flag list.
const Example Examples[] = {
    {'A', Variant::TwoTitles, SL, 1, "UND-FUNKTION", 2, "(REIHENSCHALTUNG)", &AndList, nullptr, 5, 0, 6, 17, 0, 0},
    {'B', Variant::TwoTitles, LP, 1, "UND-FUNKTION", 2, "(Konjunktion)", &AndList, nullptr, 5, 0, 6, 17, 0, 0},
    {'C', Variant::TwoTitles, SL, 1, "ODER-FUNKTION", 3, "(Parallelschaltung)", &OrList, nullptr, 5, 0, 6, 15, 0, 0},
    {'D', Variant::TwoTitles, LP, 1, "ODER-FUNKTION", 2, "(Parallelschaltung)", &OrList, nullptr, 5, 0, 6, 17, 0, 0},
    {'E', Variant::Bracket, SL, 1, "Klammerfunktion O(", 0, "", &OBracket, &OFlags, 6, 2, 5, 15, 0, 0},
    {'F', Variant::Bracket, LP, 1, "Klammerfunktion O(", 0, "", &OBracket, &OFlags, 6, 2, 4, 19, 0, 0},
    {'G', Variant::Bracket, SL, 1, "Klammerfunktion U(", 0, "", &UBracketG, &UFlags, 6, 2, 5, 19, 0, 0},
    {'H', Variant::Bracket, LP, 1, "Klammerfunktion U(", 0, "", &UBracket, &UFlags, 6, 2, 4, 19, 0, 0},
    {'I', Variant::TwoTitles, SL, 1, "UND-vor-ODER", 2, "FUNKTION", &AndOr, nullptr, 7, 2, 6, 17, 0, 0},
    {'J', Variant::TwoTitles, LP, 1, "UND-vor-ODER", 2, "FUNKTION", &AndOr, nullptr, 7, 2, 6, 21, 0, 0},
    {'K', Variant::TwoTitles, SL, 1, "ODER-vor-UND-", 2, "FUNKTION", &OrAnd, nullptr, 7, 2, 6, 21, 0, 0},
    {'L', Variant::TwoTitles, LP, 1, "ODER-vor-UND-", 2, "FUNKTION", &OrAnd, nullptr, 7, 2, 6, 21, 1, 4},
    {'M', Variant::TwoTitles, SL, 1, "Selbsthaltung mit", 2, RUECK, &LatchReset, nullptr, 5, 0, 6, 19, 0, 0},
    {'N', Variant::TwoTitles, LP, 1, "Selbsthaltung mit", 2, RUECK, &LatchReset, nullptr, 5, 0, 6, 22, 0, 0},
    {'O', Variant::O, SL, 1, "Selbsthaltung mit", 2, "dominierendem Setzen", &LatchSet, nullptr, 5, 0, 5, 19, 0, 0},
    {'P', Variant::TwoTitles, LP, 1, "Selbsthaltung mit", 2, "dominierendem Setzen", &LatchSet, nullptr, 5, 0, 6, 22, 0, 0},
    {'Q', Variant::TwoTitles, SL, 1, "RS-Speicher mit", 2, RUECK, &RsReset, nullptr, 5, 0, 6, 16, 0, 0},
    {'R', Variant::TwoTitles, LP, 1, "RS-Speicher mit", 2, RUECK, &RsReset, nullptr, 5, 0, 6, 21, 0, 0},
    {'S', Variant::TwoTitles, SL, 1, "RS-Speicher mit", 2, "dominierendem setzen", &RsSet, nullptr, 5, 0, 6, 16, 0, 0},
    {'T', Variant::TwoTitles, LP, 1, "RS-Speicher mit", 2, "dominierendem setzen", &RsSet, nullptr, 5, 0, 6, 21, 0, 0},
    {'U', Variant::Timers, SL, 1, "Einschaltverzoegerung", 0, "", &OnDelay, nullptr, 6, 0, 5, 17, 0, 0},
    {'V', Variant::Timers, LP, 1, "Einschaltverzoegerung", 0, "", &OnDelayV, nullptr, 6, 0, 5, 19, 0, 0},
    {'W', Variant::Timers, SL, 1, "Ausschaltverzoegerung", 0, "", &OffDelay, nullptr, 7, 1, 5, 17, 0, 0},
    {'X', Variant::Timers, LP, 1, "Ausschaltverzoegerung", 0, "", &OffDelay, nullptr, 7, 1, 5, 21, 1, 6},
};

// Kept apart from firstPageEntries because a second page needn't continue the table: U and V fit
// all 6 entries on the first page, and their second page carries the timing diagram.
bool TwoPages(const Example& e) { return std::string("EFGHIJKLUVWX").find(e.letter) != std::string::npos; }

// Pads with blanks on the right. s must not be longer than width: the subtraction is unsigned, so
// it would wrap to a huge count and the string constructor would throw. Lengths are bytes, which
// equal cells here because the instructions are plain ASCII.
std::string Cell(const std::string& s, size_t width) { return s + std::string(width - s.size(), ' '); }

std::string SingleEntry(int k, const std::string& instruction) {
  // Both forms of the number are 5 cells wide, "  7  " and "  12 ", so the units digit moves one
  // cell right from entry 10 on. With the edges and the padded instruction the row comes to 1 + 5
  // + 1 + 1 + 7 + 1 = 16 cells, the width that the test reads.
  std::string number = k < 10 ? "  " + std::to_string(k) + "  " : "  " + std::to_string(k) + " ";
  return "│" + number + "│ " + Cell(instruction, 7) + "│";
}

std::string DoubleHalf(const List& list, int k) {
  // Past the end of the shorter list the cells are blank but the edges stay. Both returns are 12
  // cells wide; the left edge of the table is not part of a half, so the caller puts one "│"
  // before the first half and gets 1 + 12 + 12 = 25.
  if (k > static_cast<int>(list.size())) return "    │      │";
  return " " + Cell(std::to_string(k), 3) + "│ " + Cell(list[static_cast<size_t>(k - 1)], 5) + "│";
}

const HelpPage& PageOfExample(char letter, int page) {
  // Any page number other than 1 asks for the second page.
  const HelpPage* p = page == 1 ? ExampleFirstPage(static_cast<uint8_t>(letter))
                                : ExampleSecondPage(static_cast<uint8_t>(letter));
  // Stands in for a page that doesn't exist, so the callers can hold a reference without testing
  // for null. It is static because the reference outlives the call.
  static const HelpPage empty;
  return p ? *p : empty;
}

// Draws the page over a screen full of foreign cells.
void ShowOverGarbage(char letter, int page) {
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      // A character and an attribute written straight into the page, so that a cell the drawing
      // leaves out still holds the 1 that the test looks for.
      VideoPages[0].ch[r][c] = 1;
      VideoPages[0].attr[r][c] = 71;
    }
  ShowHelpPage(PageOfExample(letter, page));
}

class ExamplePagesTest : public ::testing::Test {
 protected:
  void SetUp() override { PlatStartHeadless(); }
};

TEST_F(ExamplePagesTest, EveryPageStartsFromAFreshFrameAndStaysInsideIt) {
  for (const Example& e : Examples)
    for (int page = 1; page <= (TwoPages(e) ? 2 : 1); ++page) {
      ShowOverGarbage(e.letter, page);
      // A default ExpectedScreen supplies the attributes for the whole screen, not just the
      // border: the text of an example must not bring in a colour of its own.
      ExpectedScreen frame;
      for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
          bool border = r == 0 || r == 24 || c == 0 || c == 79;
          // A fatal check, unlike the ones below: one cell left over from the garbage ends the
          // test, instead of reporting up to 2000 cells.
          ASSERT_NE(Ch(r, c), 1) << e.letter << page << " row " << r << " col " << c;
          EXPECT_EQ(Attr(r, c), frame.attr[r][c]) << e.letter << page << " row " << r << " col " << c;
          // Nothing reaches the frame: no text in columns 0, 1 and 78, the
          // frame itself whole, and no line end scrolled the screen.
          if (border) {
            EXPECT_EQ(Ch(r, c), frame.ch[r][c]) << e.letter << page << " " << r << "," << c;
          }
          if (!border && (c == 1 || c == 78)) {
            EXPECT_EQ(Ch(r, c), ' ') << e.letter << page << " row " << r;
          }
        }
    }
}

TEST_F(ExamplePagesTest, PromptExactlyOnTheFirstPageOfTwoPageExamples) {
  for (const Example& e : Examples)
    for (int page = 1; page <= 2; ++page) {
      if (page == 2 && !TwoPages(e)) continue;
      ShowHelpPage(PageOfExample(e.letter, page));
      int found = 0;
      for (int r = 0; r < 25; ++r) {
        std::string row = RowText(r);
        // Counts every occurrence, so a prompt drawn twice fails as well as a missing one. The
        // offset found is in bytes of the row's text and is no column; the column is therefore
        // checked separately with TextAt.
        for (size_t at = row.find("Weiter mit ENTER"); at != std::string::npos;
             at = row.find("Weiter mit ENTER", at + 1)) {
          ++found;
          EXPECT_EQ(r, 23) << e.letter << page;
          EXPECT_EQ(TextAt(23, 14, 16), "Weiter mit ENTER") << e.letter;
        }
      }
      // The second page of a two-page example must show no prompt at all, hence the expected 0
      // there.
      EXPECT_EQ(found, page == 1 && TwoPages(e) ? 1 : 0) << e.letter << " page " << page;
    }
}

TEST_F(ExamplePagesTest, TitlesAndHeadingsStandWhereTheVariantPutsThem) {
  for (const Example& e : Examples) {
    ShowHelpPage(PageOfExample(e.letter, 1));
    VariantLayout v = LayoutOf(e.variant);
    auto centred = [&](int row, const std::string& title) {
      // The comparison below relies on InnerText coming without trailing blanks, as do the checks
      // of empty rows against "".
      std::string inner = InnerText(row);
      size_t first = inner.find_first_not_of(' ');
      // Inside a lambda a fatal check leaves the lambda alone. The rest of the loop body still
      // runs for this example.
      ASSERT_NE(first, std::string::npos) << e.letter << " row " << row;
      EXPECT_EQ(inner.substr(first), title) << e.letter;
      int col = static_cast<int>(first) + 1;
      int len = static_cast<int>(Codes(title).size());
      // Allows one column either way, since a title of odd length can't be centred exactly on an
      // even width. "UND-FUNKTION" has 12 characters, so it may start in column 33, 34 or 35.
      EXPECT_LE(std::abs(col + len / 2 - 40), 1) << e.letter << " title not centred";
    };
    centred(e.title1Row, e.title1);
    if (e.title2Row != 0) centred(e.title2Row, e.title2);
    // The rows above the heading that carry no title must be blank. For C that is row 2, because
    // its second title stands on row 3; for the Timers and Bracket pages it is also row 2, between
    // title and heading.
    for (int r = 1; r <= 3; ++r)
      if (r != e.title1Row && r != e.title2Row && r != v.headingRow) {
        EXPECT_EQ(InnerText(r), "") << e.letter << " row " << r;
      }
    std::string form = e.form;
    EXPECT_EQ(TextAt(v.headingRow, v.formCol, static_cast<int>(form.size())), form) << e.letter;
    // Without this a longer word ending in the expected text would pass.
    EXPECT_EQ(Ch(v.headingRow, v.formCol - 1), ' ') << e.letter;
    EXPECT_EQ(TextAt(v.headingRow, v.listHeadingCol, 15), "Anweisungsliste") << e.letter;
    EXPECT_EQ(TextAt(v.awlRow, v.awlCol, 5), "(AWL)") << e.letter;
  }
}

TEST_F(ExamplePagesTest, TableEntriesStandOnTheirRows) {
  for (const Example& e : Examples) {
    VariantLayout v = LayoutOf(e.variant);
    // The last entry decides where the bottom edge is expected, so for a double table the count
    // must come from the flag list, which has 10 entries against 8 in the bracket list.
    const int total = static_cast<int>(e.flags ? e.flags->size() : e.list->size());
    const int col = v.tableCol;
    const bool dbl = e.flags != nullptr;
    const std::string separator = dbl ? "├────┼──────┼────┼──────┤" : "├─────┼────────┤";
    const std::string bottom = dbl ? "└────┴──────┴────┴──────┘" : "└─────┴────────┘";
    const int width = dbl ? 25 : 16;
    auto entry = [&](int k) {
      // Numbers start at 1 here and in DoubleHalf, while the lists are indexed from 0.
      return dbl ? "│" + DoubleHalf(*e.list, k) + DoubleHalf(*e.flags, k)
                 : SingleEntry(k, (*e.list)[static_cast<size_t>(k - 1)]);
    };

    ShowHelpPage(PageOfExample(e.letter, 1));
    if (dbl) {
      EXPECT_EQ(TextAt(v.tableTop, col, width), "┌───────────┬───────────┐") << e.letter;
      EXPECT_EQ(TextAt(v.tableTop + 1, col, width), "│   mit     │   mit     │") << e.letter;
      EXPECT_EQ(TextAt(v.tableTop + 2, col, width), "│ Klammer   │ Merker    │") << e.letter;
      EXPECT_EQ(TextAt(v.tableTop + 3, col, width), "├────┬──────┼────┬──────┤") << e.letter;
      EXPECT_EQ(TextAt(v.tableTop + 4, col, width), "│Adr.│ Anw. │Adr.│ Anw. │") << e.letter;
      EXPECT_EQ(TextAt(v.tableTop + 5, col, width), separator) << e.letter;
    } else {
      EXPECT_EQ(TextAt(v.tableTop, col, width), "┌─────┬────────┐") << e.letter;
      EXPECT_EQ(TextAt(v.tableTop + 1, col, width), "│ Adr.│  Anw.  │") << e.letter;
      EXPECT_EQ(TextAt(v.tableTop + 2, col, width), separator) << e.letter;
    }
    // Checks the layout constants against each other before they are used to find the entries: 5 +
    // 6 = 11 for Bracket, 6 + 3 = 9 for TwoTitles.
    EXPECT_EQ(v.tableTop + (dbl ? 6 : 3), v.entry1);
    for (int k = 1; k <= e.firstPageEntries; ++k) {
      // Entries take two rows, one for the text and one for the line under it. Entry 6 of E stands
      // on 11 + 2 * 5 = 21 and its separator on row 22.
      int row = v.entry1 + 2 * (k - 1);
      EXPECT_EQ(TextAt(row, col, width), entry(k)) << e.letter << " entry " << k;
      bool last = k == total;
      // A table that goes on overleaf ends the first page with a separator, not with a bottom
      // edge. The bottom edge follows the last entry, on whichever page that is.
      std::string after = last ? bottom : separator;
      EXPECT_EQ(TextAt(row + 1, col, width), after) << e.letter << " after entry " << k;
      // The table stands alone: blanks on either side.
      EXPECT_EQ(Ch(row, col - 1), ' ') << e.letter;
      EXPECT_EQ(Ch(row, col + width), ' ') << e.letter;
    }
    // Skips the one-page examples and also U and V, whose second page has no table.
    if (e.firstPageEntries == total) continue;

    ShowHelpPage(PageOfExample(e.letter, 2));
    // The separator is repeated above the first entry of the second page when there is room for
    // it. W and X start on row 1, directly under the frame, so there is no row to hold one.
    if (e.secondEntry1Row > 1) {
      EXPECT_EQ(TextAt(e.secondEntry1Row - 1, col, width), separator) << e.letter << " page 2";
    }
    for (int k = e.firstPageEntries + 1; k <= total; ++k) {
      // The 1 makes the first entry on this page land on secondEntry1Row itself. Entry 10 of E,
      // with 6 on the first page, is expected on 2 + 2 * (10 - 6 - 1) = 8.
      int row = e.secondEntry1Row + 2 * (k - e.firstPageEntries - 1);
      EXPECT_EQ(TextAt(row, col, width), entry(k)) << e.letter << " page 2 entry " << k;
      EXPECT_EQ(TextAt(row + 1, col, width), k == total ? bottom : separator)
          << e.letter << " page 2 after entry " << k;
    }
  }
}

TEST_F(ExamplePagesTest, BottomEdgesAndLastEntriesOfTheSplits) {
  // The bottom edges and rows that the split of each example names.
  struct Case {
    char letter;
    int page;
    int row;
    int col;
    const char* text;
  };
  // Rows and texts are written out rather than computed, so a mistake in the formulas of
  // TableEntriesStandOnTheirRows or in the Examples table can't hide itself here.
  const Case cases[] = {
      {'E', 2, 9, 38, "└────┴──────┴────┴──────┘"}, {'I', 2, 11, 43, "└─────┴────────┘"},
      {'J', 2, 10, 43, "│  12 │ PE     │"},          {'K', 2, 3, 43, "└─────┴────────┘"},
      {'L', 2, 2, 43, "│  8  │ PE     │"},           {'U', 1, 19, 43, "└─────┴────────┘"},
      {'V', 1, 19, 43, "└─────┴────────┘"},           {'W', 2, 4, 43, "└─────┴────────┘"},
      {'X', 2, 3, 43, "│  9  │ PE     │"},           {'G', 2, 2, 38, "│ 7  │ =A1 0│ 7  │ UM1  │"},
  };
  for (const Case& c : cases) {
    ShowHelpPage(PageOfExample(c.letter, c.page));
    // The width is counted in characters with Codes, because a box-drawing character takes several
    // bytes in the UTF-8 literal but one cell on the screen.
    EXPECT_EQ(TextAt(c.row, c.col, static_cast<int>(Codes(c.text).size())), c.text)
        << c.letter << c.page;
  }
}

TEST_F(ExamplePagesTest, BracketNotes) {
  struct Note {
    char letter;
    int page;
    int firstRow;
    std::vector<std::string> lines;
  };
  // A note runs on from the first page to the second, and the place of the break differs: E has
  // five lines before it, while F, G and H have one, on row 21. An empty string is a line that
  // must be blank, not one to skip.
  const std::vector<Note> notes = {
      {'E', 1, 17, {"Hinweis für Klammer-", "funktionen", "Beispiel: O(", "", "Bei der vorliegenden"}},
      {'E', 2, 1, {"Kontaktanordnung", "ist eine Klammer zu", "setzen bzw. mit", "Merkern zu arbeiten"}},
      {'G', 1, 21, {"Hinweis für Klammer-"}},
      {'G', 2, 1, {"funktionen", "Beispiel: U(", "", "Bei der vorliegenden", "Kontaktanordnung",
                   "ist eine Klammer zu", "setzen bzw. mit", "Merkern zu arbeiten"}},
      {'F', 1, 21, {"Hinweis für Klammer-"}},
      {'F', 2, 1, {"funktionen", "Beispiel: O(", "", "Bei der vorliegenden", "Struktur ist eine",
                   "Klammer zu setzen", "bzw. mit Merkern zu", "arbeiten"}},
      {'H', 1, 21, {"Hinweis für Klammer-"}},
      {'H', 2, 1, {"funktionen", "Beispiel: U(", "", "Bei der vorliegenden", "Struktur ist eine",
                   "Klammer zu setzen", "bzw. mit Merkern zu", "arbeiten"}},
  };
  for (const Note& n : notes) {
    ShowHelpPage(PageOfExample(n.letter, n.page));
    for (size_t i = 0; i < n.lines.size(); ++i) {
      int row = n.firstRow + static_cast<int>(i);
      // Column 14 to the table's left edge in column 38.
      std::string text = TextAt(row, 14, 24);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      // Only trailing blanks were removed, so the text must begin exactly in column 14.
      EXPECT_EQ(text, n.lines[i]) << n.letter << n.page << " row " << row;
      EXPECT_EQ(TextAt(row, 2, 12), std::string(12, ' ')) << n.letter << n.page << " row " << row;
    }
  }
}

// Wires meet wires: every line end of a box-drawing character touches a
// character that continues it, or a contact in the wire, or the edge of the
// diagram's rows (a page split). Horizontal lines may end in the open (the
// ends of the power rails).
bool IsBoxChar(uint8_t c) {
  Arms a = WireArms(c);
  return a.up || a.down || a.left || a.right;
}

bool IsNegation(int r, int c) {
  // The letter O also occurs in titles and notes, so it counts as a negation circle only where a
  // horizontal wire touches it on the left or right. Reads the columns on both sides, so c must
  // not be at the edge of the screen.
  return Ch(r, c) == 'O' && (WireArms(Ch(r, c - 1)).right || WireArms(Ch(r, c + 1)).left);
}

void CheckWires(char letter, int page, int top, int bottom, int right) {
  // Vertical neighbours outside the diagram's rows aren't checked, which is what lets a wire run
  // off the page at a split. Horizontal neighbours are checked regardless.
  auto inRows = [&](int r) { return r >= top && r <= bottom; };
  std::string where = std::string(1, letter) + " page " + std::to_string(page);
  for (int r = top; r <= bottom; ++r)
    for (int c = 2; c <= right; ++c) {
      // Contacts and negation circles are dealt with first and leave the loop early, because they
      // aren't box characters themselves. Since every line end asks its own neighbour, a wire
      // shifted by one column is reported from the cells on both sides of the gap.
      uint8_t ch = Ch(r, c);
      std::string at = where + " row " + std::to_string(r) + " col " + std::to_string(c);
      if (ch == '\\' || ch == '/') {
        // A contact sits in a vertical wire; a normally closed one hangs
        // from the hook on the row above. Its operand stands to its left.
        if (inRows(r - 1)) {
          // A normally open contact needs a wire coming down to it. The hook over a normally
          // closed one has no arm pointing down, so it is recognised by its code instead.
          EXPECT_TRUE(ch == '/' ? Ch(r - 1, c) == 192 : WireArms(Ch(r - 1, c)).down) << at;
        }
        if (inRows(r + 1)) {
          EXPECT_TRUE(WireArms(Ch(r + 1, c)).up) << at;
        }
        // One blank separates the contact from its operand, as in "E1 \", so the cell two to the
        // left must hold the operand's last character.
        EXPECT_EQ(Ch(r, c - 1), ' ') << at;
        EXPECT_NE(Ch(r, c - 2), ' ') << at;
        continue;
      }
      if (IsNegation(r, c)) {
        if (inRows(r - 1)) {
          EXPECT_TRUE(WireArms(Ch(r - 1, c)).down) << at << " negated input";
        }
        continue;
      }
      if (!IsBoxChar(ch)) continue;
      Arms a = WireArms(ch);
      if (a.down && inRows(r + 1)) {
        uint8_t below = Ch(r + 1, c);
        // '/' is missing here on purpose of the shape: above it stands the hook, which has no
        // downward arm, and that pair is checked from the contact's side. The check upwards below
        // accepts both kinds of contact.
        EXPECT_TRUE(WireArms(below).up || below == '\\' || IsNegation(r + 1, c)) << at << " down";
      }
      if (a.up && inRows(r - 1)) {
        uint8_t above = Ch(r - 1, c);
        EXPECT_TRUE(WireArms(above).down || above == '\\' || above == '/') << at << " up";
      }
      // The hook's right arm ends in the open over the contact, so the check to the right has to
      // leave it out.
      bool hook = ch == 192 && Ch(r + 1, c) == '/';
      // The pulse sign of a timer box (┬ │ ┴ stacked) stands free.
      bool pulse = (ch == 194 || ch == 193) && Ch(r, c - 1) == ' ' && Ch(r, c + 1) == ' ';
      // The open sides of the pulse sign would otherwise be reported, since the exception for open
      // ends covers the plain horizontal line (196) and not ┬ or ┴. Its vertical arms are still
      // checked.
      if (pulse) a.left = a.right = false;
      if (a.right && !hook) {
        uint8_t next = Ch(r, c + 1);
        EXPECT_TRUE(WireArms(next).left || IsNegation(r, c + 1) || (ch == 196 && next == ' '))
            << at << " right";
      }
      if (a.left) {
        uint8_t prev = Ch(r, c - 1);
        EXPECT_TRUE(WireArms(prev).right || IsNegation(r, c - 1) || (ch == 196 && prev == ' '))
            << at << " left";
      }
    }
}

TEST_F(ExamplePagesTest, WiresConnect) {
  for (const Example& e : Examples) {
    // Stops short of the blank column in front of the table, whose edges would otherwise be taken
    // for wires. That is column 41 for TwoTitles and 36 for Bracket.
    int right = LayoutOf(e.variant).tableCol - 2;
    ShowHelpPage(PageOfExample(e.letter, 1));
    CheckWires(e.letter, 1, e.diagramTop, e.diagramBottom, right);
    // True for L and X, whose diagrams go on at the top of the second page. The two parts are
    // checked separately, so the join across the split itself isn't compared.
    if (e.secondDiagramTop != 0) {
      ShowHelpPage(PageOfExample(e.letter, 2));
      CheckWires(e.letter, 2, e.secondDiagramTop, e.secondDiagramBottom, right);
    }
  }
}

TEST_F(ExamplePagesTest, CircuitsHangBetweenTwoRails) {
  for (const Example& e : Examples) {
    ShowHelpPage(PageOfExample(e.letter, 1));
    std::string top = RowText(e.diagramTop);
    EXPECT_NE(top.find("─┬─"), std::string::npos) << e.letter << " top rail";
    EXPECT_EQ(top.find("┴"), std::string::npos) << e.letter;
    // The bottom rail is on the page where the diagram ends.
    bool continued = e.secondDiagramTop != 0;
    // Replaces the screen, so the top row must have been read before this point.
    if (continued) ShowHelpPage(PageOfExample(e.letter, 2));
    std::string bottom = RowText(continued ? e.secondDiagramBottom : e.diagramBottom);
    EXPECT_NE(bottom.find("─┴─"), std::string::npos) << e.letter << " bottom rail";
  }
}

TEST_F(ExamplePagesTest, DiagramsUseTheirOperands) {
  struct Case {
    char letter;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {'A', {"E1 \\", "E2 \\", "E3 \\", "A10└─┬─┘"}},
      {'B', {"E1 \\", "E2 \\", "E3 \\", "&", "A10└─┬─┘"}},
      {'D', {"≥ 1"}},
      {'F', {"(M1)", "(M2)", "&", "≥ 1"}},
      {'H', {"(M1)", "(M2)", "≥ 1"}},
      {'M', {"E1 \\ Ein", "A10 \\", "E2 / Aus"}},
      {'N', {"E1 \\ Ein", "E2 / Aus", "≥ 1", "&"}},
      {'O', {"E1 \\ EIN", "A10 \\", "E2 / Aus"}},
      {'P', {"E1 \\ Ein", "E2 / Aus"}},
      {'R', {"│ S   R │", "│ 1 | 1 │", "│ 0 | 1 │"}},
      {'T', {"│ S   R │", "│ 1 | 1 │", "│ 1 | 0 │"}},
      {'U', {"-->-", "T1 \\"}},
      {'V', {"│ t │ 0 │"}},
      {'W', {"--<-", "T1 \\"}},
      {'X', {"│ t │ o │", "─O─"}},
  };
  for (const Case& c : cases) {
    ShowHelpPage(PageOfExample(c.letter, 1));
    // The texts are searched for in the whole picture of the first page, wherever they stand;
    // their positions are the business of the wire and table tests. Letters without a row here
    // aren't checked.
    std::string screen = Picture();
    for (const std::string& t : c.texts)
      EXPECT_NE(screen.find(t), std::string::npos) << c.letter << ": " << t << "\n" << screen;
  }
}

// The edges of the signal drawn on the axis row: the columns of its feet.
std::vector<int> Edges(int axisRow) {
  std::vector<int> edges;
  // A ┴ on the axis is where a flank of the signal comes down. Scanning from left to right gives
  // the columns in ascending order, so even indexes are rising edges and odd ones falling edges.
  for (int c = 2; c < 78; ++c)
    if (Ch(axisRow, c) == 193) edges.push_back(c);
  return edges;
}

std::vector<int> Marks(int row, int from) {
  std::vector<int> marks;
  // Marks to the left of from don't count, which lets the caller pass over what stands at the
  // start of the row.
  for (int c = from; c < 78; ++c)
    if (Ch(row, c) == 179) marks.push_back(c);
  return marks;
}

void CheckAxis(char letter, int top, const std::string& label) {
  // Label and vertical axis, the origin and the time arrow under the end.
  int v = -1;
  // A signal takes four rows from top: the high level, the flanks with the label, the axis, and
  // the time arrow. The origin is the ┼ on the axis row; if there were several, the last would be
  // taken.
  for (int c = 2; c < 78; ++c)
    if (Ch(top + 2, c) == 197) v = c;
  // Also catches a missing origin, as v is then still -1, and keeps v - 3 below inside the screen.
  // A fatal check here returns to the caller, which goes on, so the callers assert their edge
  // counts again before indexing.
  ASSERT_GT(v, 3) << letter << " no origin on row " << top + 2;
  // The label must be exactly three characters, because four cells are read including the axis.
  // That is why the callers pass "E1 " with a blank.
  EXPECT_EQ(TextAt(top + 1, v - 3, 4), label + "│") << letter;
  // The axis may be interrupted by the feet of the flanks but by nothing else; end becomes its
  // last cell.
  int end = v;
  while (Ch(top + 2, end + 1) == 196 || Ch(top + 2, end + 1) == 193) ++end;
  EXPECT_GT(end - v, 30) << letter;
  EXPECT_EQ(TextAt(top + 3, end - 3, 4), "t ->") << letter << " row " << top + 3;
  // High phases are raised boxes standing on the axis.
  std::vector<int> edges = Edges(top + 2);
  // Must hold before the loop, which reads the edges in pairs of rise and fall.
  ASSERT_EQ(edges.size() % 2, 0u) << letter;
  for (size_t i = 0; i < edges.size(); i += 2) {
    EXPECT_EQ(Ch(top, edges[i]), 218) << letter;
    EXPECT_EQ(Ch(top, edges[i + 1]), 191) << letter;
    EXPECT_EQ(Ch(top + 1, edges[i]), 179) << letter;
    EXPECT_EQ(Ch(top + 1, edges[i + 1]), 179) << letter;
  }
}

TEST_F(ExamplePagesTest, SwitchOnDelayTiming) {
  for (char letter : {'U', 'V'}) {
    ShowHelpPage(PageOfExample(letter, 2));
    const int top = 1;
    CheckAxis(letter, top, "E1 ");
    CheckAxis(letter, top + 4, "A10");
    // E1 is drawn from top and A10 four rows lower, so their axes are on rows 3 and 7, with the
    // marks of the delay on row 8 beside the time arrow.
    std::vector<int> in = Edges(top + 2), out = Edges(top + 6);
    ASSERT_EQ(in.size(), 4u) << letter;
    ASSERT_EQ(out.size(), 2u) << letter;
    std::vector<int> span = Marks(top + 7, 20);
    ASSERT_EQ(span.size(), 2u) << letter;
    // The length of T1 is measured from the drawing, not fixed in the test, so the diagram may be
    // rescaled as long as its edges agree. If E1 rises in column 25 and the marks are 12 apart,
    // A10 has to rise in column 37.
    int t1 = span[1] - span[0];
    EXPECT_EQ(TextAt(top + 7, span[0] + 1, t1 - 1).find("<-  T1 ->"), 0u) << letter;
    EXPECT_EQ(span[0], in[0]) << letter << " the delay starts when E1 rises";
    EXPECT_EQ(out[0], in[0] + t1) << letter << " A10 rises T1 after E1";
    EXPECT_EQ(out[1], in[1]) << letter << " A10 falls with E1";
    // This is why A10 has two edges against four of E1: the second phase of E1 ends before the
    // delay has run out, so the output never rises for it.
    EXPECT_LT(in[3] - in[2], t1) << letter << " the short phase is shorter than T1";
    for (int r = 9; r <= 23; ++r) EXPECT_EQ(InnerText(r), "") << letter << " row " << r;
  }
}

TEST_F(ExamplePagesTest, SwitchOffDelayTiming) {
  struct Case {
    char letter;
    int top;
  };
  // The diagram starts lower than on U and V because the top of the page is taken: the table of W
  // ends on row 4, and the diagram of X goes on to row 6.
  for (const Case& c : {Case{'W', 5}, Case{'X', 7}}) {
    ShowHelpPage(PageOfExample(c.letter, 2));
    CheckAxis(c.letter, c.top, "E1 ");
    CheckAxis(c.letter, c.top + 4, "A10");
    std::vector<int> in = Edges(c.top + 2), out = Edges(c.top + 6);
    ASSERT_EQ(in.size(), 4u) << c.letter;
    ASSERT_EQ(out.size(), 4u) << c.letter;
    std::vector<int> spans = Marks(c.top + 7, 20);
    ASSERT_EQ(spans.size(), 4u) << c.letter;
    int t1 = spans[1] - spans[0];
    // t1 comes from the first pair of marks and is used for both phases below, so the second pair
    // must be equally long.
    EXPECT_EQ(spans[3] - spans[2], t1) << c.letter << " both delays are the same T1";
    std::string first = TextAt(c.top + 7, spans[0] + 1, t1 - 1);
    std::string second = TextAt(c.top + 7, spans[2] + 1, t1 - 1);
    EXPECT_NE(first.find("<- T1 ->"), std::string::npos) << c.letter;
    // The second label is written more tightly than the first, without the blanks around T1.
    EXPECT_NE(second.find("<-T1->"), std::string::npos) << c.letter;
    for (int phase = 0; phase < 2; ++phase) {
      // Each phase of E1 owns two consecutive entries in all three lists: phase 1 uses in[2] and
      // in[3], out[2] and out[3], spans[2] and spans[3]. The asserted sizes of 4 keep these
      // indexes valid.
      int rise = in[2 * phase], fall = in[2 * phase + 1];
      EXPECT_EQ(out[2 * phase], rise) << c.letter << " A10 rises with E1";
      EXPECT_EQ(spans[2 * phase], fall) << c.letter << " the delay starts when E1 falls";
      EXPECT_EQ(out[2 * phase + 1], fall + t1) << c.letter << " A10 falls T1 later";
    }
    for (int r = c.top + 8; r <= 23; ++r) EXPECT_EQ(InnerText(r), "") << c.letter << " row " << r;
  }
}
}  // namespace
