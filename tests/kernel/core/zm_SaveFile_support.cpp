#include "zm_SaveFile_support.h"

#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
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

int answerWithin(const std::function<bool()>& save) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    errno = 0;
    if (save()) _exit(0);
    _exit(errno > 0 && errno < 255 ? errno : 254);
  }
  if (child < 0) return -1;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > giveUp) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return kNoAnswer;
    }
    usleep(10000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

OwnMountsRun inOwnMounts(const std::function<std::string()>& work) {
  constexpr int kNoNamespace = 2;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {false, "no pipe"};
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      _exit(kNoNamespace);
    }
    const std::string report = work();
    _exit(write(pipeEnds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size()) ? 0 : 1);
  }
  close(pipeEnds[1]);
  std::string report;
  char block[4096];
  for (ssize_t got; (got = read(pipeEnds[0], block, sizeof block)) != 0;) {
    if (got > 0) report.append(block, static_cast<std::size_t>(got));
    if (got < 0 && errno != EINTR) break;
  }
  close(pipeEnds[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return {false, "no child"};
  return {!(WIFEXITED(status) && WEXITSTATUS(status) == kNoNamespace), report};
}

}  // namespace testsupport
