#pragma once

#include <cstdio>
#include <string>

// A file being saved so that a failed save leaves the file it was to replace
// as it was. The bytes go to a temporary file in the destination's folder;
// commit() flushes it, makes the system write it to the disk and renames it
// over the destination, which then holds either its old bytes or the whole
// new ones, whatever happens (a full disk, an error, the program ending).
// A save that is not committed removes the temporary file.
//
// A destination that exists and is not a regular file (a device, a FIFO) is
// written directly: it has no old contents to keep. A symbolic link is
// followed, so that the file it names is replaced and the link stays.
class zm_SaveFile {
 public:
  zm_SaveFile() = default;
  ~zm_SaveFile();
  zm_SaveFile(const zm_SaveFile&) = delete;
  zm_SaveFile& operator=(const zm_SaveFile&) = delete;

  // Makes the temporary file (mode "w" or "wb"); false when it cannot be
  // made, e.g. in a missing or read-only folder.
  bool open(const std::string& fileName, const char* mode);
  // The stream to write to; null before open() and after the end.
  std::FILE* stream() const { return file_; }

  // Ends the save: true only when every byte reached the disk and the
  // destination now holds them. On false the destination is as it was.
  bool commit();
  // Ends the save without touching the destination.
  void abandon();

 private:
  std::FILE* file_ = nullptr;
  std::string destination_;
  std::string temporary_;  // empty when writing the destination directly
};
