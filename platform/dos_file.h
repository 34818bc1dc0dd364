// Program files on disk: a byte reader, and writers that take the whole new
// content at once so that nothing is touched before it is complete. Names
// are CP437 and found through DosResolvePath, or a place found earlier.
//
// A symbolic link is followed only where the kernel's protected-symlinks
// rule would follow it: the link belongs to the user, or its directory is
// not sticky and writable by everyone, or the link belongs to the owner of
// that directory. A link that another user planted in a shared directory
// (a class folder, /tmp) is neither read through nor written through.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dos_path.h"

// True when the file at place exists and can be opened for reading.
bool DosPlaceReadable(const DosPlace& place);

// One reader at a time.
bool DosReadOpenAt(const DosPlace& place);
// The next byte, or -1 at the end of the file or on a read error.
int DosReadByte();
void DosReadClose();

// Makes bytes the content of the file at place without ever leaving a
// half-written file behind; false when it could not, and then the file is
// as it was. The file stays what it was: owner, group, mode and its other
// hard links. Normally the content goes into a temporary file in the same
// directory, reaches the disk and is renamed over the file. Where that
// cannot keep the file what it was (more than one link, an owner or group
// the user cannot give a new file, a directory that takes no new file) the
// file is rewritten in place once the room for the content is reserved,
// and put back as it was if the writing fails.
bool DosWriteFile(const DosPlace& place, const uint8_t* bytes, size_t n);

// Why a file the command line writes as it goes (a dump) could not be had.
enum class StreamRefusal { None, PlantedLink, NotAFile, CannotWrite };

// Opens path (UTF-8, as given) to be written from its start, for output
// that is written as it comes: links are followed by the rule above, an
// existing entry that is not an ordinary file (a named pipe without a
// reader, a device, a directory) is refused at once instead of waiting or
// writing into it, a new file gets the user's umask. The descriptor, or -1
// and the reason.
int OpenStreamForWriting(const std::string& path, StreamRefusal* why);

// Keeps one descriptor in reserve for the rescue: a program that has used
// up its descriptors (many Modbus clients under a low ulimit -n) can still
// write its work away. DosWriteNewFile gives it up when an open finds no
// descriptor left.
void DosReserveDescriptor();

// The user's own place for rescues that cannot go beside their file:
// $HOME/.kalvex (the home from the password database when HOME is unset),
// made with mode 700 when missing; refused when it is a link or not the
// user's own directory. The entry's name is entry.
bool DosPrivateRescuePlace(const char* entry, DosPlace* out);

// A new file beside place named entry + suffix, or, when that name is taken
// (by anything, a link included), entry + suffix + ".1", ".2", ...: an
// existing entry is never written. The path used goes to *written.
bool DosWriteNewFile(const DosPlace& place, const char* suffix, const uint8_t* bytes, size_t n,
                     std::string* written);
