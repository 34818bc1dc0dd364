// F1 on the run screen: a window with the screen's keys and the meaning of
// its colours. The controller stands still while it is open.
#pragma once

void ShowRunScreenKeys();
