// The framed window's mouse handling: moving by the caption bar and the
// caption, resizing by the bands of the caption bar and the edges, the
// cursors of each band, and the minimise, maximise and close buttons. Every
// handler runs on the application thread inside the engine's dispatch.
#include <algorithm>
#include <cmath>

#include "gui/core/RyEngine.h"
#include "gui/scene2d/Ry2DStage.h"
#include "gui/widgets/RyExWindow.h"
#include "platform/desktop.h"

namespace {

using Cursor = plat::CursorKind;

// Pairs a resize code with the cursor that announces it, so that a press and a mere hover judge a
// point by the same rules. A press uses both fields, a hover only the cursor.
struct Band {
  signed char edge;
  Cursor cursor;
};

// The caption bar's bands: its corners and its left, right and top border.
Band captionBarBand(int x, int y, int width) {
  const int e = RyExWindow::kEdgeWidth;
  // Corners come first because a corner point also passes the side tests below. With an edge width
  // of 6 and a width of 200, the left band is x 0 to 5 and the right band x 195 to 199, since the
  // right test is strict.
  if (x < e && y < e) return {RY_RESIZE_TOP_LEFT, Cursor::SizeNWSE};
  if (x > width - e && y < e) return {RY_RESIZE_TOP_RIGHT, Cursor::SizeNESW};
  if (x < e) return {RY_RESIZE_LEFT, Cursor::SizeWE};
  if (x > width - e) return {RY_RESIZE_RIGHT, Cursor::SizeWE};
  if (y < e) return {RY_RESIZE_TOP, Cursor::SizeNS};
  return {RY_RESIZE_NONE, Cursor::Arrow};
}

// The bottom edge's bands: its lower five rows, and its side columns.
Band bottomEdgeBand(int x, int y, int width, int height) {
  const int e = RyExWindow::kEdgeWidth;
  // Here y counts from the top of the bottom strip, not of the window. A point in the side columns
  // but above the lower rows falls through to a plain left or right resize.
  if (x < e && y > height - e) return {RY_RESIZE_BOTTOM_LEFT, Cursor::SizeNESW};
  if (x > width - e && y > height - e) return {RY_RESIZE_BOTTOM_RIGHT, Cursor::SizeNWSE};
  if (x < e) return {RY_RESIZE_LEFT, Cursor::SizeWE};
  if (x > width - e) return {RY_RESIZE_RIGHT, Cursor::SizeWE};
  if (y > height - e) return {RY_RESIZE_BOTTOM, Cursor::SizeNS};
  return {RY_RESIZE_NONE, Cursor::Arrow};
}

// A corner code counts for both of its sides, here and in the three tests below, which lets
// resizeBy treat width and height separately.
bool resizesLeft(int edge) {
  return edge == RY_RESIZE_LEFT || edge == RY_RESIZE_TOP_LEFT || edge == RY_RESIZE_BOTTOM_LEFT;
}
bool resizesRight(int edge) {
  return edge == RY_RESIZE_RIGHT || edge == RY_RESIZE_TOP_RIGHT || edge == RY_RESIZE_BOTTOM_RIGHT;
}
bool resizesTop(int edge) {
  return edge == RY_RESIZE_TOP || edge == RY_RESIZE_TOP_LEFT || edge == RY_RESIZE_TOP_RIGHT;
}
bool resizesBottom(int edge) {
  return edge == RY_RESIZE_BOTTOM || edge == RY_RESIZE_BOTTOM_LEFT ||
         edge == RY_RESIZE_BOTTOM_RIGHT;
}

// Converting NaN or an infinity to int is undefined in C++, so those become 0. Fractions drop
// toward zero: -3.7 gives -3.
int truncated(double v) { return std::isfinite(v) ? int(std::trunc(v)) : 0; }

}  // namespace

void RyExWindow::setPartCursor(int part, plat::CursorKind cursor) {
  edgeStages[part]->setCursor(cursor);
}

// Takes the snapshot that each later move is measured from. Screen coordinates are used because
// client coordinates would shift as the window itself moves, and measuring from the press keeps
// truncation errors from adding up.
void RyExWindow::recordDragStart(const RyEventState& event) {
  dragStartX = truncated(event.screenX);
  dragStartY = truncated(event.screenY);
  Placement p = placement();
  dragStartFrameX = p.fx;
  dragStartFrameY = p.fy;
  dragStartClientW = p.cw;
  dragStartClientH = p.ch;
}

// The opposite edge stays where it is; the client keeps its minimum size.
void RyExWindow::resizeBy(const RyEventState& event) {
  int dx = truncated(event.screenX) - dragStartX;
  int dy = truncated(event.screenY) - dragStartY;
  Placement p = placement();
  int fx = p.fx, fy = p.fy, cw = p.cw, ch = p.ch;
  int nw = cw, nh = ch, nx = fx, ny = fy;
  if (resizesLeft(resizeEdge)) {
    nw = std::max(kMinClientWidth, dragStartClientW - dx);
    // The size comes from the press but the position from the current placement, whose right edge
    // fx + cw stays constant. With x 100 and width 400, dx = -30 gives width 430 and x 70; a
    // following dx = -50 gives 450 and 70 + 430 - 450 = 50. Clamping the width first keeps that
    // edge still at the minimum too.
    nx = fx + cw - nw;
  } else if (resizesRight(resizeEdge)) {
    nw = std::max(kMinClientWidth, dragStartClientW + dx);
  }
  if (resizesTop(resizeEdge)) {
    nh = std::max(kMinClientHeight, dragStartClientH - dy);
    ny = fy + ch - nh;
  } else if (resizesBottom(resizeEdge)) {
    nh = std::max(kMinClientHeight, dragStartClientH + dy);
  }
  // The arguments run width, x, y, height, not the usual x, y, width, height.
  layout(nw, nx, ny, nh);
}

void RyExWindow::endResize() {
  // Cleared first, so that focus and layout run with no resize in progress and later moves only
  // update the cursor.
  resizeEdge = RY_RESIZE_NONE;
  setFocus();
  layoutAgain();
}

void RyExWindow::endMove(const RyEventState& event) {
  // Moves once more, because the release may lie at another point than the last move event.
  moveTo(dragStartFrameX + truncated(event.screenX) - dragStartX,
         dragStartFrameY + truncated(event.screenY) - dragStartY);
  setFocus();
  moving = false;
  invalidate(true);
}

// ---- the caption bar (its 6-pixel border) and the caption label

void RyExWindow::onCaptionBarPress(RyEventState event) {
  // Tested before the maximized check, so that a double click can also restore a maximised window.
  if (event.doubleClick && maximizeOnDoubleClick) {
    toggleMaximize(event);
    return;
  }
  if (maximized) return;
  recordDragStart(event);
  // A fixed frame has no bands: a press anywhere on the bar, its border included, starts a move.
  if (!resizable) {
    moving = true;
    setPartCursor(CAPTION_BAR, Cursor::Arrow);
    return;
  }
  Band band = captionBarBand(truncated(event.clientX), truncated(event.clientY), placement().fw);
  resizeEdge = band.edge;
  // A press starts either a resize or a move, not both. With an edge width of 6, a press at (2, 3)
  // resizes from the top left, while one at (150, 10) in a 300-pixel-wide frame moves it.
  moving = band.edge == RY_RESIZE_NONE;
  setPartCursor(CAPTION_BAR, band.cursor);
}

void RyExWindow::onCaptionBarMove(RyEventState event) {
  // These are the five codes captionBarBand can return besides none; a drag from the bottom edge
  // is not carried on here.
  if (resizeEdge == RY_RESIZE_LEFT || resizeEdge == RY_RESIZE_RIGHT ||
      resizeEdge == RY_RESIZE_TOP || resizeEdge == RY_RESIZE_TOP_LEFT ||
      resizeEdge == RY_RESIZE_TOP_RIGHT) {
    resizeBy(event);
    return;
  }
  if (moving) {
    moveTo(dragStartFrameX + truncated(event.screenX) - dragStartX,
           dragStartFrameY + truncated(event.screenY) - dragStartY);
    setPartCursor(CAPTION_BAR, Cursor::Arrow);
    return;
  }
  Cursor cursor = Cursor::Arrow;
  if (!maximized && resizable)
    cursor =
        captionBarBand(truncated(event.clientX), truncated(event.clientY), placement().fw).cursor;
  setPartCursor(CAPTION_BAR, cursor);
}

void RyExWindow::onCaptionBarRelease(RyEventState event) {
  // Relies on the edge codes being above zero and RY_RESIZE_NONE not. A press that toggled or met
  // a maximised window started neither drag, so its release does nothing.
  if (resizeEdge > 0)
    endResize();
  else if (moving)
    endMove(event);
}

void RyExWindow::onCaptionPress(RyEventState event) {
  if (event.doubleClick && maximizeOnDoubleClick) {
    toggleMaximize(event);
    return;
  }
  if (maximized) return;
  recordDragStart(event);
  // The caption has no bands, so a press on it moves the window even when the frame is resizable.
  moving = true;
}

void RyExWindow::onCaptionMove(RyEventState event) {
  if (moving)
    moveTo(dragStartFrameX + truncated(event.screenX) - dragStartX,
           dragStartFrameY + truncated(event.screenY) - dragStartY);
  setPartCursor(CAPTION_BAR, Cursor::Arrow);
}

void RyExWindow::onCaptionRelease(RyEventState event) {
  if (moving) endMove(event);
}

void RyExWindow::onCaptionRightDoubleClick(RyEventState) {
  // The action must leave the window alive, as frame is used right after it.
  if (captionRightDoubleClickAction) captionRightDoubleClickAction(this);
  frame->setFocus();
}

// ---- the edges

void RyExWindow::onLeftEdgePress(RyEventState event) {
  if (maximized) return;
  recordDragStart(event);
  // Without a resize code the move handler never calls resizeBy, so a fixed frame keeps its size
  // although the drag start was recorded.
  if (resizable) resizeEdge = RY_RESIZE_LEFT;
}

void RyExWindow::onRightEdgePress(RyEventState event) {
  if (maximized) return;
  recordDragStart(event);
  if (resizable) resizeEdge = RY_RESIZE_RIGHT;
}

void RyExWindow::onLeftEdgeMove(RyEventState event) {
  if (resizeEdge == RY_RESIZE_LEFT)
    resizeBy(event);
  else if (maximized)
    setPartCursor(LEFT_EDGE, Cursor::Arrow);
  else if (resizable)
    setPartCursor(LEFT_EDGE, Cursor::SizeWE);
}

void RyExWindow::onRightEdgeMove(RyEventState event) {
  if (resizeEdge == RY_RESIZE_RIGHT)
    resizeBy(event);
  else if (maximized)
    setPartCursor(RIGHT_EDGE, Cursor::Arrow);
  else if (resizable)
    setPartCursor(RIGHT_EDGE, Cursor::SizeWE);
}

void RyExWindow::onBottomEdgePress(RyEventState event) {
  if (maximized) return;
  recordDragStart(event);
  if (!resizable) {
    resizeEdge = RY_RESIZE_NONE;
    setPartCursor(BOTTOM_EDGE, Cursor::Arrow);
    return;
  }
  Band band = bottomEdgeBand(truncated(event.clientX), truncated(event.clientY), placement().fw,
                             kBottomHeight);
  // A press outside the bands stores RY_RESIZE_NONE and, unlike on the caption bar, starts no
  // move.
  resizeEdge = band.edge;
  setPartCursor(BOTTOM_EDGE, band.cursor);
}

void RyExWindow::onBottomEdgeMove(RyEventState event) {
  if (resizeEdge == RY_RESIZE_LEFT || resizeEdge == RY_RESIZE_RIGHT ||
      resizeEdge == RY_RESIZE_BOTTOM || resizeEdge == RY_RESIZE_BOTTOM_LEFT ||
      resizeEdge == RY_RESIZE_BOTTOM_RIGHT) {
    resizeBy(event);
    return;
  }
  Cursor cursor = Cursor::Arrow;
  if (!maximized && resizable)
    cursor = bottomEdgeBand(truncated(event.clientX), truncated(event.clientY), placement().fw,
                            kBottomHeight)
                 .cursor;
  setPartCursor(BOTTOM_EDGE, cursor);
}

void RyExWindow::onEdgeRelease(RyEventState) {
  if (resizeEdge > 0) endResize();
}

// ---- the caption buttons

// Only a window manager can give a minimised window back (from its task list
// or icon); without one the request does nothing and the window stays.
void RyExWindow::onMinimizeClick(RyEventState) {
  if (frame->created && plat::iconifyWindow(frame->window)) minimized = true;
}

// Maximising fills the work area; restoring returns to the old place and
// client size.
void RyExWindow::toggleMaximize(RyEventState) {
  if (!maximized) {
    // The placement has to be saved before layout replaces it, or restoring would return to the
    // maximised geometry.
    Placement p = placement();
    restoreX = p.fx;
    restoreY = p.fy;
    restoreClientW = p.cw;
    restoreClientH = p.ch;
    plat::Rect area = plat::workArea();
    layout(area.right - area.left, area.left, area.top, area.bottom - area.top);
    maximized = true;
  } else {
    layout(restoreClientW, restoreX, restoreY, restoreClientH);
    maximized = false;
  }
}

void RyExWindow::onCloseClick(RyEventState) {
  if (engine) postStageCloseEvent(this);
}
