#include "kernel/gl/zm_GLTextureRenderer.h"

#include <GL/gl.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "kernel/core/zm_Image.h"
#include "kernel/core/zm_Model.h"
#include "kernel/core/zm_ReportError.h"
#include "kernel/core/zm_Texture.h"
#include "kernel/gl/zm_GLFaceRenderer.h"

namespace {

// The names made here and the image each belongs to. Images may be destroyed
// on any thread, so the records and the released names are locked; GL calls
// are made only outside the lock, on the GL thread.
struct TextureRecords {
  std::mutex mutex;
  std::unordered_map<int, const zm_Image*> owners;
  std::vector<int> released;
};

TextureRecords& records() {
  static TextureRecords* instance = new TextureRecords;  // outlives every image
  return *instance;
}

std::vector<unsigned char>& scratchBuffer() {
  static std::vector<unsigned char> scratch;
  return scratch;
}

void releaseTextureName(int texID) {
  TextureRecords& r = records();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.owners.find(texID);
  if (it == r.owners.end()) return;  // already deleted with all the others
  r.owners.erase(it);
  r.released.push_back(texID);
}

void record(int name, const zm_Image* image) {
  TextureRecords& r = records();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.owners[name] = image;
}

void forget(int name) {
  TextureRecords& r = records();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.owners.erase(name);
}

bool isTextureShape(int type) { return type >= ZM_RECTTEXTURE && type <= ZM_IFSTEXTURE; }

// Wrap and a complete filter: a mode that names no filter still samples the
// image (GL's default minification wants mipmaps the texture never has).
void setSampling(const zm_Texture* texture) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  GLint filter = texture->getSamplingFilter() == ZM_FILTER_NEAREST ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
}

bool bufferFits(const zm_Texture* texture) {
  const zm_Dimension* buffer = texture->getBufferSize();
  GLint maxSide = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
  if (buffer && buffer->w <= maxSide && buffer->h <= maxSide) return true;
  zm_ReportError("zm_GLTextureRenderer", "createGLTexture", 1, "Texture Size Error.");
  return false;
}

}  // namespace

zm_GLTextureRenderer::zm_GLTextureRenderer() { zm_Image::setTextureNameRelease(releaseTextureName); }

zm_GLTextureRenderer::~zm_GLTextureRenderer() { deleteAllGLTextures(); }

void zm_GLTextureRenderer::deleteAllGLTextures() {
  std::vector<GLuint> names;
  {
    TextureRecords& r = records();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (auto& entry : r.owners) names.push_back(GLuint(entry.first));
    for (int name : r.released) names.push_back(GLuint(name));
    r.owners.clear();
    r.released.clear();
  }
  if (!names.empty()) glDeleteTextures(GLsizei(names.size()), names.data());
}

void zm_GLTextureRenderer::deleteReleasedTextures() {
  std::vector<GLuint> names;
  {
    TextureRecords& r = records();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (int name : r.released) names.push_back(GLuint(name));
    r.released.clear();
  }
  if (!names.empty()) glDeleteTextures(GLsizei(names.size()), names.data());
}

bool zm_GLTextureRenderer::hasGLTexture(const zm_Texture* texture) {
  const zm_Image* image = texture ? texture->getImage() : nullptr;
  if (!image || image->getTexID() == 0) return false;
  TextureRecords& r = records();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.owners.find(image->getTexID());
  return it != r.owners.end() && it->second == image;
}

std::size_t zm_GLTextureRenderer::recordedTextureCount() {
  TextureRecords& r = records();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.owners.size();
}

void zm_GLTextureRenderer::draw(zm_Model* model, bool lit, bool pick) {
  zm_Shape* shape = model ? model->getShape() : nullptr;
  if (!shape || !isTextureShape(shape->getObjectType())) return;
  auto* texture = static_cast<zm_Texture*>(shape);
  if (!texture->getImage() || !texture->getImageBuf()) return;
  if (pick) {
    drawPickGeometry(texture);
    return;
  }
  unsigned char mode = texture->getMaterialMode();
  if (mode == 3) return;
  if (mode == 1 && texture->getColorID() != -1)
    zm_GLFaceRenderer::applyPaletteMaterial(texture->getPaletteMaterial(texture->getColorID()), lit);
  else
    zm_GLFaceRenderer::applyMaterial(model, lit, true);
  bool ready = hasGLTexture(texture) ? (!texture->getUpdateFlag() || updateGLTexture(texture))
                                     : createGLTexture(texture);
  if (ready) {
    bindTexture(texture);
    model->textureBound(texture->getTexID());
    drawGeometry(texture);
  }
  if (lit) glEnable(GL_LIGHTING);
  else glDisable(GL_LIGHTING);
}

bool zm_GLTextureRenderer::createGLTexture(zm_Texture* texture) {
  if (!bufferFits(texture)) return false;
  const zm_Dimension* buffer = texture->getBufferSize();
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  setSampling(texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, buffer->w, buffer->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texture->getImageBuf());
  texture->setTexID(int(name));
  texture->setUpdateFlag(false);
  record(int(name), texture->getImage());
  lastBound = int(name);  // bound now, whatever was bound before
  return true;
}

bool zm_GLTextureRenderer::updateGLTexture(zm_Texture* texture) {
  const zm_Dimension* buffer = texture->getBufferSize();
  glBindTexture(GL_TEXTURE_2D, GLuint(texture->getTexID()));
  lastBound = texture->getTexID();
  GLint glWidth = 0, glHeight = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &glWidth);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &glHeight);
  if (glWidth != buffer->w || glHeight != buffer->h) {
    GLuint old = GLuint(texture->getTexID());
    forget(int(old));
    glDeleteTextures(1, &old);
    return createGLTexture(texture);
  }
  zm_Image* image = texture->getImage();
  zm_ImageRect rect = image->getUpdateRect();
  // Clipped to the image: a rectangle reaching outside must not read past
  // the buffer or write outside the texture.
  int imageW = image->getWidth(), imageH = image->getHeight();
  int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
  int x1 = std::min(rect.x + rect.w, imageW), y1 = std::min(rect.y + rect.h, imageH);
  if (rect.w < 1 || rect.h < 1) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, buffer->w, buffer->h, GL_RGBA, GL_UNSIGNED_BYTE,
                    texture->getImageBuf());
  } else if (x1 > x0 && y1 > y0) {
    int w = x1 - x0, h = y1 - y0;
    std::vector<unsigned char>& scratch = scratchBuffer();
    scratch.resize(std::size_t(w) * h * 4);
    const unsigned char* bytes = texture->getImageBuf();
    for (int i = 0; i < h; ++i)
      std::copy_n(bytes + (std::size_t(imageH - y0 - i - 1) * buffer->w + x0) * 4, std::size_t(w) * 4,
                  scratch.data() + std::size_t(h - 1 - i) * w * 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x0, imageH - y0 - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                    scratch.data());
  }
  texture->setUpdateFlag(false);
  return true;
}

// The environment mode is set with every bind; a bind the cache skips still
// turns texturing on, which an untextured model since may have turned off.
void zm_GLTextureRenderer::bindTexture(zm_Texture* texture) {
  GLfloat mode = texture->getTextureMode() == ZM_TEXTURE_REPLACE ? GL_REPLACE : GL_MODULATE;
  glEnable(GL_TEXTURE_2D);
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
  if (bindCache && texture->getTexID() == lastBound) return;
  glBindTexture(GL_TEXTURE_2D, GLuint(texture->getTexID()));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  lastBound = texture->getTexID();
}
