#pragma once
// A test's child run on a real server (Xvfb of its own) behind the cutting
// proxy, to its end: for what a process does when its connections are cut
// or stall at a point of the server's answers.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "support/cutting_proxy.h"
#include "support/test_child.h"
#include "support/virtual_display.h"
#include "support/wait.h"

namespace testsupport {

// Where the proxy cuts (see CuttingProxy), and when the child is told to go:
// once the proxy has taken that many connections (0: at once).
struct ProxyPlan {
  size_t cutAt = 0;
  int passedWhole = 0;
  bool stall = false;
  int goAfterConnections = 0;
};

// What the child did: the display it was given, whether it ended by itself,
// its status, its output and its error output.
struct ChildRun {
  std::string display;
  bool ended = false;
  int status = 0;
  std::string out, err;
  int takenAlone = 0;  // connections taken while no other was open (CuttingProxy)
};

// Runs the test named (its full gtest name) as a child behind the proxy.
// The child is not checked for leaks: a process whose connection was lost or
// half made keeps what it had.
inline ChildRun runBehindProxy(const std::string& test, const ProxyPlan& plan) {
  ChildRun run;
  VirtualDisplay server("640x480x24");
  EXPECT_FALSE(server.name().empty()) << "Xvfb did not start";
  if (server.name().empty()) return run;
  CuttingProxy proxy(server.name(), plan.cutAt, plan.passedWhole, plan.stall);
  EXPECT_FALSE(proxy.name().empty()) << "no free display number";
  ChildFiles files;
  EXPECT_TRUE(files.made());
  if (proxy.name().empty() || !files.made()) return run;
  run.display = proxy.name();
  if (!plan.goAfterConnections) files.sayGo();
  pid_t pid = startTestChild(test, {"DISPLAY=" + proxy.name(), files.goEntry(), "ASAN_OPTIONS=detect_leaks=0"},
                             files.out, files.err);
  EXPECT_GT(pid, 0);
  if (pid <= 0) return run;
  if (plan.goAfterConnections) {
    EXPECT_TRUE(waitUntil([&] { return proxy.taken() >= plan.goAfterConnections; }));
    files.sayGo();
  }
  // The wait's bound (two minutes) is met only by a child that hangs.
  run.ended = awaitChildEnd(pid, run.status);
  run.out = readFile(files.out);
  run.err = readFile(files.err);
  run.takenAlone = proxy.takenAlone();
  return run;
}

}  // namespace testsupport
