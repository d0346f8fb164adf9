#pragma once
// One test of the running test executable, run again in a process of its
// own: for what only a fresh process shows (its exit, its error stream, a
// server of another depth).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/wait.h"

extern char** environ;

namespace testsupport {

// Starts this executable with only the test named (its full gtest name)
// selected. The child has this process's environment with each
// "NAME=value" of `environment` in place of the entry of that name, and
// writes its output and error output to the files named (none: this
// process's own). The child's pid, or -1 when it could not be started.
inline pid_t startTestChild(const std::string& test, const std::vector<std::string>& environment,
                            const std::string& out = "", const std::string& err = "") {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    bool replaced = false;
    for (const std::string& entry : environment)
      replaced |= std::strncmp(*e, entry.c_str(), entry.find('=') + 1) == 0;
    if (!replaced) env.push_back(*e);
  }
  env.insert(env.end(), environment.begin(), environment.end());
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string filter = "--gtest_filter=" + test;
  char self[] = "/proc/self/exe";
  char* argv[] = {self, filter.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int flags = O_WRONLY | O_CREAT | O_TRUNC;
  if (!out.empty()) posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), flags, 0600);
  if (!err.empty()) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), flags, 0600);
  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The whole of a file (what a child wrote so far); empty when there is none.
inline std::string readFile(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The variable that gives a child the name of the file whose making lets it
// on: set, the process is a test's child.
constexpr char kGoFileVariable[] = "QUINTEL_TEST_GO_FILE";

// In a test's child: the go file's name; null in any other run.
inline const char* goFile() { return std::getenv(kGoFileVariable); }

// How long a test and its child wait for each other at most: two minutes,
// for what takes a second on an idle machine. On the wall clock, since the
// wait is for another process (and the X server it talks to), whose time
// this one cannot measure; only one that hangs reaches it.
constexpr int kPeerComesWithinMs = 120000;

// In a test's child: waits until the test makes the go file.
inline bool awaitGo() {
  const char* go = goFile();
  return go && waitUntil([&] { return access(go, F_OK) == 0; }, kPeerComesWithinMs);
}

// A folder of its own for a child's go file and output, removed with them.
struct ChildFiles {
  ChildFiles() {
    if (!mkdtemp(folder)) return;
    go = std::string(folder) + "/go";
    out = std::string(folder) + "/out";
    err = std::string(folder) + "/err";
  }
  ~ChildFiles() {
    for (const std::string& file : {go, out, err}) unlink(file.c_str());
    rmdir(folder);
  }
  ChildFiles(const ChildFiles&) = delete;
  ChildFiles& operator=(const ChildFiles&) = delete;

  bool made() const { return !go.empty(); }
  // The entry of the child's environment that names the go file.
  std::string goEntry() const { return std::string(kGoFileVariable) + "=" + go; }
  void sayGo() const { std::ofstream(go).put('\n'); }

  char folder[32] = "/tmp/quintel-child-XXXXXX";
  std::string go, out, err;
};

// Waits (kPeerComesWithinMs at most) for the child to end; one that does not
// is killed. Whether it ended by itself; status: how it ended.
inline bool awaitChildEnd(pid_t pid, int& status) {
  status = 0;
  if (waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, kPeerComesWithinMs))
    return true;
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return false;
}

}  // namespace testsupport
