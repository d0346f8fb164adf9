#include "gui/core/Ry3DLink.h"

namespace {

// Set while the program starts, before any thread of the library runs.
Ry3DLink* installedLink = nullptr;

}  // namespace

Ry3DLink* the3DLink() { return installedLink; }

void install3DLink(Ry3DLink* link) { installedLink = link; }
