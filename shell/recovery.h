// Keeping the user's work when the terminal goes away or the system shuts
// down: nobody can answer the save question then.
#pragma once

// With unsaved changes, writes the store beside the program file as
// NAME.KVX.save, or NAME.KVX.save.1, ... when that name is taken: never over
// the program file or any other existing entry. True when nothing
// needed keeping or the file was written.
bool WriteRecoveryFile();
