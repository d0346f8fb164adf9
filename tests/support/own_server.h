#pragma once
// An Xvfb of the test's own, on a display number it picks itself (it names
// it once it takes connections), ended with the object or on demand: for
// tests that need another depth, an authority file, or a server to lose.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

class OwnServer {
 public:
  // Extra arguments go to Xvfb as they are (e.g. "-auth", file); without
  // "-auth" the server takes any client.
  explicit OwnServer(int depth = 24, const std::vector<std::string>& extra = {}) {
    for (int attempt = 0; attempt < 3 && display_.empty(); ++attempt) start(depth, extra);
  }
  ~OwnServer() { stop(SIGTERM); }
  OwnServer(const OwnServer&) = delete;
  OwnServer& operator=(const OwnServer&) = delete;

  const std::string& display() const { return display_; }  // empty: it did not start
  // Ends the server with the signal and waits until it has gone.
  void stop(int signal) {
    if (pid_ <= 0) return;
    kill(pid_, signal);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  // Ready once it writes its display number: the server then takes
  // connections. A server that ends first closes the pipe instead.
  void start(int depth, const std::vector<std::string>& extra) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return;
    std::vector<std::string> args = {"Xvfb",   "-displayfd", "3",   "-screen", "0",
                                     "1024x768x" + std::to_string(depth),
                                     "-nolisten", "tcp", "-noreset"};
    args.insert(args.end(), extra.begin(), extra.end());
    // Anyone may connect, unless the test gives an authority file.
    if (std::find(extra.begin(), extra.end(), "-auth") == extra.end()) args.push_back("-ac");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    std::string number = pid_ ? readLine(ready[0]) : "";
    close(ready[0]);
    if (!number.empty()) display_ = ":" + number;
    else stop(SIGKILL);
  }
  // The line the server writes, or empty when it ends (or says nothing
  // within a minute: a server that hangs).
  static std::string readLine(int fd) {
    std::string line;
    char c;
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, 60000) == 1 && read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

  pid_t pid_ = 0;
  std::string display_;
};

}  // namespace testsupport
