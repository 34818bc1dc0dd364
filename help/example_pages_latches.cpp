// Self-holding circuits and RS latches, each with reset or set dominant.
// Each page is the screen as the learner sees it: every text starts in screen
// column 2 (the rulers count the columns) and is written on its row of a fresh
// frame.
#include "help/example_pages_data.h"


// Example M (Selbsthaltung, dominierendes Ruecksetzen, Stromlaufplan): one page.
constexpr HelpLine ExampleM1[] = {
    //              1         2         3         4         5
    //      234567890123456789012345678901234567890123456789012345678
    { 1, R"(                             Selbsthaltung mit)"_cp},
    { 2, R"(                         dominierendem Ruecksetzen)"_cp},
    { 4, R"(                Stromlaufplan            Anweisungsliste)"_cp},
    { 5, R"(                                             (AWL))"_cp},
    { 6, R"(           ───────────┬───────────       ┌─────┬────────┐)"_cp},
    { 7, R"(                      │                  │ Adr.│  Anw.  │)"_cp},
    { 8, R"(                ┌─────┴─────┐            ├─────┼────────┤)"_cp},
    { 9, R"(                │           │            │  1  │ UE1    │)"_cp},
    {10, R"(             E1 \ Ein   A10 \            ├─────┼────────┤)"_cp},
    {11, R"(                │           │            │  2  │ OA10   │)"_cp},
    {12, R"(                └─────┬─────┘            ├─────┼────────┤)"_cp},
    {13, R"(                      └                  │  3  │ UNE2   │)"_cp},
    {14, R"(                   E2 / Aus              ├─────┼────────┤)"_cp},
    {15, R"(                      │                  │  4  │ =A10   │)"_cp},
    {16, R"(                    ┌─┴─┐                ├─────┼────────┤)"_cp},
    {17, R"(                 A10└─┬─┘                │  5  │ PE     │)"_cp},
    {18, R"(                      │                  └─────┴────────┘)"_cp},
    {19, R"(           ───────────┴───────────)"_cp},
};

// Example N (Selbsthaltung, dominierendes Ruecksetzen, Logikplan): one page.
constexpr HelpLine ExampleN1[] = {
    //              1         2         3         4         5
    //      234567890123456789012345678901234567890123456789012345678
    { 1, R"(                             Selbsthaltung mit)"_cp},
    { 2, R"(                         dominierendem Ruecksetzen)"_cp},
    { 4, R"(                Logikplan                Anweisungsliste)"_cp},
    { 5, R"(                                             (AWL))"_cp},
    { 6, R"(             ───────┬────────┬────       ┌─────┬────────┐)"_cp},
    { 7, R"(           ┌──┐     │        │           │ Adr.│  Anw.  │)"_cp},
    { 8, R"(           │  │  E1 \ Ein    └           ├─────┼────────┤)"_cp},
    { 9, R"(           │  │     │     E2 / Aus       │  1  │ UE1    │)"_cp},
    {10, R"(           │ ┌┴─────┴┐       │           ├─────┼────────┤)"_cp},
    {11, R"(           │ │  ≥ 1  │       │           │  2  │ OA10   │)"_cp},
    {12, R"(           │ └───┬───┘       │           ├─────┼────────┤)"_cp},
    {13, R"(           │     │           │           │  3  │ UNE2   │)"_cp},
    {14, R"(           │    ┌┴───────────┴┐          ├─────┼────────┤)"_cp},
    {15, R"(           │    │      &      │          │  4  │ =A10   │)"_cp},
    {16, R"(           │    └──────┬──────┘          ├─────┼────────┤)"_cp},
    {17, R"(           └───────────┤                 │  5  │ PE     │)"_cp},
    {18, R"(                       │                 └─────┴────────┘)"_cp},
    {19, R"(                     ┌─┴─┐)"_cp},
    {20, R"(                  A10└─┬─┘)"_cp},
    {21, R"(                       │)"_cp},
    {22, R"(           ────────────┴──────────)"_cp},
};

// Example O (Selbsthaltung, dominierendes Setzen, Stromlaufplan): one page.
constexpr HelpLine ExampleO1[] = {
    //              1         2         3         4         5
    //      23456789012345678901234567890123456789012345678901234567
    { 1, R"(                             Selbsthaltung mit)"_cp},
    { 2, R"(                            dominierendem Setzen)"_cp},
    { 3, R"(                Stromlaufplan            Anweisungsliste)"_cp},
    { 4, R"(                                            (AWL))"_cp},
    { 5, R"(           ───────────┬─────────────    ┌─────┬────────┐)"_cp},
    { 6, R"(                      │                 │ Adr.│  Anw.  │)"_cp},
    { 7, R"(                ┌─────┴─────┐           ├─────┼────────┤)"_cp},
    { 8, R"(                │           │           │  1  │ UA10   │)"_cp},
    { 9, R"(             E1 \ EIN   A10 \           ├─────┼────────┤)"_cp},
    {10, R"(                │           │           │  2  │ UNE2   │)"_cp},
    {11, R"(                │           └           ├─────┼────────┤)"_cp},
    {12, R"(                │        E2 / Aus       │  3  │ OE1    │)"_cp},
    {13, R"(                │           │           ├─────┼────────┤)"_cp},
    {14, R"(                └─────┬─────┘           │  4  │ =A10   │)"_cp},
    {15, R"(                      │                 ├─────┼────────┤)"_cp},
    {16, R"(                    ┌─┴─┐               │  5  │ PE     │)"_cp},
    {17, R"(                 A10└─┬─┘               └─────┴────────┘)"_cp},
    {18, R"(                      │)"_cp},
    {19, R"(           ───────────┴─────────────)"_cp},
};

// Example P (Selbsthaltung, dominierendes Setzen, Logikplan): one page.
constexpr HelpLine ExampleP1[] = {
    //              1         2         3         4         5
    //      234567890123456789012345678901234567890123456789012345678
    { 1, R"(                             Selbsthaltung mit)"_cp},
    { 2, R"(                            dominierendem Setzen)"_cp},
    { 4, R"(                Logikplan                Anweisungsliste)"_cp},
    { 5, R"(                                             (AWL))"_cp},
    { 6, R"(             ───────┬────────┬────       ┌─────┬────────┐)"_cp},
    { 7, R"(           ┌──┐     │        │           │ Adr.│  Anw.  │)"_cp},
    { 8, R"(           │  │     └     E1 \ Ein       ├─────┼────────┤)"_cp},
    { 9, R"(           │  │  E2 / Aus    │           │  1  │ UA10   │)"_cp},
    {10, R"(           │ ┌┴─────┴┐       │           ├─────┼────────┤)"_cp},
    {11, R"(           │ │   &   │       │           │  2  │ UNE2   │)"_cp},
    {12, R"(           │ └───┬───┘       │           ├─────┼────────┤)"_cp},
    {13, R"(           │     │           │           │  3  │ OE1    │)"_cp},
    {14, R"(           │    ┌┴───────────┴┐          ├─────┼────────┤)"_cp},
    {15, R"(           │    │     ≥ 1     │          │  4  │ =A10   │)"_cp},
    {16, R"(           │    └──────┬──────┘          ├─────┼────────┤)"_cp},
    {17, R"(           └───────────┤                 │  5  │ PE     │)"_cp},
    {18, R"(                       │                 └─────┴────────┘)"_cp},
    {19, R"(                     ┌─┴─┐)"_cp},
    {20, R"(                  A10└─┬─┘)"_cp},
    {21, R"(                       │)"_cp},
    {22, R"(           ────────────┴──────────)"_cp},
};

// Example Q (RS-Speicher, dominierendes Ruecksetzen, Stromlaufplan): one page.
constexpr HelpLine ExampleQ1[] = {
    //              1         2         3         4         5
    //      234567890123456789012345678901234567890123456789012345678
    { 1, R"(                              RS-Speicher mit)"_cp},
    { 2, R"(                         dominierendem Ruecksetzen)"_cp},
    { 4, R"(                Stromlaufplan            Anweisungsliste)"_cp},
    { 5, R"(                                             (AWL))"_cp},
    { 6, R"(           ──────┬──────────┬───────     ┌─────┬────────┐)"_cp},
    { 7, R"(                 │          │            │ Adr.│  Anw.  │)"_cp},
    { 8, R"(              E1 \ Ein   E2 \ Aus        ├─────┼────────┤)"_cp},
    { 9, R"(                 │          │            │  1  │ UE1    │)"_cp},
    {10, R"(                 └───┐   ┌──┘            ├─────┼────────┤)"_cp},
    {11, R"(                     │   │               │  2  │ SA10   │)"_cp},
    {12, R"(                    ┌┴───┴┐              ├─────┼────────┤)"_cp},
    {13, R"(                    │S   R│              │  3  │ UE2    │)"_cp},
    {14, R"(                 A10└──┬──┘              ├─────┼────────┤)"_cp},
    {15, R"(                       │                 │  4  │ RA10   │)"_cp},
    {16, R"(           ────────────┴────────────     ├─────┼────────┤)"_cp},
    {17, R"(                                         │  5  │ PE     │)"_cp},
    {18, R"(                                         └─────┴────────┘)"_cp},
};

// Example R (RS-Speicher, dominierendes Ruecksetzen, Logikplan): one page.
constexpr HelpLine ExampleR1[] = {
    //              1         2         3         4         5
    //      234567890123456789012345678901234567890123456789012345678
    { 1, R"(                              RS-Speicher mit)"_cp},
    { 2, R"(                         dominierendem Ruecksetzen)"_cp},
    { 4, R"(                Logikplan                Anweisungsliste)"_cp},
    { 5, R"(                                             (AWL))"_cp},
    { 6, R"(           ──────┬──────────┬───────     ┌─────┬────────┐)"_cp},
    { 7, R"(                 │          │            │ Adr.│  Anw.  │)"_cp},
    { 8, R"(              E1 \ Ein   E2 \ Aus        ├─────┼────────┤)"_cp},
    { 9, R"(                 │          │            │  1  │ UE1    │)"_cp},
    {10, R"(                 └───┐   ┌──┘            ├─────┼────────┤)"_cp},
    {11, R"(                     │   │               │  2  │ SA10   │)"_cp},
    {12, R"(                   ┌─┴───┴─┐             ├─────┼────────┤)"_cp},
    {13, R"(                   │ S   R │             │  3  │ UE2    │)"_cp},
    {14, R"(                   │ 1 | 1 │             ├─────┼────────┤)"_cp},
    {15, R"(                   │ 0 | 1 │             │  4  │ RA10   │)"_cp},
    {16, R"(                   └───┬───┘             ├─────┼────────┤)"_cp},
    {17, R"(                       │                 │  5  │ PE     │)"_cp},
    {18, R"(                     ┌─┴─┐               └─────┴────────┘)"_cp},
    {19, R"(                  A10└─┬─┘)"_cp},
    {20, R"(                       │)"_cp},
    {21, R"(           ────────────┴────────────)"_cp},
};

// Example S (RS-Speicher, dominierendes Setzen, Stromlaufplan): one page.
constexpr HelpLine ExampleS1[] = {
    //              1         2         3         4         5
    //      234567890123456789012345678901234567890123456789012345678
    { 1, R"(                              RS-Speicher mit)"_cp},
    { 2, R"(                            dominierendem setzen)"_cp},
    { 4, R"(                Stromlaufplan            Anweisungsliste)"_cp},
    { 5, R"(                                             (AWL))"_cp},
    { 6, R"(           ──────┬──────────┬───────     ┌─────┬────────┐)"_cp},
    { 7, R"(                 │          │            │ Adr.│  Anw.  │)"_cp},
    { 8, R"(              E1 \ Ein   E2 \ Aus        ├─────┼────────┤)"_cp},
    { 9, R"(                 │          │            │  1  │ UE2    │)"_cp},
    {10, R"(                 └───┐   ┌──┘            ├─────┼────────┤)"_cp},
    {11, R"(                     │   │               │  2  │ RA10   │)"_cp},
    {12, R"(                    ┌┴───┴┐              ├─────┼────────┤)"_cp},
    {13, R"(                    │S   R│              │  3  │ UE1    │)"_cp},
    {14, R"(                 A10└──┬──┘              ├─────┼────────┤)"_cp},
    {15, R"(                       │                 │  4  │ SA10   │)"_cp},
    {16, R"(           ────────────┴────────────     ├─────┼────────┤)"_cp},
    {17, R"(                                         │  5  │ PE     │)"_cp},
    {18, R"(                                         └─────┴────────┘)"_cp},
};

// Example T (RS-Speicher, dominierendes Setzen, Logikplan): one page.
constexpr HelpLine ExampleT1[] = {
    //              1         2         3         4         5
    //      234567890123456789012345678901234567890123456789012345678
    { 1, R"(                              RS-Speicher mit)"_cp},
    { 2, R"(                            dominierendem setzen)"_cp},
    { 4, R"(                Logikplan                Anweisungsliste)"_cp},
    { 5, R"(                                             (AWL))"_cp},
    { 6, R"(           ──────┬──────────┬───────     ┌─────┬────────┐)"_cp},
    { 7, R"(                 │          │            │ Adr.│  Anw.  │)"_cp},
    { 8, R"(              E1 \ Ein   E2 \ Aus        ├─────┼────────┤)"_cp},
    { 9, R"(                 │          │            │  1  │ UE2    │)"_cp},
    {10, R"(                 └───┐   ┌──┘            ├─────┼────────┤)"_cp},
    {11, R"(                     │   │               │  2  │ RA10   │)"_cp},
    {12, R"(                   ┌─┴───┴─┐             ├─────┼────────┤)"_cp},
    {13, R"(                   │ S   R │             │  3  │ UE1    │)"_cp},
    {14, R"(                   │ 1 | 1 │             ├─────┼────────┤)"_cp},
    {15, R"(                   │ 1 | 0 │             │  4  │ SA10   │)"_cp},
    {16, R"(                   └───┬───┘             ├─────┼────────┤)"_cp},
    {17, R"(                       │                 │  5  │ PE     │)"_cp},
    {18, R"(                     ┌─┴─┐               └─────┴────────┘)"_cp},
    {19, R"(                  A10└─┬─┘)"_cp},
    {20, R"(                       │)"_cp},
    {21, R"(           ────────────┴────────────)"_cp},
};

// The empty second page makes ExampleSecondPage return nullptr for these letters. They come in
// pairs, Stromlaufplan then Logikplan, and the order of instructions decides which input wins when
// E1 and E2 are both on. In Q and R, SA10 comes before RA10, so the reset acts last and A10 is
// off; S and T swap them and A10 stays on. M and N apply UNE2 after E1 or A10, which switches off,
// while O and P add OE1 last, which switches on. Reordering lines in a list would therefore
// contradict its title. The size 8 is repeated in the header and in FindExample.
const ExamplePages LatchExamples[8] = {
    {'M', PageOf(ExampleM1), {}},
    {'N', PageOf(ExampleN1), {}},
    {'O', PageOf(ExampleO1), {}},
    {'P', PageOf(ExampleP1), {}},
    {'Q', PageOf(ExampleQ1), {}},
    {'R', PageOf(ExampleR1), {}},
    {'S', PageOf(ExampleS1), {}},
    {'T', PageOf(ExampleT1), {}},
};
