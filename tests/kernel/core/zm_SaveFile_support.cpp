#include "zm_SaveFile_support.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "kernel/core/zm_SaveFile.h"

namespace testsupport {

bool saveBytes(const std::string& name, const std::string& bytes) {
  zm_SaveFile file;
  if (!file.open(name, "wb")) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.stream()) != bytes.size()) return false;
  return file.commit();
}

void writePlain(const std::string& name, const std::string& bytes) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (!file) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

int saveAs(const SaveUser& who, const std::function<bool()>& save) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const gid_t groups[] = {who.group, who.memberOf};
    if (setgroups(2, groups) != 0 || setgid(who.group) != 0 || setuid(who.user) != 0) _exit(255);
    errno = 0;
    if (save()) _exit(0);
    _exit(errno > 0 && errno < 255 ? errno : 254);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  const int code = WEXITSTATUS(status);
  return code == 255 ? -1 : code;
}

}  // namespace testsupport
