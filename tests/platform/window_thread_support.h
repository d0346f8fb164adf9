#pragma once
// Test helpers: a window thread that runs a message loop and carries out
// work handed to it, a window procedure that records every message, and
// reads of the X server's own view of windows.
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/queue.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "support/wait.h"
#include "support/x_server.h"

namespace testsupport {


// A thread with a queue and a loop like the library's window thread.
class WindowThread {
 public:
  WindowThread();
  ~WindowThread();  // ends the loop and joins; the thread detaches its queue
  plat::QueueId queue() const { return queue_; }
  // Runs f on the window thread; false when it did not run within 60 s.
  bool run(const std::function<void()>& f);
  plat::WindowId create(const plat::WindowSpec& request, void* user = nullptr);
  void stop();

 private:
  void loop();
  std::thread thread_;
  plat::QueueId queue_ = 0;
};

// Records every message that reaches recordingProc, with the thread it ran on.
struct Recorded {
  plat::Message msg;
  std::thread::id thread;
};
std::vector<Recorded> recorded(plat::WindowId window = 0);  // 0: all windows
std::vector<uint32_t> recordedCodes(plat::WindowId window);
void clearRecorded();
// recordingProc paints a window in this colour (0xRRGGBB) on MSG_PAINT.
void setPaintColour(plat::WindowId window, uint32_t rgb);
intptr_t recordingProc(const plat::Message& msg);
// Registers "TEST" (no background) and "TEST_WHITE" with recordingProc.
void registerTestClasses();
plat::WindowSpec windowSpec(int x, int y, int w, int h, plat::WindowId parent = 0, bool child = false);

// The server's view of one of our windows.
class Server : public testsupport::ServerBase {
 public:
  using ServerBase::geometry;
  using ServerBase::mapped;
  using ServerBase::parentOf;
  using ServerBase::pixel;
  using ServerBase::property;
  bool mapped(plat::WindowId w) { return ServerBase::mapped(plat::testing::xWindowOf(w)); }
  bool geometry(plat::WindowId w, int& x, int& y, int& width, int& height) {
    return ServerBase::geometry(plat::testing::xWindowOf(w), x, y, width, height);
  }
  unsigned long parentOf(plat::WindowId w) { return ServerBase::parentOf(plat::testing::xWindowOf(w)); }
  uint32_t pixel(plat::WindowId w, int x, int y) {
    return ServerBase::pixel(plat::testing::xWindowOf(w), x, y);
  }
  std::string property(plat::WindowId w, const char* name, std::string* type = nullptr) {
    return ServerBase::property(plat::testing::xWindowOf(w), name, type);
  }
};

}  // namespace testsupport
