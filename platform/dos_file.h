// Program files on disk: a byte reader and a writer that never destroys the
// previous file. The writer puts the new content into a temporary file in
// the same directory, flushes it to the disk and only then renames it over
// the old file, so a failed or interrupted save leaves the old file intact.
// Names are CP437 and found through DosResolvePath.
#pragma once
#include <cstddef>
#include <cstdint>

// True when the named file exists and can be opened for reading.
bool DosFileReadable(const uint8_t* name, int len);

// One reader at a time.
bool DosReadOpen(const uint8_t* name, int len);
// The next byte, or -1 at the end of the file or on a read error.
int DosReadByte();
void DosReadClose();

// One writer at a time. suffix is appended to the on-disk name found for
// name (".save" for the recovery file beside the program file).
bool DosWriteBegin(const uint8_t* name, int len, const char* suffix);
// False once any write has failed; later writes are dropped.
bool DosWriteBytes(const uint8_t* bytes, size_t n);
// Flushes, syncs and renames the temporary file over the target, keeping the
// target's permissions. On any failure the temporary file is removed and the
// target is untouched.
bool DosWriteCommit();
// Drops the temporary file.
void DosWriteAbort();
