#pragma once
// Test helpers: a window thread that runs a message loop and carries out
// work handed to it, a window procedure that records every message, and
// reads of the X server's own view of windows.
#include <X11/Xlib.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/queue.h"
#include "platform/window.h"

namespace testsupport {

// Polls pred every millisecond for at most ms milliseconds.
bool waitUntil(const std::function<bool()>& pred, int ms = 3000);

// A thread with a queue and a loop like the library's window thread.
class WindowThread {
 public:
  WindowThread();
  ~WindowThread();  // ends the loop and joins; the thread detaches its queue
  plat::QueueId queue() const { return queue_; }
  // Runs f on the window thread; false when it did not run within 3 s.
  bool run(const std::function<void()>& f);
  plat::WindowId create(const plat::WindowSpec& spec, void* user = nullptr);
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
plat::WindowSpec spec(int x, int y, int w, int h, plat::WindowId parent = 0, bool child = false);

// The test's own connection to the server, to check what it shows.
class Server {
 public:
  Server();
  ~Server();
  Display* dpy() const { return dpy_; }
  bool mapped(plat::WindowId window);
  bool geometry(plat::WindowId window, int& x, int& y, int& w, int& h);  // relative to parent
  unsigned long parentOf(plat::WindowId window);
  uint32_t pixel(plat::WindowId window, int x, int y);  // 0xRRGGBB
  std::string property(plat::WindowId window, const char* name, std::string* type = nullptr);
  void sync() { XSync(dpy_, False); }

 private:
  Display* dpy_;
};

}  // namespace testsupport
