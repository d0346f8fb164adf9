#pragma once

// Writing a save's bytes over the old file itself, for the files a save
// cannot replace whole (other names, an owner the saver cannot give).

// Takes the old file's lock (flock, exclusive), so that two saves in place
// of one file do not mix their bytes. Another process may hold it for long
// (a reader, a backup tool): the wait is bounded to about two seconds,
// after which it answers false with errno EWOULDBLOCK, the file untouched.
bool zm_LockForCopyInPlace(int old);

// Writes the whole of source over old and cuts old to source's length,
// then makes the system write it to the disk. Preconditions: source is
// open for reading and complete, old open for writing and locked.
//
// The room the new length needs is made certain before any byte of old
// changes: reserved where the file system can; elsewhere the holes within
// old are filled with zeros (which changes none of its bytes) and the bytes
// past the old end are written first, old cut back to its length if they do
// not fit. A file system that copies on write cannot make it certain: the
// copy is refused there (EOPNOTSUPP), old untouched. On false errno tells
// why, and *touched whether old was changed (it is then neither version: a
// failure in mid-copy, which the room made certain leaves to disk errors).
bool zm_CopyInPlace(int source, int old, bool* touched);
