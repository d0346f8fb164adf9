#pragma once
// A compositing scene: root 2D items ordered by z-key over a background
// colour, bound to one target buffer (the backbuffer of the 2D stage that
// shows it). Once per frame every bound scene redraws its dirty area. A
// scene never owns its items.
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "gui/core/RyGUICoreObject.h"

class Ry2DItemBase;
class RyImage;
class RyStageBase;

class Ry2DScene : public virtual RyGUICoreObject {
 public:
  Ry2DScene();
  // Frees its root items from it (they are not deleted). A stage that still
  // shows the scene lets it go first.
  ~Ry2DScene() override;

  // False for a null item or one that already belongs to a scene.
  bool addItem(Ry2DItemBase* item);
  // False for a null item or one that is not a root item of this scene.
  bool removeItem(Ry2DItemBase* item);
  // The topmost item under the point, or nothing.
  std::vector<Ry2DItemBase*> hitTest(int x, int y);
  void addDirtyRect(int left, int top, int right, int bottom);
  void clearArea(int left, int top, int right, int bottom);
  void setBackgroundColor(int r, int g, int b, int a);
  // Binds to the image (top-down rows); the dirty rectangle of the outer
  // stage, when given, is widened by every area a render redraws. The whole
  // target becomes dirty.
  void bindImage(RyImage* image, RyStageBase* outer);
  void unbind();
  void render();
  static void renderAll();

  std::unique_ptr<RyImage> background;  // 1024 x 16 pixels of the colour
  int backgroundR = 0, backgroundG = 0, backgroundB = 0, backgroundA = 0;
  std::multimap<int, Ry2DItemBase*> items;
  int dirtyLeft = 0, dirtyTop = 0, dirtyRight = 0, dirtyBottom = 0;
  bool shown = false;
  // Cleared before globalLock is taken and set under it; the window thread
  // reads it while it paints the stage that shows the scene.
  std::atomic<bool> bound{false};
  RyImage* targetImage = nullptr;
  int rowOrder = 0;
  uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  int stride = 0;  // pixels per row
  RyStageBase* outerStage = nullptr;  // the stage that shows the scene

 private:
  uint32_t* rowAddress(int row) const;
};

// Every scene in existence, in construction order. Application thread.
extern std::list<Ry2DScene*> sceneList;
