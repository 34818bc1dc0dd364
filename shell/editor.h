// The editor's key actions on the program store and EditorState; the main
// loop calls one per key.
#pragma once
#include <cstdint>

void EditHome();
void EditEnd();
void EditLeft();
void EditRight();
void EditUp();
void EditDown();
void EditPageUp();
void EditPageDown();
void EditTop();     // Ctrl-PgUp
void EditBottom();  // Ctrl-PgDn
void EditToggleOverwrite();
void EditDelete();
void EditBackspace();
void EditEnter();
void EditType(uint8_t c);

// The cursor line redrawn into its window row.
void RedrawCursorLine();
// The first change after a load, save or "Neu" shows the marker in row 24.
void SetModifiedMarker();
// Takes the marker off after a successful load or save.
void ClearModifiedMarker();
