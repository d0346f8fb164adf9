#include "gui/core/Ry2DLink.h"

namespace {

// Set while the program starts, before any thread of the library runs.
Ry2DLink* installedLink = nullptr;

}  // namespace

Ry2DLink* the2DLink() { return installedLink; }

void install2DLink(Ry2DLink* link) { installedLink = link; }
