// The framed window and a window manager: the manager is told which sizes
// and actions the self-drawn frame allows, and a size it imposes anyway is
// followed (a resizable frame lays itself out anew) or refused (a fixed one
// takes its size back), so that no part of the window stays unpainted.
#include <algorithm>
#include <mutex>

#include "gui/widgets/RyExWindow.h"

// A resizable frame may shrink to the smallest client and grow without
// limit; a fixed one keeps its size. Told again only when that changes.
void RyExWindow::tellWindowManager() {
  if (!frame->created || !frame->topLevel) return;
  int extra = kCaptionHeight + kBottomHeight + (hasMenuBar() ? kMenuBarHeight : 0);
  plat::SizeLimits limits;
  if (resizable) {
    limits.minWidth = kMinClientWidth + 2 * kEdgeWidth;
    limits.minHeight = kMinClientHeight + extra;
  } else {
    limits.minWidth = limits.maxWidth = laidOutWidth;
    limits.minHeight = limits.maxHeight = laidOutHeight;
  }
  limits.maximizable = resizable && maximizeOnDoubleClick;
  if (limitsTold && limits == toldLimits) return;
  if (!plat::setSizeLimits(frame->window, limits)) return;
  toldLimits = limits;
  limitsTold = true;
}

// The frame's own layout reports the size it set; any other size came from
// outside.
void RyExWindow::onFrameResized() {
  Placement p = placement();
  if (!created || (p.fw == laidOutWidth && p.fh == laidOutHeight)) return;
  if (!resizable) {
    frame->setGeometry(p.fx, p.fy, laidOutWidth, laidOutHeight);
    return;
  }
  int extra = kCaptionHeight + kBottomHeight + (hasMenuBar() ? kMenuBarHeight : 0);
  layout(std::max(p.fw - 2 * kEdgeWidth, kMinClientWidth), p.fx, p.fy,
         std::max(p.fh - extra, kMinClientHeight));
}
