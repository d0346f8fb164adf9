#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <string>

// A file being saved so that a failed save leaves the file it was to replace
// as it was. The bytes go to a temporary file in the destination's folder;
// commit() flushes it, makes the system write it to the disk and renames it
// over the destination, which then holds either its old bytes or the whole
// new ones, whatever happens (a full disk, an error, the program ending).
// A save that is not committed removes the temporary file, and a committed
// save removes the temporaries that saves of the same file killed before
// their end left behind.
//
// A save changes nobody's access to the file. A file the saver may not
// write is refused (errno EACCES) as fopen refuses it. The new file gets the
// old one's owner, group, mode, access list (exactly: none when it had
// none) and other extended attributes; the set-user and set-group bits and
// the file's capabilities pass only to a new file of the same owner (and
// group). Where the saver cannot give it all of them (another user's file
// saved by someone who is not root), or the file has other names (hard
// links) that must keep seeing the new bytes, the save writes over the old
// file in place instead of replacing it; writesInPlace() tells which.
//
// In place, the bytes still go to the temporary file first, so a failure
// while they are made leaves the old file as it was. At commit() the save
// waits at most about two seconds for the old file's lock (flock; another
// save in place, a reader or a backup tool may hold it) and else fails with
// errno EWOULDBLOCK, the old file kept. The temporary, whole and on the
// disk, is renamed ".<name>.saved-<process id>-<number>"; the room the new
// bytes need is taken (a full disk fails here, ENOSPC, the old file kept);
// then they are copied over the old file, which is cut to their length, and
// the ".saved-" copy is removed. If the copy is cut short (the process
// killed, a disk error), the old file is neither version and the ".saved-"
// file holds the whole new one: a failed commit keeps it, and no later save
// removes it before that save has committed.
//
// A destination that exists and is not a regular file (a device, a FIFO) is
// written directly: it has no old contents to keep. A FIFO that nobody
// reads is refused at once with errno ENXIO. A symbolic link stays a link:
// the save writes the file it names, creating it when the link dangles (and
// failing when that file's folder is missing); links that lead round in a
// circle are refused with errno ELOOP, and links the system's protection of
// shared folders would not follow with EACCES (see zm_SaveTarget.h).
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
  bool commit();
  // Ends the save without touching the destination.
  void abandon();

  // True when the save writes (after commit(): wrote) over the old file in
  // place rather than replacing it whole; the reasons are above.
  bool writesInPlace() const { return inPlace_; }

 private:
  bool writeDirectly(int fd, const char* mode);
  bool startReplacing(const char* mode);
  bool takeOverAccess(int made);
  bool renameOverOldFile();
  bool copyIntoOldFile(int made);
  bool keepCompleteCopy(int made);
  void closeOldFile();

  std::FILE* file_ = nullptr;
  std::string destination_;
  std::string temporary_;  // empty when writing the destination directly
  int oldFile_ = -1;       // the destination when it exists, open for writing
  struct stat old_ = {};   // its status when it was opened
  bool inPlace_ = false;
  bool oldTouched_ = false;  // the copy in place has changed the old file
};
