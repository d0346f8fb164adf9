#pragma once
// The text box focused in a top window, for the tests that type into it:
// keys held through XTEST until the engine's key table shows them, key-down
// events handed to the box, and shell commands (xclip) with their output.
#include "gui/core/pointer_support.h"  // gtest before Xlib

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "gui/core/RyFrameLoop.h"
#include "gui/core/RyImage.h"
#include "gui/core/RyStageItem.h"
#include "gui/widgets/RyTextBox.h"
#include "platform/clipboard.h"
#include "platform/cp932.h"
#include "platform/keyboard.h"

namespace testsupport {

constexpr int kTopX = 40, kTopY = 40;
constexpr uint8_t kBack = 0x08, kEnter = 0x0D, kEscape = 0x1B, kTab = 0x09, kEnd = 0x23,
                  kHome = 0x24, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28,
                  kDelete = 0x2E;

inline std::string sjis(const char* utf8) { return plat::utf8ToCp932(utf8); }

// Output of a shell command, with a time limit of its own.
inline std::string shell(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

class TextBoxKeys : public PointerTest {
 protected:
  void SetUp() override {
    XTestFakeMotionEvent(server.dpy(), -1, kTopX + 100, kTopY + 20, CurrentTime);
    server.sync();
    top = openTop(kTopX, kTopY, 500, 40, true);
    box = new RyTextBox("");
    ASSERT_EQ(top->addChild(box->asStage(), true), 1);
    box->onAttached();
    box->moveTo(10, 10);
    box->setFocus();
    frames(3);
    ASSERT_TRUE(waitUntil([&] {
      Window focus = 0;
      int revert = 0;
      XGetInputFocus(server.dpy(), &focus, &revert);
      return focus == Server::xid(box->stageRealisation());
    }));
  }
  void TearDown() override {
    auto keys = held;
    for (auto [sym, vk] : keys) hold(sym, vk, false);
    if (capsOn()) toggleCaps();
    delete box;
    delete top;
    freeDeletedObjects();
  }
  uint8_t keyState(int vk) { return globalEngine->systemState().keyState(vk); }
  // Holds or lets go of a key until the engine's key table shows it: polls
  // take it there, as the passes would (no events are made of it).
  void hold(KeySym sym, int vk, bool down) {
    XTestFakeKeyEvent(server.dpy(), XKeysymToKeycode(server.dpy(), sym), down, CurrentTime);
    server.sync();
    ASSERT_TRUE(keyChangeSeen(vk, down)) << vk;
    ASSERT_TRUE(waitUntil([&] {
      globalEngine->pollInput();
      return ((keyState(vk) & 0x80) != 0) == down;
    })) << vk;
    if (down)
      held.emplace_back(sym, vk);
    else
      held.erase(std::remove_if(held.begin(), held.end(), [&](auto& h) { return h.first == sym; }),
                 held.end());
  }
  bool capsOn() { return keyState(plat::VK_CAPITAL) == 1; }
  void toggleCaps() {
    bool was = capsOn();
    hold(XK_Caps_Lock, plat::VK_CAPITAL, true);
    hold(XK_Caps_Lock, plat::VK_CAPITAL, false);
    ASSERT_TRUE(waitUntil([&] { return capsOn() != was; }));
  }
  void ctrl(KeySym letter, int vk) {
    hold(XK_Control_L, plat::VK_CONTROL, true);
    hold(letter, vk, true);
    press(uint8_t(vk));
    hold(letter, vk, false);
    hold(XK_Control_L, plat::VK_CONTROL, false);
  }
  // The key-down event of a key, handed to the box.
  void press(uint8_t vk) {
    RyEventState e;
    e.kind = RY_EVENT_KEY_DOWN;
    e.virtualKey = vk;
    e.stage = box->stageRealisation();
    e.widget = box;
    box->onKeyDown(e);
  }
  void type(const std::string& letters) {
    for (char c : letters) press(uint8_t(c >= 'a' && c <= 'z' ? c - 0x20 : c));
  }
  void select(int anchor, int end) {
    box->setCaretAndSelection(end, anchor, end);
    box->refresh();
  }
  std::string text() { return box->getText().toStdString(); }

  RyStageBase* top = nullptr;
  RyTextBox* box = nullptr;
  std::vector<std::pair<KeySym, int>> held;
};

}  // namespace testsupport
