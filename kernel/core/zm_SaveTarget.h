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

// A save's own file beside destination, open for reading and writing and
// locked (flock) for as long as it stays open: the lock is what tells every
// other save that it is in use. Where the file system can, it has no name
// (O_TMPFILE), so that no one else can open it before it is complete and
// carries its privileges; *made is then empty. Elsewhere it is made under a
// new name ".<name>.saving-<number>", owned by the saver with the mode given
// (less the umask), in *made. Its descriptor, or -1 with errno set.
int zm_CreateSaveTemporary(const std::string& destination, mode_t mode, std::string* made);

// The two names a save's file takes beside destination: ".saving-" while it
// waits to replace the destination, ".saved-" while its bytes are copied
// over the old file (whose inode number the name carries, so that a save
// made through the file's other name finds it too).
enum class zm_SaveName { saving, saved };

// Gives a save's file (fd, locked, named *name or unnamed when *name is
// empty) a new name of that kind, one nobody could foresee: linked in when
// it had none, renamed (never over another entry) when it had one; *name
// becomes it. False with errno set when no new name can be given.
bool zm_NameSaveTemporary(int fd, const std::string& destination, zm_SaveName kind, ino_t file,
                          std::string* name);

// Removes the save files beside destination that nobody holds locked: the
// ".saving-" ones of destination, and the ".saved-" ones of destination or
// of the same file (inode) under another name. A running save holds its own
// locked, whatever process, namespace or host it runs in; one a save left
// when it failed or was killed is free. A file the saver may not open (to
// look at its lock) is left. Precondition: the destination holds a complete
// file (a save's commit is done), for a ".saved-" one may be the only whole
// copy of a file left cut short.
void zm_RemoveLeftSaveTemporaries(const std::string& destination, ino_t file);

// Whether the open file is the root of a mount of its own (a file bound
// over its name, as containers mount single files): it cannot be replaced
// by a rename, only written.
bool zm_IsMountedOnItsOwn(int fd);
