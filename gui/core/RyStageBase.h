#pragma once
// A surface backed by one window: the plain window stage and the base of
// widget windows, 2D stages and framed windows. Its window is created and
// destroyed by its engine's window thread; stages form a tree whose windows
// are child windows of their parents' windows.
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>

#include "gui/core/RyGUICoreObject.h"
#include "gui/core/RyString.h"
#include "gui/core/RyThread.h"
#include "platform/surface.h"
#include "platform/window.h"

class RyEngine;
class RyWidget;

enum RyStageKind { RY_STAGE_PLAIN = 1, RY_STAGE_2D = 2, RY_STAGE_3D = 3 };

// Window style bits the engine reads and adds.
constexpr uint32_t RY_WS_CHILD = 0x40000000;
constexpr uint32_t RY_WS_POPUP_BITS = 0x86000000;  // popup, clip siblings, clip children
constexpr uint32_t RY_WS_CHILD_BITS = 0x46000000;  // child, clip siblings, clip children

class RyStageBase : public virtual RyGUICoreObject {
 public:
  RyStageBase();
  // Cuts the window thread off first (unlinkStageFromWindowProc). A subclass
  // that overrides what the window procedure calls (paint) does the same as
  // the first statement of its own destructor, which runs before this one.
  ~RyStageBase() override;

  virtual int invalidateRect(int left, int top, int right, int bottom);
  virtual int invalidate(bool whole);
  virtual int show();
  virtual int hide();
  virtual int moveBy(int dx, int dy);
  virtual int moveTo(int x, int y);
  virtual int setGeometry(int x, int y, int w, int h);
  virtual int resize(int w, int h);
  virtual void setFocus();
  virtual void setEnabled(bool enable);
  virtual void openTopLevel(bool show, RyStageBase* parentStage, RyEngine* engine);
  virtual void closeTopLevel();
  virtual void onCreated();
  virtual void onClosing();
  virtual void flushDirtyRect() REQUIRES(globalLock);
  virtual void paint(plat::Surface* surface) REQUIRES(globalLock);

  // For a stage whose window does not exist yet.
  static void configureWindow(RyStageBase* stage, uint32_t style, uint32_t exStyle,
                              RyString title, RyString windowClass);
  int addChild(RyStageBase* child, bool show);
  int removeChild(RyStageBase* child);
  void addDirtyRect(int left, int top, int right, int bottom) REQUIRES(globalLock);
  void resetDirtyRect() REQUIRES(globalLock);
  bool dirtyRectIsEmpty() const REQUIRES(globalLock) { return dirtyRight <= dirtyLeft || dirtyBottom <= dirtyTop; }
  bool effectiveEnabled() const;
  void setCursor(plat::CursorKind cursor);
  void applyAlphaAndRegion();

  // The window thread reads the engine (for the stage's window messages) only
  // while the window exists: it is set before the window is made and cleared,
  // under globalLock, once the engine's window thread has ended
  // (detachStagesFromEngine).
  RyEngine* engine = nullptr;
  // Read by the window thread only while it makes this stage's window, under
  // globalLock, and the thread that sets the parent waits for that making:
  // it is set before and cleared after the window exists.
  RyStageBase* parent = nullptr;  // parent stage, or the owner of a top-level stage
  // A top-level stage without a parent that is a modal dialog of this window
  // (of another engine): the window manager keeps it above that one. Read
  // and written as parent is.
  RyStageBase* modalOwner = nullptr;
  RyWidget* widget = nullptr;
  std::list<RyStageBase*> children;
  // The geometry and the flags below that the window thread writes (moves,
  // sizes, minimising, the input method) are guarded by globalLock. The
  // atomic ones are read without it on purpose: polled by waits and read
  // by calls that must not take the lock.
  int x GUARDED_BY(globalLock) = 0;  // in the parent's client area, or on the screen for a popup
  int y GUARDED_BY(globalLock) = 0;
  int w GUARDED_BY(globalLock) = 300;  // client size
  int h GUARDED_BY(globalLock) = 300;
  int kind = RY_STAGE_PLAIN;
  std::atomic<plat::WindowId> window{0};
  // Set by configureWindow before the window exists; the window thread reads
  // them when it makes the window.
  RyString title GUARDED_BY(globalLock);
  RyString windowClass GUARDED_BY(globalLock);
  uint32_t style GUARDED_BY(globalLock) = RY_WS_CHILD;
  uint32_t exStyle = 0;
  std::atomic<plat::CursorKind> cursor{plat::CursorKind::Arrow};
  int alpha = 255;
  int frameExtraWidth GUARDED_BY(globalLock) = 0;
  int frameExtraHeight GUARDED_BY(globalLock) = 0;
  std::atomic<bool> created{false};
  bool visible GUARDED_BY(globalLock) = false;
  bool imeOpen GUARDED_BY(globalLock) = false;
  // Read by the window thread (a window taken away from outside) while the
  // application thread may be closing the stage with a stopping engine.
  std::atomic<bool> topLevel{false};
  std::atomic<bool> enabled{true};
  bool passToParent = false;
  // Drawn by the application thread in the frame pass (a GL stage): the
  // window thread paints nothing into it, an expose marks it dirty instead.
  // Set by the constructor of such a stage, before any window exists.
  std::atomic<bool> drawnInFramePass{false};
  // Empty as (w, h, 0, 0), so that any union replaces it.
  int dirtyLeft GUARDED_BY(globalLock) = 300;
  int dirtyTop GUARDED_BY(globalLock) = 300;
  int dirtyRight GUARDED_BY(globalLock) = 0;
  int dirtyBottom GUARDED_BY(globalLock) = 0;
  // Set by the window thread when the window cannot be created; openStage
  // then gives up instead of waiting.
  std::atomic<bool> refused{false};

 private:
  void removeFirstChild();
};

// Every stage that exists and names the engine forgets it: the engine is
// being deleted. Application thread.
void detachStagesFromEngine(RyEngine* engine);

// The window-DC throttle shared by every engine: waits while more than 5
// window surfaces are held, then takes one, counted until it is let go.
// Empty, and not counted, when the window is gone.
struct StageDCRelease {
  void operator()(plat::Surface* surface) const;
};
using StageDC = std::unique_ptr<plat::Surface, StageDCRelease>;
StageDC getStageDC(plat::WindowId window);
// The same without the wait.
StageDC takeStageDC(plat::WindowId window);
// The throttle's wait alone: while more than 5 are held, at most
// kWindowDCWaitMs, and not at all for a caller holding globalLock.
void waitForWindowDC();
constexpr uint32_t kWindowDCWaitMs = 2000;
extern std::atomic<int> windowDCCount;
// How many of those waits found more than 5 held (tests see a painter wait).
extern std::atomic<int> windowDCWaits;
