#include "gui/core/Ry3DLink.h"

#include <atomic>

namespace {

// Installed by the first 3D object the program makes, on whichever thread
// makes it, while the window thread may already be reading it.
std::atomic<Ry3DLink*> installedLink{nullptr};

}  // namespace

Ry3DLink* the3DLink() { return installedLink.load(std::memory_order_acquire); }

void install3DLink(Ry3DLink* link) {
  installedLink.store(link, std::memory_order_release);
}
