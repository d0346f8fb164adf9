/*
 * Sorts models into lists by their shape and keeps the list's own copy of the projection in use.
 * Construction takes a display id and registers the list as filer of its model and light lists,
 * through which refile() moves a model whose shape has changed. The camera is looked up on each
 * call: the chosen one, else the list's own.
 */
#include "kernel/core/zm_RenderList.h"

#include "kernel/core/zm_IdPool.h"
#include "kernel/core/zm_Shape.h"

namespace {

// The display ids of live lists. Function-local so that lists built by
// other static constructors get ids; once it has been destroyed at exit,
// lists still alive simply keep theirs.
class DisplayIdPool {
 public:
  DisplayIdPool() : pool(1) {}
  ~DisplayIdPool() { ended = true; }
  DisplayIdPool(const DisplayIdPool&) = delete;
  DisplayIdPool& operator=(const DisplayIdPool&) = delete;

  static zm_IdPool* get() {
    // Tested before the static is named: after the destructor has run, the holder must not be
    // touched, and callers get null instead.
    if (ended) return nullptr;
    static DisplayIdPool holder;
    return &holder.pool;
  }

 private:
  zm_IdPool pool;
  static bool ended;  // constant-initialised: readable after the pool is gone
};

bool DisplayIdPool::ended = false;

}  // namespace

zm_RenderList::zm_RenderList() : zm_BaseObject(ZM_RENDERLIST), projection(&perspective) {
  zm_IdPool* pool = DisplayIdPool::get();
  displayId = pool ? pool->newId() : 0;
  // Only these two lists get a filer, so a change of shape never moves an overlay or the chosen
  // camera.
  models.setFiler(this);
  lights.setFiler(this);
}

zm_RenderList::~zm_RenderList() {
  clearAll();
  if (zm_IdPool* pool = DisplayIdPool::get()) pool->eraseId(displayId);
}

bool zm_RenderList::isLight(const zm_Model* model) {
  return model->getShape() && model->getShape()->getObjectType() == ZM_LIGHT;
}

void zm_RenderList::addModel(zm_Model* model) {
  if (!model) return;
  if (isLight(model))
    lights.append(model);
  else
    models.append(model);
}

void zm_RenderList::refile(zm_Model* model) {
  bool light = isLight(model);
  // Picks the list the model should no longer be in. A model that has just become a light is
  // sought in models; if it is not there, it is already filed rightly or not held, and nothing
  // moves.
  zm_ModelList& from = light ? models : lights;
  if (!from.contains(model)) return;
  from.remove(model);
  (light ? lights : models).append(model);
}

void zm_RenderList::removeModel(const zm_Model* model) {
  lights.remove(model);
  models.remove(model);
}

void zm_RenderList::addOverlayModel(zm_Model* model) {
  if (model && !isLight(model)) overlays.append(model);
}

void zm_RenderList::removeOverlayModel(const zm_Model* model) { overlays.remove(model); }

void zm_RenderList::clearModels() {
  lights.clear();
  models.clear();
}

void zm_RenderList::clearOverlays() { overlays.clear(); }

void zm_RenderList::clearAll() {
  clearModels();
  overlays.clear();
  // Counted even when the own perspective was already current; the count tells that the projection
  // may have changed, not that it did.
  ++projectionCount;
  cameraSlot.clear();
  projection = &perspective;
}

zm_Model* zm_RenderList::setCamera(zm_Model* camera) {
  // Emptied first, so the slot holds at most one camera. The own camera is never put in, since an
  // empty slot already stands for it.
  cameraSlot.clear();
  if (camera && camera != &ownCamera) cameraSlot.append(camera);
  return getCamera();
}

zm_Model* zm_RenderList::getCamera() {
  zm_Model* chosen = cameraSlot.front();
  return chosen ? chosen : &ownCamera;
}

const zm_Model* zm_RenderList::getCamera() const {
  const zm_Model* chosen = cameraSlot.front();
  return chosen ? chosen : &ownCamera;
}

void zm_RenderList::setProjection(const zm_Projection* given) {
  if (!given) return;
  if (const zm_Perspective* view = given->asPerspective()) {
    perspective = *view;
    projection = &perspective;
  } else if (const zm_OrthoBox* box = given->asOrthoBox()) {
    orthoBox = *box;
    projection = &orthoBox;
  } else {
    return;
  }
  ++projectionCount;
}
