// The program with its credit dialog open, and the program on servers that
// refuse it or go away: the dialog is a modal dialog of the program's window
// for the window manager; whatever takes the program's window, the dialog's
// connection or the server away ends the program with a status, never by a
// signal; a refused connection and a font configuration without fonts are
// each said in one line.
#include "program_support.h"  // before Xlib

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/virtual_display.h"

using namespace program_test;

namespace {

const char kLostLine[] = "quintel: the connection to the X server was lost\n";

// The dialog's frame: the program's mapped top-level window besides its own.
unsigned long dialogOf(RunningProgram& program) {
  for (unsigned long w : program.topLevels())
    if (w != program.frame) return w;
  return 0;
}

// A right double click on the caption bar; the dialog's frame once it is
// shown, else 0.
unsigned long openCredits(RunningProgram& program) {
  ScreenRect frame = program.screenRect(program.frame);
  program.pointerTo(frame.x + 200, frame.y + 14);
  program.doubleClick(3);
  unsigned long dialog = 0;
  waitFor([&] { return (dialog = dialogOf(program)) != 0; }, kComesWithinMs);
  return dialog;
}

std::vector<Atom> atomsOf(Display* dpy, Window xid, const char* name) {
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<Atom> out;
  if (XGetWindowProperty(dpy, xid, XInternAtom(dpy, name, False), 0, 64, False, XA_ATOM, &type,
                         &format, &n, &after, &data) == Success &&
      data && format == 32)
    out.assign(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + n);
  if (data) XFree(data);
  return out;
}

// The child of the root window that holds xid (the manager's frame of it,
// or xid itself without a manager).
Window topOf(testsupport::ServerBase& server, Window xid) {
  for (Window w = xid;;) {
    Window parent = server.parentOf(w);
    if (!parent || parent == server.root()) return w;
    w = parent;
  }
}

// Stacking order of the root's children, from the bottom.
int stackingPlace(testsupport::ServerBase& server, Window top) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  int place = -1;
  if (!XQueryTree(server.dpy(), server.root(), &root, &parent, &children, &n)) return place;
  for (unsigned i = 0; i < n; ++i)
    if (children[i] == top) place = int(i);
  if (children) XFree(children);
  return place;
}

class CreditsOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program.start());
    dialog = openCredits(program);
    ASSERT_NE(dialog, 0u) << "the credit dialog did not open";
  }
  RunningProgram program;
  unsigned long dialog = 0;
};

TEST_F(CreditsOpen, TheDialogIsAModalDialogOfTheProgramsWindow) {
  Window owner = 0;
  ASSERT_TRUE(XGetTransientForHint(program.dpy(), dialog, &owner));
  EXPECT_EQ(owner, program.frame);
  Atom modal = XInternAtom(program.dpy(), "_NET_WM_STATE_MODAL", False);
  std::vector<Atom> state = atomsOf(program.dpy(), dialog, "_NET_WM_STATE");
  EXPECT_NE(std::find(state.begin(), state.end(), modal), state.end());
}

// Under a window manager: a click on the disabled window below leaves the
// dialog above it.
TEST_F(CreditsOpen, AClickOnTheOwnerLeavesTheDialogAboveIt) {
  if (!std::getenv("QUINTEL_TEST_WM")) GTEST_SKIP() << "runs under a window manager";
  ScreenRect main = program.screenRect(program.frame), box = program.screenRect(dialog);
  int x = main.x + 10, y = main.y + 14;
  bool covered = x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
  if (covered) x = main.x + main.w - 10, y = main.y + main.h - 10;
  program.pointerTo(x, y);
  program.button(true);
  program.button(false);
  // The manager takes events in order: once it has framed a window mapped
  // after the click, it has handled the click.
  Display* dpy = program.dpy();
  Window marker = XCreateSimpleWindow(dpy, program.server.root(), 0, 0, 10, 10, 0, 0, 0);
  XMapWindow(dpy, marker);
  program.server.sync();
  EXPECT_TRUE(waitFor([&] { return program.server.parentOf(marker) != program.server.root(); },
                      kComesWithinMs));
  XDestroyWindow(dpy, marker);
  program.server.sync();
  EXPECT_GT(stackingPlace(program.server, topOf(program.server, dialog)),
            stackingPlace(program.server, topOf(program.server, program.frame)));
}

TEST_F(CreditsOpen, DestroyingTheProgramsWindowEndsTheDialogAndTheProgram) {
  XDestroyWindow(program.dpy(), program.frame);
  program.server.sync();
  EXPECT_EQ(program.exitStatus(kComesWithinMs), 0);
}

TEST_F(CreditsOpen, KillingTheDialogsClientEndsTheProgramWithStatusOne) {
  XKillClient(program.dpy(), dialog);
  program.server.sync();
  EXPECT_EQ(program.exitStatus(kComesWithinMs), 1);
  EXPECT_EQ(program.errorOutput(), kLostLine);
}

// A server of the test's own, ended with the signal while the dialog is open.
class ServerGoesWithCreditsOpen : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
    if (const char* d = std::getenv("DISPLAY")) savedDisplay = d;
    setenv("DISPLAY", server.name().c_str(), 1);
    program = std::make_unique<RunningProgram>();
    ASSERT_TRUE(program->start());
    ASSERT_NE(openCredits(*program), 0u) << "the credit dialog did not open";
  }
  void TearDown() override {
    program.reset();
    setenv("DISPLAY", savedDisplay.c_str(), 1);
  }
  // The test's own connection goes with the server: it must not end the test.
  static int keepGoing(Display*) { return 0; }
  static void stayAfterLoss(Display*, void*) {}
  void endServer() {
    XSetIOErrorHandler(keepGoing);
    XSetIOErrorExitHandler(program->dpy(), stayAfterLoss, nullptr);
    server.stop(GetParam());
  }

  testsupport::VirtualDisplay server;
  std::string savedDisplay;
  std::unique_ptr<RunningProgram> program;
};

TEST_P(ServerGoesWithCreditsOpen, TheProgramEndsWithItsLineAndStatusOne) {
  endServer();
  EXPECT_EQ(program->exitStatus(kComesWithinMs), 1) << program->errorOutput();
  EXPECT_EQ(program->errorOutput(), kLostLine);
}

INSTANTIATE_TEST_SUITE_P(Signals, ServerGoesWithCreditsOpen, ::testing::Values(SIGTERM, SIGKILL),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM ? "Term" : "Kill");
                         });

// An authority file of one MIT-MAGIC-COOKIE-1 entry for any address of the
// display number given (or of every number for the server's own).
void writeAuthority(const std::string& path, const std::string& number, unsigned char fill) {
  std::ofstream out(path, std::ios::binary);
  auto counted = [&](const std::string& bytes) {
    out.put(char(bytes.size() >> 8)).put(char(bytes.size() & 0xFF)) << bytes;
  };
  out.put(char(0xFF)).put(char(0xFF));  // any address
  counted("");
  counted(number);
  counted("MIT-MAGIC-COOKIE-1");
  counted(std::string(16, char(fill)));
}

TEST(ProgramRefused, AWrongCookieIsSaidInOneLineAndNotTriedAgain) {
  char folder[] = "/tmp/quintel-auth-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string serverAuth = std::string(folder) + "/server", clientAuth = std::string(folder) + "/client";
  writeAuthority(serverAuth, "", 0x11);
  testsupport::VirtualDisplay server("1280x1024x24", {"-auth", serverAuth});
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  writeAuthority(clientAuth, server.name().substr(1), 0x22);
  {
    RunningProgram program;
    program.environment = {"DISPLAY=" + server.name(), "XAUTHORITY=" + clientAuth};
    ASSERT_TRUE(program.launch());
    EXPECT_EQ(program.exitStatus(kComesWithinMs), 1);
    std::string said = program.errorOutput();
    std::string start = "quintel: the X display \"" + server.name() + "\" refused the connection: ";
    EXPECT_EQ(said.compare(0, start.size(), start), 0) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
  unlink(serverAuth.c_str());
  unlink(clientAuth.c_str());
  rmdir(folder);
}

TEST(ProgramWithoutFonts, SaysSoInOneLineAndGoesOn) {
  char name[] = "/tmp/quintel-fonts-XXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  const char empty[] = "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  ASSERT_EQ(write(fd, empty, sizeof empty - 1), ssize_t(sizeof empty - 1));
  close(fd);
  {
    RunningProgram program;
    program.environment = {std::string("FONTCONFIG_FILE=") + name};
    ASSERT_TRUE(program.start());
    const std::string line = "quintel: fontconfig finds no font with Japanese glyphs";
    std::string said = program.errorOutput();
    size_t first = said.find(line);
    EXPECT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find(line, first + 1), std::string::npos) << said;
    ScreenRect frame = program.screenRect(program.frame);
    program.pointerTo(frame.x + 491, frame.y + 14);
    program.button(true);
    program.button(false);
    EXPECT_EQ(program.exitStatus(kComesWithinMs), 0);
  }
  unlink(name);
}

}  // namespace
