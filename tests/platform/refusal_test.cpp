// What another thread writes to the error stream while a display is being
// opened reaches the error stream, and is not taken for the server's reason
// for refusing the connection; a refusal is still said in one line with its
// reason. The server is a socket of the test's own under a display number
// of its own, which takes the connection and answers only when told to.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>

#include "platform/queue.h"
#include "support/test_child.h"
#include "support/wait.h"

using namespace testsupport;

namespace {

const char kOtherLine[] = "another thread's line\n";
const char kWritten[] = "written\n";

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
TEST(DisplayTrial, Child) {
  if (!goFile()) GTEST_SKIP() << "run by the tests below";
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
  const char* reason;  // the server's refusal; none: it hangs up
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class WhileADisplayOpens : public ::testing::TestWithParam<Ending> {};

TEST_P(WhileADisplayOpens, AnotherThreadsLineReachesTheErrorStream) {
  if (goFile()) GTEST_SKIP() << "the child runs the other test";
  QuietServer server;
  ASSERT_FALSE(server.name().empty()) << "no free display number";
  ChildFiles files;
  ASSERT_TRUE(files.made());
  pid_t pid = startTestChild("DisplayTrial.Child", {"DISPLAY=" + server.name(), files.goEntry()},
                             files.out, files.err);
  ASSERT_GT(pid, 0);

  bool taken = server.takeClient();
  files.sayGo();
  bool written = waitUntil([&] { return readFile(files.out).find(kWritten) != std::string::npos; });
  if (GetParam().reason) server.refuse(GetParam().reason);
  server.hangUp();
  int status = 0;
  bool ended = awaitChildEnd(pid, status);
  std::string said = readFile(files.err);
  std::string display = "\"" + server.name() + "\"";
  std::string report = GetParam().reason
                           ? "quintel: the X display " + display +
                                 " refused the connection: " + GetParam().reason + "\n"
                           : "quintel: cannot open the X display " + display + "\n";
  EXPECT_TRUE(taken);
  EXPECT_TRUE(written);
  EXPECT_TRUE(ended);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(said, kOtherLine + report);
}

INSTANTIATE_TEST_SUITE_P(Server, WhileADisplayOpens,
                         ::testing::Values(Ending{"HangsUp", nullptr},
                                           Ending{"Refuses", "no entry for this client"}),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
