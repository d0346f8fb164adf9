/*
 * Draws a render list frame by frame with fixed-function GL, and reads finished frames back into
 * an image. drawFrame reloads the projection when something it depends on has changed, sets
 * blending, fog and background, clears, applies the camera and hands over to drawAll. drawAll sets
 * up the lights, then sends the models and after them the overlay through drawModel, which picks
 * the sub-renderers by shape type and draw mode. Selection uses the same drawAll, with pickList
 * tying GL names to models. The modelview matrix must hold the plain view when a frame starts,
 * which setProjection establishes and the push and pop in drawFrame preserve.
 */
#include "kernel/gl/zm_GLRenderer.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "kernel/core/zm_GeomPlane.h"
#include "kernel/core/zm_Image.h"
#include "kernel/core/zm_Light.h"
#include "kernel/core/zm_Model.h"
#include "kernel/core/zm_PickResult.h"
#include "kernel/core/zm_RenderScene.h"
#include "kernel/gl/zm_GLFaceRenderer.h"
#include "kernel/gl/zm_GLLineRenderer.h"
#include "kernel/gl/zm_GLPointRenderer.h"
#include "kernel/gl/zm_GLTextureRenderer.h"

namespace {

constexpr double radToDeg = 180.0 / 3.141592653589793;
constexpr std::size_t firstSelectBufferSize = 2560;

// Raised by each init and each resetTextures. Once it exceeds 2, drawFrame reloads the projection
// on every frame instead of only after a change.
unsigned int globalCounter = 0;

bool isScene(const zm_RenderList* list) { return list && list->getObjectType() == ZM_RENDERSCENE; }

// Width over height; a zero height (a window not laid out yet) is square.
double aspectOf(int width, int height) { return height > 0 ? double(width) / height : 1.0; }

// Builds the view matrix as the inverse of the moves and turns in applyModelTransform: the
// opposite steps in the opposite order, from the camera itself up to its outermost parent.
// Changing an angle's sign or the order in one of the two functions requires the same change in
// the other.
void cameraTransform(const zm_Model* camera) {
  for (const zm_Model* m = camera; m; m = m->getParent()) {
    zm_Angle a = m->getAngle();
    zm_Vector p = m->getPosition();
    glRotated(a.bank * radToDeg, 0, 0, 1);
    glRotated(-a.pitch * radToDeg, 1, 0, 0);
    glRotated(a.head * radToDeg, 0, 1, 0);
    glTranslated(-p.x, -p.y, -p.z);
  }
}

}  // namespace

zm_GLRenderer::zm_GLRenderer()
    : pointRenderer(std::make_unique<zm_GLPointRenderer>()),
      lineRenderer(std::make_unique<zm_GLLineRenderer>()),
      faceRenderer(std::make_unique<zm_GLFaceRenderer>()),
      textureRenderer(std::make_unique<zm_GLTextureRenderer>()),
      selectBuffer(firstSelectBufferSize, 0u) {
  for (double& v : pickMatrix) v = 0.0;
}

// Here, where the sub-renderers are complete types.
zm_GLRenderer::~zm_GLRenderer() = default;

void zm_GLRenderer::init(int w, int h) {
  instanceNumber = int(globalCounter++);
  renderList = nullptr;
  // No list has been drawn yet, so a list whose display id is not -1 gets its projection loaded on
  // its first frame.
  cachedDisplayId = cachedProjectionCount = -1;
  width = w;
  height = h;
  resized = false;
  setUseArrays(true);
  textureDrawn = false;
  textureRenderer->setBindCache(true);
}

void zm_GLRenderer::initGLState() {
  glDisable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_ALPHA_TEST);
  // applyModelTransform may scale, which would also stretch the normals and falsify the lighting;
  // GL brings them back to unit length.
  glEnable(GL_NORMALIZE);
  glEnable(GL_POINT_SMOOTH);
  glEnable(GL_LINE_SMOOTH);
  glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glCullFace(GL_BACK);
  glEnable(GL_CULL_FACE);
  glShadeModel(GL_FLAT);
  // Filled faces are pushed slightly back in depth, so points and lines lying on the same surface
  // are not hidden by them.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 1.0f);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPolygonMode(GL_FRONT, GL_FILL);
  glDisable(GL_BLEND);
  // Fragments with an alpha of 0.01 or less are dropped before they reach the colour or depth
  // buffer, so clear parts hide nothing behind them.
  glAlphaFunc(GL_GREATER, 0.01f);
}

// Only records the size and makes no GL call; the next drawFrame sets viewport and projection,
// when the context is current.
void zm_GLRenderer::resize(int w, int h) {
  width = w;
  height = h;
  resized = true;
}

void zm_GLRenderer::setUseArrays(bool on) {
  useArrays = on;
  pointRenderer->setUseArrays(on);
  lineRenderer->setUseArrays(on);
  faceRenderer->setUseArrays(on);
  textureRenderer->setUseArrays(on);
}

void zm_GLRenderer::setTextureBindCache(bool on) { textureRenderer->setBindCache(on); }

bool zm_GLRenderer::getTextureBindCache() const { return textureRenderer->getBindCache(); }

void zm_GLRenderer::resetTextures() {
  zm_GLTextureRenderer::deleteAllGLTextures();
  ++globalCounter;
}

unsigned int zm_GLRenderer::getGlobalCounter() { return globalCounter; }

// ---- projection and camera

void zm_GLRenderer::setProjection() {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  loadListProjection();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(0, 0, 0, 0, 0, -1, 0, 1, 0);
}

// Multiplies onto the current matrix and does not reset it: setProjection calls it on the
// identity, beginPick on the pick box. An orthographic box is used as given, so the window's
// aspect affects only the perspective cases.
void zm_GLRenderer::loadListProjection() {
  double aspect = aspectOf(width, height);
  const zm_Projection* projection = renderList ? renderList->getProjection() : nullptr;
  if (!projection) {
    gluPerspective(40.0, aspect, 1.0, 6000.0);
  } else if (const zm_Perspective* p = projection->asPerspective()) {
    gluPerspective(p->getFovy() * radToDeg, aspect, p->getNear(), p->getFar());
  } else if (const zm_OrthoBox* box = projection->asOrthoBox()) {
    glOrtho(box->getLeft(), box->getRight(), box->getBottom(), box->getTop(), box->getNear(),
            box->getFar());
  } else {
    gluPerspective(40.0, aspect, 1.0, 6000.0);
  }
}

void zm_GLRenderer::applyCamera() {
  if (renderList) cameraTransform(renderList->getCamera());
}

// The recursion reaches the outermost parent first, so each model is placed within its parent's
// space, and a parent's scale reaches its children. Scale comes last and so acts along the model's
// own axes: an overall scale of 2 with axis scales 1, 1, 3 gives 2, 2, 6.
void zm_GLRenderer::applyModelTransform(const zm_Model* model) {
  if (!model) return;
  applyModelTransform(model->getParent());
  zm_Vector p = model->getPosition();
  zm_Angle a = model->getAngle();
  glTranslated(p.x, p.y, p.z);
  glRotated(-a.head * radToDeg, 0, 1, 0);
  glRotated(a.pitch * radToDeg, 1, 0, 0);
  glRotated(-a.bank * radToDeg, 0, 0, 1);
  if (model->getScaleMode()) {
    double s = model->getScale();
    glScaled(s * model->getScale(0), s * model->getScale(1), s * model->getScale(2));
  }
}

// ---- frames

void zm_GLRenderer::drawFrame(bool pick) {
  if (resized || globalCounter > 2) {
    setProjection();
    resized = false;
  }
  bool applyFogNow = false;
  if (renderList) {
    auto* scene = isScene(renderList) ? static_cast<zm_RenderScene*>(renderList) : nullptr;
    // Same list and same projection as last frame: the matrices stay, and fog is set again only if
    // the scene reports a change.
    if (renderList->getDisplayID() == cachedDisplayId &&
        renderList->getProjectionCount() == cachedProjectionCount) {
      applyFogNow = scene && scene->testAndClearChange();
    } else {
      cachedDisplayId = renderList->getDisplayID();
      cachedProjectionCount = renderList->getProjectionCount();
      setProjection();
      if (scene) {
        // Called only to clear the flag, since fog is applied in any case; otherwise the next
        // frame would apply it once more.
        scene->testAndClearChange();
        applyFogNow = true;
      }
    }
  }
  if (isScene(renderList)) {
    auto* scene = static_cast<zm_RenderScene*>(renderList);
    if (scene->getBlendMode()) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    if (applyFogNow) applyFog();
    zm_Color background = scene->getBackgroundColor();
    glClearColor(background.getR(), background.getG(), background.getB(), 1.0f);
  } else {
    // A plain list (or none) after a scene: the scene's fog and blending
    // must not carry over into it.
    glDisable(GL_FOG);
    glDisable(GL_BLEND);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  }
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The projection is not reloaded on every frame, so the camera must come off the matrix again or
  // it would pile up from frame to frame.
  glPushMatrix();
  applyCamera();
  drawAll(pick);
  glPopMatrix();
  glFlush();
}

// The list must be a zm_RenderScene, as the cast is unchecked; drawFrame tests that first. Start
// and end matter to GL only in linear mode, density only in the exponential one.
void zm_GLRenderer::applyFog() {
  auto* scene = static_cast<zm_RenderScene*>(renderList);
  int mode = scene->getFogMode();
  if (mode == 3) {
    glDisable(GL_FOG);
    return;
  }
  glEnable(GL_FOG);
  if (mode == 0) glFogi(GL_FOG_MODE, GL_LINEAR);
  else if (mode == 1 || mode == 2) glFogi(GL_FOG_MODE, GL_EXP);
  int option = scene->getFogOption();
  if (option == 0) glHint(GL_FOG_HINT, GL_FASTEST);
  else if (option == 1) glHint(GL_FOG_HINT, GL_NICEST);
  else if (option == 2) glHint(GL_FOG_HINT, GL_DONT_CARE);
  glFogf(GL_FOG_DENSITY, float(scene->getFogDensity()));
  glFogf(GL_FOG_START, float(scene->getFogStart()));
  glFogf(GL_FOG_END, float(scene->getFogEnd()));
  zm_Color color = scene->getFogColor();
  glFogfv(GL_FOG_COLOR, color.getArray());
}

void zm_GLRenderer::drawAll(bool pick) {
  // Names of images destroyed since the last frame go back to GL here, on
  // the thread that owns the context.
  zm_GLTextureRenderer::deleteReleasedTextures();
  if (!renderList) return;
  // Must follow the camera: GL transforms light positions and directions by the modelview matrix
  // at the time of the call, and they are given here in world coordinates.
  bool lit = setUpLights();
  if (pick) pickList.clear();
  textureRenderer->forgetBinding();
  for (zm_Model* model : renderList->getModelList()) drawModel(model, lit, pick);
  if (!renderList->getOverlayList().empty()) {
    // Without the depth test the overlay covers the models whatever its distance, and later
    // overlay models cover earlier ones. In a pick its models continue the same numbering in
    // pickList.
    glDisable(GL_DEPTH_TEST);
    for (zm_Model* model : renderList->getOverlayList()) drawModel(model, lit, pick);
    glEnable(GL_DEPTH_TEST);
  }
}

// The light list holds light models only (the render list refiles a model
// whose shape changes), yet the shape is checked before it is read as a
// light: a model without a zm_Light gives no GL light.
bool zm_GLRenderer::setUpLights() {
  // All eight go off first, so a light removed since the last frame does not keep shining.
  for (int i = 0; i < 8; ++i) glDisable(GLenum(GL_LIGHT0 + i));
  int index = 0;
  for (zm_Model* model : renderList->getLightList()) {
    if (index == 8) break;
    auto* shape = dynamic_cast<const zm_Light*>(model->getShape());
    if (!shape) continue;
    GLenum light = GLenum(GL_LIGHT0 + index++);
    const zm_Material* material = model->findMaterial();
    glLightfv(light, GL_AMBIENT, material->getAmbient()->getArray());
    glLightfv(light, GL_DIFFUSE, material->getDiffuse()->getArray());
    glLightfv(light, GL_SPECULAR, material->getSpecular()->getArray());
    int type = shape->getLightType();
    if (type == ZM_DIRECTIONAL_LIGHT) {
      zm_Vector d = model->getWorldVec();
      // A w of 0 makes the light directional, and GL wants the direction towards the light, hence
      // the minus signs: a light facing (0, 0, -1) is passed as (0, 0, 1, 0).
      GLfloat position[4] = {float(-d.x), float(-d.y), float(-d.z), 0.0f};
      glLightfv(light, GL_POSITION, position);
    } else if (type == ZM_POINT_LIGHT || type == ZM_SPOT_LIGHT) {
      zm_Vector p = model->getWorldPosition();
      GLfloat position[4] = {float(p.x), float(p.y), float(p.z), 1.0f};
      glLightfv(light, GL_POSITION, position);
      // The constant term stays at GL's default of 1, so brightness falls as 1 / (1 + a0 * d + a1
      // * d * d). With a0 = 0.5 and a1 = 0 it is halved at distance 2.
      glLightf(light, GL_LINEAR_ATTENUATION, float(shape->getAttenuation(0)));
      glLightf(light, GL_QUADRATIC_ATTENUATION, float(shape->getAttenuation(1)));
      if (type == ZM_POINT_LIGHT) {
        // 180 means no cone. It has to be set, because the same GL light may have been a spot in
        // an earlier frame.
        glLightf(light, GL_SPOT_CUTOFF, 180.0f);
      } else {
        zm_Vector d = model->getWorldVec();
        GLfloat direction[3] = {float(d.x), float(d.y), float(d.z)};
        glLightfv(light, GL_SPOT_DIRECTION, direction);
        glLightf(light, GL_SPOT_EXPONENT, float(shape->getSpotExponent()));
        glLightf(light, GL_SPOT_CUTOFF, float(shape->getSpotCutOff() * radToDeg));
      }
    }
    glEnable(light);
  }
  return index > 0;
}

void zm_GLRenderer::drawModel(zm_Model* model, bool lit, bool pick) {
  if (pick) {
    if (!model->getPickMode()) return;
    // The name is the index the model is about to take in pickList, which is how collectHits finds
    // it again. Load and push must stay together; a model that can't be picked returns before both
    // and is not drawn in the pick.
    glLoadName(GLuint(pickList.size()));
    pickList.push_back(model);
  }
  zm_Shape* shape = model->getShape();
  if (!shape) return;
  glPushMatrix();
  applyModelTransform(model);
  model->preDraw();
  int type = shape->getObjectType();
  // A range test, so it relies on the texture types having consecutive values with nothing else
  // between them.
  if (type >= ZM_RECTTEXTURE && type <= ZM_IFSTEXTURE) {
    textureRenderer->draw(model, lit, pick);
    textureDrawn = true;
  } else if (model->getDrawMode() != ZM_DRAW_NONE) {
    // Texturing is left on between textured models and switched off only when an untextured one
    // follows.
    if (textureDrawn) {
      glDisable(GL_TEXTURE_2D);
      textureDrawn = false;
    }
    int mode = model->getDrawMode();
    if (mode & ZM_DRAW_FACES) faceRenderer->draw(model, lit, mode, pick);
    if (mode & ZM_DRAW_POINTS) pointRenderer->draw(model, pick);
    if (mode & ZM_DRAW_LINES) lineRenderer->draw(model, pick);
    // The sub-renderers may switch lighting, as applyPaletteMaterial does; the next model must
    // find it as the frame set it.
    if (lit) glEnable(GL_LIGHTING);
    else glDisable(GL_LIGHTING);
  }
  model->postDraw();
  glPopMatrix();
}

// ---- capture

bool zm_GLRenderer::captureFrame(zm_Image* image, bool backBuffer) {
  if (!image || width < 1 || height < 1) return false;
  if ((image->getWidth() != width || image->getHeight() != height) && !image->newImage(width, height))
    return false;
  captureBuffer.resize(std::size_t(width) * height * 3);
  glReadBuffer(backBuffer ? GL_BACK : GL_FRONT);
  // Rows must follow one another without padding for the index below to hold. With GL's default of
  // 4, a row of 5 pixels would take 16 bytes instead of 15.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, captureBuffer.data());
  for (int i = 0; i < height; ++i)
    for (int j = 0; j < width; ++j) {
      const unsigned char* p = &captureBuffer[(std::size_t(i) * width + j) * 3];
      image->setRGB(j, height - 1 - i, p[0], p[1], p[2]);
    }
  return true;
}
