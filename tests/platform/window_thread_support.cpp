#include "window_thread_support.h"

#include <X11/Xutil.h>

#include <atomic>
#include <future>
#include <map>

#include "platform/surface.h"
#include "platform/testing.h"
#include "platform/time.h"

namespace testsupport {
namespace {

constexpr uint32_t kRun = plat::MSG_USER + 1;
constexpr uint32_t kQuit = plat::MSG_USER + 2;

std::mutex logMutex;
std::vector<Recorded> log;
std::map<plat::WindowId, uint32_t> paintColours;

void paintSolid(plat::WindowId window, const plat::Rect& r, uint32_t rgb) {
  int w = r.right - r.left, h = r.bottom - r.top;
  std::vector<uint32_t> pixels(size_t(w) * size_t(h), 0xFF000000u | rgb);
  plat::ImageView view;
  view.pixels = reinterpret_cast<const uint8_t*>(pixels.data());
  view.width = w;
  view.height = h;
  view.stride = w * 4;
  plat::SurfaceHandle s = plat::acquireSurface(window);
  plat::blit(s.get(), r.left, r.top, view, 0, 0, w, h);
  s.reset();
}

}  // namespace

WindowThread::WindowThread() {
  std::promise<plat::QueueId> ready;
  auto started = ready.get_future();
  thread_ = std::thread([this, &ready] {
    plat::QueueId queue = plat::attachQueue();
    ready.set_value(queue);
    if (!queue) return;  // no display: nothing could ever ask the loop to end
    loop();
    plat::detachQueue();
  });
  queue_ = started.get();
}

WindowThread::~WindowThread() { stop(); }

void WindowThread::stop() {
  if (!thread_.joinable()) return;
  plat::post(queue_, kQuit);
  thread_.join();
}

void WindowThread::loop() {
  plat::Message msg;
  for (;;) {
    if (!plat::peek(nullptr)) {
      plat::sleepMs(1);
      continue;
    }
    plat::get(msg);
    if (msg.code == kQuit && msg.window == 0) return;
    if (msg.code == kRun && msg.window == 0) {
      (*reinterpret_cast<std::function<void()>*>(msg.lparam))();
      continue;
    }
    plat::dispatch(msg);
  }
}

bool WindowThread::run(const std::function<void()>& f) {
  auto done = std::make_shared<std::promise<void>>();
  auto finished = done->get_future();
  auto* task = new std::function<void()>([f, done] {
    f();
    done->set_value();
  });
  if (!plat::post(queue_, kRun, 0, reinterpret_cast<intptr_t>(task))) {
    delete task;
    return false;
  }
  // The task may write into its caller's frame (create's id), so giving up
  // early would let it write there after the caller has returned: the bound
  // only turns a thread that never runs it into a failure, long after a
  // loaded machine would have run it. It is on the wall clock: the task
  // waits for the X server, whose time no clock of this process measures.
  bool ok = finished.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  if (ok) delete task;  // else the loop may still run it: leak rather than free under it
  return ok;
}

plat::WindowId WindowThread::create(const plat::WindowSpec& s, void* user) {
  plat::WindowId id = 0;
  run([&] { id = plat::createWindow(s, user); });
  return id;
}

std::vector<Recorded> recorded(plat::WindowId window) {
  std::lock_guard<std::mutex> lock(logMutex);
  std::vector<Recorded> out;
  for (const Recorded& r : log)
    if (window == 0 || r.msg.window == window) out.push_back(r);
  return out;
}

std::vector<uint32_t> recordedCodes(plat::WindowId window) {
  std::vector<uint32_t> codes;
  for (const Recorded& r : recorded(window)) codes.push_back(r.msg.code);
  return codes;
}

void clearRecorded() {
  std::lock_guard<std::mutex> lock(logMutex);
  log.clear();
}

void setPaintColour(plat::WindowId window, uint32_t rgb) {
  std::lock_guard<std::mutex> lock(logMutex);
  paintColours[window] = rgb;
}

intptr_t recordingProc(const plat::Message& msg) {
  uint32_t colour = 0;
  bool paint = false;
  {
    std::lock_guard<std::mutex> lock(logMutex);
    log.push_back({msg, std::this_thread::get_id()});
    auto it = paintColours.find(msg.window);
    if (msg.code == plat::MSG_PAINT && it != paintColours.end()) {
      paint = true;
      colour = it->second;
    }
  }
  if (paint) paintSolid(msg.window, msg.rect, colour);
  return plat::defaultWindowProc(msg);
}

void registerTestClasses() {
  plat::registerWindowClass("TEST", recordingProc, plat::Background{});
  plat::registerWindowClass("TEST_WHITE", recordingProc, plat::Background::solid(255, 255, 255));
}

plat::WindowSpec windowSpec(int x, int y, int w, int h, plat::WindowId parent, bool child) {
  plat::WindowSpec s;
  s.className = "TEST";
  s.x = x;
  s.y = y;
  s.width = w;
  s.height = h;
  s.parent = parent;
  s.child = child;
  return s;
}

}  // namespace testsupport
