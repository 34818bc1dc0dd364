// Keeping the user's work when the terminal goes away or the system shuts
// down: nobody can answer the save question then.
#pragma once

// With unsaved changes, writes the store beside the program file as
// NAME.KVX.save, or NAME.KVX.save.1, ... when that name is taken: never over
// the program file or any other existing entry; when that cannot be, into
// the user's own ~/.kalvex, said on standard error at the end. True when
// nothing needed keeping or the file was written; false (and exit code 1
// at the end) when the work could be saved nowhere.
bool WriteRecoveryFile();
