#pragma once
// A window-backed stage that shows one 2D scene: the scene renders into the
// stage's off-screen image (the backbuffer), and every flush of the stage's
// dirty rectangle copies that area to the window at once. Without a bound
// scene the stage paints its dirty areas black.
#include <list>
#include <memory>
#include <vector>

#include "gui/core/RyStageBase.h"

class Ry2DItemBase;
class Ry2DScene;
class RyImage;

class Ry2DStage : public RyStageBase {
 public:
  Ry2DStage(int width, int height, RyString title);
  // Lets its scene go first.
  ~Ry2DStage() override;

  // Shows the scene (null: none). A scene shown on another stage is refused
  // and leaves this stage without one.
  void attachScene(Ry2DScene* newScene);
  // The topmost item at a client point; empty without a bound scene.
  std::vector<Ry2DItemBase*> itemsAt(int x, int y);

  // Unites the rectangle into the stage's and the scene's dirty areas.
  int invalidateRect(int left, int top, int right, int bottom) override;
  // Resizes the backbuffer and binds the scene to it again.
  int setGeometry(int x, int y, int w, int h) override;
  void onCreated() override;
  void onClosing() override;
  // Application thread: copies the dirty area, grown by 2 pixels before and
  // 4 past it, to the window, and empties the dirty rectangle.
  void flushDirtyRect() override;
  // Window thread: the same through the painting surface.
  void paint(plat::Surface* surface) override REQUIRES(globalLock);
  void ensureWindowDC();

  plat::SurfaceHandle windowDC;  // the application thread's, kept
  // The window thread paints from both. The scene changes under globalLock;
  // the backbuffer is made by the constructor and freed by the destructor
  // once the window thread can no longer reach the stage, and what it holds
  // is resized and read under globalLock.
  Ry2DScene* scene GUARDED_BY(globalLock) = nullptr;  // not owned
  std::unique_ptr<RyImage> backbuffer PT_GUARDED_BY(globalLock);

 private:
  void copyDirtyArea(plat::Surface* surface) REQUIRES(globalLock);
  void releaseWindowDC();
  void bindScene() REQUIRES(globalLock);
};

// Every 2D stage in existence, in construction order. Application thread.
extern std::list<Ry2DStage*> stage2DList;

// The stage that shows the scene; null when none does.
Ry2DStage* find2DStageOfScene(const Ry2DScene* scene);
