// The program itself, run as a child process on the test display: its
// window and widgets as the X server has them, gliders stamped by clicks and
// drags with the keys held, the direction and board buttons, and closing.
#include "program_support.h"  // gtest before Xlib

#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>

using namespace program_test;

namespace {

enum Widget { ClickLabel, DirectionButton, KeysLabel, InitialiseButton, BlackButton, Board };

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

int diffCount(const Capture& a, const Capture& b) {
  int n = 0;
  for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
    n += a.pixels[i] != b.pixels[i];
  return n;
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(program.start()) << "the program's window did not appear"; }

  // "真っ黒", then the pointer off the buttons.
  void blackenBoard() {
    program.clickWidget(BlackButton, 25, 8);
    moveOff();
    ASSERT_TRUE(program.boardTurnsBlack());
  }
  // Below the board's visible rows, off the window.
  void moveOff() { program.pointerTo(50, 950); }
  std::vector<Lit> gliderAfterClick(int x, int y, const std::vector<unsigned long>& keys) {
    program.clickWidget(Board, x, y, keys);
    std::vector<Lit> lit;
    waitFor([&] { return !(lit = program.litCells()).empty(); }, kComesWithinMs);
    return lit;
  }
  // On a black board, a glider stamped after the input sent before it: the
  // program takes input in the order sent, so once the glider shows, all of
  // that input has been taken. False when nothing but the glider is lit.
  bool onlyTheMarkerGliderShows() {
    std::vector<Lit> lit = gliderAfterClick(40, 20, {});
    moveOff();
    if (lit.empty()) ADD_FAILURE() << "the program took no click on the board";
    bool others = false;
    for (const Lit& cell : lit) others |= std::abs(cell.x - cell.y - 20) > 2;
    return !lit.empty() && lit.size() <= 5u && !others;
  }
  Capture face(Widget w) { return program.capture(program.screenRect(program.widgets[w])); }
  bool sownInThreeColours() {
    bool red = false, green = false, blue = false;
    for (const Lit& cell : program.litCells()) {
      red |= cell.rgb == kRed;
      green |= cell.rgb == kGreen;
      blue |= cell.rgb == kBlue;
    }
    return red && green && blue;
  }

  RunningProgram program;
};

// On a busy machine a pass takes long, and taps, remote desktops and input
// tools send a press and its release back to back: nothing of it is lost.
class SlowProgram : public Program {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program.start(kSlowPassMs)) << "the program's window did not appear";
  }
  static constexpr int kSlowPassMs = 100;
};

TEST_F(SlowProgram, ClicksKeysAndDragsSentAtOnceAreAllSeen) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    blackenBoard();
    program.clickWidget(InitialiseButton, 25, 8);
    moveOff();
    EXPECT_TRUE(waitFor([&] { return sownInThreeColours(); }, kComesWithinMs)) << "the board is sown again";
  }

  blackenBoard();
  std::vector<Lit> lit = gliderAfterClick(100, 60, {XK_a});
  moveOff();
  ASSERT_FALSE(lit.empty()) << "a tap with A held stamps a glider";
  for (const Lit& cell : lit) EXPECT_EQ(cell.rgb, kRed);

  blackenBoard();
  ScreenRect board = program.screenRect(program.widgets[Board]);
  program.pointerTo(board.x + 100, board.y + 100);
  program.button(true);
  program.pointerTo(board.x + 300, board.y + 100);
  program.button(false);
  moveOff();
  int left = 500, right = 0;
  EXPECT_TRUE(waitFor(
      [&] {
        for (const Lit& cell : program.litCells()) {
          left = std::min(left, cell.x);
          right = std::max(right, cell.x);
        }
        return right - left > 150;
      },
      kComesWithinMs))
      << "a glider where the drag starts and one where it ends: " << left << ".." << right;

  ScreenRect frame = program.screenRect(program.frame);
  program.pointerTo(frame.x + 150, frame.y + 14);
  program.doubleClick(3);
  EXPECT_TRUE(waitFor([&] { return program.topLevels().size() == 2; }, kComesWithinMs))
      << "a right double click on the caption opens the credits";
}

// Far more clicks than passes: each is taken in its turn, none is lost or
// cut in half, and the click made after them all is seen as soon as they are.
TEST_F(SlowProgram, ABacklogOfClicksIsTakenWholeInOrder) {
  moveOff();
  Capture before = face(DirectionButton);
  ScreenRect button = program.screenRect(program.widgets[DirectionButton]);
  program.pointerTo(button.x + 8, button.y + 8);
  for (int click = 0; click < 201; ++click) {
    program.button(true);
    program.button(false);
  }
  blackenBoard();
  EXPECT_NE(face(DirectionButton).pixels, before.pixels) << "an odd number of toggles";
}

TEST_F(Program, TheWindowAndItsWidgetsStandAtTheirPlaces) {
  ScreenRect frame = program.screenRect(program.frame);
  EXPECT_EQ((std::vector<int>{frame.x, frame.y, frame.w, frame.h}),
            (std::vector<int>{300, 300, 512, 554}));
  int x, y, w, h;
  ASSERT_TRUE(program.server.geometry(program.client, x, y, w, h));
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{6, 28, 500, 516}));
  EXPECT_EQ(program.server.property(program.frame, "_NET_WM_NAME"), "Quintel");

  const std::vector<int> places[] = {{0, 0, 120, 16},  {125, 0, 16, 16}, {146, 0, 170, 16},
                                     {316, 0, 50, 16}, {371, 0, 50, 16}, {0, 16, 500, 516}};
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(program.server.geometry(program.widgets[size_t(i)], x, y, w, h));
    EXPECT_EQ((std::vector<int>{x, y, w, h}), places[i]) << "widget " << i;
  }
}

TEST_F(Program, AClickStampsAGliderInTheColourOfTheKeysHeld) {
  struct Case {
    std::vector<unsigned long> keys;
    uint32_t colour;
  } cases[] = {{{}, kWhite},    {{XK_a}, kRed},       {{XK_s}, kGreen},
               {{XK_d}, kBlue}, {{XK_a, XK_s}, kRed}, {{XK_s, XK_d}, kGreen}};
  for (const Case& c : cases) {
    blackenBoard();
    // A right-and-down glider keeps x - y as it travels.
    std::vector<Lit> lit = gliderAfterClick(100, 60, c.keys);
    moveOff();
    ASSERT_FALSE(lit.empty()) << std::hex << c.colour;
    EXPECT_LE(lit.size(), 5u);
    for (const Lit& cell : lit) {
      EXPECT_EQ(cell.rgb, c.colour) << std::hex << c.colour;
      EXPECT_NEAR(cell.x - cell.y, 40, 2) << cell.x << "," << cell.y;
    }
  }
}

TEST_F(Program, TheDirectionButtonTurnsTheGliderAndBack) {
  moveOff();
  Capture right = face(DirectionButton);
  program.clickWidget(DirectionButton, 8, 8);
  moveOff();
  ASSERT_TRUE(waitFor([&] { return face(DirectionButton).pixels != right.pixels; }, kComesWithinMs))
      << "the caption changed";

  blackenBoard();
  // A left-and-down glider keeps x + y as it travels.
  std::vector<Lit> lit = gliderAfterClick(300, 60, {});
  ASSERT_FALSE(lit.empty());
  for (const Lit& cell : lit) EXPECT_NEAR(cell.x + cell.y, 362, 3) << cell.x << "," << cell.y;

  program.clickWidget(DirectionButton, 8, 8);
  moveOff();
  EXPECT_TRUE(waitFor([&] { return face(DirectionButton).pixels == right.pixels; }, kComesWithinMs))
      << "the first caption again: " << diffCount(face(DirectionButton), right) << " pixels differ";
  blackenBoard();
  lit = gliderAfterClick(100, 60, {});
  ASSERT_FALSE(lit.empty());
  for (const Lit& cell : lit) EXPECT_NEAR(cell.x - cell.y, 40, 2) << cell.x << "," << cell.y;
}

TEST_F(Program, ABlackBoardStaysBlackAndInitialiseSowsTheThreeWorldsAgain) {
  blackenBoard();
  ASSERT_TRUE(onlyTheMarkerGliderShows());
  // Generations go by: the glider travels, and nothing else comes to life.
  int startX = 500;
  for (const Lit& cell : program.litCells()) startX = std::min(startX, cell.x);
  std::vector<Lit> lit;
  ASSERT_TRUE(waitFor(
      [&] {
        lit = program.litCells();
        return !lit.empty() && std::all_of(lit.begin(), lit.end(), [&](const Lit& cell) {
          return cell.x > startX + 2;
        });
      },
      kComesWithinMs))
      << "the glider travels";
  EXPECT_LE(lit.size(), 5u) << "nothing but the glider";

  program.clickWidget(InitialiseButton, 25, 8);
  moveOff();
  EXPECT_TRUE(waitFor([&] { return sownInThreeColours(); }, kComesWithinMs));
}

TEST_F(Program, ADragStampsGlidersAlongItsPathAndAMoveWithoutTheButtonNothing) {
  blackenBoard();
  ScreenRect board = program.screenRect(program.widgets[Board]);
  for (int x = 100; x <= 400; x += 30) {
    program.pointerTo(board.x + x, board.y + 100);
    usleep(20000);
  }
  EXPECT_TRUE(onlyTheMarkerGliderShows()) << "moved without the button";
  blackenBoard();

  program.pointerTo(board.x + 100, board.y + 100);
  program.button(true);
  for (int x = 130; x <= 400; x += 30) {
    program.pointerTo(board.x + x, board.y + 100);
    usleep(30000);
  }
  program.button(false);
  moveOff();
  // The last stamps reach the screen with a later frame: a loaded machine may
  // read the board before it shows them all.
  std::size_t count = 0;
  int spread = 0;
  waitFor(
      [&] {
        std::vector<Lit> lit = program.litCells();
        int left = 500, right = 0;
        for (const Lit& cell : lit) {
          left = std::min(left, cell.x);
          right = std::max(right, cell.x);
        }
        count = lit.size();
        spread = right - left;
        return count > 20u && spread > 150;
      },
      kComesWithinMs);
  EXPECT_GT(count, 20u) << "gliders along the drag";
  EXPECT_GT(spread, 150) << "spread along the path";
}

TEST_F(Program, NeitherTheCaptionBarNorTheEdgesNorTheMaximiseSpotChangeTheSize) {
  blackenBoard();
  ScreenRect before = program.screenRect(program.frame);
  // A double click on the caption bar, away from the buttons.
  program.pointerTo(before.x + 150, before.y + 14);
  for (int i = 0; i < 2; ++i) {
    program.button(true);
    program.button(false);
  }
  // Where the maximise button would stand, left of the close button.
  program.pointerTo(before.x + 462, before.y + 14);
  program.button(true);
  program.button(false);
  // A drag from the right edge and one from the bottom edge.
  for (auto [ex, ey, dx, dy] : {std::tuple{509, 277, 60, 0}, std::tuple{256, 550, 0, 60}}) {
    program.pointerTo(before.x + ex, before.y + ey);
      program.button(true);
    program.pointerTo(before.x + ex + dx, before.y + ey + dy);
    usleep(100000);
    program.button(false);
  }
  moveOff();
  ASSERT_TRUE(onlyTheMarkerGliderShows());
  ScreenRect after = program.screenRect(program.frame);
  EXPECT_EQ((std::vector<int>{after.x, after.y, after.w, after.h}),
            (std::vector<int>{before.x, before.y, before.w, before.h}));
  int x, y, w, h;
  ASSERT_TRUE(program.server.geometry(program.client, x, y, w, h));
  EXPECT_EQ((std::vector<int>{w, h}), (std::vector<int>{500, 516}));
}

TEST_F(Program, TheCaptionsCloseButtonEndsTheProgramWithExitCodeZero) {
  ScreenRect frame = program.screenRect(program.frame);
  program.pointerTo(frame.x + 491, frame.y + 14);
  program.button(true);
  program.button(false);
  EXPECT_EQ(program.exitStatus(kComesWithinMs), 0);
}

// What the system does to the window ends the program as its close button
// does: the window manager's close (WM_DELETE_WINDOW, through the manager when
// one runs), Alt+F4 (the manager's binding, or the window's own key without
// one) and another client destroying the frame.
enum class Outside { CloseRequest, AltF4, FrameDestroyed };

class ProgramClosedFromOutside : public Program, public ::testing::WithParamInterface<Outside> {
 protected:
  void requestClose() {
    Display* dpy = program.dpy();
    bool manager = std::getenv("QUINTEL_TEST_WM") != nullptr;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = program.frame;
    ev.xclient.format = 32;
    if (manager) {
      ev.xclient.message_type = XInternAtom(dpy, "_NET_CLOSE_WINDOW", False);
      ev.xclient.data.l[0] = CurrentTime;
      ev.xclient.data.l[1] = 2;
      XSendEvent(dpy, program.server.root(), False,
                 SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    } else {
      ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
      ev.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
      ev.xclient.data.l[1] = CurrentTime;
      XSendEvent(dpy, program.frame, False, NoEventMask, &ev);
    }
    program.server.sync();
  }
  // A click on the first label gives the window the focus (the pointer's
  // window has it without a manager) and changes nothing.
  void altF4() {
    program.clickWidget(ClickLabel, 10, 8);
    for (unsigned long sym : {XK_Alt_L, XK_F4}) program.key(sym, true);
    for (unsigned long sym : {XK_F4, XK_Alt_L}) program.key(sym, false);
  }
};

TEST_P(ProgramClosedFromOutside, EndsWithExitCodeZero) {
  switch (GetParam()) {
    case Outside::CloseRequest: requestClose(); break;
    case Outside::AltF4: altF4(); break;
    case Outside::FrameDestroyed:
      XDestroyWindow(program.dpy(), program.frame);
      program.server.sync();
      break;
  }
  EXPECT_EQ(program.exitStatus(kComesWithinMs), 0);
}

std::string nameOf(const ::testing::TestParamInfo<Outside>& info) {
  const char* names[] = {"CloseRequest", "AltF4", "FrameDestroyed"};
  return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Ways, ProgramClosedFromOutside,
                         ::testing::Values(Outside::CloseRequest, Outside::AltF4,
                                           Outside::FrameDestroyed),
                         nameOf);

}  // namespace
