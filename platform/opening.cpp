// An opening of a connection by Xlib held to its deadline. Xlib waits for
// the server without bound (the answer to the setup, the replies to the
// first requests it makes), on a socket it opens itself: a server that took
// the connection and stopped answering would hold the opening for ever. A
// watch on another thread shuts that socket down once the deadline passes
// (or the process exits), so that Xlib's wait fails as on a lost connection
// and the opening comes back. The socket is known by its far end, the
// address where the server has just answered the layer's own setup; the
// process's connections already open (to the same server, maybe) are
// spared. The watch makes no Xlib call.
#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>
#include <system_error>

#include "platform/x11/state.h"

namespace plat::x11 {
namespace {

// The opening being watched: openings are made one at a time. A child
// forked without exec meanwhile has neither the opening nor its watch.
std::mutex currentMutex;
OpeningWatch* current = nullptr;
pid_t currentOwner = 0;

// How often a watch that has given up looks again for the socket: Xlib may
// not have connected it yet when the deadline passes. Once cut, it is not
// looked for again (Xlib closes it, and its number may be reused).
constexpr auto kLookAgain = std::chrono::milliseconds(50);

// Shuts down every socket of the process whose far end is peer, but the
// connections open now and the one held; whether there was one.
bool cutSocketsTo(const std::string& peer, int held) {
  std::set<int> spared = openConnectionNumbers();
  spared.insert(held);
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return false;
  bool cut = false;
  while (dirent* entry = readdir(dir)) {
    char* end = nullptr;
    long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end || fd == dirfd(dir) || spared.count(int(fd))) continue;
    struct stat st {};
    if (fstat(int(fd), &st) == 0 && S_ISSOCK(st.st_mode) && peerAddress(int(fd)) == peer)
      cut |= shutdown(int(fd), SHUT_RDWR) == 0;
  }
  closedir(dir);
  return cut;
}

}  // namespace

std::string peerAddress(int fd) {
  sockaddr_storage peer{};
  socklen_t size = sizeof peer;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0 || size <= sizeof(sa_family_t))
    return "";  // not connected, or to an unnamed socket
  return std::string(reinterpret_cast<const char*>(&peer), size);
}

OpeningWatch::OpeningWatch(Clock::time_point deadline, std::string peer, int held)
    : deadline_(deadline), peer_(std::move(peer)), held_(held) {
  try {
    thread_ = std::thread([this] { watch(); });
  } catch (const std::system_error&) {
    return;  // no thread to be had: the opening waits as Xlib does
  }
  std::lock_guard<std::mutex> hold(currentMutex);
  current = this;
  currentOwner = getpid();
}

OpeningWatch::~OpeningWatch() { finish(); }

bool OpeningWatch::finish() {
  {
    std::lock_guard<std::mutex> hold(currentMutex);
    if (current == this) current = nullptr;
  }
  {
    std::lock_guard<std::mutex> hold(mutex_);
    done_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  return gaveUp_;
}

void OpeningWatch::cutNow() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    early_ = true;
  }
  wake_.notify_all();
}

void OpeningWatch::watch() {
  std::unique_lock<std::mutex> hold(mutex_);
  wake_.wait_until(hold, deadline_, [this] { return done_ || early_; });
  while (!done_) {
    gaveUp_ = true;
    hold.unlock();
    bool cut = cutSocketsTo(peer_, held_);
    hold.lock();
    if (cut) break;
    wake_.wait_for(hold, kLookAgain, [this] { return done_; });
  }
}

void cutOpeningInProgress() {
  std::lock_guard<std::mutex> hold(currentMutex);
  if (current && currentOwner == getpid()) current->cutNow();
}

}  // namespace plat::x11
