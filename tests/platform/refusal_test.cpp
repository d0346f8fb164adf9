// What another thread writes to the error stream while a display is being
// opened reaches the error stream, and is not taken for the server's reason
// for refusing the connection; a refusal is still said in one line with its
// reason, also where a seccomp filter refuses the process calls that would
// give a thread descriptors of its own (as container runtimes' filters do);
// a server that takes the connection and never answers is said to be so,
// and the process ends. The server is a socket of the test's own under a
// display number of its own, which takes the connection and answers only
// when told to.
#include <gtest/gtest.h>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/queue.h"
#include "support/test_child.h"
#include "support/wait.h"

using namespace testsupport;

namespace {

const char kOtherLine[] = "another thread's line\n";
const char kWritten[] = "written\n";
// Set in a child's environment: the child refuses itself unshare.
const char kRefuseUnshare[] = "QUINTEL_TEST_REFUSE_UNSHARE";

// A filter on every thread of the process that fails unshare with EPERM.
bool refuseUnshare() {
  sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_unshare, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{sizeof code / sizeof code[0], code};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) == 0;
}

// Listens where the connection library looks first for display :N (the
// abstract socket name of the local transport), on a number no server
// uses: the name is taken by the bind itself, and goes with the socket.
class QuietServer {
 public:
  QuietServer() {
    for (int n = 6000 + getpid() % 2000, tries = 0; tries < 200 && number_ < 0; ++n, ++tries) {
      std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
      std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      if (access(path.c_str(), F_OK) == 0 || access(lock.c_str(), F_OK) == 0) continue;
      int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      std::memcpy(addr.sun_path + 1, path.data(), path.size());
      socklen_t size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + path.size());
      if (bind(fd, reinterpret_cast<sockaddr*>(&addr), size) == 0 && listen(fd, 4) == 0) {
        listen_ = fd;
        number_ = n;
      } else {
        close(fd);
      }
    }
  }
  ~QuietServer() {
    stopListening();
    if (client_ >= 0) close(client_);
  }
  QuietServer(const QuietServer&) = delete;
  QuietServer& operator=(const QuietServer&) = delete;

  std::string name() const { return number_ < 0 ? "" : ":" + std::to_string(number_); }

  // Takes the first connection and reads its setup request (the 12 bytes of
  // its head at least): the client now waits for the answer.
  bool takeClient() {
    pollfd in{listen_, POLLIN, 0};
    if (poll(&in, 1, kStateComesWithinMs) != 1) return false;
    client_ = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client_ < 0) return false;
    char head[64];
    size_t got = 0;
    pollfd from{client_, POLLIN, 0};
    while (got < 12 && poll(&from, 1, kStateComesWithinMs) == 1) {
      ssize_t n = read(client_, head + got, sizeof head - got);
      if (n <= 0) return false;
      got += size_t(n);
    }
    littleEndian_ = head[0] == 'l';
    return got >= 12;
  }

  // The answer of a server that turns the client away, with its reason.
  void refuse(const std::string& reason) {
    std::string padded = reason + std::string((4 - reason.size() % 4) % 4, '\0');
    std::string reply{char(0), char(reason.size())};
    for (unsigned value : {11u, 0u, unsigned(padded.size() / 4)}) {
      char low = char(value & 0xFF), high = char(value >> 8);
      reply += littleEndian_ ? std::string{low, high} : std::string{high, low};
    }
    reply += padded;
    (void)!write(client_, reply.data(), reply.size());
  }

  // No further connection is taken: the next attempt fails at once.
  void stopListening() {
    if (listen_ >= 0) close(listen_);
    listen_ = -1;
  }

  void hangUp() {
    stopListening();
    close(client_);
    client_ = -1;
  }

 private:
  int listen_ = -1;
  int client_ = -1;
  int number_ = -1;
  bool littleEndian_ = true;
};

// The child: a thread attaches a queue, whose connection opens towards the
// quiet server; meanwhile, once told, this thread writes a line.
TEST(OpeningDisplay, Child) {
  if (!goFile()) GTEST_SKIP() << "run by the tests below";
  if (std::getenv(kRefuseUnshare)) {
    ASSERT_TRUE(refuseUnshare());
  }
  std::thread opener([] {
    if (plat::attachQueue()) plat::detachQueue();
  });
  awaitGo();
  std::fputs(kOtherLine, stderr);
  (void)!write(STDOUT_FILENO, kWritten, sizeof kWritten - 1);
  opener.join();
}

struct Ending {
  const char* name;
  const char* reason;  // the server's refusal; none: it hangs up, or says nothing
  bool silent;         // the server never answers
  bool filtered;       // unshare is refused
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class WhileADisplayOpens : public ::testing::TestWithParam<Ending> {};

TEST_P(WhileADisplayOpens, AnotherThreadsLineReachesTheErrorStream) {
  if (goFile()) GTEST_SKIP() << "the child runs the other test";
  QuietServer server;
  ASSERT_FALSE(server.name().empty()) << "no free display number";
  ChildFiles files;
  ASSERT_TRUE(files.made());
  std::vector<std::string> environment{"DISPLAY=" + server.name(), files.goEntry()};
  if (GetParam().filtered) environment.push_back(std::string(kRefuseUnshare) + "=1");
  pid_t pid = startTestChild("OpeningDisplay.Child", environment, files.out, files.err);
  ASSERT_GT(pid, 0);

  bool taken = server.takeClient();
  files.sayGo();
  bool written = waitUntil([&] { return readFile(files.out).find(kWritten) != std::string::npos; });
  if (GetParam().reason) server.refuse(GetParam().reason);
  if (!GetParam().silent) server.hangUp();
  int status = 0;
  bool ended = awaitChildEnd(pid, status);
  server.hangUp();
  std::string said = readFile(files.err);
  std::string display = "\"" + server.name() + "\"";
  std::string report =
      GetParam().reason ? "quintel: the X display " + display + " refused the connection: " +
                              GetParam().reason + "\n"
      : GetParam().silent ? "quintel: the X display " + display + " does not answer\n"
                          : "quintel: cannot open the X display " + display + "\n";
  EXPECT_TRUE(taken);
  EXPECT_TRUE(written);
  EXPECT_TRUE(ended);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(said, kOtherLine + report);
}

INSTANTIATE_TEST_SUITE_P(Server, WhileADisplayOpens,
                         ::testing::Values(Ending{"HangsUp", nullptr, false, false},
                                           Ending{"Refuses", "no entry for this client", false, false},
                                           Ending{"RefusesWhereUnshareIsNot", "no entry for this client",
                                                  false, true},
                                           Ending{"NeverAnswers", nullptr, true, false}),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
