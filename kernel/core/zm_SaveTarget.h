#pragma once

#include <sys/types.h>

#include <string>

// Where a save writes: the file a name stands for, and the temporary files
// beside it that hold a save's bytes until they replace the file.

// The file a name stands for, symbolic links followed: a dangling link leads
// to the file it names, which the save then creates. False with errno ELOOP
// when the links lead round in a circle, or with lstat's errno when a name
// cannot be looked up (a folder that may not be searched, say).
bool zm_FollowSaveLinks(const std::string& name, std::string* target);

// Creates a new temporary file beside destination, named
// ".<name>.saving-<process id>-<number>", with the mode given (less the
// umask) and locked (flock) for as long as it stays open; its descriptor,
// or -1 with errno set.
int zm_CreateSaveTemporary(const std::string& destination, mode_t mode, std::string* made);

// Removes the temporary files that saves of destination left behind when
// their process ended before they did (killed, say): those whose process is
// gone and that nobody holds locked.
void zm_RemoveLeftSaveTemporaries(const std::string& destination);
