#include "gui/core/Ry2DLink.h"

#include <atomic>

namespace {

// Installed by the first 2D object the program makes, on whichever thread
// makes it, while the window thread may already be reading it.
std::atomic<Ry2DLink*> installedLink{nullptr};

}  // namespace

Ry2DLink* the2DLink() { return installedLink.load(std::memory_order_acquire); }

void install2DLink(Ry2DLink* link) {
  installedLink.store(link, std::memory_order_release);
}
