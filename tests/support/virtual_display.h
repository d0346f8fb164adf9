#pragma once
// A virtual X display (Xvfb) started by a test.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

// An Xvfb that picks a free display number itself (-displayfd: it takes the
// number's lock and says which it took once it listens, where a number
// chosen by looking for free ones may be taken by another server at the same
// moment). Ended with the object, or with the thread that made it, should
// that end first (the test process ends in a crash or an abort too).
class VirtualDisplay {
 public:
  // Extra arguments go to Xvfb as they are (e.g. "-auth", file); without
  // "-auth" the server takes any client.
  explicit VirtualDisplay(const std::string& screen = "1280x1024x24",
                          const std::vector<std::string>& extra = {}) {
    start(screen, extra);
  }
  ~VirtualDisplay() { stop(); }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N"; empty when the server did not start (e.g. a depth it lacks).
  const std::string& name() const { return name_; }

  // Ends the server with the signal (a test may take the server away from
  // its clients) and waits until it has gone.
  void stop(int signal = SIGTERM) {
    if (pid_ <= 0) return;
    kill(pid_, signal);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  void start(const std::string& screen, const std::vector<std::string>& extra) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    // Made before the fork: the child of a threaded process may not allocate.
    // -noreset: the server would reset whenever its last client leaves, and a
    // client connecting in that moment would lose its connection.
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                     screen, "-nolisten", "tcp", "-noreset"};
    args.insert(args.end(), extra.begin(), extra.end());
    if (std::find(extra.begin(), extra.end(), "-auth") == extra.end()) args.push_back("-ac");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) runServer(argv.data(), fds[1], parent);
    close(fds[1]);
    if (pid_ > 0) name_ = readName(fds[0]);
    close(fds[0]);
    if (name_.empty()) stop();
  }
  // In the child: only calls that are safe between fork and exec.
  [[noreturn]] static void runServer(const char* const* argv, int fd, pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);  // the parent is already gone
    fcntl(fd, F_SETFD, 0);                // the server writes to it
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);  // not the test's output: whoever reads that would wait for the server too
    dup2(null, 2);
    execvp(argv[0], const_cast<char* const*>(argv));
    _exit(127);
  }
  // The number the server writes once it listens; a server that ends first
  // closes the pipe. A safety bound for a machine too busy to start it.
  static std::string readName(int fd) {
    std::string number;
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 60000) != 1) return "";
      char c;
      if (read(fd, &c, 1) != 1) return "";
      if (c == '\n') return number.empty() ? "" : ":" + number;
      number += c;
    }
  }
  pid_t pid_ = 0;
  std::string name_;
};

}  // namespace testsupport
