// The help program's first screen: notes on the editor and the run screen
// and the four choices.
#pragma once

// Clears the screen and draws the frame and the start menu; HelpMode 0, no
// continuation page.
void ShowStartMenu();
