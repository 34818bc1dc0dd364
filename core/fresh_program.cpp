/*
 * Blanks the store and clears all result pairs before ResetProcessImage sets three to 1.
 */
#include "core/fresh_program.h"

#include "core/process_image.h"
#include "core/store.h"

void FreshProgram() {
  ClearStore();
  ClearRloMarks();
  ResetEditorState();
  ResetProcessImage();
}
