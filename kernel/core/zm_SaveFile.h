#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <string>

// A file being saved so that a failed save leaves the file it was to replace
// as it was. The bytes go to a file of the save's own in the destination's
// folder, without a name where the file system allows (else named
// ".<name>.saving-<number>"); commit() flushes it, makes the system write it
// to the disk, names it and renames it over the destination, which then
// holds either its old bytes or the whole new ones, whatever happens (a
// full disk, an error, the program ending). A save that is not committed
// leaves nothing behind, and a committed save removes the save files that
// saves of the same file left when they failed or were killed (those no
// running save holds locked).
//
// A save changes nobody's access to the file. A file the saver may not
// write is refused (errno EACCES) as fopen refuses it. The new file gets the
// old one's owner, group, mode, access list (exactly: none when it had
// none) and other extended attributes; the set-user and set-group bits and
// the file's capabilities pass only to a new file of the same owner (and
// group), and only to bytes no one but the saver wrote: no one else can
// open the new file before it carries them all. Where the saver cannot
// give it all of them (another user's file saved by someone who is not
// root), the file has other names (hard links) that must keep seeing the
// new bytes, or it is a mount of its own (a file bound over its name), the
// save writes over the old file in place instead of replacing it;
// writesInPlace() tells which.
//
// In place, the bytes still go to the save's file first, so a failure
// while they are made leaves the old file as it was. At commit() the save
// waits at most about two seconds for the old file's lock (flock; another
// save in place, a reader or a backup tool may hold it) and else fails with
// errno EWOULDBLOCK, the old file kept. The save's file, whole, on the disk,
// the saver's and private, is named ".<name>.saved-<inode>-<number>"; the
// room the new bytes need is made certain (a full disk fails here, ENOSPC,
// as does a file system that copies on write, EOPNOTSUPP; the old file
// kept); then they are copied over the old file, which is cut to their
// length, and the ".saved-" copy is removed. If the copy is cut short (the
// process killed, a disk error), the old file is neither version and the
// ".saved-" file holds the whole new one: a failed commit keeps it, gives
// it to the old file's owner, names it in a kernel report and in
// keptCopy(), and no later save removes it before that save has committed.
//
// A destination that exists and is not a regular file (a device, a FIFO) is
// written directly: it has no old contents to keep. A FIFO that nobody
// reads is refused at once with errno ENXIO. A symbolic link stays a link:
// the save writes the file it names, creating it when the link dangles (and
// failing when that file's folder is missing); links that lead round in a
// circle are refused with errno ELOOP, and links the system's protection of
// shared folders would not follow with EACCES (see zm_SaveTarget.h).
// A save that succeeds leaves errno as it found it.
class zm_SaveFile {
 public:
  zm_SaveFile() = default;
  ~zm_SaveFile();
  zm_SaveFile(const zm_SaveFile&) = delete;
  zm_SaveFile& operator=(const zm_SaveFile&) = delete;

  // Makes the temporary file (mode "w" or "wb"); false with errno set when
  // it cannot be made, e.g. in a missing or read-only folder, or the
  // destination may not be written.
  bool open(const std::string& fileName, const char* mode);
  // The stream to write to; null before open() and after the end.
  std::FILE* stream() const { return file_; }

  // Ends the save: true only when every byte reached the disk and the
  // destination now holds them. On false the destination is as it was,
  // unless the save wrote in place and failed while copying the bytes in
  // (the ".saved-" file then holds them).
  // Never throws: whatever fails, allocations too, the save's file and
  // its lock are let go.
  bool commit() noexcept;
  // Ends the save without touching the destination.
  void abandon() noexcept;

  // True when the save writes (after commit(): wrote) over the old file in
  // place rather than replacing it whole; the reasons are above.
  bool writesInPlace() const { return inPlace_; }
  // After a commit() that failed while copying in place: the ".saved-"
  // file that holds the whole new file; empty otherwise.
  const std::string& keptCopy() const { return keptCopy_; }

 private:
  bool writeDirectly(int fd, const char* mode);
  bool startReplacing(const char* mode);
  bool takeOverOwner(int made);
  bool finish();
  bool takeOverAccess(int made);
  bool renameOverOldFile(int made);
  bool copyIntoOldFile(int made);
  bool keepCompleteCopy(int made);
  void keepForTheOwner() noexcept;
  void tidyUp() noexcept;
  void closeOldFile() noexcept;

  std::FILE* file_ = nullptr;
  std::string destination_;
  std::string temporary_;  // the save file's name; empty while it has none
  std::string keptCopy_;
  int oldFile_ = -1;       // the destination when it exists, open for writing
  struct stat old_ = {};   // its status when it was opened
  bool direct_ = false;    // the destination itself is written (a device, a FIFO)
  bool inPlace_ = false;
  bool oldTouched_ = false;  // the copy in place has changed the old file
};
