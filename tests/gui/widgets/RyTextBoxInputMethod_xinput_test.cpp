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
#include <functional>
#include <initializer_list>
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

// Bounds of the waits for the server's states: last resorts only, each
// ended by the state it awaits. Its start reads dictionaries; its answers
// come from a process that gets its share of a machine that a dozen test
// programs may be keeping busy.
constexpr int kServerComesWithinMs = 60000;
constexpr int kServerAnswersWithinMs = 30000;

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
  }, kServerComesWithinMs) && !ended;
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
  if (ended) GTEST_SKIP() << "uim-xim cannot run here: it ended at start";
  ASSERT_TRUE(listed) << "uim-xim runs, but never listed itself among the input methods within "
                      << kServerComesWithinMs / 1000 << " s";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Whether the server shows a composition over the window: it draws the
// preedit into a window of its own, placed over the spot as a child of the
// window and mapped while there is something composed. No window of this
// program is an override-redirect child.
bool preeditShown(Server& server, unsigned long xid) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(server.dpy(), xid, &root, &parent, &children, &n)) return false;
  bool shown = false;
  for (unsigned i = 0; i < n && !shown; ++i) {
    XWindowAttributes a{};
    shown = XGetWindowAttributes(server.dpy(), children[i], &a) && a.override_redirect &&
            a.map_state == IsViewable;
  }
  if (children) XFree(children);
  return shown;
}

// Runs the frame loop until the state holds; a state that never comes is
// named in the failure, so that a run that fails tells where it stopped.
bool comes(const std::function<bool()>& state, const std::string& what) {
  bool came = waitUntil([&] {
    runFrameSteps(globalEngine);
    return state();
  }, kServerAnswersWithinMs);
  if (!came) ADD_FAILURE() << "never came: " << what;
  return came;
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
  bool key(KeySym sym, bool shift = false) {
    Display* dpy = server.dpy();
    uint8_t last = shift ? uint8_t(plat::VK_SHIFT) : virtualKeyOf(sym);
    uint8_t toggle = globalEngine->systemState().keyState(last) & 0x01;
    KeyCode shiftCode = XKeysymToKeycode(dpy, XK_Shift_L);
    if (shift) XTestFakeKeyEvent(dpy, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, sym), True, CurrentTime);
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, sym), False, CurrentTime);
    if (shift) XTestFakeKeyEvent(dpy, shiftCode, False, CurrentTime);
    server.sync();
    return comes(
        [&] {
          uint8_t state = globalEngine->systemState().keyState(last);
          return (state & 0x01) != toggle && !(state & 0x80);  // pressed once, and up again
        },
        std::string("the release of ") + (shift ? "Shift+" : "") + XKeysymToString(sym) +
            " (the input method answers each press before the next is read)");
  }
  bool type(std::initializer_list<KeySym> keys) {
    for (KeySym k : keys)
      if (!key(k)) return false;
    return true;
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
  unsigned long boxXid = Server::xid(box->stageRealisation());
  ASSERT_TRUE(comes([&] {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(server.dpy(), &focus, &revert);
    return focus == boxXid;
  }, "the keyboard focus in the box"));
  auto text = [&] { return box->getText().toStdString(); };
  Typist typist(server);
  ASSERT_TRUE(typist.key(XK_a));
  ASSERT_TRUE(comes([&] { return text() == "a"; }, "the a typed with the input method off"))
      << plat::cp932ToUtf8(text());
  ASSERT_TRUE(typist.key(XK_space, true));  // on
  EXPECT_FALSE(preeditShown(server, boxXid)) << "nothing composed yet";
  ASSERT_TRUE(typist.type({XK_n, XK_i, XK_h, XK_o, XK_n, XK_n}));
  ASSERT_TRUE(comes([&] { return preeditShown(server, boxXid); }, "the preedit of にほん"));
  EXPECT_EQ(text(), "a") << "composing types nothing";
  EXPECT_TRUE(locked([&] { return box->stageRealisation()->imeOpen; }));
  ASSERT_TRUE(typist.key(XK_Return));  // commit the kana
  std::string kana = "a" + plat::utf8ToCp932("にほん");
  ASSERT_TRUE(comes([&] { return text().size() >= kana.size(); }, "the kana committed by Return"))
      << plat::cp932ToUtf8(text());
  EXPECT_EQ(text(), kana) << plat::cp932ToUtf8(text());
  EXPECT_EQ(box->getCaret(), int(text().size()));

  EXPECT_FALSE(preeditShown(server, boxXid)) << "nothing composed after the commit";

  std::string before = text();
  ASSERT_TRUE(typist.type({XK_k, XK_a, XK_n, XK_j, XK_i}));
  ASSERT_TRUE(comes([&] { return preeditShown(server, boxXid); }, "the preedit of かんじ"));
  ASSERT_TRUE(typist.key(XK_space));   // convert
  ASSERT_TRUE(typist.key(XK_Return));  // commit the first candidate
  ASSERT_TRUE(comes([&] { return text().size() > before.size(); },
                    "the conversion of かんじ committed by Return"));
  std::string converted = text().substr(before.size());
  EXPECT_NE(converted, plat::utf8ToCp932("かんじ")) << plat::cp932ToUtf8(converted);
  for (size_t i = 0; i < converted.size(); i += 2)
    EXPECT_TRUE(isDoubleByteCharAt(RyString(converted), int(i))) << plat::cp932ToUtf8(converted);
  int x = locked([] { return globalEngine->imeX(); });
  EXPECT_EQ(x, box->textWidth(box->getText()) + 2) << "the composition point follows the caret";
  delete box;
  delete top;
  freeDeletedObjects();
}

}  // namespace
