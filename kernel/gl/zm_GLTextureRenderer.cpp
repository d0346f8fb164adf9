#include "kernel/gl/zm_GLTextureRenderer.h"

#include <GL/gl.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kernel/core/zm_Image.h"
#include "kernel/core/zm_Model.h"
#include "kernel/core/zm_ReportError.h"
#include "kernel/core/zm_Texture.h"
#include "kernel/gl/zm_GLFaceRenderer.h"
#include "platform/glcontext.h"

namespace {

// The names made here, per share group: GL objects of one group (all
// headless contexts, or all window contexts) do not exist in another, so an
// image drawn in both has a name in each. Per group the name of each image
// and the image of each name are kept, with the images whose pixels changed
// since the group last uploaded them (another group took the update flag)
// and the names of destroyed images waiting to be deleted there. Images may
// be destroyed on any thread, so the records are locked; GL calls are made
// only outside the lock, on the GL thread.
struct GroupRecords {
  std::unordered_map<int, const zm_Image*> owners;
  std::unordered_map<const zm_Image*, int> names;
  std::unordered_set<const zm_Image*> stale;
  std::vector<int> released;
};

struct TextureRecords {
  std::mutex mutex;
  std::unordered_map<const void*, GroupRecords> groups;
};

TextureRecords& records() {
  static TextureRecords* instance = new TextureRecords;  // outlives every image
  return *instance;
}

const void* currentGroup() { return plat::currentGLShareGroup(); }

std::vector<unsigned char>& scratchBuffer() {
  static std::vector<unsigned char> scratch;
  return scratch;
}

void releaseTextureNames(const zm_Image* image) {
  TextureRecords& r = records();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (auto& [group, names] : r.groups) {
    auto it = names.names.find(image);
    if (it == names.names.end()) continue;  // never made here, or deleted with all the others
    names.owners.erase(it->second);
    names.released.push_back(it->second);
    names.names.erase(it);
    names.stale.erase(image);
  }
}

// The image's name in the current group, 0 for none; *stale tells whether
// its texture misses changes another group uploaded.
int nameHere(const zm_Image* image, bool* stale) {
  TextureRecords& r = records();
  std::lock_guard<std::mutex> lock(r.mutex);
  GroupRecords& here = r.groups[currentGroup()];
  auto it = here.names.find(image);
  if (it == here.names.end()) return 0;
  *stale = here.stale.count(image) != 0;
  return it->second;
}

void record(int name, const zm_Image* image) {
  TextureRecords& r = records();
  std::lock_guard<std::mutex> lock(r.mutex);
  GroupRecords& here = r.groups[currentGroup()];
  here.owners[name] = image;
  here.names[image] = name;
  here.stale.erase(image);
}

void forget(int name) {
  TextureRecords& r = records();
  std::lock_guard<std::mutex> lock(r.mutex);
  GroupRecords& here = r.groups[currentGroup()];
  auto it = here.owners.find(name);
  if (it == here.owners.end()) return;
  here.names.erase(it->second);
  here.stale.erase(it->second);
  here.owners.erase(it);
}

// The image's pixels reached the current group's texture. When they were
// news (the update flag was up), every other group's texture of the image
// now lacks them and is uploaded whole at its next draw there.
void uploadedHere(zm_Texture* texture) {
  const zm_Image* image = texture->getImage();
  const bool news = texture->getUpdateFlag();
  {
    TextureRecords& r = records();
    std::lock_guard<std::mutex> lock(r.mutex);
    const void* group = currentGroup();
    for (auto& [other, names] : r.groups) {
      if (other == group) names.stale.erase(image);
      else if (news && names.names.count(image)) names.stale.insert(image);
    }
  }
  texture->setUpdateFlag(false);
}

// Takes the current group's released names (or all of them).
std::vector<GLuint> takeNames(bool all) {
  std::vector<GLuint> names;
  TextureRecords& r = records();
  std::lock_guard<std::mutex> lock(r.mutex);
  GroupRecords& here = r.groups[currentGroup()];
  if (all) {
    for (auto& entry : here.owners) names.push_back(GLuint(entry.first));
    here.owners.clear();
    here.names.clear();
    here.stale.clear();
  }
  for (int name : here.released) names.push_back(GLuint(name));
  here.released.clear();
  return names;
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

zm_GLTextureRenderer::zm_GLTextureRenderer() { zm_Image::setTextureNameRelease(releaseTextureNames); }

zm_GLTextureRenderer::~zm_GLTextureRenderer() { deleteAllGLTextures(); }

void zm_GLTextureRenderer::deleteAllGLTextures() {
  std::vector<GLuint> names = takeNames(true);
  if (!names.empty()) glDeleteTextures(GLsizei(names.size()), names.data());
}

void zm_GLTextureRenderer::deleteReleasedTextures() {
  std::vector<GLuint> names = takeNames(false);
  if (!names.empty()) glDeleteTextures(GLsizei(names.size()), names.data());
}

bool zm_GLTextureRenderer::hasGLTexture(const zm_Texture* texture) {
  const zm_Image* image = texture ? texture->getImage() : nullptr;
  bool stale = false;
  return image && nameHere(image, &stale) != 0;
}

std::size_t zm_GLTextureRenderer::recordedTextureCount() {
  TextureRecords& r = records();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.groups[currentGroup()].owners.size();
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
  if (prepareGLTexture(texture)) {
    bindTexture(texture);
    model->textureBound(texture->getTexID());
    drawGeometry(texture);
  }
  if (lit) glEnable(GL_LIGHTING);
  else glDisable(GL_LIGHTING);
}

// The image's texture in the current share group, made, brought up to date
// or taken as it is; the image then carries this group's name.
bool zm_GLTextureRenderer::prepareGLTexture(zm_Texture* texture) {
  bool stale = false;
  int name = nameHere(texture->getImage(), &stale);
  if (name == 0) return createGLTexture(texture);
  texture->setTexID(name);
  if (stale) return uploadChanges(texture, true);
  return !texture->getUpdateFlag() || updateGLTexture(texture);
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
  record(int(name), texture->getImage());
  uploadedHere(texture);
  lastBound = int(name);  // bound now, whatever was bound before
  return true;
}

bool zm_GLTextureRenderer::updateGLTexture(zm_Texture* texture) { return uploadChanges(texture, false); }

// The whole buffer, or the image's update rectangle; a texture of another
// size is made anew.
bool zm_GLTextureRenderer::uploadChanges(zm_Texture* texture, bool whole) {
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
  if (whole || rect.w < 1 || rect.h < 1) {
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
  uploadedHere(texture);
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
