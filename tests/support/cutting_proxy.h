#pragma once
// An X display of the test's own that passes every connection on to a real
// server and cuts it once the server's answers on it have reached a given
// number of bytes: a server that fails just after accepting (0 bytes), during
// the setup of a connection (a few hundred), or a network that drops in the
// middle of a running program (tens of thousands); or that holds it open
// there and passes nothing more, as a server that stops answering (stopped,
// or stuck), maybe after letting the first connections through whole.
// Listens on the abstract
// socket name of the local transport for a display number no server uses
// (the name is taken by the bind itself and goes with the socket).
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// The abstract name of display :n's socket.
inline sockaddr_un displaySocketAddress(int n, socklen_t& size) {
  std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path + 1, path.data(), path.size());
  size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + path.size());
  return addr;
}

// A listening socket under a display number of its own (-1 when none was
// free); number: that display number.
inline int listenAsADisplay(int& number) {
  for (int n = 6000 + getpid() % 2000, tries = 0; tries < 200; ++n, ++tries) {
    std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
    std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    if (access(path.c_str(), F_OK) == 0 || access(lock.c_str(), F_OK) == 0) continue;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    socklen_t size = 0;
    sockaddr_un addr = displaySocketAddress(n, size);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), size) == 0 && listen(fd, 16) == 0) {
      number = n;
      return fd;
    }
    close(fd);
  }
  return -1;
}

class CuttingProxy {
 public:
  // server: the real display (":N"); cutAt: the bytes of the server's answers
  // each connection passes before both its ends are closed, or, with stall,
  // before it passes nothing more and is held open; passedWhole: how many
  // connections, the first, pass everything.
  CuttingProxy(const std::string& server, size_t cutAt, int passedWhole = 0, bool stall = false)
      : cutAt_(cutAt), passedWhole_(passedWhole), stall_(stall) {
    serverNumber_ = std::stoi(server.substr(1));
    listen_ = listenAsADisplay(number_);
    if (listen_ >= 0) thread_ = std::thread([this] { serve(); });
  }
  ~CuttingProxy() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listen_ >= 0) close(listen_);
  }
  CuttingProxy(const CuttingProxy&) = delete;
  CuttingProxy& operator=(const CuttingProxy&) = delete;

  std::string name() const { return number_ < 0 ? "" : ":" + std::to_string(number_); }
  // The connections taken so far.
  int taken() const { return taken_; }
  // Those of them taken while no other was open, the first aside: a real
  // server left without clients resets, and may turn such a one away.
  int takenAlone() const { return takenAlone_; }

 private:
  struct Pair {
    int client, server;  // server: -1 for a connection stalled before any answer
    size_t limit;
    size_t answered = 0;
    bool stalled = false;
  };

  static void closePair(const Pair& p) {
    close(p.client);
    if (p.server >= 0) close(p.server);
  }

  void serve() {
    std::vector<Pair> pairs;
    while (!stop_) {
      std::vector<pollfd> fds{{listen_, POLLIN, 0}};
      for (const Pair& p : pairs) {  // a stalled pair is not read: -1 is skipped
        fds.push_back({p.stalled ? -1 : p.client, POLLIN, 0});
        fds.push_back({p.stalled ? -1 : p.server, POLLIN, 0});
      }
      if (poll(fds.data(), fds.size(), 50) <= 0) continue;
      std::vector<Pair> kept;
      for (size_t i = 0; i < pairs.size(); ++i) {
        Pair& p = pairs[i];
        bool open = p.stalled || (pass(fds[1 + 2 * i].revents, p.client, p.server, nullptr) &&
                                  pass(fds[2 + 2 * i].revents, p.server, p.client, &p));
        if (!open && stall_ && p.answered >= p.limit) open = p.stalled = true;
        if (open)
          kept.push_back(p);
        else
          closePair(p);
      }
      pairs = kept;
      if (fds[0].revents & POLLIN) accept(pairs);
    }
    for (const Pair& p : pairs) closePair(p);
  }

  // A connection taken is cut, or stalled, at once when nothing of the
  // server's may pass.
  void accept(std::vector<Pair>& pairs) {
    int client = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    if (taken_ > 0 && pairs.empty()) ++takenAlone_;
    size_t limit = taken_++ < passedWhole_ ? SIZE_MAX : cutAt_;
    if (limit == 0) {
      if (stall_)
        pairs.push_back({client, -1, 0, 0, true});
      else
        close(client);
      return;
    }
    int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    socklen_t size = 0;
    sockaddr_un addr = displaySocketAddress(serverNumber_, size);
    if (connect(server, reinterpret_cast<sockaddr*>(&addr), size) != 0) {
      close(server);
      close(client);
      return;
    }
    pairs.push_back({client, server, limit});
  }

  // Moves what waits on from to to; for the server's side, no more than what
  // is left before the cut. False once the connection is to end.
  bool pass(short revents, int from, int to, Pair* answers) {
    if (!(revents & (POLLIN | POLLHUP | POLLERR))) return true;
    char buf[65536];
    size_t room = answers ? std::min(sizeof buf, answers->limit - answers->answered) : sizeof buf;
    ssize_t n = read(from, buf, room);
    if (n <= 0) return false;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(to, buf + done, size_t(n - done));
      if (w <= 0) return false;
      done += w;
    }
    if (answers) answers->answered += size_t(n);
    return !answers || answers->answered < answers->limit;
  }

  size_t cutAt_;
  int passedWhole_;
  bool stall_;
  std::atomic<int> taken_{0};
  std::atomic<int> takenAlone_{0};
  int serverNumber_ = -1;
  int number_ = -1;
  int listen_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace testsupport
