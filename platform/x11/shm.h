#pragma once
// Private to platform/*.cpp: image pixels in memory shared with the X server
// (MIT-SHM), so that a blit from them sends no pixels through the socket.
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace plat::x11 {

// The extension's major opcode on the shared connection (0 until known);
// the error handler counts the errors of its requests.
extern std::atomic<int> shmMajorOpcode;
extern std::atomic<unsigned long> shmErrors;

// Whether [pixels, pixels + bytes) lies in one shared block that the server
// has attached on dpy (attached now when it has not been yet): then info
// describes the block. Only the shared connection (appDisplay) takes part:
// a round trip on a window thread's connection would read that thread's
// events behind its back. False whenever anything is missing.
bool sharedSegmentFor(Display* dpy, const uint8_t* pixels, size_t bytes, XShmSegmentInfo& info);

// Notes that the server reads the block holding pixels up to request serial
// (a blit that did not wait for it).
void noteSharedRead(Display* dpy, const uint8_t* pixels, unsigned long serial);

}  // namespace plat::x11
