#pragma once
// Saves for the save tests: whole files saved through zm_SaveFile, and saves
// made by another user in a forked child.
#include <sys/types.h>

#include <functional>
#include <string>

namespace testsupport {

// Saves bytes as the file name through zm_SaveFile; true when committed.
bool saveBytes(const std::string& name, const std::string& bytes);
// Writes the file plainly (fopen), as a file that was there before a save.
void writePlain(const std::string& name, const std::string& bytes);

// A user the save runs as: its user and group and the further groups it is
// a member of.
struct SaveUser {
  uid_t user;
  gid_t group;
  gid_t memberOf;  // a further group; equal to group when there is none
};

// Runs save in a forked child acting as the user: 0 when it answers true,
// otherwise the errno it left (or -1 when the child could not become the
// user or ended abnormally). The caller must be root.
int saveAs(const SaveUser& who, const std::function<bool()>& save);

// What answerWithin gives for a child that has not answered within a
// minute: a hang, far beyond what any of these saves takes on a busy
// machine. The child is killed then. The bound is on the wall clock because
// the hang it tells is a wait (on a FIFO, a lock), which spends no processor
// time.
constexpr int kNoAnswer = -2;
// Runs save in a forked child: 0 when it answers true, otherwise the errno
// it left; kNoAnswer when it never returns.
int answerWithin(const std::function<bool()>& save);

// Makes this process's file systems seem to have no unnamed files: an
// open with O_TMPFILE fails with EOPNOTSUPP from now on, as on a network
// or FAT file system. For forked children only (it cannot be undone);
// false when the system refuses the filter.
bool refuseUnnamedFiles();

// What work reported from a mount namespace of its own.
struct OwnMountsRun {
  bool ran;            // false: the system gives no such namespace (not root, say)
  std::string report;  // work's answer
};
// Runs work in a forked child with mounts of its own: what it mounts is seen
// by it alone and goes when it ends.
OwnMountsRun inOwnMounts(const std::function<std::string()>& work);

// Makes a file system of the type given ("ext2", "btrfs") in a new image
// file of size bytes; false when its mkfs is missing or fails.
bool makeDiskImage(const std::string& image, const std::string& type, off_t size);
// Mounts the image on the folder through a loop device; for a mount
// namespace of the caller's own (inOwnMounts), where it goes at the end.
bool mountDiskImage(const std::string& image, const std::string& folder);

}  // namespace testsupport
