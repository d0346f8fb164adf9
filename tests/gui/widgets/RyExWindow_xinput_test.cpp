// The framed window on the virtual display: its frame geometry and painted
// parts as the server shows them, and moving, resizing, maximising,
// minimising and closing with the XTEST pointer through whole frames.
// The tests also run under a window manager (QUINTEL_TEST_WM set by the
// test command), where the frame must stay undecorated and where it was put.
#include "gui/widgets/RyExWindow.h"

#include "gui/core/engine_support.h"  // gtest before Xlib

#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <memory>

#include "gui/core/RyEventConnector.h"
#include "gui/core/RyFrameLoop.h"
#include "gui/core/RyImage.h"
#include "gui/core/RyTheme.h"
#include "gui/scene2d/Ry2DItem.h"
#include "gui/scene2d/Ry2DStage.h"
#include "gui/widgets/RyPushButton.h"
#include "gui/widgets/RyStockPainters.h"
#include "platform/desktop.h"
#include "platform/keyboard.h"
#include "window_support.h"

using namespace testsupport;

namespace {

TEST_F(FramedWindow, TheFrameOfTheApplicationsWindowHasItsPartsWhereTheyBelong) {
  // The client is 500 x 516 here. All places below are relative to the frame, which is each part's
  // parent on the server, and they tile it without gaps: 6 + 500 + 6 across and 28 + 516 + 10
  // down.
  open(300, 300, 516);
  int x, y, w, h;
  ASSERT_TRUE(frameOnScreen(x, y, w, h));
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{300, 300, 512, 554}));
  struct Place {
    RyStageBase* stage;
    int x, y, w, h;
  } places[] = {{window, 6, 28, 500, 516},
                {window->edgeStages[RyExWindow::CAPTION_BAR].get(), 0, 0, 512, 28},
                {window->edgeStages[RyExWindow::LEFT_EDGE].get(), 0, 28, 6, 516},
                {window->edgeStages[RyExWindow::RIGHT_EDGE].get(), 506, 28, 6, 516},
                {window->edgeStages[RyExWindow::BOTTOM_EDGE].get(), 0, 544, 512, 10}};
  for (const Place& p : places) {
    ASSERT_TRUE(server.geometry(p.stage, x, y, w, h));
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{p.x, p.y, p.w, p.h}))
        << p.stage->title.toStdString();
    EXPECT_TRUE(server.mapped(p.stage));
    EXPECT_EQ(server.parentOf(p.stage), Server::xid(window->frame));
  }
  // No menu has been set, so the bar's stage must stay unmapped and the client starts directly
  // under the caption bar.
  EXPECT_FALSE(server.mapped(window->menuBarStage.get()));
  Ry2DItem* label = window->captionLabel->item2DRealisation();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ((std::vector<int>{label->x, label->y, label->w, label->h}),
            (std::vector<int>{6, 6, 500, 22}));
  RyPushButton* buttons[] = {window->minimizeButton.get(), window->maximizeButton.get(),
                             window->closeButton.get()};
  // These are relative to the label, not to the bar. The gaps are 2 pixels (418 + 24 + 2 = 444,
  // 444 + 24 + 2 = 470), and the close button ends flush with the label at 470 + 30 = 500. The top
  // of -2 puts the buttons at row 4 of the bar.
  int lefts[] = {418, 444, 470}, widths[] = {24, 24, 30};
  for (int i = 0; i < 3; ++i) {
    Ry2DItem* b = buttons[i]->item2DRealisation();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->parent, label);
    EXPECT_EQ((std::vector<int>{b->x, b->y, b->w, b->h}),
              (std::vector<int>{lefts[i], -2, widths[i], 20}));
  }
  std::string type;
  // Xlib hands out 32 bit property items as longs, whatever the size of a long, so sizes and
  // indices count in longs. The third of the five fields holds the decorations.
  std::string hints = server.property(Server::xid(window->frame), "_MOTIF_WM_HINTS", &type);
  ASSERT_EQ(hints.size(), 5 * sizeof(long));
  EXPECT_EQ(reinterpret_cast<const long*>(hints.data())[2], 0) << "no decorations";
  // The hint above is only a request. The extents are the manager's answer, the widths it added on
  // the left, right, top and bottom.
  if (plat::windowManagerRunning()) {
    std::string extents = server.property(Server::xid(window->frame), "_NET_FRAME_EXTENTS");
    ASSERT_EQ(extents.size(), 4 * sizeof(long));
    const long* e = reinterpret_cast<const long*>(extents.data());
    EXPECT_EQ((std::vector<long>{e[0], e[1], e[2], e[3]}), (std::vector<long>{0, 0, 0, 0}))
        << "the manager adds no frame";
  }
}

// Where nothing of another test lies over the frame.
TEST_F(FramedWindow, TheServerShowsThePaintedEdgesCaptionBarAndButtonFaces) {
  open(300, 300, 516);
  // The mask keeps the red, green and blue bits, which is the form the probes are compared in.
  uint32_t main0 = getThemeColor("main0") & 0xFFFFFF;
  RyStageBase* bar = window->edgeStages[RyExWindow::CAPTION_BAR].get();
  // Coordinates are those of each stage. Column 5 of the left edge and column 0 of the right edge
  // both touch the client and share a colour, as do row 27 of the caption bar and row 0 of the
  // bottom edge away from the corners.
  struct Probe {
    RyStageBase* stage;
    int x, y;
    uint32_t rgb;
  } probes[] = {{bar, 0, 0, main0},
                {bar, 1, 1, 0xFFFFFF},
                {bar, 2, 2, 0xBFD9C3},
                {bar, 2, 20, 0xB8D5B9},
                {bar, 3, 27, 0xC8DEC4},
                {bar, 100, 27, 0x71B18B},
                {window->edgeStages[RyExWindow::LEFT_EDGE].get(), 2, 0, 0xCADFC6},
                {window->edgeStages[RyExWindow::LEFT_EDGE].get(), 5, 0, 0x96C0A0},
                {window->edgeStages[RyExWindow::RIGHT_EDGE].get(), 0, 0, 0x96C0A0},
                {window->edgeStages[RyExWindow::BOTTOM_EDGE].get(), 2, 0, 0x96C0A0},
                {window->edgeStages[RyExWindow::BOTTOM_EDGE].get(), 5, 0, 0x71B18B},
                {window->edgeStages[RyExWindow::BOTTOM_EDGE].get(), 3, 5, 0x86B795}};
  for (const Probe& p : probes)
    EXPECT_TRUE(shows(p.stage, p.x, p.y, p.rgb))
        << p.stage->title.toStdString() << " (" << p.x << ", " << p.y << ") shows " << std::hex
        << server.pixel(p.stage, p.x, p.y);
  // An opaque pixel of the close button's normal face, clear of its cross.
  RyImage face;
  // The expected colour comes from the painter itself, run into a separate image of the button's
  // size, so a changed face needs no new number here.
  paintButtonNormal(&face, 30, 20, 0);
  // Only an opaque pixel reaches the screen unblended; a translucent one would be mixed with the
  // bar behind the button.
  ASSERT_EQ(face.getAlpha(3, 16), 255);
  // Rows follow each other without padding, four bytes to a pixel with blue first, so column 3 of
  // row 16 starts at byte (16 * 30 + 3) * 4 = 1932.
  const unsigned char* px = face.pixels + (16 * 30 + 3) * 4;
  uint32_t rgb = uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0];
  // The label's place, the button's place in it and the pixel add up: 6 + 470 + 3 = 479 across and
  // 6 - 2 + 16 = 20 down.
  EXPECT_TRUE(shows(bar, 6 + 470 + 3, 6 - 2 + 16, rgb)) << std::hex << server.pixel(bar, 479, 20);
  paintButtonNormal(&face, 24, 20, 0);  // the minimise and maximise faces
  ASSERT_EQ(face.getAlpha(3, 16), 255);
  // The pointer is taken again because the image was painted anew at another size, and the row
  // length is now 24 pixels.
  px = face.pixels + (16 * 24 + 3) * 4;
  rgb = uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0];
  EXPECT_TRUE(shows(bar, 6 + 418 + 3, 6 - 2 + 16, rgb)) << std::hex << server.pixel(bar, 427, 20);
  EXPECT_TRUE(shows(bar, 6 + 444 + 3, 6 - 2 + 16, rgb)) << std::hex << server.pixel(bar, 453, 20);
}

TEST_F(FramedWindow, DraggingTheCaptionMovesTheFrameAndReleaseGivesTheClientTheFocus) {
  open(kX, kY, 200);
  pointerTo(kX + 100, kY + 15);  // on the caption label
  frames(2);
  leftButton(true);
  // The press must have gone through a frame before the pointer moves, so that the drag starts
  // from the point where the button went down.
  frames(2);
  EXPECT_TRUE(window->moving);
  // Four steps of 10 and 5 pixels, each with its own frame, end at 40, 20. The frame must move by
  // just that sum, without drift from step to step.
  for (int step = 1; step <= 4; ++step) {
    pointerTo(kX + 100 + 10 * step, kY + 15 + 5 * step);
    frames(1);
  }
  leftButton(false);
  frames(2);
  EXPECT_FALSE(window->moving);
  int x, y, w, h;
  // The server's position is polled because a manager moves the window in its own time. The
  // frame's own x is then read under the lock.
  EXPECT_TRUE(waitUntil([&] { return frameOnScreen(x, y, w, h) && x == kX + 40 && y == kY + 20; }))
      << x << ", " << y;
  EXPECT_EQ(locked([&] { return window->frame->x; }), kX + 40);
  EXPECT_EQ(globalEngine->currentInput().focusStage, window) << "the client takes the focus";
}

TEST_F(FramedWindow, TheCaptionBarsBorderResizesAndItsInsideMoves) {
  open(kX, kY, 200);
  // The bar is 312 wide. Column 306 lies above the right edge's first column, yet it still moves
  // the window, while 309 resizes. In the corners both directions apply at once.
  struct Case {
    int x, y;
    signed char edge;
    plat::CursorKind cursor;
  } cases[] = {{3, 3, RY_RESIZE_TOP_LEFT, plat::CursorKind::SizeNWSE},
               {3, 10, RY_RESIZE_LEFT, plat::CursorKind::SizeWE},
               {309, 10, RY_RESIZE_RIGHT, plat::CursorKind::SizeWE},
               {310, 3, RY_RESIZE_TOP_RIGHT, plat::CursorKind::SizeNESW},
               {100, 3, RY_RESIZE_TOP, plat::CursorKind::SizeNS},
               {306, 10, RY_RESIZE_NONE, plat::CursorKind::Arrow}};
  for (const Case& c : cases) {
    // The handler is called directly with a made-up event, so no pointer or frames are involved.
    // The screen point is the bar's point plus the frame's place, which keeps the two consistent.
    RyEventState press;
    press.clientX = c.x;
    press.clientY = c.y;
    press.screenX = kX + c.x;
    press.screenY = kY + c.y;
    window->onCaptionBarPress(press);
    EXPECT_EQ(window->resizeEdge, c.edge) << c.x << ", " << c.y;
    // A press starts either a move or a resize, never both, and the release below must end
    // whichever it was before the next case begins.
    EXPECT_EQ(window->moving, c.edge == RY_RESIZE_NONE);
    EXPECT_EQ(window->edgeStages[RyExWindow::CAPTION_BAR]->cursor.load(), c.cursor);
    window->onCaptionBarRelease(press);
    EXPECT_FALSE(window->moving);
    EXPECT_EQ(window->resizeEdge, RY_RESIZE_NONE);
  }
}

TEST_F(FramedWindow, HoveringTheEdgesShowsTheirCursorsAndAMaximisedWindowTheArrow) {
  open(kX, kY, 200);
  RyEventState hover;
  hover.clientX = 3;
  hover.clientY = 3;
  window->onCaptionBarMove(hover);
  EXPECT_EQ(window->edgeStages[RyExWindow::CAPTION_BAR]->cursor.load(), plat::CursorKind::SizeNWSE);
  // The same point gives another cursor on another part: the left edge resizes sideways here,
  // though row 3 of the caption bar was a corner.
  window->onLeftEdgeMove(hover);
  EXPECT_EQ(window->edgeStages[RyExWindow::LEFT_EDGE]->cursor.load(), plat::CursorKind::SizeWE);
  // Row 8 of the bottom edge is in its lower band, where the end columns act as corners.
  hover.clientY = 8;
  window->onBottomEdgeMove(hover);
  EXPECT_EQ(window->edgeStages[RyExWindow::BOTTOM_EDGE]->cursor.load(), plat::CursorKind::SizeNESW);
  // A maximised window has no edges to drag. The cursor is set on a move, so each part checked
  // below gets one after the toggle; the left edge gets none and is left out of the loop.
  window->toggleMaximize(hover);
  window->onCaptionBarMove(hover);
  window->onRightEdgeMove(hover);
  window->onBottomEdgeMove(hover);
  for (int part : {RyExWindow::CAPTION_BAR, RyExWindow::RIGHT_EDGE, RyExWindow::BOTTOM_EDGE})
    EXPECT_EQ(window->edgeStages[part]->cursor.load(), plat::CursorKind::Arrow) << part;
  window->toggleMaximize(hover);
}

TEST_F(FramedWindow, TheBottomEdgesBandsResizeOnlyInTheirRows) {
  open(kX, kY, 200);
  struct Case {
    int x, y;
    signed char edge;
  } cases[] = {{10, 4, RY_RESIZE_NONE},          {10, 5, RY_RESIZE_BOTTOM},
               {2, 2, RY_RESIZE_LEFT},           {2, 8, RY_RESIZE_BOTTOM_LEFT},
               {309, 8, RY_RESIZE_BOTTOM_RIGHT}, {309, 2, RY_RESIZE_RIGHT}};
  for (const Case& c : cases) {
    RyEventState press;
    press.clientX = c.x;
    press.clientY = c.y;
    window->onBottomEdgePress(press);
    EXPECT_EQ(window->resizeEdge, c.edge) << c.x << ", " << c.y;
    window->onEdgeRelease(press);
  }
}

// Drags by the pointer: the opposite edge stays, the client keeps 150 x 80.
TEST_F(FramedWindow, EdgesAndCornersResizeWithTheMinimumClientSize) {
  open(kX, kY, 200);
  struct Case {
    int fromX, fromY, dx, dy;  // from: in the frame
    int frameX, frameY, clientW, clientH;
  } cases[] = {
      {311, 100, 50, 0, kX, kY, 350, 200},       // right edge
      {2, 100, 30, 0, kX + 30, kY, 270, 200},    // left edge
      {2, 100, 400, 0, kX + 150, kY, 150, 200},  // left edge past the minimum
      {100, 234, 0, 40, kX, kY, 300, 240},       // bottom edge
      {100, 2, 0, 300, kX, kY + 120, 300, 80},   // top of the caption bar past the minimum
      {310, 236, 20, 10, kX, kY, 320, 210},      // bottom-right corner
  };
  for (const Case& c : cases) {
    // Each case starts from the same geometry, otherwise the sizes would build on the result of
    // the case before.
    window->setGeometry(kX, kY, 300, 200);
    frames(2);
    // Under a window manager the move back is the manager's to carry out:
    // the drag starts once the frame stands there again.
    int sx = 0, sy = 0, sw = 0, sh = 0;
    ASSERT_TRUE(waitUntil([&] { return frameOnScreen(sx, sy, sw, sh) && sx == kX && sy == kY; }));
    pointerTo(kX + c.fromX, kY + c.fromY);
    frames(2);
    leftButton(true);
    frames(2);
    // Going halfway first shows that the size is worked out from the start of the drag: the left
    // edge is already past its minimum at 200, and the second step must not add to that.
    pointerTo(kX + c.fromX + c.dx / 2, kY + c.fromY + c.dy / 2);
    frames(1);
    pointerTo(kX + c.fromX + c.dx, kY + c.fromY + c.dy);
    frames(1);
    leftButton(false);
    frames(2);
    // The next case presses again soon after, and that press has to count as a single one, not as
    // the second half of a double click.
    noDoubleClick();
    int fx = locked([&] { return window->frame->x; });
    int fy = locked([&] { return window->frame->y; });
    EXPECT_EQ((std::vector<int>{fx, fy, window->w, window->h}),
              (std::vector<int>{c.frameX, c.frameY, c.clientW, c.clientH}))
        << "from " << c.fromX << ", " << c.fromY << " by " << c.dx << ", " << c.dy;
    int x = 0, y = 0, w = 0, h = 0;
    // The client's own fields and its window on the server are separate records of the size, and a
    // resize has to reach both.
    EXPECT_TRUE(server.geometry(window, x, y, w, h));
    EXPECT_EQ((std::vector<int>{w, h}), (std::vector<int>{c.clientW, c.clientH}));
  }
}

TEST_F(FramedWindow, NotResizableTheBorderMovesAndTheEdgesDoNothing) {
  open(kX, kY, 200);
  window->disableResize();
  RyEventState press;
  press.clientX = press.clientY = 3;
  // At 3, 3 a resizable window would start a top-left resize. With resizing off the border belongs
  // to the caption and moves the window.
  window->onCaptionBarPress(press);
  EXPECT_TRUE(window->moving);
  EXPECT_EQ(window->resizeEdge, RY_RESIZE_NONE);
  window->onCaptionBarRelease(press);
  window->onLeftEdgePress(press);
  EXPECT_EQ(window->resizeEdge, RY_RESIZE_NONE);
  // Row 8 would be the bottom-left corner, so this tries the lower band as well as the side edge
  // above.
  press.clientY = 8;
  window->onBottomEdgePress(press);
  EXPECT_EQ(window->resizeEdge, RY_RESIZE_NONE);
  EXPECT_EQ(window->edgeStages[RyExWindow::BOTTOM_EDGE]->cursor.load(), plat::CursorKind::Arrow);
}

TEST(FramedWindowClosed, DisablingResizeBeforeOpeningIsKept) {
  // The test makes its own window instead of using the fixture's, because the call has to come
  // before the opening. It therefore also cleans up by itself, in the fixture's order.
  auto window = std::make_unique<RyExWindow>(kX, kY, 200, RyString("early"));
  window->disableResize();
  window->openTopLevel(false, nullptr, nullptr);
  EXPECT_FALSE(window->resizable);
  RyEventState press;
  press.clientX = press.clientY = 3;
  window->onCaptionBarPress(press);
  EXPECT_TRUE(window->moving);
  window.reset();
  freeDeletedObjects();
}

TEST_F(FramedWindow, ClosingAndOpeningAgainRebuildsTheWindowsWhereTheyWere) {
  open(kX, kY, 200);
  // The connector's address serves as a mark: if the second opening rebuilt anything, another
  // object would stand in its place.
  RyEventConnector* first = window->partConnectors[0].get();
  window->openTopLevel(true, nullptr, nullptr);
  EXPECT_EQ(window->partConnectors[0].get(), first) << "opening twice changes nothing";
  window->closeTopLevel();
  EXPECT_FALSE(window->created);
  EXPECT_FALSE(window->frame->created);
  // Closing drops the connectors along with the windows, and opening again has to make them anew;
  // a leftover one would belong to windows that are gone.
  EXPECT_EQ(window->partConnectors[7].get(), nullptr);
  window->closeTopLevel();  // closed already: nothing
  window->openTopLevel(true, nullptr, nullptr);
  ASSERT_TRUE(window->created);
  EXPECT_NE(window->partConnectors[7].get(), nullptr);
  int x, y, w, h;
  EXPECT_TRUE(waitUntil([&] { return frameOnScreen(x, y, w, h) && viewable(); }));
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{kX, kY, 312, 238}));
  ASSERT_TRUE(server.geometry(window, x, y, w, h));
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{6, 28, 300, 200}));
  // The rebuilt button must hang on the rebuilt label, since its place is given relative to it.
  EXPECT_EQ(window->closeButton->item2DRealisation()->parent,
            window->captionLabel->item2DRealisation());
}

TEST_F(FramedWindow, HiddenAndShownAgainTheFrameHoldsItsClient) {
  open(kX, kY, 200);
  // A window is viewable only when it and all its ancestors are mapped. This tells a client that
  // is truly on screen from one that is mapped inside a hidden frame.
  auto clientViewable = [&] {
    XWindowAttributes a{};
    return XGetWindowAttributes(server.dpy(), Server::xid(window), &a) &&
           a.map_state == IsViewable;
  };
  ASSERT_TRUE(clientViewable());
  // The second round shows that showing the window leaves it in a state from which it can be
  // hidden and shown again.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(window->hide(), 1);
    EXPECT_TRUE(waitUntil([&] { return !viewable() && !clientViewable(); }));
    EXPECT_EQ(window->show(), 1);
    EXPECT_TRUE(waitUntil([&] { return viewable() && clientViewable(); }));
    EXPECT_TRUE(window->visible);
    EXPECT_TRUE(server.mapped(window));
  }
}

TEST_F(FramedWindow, TheCloseButtonRaisesTheCloseEventOnTheClientStageAndTheWindowStays) {
  open(kX, kY, 200);
  RyStageBase* bar = window->edgeStages[RyExWindow::CAPTION_BAR].get();
  // The label starts at 6 and is 312 - 12 = 300 wide, and the button takes its last 30 columns, so
  // its middle is at 6 + 300 - 30 + 15 = 291. It starts at row 4 and is 20 high.
  int bx = 6 + 312 - 12 - 30 + 15, by = 4 + 10;  // the middle of "×"
  pointerTo(kX + bx, kY + by);
  frames(2);
  leftButton(true);
  frames(2);
  pointerTo(kX + 100, kY + 100);  // left the button before the release
  frames(1);
  leftButton(false);
  frames(2);
  // A press on the button followed by a release over the client still gives exactly one close.
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(server.mapped(window->frame));
  EXPECT_TRUE(server.mapped(bar));
}

TEST_F(FramedWindow, MaximiseFillsTheWorkAreaAndRestoreReturns) {
  open(kX, kY, 200);
  plat::Rect area = plat::workArea();
  // The 56 columns at the label's end are the close button's 30, the gap of 2 and this button's
  // 24; adding 12 reaches its middle.
  int bx = 6 + 312 - 12 - 56 + 12, by = 4 + 10;
  pointerTo(kX + bx, kY + by);
  frames(2);
  leftButton(true);
  frames(2);
  leftButton(false);
  frames(2);
  EXPECT_TRUE(window->maximized);
  int x, y, w, h;
  // Only the width is waited for. The last poll leaves all four values behind for the comparison
  // that follows.
  EXPECT_TRUE(waitUntil([&] { return frameOnScreen(x, y, w, h) && w == area.right - area.left; }));
  EXPECT_EQ(
      (std::vector<int>{x, y, w, h}),
      (std::vector<int>{area.left, area.top, area.right - area.left, area.bottom - area.top}));
  // The frame keeps its edges when maximised, so the client is smaller than the work area by 6 + 6
  // columns and 28 + 10 rows.
  EXPECT_EQ(window->w, w - 12);
  EXPECT_EQ(window->h, h - 38);

  RyEventState press;  // a maximised window neither moves nor resizes
  window->onCaptionPress(press);
  EXPECT_FALSE(window->moving);
  window->onLeftEdgePress(press);
  EXPECT_EQ(window->resizeEdge, RY_RESIZE_NONE);

  window->toggleMaximize(press);
  EXPECT_FALSE(window->maximized);
  EXPECT_TRUE(waitUntil([&] { return frameOnScreen(x, y, w, h) && w == 312; }));
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{kX, kY, 312, 238}));
}

TEST_F(FramedWindow, WithMaximiseDisabledADoubleClickOnTheCaptionStartsAMove) {
  open(kX, kY, 200);
  window->disableMaximize();
  EXPECT_FALSE(window->maximizeButton->item2DRealisation()->visible);
  // The checks run inside the double click because a move lasts only as long as the button is
  // held; after the release there would be nothing left to see.
  ASSERT_TRUE(doubleClickAt(kX + 100, kY + 15, [&] {
    EXPECT_FALSE(window->maximized);
    EXPECT_TRUE(window->moving) << "the second press starts a move";
  }));
}

TEST_F(FramedWindow, ADoubleClickOnTheCaptionMaximisesAndRestores) {
  open(kX, kY, 200);
  ASSERT_TRUE(doubleClickAt(kX + 100, kY + 15));
  EXPECT_TRUE(window->maximized);
  // The frame now starts at the top of the work area, so the caption is at row 15 of the screen
  // and no longer at kY + 15.
  ASSERT_TRUE(doubleClickAt(kX + 100, 15));  // on the caption, where it is now
  EXPECT_FALSE(window->maximized);
}

// Kept at namespace scope so that the action below can count without capturing anything.
int rightDoubleClicks = 0;

TEST_F(FramedWindow, ARightDoubleClickOnTheCaptionRunsItsActionAndFocusesTheFrame) {
  open(kX, kY, 200);
  // The action is a static member, one for all framed windows, so the old one is kept to be put
  // back after the clicks.
  auto saved = RyExWindow::captionRightDoubleClickAction;
  RyExWindow::captionRightDoubleClickAction = [](RyExWindow*) { ++rightDoubleClicks; };
  rightDoubleClicks = 0;
  pointerTo(kX + 100, kY + 15);
  frames(2);
  // On a slow machine the two clicks may come too far apart to count as a double click, so there
  // are up to three attempts, ending with the first that works.
  for (int attempt = 0; attempt < 3 && rightDoubleClicks == 0; ++attempt) {
    for (int click = 0; click < 2; ++click) {
      XTestFakeButtonEvent(server.dpy(), 3, True, CurrentTime);
      server.sync();
      // The press must be seen before the frame runs, and the release likewise, or a frame could
      // miss a change and the four steps would not make two clicks.
      ASSERT_TRUE(keyChangeSeen(plat::VK_RBUTTON, true));
      frames(1);
      XTestFakeButtonEvent(server.dpy(), 3, False, CurrentTime);
      server.sync();
      ASSERT_TRUE(keyChangeSeen(plat::VK_RBUTTON, false));
      frames(1);
    }
    frames(2);
    noDoubleClick();
  }
  RyExWindow::captionRightDoubleClickAction = saved;
  EXPECT_EQ(rightDoubleClicks, 1);
  // The left button's drag gives the focus to the client, but here it stays with the frame.
  EXPECT_EQ(globalEngine->currentInput().focusStage, window->frame);
}

TEST_F(FramedWindow, MinimiseAsksTheWindowManagerOrLeavesTheWindowAsItIs) {
  open(kX, kY, 200);
  window->onMinimizeClick(RyEventState());
  // Without a manager nobody carries out the request. The window must then not be marked as
  // minimised, since it is still on the screen.
  if (!plat::windowManagerRunning()) {
    EXPECT_FALSE(window->minimized);
    frames(2);
    EXPECT_TRUE(server.mapped(window->frame));
    return;
  }
  EXPECT_TRUE(window->minimized);
  EXPECT_TRUE(waitUntil([&] { return !server.mapped(window->frame); }));
  EXPECT_TRUE(waitUntil([&] { return frameIconic(); }));
  // Restored by the manager: the frame is shown again and no longer minimised.
  activateFrame();
  EXPECT_TRUE(waitUntil([&] {
    // Frames have to run while waiting, because the window learns of its restoring only through
    // them.
    frames(1);
    return server.mapped(window->frame) && !window->minimized;
  }));
}

// The manager's close (WM_DELETE_WINDOW, through the manager when one runs)
// and Alt+F4 (the manager's binding, or the window's own key without one)
// ask as the close button does: one close on the client stage, and the
// window stays until its owner acts.
TEST_F(FramedWindow, ACloseAskedByTheSystemActsAsTheCloseButton) {
  const char* ways[] = {"the close request", "Alt+F4"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    open(kX, kY, 200);
    if (way == ways[0]) {
      requestClose();
    } else {
      window->setFocus();
      // The comma runs a frame and then gives the focus test as the result. The keys are sent only
      // afterwards, as they go to whichever window has the focus.
      ASSERT_TRUE(waitUntil([&] { return frames(1), focusedInFrame(); }))
          << "the window did not get the focus";
      pressAltF4();
    }
    EXPECT_TRUE(waitUntil([&] {
      frames(1);
      return closes > 0;
    }));
    // Three more frames leave time for a second close from the same request, which the exact count
    // would then show.
    frames(3);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(server.mapped(window->frame));
    // Each way gets a fresh window, so the teardown is done by hand here and the fields are
    // cleared. The fixture's own teardown after the last pass then finds no window left.
    TearDown();
    window = nullptr;
    clientConnector = frameConnector = nullptr;
    closes = frameCloses = 0;
  }
}

}  // namespace

namespace {

// A panel that keeps the top 100 rows of the screen for itself.
class TopPanel {
 public:
  explicit TopPanel(Server& server) : server(server) {
    Display* dpy = server.dpy();
    xid = XCreateSimpleWindow(dpy, server.root(), 0, 0, 1280, 100, 0, 0, 0);
    // The order is left, right, top, bottom, so only the top is reserved. The items are longs
    // because Xlib expects that for format 32.
    long strut[4] = {0, 0, 100, 0};
    XChangeProperty(dpy, xid, XInternAtom(dpy, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(strut), 4);
    Atom dock = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(dpy, xid, XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&dock), 1);
    // Mapped only after both properties are set, so that the manager finds them when it takes the
    // window on.
    XMapWindow(dpy, xid);
    server.sync();
  }
  ~TopPanel() {
    // With the window its reservation goes too, and the work area can grow back to the full
    // screen.
    XDestroyWindow(server.dpy(), xid);
    server.sync();
  }

 private:
  Server& server;
  Window xid;
};

TEST_F(FramedWindow, TheWorkAreaComesFromTheWindowManagerAndHoldsTheFrame) {
  // When a manager was asked for, its absence is a failure; otherwise the test would quietly take
  // the branch for a bare screen.
  if (std::getenv("QUINTEL_TEST_WM")) {
    ASSERT_TRUE(plat::windowManagerRunning());
  }
  if (!plat::windowManagerRunning()) {
    plat::Rect area = plat::workArea();
    EXPECT_EQ(
        (std::vector<int>{area.left, area.top, area.right, area.bottom}),
        (std::vector<int>{0, 0, DisplayWidth(server.dpy(), 0), DisplayHeight(server.dpy(), 0)}))
        << "the screen without a manager";
    return;
  }
  auto panel = std::make_unique<TopPanel>(server);
  // The manager reads the reservation in its own time. Opening before that would place the frame
  // by the old work area.
  ASSERT_TRUE(waitUntil([] { return plat::workArea().top == 100; }));
  // Row 20 lies under the panel, so the frame has to be pushed down to 100.
  open(kX, 20, 200);
  int x, y, w, h;
  EXPECT_TRUE(waitUntil([&] { return frameOnScreen(x, y, w, h) && y == 100; })) << y;
  EXPECT_EQ(locked([&] { return window->frame->y; }), 100) << "kept inside the work area";
  window->toggleMaximize(RyEventState());
  // Maximised, the frame fills what the panel leaves: 924 rows from 100 down, 1024 in all.
  EXPECT_TRUE(waitUntil([&] { return frameOnScreen(x, y, w, h) && y == 100 && h == 924; }))
      << x << ", " << y << ", " << w << " x " << h;
  window->toggleMaximize(RyEventState());
  panel.reset();
  EXPECT_TRUE(waitUntil([] { return plat::workArea().top == 0; })) << "read again after a change";
}

}  // namespace
