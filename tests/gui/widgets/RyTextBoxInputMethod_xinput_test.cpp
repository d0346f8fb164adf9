// A real input method: an XIM server with a Japanese conversion engine
// (uim-xim with anthy) runs on the test display; a child process of this
// program, started with XMODIFIERS naming the server, types romaji into a
// focused text box through XTEST, converts and commits, and the box holds
// the converted text. Skipped when the server cannot run here.
#include "gui/core/engine_support.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <X11/keysym.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <cstring>
#include <string>
#include <vector>

#include "gui/core/RyFrameLoop.h"
#include "gui/core/RyStageItem.h"
#include "gui/widgets/RyTextBox.h"
#include "platform/cp932.h"
#include "platform/keyboard.h"

extern char** environ;

using namespace testsupport;

namespace {

const char* kChildFlag = "QUINTEL_IME_CHILD";

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            bool quiet) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  for (const std::string& s : extraEnv) env.push_back(s);
  std::vector<char*> envp, argv;
  for (auto& s : env) envp.push_back(const_cast<char*>(s.c_str()));
  envp.push_back(nullptr);
  for (auto& s : args) argv.push_back(const_cast<char*>(s.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Whether the root window lists the server among the input methods and the
// server holds its selection (a server that ended leaves its name listed).
bool serverListed(Display* dpy, const char* name) {
  Atom servers = XInternAtom(dpy, "XIM_SERVERS", False);
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), servers, 0, 1024, False, XA_ATOM, &type,
                         &format, &n, &after, &data) == Success && data) {
    auto* atoms = reinterpret_cast<Atom*>(data);
    for (unsigned long i = 0; i < n && !found; ++i) {
      char* atomName = XGetAtomName(dpy, atoms[i]);
      found = atomName && std::strstr(atomName, name) &&
              XGetSelectionOwner(dpy, atoms[i]) != None;
      if (atomName) XFree(atomName);
    }
    XFree(data);
  }
  return found;
}

TEST(InputMethod, RomajiConvertedByTheServerArrivesAsTheResultText) {
  if (std::getenv(kChildFlag)) GTEST_SKIP() << "the child runs the other test";
  if (locale_t ja = newlocale(LC_CTYPE_MASK, "ja_JP.UTF-8", nullptr))
    freelocale(ja);
  else
    GTEST_SKIP() << "no ja_JP.UTF-8 locale (scripts/setup.sh makes it)";
  Server server;
  std::string home = "/tmp/quintel-uim-" + std::to_string(getpid());
  std::string mkdir = "mkdir -p " + home;
  ASSERT_EQ(std::system(mkdir.c_str()), 0);
  pid_t im = spawn({"uim-xim", "--engine=anthy"}, {"LC_ALL=ja_JP.UTF-8", "HOME=" + home}, true);
  if (!im) GTEST_SKIP() << "uim-xim is not installed";
  // The server reads its conversion engine's dictionaries first: on a busy
  // machine that takes a while.
  bool ended = false;
  bool listed = waitUntil([&] {
    ended = ended || waitpid(im, nullptr, WNOHANG) == im;
    return ended || serverListed(server.dpy(), "@server=uim");
  }) && !ended;
  int status = -1;
  if (listed) {
    pid_t child = spawn({"/proc/self/exe", "--gtest_filter=InputMethod.Child"},
                        {std::string(kChildFlag) + "=1", "XMODIFIERS=@im=uim", "LC_ALL=ja_JP.UTF-8", "HOME=" + home},
                        false);
    ASSERT_NE(child, 0);
    waitpid(child, &status, 0);
  }
  if (!ended) {
    kill(im, SIGTERM);
    waitpid(im, nullptr, 0);
  }
  std::string rm = "rm -rf " + home;
  EXPECT_EQ(std::system(rm.c_str()), 0);
  if (!listed) GTEST_SKIP() << "uim-xim did not come up";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Types one key at a time: each waits until the input method has answered
// the one before. The window thread hands a press to the input method and
// waits for its answer before it reads on, so once the key's release (the
// last event sent) shows in the key-state buffer, the server has taken the
// press. Keys sent ahead instead pile up in the window thread's queue while
// the server is slow, and reach the input method only as fast as it answers.
class Typist {
 public:
  explicit Typist(Server& s) : server(s) {}
  void key(KeySym sym, bool shift = false) {
    Display* dpy = server.dpy();
    uint8_t last = shift ? uint8_t(plat::VK_SHIFT) : virtualKeyOf(sym);
    uint8_t toggle = globalEngine->systemState().keyState(last) & 0x01;
    KeyCode shiftCode = XKeysymToKeycode(dpy, XK_Shift_L);
    if (shift) XTestFakeKeyEvent(dpy, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, sym), True, CurrentTime);
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, sym), False, CurrentTime);
    if (shift) XTestFakeKeyEvent(dpy, shiftCode, False, CurrentTime);
    server.sync();
    bool released = waitUntil([&] {
      runFrameSteps(globalEngine);
      uint8_t state = globalEngine->systemState().keyState(last);
      return (state & 0x01) != toggle && !(state & 0x80);  // pressed once, and up again
    });
    EXPECT_TRUE(released) << "the window thread never read the release of " << XKeysymToString(sym);
  }

 private:
  static uint8_t virtualKeyOf(KeySym sym) {
    if (sym >= XK_a && sym <= XK_z) return uint8_t('A' + (sym - XK_a));
    return sym == XK_Return ? 0x0D : sym == XK_space ? 0x20 : 0;
  }
  Server& server;
};

TEST(InputMethod, Child) {
  if (!std::getenv(kChildFlag)) GTEST_SKIP() << "run by the test above with the server";
  Server server;
  XTestFakeMotionEvent(server.dpy(), -1, 100, 60, CurrentTime);
  RyStageBase* top = openTop(40, 40, 500, 40, true);
  auto* box = new RyTextBox("");
  ASSERT_EQ(top->addChild(box->asStage(), true), 1);
  box->onAttached();
  box->moveTo(10, 10);
  box->setFocus();
  for (int i = 0; i < 5; ++i) runFrameSteps(globalEngine);
  ASSERT_TRUE(waitUntil([&] {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(server.dpy(), &focus, &revert);
    return focus == Server::xid(box->stageRealisation());
  }));
  Typist typist(server);
  typist.key(XK_a);
  EXPECT_EQ(box->getText().toStdString(), "a") << "the input method is off: keys type";
  typist.key(XK_space, true);  // on
  for (KeySym k : {XK_n, XK_i, XK_h, XK_o, XK_n, XK_n})
    typist.key(k);
  EXPECT_EQ(box->getText().toStdString(), "a") << "composing types nothing";
  EXPECT_TRUE(locked([&] { return box->stageRealisation()->imeOpen; }));
  typist.key(XK_Return);  // commit the kana
  // The input method server may take a while to answer on a busy machine.
  waitUntil([&] {
    runFrameSteps(globalEngine);
    return box->getText().toStdString().size() > 1;
  });
  std::string text = box->getText().toStdString();
  EXPECT_EQ(text, "a" + plat::utf8ToCp932("にほん")) << plat::cp932ToUtf8(text);
  EXPECT_EQ(box->getCaret(), int(text.size()));

  for (KeySym k : {XK_k, XK_a, XK_n, XK_j, XK_i})
    typist.key(k);
  typist.key(XK_space);   // convert
  typist.key(XK_Return);  // commit the first candidate
  // The conversion engine may take a while to answer on a busy machine.
  waitUntil([&] {
    runFrameSteps(globalEngine);
    return box->getText().toStdString().size() > text.size();
  });
  std::string converted = box->getText().toStdString().substr(text.size());
  EXPECT_FALSE(converted.empty());
  EXPECT_NE(converted, plat::utf8ToCp932("かんじ")) << plat::cp932ToUtf8(converted);
  for (size_t i = 0; i < converted.size(); i += 2)
    EXPECT_TRUE(isDoubleByteCharAt(RyString(converted), int(i))) << plat::cp932ToUtf8(converted);
  text = box->getText().toStdString();
  int x = locked([] { return globalEngine->imeX(); });
  EXPECT_EQ(x, box->textWidth(box->getText()) + 2) << "the composition point follows the caret";
  delete box;
  delete top;
  freeDeletedObjects();
}

}  // namespace
