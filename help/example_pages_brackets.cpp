// The bracket examples: each with the list that uses brackets beside the one
// that uses flags, and a note on why the bracket is needed.
// Each page is the screen as the learner sees it: every text starts in screen
// column 2 (the rulers count the columns) and is written on its row of a fresh
// frame.
#include "help/example_pages_data.h"


// Example E (Klammerfunktion O(, Stromlaufplan): first page.
constexpr HelpLine ExampleE1[] = {
    //              1         2         3         4         5         6
    //      2345678901234567890123456789012345678901234567890123456789012
    { 1, R"(                             Klammerfunktion O()"_cp},
    { 3, R"(             Stromlaufplan                 Anweisungsliste)"_cp},
    { 4, R"(                                               (AWL))"_cp},
    { 5, R"(           ─────┬─────────┬─────    ┌───────────┬───────────┐)"_cp},
    { 6, R"(                │         │         │   mit     │   mit     │)"_cp},
    { 7, R"(             E1 \      E3 \         │ Klammer   │ Merker    │)"_cp},
    { 8, R"(                │         │         ├────┬──────┼────┬──────┤)"_cp},
    { 9, R"(             E2 \      E4 \         │Adr.│ Anw. │Adr.│ Anw. │)"_cp},
    {10, R"(                │         │         ├────┼──────┼────┼──────┤)"_cp},
    {11, R"(                └────┬────┘         │ 1  │ UE1  │ 1  │ UE1  │)"_cp},
    {12, R"(                   ┌─┴─┐            ├────┼──────┼────┼──────┤)"_cp},
    {13, R"(                A10└─┬─┘            │ 2  │ UE2  │ 2  │ UE2  │)"_cp},
    {14, R"(                     │              ├────┼──────┼────┼──────┤)"_cp},
    {15, R"(           ──────────┴──────────    │ 3  │ O(   │ 3  │ =M1  │)"_cp},
    {16, R"(                                    ├────┼──────┼────┼──────┤)"_cp},
    {17, R"(            Hinweis für Klammer-    │ 4  │ UE3  │ 4  │ UE3  │)"_cp},
    {18, R"(            funktionen              ├────┼──────┼────┼──────┤)"_cp},
    {19, R"(            Beispiel: O(            │ 5  │ UE4  │ 5  │ UE4  │)"_cp},
    {20, R"(                                    ├────┼──────┼────┼──────┤)"_cp},
    {21, R"(            Bei der vorliegenden    │ 6  │ )    │ 6  │ =M2  │)"_cp},
    {22, R"(                                    ├────┼──────┼────┼──────┤)"_cp},
    {23, R"(            Weiter mit ENTER)"_cp},
};

// Example E (Klammerfunktion O(, Stromlaufplan): second page.
constexpr HelpLine ExampleE2[] = {
    //              1         2         3         4         5         6
    //      2345678901234567890123456789012345678901234567890123456789012
    { 1, R"(            Kontaktanordnung        ├────┼──────┼────┼──────┤)"_cp},
    { 2, R"(            ist eine Klammer zu     │ 7  │ =A10 │ 7  │ UM1  │)"_cp},
    { 3, R"(            setzen bzw. mit         ├────┼──────┼────┼──────┤)"_cp},
    { 4, R"(            Merkern zu arbeiten     │ 8  │ PE   │ 8  │ OM2  │)"_cp},
    { 5, R"(                                    ├────┼──────┼────┼──────┤)"_cp},
    { 6, R"(                                    │    │      │ 9  │ =A10 │)"_cp},
    { 7, R"(                                    ├────┼──────┼────┼──────┤)"_cp},
    { 8, R"(                                    │    │      │ 10 │ PE   │)"_cp},
    { 9, R"(                                    └────┴──────┴────┴──────┘)"_cp},
};

// Example F (Klammerfunktion O(, Logikplan): first page.
constexpr HelpLine ExampleF1[] = {
    //              1         2         3         4         5         6
    //      2345678901234567890123456789012345678901234567890123456789012
    { 1, R"(                             Klammerfunktion O()"_cp},
    { 3, R"(             Logikplan                     Anweisungsliste)"_cp},
    { 4, R"(           ───┬────┬──────┬────┬──             (AWL))"_cp},
    { 5, R"(              │    │      │    │    ┌───────────┬───────────┐)"_cp},
    { 6, R"(           E1 \ E2 \   E3 \ E4 \    │   mit     │   mit     │)"_cp},
    { 7, R"(              │    │      │    │    │ Klammer   │ Merker    │)"_cp},
    { 8, R"(            ┌─┴────┴─┐  ┌─┴────┴─┐  ├────┬──────┼────┬──────┤)"_cp},
    { 9, R"(            │   &    │  │   &    │  │Adr.│ Anw. │Adr.│ Anw. │)"_cp},
    {10, R"(            └───┬────┘  └───┬────┘  ├────┼──────┼────┼──────┤)"_cp},
    {11, R"(                │(M1)       │(M2)   │ 1  │ UE1  │ 1  │ UE1  │)"_cp},
    {12, R"(                │           │       ├────┼──────┼────┼──────┤)"_cp},
    {13, R"(              ┌─┴───────────┴─┐     │ 2  │ UE2  │ 2  │ UE2  │)"_cp},
    {14, R"(              │      ≥ 1      │     ├────┼──────┼────┼──────┤)"_cp},
    {15, R"(              └───────┬───────┘     │ 3  │ O(   │ 3  │ =M1  │)"_cp},
    {16, R"(                      │             ├────┼──────┼────┼──────┤)"_cp},
    {17, R"(                    ┌─┴─┐           │ 4  │ UE3  │ 4  │ UE3  │)"_cp},
    {18, R"(                 A10└─┬─┘           ├────┼──────┼────┼──────┤)"_cp},
    {19, R"(           ───────────┴───────────  │ 5  │ UE4  │ 5  │ UE4  │)"_cp},
    {20, R"(                                    ├────┼──────┼────┼──────┤)"_cp},
    {21, R"(            Hinweis für Klammer-    │ 6  │ )    │ 6  │ =M2  │)"_cp},
    {22, R"(                                    ├────┼──────┼────┼──────┤)"_cp},
    {23, R"(            Weiter mit ENTER)"_cp},
};

// Example F (Klammerfunktion O(, Logikplan): second page.
constexpr HelpLine ExampleF2[] = {
    //              1         2         3         4         5         6
    //      2345678901234567890123456789012345678901234567890123456789012
    { 1, R"(            funktionen              ├────┼──────┼────┼──────┤)"_cp},
    { 2, R"(            Beispiel: O(            │ 7  │ =A10 │ 7  │ UM1  │)"_cp},
    { 3, R"(                                    ├────┼──────┼────┼──────┤)"_cp},
    { 4, R"(            Bei der vorliegenden    │ 8  │ PE   │ 8  │ OM2  │)"_cp},
    { 5, R"(            Struktur ist eine       ├────┼──────┼────┼──────┤)"_cp},
    { 6, R"(            Klammer zu setzen       │    │      │ 9  │ =A10 │)"_cp},
    { 7, R"(            bzw. mit Merkern zu     ├────┼──────┼────┼──────┤)"_cp},
    { 8, R"(            arbeiten                │    │      │ 10 │ PE   │)"_cp},
    { 9, R"(                                    └────┴──────┴────┴──────┘)"_cp},
};

// Example G (Klammerfunktion U(, Stromlaufplan): first page.
constexpr HelpLine ExampleG1[] = {
    //              1         2         3         4         5         6
    //      2345678901234567890123456789012345678901234567890123456789012
    { 1, R"(                             Klammerfunktion U()"_cp},
    { 3, R"(             Stromlaufplan                 Anweisungsliste)"_cp},
    { 4, R"(                                               (AWL))"_cp},
    { 5, R"(           ──────────┬──────────    ┌───────────┬───────────┐)"_cp},
    { 6, R"(                     │              │   mit     │   mit     │)"_cp},
    { 7, R"(                  E1 \              │ Klammer   │ Merker    │)"_cp},
    { 8, R"(                     │              ├────┬──────┼────┬──────┤)"_cp},
    { 9, R"(                 ┌───┴───┐          │Adr.│ Anw. │Adr.│ Anw. │)"_cp},
    {10, R"(                 │       │          ├────┼──────┼────┼──────┤)"_cp},
    {11, R"(              E2 \    E3 \          │ 1  │ UE1  │ 1  │ UE2  │)"_cp},
    {12, R"(                 │       │          ├────┼──────┼────┼──────┤)"_cp},
    {13, R"(                 └───┬───┘          │ 2  │ U(   │ 2  │ OE3  │)"_cp},
    {14, R"(                  E4 \              ├────┼──────┼────┼──────┤)"_cp},
    {15, R"(                     │              │ 3  │ UE2  │ 3  │ =M1  │)"_cp},
    {16, R"(                   ┌─┴─┐            ├────┼──────┼────┼──────┤)"_cp},
    {17, R"(                A10└─┬─┘            │ 4  │ OE3  │ 4  │ UE1  │)"_cp},
    {18, R"(                     │              ├────┼──────┼────┼──────┤)"_cp},
    {19, R"(           ──────────┴──────────    │ 5  │ )    │ 5  │ UE4  │)"_cp},
    {20, R"(                                    ├────┼──────┼────┼──────┤)"_cp},
    {21, R"(            Hinweis für Klammer-    │ 6  │ UE4  │ 6  │ =M2  │)"_cp},
    {22, R"(                                    ├────┼──────┼────┼──────┤)"_cp},
    {23, R"(            Weiter mit ENTER)"_cp},
};

// Example G (Klammerfunktion U(, Stromlaufplan): second page.
constexpr HelpLine ExampleG2[] = {
    //              1         2         3         4         5         6
    //      2345678901234567890123456789012345678901234567890123456789012
    { 1, R"(            funktionen              ├────┼──────┼────┼──────┤)"_cp},
    { 2, R"(            Beispiel: U(            │ 7  │ =A1 0│ 7  │ UM1  │)"_cp},
    { 3, R"(                                    ├────┼──────┼────┼──────┤)"_cp},
    { 4, R"(            Bei der vorliegenden    │ 8  │ PE   │ 8  │ UM2  │)"_cp},
    { 5, R"(            Kontaktanordnung        ├────┼──────┼────┼──────┤)"_cp},
    { 6, R"(            ist eine Klammer zu     │    │      │ 9  │ =A10 │)"_cp},
    { 7, R"(            setzen bzw. mit         ├────┼──────┼────┼──────┤)"_cp},
    { 8, R"(            Merkern zu arbeiten     │    │      │ 10 │ PE   │)"_cp},
    { 9, R"(                                    └────┴──────┴────┴──────┘)"_cp},
};

// Example H (Klammerfunktion U(, Logikplan): first page.
constexpr HelpLine ExampleH1[] = {
    //              1         2         3         4         5         6
    //      2345678901234567890123456789012345678901234567890123456789012
    { 1, R"(                             Klammerfunktion U()"_cp},
    { 3, R"(             Logikplan                     Anweisungsliste)"_cp},
    { 4, R"(           ───┬────┬──────┬────┬──             (AWL))"_cp},
    { 5, R"(              │    │      │    │    ┌───────────┬───────────┐)"_cp},
    { 6, R"(           E2 \ E3 \   E1 \ E4 \    │   mit     │   mit     │)"_cp},
    { 7, R"(              │    │      │    │    │ Klammer   │ Merker    │)"_cp},
    { 8, R"(            ┌─┴────┴─┐  ┌─┴────┴─┐  ├────┬──────┼────┬──────┤)"_cp},
    { 9, R"(            │  ≥ 1   │  │   &    │  │Adr.│ Anw. │Adr.│ Anw. │)"_cp},
    {10, R"(            └───┬────┘  └───┬────┘  ├────┼──────┼────┼──────┤)"_cp},
    {11, R"(                │(M1)       │(M2)   │ 1  │ UE1  │ 1  │ UE2  │)"_cp},
    {12, R"(                │           │       ├────┼──────┼────┼──────┤)"_cp},
    {13, R"(              ┌─┴───────────┴─┐     │ 2  │ U(   │ 2  │ OE3  │)"_cp},
    {14, R"(              │       &       │     ├────┼──────┼────┼──────┤)"_cp},
    {15, R"(              └───────┬───────┘     │ 3  │ UE2  │ 3  │ =M1  │)"_cp},
    {16, R"(                      │             ├────┼──────┼────┼──────┤)"_cp},
    {17, R"(                    ┌─┴─┐           │ 4  │ OE3  │ 4  │ UE1  │)"_cp},
    {18, R"(                 A10└─┬─┘           ├────┼──────┼────┼──────┤)"_cp},
    {19, R"(           ───────────┴───────────  │ 5  │ )    │ 5  │ UE4  │)"_cp},
    {20, R"(                                    ├────┼──────┼────┼──────┤)"_cp},
    {21, R"(            Hinweis für Klammer-    │ 6  │ UE4  │ 6  │ =M2  │)"_cp},
    {22, R"(                                    ├────┼──────┼────┼──────┤)"_cp},
    {23, R"(            Weiter mit ENTER)"_cp},
};

// Example H (Klammerfunktion U(, Logikplan): second page.
constexpr HelpLine ExampleH2[] = {
    //              1         2         3         4         5         6
    //      2345678901234567890123456789012345678901234567890123456789012
    { 1, R"(            funktionen              ├────┼──────┼────┼──────┤)"_cp},
    { 2, R"(            Beispiel: U(            │ 7  │ =A10 │ 7  │ UM1  │)"_cp},
    { 3, R"(                                    ├────┼──────┼────┼──────┤)"_cp},
    { 4, R"(            Bei der vorliegenden    │ 8  │ PE   │ 8  │ UM2  │)"_cp},
    { 5, R"(            Struktur ist eine       ├────┼──────┼────┼──────┤)"_cp},
    { 6, R"(            Klammer zu setzen       │    │      │ 9  │ =A10 │)"_cp},
    { 7, R"(            bzw. mit Merkern zu     ├────┼──────┼────┼──────┤)"_cp},
    { 8, R"(            arbeiten                │    │      │ 10 │ PE   │)"_cp},
    { 9, R"(                                    └────┴──────┴────┴──────┘)"_cp},
};

// Each example needs two pages: the first fills the screen down to the ENTER prompt in row 23, and
// the second continues its table at address 7. E and F show one function as Stromlaufplan and as
// Logikplan, (E1 and E2) or (E3 and E4); G and H do the same for E1 and (E2 or E3) and E4. In the
// flag column of E, M1 keeps the first pair and M2 the second, then UM1 and OM2 join them.
// FindExample goes by the letter, not the position, but a fifth entry needs the size in the header
// and the count in FindExample raised as well.
const ExamplePages BracketExamples[4] = {
    {'E', PageOf(ExampleE1), PageOf(ExampleE2)},
    {'F', PageOf(ExampleF1), PageOf(ExampleF2)},
    {'G', PageOf(ExampleG1), PageOf(ExampleG2)},
    {'H', PageOf(ExampleH1), PageOf(ExampleH2)},
};
