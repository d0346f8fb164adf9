#pragma once
// One test of the running test executable, run again in a process of its
// own: for what only a fresh process shows (its exit, its error stream, a
// server of another depth).
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

}  // namespace testsupport
