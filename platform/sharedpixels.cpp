// Pixel memory for images: large ones in System V shared memory that the X
// server maps too (MIT-SHM), small ones and any the kernel refuses in plain
// memory. The segments are marked for removal as soon as they are mapped, so
// none outlives the process however it ends.
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <new>

#include "platform/surface.h"
#include "platform/testing.h"
#include "platform/x11/shm.h"
#include "platform/x11/state.h"

namespace plat::x11 {

std::atomic<int> shmMajorOpcode{0};
std::atomic<unsigned long> shmErrors{0};

namespace {

// Below this a window's picture costs little to send; above it the segment
// would only tie up the server's memory for images that are rarely shown.
constexpr size_t kSharedMin = size_t(64) << 10;
constexpr size_t kSharedMax = size_t(64) << 20;
constexpr std::align_val_t kAlignment{64};

struct Block {
  size_t bytes = 0;
  int shmid = -1;
  ShmSeg seg = 0;  // the server's id on the shared connection, 0 until attached
  bool attachFailed = false;
  unsigned long readUntil = 0;  // the server reads the block until this request is done
};

struct Blocks {
  std::mutex mutex;  // a leaf, apart from the Xlib calls on the shared connection
  std::map<const uint8_t*, Block> byStart;
  std::atomic<unsigned long> sharedBlits{0};
  int serverAnswer = -1;  // -1 not asked; 0 no MIT-SHM; 1 offered and usable
};

Blocks& blocks() {
  static auto* all = new Blocks;  // never destroyed: images may go after the exit
  return *all;
}

bool switchedOff() {
  static const bool off = [] {
    const char* v = std::getenv("QUINTEL_NO_SHM");
    return v && *v && *v != '0';
  }();
  return off;
}
std::atomic<bool> allowed{true};

// With the blocks' mutex held. Asked once: a server without the extension,
// or one reached over the network, answers no, and blits send the pixels.
bool serverShares(Display* dpy) {
  Blocks& b = blocks();
  if (b.serverAnswer < 0) {
    int major = 0, event = 0, error = 0;
    b.serverAnswer = XQueryExtension(dpy, "MIT-SHM", &major, &event, &error) && XShmQueryExtension(dpy) ? 1 : 0;
    if (b.serverAnswer) shmMajorOpcode = major;
  }
  return b.serverAnswer == 1;
}

// With the mutex held. The server maps the segment on the shared connection;
// an error (a server on another machine cannot reach our memory) marks the
// block, which is then sent through the socket.
bool attach(Display* dpy, const uint8_t* start, Block& block) {
  if (block.seg) return !block.attachFailed;
  XShmSegmentInfo info{};
  info.shmid = block.shmid;
  info.shmaddr = reinterpret_cast<char*>(const_cast<uint8_t*>(start));
  info.readOnly = True;
  unsigned long errorsBefore = shmErrors.load();
  XShmAttach(dpy, &info);  // gives info its segment id
  XSync(dpy, False);
  // Kept even when refused: an error of another request in between may have
  // been taken for this one's, and a mapping made must be undone at the end.
  block.seg = info.shmseg;
  block.attachFailed = shmErrors.load() != errorsBefore || connectionLost(dpy);
  return !block.attachFailed;
}

// Out of the mutex, the block already gone from the map: the server lets
// go of the segment, and has finished reading it, before the memory is
// unmapped.
void detach(const uint8_t* start, const Block& block) {
  XUse use;
  Display* dpy = appDisplay();
  if (!dpy || connectionLost(dpy)) return;
  XShmSegmentInfo info{};
  info.shmseg = block.seg;
  info.shmid = block.shmid;
  info.shmaddr = reinterpret_cast<char*>(const_cast<uint8_t*>(start));
  XShmDetach(dpy, &info);
  XSync(dpy, False);
}

uint8_t* allocateShared(size_t bytes) {
  int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return nullptr;
  void* at = shmat(id, nullptr, 0);
  // Linux lets the server map a segment already marked for removal; it goes
  // once the last mapping does.
  shmctl(id, IPC_RMID, nullptr);
  if (at == reinterpret_cast<void*>(-1)) return nullptr;
  auto* start = static_cast<uint8_t*>(at);
  Blocks& b = blocks();
  std::lock_guard<std::mutex> hold(b.mutex);
  b.byStart[start] = Block{bytes, id, 0, false};
  return start;
}

// With the mutex held: the block that holds pixels, if any.
Block* blockOf(Blocks& b, const uint8_t* pixels) {
  auto it = b.byStart.upper_bound(pixels);
  if (it == b.byStart.begin()) return nullptr;
  --it;
  return pixels < it->first + it->second.bytes ? &it->second : nullptr;
}

// Whether the server has carried out request serial on the shared
// connection, as far as its replies and events have told.
bool serverDone(Display* dpy, unsigned long serial) {
  XLockDisplay(dpy);
  bool done = LastKnownRequestProcessed(dpy) >= serial;
  XUnlockDisplay(dpy);
  return done;
}

}  // namespace

bool sharedSegmentFor(Display* dpy, const uint8_t* pixels, size_t bytes, XShmSegmentInfo& info) {
  if (!dpy || switchedOff() || !allowed || dpy != appDisplay()) return false;
  Blocks& b = blocks();
  std::lock_guard<std::mutex> hold(b.mutex);
  auto it = b.byStart.upper_bound(pixels);
  if (it == b.byStart.begin()) return false;
  --it;
  const uint8_t* start = it->first;
  Block& block = it->second;
  if (pixels + bytes > start + block.bytes) return false;
  if (!serverShares(dpy) || !attach(dpy, start, block)) return false;
  info.shmseg = block.seg;
  info.shmid = block.shmid;
  info.shmaddr = reinterpret_cast<char*>(const_cast<uint8_t*>(start));
  info.readOnly = True;
  b.sharedBlits.fetch_add(1, std::memory_order_relaxed);
  return true;
}

void noteSharedRead(Display*, const uint8_t* pixels, unsigned long serial) {
  Blocks& b = blocks();
  std::lock_guard<std::mutex> hold(b.mutex);
  if (Block* block = blockOf(b, pixels)) block->readUntil = serial;
}

}  // namespace plat::x11

namespace plat {

using namespace plat::x11;

uint8_t* allocateImagePixels(size_t bytes) {
  if (bytes >= kSharedMin && bytes <= kSharedMax && !switchedOff())
    if (uint8_t* shared = allocateShared(bytes)) return shared;
  return static_cast<uint8_t*>(::operator new(bytes, kAlignment, std::nothrow));
}

bool imageBeingRead(const uint8_t* pixels) {
  Blocks& b = blocks();
  unsigned long until;
  {
    std::lock_guard<std::mutex> hold(b.mutex);
    Block* block = pixels ? blockOf(b, pixels) : nullptr;
    if (!block || !block->readUntil) return false;
    until = block->readUntil;
  }
  XUse use;
  Display* dpy = appDisplay();
  return dpy && !connectionLost(dpy) && !serverDone(dpy, until);
}

void awaitImageReads(const uint8_t* pixels) {
  if (!imageBeingRead(pixels)) return;
  XUse use;
  Display* dpy = appDisplay();
  if (dpy && !connectionLost(dpy)) XSync(dpy, False);
}

void freeImagePixels(uint8_t* pixels) {
  if (!pixels) return;
  Blocks& b = blocks();
  Block block;
  {
    std::lock_guard<std::mutex> hold(b.mutex);
    auto it = b.byStart.find(pixels);
    if (it == b.byStart.end()) {
      ::operator delete(pixels, kAlignment);
      return;
    }
    block = it->second;
    b.byStart.erase(it);
  }
  if (block.seg) detach(pixels, block);
  shmdt(pixels);
}

}  // namespace plat

namespace plat::testing {

void allowSharedImages(bool allow) { plat::x11::allowed = allow; }

unsigned long sharedBlits() { return plat::x11::blocks().sharedBlits.load(); }

bool serverSharesImages() {
  using namespace plat::x11;
  XUse use;
  Display* dpy = appDisplay();
  if (!dpy || switchedOff()) return false;
  std::lock_guard<std::mutex> hold(blocks().mutex);
  return serverShares(dpy);
}

}  // namespace plat::testing
