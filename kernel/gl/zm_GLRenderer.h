#pragma once

#include <memory>
#include <vector>

#include "kernel/core/zm_Matrix.h"
#include "kernel/core/zm_Vector.h"

class zm_GeomPlane;
class zm_GLFaceRenderer;
class zm_GLLineRenderer;
class zm_GLPointRenderer;
class zm_GLTextureRenderer;
class zm_Image;
class zm_Model;
class zm_PickResult;
class zm_RenderList;

// Draws one render list or scene into the GL context its host has made
// current, answers picks, and maps between window pixels and world points.
// It makes no context and swaps nothing; each frame ends with glFlush.
// It owns its four sub-renderers and never the list, models or shapes.
class zm_GLRenderer {
 public:
  zm_GLRenderer();
  ~zm_GLRenderer();
  zm_GLRenderer(const zm_GLRenderer&) = delete;
  zm_GLRenderer& operator=(const zm_GLRenderer&) = delete;

  // Once the window's context exists; counts one renderer made.
  void init(int width, int height);
  // The renderer's fixed state, once per context after it is made current.
  static void initGLState();
  void setRenderList(zm_RenderList* list) { renderList = list; }
  zm_RenderList* getRenderList() const { return renderList; }
  void resize(int width, int height);
  int getWidth() const { return width; }
  int getHeight() const { return height; }
  void setUseArrays(bool on);
  bool getUseArrays() const { return useArrays; }
  void setTextureBindCache(bool on);
  bool getTextureBindCache() const;
  // Deletes every GL texture any renderer made (their images make them
  // again at their next draw).
  void resetTextures();

  void drawFrame(bool pick);
  void setProjection();
  void applyCamera();
  // The front (or back) buffer into the image, resized to the renderer's
  // size; false for a null image or a size the image refuses.
  bool captureFrame(zm_Image* image, bool backBuffer);

  // Selection mode with a size x size pick box centred on window pixel
  // (x, y), y from the top; then pick draws and fills the result.
  void beginPick(int size, int x, int y);
  void pick(zm_PickResult* result);

  void getViewProjectionMatrix(zm_Matrix& out);
  bool unproject(double x, double y, zm_Vector& nearPoint, zm_Vector& farPoint);
  bool getProjectPosition(double x, double y, const zm_GeomPlane& plane, zm_Vector& out);
  bool getProjectPosition(double x, double y, double distance, zm_Vector& out);
  bool getWindowPosition(const zm_Vector& world, zm_Vector& out);

  // The process-wide renderer counter (inits and texture resets).
  static unsigned int getGlobalCounter();
  // The pick box as a projection matrix (column-major, as GL takes it) while
  // a pick draws; models that load their own projection multiply it first
  // so that they are hit only where they are drawn. Null outside a pick.
  static const double* currentPickMatrix();
  // The model transform of a model, its parents first, on the current matrix.
  static void applyModelTransform(const zm_Model* model);
  const std::vector<zm_Model*>& getPickList() const { return pickList; }

 private:
  void loadListProjection();
  void drawAll(bool pick);
  void drawModel(zm_Model* model, bool lit, bool pick);
  // True when the frame is lit: at least one GL light was set up.
  bool setUpLights();
  void applyFog();
  int selectAndDraw();
  void collectHits(int hitCount, zm_PickResult* result);

  std::unique_ptr<zm_GLPointRenderer> pointRenderer;
  std::unique_ptr<zm_GLLineRenderer> lineRenderer;
  std::unique_ptr<zm_GLFaceRenderer> faceRenderer;
  std::unique_ptr<zm_GLTextureRenderer> textureRenderer;
  int instanceNumber = 0;
  zm_RenderList* renderList = nullptr;
  int cachedProjectionCount = -1;
  int cachedDisplayId = -1;
  int width = 0, height = 0;
  std::vector<unsigned int> selectBuffer;
  bool useArrays = true;
  bool resized = false;
  bool textureDrawn = false;
  std::vector<zm_Model*> pickList;
  int viewport[4] = {0, 0, 0, 0};
  std::vector<unsigned char> captureBuffer;
  int pickSize = 1, pickX = 0, pickY = 0;
  double pickMatrix[16];
};
