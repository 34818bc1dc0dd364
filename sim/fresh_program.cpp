/*
 * Resets program store, RLO marks, editor state and process image together.
 */
#include "sim/fresh_program.h"

#include "core/store.h"
#include "sim/process_image.h"

void FreshProgram() {
  ClearStore();
  ClearRloMarks();
  ResetEditorState();
  ResetProcessImage();
}
