// Trying a display before the connection is opened for use, to learn the
// reason a server gives for refusing it. The connection library writes that
// reason straight to descriptor 2, once per attempt; pointing the process's
// descriptor 2 elsewhere would take what every other thread writes meanwhile
// (a crash report, the error log). The trial runs in a thread whose table of
// descriptors is its own copy: there alone descriptor 2 is a pipe.
#include <fcntl.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <functional>
#include <string>
#include <system_error>
#include <thread>

#include "platform/x11/state.h"

namespace plat::x11 {
namespace {

// The calling thread's descriptors become its own: descriptor 2 the pipe,
// every other one closed, so that nothing the process closes meanwhile is
// kept open by this copy. Raw system calls: the sanitizers keep one account
// of the process's descriptors, and this table is not that one.
bool ownErrorStream(int pipeWrite) {
  if (unshare(CLONE_FILES) != 0) return false;  // refused, e.g. by a seccomp filter
  if (syscall(SYS_dup3, pipeWrite, STDERR_FILENO, 0) < 0) return false;
  syscall(SYS_close_range, 3U, ~0U, 0U);  // an older kernel keeps them until the thread ends
  return true;
}

// The caller waits inside its XUse, which counts this thread's calls too.
void tryInOwnTable(int pipeWrite, DisplayTrial& trial) {
  if (!ownErrorStream(pipeWrite)) return;
  trial.caught = true;
  Display* dpy = XOpenDisplay(nullptr);
  trial.accepted = dpy != nullptr;
  if (dpy) XCloseDisplay(dpy);
}

std::string drain(int fd) {
  std::string text;
  char buf[512];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, size_t(n));
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

}  // namespace

DisplayTrial tryDisplay() {
  DisplayTrial trial;
  int fds[2];
  // Non-blocking: a reason longer than the pipe holds is cut, not waited on.
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return trial;
  try {
    std::thread(tryInOwnTable, fds[1], std::ref(trial)).join();
  } catch (const std::system_error&) {
    // no thread to be had: not tried
  }
  close(fds[1]);  // the thread's copy went with it: the pipe ends here
  std::string text = drain(fds[0]);
  close(fds[0]);
  if (trial.caught && !trial.accepted) trial.refusal = text;
  return trial;
}

}  // namespace plat::x11
