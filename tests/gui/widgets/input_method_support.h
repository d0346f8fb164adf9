#pragma once
// A real input method for the tests: an XIM server with a Japanese
// conversion engine (uim-xim with anthy) on the test display, run by a child
// process of the test program that has XMODIFIERS naming it (the locale and
// its modifiers are set once per process), and keys typed one at a time.
#include "gui/core/engine_support.h"

#include <X11/keysym.h>

#include "gui/widgets/RyTextBox.h"
#include <sys/types.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport {

// Bounds of the waits for the server's states: last resorts only, each
// ended by the state it awaits. Its start reads dictionaries; its answers
// come from a process that gets its share of a machine that a dozen test
// programs may be keeping busy.
constexpr int kServerComesWithinMs = 60000;
constexpr int kServerAnswersWithinMs = 30000;

// Starts a program with the environment and extra variables; 0 when it
// cannot start. quiet: its output goes nowhere.
pid_t spawnProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                   bool quiet);

// Whether the root window lists the server among the input methods and the
// server holds its selection (a server that ended leaves its name listed).
bool serverListed(Display* dpy, const char* name);

// Whether the server shows a composition over the window (a child window of
// its own, override-redirect and mapped while something is composed).
bool preeditShown(Server& server, unsigned long xid);

// Runs the frame loop until the state holds; a state that never comes is
// named in the failure, so that a run that fails tells where it stopped.
bool comes(const std::function<bool()>& state, const std::string& what);

// Runs the frame loop until the stage's window has an input context: the
// program takes up a listed server once it answers, and keys typed before
// that go in plain.
bool inputContextComes(const RyStageBase* stage);

// Skips the calling test (returns the reason) where the Japanese locale the
// server needs is missing; empty when it is there.
std::string missingJapaneseLocale();

// The parent's side: runs this program's test filter in a child process with
// XMODIFIERS naming uim and the Japanese locale, and returns its wait status.
int runInputMethodChild(const std::string& filter, const std::string& home);

// The child's side: one uim-xim server with anthy, started on the display
// and listed there. Killed (and its process reaped) when let go.
class InputMethodServer {
 public:
  explicit InputMethodServer(Server& display) : server(display) {}
  ~InputMethodServer() { stop(SIGTERM); }
  InputMethodServer(const InputMethodServer&) = delete;
  InputMethodServer& operator=(const InputMethodServer&) = delete;

  // Starts it and waits until it is listed; false (with the reason) when it
  // ends or never lists itself.
  bool start(std::string* why);
  // Sends the signal; for one that ends it, waits until the process is gone
  // and the display has freed what it had (its selection no longer owned).
  void stop(int signal);
  pid_t pid() const { return pid_; }

 private:
  Server& server;
  pid_t pid_ = 0;
};

// A text box in a shown top-level window, with the keyboard focus; gone with
// its window when let go.
struct FocusedBox {
  FocusedBox() = default;
  ~FocusedBox();
  FocusedBox(const FocusedBox&) = delete;
  FocusedBox& operator=(const FocusedBox&) = delete;
  // Opens it and waits for the focus; false (a failure added) when it never came.
  bool open(Server& server);
  bool focused(Server& server) const;

  RyStageBase* top = nullptr;
  RyTextBox* box = nullptr;
  unsigned long xid = 0;
};

// Types one key at a time: each waits until the key's release shows in the
// engine's key-state buffer. The window thread hands a press to the input
// method and waits for its answer before it reads on, so the server has
// taken the press by then.
class Typist {
 public:
  explicit Typist(Server& s) : server(s) {}
  bool key(KeySym sym, bool shift = false);
  bool type(std::initializer_list<KeySym> keys);

 private:
  Server& server;
};

}  // namespace testsupport
