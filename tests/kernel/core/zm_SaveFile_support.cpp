/*
 * Runs save callbacks in forked children, so that a changed user, a hang or a private set of
 * mounts stays out of the test process. A child hands back its result as an exit status, 0 or an
 * errno, or as text through a pipe; variables the callback changes in memory are lost with the
 * child. The system call filter and the image mount act on the process that calls them, so they
 * belong inside such a callback, after the image has been made.
 */
#include "zm_SaveFile_support.h"

#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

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
  // Empties the stdio buffers first, or the child would inherit pending output and could write it
  // a second time.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const gid_t groups[] = {who.group, who.memberOf};
    // The user is given up last: once root is gone, the process may no longer set its groups.
    if (setgroups(2, groups) != 0 || setgid(who.group) != 0 || setuid(who.user) != 0) _exit(255);
    errno = 0;
    if (save()) _exit(0);
    // An exit status holds 8 bits and 255 already means the user could not be taken on, so ENOSPC
    // (28) passes as 28, while an errno of 0 or 255 and above becomes 254.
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
      // Collects the killed child, which would otherwise stay a zombie.
      waitpid(child, &status, 0);
      return kNoAnswer;
    }
    usleep(10000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A system call filter: openat whose flags hold O_TMPFILE's own bit
// answers EOPNOTSUPP; everything else passes.
bool refuseUnnamedFiles() {
  constexpr unsigned kUnnamedBit = 020000000;  // O_TMPFILE without O_DIRECTORY
  // Jumps count from the next rule: a call other than openat skips 3 rules and an openat without
  // the bit skips 1, both landing on the final ALLOW.
  sock_filter rules[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kUnnamedBit, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program = {static_cast<unsigned short>(sizeof rules / sizeof rules[0]), rules};
  // Without no_new_privs the kernel refuses a filter from an unprivileged process.
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
}

bool makeDiskImage(const std::string& image, const std::string& type, off_t size) {
  if (std::system(("command -v mkfs." + type + " >/dev/null").c_str()) != 0) return false;
  writePlain(image, "");
  const std::string force = type == "btrfs" ? " -f" : " -F";
  const std::string make = "mkfs." + type + " -q" + force + " '" + image + "' >/dev/null 2>&1";
  // truncate needs an existing file, hence the empty one written above.
  return truncate(image.c_str(), size) == 0 && std::system(make.c_str()) == 0;
}

bool mountDiskImage(const std::string& image, const std::string& folder) {
  return std::system(("mount -o loop '" + image + "' '" + folder + "' 2>/dev/null").c_str()) == 0;
}

OwnMountsRun inOwnMounts(const std::function<std::string()>& work) {
  constexpr int kNoNamespace = 2;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {false, "no pipe"};
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    // Making every mount private keeps the child's mounts from propagating back to the parent's
    // namespace.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      _exit(kNoNamespace);
    }
    const std::string report = work();
    _exit(write(pipeEnds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size()) ? 0 : 1);
  }
  // While the parent held this write end, the read loop would never see end of file.
  close(pipeEnds[1]);
  std::string report;
  char block[4096];
  // Reads to the end before waiting: a report larger than the pipe's buffer would block the
  // child's write, and both would wait forever.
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
