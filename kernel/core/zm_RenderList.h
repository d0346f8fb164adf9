#pragma once

#include "kernel/core/zm_BaseObject.h"
#include "kernel/core/zm_Model.h"
#include "kernel/core/zm_ModelList.h"
#include "kernel/core/zm_Projection.h"

// What a renderer draws and how it looks at it: the models in list order,
// the lights (models whose shape is a zm_Light), the overlay models drawn
// last with the depth test off, the camera model and the current projection.
//
// A renderer tells lists apart by their display id, taken from one
// process-wide pool (first id 1; a destroyed list's id is handed out again)
// and notices projection changes by the projection counter. A list is not
// copyable: two live lists never share a display id. Lists hold model
// pointers only; a deleted model leaves every list that holds it, and a
// deleted camera model gives the list back its own camera.
//
// A model is a light exactly while its shape is a zm_Light: when
// zm_Model::setShape turns a held model into a light or back, the model
// moves to the end of the light list or of the model list. An overlay
// stays an overlay whatever its shape (a light shape draws nothing).
class zm_RenderList : public zm_BaseObject {
 public:
  zm_RenderList();
  ~zm_RenderList();
  zm_RenderList(const zm_RenderList&) = delete;
  zm_RenderList& operator=(const zm_RenderList&) = delete;

  // A light goes to the light list, any other model (one without shape
  // too) to the model list; a model added again moves to the end.
  void addModel(zm_Model* model);
  void removeModel(const zm_Model* model);
  // Lights are refused; an overlay added again moves to the end.
  void addOverlayModel(zm_Model* model);
  void removeOverlayModel(const zm_Model* model);
  void clearModels();
  void clearOverlays();
  // Empties all three lists and goes back to the own camera and the own
  // perspective (whose values stay as they are).
  void clearAll();

  // Null restores the own camera. Returns the camera now in use.
  zm_Model* setCamera(zm_Model* camera);
  zm_Model* getCamera();
  const zm_Model* getCamera() const;

  // Copies a perspective or an orthographic box (by what the object is, not
  // by its mode) into the list's own and makes it current; anything else,
  // null included, changes nothing. The list never keeps the caller's object.
  void setProjection(const zm_Projection* projection);
  const zm_Projection* getProjection() const { return projection; }
  int getProjectionCount() const { return projectionCount; }
  int getDisplayID() const { return displayId; }

  const zm_ModelList& getModelList() const { return models; }
  const zm_ModelList& getLightList() const { return lights; }
  const zm_ModelList& getOverlayList() const { return overlays; }

  // Moves a held model between the model and the light list when its shape
  // no longer matches the list it is in (called through zm_ModelList).
  void refile(zm_Model* model);

 private:
  static bool isLight(const zm_Model* model);

  zm_ModelList models;
  zm_ModelList lights;
  zm_ModelList overlays;
  int displayId;
  zm_Model ownCamera;
  zm_ModelList cameraSlot;  // the camera chosen by setCamera; empty: ownCamera
  const zm_Projection* projection;
  zm_Perspective perspective;
  zm_OrthoBox orthoBox;
  int projectionCount = 0;
};
