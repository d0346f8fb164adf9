#pragma once

#include <sys/stat.h>

// Who may read and write a file: its owner, group, mode and extended
// attributes (access lists and the rest), carried from a file over to the
// new file that is to replace it, so that replacing it changes none of them.

// Gives the new file (made) the owner and group of the old one (described by
// old). False when the saver may not: another user's file saved by someone
// who is not root, a group the saver is not in. Precondition: no one but
// the saver can open made (it has no name yet, or keeps its owner): its
// new owner could otherwise write into it bytes that the privileges given
// after (zm_TakeOverFileAttributes, the mode) would then cover.
bool zm_TakeOverFileOwner(int made, const struct stat& old);

// Gives the new file (made) the extended attributes of the old one, and
// exactly its access list: one the new file inherited from its folder goes
// when the old file had none. The capabilities (security.capability) are
// given only when privileges pass (see zm_PrivilegesPass). False when the
// saver may not read or set them all (an attribute only the system may set,
// say). Given after the new file's bytes are written: writing a file drops
// its capabilities.
bool zm_TakeOverFileAttributes(int made, int old, bool privileges);

// Where either answers false the new file would let other people in, or
// keep out, who the old one did not.

// Whether what gives a program its user's rights, the set-user-id bit and
// the capabilities, passes from the old file to the new one: only to a file
// of the same owner.
bool zm_PrivilegesPass(const struct stat& old, const struct stat& made);

// The mode the new file gets: the old one's, except that the set-user and
// set-group bits never pass to a file of another owner or group.
mode_t zm_ModeForReplacement(const struct stat& old, const struct stat& made);
