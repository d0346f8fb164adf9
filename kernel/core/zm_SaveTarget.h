#pragma once

#include <sys/types.h>

#include <string>

// Where a save writes: the file a name stands for, and the temporary files
// beside it that hold a save's bytes until they replace the file.

// The file a name stands for, symbolic links followed: a dangling link leads
// to the file it names, which the save then creates. False with errno ELOOP
// when the links lead round in a circle, or with lstat's errno when a name
// cannot be looked up (a folder that may not be searched, say). Where the
// system protects shared folders (fs.protected_symlinks on), a link in a
// sticky folder every user may write is followed only when it belongs to
// the saver (effective user) or to the folder's owner, as the system
// follows links itself; false with errno EACCES otherwise.
bool zm_FollowSaveLinks(const std::string& name, std::string* target);

// Creates a new temporary file beside destination, named
// ".<name>.saving-<process id>-<number>", with the mode given (less the
// umask), open for reading and writing and locked (flock) for as long as it
// stays open; its descriptor, or -1 with errno set.
int zm_CreateSaveTemporary(const std::string& destination, mode_t mode, std::string* made);

// The name a temporary takes once it holds the whole new file, while its
// bytes are copied over the old file in place:
// ".<name>.saved-<process id>-<number>".
std::string zm_CompleteSaveName(const std::string& temporary);

// Removes the temporary files of both kinds that saves of destination left
// behind when their process ended before they did (killed, say): those
// whose process is gone and that nobody holds locked; and this process's
// own ".saved-" ones that nobody holds locked, which a failed save of its
// own left (a ".saved-" name is only ever given under the lock, so an
// unlocked one is no save's in progress; a ".saving-" one is locked only
// just after it is made, so this process's own are left alone). Precondition: the
// destination holds a complete file (a save's commit is done), for a
// ".saved-" one may be the only whole copy of a file left cut short.
void zm_RemoveLeftSaveTemporaries(const std::string& destination);
