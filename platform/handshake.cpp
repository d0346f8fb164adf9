// Asking a display's server whether it takes a connection of ours, before
// Xlib opens one: the layer makes the connection's setup itself on a socket
// of its own, so that a refusal's reason comes back to it (the connection
// library would write it straight to descriptor 2, at every attempt), a
// server that takes the connection and never answers is given up on at a
// bound, and a failure that cannot change (a name that does not resolve) is
// told from one that can (no server there yet).
#include <X11/Xauth.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/x11/state.h"

namespace plat::x11 {
namespace {

using Clock = std::chrono::steady_clock;

const char kCookieName[] = "MIT-MAGIC-COOKIE-1";
constexpr int kX11Port = 6000;

struct Place {
  std::string host;  // empty: this machine's own sockets
  int display = 0;
};

bool parse(const char* name, Place& place) {
  char* host = nullptr;
  int screen = 0;
  if (!name || !xcb_parse_display(name, &host, &place.display, &screen)) return false;
  place.host = host;
  std::free(host);
  if (place.host == "unix") place.host.clear();
  return true;
}

int msLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? int(left.count()) : 0;
}

// Waits for the socket to be ready for events, until the deadline.
bool await(int fd, short events, Clock::time_point deadline) {
  pollfd p{fd, events, 0};
  for (;;) {
    int n = poll(&p, 1, msLeft(deadline));
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

// A non-blocking connect finished by the deadline; errno tells a failure.
bool connectBy(int fd, const sockaddr* addr, socklen_t size, Clock::time_point deadline) {
  if (connect(fd, addr, size) == 0) return true;
  if (errno != EINPROGRESS) return false;  // EAGAIN: a local server's queue is full
  if (!await(fd, POLLOUT, deadline)) {
    errno = ETIMEDOUT;
    return false;
  }
  int error = 0;
  socklen_t len = sizeof error;
  getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
  errno = error;
  return error == 0;
}

int newSocket(int family) { return socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0); }

// The local server's socket: its abstract name first, then the file, as the
// connection library tries them.
int openLocal(int display, Clock::time_point deadline) {
  std::string path = "/tmp/.X11-unix/X" + std::to_string(display);
  for (bool abstract : {true, false}) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() + 2 > sizeof addr.sun_path) return -1;
    std::memcpy(addr.sun_path + (abstract ? 1 : 0), path.data(), path.size());
    auto size = socklen_t(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) + path.size());
    int fd = newSocket(AF_UNIX);
    if (fd >= 0 && connectBy(fd, reinterpret_cast<sockaddr*>(&addr), size, deadline)) return fd;
    int error = errno;
    if (fd >= 0) close(fd);
    errno = error;
    if (!abstract || (error != ENOENT && error != ECONNREFUSED)) return -1;
  }
  return -1;
}

// A remote server's port, at the first of its addresses that takes the
// connection. nameFound: whether the name resolved at all.
int openRemote(const Place& place, Clock::time_point deadline, bool& nameFound) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  std::string port = std::to_string(kX11Port + place.display);
  nameFound = getaddrinfo(place.host.c_str(), port.c_str(), &hints, &found) == 0;
  if (!nameFound) return -1;
  int fd = -1, error = ECONNREFUSED;
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = newSocket(a->ai_family);
    if (fd >= 0 && !connectBy(fd, a->ai_addr, a->ai_addrlen, deadline)) {
      error = errno;
      close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  errno = error;
  return fd;
}

// The cookie the authority file holds for the server at the socket's far
// end, found as the connection library finds it: this machine's name for
// a local server (a loopback address counts as local), else the address.
std::string cookieFor(int fd, int display) {
  sockaddr_storage peer{};
  socklen_t size = sizeof peer;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0) return "";
  unsigned short family = FamilyLocal;
  std::string address;
  if (peer.ss_family == AF_INET) {
    auto* in = reinterpret_cast<sockaddr_in*>(&peer);
    if (in->sin_addr.s_addr != htonl(INADDR_LOOPBACK)) {
      family = FamilyInternet;
      address.assign(reinterpret_cast<char*>(&in->sin_addr), sizeof in->sin_addr);
    }
  } else if (peer.ss_family == AF_INET6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&peer);
    if (!IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr)) {
      family = FamilyInternet6;
      address.assign(reinterpret_cast<char*>(&in6->sin6_addr), sizeof in6->sin6_addr);
    }
  }
  if (family == FamilyLocal) {
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) return "";
    address = host;
  }
  std::string number = std::to_string(display);
  char* names[] = {const_cast<char*>(kCookieName)};
  int lengths[] = {int(sizeof kCookieName - 1)};
  Xauth* entry = XauGetBestAuthByAddr(family, (unsigned short)address.size(), address.data(),
                                      (unsigned short)number.size(), number.data(), 1, names,
                                      lengths);
  if (!entry) return "";
  std::string cookie(entry->data, entry->data_length);
  XauDisposeAuth(entry);
  return cookie;
}

void putCard16(std::string& out, unsigned value) {
  uint16_t v = uint16_t(value);
  out.append(reinterpret_cast<const char*>(&v), 2);  // the byte order the request names
}

std::string padded(std::string s) { return s + std::string((4 - s.size() % 4) % 4, '\0'); }

// The setup request in this machine's byte order, protocol 11.0.
std::string setupRequest(const std::string& cookie) {
  uint16_t probe = 1;
  bool little = *reinterpret_cast<uint8_t*>(&probe) == 1;
  std::string out{little ? 'l' : 'B', '\0'};
  putCard16(out, 11);
  putCard16(out, 0);
  putCard16(out, cookie.empty() ? 0 : sizeof kCookieName - 1);
  putCard16(out, unsigned(cookie.size()));
  out.append(2, '\0');
  if (!cookie.empty()) out += padded(kCookieName) + padded(cookie);
  return out;
}

bool sendAll(int fd, const std::string& data, Clock::time_point deadline) {
  for (size_t sent = 0; sent < data.size();) {
    ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += size_t(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!await(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// Reads exactly size bytes. timedOut: the deadline passed first (else the
// server closed the connection or it broke).
bool readAll(int fd, char* into, size_t size, Clock::time_point deadline, bool& timedOut) {
  for (size_t got = 0; got < size;) {
    ssize_t n = read(fd, into + got, size - got);
    if (n > 0) {
      got += size_t(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!await(fd, POLLIN, deadline)) {
        timedOut = true;
        return false;
      }
    } else {
      return false;
    }
  }
  return true;
}

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\0' || std::isspace(static_cast<unsigned char>(text.back()))))
    text.pop_back();
  return text;
}

// The server's answer to the setup on an open socket.
DisplayAnswer handshake(int fd, int display, Clock::time_point deadline) {
  DisplayAnswer answer;
  bool timedOut = false;
  char head[8];
  if (!sendAll(fd, setupRequest(cookieFor(fd, display)), deadline) ||
      !readAll(fd, head, sizeof head, deadline, timedOut)) {
    answer.kind = timedOut ? DisplayAnswer::kSilent : DisplayAnswer::kHungUp;
    return answer;
  }
  uint16_t words = 0;
  std::memcpy(&words, head + 6, 2);
  std::string rest(size_t(words) * 4, '\0');
  if (!readAll(fd, rest.data(), rest.size(), deadline, timedOut)) {
    answer.kind = timedOut ? DisplayAnswer::kSilent : DisplayAnswer::kHungUp;
    return answer;
  }
  switch (head[0]) {
    case 1:
      answer.kind = DisplayAnswer::kAccepted;
      break;
    case 0:  // failed: the reason's length is in the head
      answer.kind = DisplayAnswer::kRefused;
      answer.reason = trimmed(rest.substr(0, size_t(uint8_t(head[1]))));
      break;
    default:  // more authentication asked for: the text is the reason
      answer.kind = DisplayAnswer::kRefused;
      answer.reason = trimmed(rest);
      break;
  }
  return answer;
}

}  // namespace

DisplayAnswer askDisplay(const char* name, Clock::time_point deadline) {
  DisplayAnswer answer;
  Place place;
  if (!parse(name, place)) return answer;  // unreachable: nothing to ask
  bool nameFound = true;
  int fd = place.host.empty() ? openLocal(place.display, deadline)
                              : openRemote(place, deadline, nameFound);
  // As the connection library does, a local display without a socket is
  // looked for on this machine's TCP port too.
  if (fd < 0 && place.host.empty() && (errno == ENOENT || errno == ECONNREFUSED))
    fd = openRemote({"localhost", place.display}, deadline, nameFound);
  if (fd < 0) {
    answer.kind = !nameFound ? DisplayAnswer::kUnreachable
                  : errno == ETIMEDOUT ? DisplayAnswer::kSilent
                                       : DisplayAnswer::kNoServer;
    return answer;
  }
  answer = handshake(fd, place.display, deadline);
  if (answer.kind == DisplayAnswer::kAccepted) {
    answer.peer = peerAddress(fd);
    answer.held = fd;
    return answer;
  }
  close(fd);
  return answer;
}

}  // namespace plat::x11
