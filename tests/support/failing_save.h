#pragma once
// Saves that fail for real: the disk is "full" for a child process whose
// file size limit (RLIMIT_FSIZE) is smaller than what it writes, so its
// write, flush or close fails with EFBIG part way through the file.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <dirent.h>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// What a save run in a limited child answered.
enum class SaveAnswer { saved, refused, childFailed };

// Runs save in a forked child that may write files of at most limit bytes;
// a write past it fails (SIGXFSZ is ignored so that it fails with EFBIG
// instead of ending the child).
inline SaveAnswer saveWithFileSizeLimit(rlim_t limit, const std::function<bool()>& save) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit cap = {limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &cap) != 0) _exit(3);
    _exit(save() ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    return SaveAnswer::childFailed;
  }
  if (WEXITSTATUS(status) == 0) return SaveAnswer::saved;
  return WEXITSTATUS(status) == 1 ? SaveAnswer::refused : SaveAnswer::childFailed;
}

inline std::string fileBytes(const std::string& path) {
  std::string bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return bytes;
  char block[4096];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) bytes.append(block, got);
  std::fclose(file);
  return bytes;
}

// The names in a folder, "." and ".." left out: a save leaves nothing behind.
inline std::vector<std::string> folderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

}  // namespace testsupport
